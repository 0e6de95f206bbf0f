#pragma once
// Freeing large workbooks away from the window's thread. A sheet of a hundred thousand rows takes
// tens of milliseconds to free; done where the last handle lets go, that would freeze the window.
//
// Thread rules: any thread may hand objects over. One background thread, started on first use,
// frees them in the order given; at the end of the program it frees what is still queued before
// the program exits (the wait happens in the destructor of a static object).

#include "spreadsheet/model/workbook_model.h"

#include <memory>

namespace spreadsheet {

// A shared pointer that frees its workbook on a background thread when the last owner lets go.
std::shared_ptr<WorkbookModel> freedInBackground(std::unique_ptr<WorkbookModel> workbook);

// Lets go of `object` on the background thread: when this was the last owner, it is freed there.
void releaseInBackground(std::shared_ptr<const void> object);

} // namespace spreadsheet
