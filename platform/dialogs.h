#pragma once
// Modal questions and messages. The window implements this with Qt dialogs, the command line
// with its console, and tests with a scripted fake that records every prompt.

#include "platform/failure.h"

#include <QString>

#include <stdexcept>

namespace platform {

// A dialog that failed with a numbered error, such as the open-file dialog's 20476: the chosen
// names do not fit its name buffer.
class DialogFailure : public Failure
{
public:
    DialogFailure(int number, const QString &description) : Failure(FailureKind::Dialog, description, number) {}
};

constexpr int kNameBufferTooSmall = 20476;

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Warning };
enum class MessageAnswer { Ok, Yes, No };

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // A modal message box. An empty title means the application title.
    virtual MessageAnswer messageBox(const QString &text, MessageButtons buttons, MessageIcon icon,
                                     const QString &title = QString()) = 0;

    // The open-file dialog with multiple selection. `filter` is a list of description and
    // pattern pairs, each followed by "|". Returns the empty text on cancel, the full path of one
    // chosen file, or the folder, then each chosen name, separated by NUL characters.
    virtual QString openFileDialog(const QString &title, const QString &filter) = 0;

    // A prompt with a text field and OK and Cancel; the empty text on cancel. An empty title
    // means the application title.
    virtual QString inputBox(const QString &prompt, const QString &defaultText) = 0;

    // A folder chooser with `instruction` shown and `startFolder` selected when it exists;
    // only folders can be chosen. The chosen folder's path, or the empty text on cancel.
    virtual QString browseForFolder(const QString &instruction, const QString &startFolder) = 0;
};

} // namespace platform
