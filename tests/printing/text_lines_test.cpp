// Underlined labels as the user sees them: on the page canvas at several zooms, on
// the preview's sheet and on the paper the "PDF" printer writes, at one, one and a
// half and two screen pixels to the pixel. Each label is looked at without and with
// its line, set through the user's own commands (the underline button, the
// transformation panel's tools), and the pixels that differ are the line. The line
// must run under its text from its first ink to its last, just below the baseline,
// in the text's own direction and nowhere else, and lie at the same place relative
// to its text on the screen, in the preview and on paper.

#include "print_window_fixture.h"

#include "document/page_canvas.h"
#include "support/screen_ratio.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

using namespace doctest;
using printtest::g_active;

namespace {

// The labels' text colour (red in the low byte): a dark blue.
constexpr Long kInk = 0xA03C1E;
// The paper read back at one and a half times the preview's resolution.
constexpr int kPaperDpi = 144;
// How far down the paper the labels reach, mm.
constexpr double kPaperTop = 150;

// One label of the document and how the user shaped it.
struct Label {
    const char* text;
    double x, y; // mm from the paper's corner
    double points;
    Integer angle = 0;
    double squeeze = 100; // the scale tool's X, percent
    bool bold = false, italic = false;
    double boxW = 0, boxH = 0; // the size tool's box, mm (0: the text's own)
};

// Capitals only: no glyph reaches below the baseline, so a text's lowest ink is its baseline.
const Label kLabels[] = {
    {"SUBRAYADO VEINTICUATRO", 15, 15, 24, 0, 100, false, false, 85, 11},
    {"SUBRAYADO DIEZ", 125, 15, 10},
    {"SUB 48", 15, 35, 48, 180},
    {"GIRO 90", 110, 35, 24, 90},
    {"GIRO 270", 135, 35, 24, 270},
    {"GIRO 45", 158, 35, 24, 45},
    {"ESTRECHO TREINTA", 15, 90, 24, 0, 30},
    {"ESTRECHO CINCUENTA", 55, 90, 24, 0, 50, true},
    {"ESTRECHO OCHENTA", 115, 90, 24, 0, 80, true, true},
    {"SUBRAYADOS", 15, 115, 72},
};
constexpr int kLabelCount = int(std::size(kLabels));

// What the user looks at on the canvas: a label (1-based) at a zoom, the view
// centred on it. At 160 % the 72-point label is wider than the view, which holds
// only part of its box.
struct CanvasCase {
    Integer label;
    Integer zoom;
};
const CanvasCase kCanvasCases[] = {
    {1, 55}, {1, 160}, {2, 100}, {2, 160}, {3, 110}, {4, 100}, {5, 55},
    {6, 160}, {7, 100}, {8, 110}, {9, 55}, {10, 55}, {10, 160},
};

bool IsInk(QRgb c)
{
    return (255 - qRed(c)) + (255 - qGreen(c)) + (255 - qBlue(c)) > 150;
}

bool Differs(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 90;
}

// One picture taken without and with the lines, the pixels the lines took marked.
struct Pair {
    QImage plain, lined;
    std::vector<char> claimed;
    Pair(QImage p, QImage l)
        : plain(p.convertToFormat(QImage::Format_RGB32)), lined(l.convertToFormat(QImage::Format_RGB32)),
          claimed(size_t(plain.width()) * size_t(plain.height()), 0)
    {
    }
    // Pixels the lines changed that no label's line took.
    int Strays() const
    {
        int strays = 0;
        for (int y = 0; y < plain.height(); ++y) {
            const auto* p = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
            const auto* l = reinterpret_cast<const QRgb*>(lined.constScanLine(y));
            const char* taken = &claimed[size_t(y) * size_t(plain.width())];
            for (int x = 0; x < plain.width(); ++x)
                strays += p[x] != l[x] && !taken[x] && Differs(p[x], l[x]);
        }
        return strays;
    }
};

// Where a line lies against its text in the text's own frame (u along the text, v
// down from it), device pixels.
struct Seen {
    double textFrom = 0, textTo = 0; // the text's first and last ink along it
    double baseline = 0;             // the text's lowest ink
    double lineFrom = 0, lineTo = 0, lineTop = 0, lineBottom = 0;
    double emAlong = 1, emAcross = 1; // the font's em on this picture
    bool found = false;
    // The line's middle below the baseline, and its ends before and after the text's, in ems.
    double Below() const { return ((lineTop + lineBottom) / 2 - baseline) / emAcross; }
    double Before() const { return (textFrom - lineFrom) / emAlong; }
    double After() const { return (lineTo - textTo) / emAlong; }
};

// Reads a label's line on a pair of pictures: its text is the ink of the plain one
// within `region`, its line what the lined one adds. The line must run from the
// text's first ink to its last (within two pixels and the glyphs' bearings), with
// no gap, below the baseline and within the font's descent; the pixels it takes
// are marked.
Seen ReadLine(Pair& pair, const QRect& region, const Label& l, double emAcross, const std::string& where)
{
    SCOPED_TRACE(where);
    Seen s;
    s.emAcross = emAcross;
    s.emAlong = emAcross * l.squeeze / 100;
    const double a = l.angle * std::numbers::pi / 180;
    const double c = std::cos(a), sn = std::sin(a);
    // Turned counter-clockwise on a y-down picture: along the text is (cos, -sin), down from it (sin, cos).
    const auto along = [&](double x, double y) { return x * c - y * sn; };
    const auto across = [&](double x, double y) { return x * sn + y * c; };
    const QImage& plain = pair.plain;
    const QRect r = region & plain.rect();
    bool text = false;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!IsInk(row[x]))
                continue;
            const double u = along(x + 0.5, y + 0.5), v = across(x + 0.5, y + 0.5);
            s.textFrom = text ? std::min(s.textFrom, u) : u;
            s.textTo = text ? std::max(s.textTo, u) : u;
            s.baseline = text ? std::max(s.baseline, v) : v;
            text = true;
        }
    }
    EXPECT_TRUE(text) << "no text in " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    if (!text)
        return s;
    // Where the line may lie: under the text, from the baseline down by the descent.
    const double reach = 2 + (l.italic ? 0.3 : 0.15) * s.emAlong;
    const double top = s.baseline - 1.5, bottom = s.baseline + 0.25 * emAcross + 2;
    const int margin = int(std::ceil(reach + emAcross));
    const QRect look = r.adjusted(-margin, -margin, margin, margin) & plain.rect();
    // The steps along the line with some of it: a line one pixel thick turned 45
    // degrees steps on by the diagonal of a pixel.
    constexpr double kStep = std::numbers::sqrt2;
    std::set<long> columns;
    for (int y = look.top(); y <= look.bottom(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        const auto* l = reinterpret_cast<const QRgb*>(pair.lined.constScanLine(y));
        for (int x = look.left(); x <= look.right(); ++x) {
            if (p[x] == l[x] || !Differs(p[x], l[x]))
                continue;
            const double u = along(x + 0.5, y + 0.5), v = across(x + 0.5, y + 0.5);
            if (u < s.textFrom - reach || u > s.textTo + reach || v < top || v > bottom)
                continue;
            pair.claimed[size_t(y) * size_t(plain.width()) + size_t(x)] = 1;
            s.lineFrom = s.found ? std::min(s.lineFrom, u) : u;
            s.lineTo = s.found ? std::max(s.lineTo, u) : u;
            s.lineTop = s.found ? std::min(s.lineTop, v) : v;
            s.lineBottom = s.found ? std::max(s.lineBottom, v) : v;
            s.found = true;
            columns.insert(std::lround(std::floor(u / kStep)));
        }
    }
    EXPECT_TRUE(s.found) << "no line under the text";
    if (!s.found)
        return s;
    EXPECT_NEAR(s.lineFrom, s.textFrom, reach) << "the line begins away from the text's first ink";
    EXPECT_NEAR(s.lineTo, s.textTo, reach) << "the line ends away from the text's last ink";
    EXPECT_GE(double(columns.size()), 0.9 * (s.lineTo - s.lineFrom) / kStep) << "the line has gaps";
    return s;
}

// Two looks at one label agree on where its line lies against its text, within a
// pixel or two of each picture.
void ExpectAlike(const Seen& a, const Seen& b, bool ends, const std::string& what)
{
    if (!a.found || !b.found)
        return;
    const double across = 2 / a.emAcross + 2 / b.emAcross + 0.04;
    const double along = 2 / a.emAlong + 2 / b.emAlong + 0.04;
    EXPECT_NEAR(a.Below(), b.Below(), across) << what << ": the line's depth below the baseline, in ems";
    if (!ends)
        return;
    EXPECT_NEAR(a.Before(), b.Before(), along) << what << ": the line's start against the text's, in ems";
    EXPECT_NEAR(a.After(), b.After(), along) << what << ": the line's end against the text's, in ems";
}

class TextLines : public printtest::PrintWindowTest {
protected:
    // The labels, made 12-point labels and then shaped by the transformation panel's
    // tools one by one, none underlined, none selected.
    Form3& OpenLabels()
    {
        Preferencias p = RoundPreferences();
        p.Dh = p.dV = 0;
        p.clonesh = p.clonesv = 0;
        p.fonttransp = true;
        std::vector<StoredField> fields(1);
        for (const Label& l : kLabels)
            fields.push_back(Stored(LabelField(QString::fromUtf8(l.text), l.x, l.y), kInk));
        Form3& w = NewWindow(900, 700);
        w.AbreDocumento(WriteDocument(QStringLiteral("subrayado.dv0"), p, fields, Table(1)));
        g_active = &w;
        const auto apply = [&w](const char* tool, Integer angle) {
            CampoActual.persiana = QString::fromUtf8(tool);
            CampoActual.angulo = angle;
            AnguloRelativo = 0;
            w.Deflector(12);
        };
        for (int i = 1; i <= kLabelCount; ++i) {
            const Label& l = kLabels[i - 1];
            w.VISUAL(i, 0);
            CampoActual.tamano = -l.points;
            apply("REESCALAR", 0);
            if (l.squeeze != 100) {
                EscalaX = l.squeeze;
                EscalaY = 100;
                apply("ESCALA", 0);
            }
            if (l.boxW > 0) {
                CampoActual.anchotexto = l.boxW;
                CampoActual.altotexto = l.boxH;
                apply("TAMAÑO", 0);
            }
            if (l.angle != 0)
                apply("ROTACION", l.angle);
            if (l.bold)
                w.Deflector(15, true);
            if (l.italic)
                w.Deflector(16, true);
        }
        w.LimpiaSeleccion();
        EscalaX = EscalaY = 100;
        // The labels lie apart on the top of the paper.
        for (int i = 1; i <= kLabelCount; ++i) {
            EXPECT_TRUE(QRect(0, 0, 210, int(kPaperTop)).contains(OnPaper(w, i, 1))) << i;
            for (int j = i + 1; j <= kLabelCount; ++j)
                EXPECT_FALSE(OnPaper(w, i, 1).intersects(OnPaper(w, j, 1))) << i << " and " << j;
        }
        return w;
    }

    // A label's place on the paper, mm times `perMm`, a millimetre about it.
    static QRect OnPaper(const Form3& w, Integer i, double perMm)
    {
        const Campo& c = w.Campos.at(size_t(i));
        return QRectF((c.x - 1) * perMm, (c.y - 1) * perMm, (c.anchonominal + 2) * perMm, (c.altonominal + 2) * perMm)
            .toAlignedRect();
    }

    // The underline button on the given labels, or on all of them (none given).
    static void Underline(Form3& w, bool on, Integer label = 0)
    {
        if (label > 0)
            w.VISUAL(label, 0);
        else
            w.e14_Click();
        w.Deflector(17, on);
        w.LimpiaSeleccion();
        QApplication::processEvents();
    }

    // The part of the canvas the view shows, as painted there; `at` gives its corner on the canvas.
    static QImage ShownCanvas(Form3& w, QRect* at)
    {
        *at = QRect(w.Picture2->mapFrom(w.Picture1, QPoint(0, 0)), w.Picture1->size()) & w.Picture2->rect();
        return w.Picture2->grab(*at).toImage();
    }

    // The paper of one print to the "PDF" printer, read back at kPaperDpi.
    QImage Paper(const QString& name)
    {
        const QString pdf = Path(name + QStringLiteral(".pdf"));
        services().dialogs->expect([](QWidget* window) { static_cast<Imprimir*>(window)->Aceptar_Click(); });
        services().files->expectPath(pdf);
        Instance<frmMain>().a10_Click();
        // The top of the page, where the labels are.
        const QString png = Path(name);
        printtest::RunTool(QStringLiteral("pdftoppm"),
                           {QStringLiteral("-r"), QString::number(kPaperDpi), QStringLiteral("-f"), QStringLiteral("1"),
                            QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-H"),
                            QString::number(std::lround(kPaperTop / 25.4 * kPaperDpi)), QStringLiteral("-singlefile"), pdf,
                            png});
        const QImage page(png + QStringLiteral(".ppm"));
        EXPECT_FALSE(page.isNull()) << "no page read from " << pdf.toStdString();
        return page;
    }

    // Every look at the labels on this screen.
    void LookAtTheLines()
    {
        Form3& w = OpenLabels();
        const double ratio = w.Picture2->devicePixelRatioF();

        // The canvas, a label at a time.
        std::map<std::pair<Integer, Integer>, Seen> canvas;
        std::map<std::pair<Integer, Integer>, bool> whole;
        for (const CanvasCase& k : kCanvasCases) {
            const Label& l = kLabels[k.label - 1];
            const std::string where = std::string("canvas: ") + l.text + " at " + std::to_string(k.zoom) + " %";
            const FieldBox& box = (*w.PICTEXT)[k.label];
            w.Zoom = Integer(k.zoom - PasoZoom);
            w.AplicaZoom(box.Left() + box.Width() / 2, box.Top() + box.Height() / 2, 1);
            ASSERT_EQ(w.Zoom, k.zoom);
            QApplication::processEvents();
            QRect view;
            const QImage plain = ShownCanvas(w, &view);
            Underline(w, true, k.label);
            QRect again;
            Pair pair(plain, ShownCanvas(w, &again));
            Underline(w, false, k.label);
            ASSERT_EQ(view, again);
            const QRect shown = box.geometry() & view;
            ASSERT_FALSE(shown.isEmpty()) << where;
            const QRect region =
                QRectF(QPointF(shown.topLeft() - view.topLeft()) * ratio, QSizeF(shown.size()) * ratio).toAlignedRect();
            const double em = std::abs(w.Campos.at(size_t(k.label)).altopx) * k.zoom / 100.0 * ratio;
            canvas[{k.label, k.zoom}] = ReadLine(pair, region, l, em, where);
            whole[{k.label, k.zoom}] = view.contains(box.geometry());
            EXPECT_EQ(pair.Strays(), 0) << where << ": line drawn away from its text";
        }

        // The preview and the paper, every label at once.
        frmMain& main = Instance<frmMain>();
        main.vistapreliminar();
        previo& preview = Instance<previo>();
        ASSERT_TRUE(preview.IsLoaded());
        const QImage sheetPlain = preview.hoja->grab().toImage();
        const QImage paperPlain = Paper(QStringLiteral("sin"));
        Underline(w, true);
        preview.Command4_Click(3);
        Pair sheet(sheetPlain, preview.hoja->grab().toImage());
        Pair paper(paperPlain, Paper(QStringLiteral("con")));
        ASSERT_EQ(sheet.plain.size(), sheet.lined.size());
        ASSERT_EQ(paper.plain.size(), paper.lined.size());
        const double sheetRatio = preview.hoja->devicePixelRatioF();
        for (int i = 1; i <= kLabelCount; ++i) {
            const Label& l = kLabels[i - 1];
            const double altopx = std::abs(w.Campos.at(size_t(i)).altopx);
            const Seen onSheet = ReadLine(sheet, OnPaper(w, i, 96 / 25.4 * sheetRatio), l, altopx * sheetRatio,
                                          std::string("preview: ") + l.text);
            const Seen onPaper = ReadLine(paper, OnPaper(w, i, kPaperDpi / 25.4), l, altopx * kPaperDpi / 96,
                                          std::string("paper: ") + l.text);
            ExpectAlike(onSheet, onPaper, true, std::string("preview and paper: ") + l.text);
            for (const auto& [key, seen] : canvas)
                if (key.first == i)
                    ExpectAlike(seen, onPaper, whole[key],
                                std::string("canvas at ") + std::to_string(key.second) + " % and paper: " + l.text);
        }
        EXPECT_EQ(sheet.Strays(), 0) << "preview: line drawn away from its text";
        EXPECT_EQ(paper.Strays(), 0) << "paper: line drawn away from its text";
    }
};

} // namespace

TEST_F(TextLines, AnUnderlineRunsUnderItsTextOnTheCanvasThePreviewAndThePaper)
{
    LookAtTheLines();
}

TEST_F(TextLines, AnUnderlineRunsUnderItsTextAtOneAndAHalfPixelsToThePixel)
{
    if (testsupport::OnScreenOfRatio(1.5))
        LookAtTheLines();
}

TEST_F(TextLines, AnUnderlineRunsUnderItsTextAtTwoPixelsToThePixel)
{
    if (testsupport::OnScreenOfRatio(2))
        LookAtTheLines();
}
