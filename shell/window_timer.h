#pragma once
// A window's timer control: an interval, an enabled switch and a tick handler.
// Tests call Tick() directly instead of waiting.

#include <QObject>
#include <QTimer>

#include <functional>

class WindowTimer : public QObject {
    Q_OBJECT
public:
    WindowTimer(int intervalMs, QObject* parent) : QObject(parent)
    {
        timer_.setInterval(intervalMs);
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    }
    void setEnabled(bool on)
    {
        if (on)
            timer_.start();
        else
            timer_.stop();
    }
    bool isEnabled() const { return timer_.isActive(); }
    int interval() const { return timer_.interval(); }
    // Runs the handler once, as the timer would.
    void Tick()
    {
        if (onTick)
            onTick();
    }

    std::function<void()> onTick;

private:
    QTimer timer_;
};
