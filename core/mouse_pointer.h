#pragma once
// The main window's pointer values. The hourglass is also the busy mark that long commands set
// and that other commands test.

namespace core {

enum MousePointer : int { PointerDefault = 0, PointerHourglass = 11, PointerCustom = 99 };

} // namespace core
