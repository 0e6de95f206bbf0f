#include "platform/natural_order.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace platform {

namespace {

// The collator of the user's locale; under the C or POSIX locale, which collates by code units
// only, the common root order of English stands in, as file managers do.
QCollator makeCollator()
{
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    collator.setIgnorePunctuation(false);
    return collator;
}

} // namespace

std::vector<std::size_t> fileManagerOrder(const std::vector<QString> &names, const std::vector<QByteArray> &bytes)
{
    // A collator may not be shared between threads; each thread that lists folders has its own.
    thread_local const QCollator collator = makeCollator();
    // One sort key per name, compared as bytes: a folder of 20,000 names is collated 20,000
    // times, not once for each of the sort's 300,000 comparisons.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (const QString &name : names)
        keys.push_back(collator.sortKey(name));
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (const int c = keys[a].compare(keys[b]); c != 0)
            return c < 0;
        return bytes[a] < bytes[b];
    });
    return order;
}

} // namespace platform
