// Form3: the page canvas's press, move and release. The press starts a rubber
// band, a zoom rectangle or a guide drag, inserts a field or opens the layout menu;
// the moves follow the pointer with the rulers' marks, the status line, the band,
// the zoom rectangle, the guides and the origin cross-hair; the release completes
// what the press (or a ruler, or the origin button) started. Also the auto-scroll
// of a drag and the marks a guide leaves in the field boxes it crosses.

#include "canvas/canvas_support.h"
#include "document/pointer_texts.h"
#include "document/checked_index.h"
#include "document/form3.h"
#include "document/preferences_file.h"

#include "platform/services.h"
#include "platform/units.h"
#include "prefs/preference_texts.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/error_reporter.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "shell/zoom_targets.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr platform::ColorRef kAzul = 0xFF0000;
constexpr double kMarcaNinguna = -10;

// Why indents cannot be stored, as the preferences window says it; empty when
// both can.
QString IndentRefusal(double izq, double sup)
{
    using P = Preferencias;
    for (const auto& [field, value] : {std::pair{&P::sangriaizq, izq}, std::pair{&P::sangriasup, sup}})
        if (QString text = prefs::LimitText(PreferenceLabel(field), value, LimitReadReal(field, value)); !text.isEmpty())
            return text;
    return QString();
}

// A shape spanning the fixed corner (ax, ay) and the pointer (x, y).
void Abarca(CanvasShape& s, Single ax, Single ay, Single x, Single y)
{
    if (x >= ax) {
        s.Left = ax;
        s.Width = x - ax;
    } else {
        s.Left = x;
        s.Width = ax - x;
    }
    if (y >= ay) {
        s.Top = ay;
        s.Height = y - ay;
    } else {
        s.Top = y;
        s.Height = ay - y;
    }
}

// The mark of a guide in a box: a line across it (horizontal) or down it, `offset`
// canvas millimetres from its top (left) edge. The box draws it with an inverting
// pen and knows which mark it shows, so taking a mark away never leaves a line
// where the field's record names a mark the box does not show (a record read from
// a file, a box drawn again since).
void PonMarca(FieldBox& box, bool horizontal, double offset)
{
    const int dpi = horizontal ? box.DpiY() : box.DpiX();
    box.PlaceMark(horizontal, static_cast<int>(std::lround(platform::MmToPixels(offset, dpi))));
}

// The guide within half a millimetre of `at` (strictly), the lowest index first; 0
// when none. `any` is set when the array holds a guide at all.
int GuiaCercana(const ItemArray<CanvasLine>& lines, bool horizontal, Single at, bool* any = nullptr)
{
    for (int i = 1; i <= lines.UBound(); ++i) {
        if (!lines.Loaded(i))
            continue;
        if (any)
            *any = true;
        const Single g = horizontal ? lines[i].Y1 : lines[i].X1;
        if (g - 0.5f < at && at < g + 0.5f)
            return i;
    }
    return 0;
}

} // namespace

void Form3::MarcaReglas(double cx, double cy)
{
    if (REGH)
        REGH->put_posx(rt::CInt((cx - HScroll1->value()) * DpiPantallaX / 25.4));
    if (REGV)
        REGV->put_posx(rt::CInt((cy - VScroll1->value()) * DpiPantallaY / 25.4));
}

void Form3::TextoEstado(const QString& text)
{
    if (frmMain* m = MainWindowLoaded(); m && m->Panels[1])
        m->Panels[1]->setText(text);
}

namespace {

// One direction of the guide marks over every field box of a window.
void ActualizaMarcas(FieldBoxArray& boxes, std::vector<Campo>& campos, bool horizontal, double g)
{
    for (int i = 1; i <= boxes.UBound(); ++i) {
        if (!boxes.Loaded(i))
            continue;
        FieldBox& box = boxes[i];
        Campo& c = Elemento(campos, i);
        const double start = horizontal ? box.Top() : box.Left();
        const double size = horizontal ? box.Height() : box.Width();
        double& mark = horizontal ? c.marcaguiah : c.marcaguiav;
        bool& erased = horizontal ? c.borradah : c.borradav;
        if (start < g && g < start + size) {
            const double offset = g - start;
            PonMarca(box, horizontal, offset);
            mark = offset;
            erased = false;
        } else if (!erased) {
            erased = true;
            box.RemoveMark(horizontal);
            mark = kMarcaNinguna;
        }
    }
}

void BorraMarcas(FieldBoxArray& boxes, std::vector<Campo>& campos, bool horizontal)
{
    for (int i = 1; i <= boxes.UBound(); ++i) {
        if (!boxes.Loaded(i))
            continue;
        Campo& c = Elemento(campos, i);
        double& mark = horizontal ? c.marcaguiah : c.marcaguiav;
        bool& erased = horizontal ? c.borradah : c.borradav;
        if (erased)
            continue;
        erased = true;
        boxes[i].RemoveMark(horizontal);
        mark = kMarcaNinguna;
    }
}

} // namespace

void Form3::MarcasGuiaH(Single g)
{
    ActualizaMarcas(*PICTEXT, Campos, true, g);
}

void Form3::MarcasGuiaV(Single g)
{
    ActualizaMarcas(*PICTEXT, Campos, false, g);
}

void Form3::BorraMarcasGuiaH()
{
    BorraMarcas(*PICTEXT, Campos, true);
}

void Form3::BorraMarcasGuiaV()
{
    BorraMarcas(*PICTEXT, Campos, false);
}

namespace {

// A line across (horizontal) or down the canvas moved to `at`, repainted where it
// stood and where it goes.
void Coloca(PageCanvas& canvas, CanvasLine& line, bool horizontal, Single at)
{
    canvas.UpdateItem(line);
    if (horizontal)
        line.Y1 = line.Y2 = at;
    else
        line.X1 = line.X2 = at;
    canvas.UpdateItem(line);
}

} // namespace

// A dragged guide stands where the pointer is on the canvas, whatever the rulers
// show: its line, its tag and the place stored when it is dropped agree.
void Form3::SigueGuias(Single cx, Single cy)
{
    if (GuiaHCogida) {
        CanvasLine& g = (*Line1)[GuiaHActual];
        Coloca(*Picture2, g, true, cy);
        g.Tag = rt::Str((cy - OrigenLienzoY) * Dividido(100.0, Zoom));
        MarcasGuiaH(cy);
    }
    if (GuiaVCogida) {
        CanvasLine& g = (*Line2)[GuiaVActual];
        Coloca(*Picture2, g, false, cx);
        g.Tag = rt::Str((cx - OrigenLienzoX) * Dividido(100.0, Zoom));
        MarcasGuiaV(cx);
    }
}

void Form3::SigueCruz(Single cx, Single cy)
{
    Coloca(*Picture2, (*Line1)[0], true, cy);
    Coloca(*Picture2, (*Line2)[0], false, cx);
}

void Form3::SueltaGuias()
{
    if (GuiaHCogida) {
        GuiaHCogida = false;
        CreandoGuia = false;
        Elemento(Pref.guiash, GuiaHActual) = Dividido((*Line1)[GuiaHActual].Y1 - OrigenLienzoY, FactorZoom);
        BorraMarcasGuiaH();
    }
    if (GuiaVCogida) {
        GuiaVCogida = false;
        CreandoGuia = false;
        Elemento(Pref.guiasv, GuiaVActual) = Dividido((*Line2)[GuiaVActual].X1 - OrigenLienzoX, FactorZoom);
        BorraMarcasGuiaV();
    }
}

void Form3::AutoScroll(Single X, Single Y)
{
    Trapped([&] {
        const frmMain* m = MainWindowLoaded();
        const int incx = m ? m->incx : 5;
        const int incy = m ? m->incy : 5;
        auto step = [this](QScrollBar* bar, int delta) {
            const int before = bar->value();
            const int after = std::clamp(before + delta, 0, bar->maximum());
            if (after == before)
                return;
            bar->setValue(after);
            repaint();
        };
        if (Y - VScroll1->value() > Picture1Height - 5 && VScroll1->value() < VScroll1->maximum())
            step(VScroll1, incy);
        if (X - HScroll1->value() > Picture1Width - 5 && HScroll1->value() < HScroll1->maximum())
            step(HScroll1, incx);
        if (Y - VScroll1->value() < Picture1Top + 5 && VScroll1->value() > 0)
            step(VScroll1, -incy);
        if (X - HScroll1->value() < Picture1Left + 5 && HScroll1->value() > 0)
            step(HScroll1, -incx);
    });
}

void Form3::Picture2_MouseDown(Integer Button, Integer Shift, Single X, Single Y)
{
    Trapped([&] {
        Modificado = true;
        seleccionado = kNingunoSeleccionado;
        frmMain* m = MainWindowLoaded();
        if (m && m->inver) {
            // Defaults all black or all white decide the inversion; its own handler
            // applies it to the defaults when the state changes.
            const std::array<Long, 4> fondos{Pref.fondonumero, Pref.fondoclave, Pref.fondoserie, Pref.fondofraccion};
            if (std::all_of(fondos.begin(), fondos.end(), [](Long c) { return c == 0; }))
                m->inver->setChecked(true);
            else if (std::all_of(fondos.begin(), fondos.end(), [](Long c) { return c == 0xFFFFFF; }))
                m->inver->setChecked(false);
        }
        if (Button == 2 && Herramienta == HerrSeleccion) {
            if (QAction* item = ElementoMenu(QStringLiteral("mnueditar")); item && item->menu())
                item->menu()->popup(Picture2->mapToGlobal(
                    QPoint(static_cast<int>(std::lround(X * Picture2->PxPerMmX())),
                           static_cast<int>(std::lround(Y * Picture2->PxPerMmY())))));
            return;
        }
        OcultaTiradores();
        if (Shift != 1) {
            LimpiaSeleccion();
            if (m)
                m->resetfrmmain();
        }
        if (m) {
            PonMuestra(m->Picture8, Pref.fondonumero);
            PonMuestra(m->Picture9, Pref.colornumero);
        }
        switch (Herramienta) {
        case HerrSeleccion: {
            if (Button != 1 && Button != 4)
                break;
            // A guide is grabbed within half a millimetre of the pointer; the lowest
            // index wins, and one press may grab a guide of each direction.
            if (!GuiaVCogida)
                if (const int i = GuiaCercana(*Line2, false, X)) {
                    GuiaVActual = static_cast<Integer>(i);
                    GuiaVCogida = true;
                    MarcasGuiaV((*Line2)[i].X1);
                }
            if (!GuiaHCogida)
                if (const int i = GuiaCercana(*Line1, true, Y)) {
                    GuiaHActual = static_cast<Integer>(i);
                    GuiaHCogida = true;
                    MarcasGuiaH((*Line1)[i].Y1);
                }
            if (Shift == 2) {
                labelx->move(static_cast<int>(std::lround((UltimoX + 5) * Picture2->PxPerMmX())),
                             static_cast<int>(std::lround((UltimoY + 5) * Picture2->PxPerMmY())));
                labelx->setText(
                    TextoCoordenadas(Dividido(X - OrigenLienzoX, FactorZoom), Dividido(Y - OrigenLienzoY, FactorZoom)));
                labelx->show();
                labelx->raise();
            } else if (labelx->isVisible()) {
                labelx->hide();
            }
            if (GuiaVCogida || GuiaHCogida)
                break;
            GRID->Left = X;
            GRID->Top = Y;
            GRID->Width = 0;
            GRID->Height = 0;
            GRID->Visible = true;
            Picture2->BringToFront(*GRID);
            AnclaBandaX = X;
            AnclaBandaY = Y;
            BandaActiva = true;
            break;
        }
        case HerrNumero:
            if (Button == 1)
                InsertaGrupoNumeracion(X, Y);
            break;
        case HerrEtiqueta: InsertaEtiqueta(X, Y); break;
        case HerrZoom:
            AnclaZoomX = X;
            AnclaZoomY = Y;
            ZoomMarco = true;
            Shape13->Left = X;
            Shape13->Top = Y;
            Shape13->Width = 0;
            Shape13->Height = 0;
            Shape13->Visible = true;
            Picture2->BringToFront(*Shape13);
            break;
        default: break;
        }
    });
    if (Picture2)
        Picture2->update();
}

void Form3::Picture2_MouseMove(Integer Button, Integer, Single X, Single Y)
{
    Trapped([&] {
        UltimoX = X;
        UltimoY = Y;
        MarcaReglas(X, Y);
        if (ZoomMarco) {
            ZoomMarcoMovido = true;
            Picture2->UpdateItem(*Shape13);
            Abarca(*Shape13, AnclaZoomX, AnclaZoomY, X, Y);
            Picture2->UpdateItem(*Shape13);
        }
        if ((Button == 1 && BandaActiva) || (Button == 2 && Herramienta == HerrSeleccion))
            AutoScroll(X, Y);
        if (Button == 1 && Herramienta == HerrSeleccion && BandaActiva) {
            Picture2->UpdateItem(*GRID);
            Abarca(*GRID, AnclaBandaX, AnclaBandaY, X, Y);
            Picture2->UpdateItem(*GRID);
        }
        TextoEstado(TextoPuntero(Dividido(X - OrigenLienzoX, FactorZoom), Dividido(Y - OrigenLienzoY, FactorZoom)));
        if (!CreandoGuia && Herramienta == HerrSeleccion) {
            // The bar over the guide under the pointer, the lowest index first; with
            // no guide at all a bar keeps its state.
            auto barra = [&](CanvasShape& bar, const ItemArray<CanvasLine>& lines, bool horizontal) {
                bool any = false;
                const int i = GuiaCercana(lines, horizontal, horizontal ? Y : X, &any);
                if (!any)
                    return;
                Picture2->UpdateItem(bar);
                bar.Visible = i != 0;
                if (i == 0)
                    return;
                if (horizontal) {
                    bar.Left = X - bar.Width / 2;
                    bar.Top = lines[i].Y1;
                } else {
                    bar.Left = lines[i].X1;
                    bar.Top = Y - bar.Height / 2;
                }
                Picture2->BringToFront(bar);
                Picture2->UpdateItem(bar);
            };
            barra(*Shape6, *Line1, true);
            barra(*Shape7, *Line2, false);
        }
        SigueGuias(X, Y);
        if (FijandoOrigen)
            SigueCruz(X, Y);
    });
}

void Form3::Picture2_MouseUp(Integer Button, Integer, Single X, Single Y)
{
    Trapped([&] {
        if (Herramienta == HerrZoom && ZoomMarco) {
            ZoomMarco = false;
            Shape13->Visible = false;
            Single px = X;
            Single py = Y;
            if (ZoomMarcoMovido && Shape13->Width > 10 && Shape13->Height > 10) {
                ZoomMarcoMovido = false;
                // The rectangle's longer side fills the viewport; the zoom step the
                // left button adds lands on that zoom.
                const RectMm marco{Shape13->Left, Shape13->Top, Shape13->Width, Shape13->Height};
                Zoom = ZoomBeforeStep(ZoomToFillFrame(Zoom, Picture1Width, Picture1Height, marco), PasoZoom);
                px = AnclaZoomX + (X - AnclaZoomX) / 2;
                py = AnclaZoomY + (Y - AnclaZoomY) / 2;
            }
            AplicaZoom(px, py, Button);
            Picture2->update();
        }
        if (Button == 1 && BandaActiva) {
            GRID->Visible = false;
            BandaActiva = false;
            Integer counter = SelNum();
            // A box already selected (a band with Shift keeps the selection) stays in
            // it once. The grips are placed once, around all that the band added.
            const std::vector<std::vector<Long>> entries = SelectionEntriesByBox();
            bool added = false;
            for (Long i = 1; i <= PICTEXT->UBound(); ++i) {
                if (!PICTEXT->Loaded(i))
                    continue;
                const FieldBox& b = (*PICTEXT)[i];
                const bool inside = b.Left() >= GRID->Left && b.Top() >= GRID->Top
                                    && GRID->Left + GRID->Width >= b.Left() + b.Width()
                                    && GRID->Top + GRID->Height >= b.Top() + b.Height();
                if (!inside || !entries[static_cast<size_t>(i)].empty())
                    continue;
                counter = rt::CheckedInt16(counter + 1LL);
                Sel.push_back(EntryOf(i));
                FrameOutline(counter, i);
                added = true;
            }
            if (added) {
                if (SelNum() < 2)
                    ColocaTiradores(Sel.back().indice);
                else
                    ColocaTiradoresSeleccion();
                MuestraTiradores();
            }
            if (counter != 0) {
                seleccionado = Sel.back().indice;
                AsignaHerramienta(PERSIANA);
            }
            SELECCIONADOS = SelNum() > 1;
        }
        SueltaGuias();
        if (FijandoOrigen) {
            FijandoOrigen = false;
            for (CanvasLine* l : {&(*Line1)[0], &(*Line2)[0]}) {
                l->Visible = false;
                l->BorderColor = kAzul;
            }
            // The new origin counts as the paper's corner: the indents become the
            // distance from it to the work block.
            const Single origenX = (*Line2)[0].X1;
            const Single origenY = (*Line1)[0].Y1;
            const double escala = Dividido(100.0, Zoom);
            const auto bloqueX = static_cast<Single>((origenX - Shape1->Left) * escala);
            const auto bloqueY = static_cast<Single>((origenY - Shape1->Top) * escala);
            const double izq = rt::CDbl(rt::Format(-bloqueX, QStringLiteral("0.00")));
            const double sup = rt::CDbl(rt::Format(-bloqueY, QStringLiteral("0.00")));
            // A point further from the block than a sheet lays out would make an
            // indent no document holds: the origin stays where it was.
            if (const QString refusal = IndentRefusal(izq, sup); !refusal.isEmpty()) {
                platform::MsgBox(refusal, platform::vbExclamation, QStringLiteral("Velantrio"));
                return;
            }
            OrigenLienzoX = origenX;
            OrigenLienzoY = origenY;
            OrigenBloqueX = bloqueX;
            OrigenBloqueY = bloqueY;
            Pref.sangriaizq = izq;
            Pref.sangriasup = sup;
            FactorZoom = static_cast<Single>(Zoom / 100.0);
            for (Long d = 1; d <= Pref.nguiash; ++d) {
                CanvasLine& l = (*Line1)[d];
                Elemento(Pref.guiash, d) = Dividido(l.Y1 - OrigenLienzoY, FactorZoom);
                l.Tag = rt::Str(Elemento(Pref.guiash, d));
            }
            for (Long d = 1; d <= Pref.nguiasv; ++d) {
                CanvasLine& l = (*Line2)[d];
                Elemento(Pref.guiasv, d) = Dividido(l.X1 - OrigenLienzoX, FactorZoom);
                l.Tag = rt::Str(Elemento(Pref.guiasv, d));
            }
            Pref.origenx = OrigenLienzoX;
            Pref.origeny = OrigenLienzoY;
            for (Long i = 1; i <= PICTEXT->UBound(); ++i) {
                if (!PICTEXT->Loaded(i))
                    continue;
                const FieldBox& b = (*PICTEXT)[i];
                Campo& c = Elemento(Campos, i);
                c.x = Dividido(b.Left() - OrigenLienzoX, FactorZoom);
                c.y = Dividido(b.Top() - OrigenLienzoY, FactorZoom);
            }
            if (REGH)
                REGH->put_INICIx((OrigenLienzoX - HScroll1->value()) * DpiPantallaX / 25.4);
            if (REGV)
                REGV->put_INICIx((OrigenLienzoY - VScroll1->value()) * DpiPantallaY / 25.4);
            if (frmMain* m = MainWindowLoaded())
                m->Command3_Click(3);
        }
    });
    if (Picture2)
        Picture2->update();
}
