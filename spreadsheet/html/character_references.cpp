/*
 * Answers named character references by binary search over the generated table of name and UTF-8
 * text pairs.
 */
#include "spreadsheet/html/character_references.h"

#include <algorithm>
#include <iterator>

namespace spreadsheet::html {

namespace {

struct Reference
{
    std::string_view name;
    const char *characters;
};

constexpr Reference kReferences[] = {
#include "character_references_table.inc"
};

} // namespace

const char *namedCharacterReference(std::string_view name)
{
    // std::lower_bound needs the table sorted ascending by name, as string_view compares. It
    // yields the first entry not below `name`, so the equality test below is still needed.
    const auto *found = std::lower_bound(std::begin(kReferences), std::end(kReferences), name,
                                         [](const Reference &r, std::string_view n) { return r.name < n; });
    return found != std::end(kReferences) && found->name == name ? found->characters : nullptr;
}

} // namespace spreadsheet::html
