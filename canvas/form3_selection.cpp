// Form3: the selection of field boxes, their outline frames and the eight grips,
// the click rules, select all, publishing a clicked field and the tool keyword.

#include "canvas/canvas_support.h"
#include "canvas/selection_geometry.h"
#include "document/checked_index.h"
#include "document/form3.h"

#include "platform/services.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/error_reporter.h"
#include "shell/main_window.h"
#include "shell/palette_hooks.h"
#include "shell/resource_pictures.h"
#include "shell/state.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

namespace {

constexpr platform::ColorRef kAzul = 0xFF0000;
constexpr platform::ColorRef kRojo = 0x0000FF;

} // namespace

// Builds the selection's canvas items: the blue design outline, the red dotted resize outlines,
// and the eight grips. The grips are solid blue squares kGripMm across. They stay hidden until the
// grips are placed and shown.
void Form3::CreateSelectionItems()
{
    (*Shape8)[0].BorderColor = kAzul;
    Shape9 = std::make_unique<ItemArray<CanvasShape>>(Picture2.data());
    CanvasShape& resize = Shape9->LoadDesign();
    resize.Border = BorderStyle::Dot;
    resize.BorderColor = kRojo;
    for (CanvasShape*& grip : Picture7) {
        grip = &Picture2->Add<CanvasShape>();
        grip->Border = BorderStyle::None;
        grip->Fill = FillStyle::Solid;
        grip->FillColor = kAzul;
        grip->Width = static_cast<Single>(kGripMm);
        grip->Height = static_cast<Single>(kGripMm);
        grip->Visible = false;
    }
}

// After this the grips are null pointers and Shape9 is empty. CreateSelectionItems must run again
// before any grip, red outline or selection call.
void Form3::ReleaseSelectionItems()
{
    Shape9.reset();
    Picture7.fill(nullptr);
}

// Takes a snapshot of the box's position and size at the moment it is selected; valor stays at its
// default.
Seleccion Form3::EntryOf(Integer box) const
{
    const FieldBox& b = (*PICTEXT)[box];
    Seleccion s;
    s.indice = box;
    s.left = b.Left();
    s.width = b.Width();
    s.top = b.Top();
    s.height = b.Height();
    return s;
}

// Sel is 1-based: slot 0 is the blank entry that Sel.assign(1, Seleccion{}) leaves. The scan
// returns the box's position from 1 to SelNum, or 0 when the box is not selected.
Integer Form3::EntryIndexOf(Integer box) const
{
    for (Long i = 1; i <= SelNum(); ++i)
        if (Sel[static_cast<size_t>(i)].indice == box)
            return i;
    return 0;
}

// Loads the entry's slot in both outline arrays on demand, so the blue outline k and the red
// outline k always exist for entry k.
void Form3::FrameOutline(Integer entry, Integer box, bool toFront)
{
    if (!Shape9->Loaded(entry))
        Shape9->Load(entry);
    if (!Shape8->Loaded(entry))
        Shape8->Load(entry);
    const FieldBox& b = (*PICTEXT)[box];
    CanvasShape& outline = (*Shape8)[entry];
    // Repaints the old place before moving and the new place after, so only the changed areas are
    // drawn again.
    if (outline.Visible)
        Picture2->UpdateItem(outline);
    // The outline is one unit larger on every side than the box: a box at 10, 20 sized 30 by 5
    // gets an outline at 9, 19 sized 32 by 7.
    outline.Left = b.Left() - 1;
    outline.Top = b.Top() - 1;
    outline.Width = b.Width() + 2;
    outline.Height = b.Height() + 2;
    if (toFront)
        Picture2->BringToFront(outline);
    outline.Visible = true;
    Picture2->UpdateItem(outline);
}

void Form3::PlaceGrips(double left, double top, double width, double height)
{
    // All eight positions are computed from grip 0's size, so every grip is taken to be the same
    // size.
    const std::array<PointMm, 8> places =
        GripPlaces(RectMm{left, top, width, height}, Picture7[0]->Width, Picture7[0]->Height);
    for (size_t i = 0; i < places.size(); ++i) {
        CanvasShape& grip = *Picture7[i];
        // Visible grips are repainted at both spots; hidden grips only move.
        if (grip.Visible)
            Picture2->UpdateItem(grip);
        grip.Left = static_cast<Single>(places[i].x);
        grip.Top = static_cast<Single>(places[i].y);
        if (grip.Visible)
            Picture2->UpdateItem(grip);
    }
}

void Form3::OcultaTiradores()
{
    // Only where the grips stood is painted again: a page of hundreds of boxes
    // repaints them all otherwise.
    Trapped([this] {
        for (CanvasShape* grip : Picture7) {
            if (grip->Visible && Picture2)
                Picture2->UpdateItem(*grip);
            grip->Visible = false;
        }
    });
}

// Bringing each grip to front keeps it above the boxes and outlines. Its position must already be
// set by PlaceGrips.
void Form3::MuestraTiradores()
{
    for (CanvasShape* grip : Picture7) {
        Picture2->BringToFront(*grip);
        grip->Visible = true;
        Picture2->UpdateItem(*grip);
    }
}

void Form3::ColocaTiradores(Integer index)
{
    Trapped([this, index] {
        const FieldBox& box = (*PICTEXT)[index];
        PlaceGrips(box.Left(), box.Top(), box.Width(), box.Height());
        MuestraTiradores();
    });
}

void Form3::ColocaTiradoresSeleccion()
{
    Trapped([this] {
        Elemento(Sel, 1); // a selection without entries has no rectangle
        // SELECCIONADOS means more than one box; a single entry still gets grips.
        SELECCIONADOS = SelNum() > 1;
        const RectMm r = SelectionBounds(Sel);
        PlaceGrips(r.Left, r.Top, r.Width, r.Height);
        MuestraTiradores();
    });
}

void Form3::VISUAL(Integer Index, Integer shift)
{
    // Selecting changes nothing in the document: the gestures that follow mark it.
    Trapped([this, Index, shift] {
        OcultaTiradores();
        // With no shift, the selection is replaced. Every outline above the design slot is
        // unloaded, and Sel is reset to the blank slot 0 before the box becomes entry 1.
        if (shift == 0) {
            ColocaTiradores(Index);
            seleccionado = Index;
            Shape8->UnloadAbove(0);
            Shape9->UnloadAbove(0);
            Sel.assign(1, Seleccion{});
            Sel.push_back(EntryOf(Index));
            FrameOutline(1, Index);
            MuestraTiradores();
            if (frmMain* m = MainWindowLoaded()) {
                const FieldBox& box = (*PICTEXT)[Index];
                // The main window's colour samples show the clicked box's back and fore colours.
                PonMuestra(m->Picture8, box.BackColor());
                PonMuestra(m->Picture9, box.ForeColor);
            }
        } else if (shift == 1) {
            const Integer num = SelNum();
            const Integer p = EntryIndexOf(Index);
            if (num == 0) {
                Sel.push_back(EntryOf(Index));
                FrameOutline(1, Index);
                ColocaTiradores(Index);
                seleccionado = Index;
            } else if (p != 0) {
                // After the erase, each later entry moves down one place. The outline geometry
                // moves down with it, so outline k still frames Sel entry k. Example: with 3
                // entries, removing entry 1 copies outline 2 into 1 and outline 3 into 2, then
                // unloads outline 3.
                for (Integer k = p; k < num; ++k) {
                    const CanvasShape& next = (*Shape8)[k + 1];
                    CanvasShape& outline = (*Shape8)[k];
                    outline.Left = next.Left;
                    outline.Top = next.Top;
                    outline.Width = next.Width;
                    outline.Height = next.Height;
                }
                Sel.erase(Sel.begin() + p);
                (*Shape8)[num].Visible = false;
                Shape8->Unload(num);
                if (Shape9->Loaded(num))
                    Shape9->Unload(num);
                if (SelNum() > 0) {
                    // The box the single-box commands act on must stay selected.
                    if (seleccionado == Index)
                        seleccionado = Sel[1].indice;
                    ColocaTiradoresSeleccion();
                } else {
                    seleccionado = kNingunoSeleccionado;
                }
            } else {
                // A new box becomes the last entry and the current box. Its outline goes in the
                // slot numbered by the new count, and the grips surround the whole selection.
                Sel.push_back(EntryOf(Index));
                ColocaTiradoresSeleccion();
                seleccionado = Index;
                FrameOutline(SelNum(), Index);
            }
        } else {
            // Any other shift state only shows a hint; the selection stays as it was.
            AvisoVelantrio(SelNum() == 0
                               ? QStringLiteral("Ahora no tiene ningún objeto seleccionado. Para seleccionar un objeto "
                                                "no es necesario pulsar ninguna tecla.")
                               : QStringLiteral("Si desea añadir o quitar este objeto a/de la selección debe pulsar "
                                                "la tecla Shift (mayúsculas)."));
        }
        // Recomputed after every branch, so it matches the count that was left.
        SELECCIONADOS = SelNum() > 1;
    });
    Picture2->update();
}

// Frames every entry again without raising the outlines. It unloads outline slots past the count,
// which an emptied or shortened Sel would otherwise leave behind.
void Form3::MarcaSeleccion()
{
    const Integer num = SelNum();
    for (Long i = 1; i <= num; ++i) {
        FrameOutline(i, Sel[static_cast<size_t>(i)].indice, false);
    }
    Shape8->UnloadAbove(num);
    Shape9->UnloadAbove(num);
    // An empty selection leaves no current box; otherwise the first entry becomes current.
    if (num == 0) {
        seleccionado = kNingunoSeleccionado;
        SELECCIONADOS = false;
    } else {
        ColocaTiradoresSeleccion();
        SELECCIONADOS = num > 1;
        seleccionado = Sel[1].indice;
    }
    // Shows the selected boxes again, which a move or a resize may have hidden.
    for (Long i = 1; i <= num; ++i)
        (*PICTEXT)[Sel[static_cast<size_t>(i)].indice].show();
    Picture2->update();
}

void Form3::LimpiaSeleccion()
{
    Shape8->UnloadAbove(0);
    Shape9->UnloadAbove(0);
    seleccionado = kNingunoSeleccionado;
    SELECCIONADOS = false;
    // The empty selection is Sel holding only the blank slot 0.
    Sel.assign(1, Seleccion{});
    OcultaTiradores();
}

void Form3::e14_Click()
{
    Trapped([this] {
        Shape8->UnloadAbove(0);
        Shape9->UnloadAbove(0);
        // Boxes are numbered from 1 to UBound, and each box i becomes entry i. Its outline slot
        // therefore shares the box's number.
        const Integer num = static_cast<Integer>(PICTEXT->UBound());
        Sel.assign(1, Seleccion{});
        for (Long i = 1; i <= num; ++i) {
            Seleccion s = EntryOf(i);
            // The entry's value is the field's persiana text read as a number.
            s.valor = rt::CInt(rt::Val(Elemento(Campos, i).persiana));
            Sel.push_back(s);
            FrameOutline(i, i);
        }
        RecolocaCampos();
        seleccionado = 1;
        // With one box, the grips go straight around it.
        if (num >= 2) {
            ColocaTiradoresSeleccion();
            SELECCIONADOS = true;
        } else {
            SELECCIONADOS = false;
            ColocaTiradores(1);
        }
    });
    // The transformation panel shows the new selection, as after a click on a field.
    if (Form2Abierto != 0 && SelNum() > 0)
        AsignaHerramienta(PERSIANA);
    Picture2->update();
}

void Form3::PICTEXT_Click(Integer Index)
{
    Trapped([this, Index] {
        const Campo c = Elemento(Campos, Index);
        const FieldBox& box = (*PICTEXT)[Index];
        if (frmMain* m = MainWindowLoaded()) {
            m->COMPENSADO = c.compx != 0;
            m->Image2->setPixmap(LoadResPicture(m->COMPENSADO ? QStringLiteral("COMP") : QStringLiteral("SCOMP")));
            // Alignments 0, 6 and 2 check toolbar buttons 13, 14 and 15. Any other alignment
            // leaves the buttons as they were.
            switch (c.alineacion) {
            case 0: m->tbToolBar->Buttons(13)->setChecked(true); break;
            case 6: m->tbToolBar->Buttons(14)->setChecked(true); break;
            case 2: m->tbToolBar->Buttons(15)->setChecked(true); break;
            default: break;
            }
            m->tbToolBar->Buttons(9)->setChecked(c.negrita);
            m->tbToolBar->Buttons(10)->setChecked(c.cursiva);
            m->tbToolBar->Buttons(11)->setChecked(c.subrayado);
            // NIN is true only while inver is set from the box's colour; a black background checks
            // it.
            m->NIN = true;
            m->inver->setChecked(box.BackColor() == 0);
            m->NIN = false;
            m->FONT->setCurrentText(c.fuente);
            m->Combo1->setCurrentText(TextoTamanoFuente(c.tamano));
            m->FONT->setEnabled(true);
            m->Combo1->setEnabled(true);
        }
        // The transformation panel takes the clicked field only when it is open, the selection
        // tool is active, and the box is in the selection.
        if (Form2Abierto != 0 && Herramienta == HerrSeleccion && EntryIndexOf(Index) != 0) {
            PrefsActivo = Pref;
            CampoActual = c;
            AsignaHerramienta(PERSIANA);
        }
    });
}

void Form3::AsignaHerramienta(const QString& key)
{
    Trapped([this, &key] {
        // With no current box, only the tool keyword changes.
        if (seleccionado == kNingunoSeleccionado) {
            PERSIANA = key;
            return;
        }
        PrefsActivo = Pref;
        Campo& c = Elemento(Campos, seleccionado);
        // Otherwise the keyword is stored in the current field and copied to CampoActual.
        c.persiana = key;
        CampoActual = c;
        if (Form2Abierto != 0)
            palettes::SelectInOpenTransformationPanel(PERSIANA);
        PERSIANA = key;
    });
}
