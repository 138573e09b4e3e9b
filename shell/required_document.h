#pragma once
// The active document for a command that cannot go on without one.

#include "runtime/errors.h"
#include "shell/state.h"

#include <QString>

// The active document window; error 91 when there is none, which the command's
// handler reports like any other failure.
inline Form3& RequireActiveDocument()
{
    Form3* doc = ActiveDocument();
    if (!doc)
        rt::Raise(rt::ErrObjectNotSet);
    return *doc;
}
