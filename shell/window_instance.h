#pragma once
// Window lifetime rules. Every window but the document window has one instance at a
// time; any reference to it creates the instance and loads the window. Unloading
// destroys the window's controls but keeps the instance and its public variables
// until the instance is dropped.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class VbWindow {
public:
    explicit VbWindow(QWidget* self) : self_(self) {}
    virtual ~VbWindow();
    VbWindow(const VbWindow&) = delete;
    VbWindow& operator=(const VbWindow&) = delete;

    bool IsLoaded() const { return loaded_; }
    // Creates the controls in their design state and runs the load step.
    void Load();
    // Runs the unload step; unless it refuses, destroys the controls and hides the
    // window. Returns false when the window refused to unload.
    bool Unload();
    QWidget* widget() const { return self_; }

protected:
    // Builds every control in its design state (texts, tags, visibility).
    virtual void CreateControls() = 0;
    virtual void Form_Load() {}
    // Return false to refuse the unload.
    virtual bool Form_QueryUnload() { return true; }
    virtual void Form_Unload() {}

private:
    QWidget* self_;
    bool loaded_ = false;
};

namespace window_registry {
// Lets code that must not create a window (the error reporter) find it by class name.
void Register(const QString& name, std::function<VbWindow*()> peek);
VbWindow* Peek(const QString& name);
// The window of that class name is loaded and on screen (never creates it).
bool Shown(const QString& name);
} // namespace window_registry

namespace detail {
template <class W>
QPointer<W>& InstanceSlot()
{
    static QPointer<W> slot;
    return slot;
}
} // namespace detail

// The single instance of W, created and loaded on first reference.
template <class W>
W& Instance()
{
    auto& slot = detail::InstanceSlot<W>();
    if (!slot) {
        slot = new W();
        window_registry::Register(QString::fromLatin1(W::staticMetaObject.className()),
                                  [] { return static_cast<VbWindow*>(detail::InstanceSlot<W>().data()); });
    }
    if (!slot->IsLoaded())
        slot->Load();
    return *slot;
}

// The instance if there is one, loaded or not; never creates it.
template <class W>
W* PeekInstance()
{
    return detail::InstanceSlot<W>().data();
}

// Drops the instance: the next reference creates a fresh one with fresh variables.
template <class W>
void DropInstance()
{
    auto& slot = detail::InstanceSlot<W>();
    delete slot.data();
    slot = nullptr;
}
