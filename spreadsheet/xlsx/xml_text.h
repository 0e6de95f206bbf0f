#pragma once
// Text written into the XML parts of an .xlsx file: UTF-16 in, escaped UTF-8 appended.

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <string>

namespace spreadsheet {

// Appends `text` as element content the way spreadsheets read it back unchanged: &, < and >
// as entities; characters XML cannot carry (controls other than tab and line feed, carriage
// returns, U+FFFE and U+FFFF) as _xHHHH_; an underscore that would start such a sequence as
// _x005F_; a lone surrogate as U+FFFD.
void appendXmlText(std::string &out, QStringView text);

// Whether element content must keep its white space (xml:space="preserve"): it starts or ends
// with a space, tab or line break.
bool needsPreservedSpace(QStringView text);

// Appends `text` as an attribute value: &, <, > and " as entities; characters XML cannot carry
// are replaced by U+FFFD.
void appendXmlAttribute(std::string &out, QStringView text);

// Appends a number in the shortest form that reads back as the same double.
void appendNumber(std::string &out, double value);
void appendInteger(std::string &out, std::uint64_t value);

// The same, written into room made beforehand (at most kLongestNumber and kLongestInteger bytes);
// each returns the end of what it wrote.
constexpr std::size_t kLongestNumber = 32;
constexpr std::size_t kLongestInteger = 20;
char *writeNumber(char *at, double value);
char *writeInteger(char *at, std::uint64_t value);

} // namespace spreadsheet
