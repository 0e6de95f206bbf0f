/*
 * Checks the console message helpers against fixed inputs and expected outputs: how oneLine
 * flattens line breaks and escapes control characters, how fileFailureReason drops the
 * spreadsheet's wording and the failing file's own quoted path, the layout of errorLine and
 * warningLine with and without a path, and the wording and failure count of summaryLine.
 */
#include "batch/console_messages.h"

#include "platform/file_names.h"

#include <gtest/gtest.h>

using namespace batch;

// What a file brings (its name, a sheet name, a number format) reaches the terminal on one line,
// with nothing that a terminal would act on.
TEST(ConsoleMessagesTest, MessagesAreOneLineWithControlCharactersEscaped)
{
    // Each pair is an input and the exact text expected; a "\r\n" gives one space, not two,
    // because oneLine adds a space only when the line does not already end in one, and the
    // accented text comes through unchanged because only control characters are escaped.
    const std::pair<QString, QString> cases[] = {
        {"plain", "plain"},
        {"first\r\nsecond\rthird\nfourth", "first second third fourth"},
        {QString("title \x1b]0;owned\x07 here"), "title \\x1b]0;owned\\x07 here"},
        {QString("clear\x1b[2J"), "clear\\x1b[2J"},
        {QString("nul") + QChar(u'\0') + "byte", "nul\\x00byte"},
        {QString("c1 ") + QChar(0x9B) + "2J", "c1 \\x9b2J"},
        {"tab\there", "tab\\x09here"},
        {QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"), QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC")},
    };
    // Streaming the input after a failed check names the case, since all cases share this one
    // line.
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(oneLine(text), expected) << text.toStdString();
}

TEST(ConsoleMessagesTest, AFileFailureNamesTheFileOnceAndLeavesTheSpreadsheetsWordingOut)
{
    const QString path = "/data/in/a.htm";
    // Each case is a step's description and the reason expected once the member prefix and this
    // file's quoted path are gone.
    const struct
    {
        QString description;
        QString reason;
    } cases[] = {
        {"Open method of Workbooks class failed: \"/data/in/a.htm\" could not be opened: the file does not exist",
         "could not be opened: the file does not exist"},
        {"Unable to get the UsedRange property of the Chart class: a chart sheet has no cells",
         "a chart sheet has no cells"},
        {"Paste method of Worksheet class failed: a block of 400000 rows and 1 columns does not fit at A800001",
         "a block of 400000 rows and 1 columns does not fit at A800001"},
        {"Out of memory", "Out of memory"},
        // Another file's quoted name stays: only the failing file's own is redundant.
        {"Open method of Workbooks class failed: \"/other.htm\" could not be opened",
         "\"/other.htm\" could not be opened"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fileFailureReason(c.description, path), c.reason) << c.description.toStdString();
    // A name whose bytes are not UTF-8 (held as U+DC80 + byte) is recognised all the same.
    const QString latin1 = platform::nameFromBytes("/data/in/caf\xe9.htm");
    // The prefix is matched on the name-as-text form of the description, so the U+DC80-based units
    // do not stop the regular expression, while the quoted path is compared on the raw
    // description, where it matches the same units in `latin1`.
    EXPECT_EQ(fileFailureReason("Open method of Workbooks class failed: \"" + latin1 + "\" could not be opened: the file "
                                "does not exist",
                                latin1),
              "could not be opened: the file does not exist");

    // With a path the message has three colon-separated parts; without one, only the program name
    // and the reason.
    EXPECT_EQ(errorLine(path, "could not be opened: the file does not exist"),
              "tabulon-batch: /data/in/a.htm: could not be opened: the file does not exist");
    EXPECT_EQ(errorLine(QString(), "nothing to import"), "tabulon-batch: nothing to import");
    EXPECT_EQ(warningLine("out.xlsx", "the number format \"[Blu]0\" was left out"),
              "tabulon-batch: warning: out.xlsx: the number format \"[Blu]0\" was left out");
}

TEST(ConsoleMessagesTest, TheSummaryCountsTheFilesThatFailed)
{
    // 300 - 298 = 2, so " (2 failed)" is appended; it is added only when imported is below total.
    EXPECT_EQ(summaryLine(298, 300, "OUT.xlsx"), "Imported 298 of 300 files into OUT.xlsx (2 failed)");
    EXPECT_EQ(summaryLine(3, 3, "out.xlsx"), "Imported 3 of 3 files into out.xlsx");
    // A total of exactly 1 takes the singular "file".
    EXPECT_EQ(summaryLine(1, 1, "one.xlsx"), "Imported 1 of 1 file into one.xlsx");
}
