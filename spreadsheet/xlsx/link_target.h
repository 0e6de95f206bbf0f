#pragma once
// Link addresses as a package may carry them: a relationship's target must be a valid URI (or
// IRI) reference, which the strictest readers check and repair away otherwise. Addresses from
// pages are often not: stray "%", brackets in a query, spaces, non-ASCII or %-escaped host names.

#include <QString>

#include <optional>

namespace spreadsheet {

// `address` (without its "#fragment") as a valid URI reference meaning the same: characters a
// URI cannot hold %-escaped as UTF-8, a "%" not starting an escape written "%25", brackets outside
// an IP-literal host escaped, a host name in ASCII (punycode), a relative reference whose first
// segment holds a colon given a leading "./". Nothing when no valid address means the same (a
// malformed IP literal, a host with two ports).
std::optional<QString> linkTargetUri(const QString &address);

} // namespace spreadsheet
