/*
 * Stores the title in a function-local static, constructed on first use whatever the
 * initialisation order.
 */
#include "platform/application_title.h"

namespace platform {

namespace {
QString &title()
{
    static QString t;
    return t;
}
} // namespace

void setApplicationTitle(const QString &t) { title() = t; }
QString applicationTitle() { return title(); }

} // namespace platform
