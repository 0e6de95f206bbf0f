#include "app/application_title.h"

#include "platform/application_title.h"

namespace app {

QString deriveApplicationTitle(const QString &productName)
{
    // The product name "Tabulon" is one word: dropping the last word would leave nothing, so
    // such a name is kept whole.
    if (!productName.contains(u' '))
        return productName;
    QString title = productName;
    do {
        const qsizetype space = title.lastIndexOf(u' ');
        if (space < 0)
            break;
        title.truncate(space);
    } while (title.size() > 40);
    return title;
}

void SetApplicationTitle() { platform::setApplicationTitle(deriveApplicationTitle(kProductName)); }

} // namespace app
