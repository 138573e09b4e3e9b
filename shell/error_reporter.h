#pragma once
// The one routine through which unexpected errors are reported.

#include "runtime/errors.h"

#include <utility>

// Resource exhaustion (7, 480, 31001) closes the floating editing windows and the
// preferences dialog and warns; any other error shows its number and description
// and clears the active document's selection.
void GestionErrores(const rt::RuntimeError& error);

// Handlers run inside one another. When a report has left the active document
// with nothing selected while its selection still stands, the selection (entries,
// outlines and grips) is taken away as the outermost handler ends: the screen then
// shows what the document holds, and no handler still walking the selection loses
// it under its feet.
class HandlerScope {
public:
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};

// While one lives, every error reported through GestionErrores goes to its sink
// instead of being shown: a document being opened gathers its failures into one
// message per file. The latest one made wins; the one before it is restored after.
class GatheredErrors {
public:
    explicit GatheredErrors(rt::ErrorSink sink);
    ~GatheredErrors();
    GatheredErrors(const GatheredErrors&) = delete;
    GatheredErrors& operator=(const GatheredErrors&) = delete;

private:
    rt::ErrorSink previous_;
};

// Runs a handler body with its errors trapped and reported through GestionErrores.
// Returns false when an error was reported.
template <class F>
bool Trapped(F&& body)
{
    const HandlerScope scope;
    return rt::ReportFailure(GestionErrores, std::forward<F>(body));
}
