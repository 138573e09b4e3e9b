/*
 * Tests the Timer wrapper and the hourglass pointer guards. A timer counts only while it is
 * enabled with an interval above zero. It refuses a negative interval with runtime error 5, and a
 * one-shot timer switches itself off before its handler runs. HourglassGuard objects nest: the
 * wait cursor stays while any guard lives and is gone once all end, even through an exception.
 * ResetPointer clears the cursor without letting older guards take down a newer one.
 */
#include "platform/cursors.h"
#include "platform/timer.h"
#include "runtime/errors.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace platform;

TEST(Timer, EnablingStartsOnlyWithAnInterval)
{
    Timer t;
    int ticks = 0;
    t.setHandler([&] { ++ticks; });
    EXPECT_FALSE(t.Enabled());

    t.setEnabled(true); // interval 0 never fires
    EXPECT_TRUE(t.Enabled());
    EXPECT_FALSE(t.isCounting());

    t.setInterval(100);
    EXPECT_TRUE(t.isCounting());
    t.setEnabled(false);
    EXPECT_FALSE(t.isCounting());
    EXPECT_EQ(t.Interval(), 100);

    t.setEnabled(true);
    EXPECT_TRUE(t.isCounting());
    // Interval 0 stops counting but leaves the timer enabled, so a later nonzero interval starts
    // it again, as setting 100 did above.
    t.setInterval(0);
    EXPECT_TRUE(t.Enabled());
    EXPECT_FALSE(t.isCounting());

    EXPECT_EQ(ticks, 0);
    try {
        // A negative interval throws, and the interval keeps its earlier value, 0.
        t.setInterval(-1);
        ADD_FAILURE() << "a negative interval was taken";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), 5);
    }
    EXPECT_EQ(t.Interval(), 0);
}

TEST(Timer, TickRunsTheHandlerAndOneShotSwitchesItselfOff)
{
    Timer repeating;
    int ticks = 0;
    repeating.setHandler([&] { ++ticks; });
    repeating.setInterval(100);
    repeating.setEnabled(true);
    // tick() runs the handler at once, without waiting for the interval, and a repeating timer
    // stays on.
    repeating.tick();
    repeating.tick();
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(repeating.Enabled());
    EXPECT_TRUE(repeating.isCounting());

    Timer once;
    once.setSingleShot(true);
    once.setInterval(10);
    bool enabledInHandler = true;
    once.setHandler([&] { enabledInHandler = once.Enabled(); });
    once.setEnabled(true);
    once.tick();
    EXPECT_FALSE(enabledInHandler); // off before the handler runs, so it may switch itself on again
    EXPECT_FALSE(once.Enabled());
    EXPECT_FALSE(once.isCounting());

    // A handler may switch its own one-shot timer on again.
    once.setHandler([&] { once.setEnabled(true); });
    once.tick();
    EXPECT_TRUE(once.isCounting());
}

TEST(Timer, HandlerMayDestroyItsTimer)
{
    auto* t = new Timer;
    int ticks = 0;
    // The handler deletes its own timer, so tick must not touch the timer after the handler
    // returns.
    t->setHandler([&, t] {
        ++ticks;
        delete t;
    });
    t->tick();
    EXPECT_EQ(ticks, 1);
}

TEST(Hourglass, RestoredOnExceptionsAndNesting)
{
    ASSERT_FALSE(PointerOverridden());
    try {
        HourglassGuard outer;
        {
            HourglassGuard inner;
            ASSERT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_TRUE(PointerOverridden()); // the outer one still shows
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(PointerOverridden());
}

TEST(Hourglass, ResetLeavesLaterGuardsIntact)
{
    auto before = std::make_unique<HourglassGuard>();
    ResetPointer();
    EXPECT_FALSE(PointerOverridden());
    {
        HourglassGuard after;
        before.reset(); // an older guard ending now must not take the newer hourglass
        EXPECT_TRUE(PointerOverridden());
    }
    EXPECT_FALSE(PointerOverridden());
    ResetPointer(); // with nothing shown
    EXPECT_FALSE(PointerOverridden());
}
