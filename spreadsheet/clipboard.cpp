/*
 * One clipboard for the whole process, built on first use by a function-local static.
 */
#include "spreadsheet/clipboard.h"

namespace spreadsheet {

Clipboard &Clipboard::instance()
{
    static Clipboard clipboard;
    return clipboard;
}

} // namespace spreadsheet
