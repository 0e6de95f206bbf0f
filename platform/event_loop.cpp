/*
 * Yields by having Qt process all pending events once, then returning.
 */
#include "platform/event_loop.h"

#include <QCoreApplication>

namespace platform {

void QtEventLoop::yieldToEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

} // namespace platform
