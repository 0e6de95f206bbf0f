// Link addresses from pages made valid URI references that mean the same, or refused.
#include "spreadsheet/xlsx/link_target.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

TEST(LinkTargetTest, AddressesBecomeValidUrisThatMeanTheSame)
{
    struct Case
    {
        QString address;
        std::optional<QString> uri;
    } cases[] = {
        {"https://example.test/a/b?c=1&d=2", "https://example.test/a/b?c=1&d=2"},
        {"mailto:x@y.z?subject=50%%20off", "mailto:x@y.z?subject=50%25%20off"},
        {"http://e.com/a%zzb", "http://e.com/a%25zzb"},
        {"http://e.com/list?filter[x]=1", "http://e.com/list?filter%5Bx%5D=1"},
        {"report 2024 \"final\".htm", "report%202024%20%22final%22.htm"},
        {QString::fromUtf8("http://b\xC3\xBC" "cher.example/stra\xC3\x9F" "e"),
         QString::fromUtf8("http://xn--bcher-kva.example/stra\xC3\x9F" "e")},
        {"http://b%C3%BCcher.example/", "http://xn--bcher-kva.example/"},
        {"http://[::1]:8080/x", "http://[::1]:8080/x"},
        {"1:2/notes.htm", "./1:2/notes.htm"},
        {"http://[bad/", std::nullopt},
        {"http://a.example:80:81/", std::nullopt},
        {"http:///nohost", std::nullopt},
        // Read as URL parsers read them: the user part's inner "@" escaped, an empty port dropped;
        // hosts no parser takes (a space, braces) refused.
        {"http://user:p@ss@host.example/", "http://user:p%40ss@host.example/"},
        {"http://a.com:/x", "http://a.com/x"},
        {"http://ex{ample}.com/", std::nullopt},
        {"http://ex ample.com/", std::nullopt},
        {"http://ex%20ample.com/", std::nullopt},
        {"http://under_score.example.com./", "http://under_score.example.com./"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(linkTargetUri(c.address), c.uri) << c.address.toStdString();
}

} // namespace
