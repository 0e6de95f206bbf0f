#pragma once
// Letting the event loop run in the middle of a long command, so the window repaints and other
// commands may run meanwhile.

namespace platform {

class EventLoop
{
public:
    virtual ~EventLoop() = default;
    virtual void yieldToEvents() = 0;
};

// Runs the pending events of the Qt event loop.
class QtEventLoop final : public EventLoop
{
public:
    void yieldToEvents() override;
};

} // namespace platform
