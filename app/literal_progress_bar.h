#pragma once
// A progress bar that shows its text as it stands. Qt's bar reads its text as a format and
// replaces "%p", "%v" and "%m" in it, which would change file names such as "sales%paris.htm".

#include <QProgressBar>

namespace app {

class LiteralProgressBar final : public QProgressBar
{
public:
    using QProgressBar::QProgressBar;
    QString text() const override { return format(); }
};

} // namespace app
