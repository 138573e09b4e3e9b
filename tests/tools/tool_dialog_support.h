#pragma once
// What the tool dialog tests share: typing a key into a control, and an active
// document for the dialogs that answer through it.

#include "document/form3.h"
#include "platform/services.h"
#include "shell/state.h"
#include "shell/window_instance.h"
#include "support/scripted_services.h"

#include <QApplication>
#include <QKeyEvent>

#include <functional>
#include <memory>

namespace tooltest {

inline void Key(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Shows window W modally the way its caller does, with play acting for the user.
template <class W>
W& RunModal(const std::function<void(W&)>& play)
{
    W& w = Instance<W>();
    testsupport::Services().dialogs->expect([&](QWidget*) { play(w); });
    platform::Dialogs().runModal(&w);
    return w;
}

// A document window made the active one for as long as it lives.
class ActiveDocumentScope {
public:
    ActiveDocumentScope() : doc_(std::make_unique<Form3>())
    {
        Current() = doc_.get();
        SetActiveDocumentProvider([] { return Current(); });
    }
    ~ActiveDocumentScope()
    {
        SetActiveDocumentProvider(nullptr);
        Current() = nullptr;
    }
    ActiveDocumentScope(const ActiveDocumentScope&) = delete;
    ActiveDocumentScope& operator=(const ActiveDocumentScope&) = delete;
    Form3& doc() { return *doc_; }

private:
    static Form3*& Current()
    {
        static Form3* current = nullptr;
        return current;
    }
    std::unique_ptr<Form3> doc_;
};

} // namespace tooltest
