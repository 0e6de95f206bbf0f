#pragma once
// Reads an .xlsx file back with an independent reader (Debian's python3 with openpyxl) and
// returns what it saw as JSON: {"active": name, "sheets": [{"name", "hidden", "cells", "merges",
// "widths", "selection"}]}.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace testing_fakes {

// Debian's python3, which has openpyxl; TABULON_PYTHON3 names another.
inline QString python3()
{
    const QString python = qEnvironmentVariable("TABULON_PYTHON3");
    return python.isEmpty() ? QStringLiteral("/usr/bin/python3") : python;
}

inline QJsonObject readXlsxIndependently(const QString &path)
{
    QProcess reader;
    reader.start(python3(), {QStringLiteral(TABULON_XLSX_READER), path});
    EXPECT_TRUE(reader.waitForFinished(120000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// The text of one part of an .xlsx file ("xl/sharedStrings.xml"), unpacked by Python's zipfile,
// which also checks every part's checksum.
inline QString readXlsxPart(const QString &path, const QString &part)
{
    QProcess reader;
    reader.start(python3(), {QStringLiteral("-c"),
                          QStringLiteral("import sys, zipfile\n"
                                         "z = zipfile.ZipFile(sys.argv[1])\n"
                                         "assert z.testzip() is None\n"
                                         "sys.stdout.buffer.write(z.read(sys.argv[2]))\n"),
                          path, part});
    EXPECT_TRUE(reader.waitForFinished(120000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QString::fromUtf8(reader.readAllStandardOutput());
}

} // namespace testing_fakes
