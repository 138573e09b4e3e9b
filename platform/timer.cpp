#include "platform/timer.h"

#include "runtime/errors.h"

namespace platform {

Timer::Timer()
{
    // The one-shot rule is ours (tick() must follow it too), so the QTimer repeats.
    timer_.setSingleShot(false);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void Timer::setInterval(int ms)
{
    if (ms < 0)
        rt::Raise(rt::ErrInvalidProcedureCall);
    interval_ = ms;
    timer_.stop();
    update();
}

void Timer::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    update();
}

void Timer::tick()
{
    if (singleShot_)
        setEnabled(false);
    // A copy: the handler may destroy the window that owns this timer.
    if (auto handler = handler_)
        handler();
}

void Timer::update()
{
    if (enabled_ && interval_ > 0) {
        if (!timer_.isActive())
            timer_.start(interval_);
    } else {
        timer_.stop();
    }
}

} // namespace platform
