/*
 * Draws the print preview with the print job's own page drawer. vista_previa checks for a table,
 * lays the document out at 100 % to ask about fields beyond the paper, then shows the previo
 * window and draws its page 1. VistaPreviaPagina sizes the window's sheet to the paper in screen
 * pixels, records the page count in PAGIN, draws the page through DibujaPaginaPrevia and lays the
 * block marks of MarcaBloque over it.
 */
#include "printing/preview_page.h"

#include "platform/printer_service.h"
#include "platform/services.h"
#include "printing/print_document.h"
#include "printing/print_job.h"
#include "printing/print_page.h"
#include "printing/preview_window.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/error_reporter.h"

#include <algorithm>

#include <cmath>

using platform::DeviceContext;

namespace {

constexpr platform::ColorRef kBlue = 0xFF0000; // RGB 0, 0, 255 with red in the low byte

// Rounds half away from zero: 2.5 gives 3, -2.5 gives -3.
int Px(double v)
{
    return static_cast<int>(std::lround(v));
}

// A dotted line: one pixel drawn, one left, along a row or a column.
void DottedLine(DeviceContext& dc, int x1, int y1, int x2, int y2)
{
    // Equal rows make a horizontal line; any other pair is drawn down column x1 alone. From 0 to 5
    // the segments start at 0, 2 and 4; none starts at the larger end.
    if (y1 == y2) {
        for (int x = std::min(x1, x2); x < std::max(x1, x2); x += 2) {
            dc.MoveToEx(x, y1);
            dc.LineTo(x + 1, y1);
        }
    } else {
        for (int y = std::min(y1, y2); y < std::max(y1, y2); y += 2) {
            dc.MoveToEx(x1, y);
            dc.LineTo(x1, y + 1);
        }
    }
}

// Fields beyond the paper on any sheet are said before the preview opens.
bool PreviewAccepted(PrintableDocument& doc)
{
    PrintViewScope scope(doc);
    if (!scope.LayOut())
        return false;
    OrdenNumeracion orden;
    try {
        orden = NumeracionDe(doc.Pref(), doc.Campos(), doc.Tbl());
    } catch (const rt::RuntimeError&) {
        return true; // no sheet to look at: the page drawn says why
    }
    // Every page from 1 to the numbering's last is checked; a refusal keeps the preview closed.
    return NothingBeyondPaperOrAccepted(scope, doc, orden, 1, orden.paginas,
                                        QStringLiteral("¿Previsualizar de todos modos?"));
}

} // namespace

void vista_previa(const std::shared_ptr<PrintableDocument>& doc)
{
    Trapped([&] {
        if (doc->Tbl().filas == 0) {
            AvisoSinTabla();
            return;
        }
        if (!PreviewAccepted(*doc))
            return;
        previo& window = Instance<previo>();
        window.Muestra(doc);
        VistaPreviaPagina(*doc, 1, 1.0);
    });
}

void DibujaPaginaPrevia(PrintableDocument& doc, DeviceContext& dc, int resolucionX, int resolucionY, Long pagina)
{
    PrintViewScope scope(doc);
    if (!scope.LayOut())
        return;
    Trapped([&] {
        const std::vector<platform::ColorRef> fondos = BoxBackColors(doc);
        // No offsets are set: the sheet has no printer margin, so device pixel 0 is the paper's
        // edge.
        CloneTarget target{dc, NumeracionDe(doc.Pref(), doc.Campos(), doc.Tbl())};
        target.resolucionX = resolucionX;
        target.resolucionY = resolucionY;
        // Each field error goes to the error reporter and only that clone's remaining fields are
        // skipped; the picture cache reports through the same function.
        target.informa = [](const rt::RuntimeError& e) { GestionErrores(e); };
        PrintPictureCache pictures(target.informa);
        DibujaPagina({{doc.Pref(), doc.Campos(), fondos, doc.Tbl()}, target, doc.Imagenes(), pictures}, pagina);
    });
}

void MarcaBloque(DeviceContext& dc, const Preferencias& pref, QSize sheet, int rx, int ry)
{
    platform::LogFont lf;
    // A negative height asks for a 7-point character height: at 96 pixels per inch, 7 x 96 / 72 =
    // 9.33, so -9.
    lf.height = -Px(7.0 * ry / 72.0);
    lf.faceName = QStringLiteral("Arial");
    platform::FontHandle font = dc.CreateFontIndirect(lf);
    // When no font can be made the current one stays selected and nothing is restored at the end.
    platform::FontHandle previous = font ? dc.SelectObject(font) : nullptr;
    dc.SetTextColor(kBlue);
    dc.SetBkMode(platform::TRANSPARENT);
    dc.SetPen(platform::kBlack, 1);
    dc.MoveToEx(0, 0);
    dc.LineTo(sheet.width(), 0);
    dc.MoveToEx(0, 0);
    dc.LineTo(0, sheet.height());

    // The block's edges sit 10 twips inside their millimetre position.
    const double tenTwipsX = 10.0 * rx / 1440.0;
    const double tenTwipsY = 10.0 * ry / 1440.0;
    dc.SetPen(kBlue, 1);
    // With sangriaizq 10, H 100 and rx 96: 110 / 25.4 x 96 = 415.75, less 0.67 for ten twips,
    // gives 415.
    const int right = Px((pref.sangriaizq + pref.H) / 25.4 * rx - tenTwipsX);
    const int bottom = Px((pref.sangriasup + pref.V) / 25.4 * ry - tenTwipsY);
    DottedLine(dc, right, 0, right, sheet.height());
    DottedLine(dc, 0, bottom, sheet.width(), bottom);
    if (pref.sangriasup != 0) {
        const int y = Px(pref.sangriasup / 25.4 * ry);
        DottedLine(dc, 0, y, sheet.width(), y);
        const int above = dc.GetTextExtentPoint32(QStringLiteral("A")).height();
        // The margin's figure sits 50 twips right of the left margin and one letter height above
        // the top margin line.
        dc.TextOut(Px(pref.sangriaizq / 25.4 * rx + 50.0 * rx / 1440.0), y - above,
                   rt::Format(pref.sangriasup, QStringLiteral("0.00")) + QStringLiteral(" mm"));
    }
    if (pref.sangriaizq != 0) {
        const int x = Px(pref.sangriaizq / 25.4 * rx);
        DottedLine(dc, x, 0, x, sheet.height());
        dc.TextOut(x + Px(50.0 * rx / 1440.0), 0,
                   rt::Format(pref.sangriaizq, QStringLiteral("0.00")) + QStringLiteral(" mm"));
    }
    dc.SetTextColor(platform::kBlack);
    dc.SetPen(platform::kBlack, 1);
    if (font) {
        dc.SelectObject(previous);
        dc.DeleteObject(font);
    }
}

void VistaPreviaPagina(PrintableDocument& doc, Long pagina, double)
{
    Trapped([&] {
        if (doc.Tbl().filas == 0) {
            AvisoSinTabla();
            return;
        }
        // Any reachable printer will do, the PDF printer too: the preview uses nothing of it.
        if (!platform::CheckCurrentPrinter())
            return;
        previo* window = PeekInstance<previo>();
        if (!window || !window->IsLoaded() || window->Documento() != &doc)
            return;
        platform::PictureBoxWidget& hoja = *window->hoja;
        hoja.SetSizePx(QSize(10, 10));
        platform::DeviceContext& dc = hoja.hDC();
        const int rx = dc.GetDeviceCaps(platform::LOGPIXELSX);
        const int ry = dc.GetDeviceCaps(platform::LOGPIXELSY);
        const Preferencias& pref = doc.Pref();
        // Paper millimetres become pixels: 210 mm at 96 per inch is 793.7, so the sheet is 794
        // pixels wide.
        const QSize sheet(rt::CLng(pref.anchopapel / 25.4 * rx), rt::CLng(pref.altopapel / 25.4 * ry));
        hoja.SetSizePx(sheet);
        window->picclip->SetSizePx(sheet);
        window->RangeBars();

        // PAGIN is set before the page is drawn, from the same numbering the drawer builds.
        doc.PAGIN() = NumeracionDe(pref, doc.Campos(), doc.Tbl()).paginas;
        DibujaPaginaPrevia(doc, dc, rx, ry, pagina);
        // The marks come after the page so they are drawn over its fields.
        MarcaBloque(dc, pref, sheet, rx, ry);
        hoja.Refresh();
    });
}
