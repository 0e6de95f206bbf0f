#pragma once
// The fixture the import-run tests share: a host, scripted dialogs, a recording reporter and a
// real spreadsheet server behind one that can make any member fail.

#include "import/import_run.h"
#include "core/guarded_procedure.h"
#include "spreadsheet/automation/server.h"
#include "testing/fake_import_host.h"
#include "testing/fakes.h"
#include "testing/faulty_automation.h"
#include "testing/keeping_presenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace import_tests {

using testing_fakes::FakeHost;
using testing_fakes::KeepingPresenter;

class ImportRunTest : public ::testing::Test
{
protected:
    // A file holding a table of `rows` × `columns` cells "rRcC", named `name` in its own folder
    // (so that several files may share a name).
    QString table(const QString &name, int rows, int columns)
    {
        QString html = "<table>";
        for (int r = 1; r <= rows; ++r) {
            html += "<tr>";
            for (int c = 1; c <= columns; ++c)
                html += QStringLiteral("<td>%1 r%2c%3</td>").arg(QFileInfo(name).completeBaseName()).arg(r).arg(c);
            html += "</tr>";
        }
        return write(name, html + "</table>");
    }
    QString write(const QString &name, const QString &html)
    {
        const QString folder = dir.filePath(QString::number(++m_files));
        QDir().mkpath(folder);
        const QString path = folder + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html.toUtf8());
        return path;
    }

    void run() { import::runImport({host, dialogs, reporter, faulty}); }

    std::shared_ptr<spreadsheet::WorkbookModel> result()
    {
        EXPECT_EQ(presenter->shown.size(), 1u);
        if (presenter->shown.empty() || presenter->shown.back()->workbooks().empty())
            return nullptr;
        return presenter->shown.back()->workbooks().back();
    }
    std::vector<QString> sheetNames()
    {
        std::vector<QString> names;
        if (auto book = result())
            for (int i = 0; i < book->sheetCount(); ++i)
                names.push_back(book->sheet(i)->name());
        return names;
    }

    QTemporaryDir dir;
    int m_files = 0;
    FakeHost host;
    testing_fakes::ScriptedDialogs dialogs;
    testing_fakes::RecordingReporter reporter;
    std::shared_ptr<KeepingPresenter> presenter = std::make_shared<KeepingPresenter>();
    spreadsheet::SpreadsheetServer server{presenter};
    testing_fakes::FaultyServer faulty{server};
};

} // namespace import_tests
