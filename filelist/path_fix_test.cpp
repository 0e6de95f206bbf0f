#include "filelist/path_fix.h"

#include <gtest/gtest.h>

using namespace filelist;

// The paths the file commands join from a folder and a name, as this build fixes them: pairs of
// "/" become one, a leading run becomes one (there is no network prefix to keep), and a
// backslash is an ordinary character of a file name.
TEST(PathFixTest, DoubledSlashesCollapseAndBackslashesStay)
{
    const std::pair<const char *, const char *> cases[] = {
        {"//a.htm", "/a.htm"},
        {"/home/ann//a.htm", "/home/ann/a.htm"},
        {"///srv/data/a.htm", "/srv/data/a.htm"},
        {"/data///a.htm", "/data//a.htm"}, // pairs without overlap: three become two
        {"/data////a.htm", "/data//a.htm"},
        {"relative//a.htm", "relative/a.htm"},
        {"/home/ann/a.htm", "/home/ann/a.htm"},
        {"/home/ann\\\\a.htm", "/home/ann\\\\a.htm"},
        {"\\\\server\\share\\a.htm", "\\\\server\\share\\a.htm"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(fixDoubleSeparators(in).toStdString(), out) << in;
}
