#pragma once
// The names pages give their character set, read as browsers read them: every label of the
// WHATWG Encoding Standard maps to the encoding it stands for (so "iso-8859-1" and "ascii" are
// windows-1252, "ks_c_5601-1987" is the Korean windows-949, "x-sjis" is Shift_JIS), given as a
// name Qt's ICU converters know.

#include <QByteArray>

namespace spreadsheet {

// The converter name for `label` (any case, surrounding white space ignored); empty for a label
// no browser knows. UTF-16 labels give "utf-8": a declaration read as ASCII cannot switch a page
// to UTF-16, which only a byte-order mark does.
QByteArray encodingForLabel(QByteArray label);

} // namespace spreadsheet
