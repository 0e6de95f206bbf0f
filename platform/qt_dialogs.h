#pragma once
// Message boxes as Qt dialogs, modal to the main window.

#include "platform/dialogs.h"

#include <QFileDialog>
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
    QString openFileDialog(const QString &title, const QString &filter) override;
    QString inputBox(const QString &prompt, const QString &defaultText) override;
    QString browseForFolder(const QString &instruction, const QString &startFolder) override;

    // "Description|patterns|..." as Qt name filters, each pattern list in the description's own
    // words; and the patterns of one such filter.
    static QStringList nameFilters(const QString &filter);
    static QStringList patternsOf(const QString &filter);
    // What the open-file dialog returns for `paths`: their folder and their names, or, for files
    // of several folders, "/" and their paths from there.
    static QString fileNameOf(const QStringList &paths);

    // Message texts carry the line breaks of their origin (CR LF, or CR alone); a label shows LF.
    // Other control characters, which a file's name or content may bring, and the bytes of a
    // file name that are not UTF-8, show as \xNN.
    static QString forDisplay(QString text);

    // The folder picker as browseForFolder shows it.
    static void prepareFolderDialog(QFileDialog &dialog, const QString &instruction, const QString &startFolder);

    // The parent a dialog gets: the owner once it shows, else none, which centres the dialog on
    // the screen (during start-up the owner is not shown yet).
    QWidget *visibleOwner() const;

private:
    QPointer<QWidget> m_owner;
};

} // namespace platform
