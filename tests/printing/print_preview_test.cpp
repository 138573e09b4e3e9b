#include "print_test_document.h"

#include "printing/preview_page.h"
#include "printing/preview_window.h"
#include "printing/print_job.h"
#include "shell/state.h"
#include "support/screen_ratio.h"
#include "support/scripted_services.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

using namespace printtest;
using testsupport::RecordingDeviceContext;
using testsupport::Services;

namespace {

// Two areas across of two clones with a number, a series and a label: 4 rows a
// sheet, 14 rows, 4 sheets.
std::shared_ptr<TestDocument> Document()
{
    auto doc = std::make_shared<TestDocument>();
    doc->pref = Sheet(1, 0, 1);
    doc->pref.paginanormal = false;
    doc->Add(Field(CampoNumero, 1, 10, 10));
    doc->Add(Field(CampoSerie, 1, 30, 10));
    Campo label = Field(CampoEtiqueta, 0, 10, 40, QStringLiteral("Sorteo del día"));
    label.alineacion = 6;
    doc->Add(label, 0x00FFFF);
    doc->tabla = Rows(14);
    return doc;
}

struct Preview : ::testing::Test {
    PollRecorder poll;
    void SetUp() override
    {
        platform::InstallPrinterCatalogue(Services().printers); // only the PDF printer
    }
    void TearDown() override
    {
        DropInstance<previo>();
    }
};

} // namespace

TEST_F(Preview, APreviewPageCarriesThePrintedTextsAtThePrintedPlaces)
{
    auto doc = Document();
    ImpPaginas = 4;
    ImpPrueba = false;
    ImpDesdePag = 1;
    ImpHastaPag = 4;
    JobRecord record;
    auto jobs = RecordJobs(record, 254, QPoint(40, 30));
    Services().printers->names = {QStringLiteral("Oficina")};
    platform::InstallPrinterCatalogue(Services().printers);
    imprime_documento(*doc);
    ASSERT_EQ(record.pages.size(), 4u);
    for (Long page = 1; page <= 4; ++page) {
        platform::ImageDeviceContext sheet(QSize(2100, 2970), 254, 254);
        RecordingDeviceContext dc(sheet);
        DibujaPaginaPrevia(*doc, dc, 254, 254, page);
        std::vector<Drawn> printed = TextsOf(record.pages[size_t(page - 1)]);
        for (Drawn& d : printed) {
            d.x += 40; // the printer's margin; the preview has none
            d.y += 30;
        }
        EXPECT_EQ(TextsOf(dc.calls), printed) << "page " << page;
        EXPECT_FALSE(printed.empty());
    }
}

TEST_F(Preview, MarksTheBlockEdgesAndTheIndents)
{
    Preferencias pref;
    pref.H = 100;
    pref.V = 50;
    pref.sangriasup = 12.5;
    platform::ImageDeviceContext sheet(QSize(800, 1200), 96, 192);
    RecordingDeviceContext dc(sheet);
    MarcaBloque(dc, pref, QSize(800, 1200), 96, 192);
    QStringList texts;
    for (const Drawn& d : TextsOf(dc.calls))
        texts << d.text;
    EXPECT_EQ(texts, QStringList{QStringLiteral("12.50 mm")});
    // The block's bottom edge: (12.5 + 50) mm down at 192 per inch, less 10 twips.
    const long long bottom = std::lround(62.5 / 25.4 * 192 - 10 * 192 / 1440.0);
    bool found = false;
    for (const auto& c : dc.calls)
        if (c.name == QLatin1String("MoveToEx") && c.args[0] == 0 && c.args[1] == bottom)
            found = true;
    EXPECT_TRUE(found);
    // The paper's top and left edges are drawn first, in black.
    EXPECT_EQ(dc.Find("LineTo")->args, (std::vector<long long>{800, 0}));
}

// Four different indents (left 7.25, top 12.5, right 90 - 7.25 - 60, bottom 140 -
// 12.5 - 50): each line and each indent's figure stands on its own side.
TEST_F(Preview, EachIndentAndBlockEdgeIsMarkedFromItsOwnSide)
{
    Preferencias pref;
    pref.anchopapel = 90;
    pref.altopapel = 140;
    pref.H = 60;
    pref.V = 50;
    pref.sangriaizq = 7.25;
    pref.sangriasup = 12.5;
    const double rx = 96, ry = 192;
    platform::ImageDeviceContext sheet(QSize(340, 1058), int(rx), int(ry));
    RecordingDeviceContext dc(sheet);
    MarcaBloque(dc, pref, QSize(340, 1058), int(rx), int(ry));
    // The dotted lines: columns of vertical dots and rows of horizontal ones.
    std::set<long long> columns, rows;
    for (size_t i = 0; i + 1 < dc.calls.size(); ++i) {
        const auto& from = dc.calls[i].args;
        const auto& to = dc.calls[i + 1].args;
        if (dc.calls[i].name != QLatin1String("MoveToEx") || dc.calls[i + 1].name != QLatin1String("LineTo"))
            continue;
        if (to.at(0) == from.at(0) && to.at(1) == from.at(1) + 1)
            columns.insert(from[0]);
        if (to.at(1) == from.at(1) && to.at(0) == from.at(0) + 1)
            rows.insert(from[1]);
    }
    const auto px = [](double v) { return static_cast<long long>(std::lround(v)); };
    const long long left = px(7.25 / 25.4 * rx), right = px(67.25 / 25.4 * rx - 10 * rx / 1440);
    const long long top = px(12.5 / 25.4 * ry), bottom = px(62.5 / 25.4 * ry - 10 * ry / 1440);
    EXPECT_EQ(columns, (std::set<long long>{left, right}));
    EXPECT_EQ(rows, (std::set<long long>{top, bottom}));
    const std::vector<Drawn> texts = TextsOf(dc.calls);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QStringLiteral("12.50 mm"));
    EXPECT_EQ(texts[0].x, px(7.25 / 25.4 * rx + 50 * rx / 1440));
    EXPECT_LT(texts[0].y, top);
    EXPECT_EQ(texts[1].text, QStringLiteral("7.25 mm"));
    EXPECT_EQ(texts[1].x, left + px(50 * rx / 1440));
    EXPECT_EQ(texts[1].y, 0);
}

TEST_F(Preview, PagesThroughTheDocumentAndWrapsAround)
{
    auto doc = Document();
    vista_previa(doc);
    previo* w = PeekInstance<previo>();
    ASSERT_TRUE(w && w->IsLoaded());
    EXPECT_EQ(doc->pagin, 4);
    EXPECT_EQ(w->hoja->SizePx(), QSize(794, 1123));
    struct Case {
        const char* shown;
        int button;
        const char* next;
    } cases[] = {{"4", 0, "1"}, {"1", 1, "4"}, {"2", 0, "3"}, {"abc", 0, "1"}, {"abc", 1, "4"}, {"3", 2, "4"},
                 {"3", 3, "1"}, {"99999999999999", 1, "3"}};
    for (const Case& c : cases) {
        w->PAG->setText(QString::fromLatin1(c.shown));
        w->Command4_Click(c.button);
        EXPECT_EQ(w->PAG->text(), QString::fromLatin1(c.next)) << c.shown << " button " << c.button;
    }
    EXPECT_EQ(doc->restores, doc->layOuts);
    EXPECT_EQ(poll.calls.back(), true);
}

TEST_F(Preview, ASmallSheetSitsInTheCornerWithoutBars)
{
    auto doc = Document();
    doc->pref.anchopapel = 50;
    doc->pref.altopapel = 40;
    Services().messages->expect(platform::vbOK); // most fields fall beyond so small a sheet
    vista_previa(doc);
    previo* w = PeekInstance<previo>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->hoja->pos(), QPoint(5, 5));
    EXPECT_FALSE(w->HScroll1->isVisible());
    EXPECT_FALSE(w->VScroll1->isVisible());
    EXPECT_EQ(w->VScroll1->value(), 0);

    doc->pref.anchopapel = 5000;
    w->Command4_Click(3);
    EXPECT_TRUE(w->HScroll1->isVisible());
    EXPECT_EQ(w->HScroll1->maximum(), w->hoja->SizePx().width() - w->Picture1->width() + 25);

    // A click beside the thumb turns the sheet by what the frame shows, an arrow or
    // a wheel step by a tenth of it.
    const int left = w->hoja->x();
    // Forward, as the bar's right arrow and a click right of its thumb go: the sheet
    // moves left, the thumb right.
    w->HScroll1->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(w->hoja->x(), left - (w->Picture1->width() - 25));
    w->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(w->hoja->x(), left - (w->Picture1->width() - 25) + w->Picture1->width() / 10);

    // The wheel over the sheet turns it too, across with Shift held (what the sheet
    // and its frame do not take reaches the window).
    const int before = w->hoja->x();
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &wheel);
    EXPECT_LT(w->hoja->x(), before);
}

// Along each direction, the sheet as the frame shows it now: where it fits, no bar
// and the sheet 5 pixels in; where it does not, a bar whose ends show the sheet's
// near edge and its far edge, clear of the other bar.
void ExpectTheWholeSheetWithinReach(previo& w)
{
    struct Direction {
        const char* name;
        QScrollBar* bar;
        int sheet, frame;
        std::function<int()> at;
    } directions[] = {
        {"across", w.HScroll1, w.hoja->SizePx().width(), w.Picture1->width(), [&w] { return w.hoja->x(); }},
        {"down", w.VScroll1, w.hoja->SizePx().height(), w.Picture1->height(), [&w] { return w.hoja->y(); }},
    };
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.name);
        if (d.sheet <= d.frame) {
            EXPECT_FALSE(d.bar->isVisibleTo(&w));
            EXPECT_EQ(d.at(), 5);
            continue;
        }
        ASSERT_TRUE(d.bar->isVisibleTo(&w));
        d.bar->setValue(d.bar->minimum());
        EXPECT_EQ(d.at(), 0);
        d.bar->setValue(d.bar->maximum());
        EXPECT_LE(d.at() + d.sheet, d.frame - 15) << "the far edge stays beyond reach";
        EXPECT_GE(d.at() + d.sheet, 0);
        d.bar->setValue(d.bar->minimum());
    }
}

// A preview made smaller, then larger again: the bars follow the frame at once, so
// the sheet's bottom and right stay within reach without a change of page.
TEST_F(Preview, TheBarsFollowTheFrameAsThePreviewIsResized)
{
    auto doc = Document();
    vista_previa(doc);
    previo* w = PeekInstance<previo>();
    ASSERT_TRUE(w && w->IsLoaded());
    const QSize sheet = w->hoja->SizePx();
    const QSize sizes[] = {{500, 350}, sheet + QSize(60, 120), {300, 900}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        w->resize(size);
        ExpectTheWholeSheetWithinReach(*w);
    }
}

// On a laptop's screen at two pixels to the pixel, the preview as wide as the work
// area and narrowed to 700 of the screen's pixels: every control shows whole in the
// window and none covers another ("Imprimir" and "Cerrar" stay clear of the page box
// and its arrows), and the view of the sheet starts below them all.
TEST_F(Preview, NarrowedOnASmallScreenNoControlCoversAnother)
{
    if (!testsupport::OnScreenOfRatio(2, QSize(1280, 720)))
        return;
    auto doc = Document();
    vista_previa(doc);
    previo* w = PeekInstance<previo>();
    ASSERT_TRUE(w && w->IsLoaded());
    // As it opens, the work area's width; then narrowed.
    const int widths[] = {w->width(), int(std::lround(700 / w->devicePixelRatioF()))};
    for (const int width : widths) {
        SCOPED_TRACE(width);
        w->resize(width, w->height());
        QApplication::processEvents();
        ASSERT_EQ(w->width(), width);
        const QWidget* controls[] = {w->Label1, w->Command4[3], w->Command4[1], w->PAG,
                                     w->Command4[0], w->Command4[2], w->Command3, w->Command2};
        for (const QWidget* c : controls) {
            EXPECT_TRUE(w->rect().contains(c->geometry())) << c->objectName().toStdString();
            EXPECT_GE(w->Picture1->y(), c->geometry().bottom() + 1) << c->objectName().toStdString();
            for (const QWidget* other : controls)
                EXPECT_TRUE(c == other || !c->geometry().intersects(other->geometry()))
                    << c->objectName().toStdString() << " covers " << other->objectName().toStdString();
        }
    }
}

// On a sheet larger than the frame both ways, each bar turns the sheet the way it
// points (an arrow, a click beside the thumb, the thumb at the end), and a page drawn
// while the sheet is turned stands where the bars stand.
TEST_F(Preview, EachBarTurnsTheSheetItsWayAndAPageDrawnKeepsTheTurn)
{
    auto doc = Document();
    doc->pref.anchopapel = 500;
    doc->pref.altopapel = 600;
    vista_previa(doc);
    previo* w = PeekInstance<previo>();
    ASSERT_TRUE(w && w->IsLoaded());
    ASSERT_TRUE(w->HScroll1->isVisibleTo(w) && w->VScroll1->isVisibleTo(w));
    ExpectTheWholeSheetWithinReach(*w);
    struct Bar {
        const char* name;
        QScrollBar* bar;
        std::function<int()> at;
    } bars[] = {{"across", w->HScroll1, [w] { return w->hoja->x(); }},
                {"down", w->VScroll1, [w] { return w->hoja->y(); }}};
    const struct {
        QAbstractSlider::SliderAction action;
        int forward; // +1 when it shows more of the far side
    } actions[] = {{QAbstractSlider::SliderPageStepAdd, 1},
                   {QAbstractSlider::SliderSingleStepAdd, 1},
                   {QAbstractSlider::SliderSingleStepSub, -1},
                   {QAbstractSlider::SliderToMaximum, 1},
                   {QAbstractSlider::SliderPageStepSub, -1}};
    for (const Bar& b : bars) {
        SCOPED_TRACE(b.name);
        for (const auto& a : actions) {
            SCOPED_TRACE(a.action);
            const int before = b.at();
            b.bar->triggerAction(a.action);
            EXPECT_EQ(b.at(), -b.bar->value());
            if (a.forward > 0)
                EXPECT_LT(b.at(), before) << "the sheet must move back to show more of its far side";
            else
                EXPECT_GT(b.at(), before);
        }
    }

    const int across = w->HScroll1->maximum() / 2;
    const int down = w->VScroll1->maximum() / 3;
    w->HScroll1->setValue(across);
    w->VScroll1->setValue(down);
    w->Command4_Click(0);
    EXPECT_EQ(w->PAG->text(), QStringLiteral("2"));
    EXPECT_EQ(w->HScroll1->value(), across);
    EXPECT_EQ(w->VScroll1->value(), down);
    EXPECT_EQ(w->hoja->x(), -across);
    EXPECT_EQ(w->hoja->y(), -down);
}

TEST_F(Preview, ThePreviewBelongsToItsDocumentAndClosesWithIt)
{
    auto doc = Document();
    vista_previa(doc);
    previo* w = PeekInstance<previo>();
    ASSERT_TRUE(w && w->IsLoaded());
    doc->owner.reset();
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_EQ(w->Documento(), nullptr);
}

TEST_F(Preview, WithoutRowsItWarnsAndOpensNothing)
{
    auto doc = Document();
    doc->tabla = Tabla();
    Services().messages->expect(platform::vbOK);
    vista_previa(doc);
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_EQ(Services().messages->shown[0].style, platform::vbExclamation);
    EXPECT_FALSE(PeekInstance<previo>() && PeekInstance<previo>()->IsLoaded());
}
