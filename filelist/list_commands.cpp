#include "filelist/list_commands.h"

#include "platform/guarded_procedure.h"

namespace filelist {

namespace {

using platform::GuardedProcedure;
using platform::IfFailed;

enum class Direction { Up, Down };

long selectedPosition(const FileList &list)
{
    const long p = list.selectedIndex();
    if (p <= 0)
        throw platform::RuntimeFailure(QStringLiteral("Object variable or With block variable not set"));
    return p;
}

void move(FileList &list, bool busy, platform::ErrorReporter &reporter, Direction direction)
{
    GuardedProcedure g(reporter, direction == Direction::Up ? kMoveUpLocation : kMoveDownLocation);
    if (g.test(100, [&] { return busy; }, IfFailed::TakeElse))
        return;
    if (g.test(102, [&] { return list.Count() == 0; }, IfFailed::TakeElse))
        return;
    // With nothing selected there is nothing to move, and nothing to report.
    if (list.selectedIndex() <= 0)
        return;
    long p = 0;
    g.step(104, [&] { p = selectedPosition(list); });
    const auto atEdge = [&] { return direction == Direction::Up ? p < 2 : p >= list.Count(); };
    if (!g.test(106, atEdge, IfFailed::TakeThen)) {
        const long target = direction == Direction::Up ? p - 1 : p + 1;
        g.step(108, [&] {
            list.Add(list.Text(selectedPosition(list)), direction == Direction::Up ? p - 1 : p + 2);
        });
        g.step(110, [&] { list.Remove(direction == Direction::Up ? p + 1 : p); });
        g.step(112, [&] { list.select(target); });
        g.step(114, [&] { list.EnsureVisible(target); });
        g.step(116, [&] { list.SetFocus(); });
        return;
    }
    g.step(118, [&] { list.SetFocus(); });
}

} // namespace

void PushButton3_Click(FileList &list, bool busy, platform::ErrorReporter &reporter)
{
    move(list, busy, reporter, Direction::Up);
}

void PushButton5_Click(FileList &list, bool busy, platform::ErrorReporter &reporter)
{
    move(list, busy, reporter, Direction::Down);
}

void PushButton6_Click(FileList &list, bool busy, platform::ErrorReporter &reporter)
{
    GuardedProcedure g(reporter, kClearLocation);
    g.step(100, [&] {
        if (!busy)
            list.Clear();
    });
}

} // namespace filelist
