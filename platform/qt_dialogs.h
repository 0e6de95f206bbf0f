#pragma once
// Message boxes as Qt dialogs, modal to the main window.

#include "platform/dialogs.h"

#include <QPointer>
#include <QWidget>

namespace platform {

class QtDialogs final : public Dialogs
{
public:
    explicit QtDialogs(QWidget *owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget *owner) { m_owner = owner; }

    MessageAnswer messageBox(const QString &text, MessageButtons buttons, MessageIcon icon,
                             const QString &title) override;

    // Message texts carry the line breaks of their origin (CR LF, or CR alone); a label shows LF.
    static QString forDisplay(QString text);

private:
    QPointer<QWidget> m_owner;
};

} // namespace platform
