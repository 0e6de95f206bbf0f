#include "filelist/path_fix.h"

#include <gtest/gtest.h>

using namespace filelist;

TEST(PathFixTest, WindowsRuleKeepsTheNetworkPrefix)
{
    const std::pair<const char *, const char *> cases[] = {
        {"C:\\\\a.htm", "C:\\a.htm"},
        {"\\\\server\\share\\\\a.htm", "\\\\server\\share\\a.htm"},
        {"\\\\\\server\\share\\a.htm", "\\\\server\\share\\a.htm"},
        {"C:\\Data\\\\\\a.htm", "C:\\Data\\\\a.htm"},
        {"\\a", "\\\\a"},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(fixDoubleSeparators(in, PathStyle::Windows), out) << in;
}

TEST(PathFixTest, PosixRuleCollapsesALeadingRunToOne)
{
    const std::pair<const char *, const char *> cases[] = {
        {"//a.htm", "/a.htm"},
        {"/home/ann//a.htm", "/home/ann/a.htm"},
        {"///srv/data/a.htm", "/srv/data/a.htm"},
        {"/data///a.htm", "/data//a.htm"},
        {"relative//a.htm", "relative/a.htm"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(fixDoubleSeparators(in, PathStyle::Posix), out) << in;
    EXPECT_EQ(fixDoubleSeparators("//a.htm"), "/a.htm");
}
