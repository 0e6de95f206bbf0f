// Text and numbers as the sheet part carries them. Numbers: the same text as std::to_chars gives,
// the shortest that reads back as the same double, whichever way it is found.
#include "spreadsheet/xlsx/xml_text.h"

#include <QString>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace spreadsheet;

namespace {

std::string written(double value)
{
    std::string out;
    appendNumber(out, value);
    return out;
}

std::string reference(double value)
{
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Text as a cell's XML carries it: markup characters escaped, what XML cannot hold written as a
// reader decodes it, and an "_xHHHH_" of the text kept from being decoded.
TEST(XmlTextTest, TextIsEscapedForXml)
{
    const struct
    {
        QString text;
        std::string expected;
    } cases[] = {
        {"plain text, tabs\tand lines\n", "plain text, tabs\tand lines\n"},
        {"Locks & Bolts <b> 1>0", "Locks &amp; Bolts &lt;b&gt; 1&gt;0"},
        {"line\r\nbreak", "line_x000D_\nbreak"},
        {"a_x0041_b and _x41_ and snake_case", "a_x005F_x0041_b and _x41_ and snake_case"},
        {QString("bell\x07") + QChar(0xFFFE), "bell_x0007__xFFFE_"},
        {QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"), "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {QString("lone ") + QChar(0xD800) + "x" + QChar(0xDC00), "lone \xef\xbf\xbdx\xef\xbf\xbd"},
        {"", ""},
    };
    for (const auto &c : cases) {
        std::string out = "<c>";
        appendXmlText(out, c.text);
        EXPECT_EQ(out, "<c>" + c.expected) << c.text.toStdString();
    }
}

TEST(XmlTextTest, NumbersAreWrittenAsToCharsWritesThem)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const double cases[] = {0.0,     -0.0,     1,          -1,        0.1,      0.3,      0.19,   79.19,   -2.5,
                            100,     10000,    100000,     1000000,   1230000,  1e14,     1e15,   1e16,    0.0001,
                            0.001,   0.00012,  0.000001,   1e-7,      1.5e-7,   123456789012345.0, 999999999999999.9,
                            0.1 + 0.2, 1.0 / 3, 2.0 / 3 * 1000, 5e-324, 1.7976931348623157e308, infinity, -infinity,
                            12345.678901, 0.30000000000000004, 4503599627370496.5, 9007199254740993.0};
    for (double value : cases)
        EXPECT_EQ(written(value), reference(value)) << "for " << reference(value);
    EXPECT_EQ(written(std::nan("")), reference(std::nan("")));
}

TEST(XmlTextTest, RandomNumbersAreWrittenAsToCharsWritesThem)
{
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 300000; ++i) {
        double value;
        switch (i % 4) {
        case 0: // a few decimals, as sheets hold
            value = double(std::int64_t(random() % 2000000000) - 1000000000) / std::pow(10.0, double(random() % 8));
            break;
        case 1: // long integers, about where scaling stops being exact
            value = double(random() % (std::uint64_t(1) << 54)) / double(1 + random() % 1000);
            break;
        case 2: // anywhere between 10^-9 and 10^16
            value = std::pow(10.0, double(random() % 2500000) / 100000.0 - 9);
            break;
        default: { // any bits at all
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
        }
        }
        ASSERT_EQ(written(value), reference(value)) << "case " << i;
    }
}

} // namespace
