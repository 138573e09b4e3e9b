#include "shell/window_instance.h"

#include "platform/window_fit.h"

#include <QHash>
#include <QLayout>

VbWindow::~VbWindow() = default;

void VbWindow::Load()
{
    if (loaded_)
        return;
    platform::ResetDesignScale(self_);
    CreateControls();
    loaded_ = true;
    // Fitted before the load step too, which may lay out pictures by the controls' sizes.
    platform::KeepTextsFitting(self_);
    platform::FitTexts(self_);
    Form_Load();
    if (loaded_)
        platform::FitTexts(self_);
}

bool VbWindow::Unload()
{
    if (!loaded_)
        return true;
    if (!Form_QueryUnload())
        return false;
    Form_Unload();
    loaded_ = false;
    self_->hide();
    // Controls go; the window object and its public variables stay.
    // A main window's own layout holds its docks and bars and must outlive them.
    const bool keepLayout = self_->inherits("QMainWindow");
    const auto kids = self_->children();
    for (QObject* child : kids) {
        if (keepLayout && child == static_cast<QObject*>(self_->layout()))
            continue;
        delete child;
    }
    return true;
}

namespace window_registry {

namespace {
QHash<QString, std::function<VbWindow*()>>& Table()
{
    static QHash<QString, std::function<VbWindow*()>> table;
    return table;
}
} // namespace

void Register(const QString& name, std::function<VbWindow*()> peek)
{
    Table().insert(name, std::move(peek));
}

VbWindow* Peek(const QString& name)
{
    const auto it = Table().constFind(name);
    return it == Table().constEnd() ? nullptr : it.value()();
}

bool Shown(const QString& name)
{
    const VbWindow* w = Peek(name);
    return w && w->IsLoaded() && w->widget()->isVisible();
}

} // namespace window_registry
