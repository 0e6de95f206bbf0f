#pragma once
// A workbook as a compact run of bytes, to hand it from the process that opened a file to the
// one that uses it: sheets in order with their names, kinds, hidden state and selection, cells
// with their values and formats, merged areas, links, column widths, the active sheet and what
// opening the file left out. Formats travel as their contents (ids are only meaningful inside one
// process). The bytes are read back by the same build of the program on the same machine.

#include "spreadsheet/model/failure.h"
#include "spreadsheet/model/workbook_model.h"

#include <memory>
#include <string>

namespace spreadsheet {

std::string encodeWorkbook(const WorkbookModel &workbook);

enum class DecodeFailureKind { Malformed };
using DecodeFailure = Failure<DecodeFailureKind>;

// The workbook `bytes` hold. Throws DecodeFailure when they are cut short or not a workbook.
std::unique_ptr<WorkbookModel> decodeWorkbook(std::string_view bytes);

} // namespace spreadsheet
