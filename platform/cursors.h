#pragma once
// The application-wide mouse pointer: the hourglass while a long step runs, put
// back however the step ends.

namespace platform {

// Shows the hourglass for its lifetime. Guards nest; each takes back only its own
// hourglass, and none after ResetPointer() has already put the arrow back.
class HourglassGuard {
public:
    HourglassGuard();
    ~HourglassGuard();
    HourglassGuard(const HourglassGuard&) = delete;
    HourglassGuard& operator=(const HourglassGuard&) = delete;

private:
    unsigned generation_;
};

// The default pointer again, whatever earlier steps left on screen.
void ResetPointer();

// True while an application-wide pointer (such as the hourglass) is shown.
bool PointerOverridden();

} // namespace platform
