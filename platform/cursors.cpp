#include "platform/cursors.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

namespace {

// Hourglasses pushed by live guards since the last reset; a reset starts a new
// generation so older guards leave the pointer stack alone.
int g_pushed = 0;
unsigned g_generation = 0;

} // namespace

HourglassGuard::HourglassGuard() : generation_(g_generation)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++g_pushed;
}

HourglassGuard::~HourglassGuard()
{
    if (generation_ != g_generation || g_pushed == 0)
        return;
    --g_pushed;
    QGuiApplication::restoreOverrideCursor();
}

void ResetPointer()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    g_pushed = 0;
    ++g_generation;
}

bool PointerOverridden()
{
    return QGuiApplication::overrideCursor() != nullptr;
}

} // namespace platform
