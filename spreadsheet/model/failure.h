#pragma once
// The shape every library of the spreadsheet application fails in: a kind the caller can branch
// on and the text the user reads. Each library names its own kinds, so each library's failures
// are a type of their own (Failure<OpenFailureKind> is not Failure<SaveFailureKind>).

#include <QString>

#include <stdexcept>

namespace spreadsheet {

template <typename Kind>
class Failure : public std::runtime_error
{
public:
    Failure(Kind kind, const QString &text) : std::runtime_error(text.toStdString()), m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString text() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
};

} // namespace spreadsheet
