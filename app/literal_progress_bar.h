#pragma once
// A progress bar that shows its text as it stands. Qt's bar reads its text as a format and
// replaces "%p", "%v" and "%m" in it, which would change file names such as "sales%paris.htm".
// At rest (the text the run leaves, "Progress Bar", at 0) it shows nothing: those words are the
// bar's name, not something to read.

#include <QProgressBar>

namespace app {

class LiteralProgressBar final : public QProgressBar
{
public:
    using QProgressBar::QProgressBar;
    QString text() const override
    {
        return value() == 0 && format() == QLatin1String("Progress Bar") ? QString() : format();
    }
};

} // namespace app
