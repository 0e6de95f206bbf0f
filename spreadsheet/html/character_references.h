#pragma once
// The named character references of HTML (&amp;, &eacute;, ...), for our own page parser. The
// table is written by generate_character_references.py from the list HTML defines.

#include <string_view>

namespace spreadsheet::html {

// The characters, as UTF-8, that `&name;` stands for; null when `name` names none. `name` is
// given without the '&' and the ';'.
const char *namedCharacterReference(std::string_view name);

} // namespace spreadsheet::html
