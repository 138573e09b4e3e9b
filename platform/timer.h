#pragma once
// A window timer as the windows use it: an interval in milliseconds and an Enabled
// switch (switching on starts counting, switching off stops; an interval of 0 never
// fires), optionally one shot (it switches itself off when it fires). tick() runs
// the handler as a firing would, so a test drives the timer without waiting.

#include <QTimer>

#include <functional>

namespace platform {

class Timer {
public:
    Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setHandler(std::function<void()> handler) { handler_ = std::move(handler); }

    int Interval() const { return interval_; }
    // A negative interval is refused with error 5. Changing the interval of an
    // enabled timer starts its count again.
    void setInterval(int ms);

    bool Enabled() const { return enabled_; }
    // Switching on an enabled timer changes nothing; it keeps its count.
    void setEnabled(bool on);

    bool SingleShot() const { return singleShot_; }
    void setSingleShot(bool on) { singleShot_ = on; }

    // True while the timer is counting towards a firing.
    bool isCounting() const { return timer_.isActive(); }

    // Fires now: a one-shot timer switches itself off, then the handler runs.
    void tick();

private:
    void update();

    QTimer timer_;
    std::function<void()> handler_;
    int interval_ = 0;
    bool enabled_ = false;
    bool singleShot_ = false;
};

} // namespace platform
