#include "spreadsheet/html/named_number_formats.h"

#include <array>

namespace spreadsheet {

namespace {

// The codes a spreadsheet gives these names when it reads them in an English (United States)
// setting, the one its HTML export writes them for. "General Number" shows as General does; the
// Boolean names show their word for non-zero and for zero.
constexpr std::array kNamed{
    NamedNumberFormat{u"General", u""},
    NamedNumberFormat{u"General Number", u"General"},
    NamedNumberFormat{u"Currency", u"\"$\"#,##0.00_);(\"$\"#,##0.00)"},
    NamedNumberFormat{u"Euro Currency", u"[$€-2] #,##0.00_);([$€-2] #,##0.00)"},
    NamedNumberFormat{u"Fixed", u"0.00"},
    NamedNumberFormat{u"Standard", u"#,##0.00"},
    NamedNumberFormat{u"Percent", u"0.00%"},
    NamedNumberFormat{u"Scientific", u"0.00E+00"},
    NamedNumberFormat{u"Yes/No", u"\"Yes\";\"Yes\";\"No\""},
    NamedNumberFormat{u"True/False", u"\"True\";\"True\";\"False\""},
    NamedNumberFormat{u"On/Off", u"\"On\";\"On\";\"Off\""},
    NamedNumberFormat{u"General Date", u"m/d/yyyy h:mm"},
    NamedNumberFormat{u"Long Date", u"dddd, mmmm d, yyyy"},
    NamedNumberFormat{u"Medium Date", u"d-mmm-yy"},
    NamedNumberFormat{u"Short Date", u"m/d/yyyy"},
    NamedNumberFormat{u"Long Time", u"h:mm:ss AM/PM"},
    NamedNumberFormat{u"Medium Time", u"h:mm AM/PM"},
    NamedNumberFormat{u"Short Time", u"h:mm"},
};

} // namespace

std::span<const NamedNumberFormat> namedNumberFormats() { return kNamed; }

std::optional<QString> namedNumberFormat(QStringView name)
{
    name = name.trimmed();
    const char16_t first = name.isEmpty() ? u' ' : char16_t(name.front().unicode() | 0x20);
    if (first < u'a' || first > u'z')
        return std::nullopt; // every name begins with a letter; codes mostly do not
    for (const NamedNumberFormat &named : kNamed) {
        if (name.compare(QStringView(named.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(named.code);
    }
    return std::nullopt;
}

} // namespace spreadsheet
