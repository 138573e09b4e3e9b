// Form3: resizing the selection with the grips. The press hides the selected boxes
// and puts up the frame over their bounding box; each move drags the frame's edges
// that the grip holds, within the smallest size every box must keep, and the red
// outlines follow it box by box; the release scales the unrotated fields by the
// frame's change and draws them again.

#include "canvas/canvas_support.h"
#include "document/pointer_texts.h"
#include "canvas/selection_outline.h"
#include "document/checked_index.h"
#include "document/field_limits.h"
#include "document/form3.h"

#include "platform/services.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/state.h"

#include <cmath>

namespace {

// The pointer's travel in a grip, in twips to the canvas millimetre.
constexpr double kTwipsPorMm = 56.7;

// Which edges of the frame follow each grip and the smallest box each axis leaves
// (millimetres at 100 %).
enum class Borde { Ninguno, Inicio, Fin }; // top or left / bottom or right

struct ReglaTirador {
    Borde vertical;
    Borde horizontal;
    double altoMinimo;
    double anchoMinimo;
};

constexpr ReglaTirador kReglas[8] = {
    {Borde::Inicio, Borde::Inicio, 5, 8},   // 0 top left
    {Borde::Inicio, Borde::Fin, 5, 8},      // 1 top right
    {Borde::Fin, Borde::Inicio, 5, 8},      // 2 bottom left
    {Borde::Fin, Borde::Fin, 5, 8},         // 3 bottom right
    {Borde::Inicio, Borde::Ninguno, 1, 0},  // 4 top centre
    {Borde::Fin, Borde::Ninguno, 1, 0},     // 5 bottom centre
    {Borde::Ninguno, Borde::Fin, 0, 8},     // 6 middle right
    {Borde::Ninguno, Borde::Inicio, 0, 8},  // 7 middle left
};

const ReglaTirador& ReglaDe(Integer grip)
{
    if (grip < 0 || grip > 7)
        rt::Raise(rt::ErrSubscriptOutOfRange);
    return kReglas[grip];
}

CanvasShape& Tirador(const Form3& f, Integer grip)
{
    if (grip < 0 || grip > 7)
        rt::Raise(rt::ErrSubscriptOutOfRange);
    return *f.Picture7[static_cast<size_t>(grip)];
}

bool RotacionRecta(Integer angle)
{
    return angle == 0 || angle == 90 || angle == 180 || angle == 270;
}

// A canvas offset as a four-decimal figure, the way the frame's displacement is
// taken (through its text).
double CuatroDecimales(double value)
{
    return rt::CDbl(rt::Format(value, QStringLiteral("0.####")));
}


// Scales an unrotated field as the release does for a frame grown by dw and dh
// millimetres at 100 %: its nominal box grows by as much, its fonts and text sizes
// in proportion, the font's height across the text and its width along it.
void EscalaAlMarco(Campo& c, double dw, double dh, Integer dpiX, Integer dpiY, double pi)
{
    const double sx = (dw + c.anchonominal) / c.anchonominal * 100;
    const double sy = (dh + c.altonominal) / c.altonominal * 100;
    c.sindeformar = false;
    const double angle = c.angulo * pi / 180;
    const double along = sx * std::abs(std::cos(angle)) + sy * std::abs(std::sin(angle));
    const double across = sx * std::abs(std::sin(angle)) + sy * std::abs(std::cos(angle));
    c.tamano = c.tamano * across / 100;
    c.altotexto = c.altotexto * across / 100;
    c.anchofuente = c.anchofuente * along / 100;
    c.anchotexto = c.anchotexto * along / 100;
    c.anchonominal = c.anchonominal * sx / 100;
    c.altonominal = c.altonominal * sy / 100;
    c.anchopx = c.anchofuente / 72 * dpiX;
    c.altopx = c.tamano / 72 * dpiY;
}

// The release resizes only unrotated fields with a nominal box.
bool SeRedimensiona(const Campo& c)
{
    return RotacionRecta(c.angulo) && c.anchonominal != 0 && c.altonominal != 0;
}

// One axis of the frame: its start edge and size on the shapes, and at the press.
struct Eje {
    Single CanvasShape::*inicio;
    Single CanvasShape::*tamano;
    double marcoInicio;
    double marcoTamano;
};

} // namespace

void Form3::Picture7_MouseDown(Integer Index, Integer Button, Integer, Single X, Single Y)
{
    if (Button != 1)
        return;
    Trapped([&] {
        Tirador(*this, Index);
        OcultaTiradores();
        alargar = Index;
        AgarreTiradorX = X;
        AgarreTiradorY = Y;
        const Integer n = SelNum();
        for (Long i = 1; i <= n; ++i)
            (*PICTEXT)[Elemento(Sel, i).indice].hide();
        guarda_deshacer(5);
        for (Long i = 1; i <= n; ++i) {
            const FieldBox& box = (*PICTEXT)[Elemento(Sel, i).indice];
            for (CanvasShape* s : {&(*Shape8)[i], &(*Shape9)[i]}) {
                s->Left = box.Left();
                s->Top = box.Top();
                s->Width = box.Width();
                s->Height = box.Height();
            }
            (*Shape8)[i].Visible = true;
        }
        const CanvasShape& g0 = *Picture7[0];
        Shape4->Left = g0.Left + g0.Width;
        Shape4->Top = g0.Top + g0.Height;
        Shape4->Width = Picture7[1]->Left - (g0.Left + g0.Width);
        Shape4->Height = Picture7[2]->Top - (g0.Top + g0.Height);
        MarcoIzq = Shape4->Left;
        MarcoArriba = Shape4->Top;
        MarcoAncho = Shape4->Width;
        MarcoAlto = Shape4->Height;
        Picture2->BringToFront(*Shape4);
        Shape4->Visible = true;
    });
    Picture2->update();
}

void Form3::Picture7_MouseMove(Integer Index, Integer Button, Integer, Single X, Single Y)
{
    Trapped([&] {
        const CanvasShape& grip = Tirador(*this, Index);
        MarcaReglas(X * 25.4 / 1440 + grip.Left, Y * 25.4 / 1440 + grip.Top);
        if (Button != 1 || alargar < 0)
            return;
        const ReglaTirador& regla = ReglaDe(alargar);
        TextoEstado(TextoMedidas(Dividido(Shape4->Width, FactorZoom), Dividido(Shape4->Height, FactorZoom)));
        AutoScroll(static_cast<Single>(grip.Left + X / kTwipsPorMm), static_cast<Single>(grip.Top + Y / kTwipsPorMm));
        const Integer n = SelNum();
        if (n > 1)
            for (Long i = 1; i <= n; ++i) {
                CanvasShape& red = (*Shape9)[i];
                if (!red.Visible) {
                    red.Visible = true;
                    Picture2->UpdateItem(red);
                }
            }
        const double dx = (X - AgarreTiradorX) / kTwipsPorMm;
        const double dy = (Y - AgarreTiradorY) / kTwipsPorMm;

        auto arrastra = [&](Borde borde, const Eje& eje, double travel, double minimo, auto boxStart, auto boxSize) {
            if (borde == Borde::Ninguno)
                return;
            const bool inicio = borde == Borde::Inicio;
            const double size = inicio ? eje.marcoTamano - travel : eje.marcoTamano + travel;
            const double growth = size - eje.marcoTamano;
            for (Long i = 1; i <= n; ++i)
                if ((boxSize((*PICTEXT)[Elemento(Sel, i).indice]) + growth) / FactorZoom < minimo)
                    return;
            // Nor larger than a field record carries back: the frame stops where one
            // field, scaled as the release scales it, would not read back as it is.
            if (growth > 0) {
                const bool ancho = eje.tamano == &CanvasShape::Width;
                const double dw = ((ancho ? size : Shape4->Width) - MarcoAncho) / FactorZoom;
                const double dh = ((ancho ? Shape4->Height : size) - MarcoAlto) / FactorZoom;
                for (Long i = 1; i <= n; ++i) {
                    Campo c = Elemento(Campos, Elemento(Sel, i).indice);
                    if (!SeRedimensiona(c))
                        continue;
                    EscalaAlMarco(c, dw, dh, DpiDocX, DpiDocY, Pi);
                    if (!FieldFileKeeps(c, Pref))
                        return;
                }
            }
            Picture2->UpdateItem(*Shape4);
            if (inicio)
                Shape4->*eje.inicio = static_cast<Single>(eje.marcoInicio + travel);
            Shape4->*eje.tamano = static_cast<Single>(size);
            Picture2->UpdateItem(*Shape4);
            if (n < 2)
                return;
            for (Long i = 1; i <= n; ++i) {
                const FieldBox& box = (*PICTEXT)[Elemento(Sel, i).indice];
                CanvasShape& red = (*Shape9)[i];
                Picture2->UpdateItem(red);
                if (inicio)
                    red.*eje.inicio = static_cast<Single>(Shape4->*eje.inicio - eje.marcoInicio + boxStart(box));
                red.*eje.tamano = static_cast<Single>(Shape4->*eje.tamano - eje.marcoTamano + boxSize(box));
                Picture2->UpdateItem(red);
            }
        };
        arrastra(regla.vertical, Eje{&CanvasShape::Top, &CanvasShape::Height, MarcoArriba, MarcoAlto}, dy,
                 regla.altoMinimo, [](const FieldBox& b) { return double{b.Top()}; },
                 [](const FieldBox& b) { return double{b.Height()}; });
        arrastra(regla.horizontal, Eje{&CanvasShape::Left, &CanvasShape::Width, MarcoIzq, MarcoAncho}, dx,
                 regla.anchoMinimo, [](const FieldBox& b) { return double{b.Left()}; },
                 [](const FieldBox& b) { return double{b.Width()}; });
    });
}

void Form3::Picture7_MouseUp(Integer, Integer Button, Integer, Single, Single)
{
    Trapped([&] {
        // A release with no resize under way (the second release of a double click)
        // has no frame of its own to apply.
        if (Button == 1 && alargar >= 0) {
            // Whatever ends the release, the boxes hidden at the press come back,
            // framed, with the grips around them.
            struct Cierre {
                Form3& f;
                ~Cierre()
                {
                    const Integer n = f.SelNum();
                    for (Long i = 1; i <= n; ++i) {
                        const Integer box = f.Sel[static_cast<size_t>(i)].indice;
                        if (f.Shape9->Loaded(i))
                            (*f.Shape9)[i].Visible = false;
                        if (!f.PICTEXT->Loaded(box))
                            continue;
                        FieldBox& b = (*f.PICTEXT)[box];
                        FitSelectionOutline(f, i, b);
                        if (f.Shape8->Loaded(i))
                            (*f.Shape8)[i].Visible = true;
                        b.show();
                    }
                    f.Shape4->Visible = false;
                    if (n > 0)
                        f.ColocaTiradoresSeleccion();
                    f.alargar = -1;
                    f.Picture2->update();
                }
            } cierre{*this};

            const Integer n = SelNum();
            bool avisado = false;
            for (Long i = 1; i <= n; ++i) {
                Seleccion& entry = Elemento(Sel, i);
                const Integer a = entry.indice;
                Campo& c = Elemento(Campos, a);
                FieldBox& box = (*PICTEXT)[a];
                if (!RotacionRecta(c.angulo)) {
                    if (n == 1 || !avisado)
                        platform::MsgBox(Texto(n == 1 ? 972 : 971), platform::vbExclamation | platform::vbOKOnly,
                                         Texto(962));
                    avisado = true;
                    continue;
                }
                // A field without a nominal size has nothing to scale.
                if (!SeRedimensiona(c))
                    continue;
                box.Move(static_cast<Single>(box.Left() + CuatroDecimales(Shape4->Left - MarcoIzq)),
                         static_cast<Single>(box.Top() + CuatroDecimales(Shape4->Top - MarcoArriba)));
                c.x = Dividido(box.Left() - OrigenLienzoX, FactorZoom);
                c.y = Dividido(box.Top() - OrigenLienzoY, FactorZoom);
                entry.left = box.Left();
                entry.top = box.Top();
                EscalaAlMarco(c, (Shape4->Width - MarcoAncho) / FactorZoom, (Shape4->Height - MarcoAlto) / FactorZoom,
                              DpiDocX, DpiDocY, Pi);
                PintaCampo(true, false, false, a, c.anchofuente, c.tamano, c.angulo, c.fuente, box.Tag, 0, c.compx,
                           c.compy);
                entry.width = box.Width();
                entry.height = box.Height();
            }
            if (n == 1)
                if (frmMain* m = MainWindowLoaded()) {
                    const Campo& c = Elemento(Campos, Elemento(Sel, 1).indice);
                    m->actual_frmmain(c.fuente, rt::NumberText(c.tamano), c.negrita ? -1 : 0, c.cursiva ? -1 : 0,
                                      c.subrayado ? -1 : 0);
                }
        }
        AsignaHerramienta(PERSIANA);
    });
}
