#pragma once
// "Move Up", "Move Down" and "Clear List": the list commands that do nothing while the program
// is busy.

#include "filelist/file_list.h"
#include "core/error_report.h"

namespace filelist {

inline const QString kMoveUpLocation = QStringLiteral("Ferrulin2021/08/31.Form1.PushButton3_Click");
inline const QString kMoveDownLocation = QStringLiteral("Ferrulin2021/08/31.Form1.PushButton5_Click");
inline const QString kClearLocation = QStringLiteral("Ferrulin2021/08/31.Form1.PushButton6_Click");

// Moves the selected entry one place up: a new entry with its text goes in above, the old one
// goes. The moved text stays selected, visible and focused.
void moveSelectedUp(FileList &list, bool busy, core::ErrorReporter &reporter);
// The same one place down.
void moveSelectedDown(FileList &list, bool busy, core::ErrorReporter &reporter);
// Empties the list, without asking.
void clearList(FileList &list, bool busy, core::ErrorReporter &reporter);

} // namespace filelist
