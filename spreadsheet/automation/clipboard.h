#pragma once
// The spreadsheet application's clipboard, shared by every instance in the process, as the
// desktop clipboard is shared by separate spreadsheet processes. The desktop clipboard itself
// is left alone. Only the user-interface thread copies and pastes.

#include "spreadsheet/model/block.h"

#include <memory>

namespace spreadsheet {

class Clipboard
{
public:
    static Clipboard &instance();

    // The block replaced is freed away from the window's thread: a large one takes a while.
    void set(std::shared_ptr<const Block> block);
    std::shared_ptr<const Block> block() const { return m_block; }
    void clear() { m_block.reset(); }

private:
    std::shared_ptr<const Block> m_block;
};

} // namespace spreadsheet
