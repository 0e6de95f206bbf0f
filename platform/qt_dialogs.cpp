#include "platform/qt_dialogs.h"

#include <algorithm>

#include "platform/application_title.h"
#include "platform/file_names.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QSpacerItem>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace platform {

QString QtDialogs::forDisplay(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return textForDisplay(text);
}

MessageAnswer QtDialogs::messageBox(const QString &text, MessageButtons buttons, MessageIcon icon, const QString &title)
{
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    title.isEmpty() ? applicationTitle() : title, forDisplay(text),
                    buttons == MessageButtons::YesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                    visibleOwner());
    box.setTextFormat(Qt::PlainText);
    // A short message makes a narrow box, and a window manager then cuts its title ("T…n"):
    // the box is made wide enough for the title, its frame buttons included.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const int titleWidth = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    const int answer = box.exec();
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

QStringList QtDialogs::nameFilters(const QString &filter)
{
    QStringList filters;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the patterns from the parentheses at the end of the text; when the description
        // shows them already, the description is kept as it is.
        const QString description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        filters << (description.endsWith(u')') ? description : description + QStringLiteral(" (") + patterns + u')');
    }
    return filters;
}

QStringList QtDialogs::patternsOf(const QString &filter)
{
    const qsizetype open = filter.lastIndexOf(u'(');
    const QString inside = open < 0 ? filter : filter.mid(open + 1).chopped(filter.endsWith(u')') ? 1 : 0);
    QStringList patterns = inside.split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts);
    for (QString &p : patterns) {
        if (p == QLatin1String("*.*"))
            p = QStringLiteral("*");
    }
    return patterns;
}

QString QtDialogs::fileNameOf(const QStringList &paths)
{
    if (paths.isEmpty())
        return {};
    if (paths.size() == 1)
        return paths.front();
    // The chosen files as their folder, then each name in it; files typed from several folders
    // are named from the top of the file system, so that each keeps its own folder.
    const QString folder = QFileInfo(paths.front()).absolutePath();
    const bool oneFolder = std::all_of(paths.begin(), paths.end(),
                                       [&](const QString &path) { return QFileInfo(path).absolutePath() == folder; });
    QString result = oneFolder ? folder : QStringLiteral("/");
    for (const QString &path : paths)
        result += QChar(0) + (oneFolder ? QFileInfo(path).fileName() : QFileInfo(path).absoluteFilePath().mid(1));
    return result;
}

QString QtDialogs::openFileDialog(const QString &title, const QString &filter)
{
    QFileDialog dialog(visibleOwner(), title);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(nameFilters(filter));
    // Qt takes "*.htm;*.html" for one pattern; the model is told the patterns one by one.
    auto *model = dialog.findChild<QFileSystemModel *>();
    const auto usePatterns = [model](const QString &chosen) {
        if (model)
            model->setNameFilters(patternsOf(chosen));
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, usePatterns);
    usePatterns(dialog.selectedNameFilter());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return fileNameOf(dialog.selectedFiles());
}

QString QtDialogs::inputBox(const QString &prompt, const QString &defaultText)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(m_owner.data(), applicationTitle(), forDisplay(prompt),
                                                 QLineEdit::Normal, defaultText, &ok);
    return ok ? answer : QString();
}

QWidget *QtDialogs::visibleOwner() const
{
    // A window not shown yet (during start-up) would place the box at the screen's corner;
    // without an owner it is centred on the screen.
    return m_owner && m_owner->isVisible() ? m_owner.data() : nullptr;
}

void QtDialogs::prepareFolderDialog(QFileDialog &dialog, const QString &instruction, const QString &startFolder)
{
    dialog.setWindowTitle(instruction);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn, instruction);
    // The walk takes hidden folders too, so the picker shows them.
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    // With no start folder, or one that is gone, the picker opens in the home folder, not
    // wherever the program was started from.
    dialog.setDirectory(!startFolder.isEmpty() && QFileInfo(startFolder).isDir() ? startFolder : QDir::homePath());
}

QString QtDialogs::browseForFolder(const QString &instruction, const QString &startFolder)
{
    QFileDialog dialog(visibleOwner());
    prepareFolderDialog(dialog, instruction, startFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = QDir::cleanPath(dialog.selectedFiles().front());
    return chosen;
}

} // namespace platform
