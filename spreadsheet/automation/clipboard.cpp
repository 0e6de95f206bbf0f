/*
 * Holds the one shared block; set hands the replaced block and its row count, 0 when there was
 * none, to releaseInBackground instead of freeing it here.
 */
#include "spreadsheet/automation/clipboard.h"

#include "spreadsheet/model/disposer.h"

#include <utility>

namespace spreadsheet {

void Clipboard::set(std::shared_ptr<const Block> block)
{
    std::shared_ptr<const Block> old = std::exchange(m_block, std::move(block));
    const std::int64_t rows = old ? std::int64_t(old->rows.size()) : 0;
    releaseInBackground(std::move(old), rows);
}

Clipboard &Clipboard::instance()
{
    static Clipboard clipboard;
    return clipboard;
}

} // namespace spreadsheet
