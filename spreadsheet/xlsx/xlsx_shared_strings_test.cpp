#include "spreadsheet/xlsx/xlsx_shared_strings.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using spreadsheet::XlsxSharedStrings;

TEST(XlsxSharedStringsTest, EachTextGetsOneIndexInOrderOfFirstSight)
{
    // Many texts, so that the table grows several times, alike in length and prefix so that only
    // their ends tell them apart, with repeats and texts that are only empty or only a tail apart.
    XlsxSharedStrings strings;
    std::map<QString, std::uint32_t> expected;
    std::mt19937 random(11);
    for (int i = 0; i < 60000; ++i) {
        QString text;
        switch (random() % 4) {
        case 0: text = QStringLiteral("Item %1").arg(random() % 20000); break;
        case 1: text = QStringLiteral("%1").arg(random() % 20000, 8, 10, QLatin1Char('0')); break;
        case 2: text = QString(int(random() % 20), QChar(u'x')); break;
        default: text = QStringLiteral("line\n%1").arg(random() % 50); break;
        }
        const auto known = expected.emplace(text, std::uint32_t(expected.size())).first->second;
        ASSERT_EQ(strings.indexOf(text), known) << text.toStdString();
        EXPECT_EQ(strings.isMultiLine(known), text.contains(u'\n'));
    }
    EXPECT_EQ(strings.count(), expected.size());
    for (const auto &[text, index] : expected)
        ASSERT_EQ(strings.indexOf(text), index) << text.toStdString();
    EXPECT_EQ(strings.count(), expected.size());
}
