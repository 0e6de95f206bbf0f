#pragma once
// Modal questions and messages. The window implements this with Qt dialogs, the command line
// with its console, and tests with a scripted fake that records every prompt.

#include <QString>

namespace platform {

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
};

} // namespace platform
