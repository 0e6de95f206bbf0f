/*
 * Implements the move and clear commands on a FileList, each body run through a GuardedProcedure.
 * The procedure tags every test and step with a number for the reporter, under the command's
 * location. A move inserts a copy of the selected text on the far side of its neighbour and then
 * removes the original, so the moved text is a new entry.
 */
#include "filelist/list_commands.h"

#include "core/guarded_procedure.h"

namespace filelist {

namespace {

using core::GuardedProcedure;
using core::IfFailed;

enum class Direction { Up, Down };

long selectedPosition(const FileList &list)
{
    const long p = list.selectedIndex();
    if (p <= 0)
        throw platform::RuntimeFailure(QStringLiteral("Object variable or With block variable not set"));
    return p;
}

void move(FileList &list, bool busy, core::ErrorReporter &reporter, Direction direction)
{
    GuardedProcedure g(reporter, direction == Direction::Up ? kMoveUpLocation : kMoveDownLocation);
    if (g.test(100, [&] { return busy; }, IfFailed::TakeElse))
        return;
    if (g.test(102, [&] { return list.entryCount() == 0; }, IfFailed::TakeElse))
        return;
    // With nothing selected there is nothing to move, and nothing to report.
    if (list.selectedIndex() <= 0)
        return;
    long p = 0;
    g.step(104, [&] { p = selectedPosition(list); });
    const auto atEdge = [&] { return direction == Direction::Up ? p < 2 : p >= list.entryCount(); };
    // Trace with A B C and 2 selected: up inserts B at 1, giving B A B C, then removes 3. Down
    // inserts B at 4, giving A B C B, then removes 2.
    if (!g.test(106, atEdge, IfFailed::TakeThen)) {
        const long target = direction == Direction::Up ? p - 1 : p + 1;
        g.step(108, [&] {
            list.addEntry(list.entryText(selectedPosition(list)), direction == Direction::Up ? p - 1 : p + 2);
        });
        g.step(110, [&] { list.removeEntry(direction == Direction::Up ? p + 1 : p); });
        g.step(112, [&] { list.select(target); });
        g.step(114, [&] { list.scrollToEntry(target); });
        g.step(116, [&] { list.focusList(); });
        return;
    }
    // At the edge nothing moves; only focus returns to the list.
    g.step(118, [&] { list.focusList(); });
}

} // namespace

void moveSelectedUp(FileList &list, bool busy, core::ErrorReporter &reporter)
{
    move(list, busy, reporter, Direction::Up);
}

void moveSelectedDown(FileList &list, bool busy, core::ErrorReporter &reporter)
{
    move(list, busy, reporter, Direction::Down);
}

void clearList(FileList &list, bool busy, core::ErrorReporter &reporter)
{
    GuardedProcedure g(reporter, kClearLocation);
    g.step(100, [&] {
        if (!busy)
            list.clearEntries();
    });
}

} // namespace filelist
