#pragma once
// The report that `tabulon-batch --report FILE.json` writes for scripts: per input file its path,
// status (imported, failed, skipped), the reason it failed, the sheets it became with their rows
// and columns, and its warnings; the workbook's own warnings; and totals.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace batch {

class RunReport
{
public:
    explicit RunReport(const QStringList &files);

    // The run works on entry `position` (1-based) until the next call.
    void fileStarted(long position);
    // A sheet of the current file was placed on `sheet` as a block of `rows` × `columns`.
    void sheetPlaced(const QString &sheet, long rows, long columns);
    // A step failed for the current file: the first failure is its reason, later ones warnings.
    void fileFailed(const QString &reason);
    // Something the current file's reader had to say (rows kept hidden, a part left out).
    void fileWarning(const QString &text);
    // Something about the workbook as a whole (a number format left out, a combining problem).
    void workbookWarning(const QString &text) { m_warnings << text; }
    void setSaved(const QString &output, bool saved)
    {
        m_output = output;
        m_saved = saved;
    }

    // How many files a step failed for.
    long failedFiles() const;
    // The report as indented JSON, with the totals.
    QByteArray toJson() const;

private:
    struct Sheet
    {
        QString name;
        long rows = 0;
        long columns = 0;
    };
    struct File
    {
        QString path;
        bool started = false;
        QString reason; // empty: nothing failed
        std::vector<Sheet> sheets;
        QStringList warnings;
    };
    File *current();

    std::vector<File> m_files;
    long m_position = 0;
    QStringList m_warnings;
    QString m_output;
    bool m_saved = false;
};

} // namespace batch
