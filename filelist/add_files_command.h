#pragma once
// "Add HTML File(s)": one or several files chosen in the open-file dialog are appended to the list.

#include "filelist/file_list.h"
#include "platform/dialogs.h"
#include "core/error_report.h"

namespace filelist {

inline const QString kAddFilesLocation = QStringLiteral("Ferrulin2021/08/31.Form1.PushButton1_Click");
inline const QString kAddFilesTitle = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
inline const QString kAddFilesFilter = QStringLiteral("HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*|");

void addFiles(FileList &list, platform::Dialogs &dialogs, core::ErrorReporter &reporter);

} // namespace filelist
