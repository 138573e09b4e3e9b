/*
 * Lets other code switch controls on and off, query the transformation panel (Form2), and show it,
 * the align palette (Alinear) and the zoom palette (VentZoom) without holding them. The setters
 * and the show hooks go through Instance. The select, empty and query hooks use PeekInstance and
 * act only on a panel that is already loaded, so they never create one.
 */
#include "shell/palette_hooks.h"

#include "shell/window_instance.h"
#include "tools/align_palette.h"
#include "tools/transformation_panel.h"
#include "tools/zoom_palette.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

// Every hook goes through Instance: a palette that does not exist yet is created
// and loaded hidden, so it carries the right states when it is first shown.
namespace palettes {

void SetTransformationInputsEnabled(bool enabled)
{
    Form2& panel = Instance<Form2>();
    // Each pointer is checked before use, so a control the panel lacks is passed over.
    for (QWidget* w : {static_cast<QWidget*>(panel.List1), static_cast<QWidget*>(panel.Text1),
                       static_cast<QWidget*>(panel.Text2), static_cast<QWidget*>(panel.Combo1),
                       static_cast<QWidget*>(panel.Command1), static_cast<QWidget*>(panel.Command2)})
        if (w)
            w->setEnabled(enabled);
}

void SetAlignControlsEnabled(bool enabled)
{
    Alinear& palette = Instance<Alinear>();
    palette.ACEPTAR->setEnabled(enabled);
    for (size_t i = 0; i < 5; ++i) {
        palette.Option1[i]->setEnabled(enabled);
        palette.Option2[i]->setEnabled(enabled);
    }
}

bool AlignPaletteVisible()
{
    return Instance<Alinear>().isVisible();
}

void SetZoomButtonsEnabled(bool enabled)
{
    for (const auto& b : Instance<VentZoom>().Command3)
        b->setEnabled(enabled);
}

void SetZoomToSelectionEnabled(bool enabled)
{
    Instance<VentZoom>().Command3[2]->setEnabled(enabled);
}

bool ShowTransformationPanel(const QString& key)
{
    Form2& panel = Instance<Form2>();
    panel.selecciona(key);
    // The panel selects key before it is shown, so it first appears on that choice. The hook
    // always returns true.
    panel.show();
    panel.raise();
    return true;
}

namespace {

Form2* LoadedPanel()
{
    Form2* panel = PeekInstance<Form2>();
    return panel && panel->IsLoaded() ? panel : nullptr;
}

} // namespace

void SelectInOpenTransformationPanel(const QString& key)
{
    if (Form2* panel = LoadedPanel())
        panel->ShowPublished(key);
}

void EmptyTransformationPanel()
{
    // ShowNothing is called only when the panel shows something, so an empty panel is left
    // untouched.
    if (Form2* panel = LoadedPanel(); panel && !panel->ShowsNothing())
        panel->ShowNothing();
}

bool TransformationPanelEmpty()
{
    const Form2* panel = LoadedPanel();
    // With no panel loaded this returns false: an absent panel does not count as empty.
    return panel && panel->ShowsNothing();
}

bool ShowAlignPalette()
{
    Alinear& palette = Instance<Alinear>();
    palette.show();
    palette.raise();
    return true;
}

bool ShowZoomPalette()
{
    VentZoom& palette = Instance<VentZoom>();
    palette.show();
    palette.raise();
    return true;
}

} // namespace palettes
