// frmMain: the commands of the main toolbar and of the left strip's tool strips.
// Each strip reports the clicked button; the command is chosen by the button's key.

#include "shell/main_window.h"

#include "document/form3.h"
#include "platform/services.h"
#include "runtime/errors.h"
#include "shell/error_reporter.h"
#include "shell/palette_hooks.h"
#include "shell/required_document.h"
#include "shell/resource_pictures.h"
#include "shell/state.h"

#include <QAction>
#include <QMenu>
#include <QRadioButton>

namespace {

// kNingunoSeleccionado marks that no field is chosen; each style, alignment and colour command
// below tests this before picking its target.
bool HasSelection(const Form3& doc)
{
    return doc.seleccionado != kNingunoSeleccionado;
}

// A style button: the new style of new fields, then the selection's or the
// document's default.
void StyleCommand(bool& current, bool pressed, Integer selectionCode, Integer defaultCode)
{
    // The remembered style is updated even when no document is active.
    current = pressed;
    Form3& doc = RequireActiveDocument();
    // With a selection, the field gets the selection code; otherwise the document gets the default
    // code. For example, Negrita sends 15 with a field selected and 33 with none.
    doc.Deflector(HasSelection(doc) ? selectionCode : defaultCode, current);
}

void AlignmentCommand(Integer alignment)
{
    Form3& doc = RequireActiveDocument();
    // The alignment values come from tbToolBar_ButtonClick (0, 6 or 2). They go with code 21 to a
    // selected field, or with code 36 to the document.
    doc.Deflector(HasSelection(doc) ? 21 : 36, alignment);
}

// The canvas of the active document, if any, made ready for an inserting or
// zooming tool: the guide markers go.
Form3* HideGuideMarkers()
{
    // With no active document nothing is hidden, and callers then set no cursor.
    Form3* doc = ActiveDocument();
    if (!doc)
        return nullptr;
    // Only markers that exist and are visible are changed; the others are left as they are.
    for (CanvasShape* marker : {doc->Shape6, doc->Shape7})
        if (marker && marker->Visible)
            marker->Visible = false;
    // Picture2 is repainted so the hidden markers leave the canvas.
    if (doc->Picture2)
        doc->Picture2->update();
    return doc;
}

} // namespace

void frmMain::WireToolbars()
{
    // Every strip's buttons carry their command name in the "Key" property, and the handlers
    // choose by that string, never by the action itself.
    auto keyOf = [](QAction* a) { return a->property("Key").toString(); };
    connect(tbToolBar.data(), &QToolBar::actionTriggered, this,
            [this, keyOf](QAction* a) { tbToolBar_ButtonClick(keyOf(a)); });
    connect(Toolbar1.data(), &QToolBar::actionTriggered, this,
            [this, keyOf](QAction* a) { Toolbar1_ButtonClick(keyOf(a)); });
    connect(Toolbar2.data(), &QToolBar::actionTriggered, this,
            [this, keyOf](QAction* a) { Toolbar2_ButtonClick(keyOf(a)); });
    // Toolbar5's drop-down items are actions too, but choosing one does nothing.
    QAction* start = Toolbar5->Buttons(1);
    // Only the start button and actions that have their own button on the bar get through. The
    // drop-down menu's items have no widget on Toolbar5, so they are dropped here.
    connect(Toolbar5.data(), &QToolBar::actionTriggered, this, [this, keyOf, start](QAction* a) {
        if (a == start || Toolbar5->widgetForAction(a))
            Toolbar5_ButtonClick(keyOf(a));
    });
}

void frmMain::tbToolBar_ButtonClick(const QString& key)
{
    // Trapped stops the command at its first failure, leaving whatever the command had already
    // done.
    Trapped([this, &key] {
        if (key == QLatin1String("Nuevo")) {
            A1_Click();
        } else if (key == QLatin1String("Abrir")) {
            a2_Click();
        } else if (key == QLatin1String("Guardar")) {
            guardar();
        } else if (key == QLatin1String("Imprimir")) {
            a10_Click();
        } else if (key == QLatin1String("Cortar")) {
            // The Cortar key belongs to the button shown as "Eliminar", and it sends code 8 with
            // 46 and three zeros to the document.
            RequireActiveDocument().Deflector(8, 46, 0, 0, 0);
        } else if (key == QLatin1String("Negrita")) {
            // Buttons are counted from 1, with separators included, so 9, 10 and 11 are Negrita,
            // Cursiva and Subrayado. Their checked state is read after the click has toggled it.
            StyleCommand(NegritaActual, tbToolBar->Buttons(9)->isChecked(), 15, 33);
        } else if (key == QLatin1String("Cursiva")) {
            StyleCommand(CursivaActual, tbToolBar->Buttons(10)->isChecked(), 16, 34);
        } else if (key == QLatin1String("Subrayado")) {
            StyleCommand(SubrayadoActual, tbToolBar->Buttons(11)->isChecked(), 17, 35);
        } else if (key == QLatin1String("Alinear a la izquierda")) {
            AlignmentCommand(0);
        } else if (key == QLatin1String("Centrar")) {
            AlignmentCommand(6);
        } else if (key == QLatin1String("Alinear a la derecha")) {
            AlignmentCommand(2);
        } else if (key == QLatin1String("Vista")) {
            comun(1, 9);
        } else if (key == QLatin1String("col")) {
            // A cancelled colour dialog leaves everything as it was.
            const std::optional<int> colour = platform::Files().colour(0);
            if (!colour)
                return;
            Form3& doc = RequireActiveDocument();
            if (HasSelection(doc))
                doc.Deflector(51, static_cast<Long>(*colour));
        }
    });
}

void frmMain::Toolbar1_ButtonClick(const QString& key)
{
    // An unknown key does nothing. The four tools share an action group, so only one of them stays
    // checked.
    if (key == QLatin1String("Select"))
        OPCION1_TB2();
    else if (key == QLatin1String("InsertNum"))
        OPCION3_TB2();
    else if (key == QLatin1String("InsertEti"))
        OPCION4_TB2();
    else if (key == QLatin1String("Zoom"))
        OPCION5_TB2();
}

void frmMain::OPCION1_TB2()
{
    // Unlike the other three tools, selection leaves the guide markers as they are.
    Herramienta = HerrSeleccion;
    if (Form3* doc = ActiveDocument(); doc && doc->Picture2)
        doc->Picture2->setCursor(LoadResCursor(QStringLiteral("CURSOR")));
}

void frmMain::OPCION3_TB2()
{
    Herramienta = HerrNumero;
    // Both insert tools (number and label) get the cross cursor once the markers are hidden.
    if (Form3* doc = HideGuideMarkers(); doc && doc->Picture2)
        doc->Picture2->setCursor(Qt::CrossCursor);
}

void frmMain::OPCION4_TB2()
{
    Herramienta = HerrEtiqueta;
    if (Form3* doc = HideGuideMarkers(); doc && doc->Picture2)
        doc->Picture2->setCursor(Qt::CrossCursor);
}

void frmMain::OPCION5_TB2()
{
    Herramienta = HerrZoom;
    if (Form3* doc = HideGuideMarkers(); doc && doc->Picture2)
        doc->Picture2->setCursor(LoadResCursor(QStringLiteral("ZOOM")));
}

void frmMain::Toolbar2_ButtonClick(const QString& key)
{
    Form3* doc = ActiveDocument();
    // An empty key or no active document ends here. Otherwise the same key, such as "ROTACION",
    // goes with code 13 to the document and to the transformation panel.
    if (!doc || key.isEmpty())
        return;
    doc->Deflector(13, key);
    palettes::ShowTransformationPanel(key);
}

void frmMain::Toolbar5_ButtonClick(const QString& key)
{
    if (key == QLatin1String("Aling")) {
        MuestraAlinear();
    } else if (key == QLatin1String("Zoom")) {
        MuestraVentZoom();
    } else if (key == QLatin1String("Reglas")) {
        Form3* doc = ActiveDocument();
        if (!doc)
            return;
        // The flag is flipped before the calls: 27 is sent when the rulers were shown and 28 when
        // they were not, and 10 follows in either case.
        const bool shown = doc->reglas;
        doc->reglas = !shown;
        doc->Deflector(shown ? 27 : 28);
        doc->Deflector(10);
        // Focus moves to Option3 only when the document has one.
        if (doc->Option3)
            doc->Option3->setFocus();
    } else if (key == QLatin1String("Editar")) {
        if (Form3* doc = ActiveDocument())
            doc->Deflector(22, doc->seleccionado);
    }
}
