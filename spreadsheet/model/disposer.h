#pragma once
// Freeing large workbooks away from the window's thread. A sheet of a hundred thousand rows takes
// tens of milliseconds to free; done where the last handle lets go, that would freeze the window.
//
// Thread rules: any thread may hand objects over. One background thread, started on first use,
// frees them in the order given; at the end of the program it frees what is still queued before
// the program exits (the wait happens in the destructor of a static object).
//
// Small things are freed in place: they take microseconds, less than waking the thread would.

#include "spreadsheet/model/workbook_model.h"

#include <memory>

namespace spreadsheet {

// Whether something of `rows` rows of cells takes long enough to free to be freed in the
// background.
bool freedInBackgroundAt(std::int64_t rows);

// A shared pointer that frees its workbook when the last owner lets go: on a background thread
// when its sheets hold more rows than freedInBackgroundAt() frees in place.
std::shared_ptr<WorkbookModel> freedInBackground(std::unique_ptr<WorkbookModel> workbook);

// Lets go of `object`, which holds `rows` rows of cells: when this was the last owner, it is
// freed on the background thread, or here when it is small.
void releaseInBackground(std::shared_ptr<const void> object, std::int64_t rows);

} // namespace spreadsheet
