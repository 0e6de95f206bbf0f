#include "batch/batch_options.h"

#include <gtest/gtest.h>

using namespace batch;

TEST(BatchOptionsTest, ReadsPlacementDirectionExtensionOutputAndPaths)
{
    QString error;
    const auto defaults = parseBatchOptions({"-o", "out.xlsx", "a.htm"}, error);
    ASSERT_TRUE(defaults);
    EXPECT_TRUE(defaults->oneSheet);
    EXPECT_TRUE(defaults->topToBottom);
    EXPECT_EQ(defaults->extension, "htm");
    EXPECT_EQ(defaults->paths, QStringList{"a.htm"});

    const auto chosen = parseBatchOptions(
        {"--sheet-per-file", "--left-to-right", "-e", ".xhtml", "-o", "o.xlsx", "dir", "--", "-odd.htm"}, error);
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(chosen->oneSheet);
    EXPECT_FALSE(chosen->topToBottom);
    EXPECT_EQ(chosen->extension, "xhtml");
    EXPECT_EQ(chosen->output, "o.xlsx");
    EXPECT_EQ(chosen->paths, (QStringList{"dir", "-odd.htm"}));
}

TEST(BatchOptionsTest, CombineTakesASheetPerSourceSheet)
{
    QString error;
    const auto combine = parseBatchOptions({"--combine", "--source-column", "File", "-o", "o.xlsx", "dir"}, error);
    ASSERT_TRUE(combine) << error.toStdString();
    EXPECT_TRUE(combine->combine);
    EXPECT_FALSE(combine->oneSheet);
    EXPECT_EQ(combine->sourceColumn, "File");
}

TEST(BatchOptionsTest, MistakesAreNamed)
{
    const std::pair<QStringList, const char *> cases[] = {
        {{"a.htm"}, "no output file: give -o OUT.xlsx"},
        {{"-o", "out.xlsx"}, "no files or folders to import"},
        {{"-o"}, "-o needs a value"},
        {{"--one-sheet", "--sheet-per-file", "-o", "x", "a"}, "--one-sheet and --sheet-per-file exclude each other"},
        {{"--top-to-bottom", "--left-to-right", "-o", "x", "a"}, "--top-to-bottom and --left-to-right exclude each other"},
        {{"--fast", "-o", "x", "a"}, "unknown option --fast"},
        {{"-e", "", "-o", "x", "a"}, "-e needs a value"},
        {{"--source-column", "From", "-o", "x", "a"}, "--source-column needs --combine"},
        {{"--combine", "--one-sheet", "-o", "x", "a"}, "--combine and --one-sheet exclude each other"},
        {{"--combine", "--source-column"}, "--source-column needs a value"},
    };
    for (const auto &[arguments, expected] : cases) {
        QString error;
        EXPECT_FALSE(parseBatchOptions(arguments, error)) << expected;
        EXPECT_EQ(error, expected);
    }
}
