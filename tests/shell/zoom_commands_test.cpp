/*
 * Tests the zoom arithmetic directly, then drives the zoom commands through the main window:
 * Command3_Click indexes, the Command3 buttons, the zoom label, the step panel and the property
 * sheets. Each sheet is answered by a handler queued with AnswerSheet, and each expected message
 * box by services().messages->expect, and both must be queued before the call that shows them.
 * Checks read back the document's Zoom, scroll bars and Pref, the globals PasoZoom and
 * Herramienta, and the label and panel texts. GeneralSheet fills Entorno before any document
 * opens, so new documents show those settings.
 */
#include "frame_documents.h"

#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/state.h"
#include "shell/zoom_targets.h"
#include "support/error_of.h"
#include "support/key_presses.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <map>
#include <string_view>

using testsupport::ErrorOf;

namespace {

TEST(ZoomTargets, TheCommandsLandOnTheirTargets)
{
    // Grip 0 outside a 40 x 10 mm selection at (100, 50), grips 1.5 mm.
    const RectMm grip0{98.5, 48.5, 1.5, 1.5};
    const RectMm frame = SelectionZoomFrame(grip0, 140, 60);
    EXPECT_NEAR(frame.Width, 45.65, 1e-9);
    EXPECT_NEAR(frame.Height, 12.65, 1e-9);
    EXPECT_NEAR(frame.Left, 100 - 4.15, 1e-9);
    EXPECT_NEAR(frame.Top, 50 - 1.15, 1e-9);

    const RectMm portrait{0, 0, 52.5, 74.25};
    const RectMm landscape{0, 0, 74.25, 52.5};
    // A square counts as fitted by width, so ties go to the width.
    EXPECT_FALSE(FitsByWidth(portrait));
    EXPECT_TRUE(FitsByWidth(landscape));
    EXPECT_TRUE(FitsByWidth(RectMm{0, 0, 10, 10}));

    const struct {
        const char* name;
        double target;
        Integer paso;
        Integer stored;
    } cases[] = {
        {"whole A4 portrait page, height fitted", ZoomToFitLength(200, 297), 15, 49},
        {"whole A4 landscape page, width fitted", ZoomToFitLength(300, 297), 15, 81},
        {"selection at 50 % in a 300 mm view", ZoomToFillFrame(50, 300, 200, frame), 15, 314},
        {"1:1", 100, 15, 85},
        {"a step of 0 lands on the target itself", 100, 0, 100},
        {"a half goes to the even neighbour below", 64.5, 0, 64},
        {"a half goes to the even neighbour above", 65.5, 0, 66},
        {"one area of a block divided in two", ZoomToFitLength(300, AreaWidth([] {
                                                                  // With H = 200 and Dh = 1 the stored 246 matches an
                                                                  // area 100 mm wide: 30000 / (100 + 15) ≈ 260.87,
                                                                  // rounded 261, less the step of 15.
                                                                  Preferencias p;
                                                                  p.H = 200;
                                                                  p.Dh = 1;
                                                                  return p;
                                                              }())),
         15, 246},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZoomBeforeStep(c.target, c.paso), c.stored) << c.name;
    // 200 * 100 / (297 + 15) ≈ 64.10: the fitted length takes the 15 mm margin on top of the page.
    EXPECT_NEAR(ZoomToFitLength(200, 297), 64.1, 0.01);
    // The frame is wider than high, so it is fitted by width: 50 * 300 / 45.65 ≈ 328.6, the
    // current zoom scaled by view over frame.
    EXPECT_NEAR(ZoomToFillFrame(50, 300, 200, frame), 328.6, 0.02);
    // A frame higher than wide is fitted by its height.
    EXPECT_DOUBLE_EQ(ZoomToFillFrame(50, 300, 200, RectMm{0, 0, 10, 40}), 250);
}

TEST(ZoomTargets, ImpossibleTargetsRaiseTheirErrors)
{
    // Dh and dV of -1 are the values these cases use to make the area's divisor zero.
    Preferencias p;
    p.H = 200;
    p.V = 280;
    p.Dh = -1;
    p.dV = -1;
    const struct {
        const char* name;
        std::function<void()> body;
        int error;
    } cases[] = {
        {"width of an area with -1 divisions", [&] { AreaWidth(p); }, rt::ErrDivisionByZero},
        {"height of an area with -1 divisions", [&] { AreaHeight(p); }, rt::ErrDivisionByZero},
        {"a page length of -15 mm", [] { ZoomToFitLength(300, -kZoomFitMargin); }, rt::ErrDivisionByZero},
        {"a frame of no size", [] { ZoomToFillFrame(50, 300, 200, RectMm{}); }, rt::ErrDivisionByZero},
        {"a target beyond 16 bits", [] { ZoomBeforeStep(40000, 15); }, rt::ErrOverflow},
        {"a target that the step takes beyond 16 bits", [] { ZoomBeforeStep(32767, -15); }, rt::ErrOverflow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.body), c.error) << c.name;
}

class ZoomCommands : public FrameWithDocuments {
protected:
    // The page point at the middle of the view, in millimetres at 100 %.
    static QPointF PagePointAtViewCentre(const Form3& doc)
    {
        // Adds the scroll position to half the view to get the canvas point at the view centre,
        // then removes the page origin Shape1 and divides by FactorZoom.
        const double x = doc.Picture1Width / 2.0 + doc.HScroll1->value();
        const double y = doc.Picture1Height / 2.0 + doc.VScroll1->value();
        return {(x - doc.Shape1->Left) / doc.FactorZoom, (y - doc.Shape1->Top) / doc.FactorZoom};
    }
    static QPointF ViewCentre(const Form3& doc)
    {
        return {doc.Picture1Width / 2.0 + doc.HScroll1->value(), doc.Picture1Height / 2.0 + doc.VScroll1->value()};
    }

    // Answers the next property page: play edits it.
    void AnswerSheet(std::function<void(Props&)> play)
    {
        // The handler runs when the next dialog is shown and takes that widget as the property
        // sheet.
        services().dialogs->expect([play](QWidget* w) { play(static_cast<Props&>(*w)); });
    }
};

TEST_F(ZoomCommands, InAndOutStepAroundTheViewCentreAndOtherIndexesDoNothing)
{
    Form3& doc = OpenDocument(QStringLiteral("Nuevo  1"));
    // Index 4 sets 1:1, so every case starts from 100.
    main().Command3_Click(4);
    ASSERT_EQ(doc.Zoom, 100);
    const QPointF before = PagePointAtViewCentre(doc);

    const struct {
        Integer index;
        Integer paso;
        Integer zoom;
    } steps[] = {{0, 15, 115}, {0, 15, 130}, {1, 15, 115}, {1, 40, 75}, {0, 0, 75}, {1, 0, 75}, {6, 15, 75}, {-1, 15, 75}};
    for (const auto& s : steps) {
        PasoZoom = s.paso;
        main().Command3_Click(s.index);
        EXPECT_EQ(doc.Zoom, s.zoom) << s.index << " with a step of " << s.paso;
        const QPointF now = PagePointAtViewCentre(doc);
        // Scroll values are whole millimetres of the canvas.
        EXPECT_NEAR(now.x(), before.x(), 1.0 / doc.FactorZoom);
        EXPECT_NEAR(now.y(), before.y(), 1.0 / doc.FactorZoom);
    }
    // Indexes outside the command range show no message either.
    EXPECT_TRUE(services().messages->shown.empty());
}

// The zoom label shows the zoom of whichever document becomes the active one.
TEST_F(ZoomCommands, TheZoomLabelFollowsTheActiveDocument)
{
    Form3& first = OpenDocument(QStringLiteral("primero"));
    main().Command3_Click(4);
    ASSERT_EQ(first.Zoom, 100);
    Form3& second = OpenDocument(QStringLiteral("segundo"));
    // A newly opened document starts at 25 %, while the first keeps the 100 % set on it.
    ASSERT_EQ(second.Zoom, 25);
    const auto subs = main().mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (const auto& [window, shown] : {std::pair{0, "ZOOM: 100 %"}, std::pair{1, "ZOOM: 25 %"}, std::pair{0, "ZOOM: 100 %"}}) {
        main().mdiArea->setActiveSubWindow(subs[window]);
        EXPECT_EQ(main().Label7->text(), QString::fromLatin1(shown)) << "window " << window;
    }
}

TEST_F(ZoomCommands, WholePageFitsThePaperAndCentresIt)
{
    Form3& doc = OpenDocument(QStringLiteral("Nuevo  1"));
    main().Command3_Click(4);
    const bool byWidth = doc.Shape14->Width >= doc.Shape14->Height;
    ASSERT_FALSE(byWidth) << "an A4 portrait paper is higher than wide";
    // Index 3 fits the paper's longer side plus the 15 mm margin into the view, and the result is
    // kept within 10 to 160.
    const Integer expected = std::clamp<Integer>(rt::CInt(doc.Picture1Height * 100 / (297 + 15.0)), 10, 160);

    main().Command3_Click(3);
    EXPECT_EQ(doc.Zoom, expected);
    const QPointF paperCentre(doc.Shape14->Left + doc.Shape14->Width / 2, doc.Shape14->Top + doc.Shape14->Height / 2);
    EXPECT_NEAR(ViewCentre(doc).x(), paperCentre.x(), 1.0);
    EXPECT_NEAR(ViewCentre(doc).y(), paperCentre.y(), 1.0);
    // The paper with its margin spans the view's height.
    EXPECT_NEAR(doc.Zoom / 100.0 * (297 + 15), doc.Picture1Height, doc.Picture1Height / 100.0);
}

TEST_F(ZoomCommands, OneToOneLandsOnAHundredAtTheCanvasCentreWhateverTheStep)
{
    Form3& doc = OpenDocument(QStringLiteral("Nuevo  1"));
    // Stepping out first shows that 1:1 ignores both the current zoom and the step; with a step of
    // 0 the step out changes nothing.
    for (Integer paso : {15, 0, 40}) {
        PasoZoom = paso;
        main().Command3_Click(1);
        main().Command3_Click(4);
        EXPECT_EQ(doc.Zoom, 100) << paso;
        EXPECT_NEAR(ViewCentre(doc).x(), 350, 1.0);
        EXPECT_NEAR(ViewCentre(doc).y(), 250, 1.0);
    }
}

TEST_F(ZoomCommands, WorkAreaFitsOneAreaByTheOutlinesLongerSide)
{
    const struct {
        Integer dh, dv;
        double fittedLength; // page millimetres of the area fitted
        bool byWidth;
    } cases[] = {{1, 0, 280, false}, {0, 3, 200, true}};
    for (const auto& c : cases) {
        // Entorno is set before the document opens, and the outline of the new document is built
        // from these divisions.
        Entorno.Dh = c.dh;
        Entorno.dV = c.dv;
        // The title includes dh so that the two documents opened in this loop have different
        // names.
        Form3& doc = OpenDocument(QStringLiteral("Nuevo %1").arg(c.dh));
        // fittedLength is the outline's longer side, so the side fitted decides which view length
        // the expected zoom uses.
        ASSERT_EQ(doc.Shape1->Width >= doc.Shape1->Height, c.byWidth);
        const double view = c.byWidth ? doc.Picture1Width : doc.Picture1Height;
        const Integer expected = std::clamp<Integer>(rt::CInt(view * 100 / (c.fittedLength + 15)), 10, 160);
        main().Command3_Click(5);
        EXPECT_EQ(doc.Zoom, expected) << c.dh << " " << c.dv;
        EXPECT_NEAR(ViewCentre(doc).x(), 350, 1.0);
        EXPECT_NEAR(ViewCentre(doc).y(), 250, 1.0);
    }
}

TEST_F(ZoomCommands, TheZoomButtonsTheZoomLabelAndTheStepPanelReachTheirCommands)
{
    Form3& doc = OpenDocument(QStringLiteral("Nuevo  1"));
    main().Command3[4]->click();
    EXPECT_EQ(doc.Zoom, 100);
    main().Command3[1]->click();
    // With the default step of 15, button 1 steps out from 100 to 85.
    EXPECT_EQ(doc.Zoom, 85);
    for (QWidget* target : {static_cast<QWidget*>(main().Label7.data()), static_cast<QWidget*>(main().Panels[2].data())}) {
        // Each press opens one property sheet, so one cancelling answer is queued per target.
        AnswerSheet([](Props& p) { p.cancelar->click(); });
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    EXPECT_EQ(services().dialogs->shown, (std::vector<QString>{"Props", "Props"}));
}

TEST_F(ZoomCommands, ZoomToTheSelectionWithNothingSelectedDoesNothing)
{
    Form3& doc = OpenDocument(QStringLiteral("Nuevo  1"));
    main().Command3_Click(4);
    const int h = doc.HScroll1->value();
    // Index 2 zooms to the selection; with nothing selected it leaves zoom and scroll as they were
    // and shows no message.
    main().Command3_Click(2);
    EXPECT_EQ(doc.Zoom, 100);
    EXPECT_EQ(doc.HScroll1->value(), h);
    EXPECT_TRUE(services().messages->shown.empty());
}

TEST_F(ZoomCommands, WithoutADocumentTheCommandsReportIt)
{
    // Two message answers are queued, but only index 0 and the label show one; the count of two
    // shows that index 6 shows nothing without a document.
    services().messages->expect(platform::vbOK);
    main().Command3_Click(0);
    main().Command3_Click(6);
    services().messages->expect(platform::vbOK);
    main().Label7_Click();
    ASSERT_EQ(services().messages->shown.size(), 2u);
    for (const auto& m : services().messages->shown) {
        // Each message begins with error number 91 and is shown as critical.
        EXPECT_TRUE(m.text.startsWith(QStringLiteral(" 91: "))) << m.text.toStdString();
        EXPECT_EQ(m.title, QStringLiteral("Velantrio"));
        EXPECT_EQ(m.style & platform::vbCritical, platform::vbCritical);
    }
    EXPECT_TRUE(services().dialogs->shown.empty());
}

TEST_F(ZoomCommands, TheZoomSheetShowsTheStepAndTheZoomAndACancelReappliesThem)
{
    Form3& doc = OpenDocument(QStringLiteral("Nuevo  3"));
    Herramienta = 4;
    AnswerSheet([](Props& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Propiedades de ZOOM"));
        // Inside the sheet the tool is 0; after the sheet closes the earlier tool 4 is back.
        EXPECT_EQ(Herramienta, 0);
        ASSERT_EQ(NumPropiedades, 2);
        EXPECT_EQ(FilaPropSel, 0);
        const FilaPropiedad& paso = Propiedades[0];
        EXPECT_EQ(paso.nombre, QStringLiteral("Escalado de ZOOM"));
        EXPECT_EQ(paso.descripcion, QStringLiteral(" Determina el porcentaje de incremento para el ZOOM."));
        EXPECT_EQ(paso.valor, QStringLiteral("15"));
        EXPECT_EQ(paso.tipo, 1);
        EXPECT_EQ(paso.lista, 0);
        const FilaPropiedad& zoom = Propiedades[1];
        EXPECT_EQ(zoom.nombre, QStringLiteral("ZOOM actual del documento Nuevo  3"));
        EXPECT_EQ(zoom.descripcion, QStringLiteral(" Determina el valor de ZOOM para el documento indicado."));
        // The zoom row's value carries a leading space where the step row's does not, while its
        // text box shows the plain number.
        EXPECT_EQ(zoom.valor, QStringLiteral(" 25"));
        EXPECT_EQ(zoom.tipo, 1);
        EXPECT_EQ(zoom.lista, 1);
        // The option list starts with an empty entry, so its ten choices are counted without it.
        EXPECT_EQ(zoom.numopciones, 10);
        EXPECT_EQ(zoom.opciones, (std::vector<QString>{"", "10", "25", "40", "55", "70", "85", "100", "115", "130",
                                                        "145"}));
        EXPECT_EQ(p.text1[1]->text(), QStringLiteral("25"));
        p.text1[0]->setText(QStringLiteral("40"));
        p.text1[1]->setText(QStringLiteral("100"));
        // Cancel discards the 40 and 100 typed, yet the step and zoom in force are written back to
        // the label and panel.
        p.cancelar->click();
    });
    main().Label7_Click();
    EXPECT_EQ(doc.Zoom, 25);
    EXPECT_EQ(PasoZoom, 15);
    EXPECT_EQ(Herramienta, 4);
    EXPECT_EQ(main().Panels[2]->text(), QStringLiteral("Escalar ZOOM al  15%"));
    EXPECT_EQ(main().Label7->text(), QStringLiteral("ZOOM: 25 %"));
    // The sheet's instance stays but is no longer loaded.
    ASSERT_NE(PeekInstance<Props>(), nullptr);
    EXPECT_FALSE(PeekInstance<Props>()->IsLoaded());
}

TEST_F(ZoomCommands, TheZoomSheetLandsOnTheTypedZoomWithinItsLimitsAndRoundsTheStep)
{
    Form3& doc = OpenDocument(QStringLiteral("Nuevo  1"));
    const struct {
        const char* paso;
        const char* zoom;
        Integer pasoStored;
        Integer zoomShown;
    } cases[] = {
        {"15", "200", 15, 160}, {"15", "abc", 15, 10}, {"7.5", "70", 8, 70},
        {"8.5", " 55", 8, 55},  {"12", "145", 12, 145}, {"0", "40", 0, 40},
    };
    for (const auto& c : cases) {
        AnswerSheet([&](Props& p) {
            p.text1[0]->setText(QString::fromLatin1(c.paso));
            // Selecting the zoom row first makes Combo1 the editor for it.
            p.text1_Click(1);
            p.Combo1->setEditText(QString::fromLatin1(c.zoom));
            p.aceptar->click();
        });
        main().Label7_Click();
        EXPECT_EQ(doc.Zoom, c.zoomShown) << c.zoom;
        EXPECT_EQ(PasoZoom, c.pasoStored) << c.paso;
        EXPECT_EQ(main().Panels[2]->text(), QStringLiteral("Escalar ZOOM al ") + rt::Str(c.pasoStored) + "%");
    }
    // The step of 0 just stored leaves the zoom where it is.
    main().Command3_Click(0);
    // In and out by the stored step of 0 both leave the last zoom, 40.
    main().Command3_Click(1);
    EXPECT_EQ(doc.Zoom, 40);
}

TEST_F(ZoomCommands, AZoomBeyondSixteenBitsIsReportedAndTheNextSheetStartsAfresh)
{
    Form3& doc = OpenDocument(QStringLiteral("Nuevo  1"));
    AnswerSheet([](Props& p) {
        p.text1[0]->setText(QStringLiteral("20"));
        // 99999 does not fit in 16 bits, so error 6 is shown and neither the zoom nor the 20 typed
        // for the step is kept.
        p.text1[1]->setText(QStringLiteral("99999"));
        p.aceptar->click();
    });
    services().messages->expect(platform::vbOK);
    main().Label7_Click();
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_TRUE(services().messages->shown[0].text.startsWith(QStringLiteral(" 6: ")));
    EXPECT_EQ(doc.Zoom, 25);
    EXPECT_EQ(PasoZoom, 15);

    AnswerSheet([](Props& p) {
        // The next sheet shows the step and zoom still in force, not the values refused before.
        EXPECT_EQ(p.text1[0]->text(), QStringLiteral("15"));
        EXPECT_EQ(p.text1[1]->text(), QStringLiteral("25"));
        p.aceptar->click();
    });
    main().Label7_Click();
    EXPECT_EQ(doc.Zoom, 25);
}

// The step is bounded where it is typed, in either sheet: beyond 0 to 150, or a
// text that is no number, it is refused with its message and the step in force
// stays, so the next Aceptar of the same sheet still lays the page out and takes a
// step within the bound.
TEST_F(ZoomCommands, AStepBeyondItsBoundOrNoNumberIsRefusedInEitherSheet)
{
    Form3& doc = OpenDocument(QStringLiteral("Nuevo  1"));
    // The first sheet is the zoom sheet behind the label, the second the general sheet.
    const std::function<void()> sheets[] = {[this] { main().Label7_Click(); }, [this] { main().ajustepropiedades(); }};
    constexpr Integer kRefused = -1;
    const struct {
        const char* typed;
        Integer stored;
    } cases[] = {{"-32768", kRefused}, {"99999", kRefused}, {"151", kRefused}, {"-1", kRefused},
                 {"abc", kRefused},    {"", kRefused},      {" x5", kRefused}, {"150.5", 150},
                 {"-0.4", 0},          {"40", 40},          {" 12abc", 12},    {"0", 0}};
    for (const auto& sheet : sheets) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            // The step is reset before each case, so the message always names a step of 15.
            PasoZoom = 15;
            AnswerSheet([&c](Props& p) {
                p.text1[0]->setText(QString::fromLatin1(c.typed));
                p.text1[1]->setText(QStringLiteral("70"));
                p.aceptar->click();
            });
            const bool refused = c.stored == kRefused;
            // Messages are cleared so that the count checked below belongs to this case only.
            services().messages->shown.clear();
            if (refused)
                services().messages->expect(platform::vbOK);
            sheet();
            // The zoom of 70 is taken even when the step is refused.
            EXPECT_EQ(doc.Zoom, 70);
            EXPECT_EQ(PasoZoom, refused ? 15 : c.stored);
            ASSERT_EQ(services().messages->shown.size(), refused ? 1u : 0u);
            if (refused) {
                EXPECT_EQ(services().messages->shown[0].text,
                          QStringLiteral("El escalado de ZOOM debe estar entre 0 y 150. Se mantiene el escalado de 15."));
            }
            EXPECT_EQ(main().Panels[2]->text(), QStringLiteral("Escalar ZOOM al ") + rt::Str(PasoZoom) + "%");
            EXPECT_FALSE(PeekInstance<Props>()->IsLoaded());
        }
    }
}

// Return in either sheet takes what was typed, as Aceptar does; Esc drops it.
TEST_F(ZoomCommands, ReturnInASheetTakesTheTypedStepAndEscDropsIt)
{
    Form3& doc = OpenDocument(QStringLiteral("Nuevo  1"));
    const std::function<void()> sheets[] = {[this] { main().Label7_Click(); }, [this] { main().ajustepropiedades(); }};
    for (const auto& sheet : sheets) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            SCOPED_TRACE(key);
            PasoZoom = 15;
            doc.Zoom = 25;
            AnswerSheet([key](Props& p) {
                // The sheet is made the active window so that the typed keys and the final key
                // reach its text box.
                QApplication::setActiveWindow(&p);
                p.text1[0]->setFocus();
                p.text1[0]->selectAll();
                testsupport::TypeKeys(p.text1[0], QStringLiteral("40"));
                testsupport::PressKey(p.text1[0], key);
                // The sheet is already hidden when the key has been handled, before the sheet's
                // caller returns.
                EXPECT_TRUE(p.isHidden());
            });
            sheet();
            const bool taken = key != Qt::Key_Escape;
            EXPECT_EQ(PasoZoom, taken ? 40 : 15);
            if (taken) {
                EXPECT_EQ(main().Panels[2]->text(), QStringLiteral("Escalar ZOOM al  40%"));
            }
        }
    }
}

class GeneralSheet : public ZoomCommands {
protected:
    void SetUp() override
    {
        ZoomCommands::SetUp();
        // These values are set before any document opens, and the general sheet's rows show them
        // as each new document's settings.
        Entorno.comp = true;
        Entorno.autom = true;
        Entorno.AUTOCLAVE = false;
        Entorno.dupli = false;
        Entorno.sizenumero = 10;
        Entorno.sizeserifrac = 8;
        Entorno.tamclave = 6.5;
        Entorno.fuentnumero = QStringLiteral("Times New Roman");
        Entorno.fuenteserifrac = QStringLiteral("Courier New");
        Entorno.fuenclave = QStringLiteral("Liberation Sans");
    }
};

TEST_F(GeneralSheet, WithoutADocumentNothingIsShown)
{
    main().ajustepropiedades();
    EXPECT_TRUE(services().dialogs->shown.empty());
    EXPECT_TRUE(services().messages->shown.empty());
}

TEST_F(GeneralSheet, TheTenRowsShowTheDocumentsSettings)
{
    OpenDocument(QStringLiteral("doc"));
    // Each option list begins with an empty entry, and numopciones counts the entries after it.
    const std::vector<QString> yesNo{"", "Activado", "Desactivado"};
    const std::vector<QString> zooms{"", "10", "25", "40", "55", "70", "85", "100", "115", "130", "145"};
    const std::vector<QString> sizes{"", "8", "9", "10", "11", "12", "14", "16", "32", "64", "120"};
    const struct {
        const char* nombre;
        const char* valor;
        Integer tipo;
        const std::vector<QString>* opciones;
    } rows[] = {
        {"Escalado de ZOOM", "15", 1, nullptr},
        {"ZOOM actual del documento doc", " 25", 1, &zooms},
        {"Compensado automático para doc", "Activado", 0, &yesNo},
        {"Tamaño predeterminado de fuente para doc", " 10", 1, &sizes},
        {"Ver campos serie y fracción", "Activado", 0, &yesNo},
        {"Ver campo clave", "Desactivado", 0, &yesNo},
        {"Controlar repeticiones", "Desactivado", 0, &yesNo},
        {"Fuente predeterminada para NÚMERO", "Times New Roman", 0, nullptr},
        {"Fuente predeterminada para SERIE Y FRACCIÓN", "Courier New", 0, nullptr},
        {"Fuente predeterminada para CLAVE", "Liberation Sans", 0, nullptr},
    };
    AnswerSheet([&](Props& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Propiedades generales"));
        ASSERT_EQ(NumPropiedades, 10);
        EXPECT_EQ(FilaPropSel, 0);
        for (size_t i = 0; i < 10; ++i) {
            const FilaPropiedad& r = Propiedades[i];
            EXPECT_EQ(r.nombre, QString::fromUtf8(rows[i].nombre)) << i;
            EXPECT_EQ(r.valor, QString::fromUtf8(rows[i].valor)) << i;
            EXPECT_EQ(r.tipo, rows[i].tipo) << i;
            EXPECT_EQ(r.lista, rows[i].opciones ? 1 : 0) << i;
            if (rows[i].opciones) {
                EXPECT_EQ(r.opciones, *rows[i].opciones) << i;
                EXPECT_EQ(r.numopciones, static_cast<Integer>(rows[i].opciones->size() - 1)) << i;
            }
        }
        EXPECT_EQ(Propiedades[3].descripcion,
                  QStringLiteral(" Determina el tamaño para los campos NÚMERO dcel documento indicado."));
        p.cancelar->click();
    });
    main().ajustepropiedades();
}

TEST_F(GeneralSheet, CancelarChangesNothing)
{
    Form3& doc = OpenDocument(QStringLiteral("doc"));
    const Preferencias before = doc.Pref;
    const QString status = main().Panels[2]->text();
    AnswerSheet([](Props& p) {
        for (auto& box : p.text1)
            box->setText(QStringLiteral("9"));
        p.cancelar->click();
    });
    main().ajustepropiedades();
    EXPECT_EQ(PasoZoom, 15);
    EXPECT_EQ(doc.Zoom, 25);
    EXPECT_EQ(doc.Pref, before);
    EXPECT_EQ(main().Panels[2]->text(), status);
    EXPECT_FALSE(PeekInstance<Props>()->IsLoaded());
}

TEST_F(GeneralSheet, AceptarAppliesEveryRowToTheDocument)
{
    Form3& doc = OpenDocument(QStringLiteral("doc"));
    Herramienta = 3;
    AnswerSheet([](Props& p) {
        // Row 4 gets "activado" in lower case; only the exact "Activado" counts as yes, so autom
        // ends false while AUTOCLAVE and dupli become true.
        const char* typed[] = {"10", "70", "Desactivado", "12", "activado", "Activado", "Activado",
                               "Arial", "Arial", "Arial"};
        for (size_t i = 0; i < 10; ++i)
            p.text1[i]->setText(QString::fromUtf8(typed[i]));
        p.aceptar->click();
    });
    main().ajustepropiedades();
    // The one size typed in row 3 sets all three field sizes to 12.
    EXPECT_EQ(PasoZoom, 10);
    // The zoom row acts on the view.
    EXPECT_EQ(doc.Zoom, 70);
    EXPECT_EQ(doc.Pref.zoom, 70);
    EXPECT_EQ(main().Label7->text(), QStringLiteral("ZOOM: 70 %"));
    EXPECT_EQ(main().Panels[2]->text(), QStringLiteral("Escalar ZOOM al  10%"));
    EXPECT_FALSE(doc.Pref.comp);
    EXPECT_FALSE(doc.Pref.autom) << "only the exact yes text is yes";
    EXPECT_TRUE(doc.Pref.AUTOCLAVE);
    EXPECT_TRUE(doc.Pref.dupli);
    EXPECT_EQ(doc.Pref.sizenumero, 12);
    EXPECT_EQ(doc.Pref.sizeserifrac, 12);
    EXPECT_EQ(doc.Pref.tamclave, 12);
    for (const QString& face : {doc.Pref.fuentnumero, doc.Pref.fuenteserifrac, doc.Pref.fuenclave})
        EXPECT_EQ(face, QStringLiteral("Arial"));
    EXPECT_EQ(Herramienta, 3) << "the tool in use before the sheet is back";
    EXPECT_FALSE(PeekInstance<Props>()->IsLoaded());
}

TEST_F(GeneralSheet, AnUneditedSizeRowKeepsTheThreeSizesApart)
{
    Form3& doc = OpenDocument(QStringLiteral("doc"));
    // " 10", "10.0" and an untouched box all equal the shown size in value, and none of them
    // merges the other two sizes into it.
    for (const char* typed : std::initializer_list<const char*>{" 10", "10.0", nullptr}) {
        AnswerSheet([typed](Props& p) {
            if (typed)
                p.text1[3]->setText(QString::fromLatin1(typed));
            // Switching row 4 off shows that the rest of the sheet was applied; autom is set back
            // to true before the next pass.
            p.text1[4]->setText(QStringLiteral("Desactivado"));
            p.aceptar->click();
        });
        main().ajustepropiedades();
        EXPECT_EQ(doc.Pref.sizenumero, 10) << (typed ? typed : "untouched");
        EXPECT_EQ(doc.Pref.sizeserifrac, 8);
        EXPECT_EQ(doc.Pref.tamclave, 6.5);
        EXPECT_FALSE(doc.Pref.autom);
        doc.Pref.autom = true;
    }
}

// A size the document's preferences cannot hold is refused, as the preferences
// window refuses it; the rest of the sheet still applies.
TEST_F(GeneralSheet, ASizeBeyondItsBoundIsRefusedAndTheRestApplies)
{
    Form3& doc = OpenDocument(QStringLiteral("doc"));
    const struct {
        const char* typed;
        const char* says;
    } cases[] = {{"-5", "«Tamaño del número» no puede ser menor que 0."},
                 {"720.5", "«Tamaño del número» no puede ser mayor que 720."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        services().messages->shown.clear();
        services().messages->expect(platform::vbOK);
        AnswerSheet([&](Props& p) {
            p.text1[3]->setText(QString::fromLatin1(c.typed));
            p.text1[4]->setText(QStringLiteral("Desactivado"));
            p.aceptar->click();
        });
        main().ajustepropiedades();
        ASSERT_EQ(services().messages->shown.size(), 1u);
        EXPECT_TRUE(services().messages->shown[0].text.contains(QString::fromUtf8(c.says)))
            << services().messages->shown[0].text.toStdString();
        EXPECT_EQ(doc.Pref.sizenumero, 10);
        EXPECT_EQ(doc.Pref.sizeserifrac, 8);
        EXPECT_EQ(doc.Pref.tamclave, 6.5);
        EXPECT_FALSE(doc.Pref.autom);
        doc.Pref.autom = true;
    }
}

// So is a font name a field's record could not hold as it stands; each font row
// stands alone, and the rest of the sheet still applies.
TEST_F(GeneralSheet, AFontNameAFieldCannotHoldIsRefusedAndTheRestApplies)
{
    Form3& doc = OpenDocument(QStringLiteral("doc"));
    // One answer is queued for each of the two refused font rows.
    services().messages->expect(platform::vbOK);
    services().messages->expect(platform::vbOK);
    AnswerSheet([&](Props& p) {
        // Thirty characters is one past the 29 a field's font name may hold, while row 9 is given
        // exactly 29 and is kept.
        p.text1[7]->setText(QString(30, u'F'));
        p.text1[8]->setText(QStringLiteral("Fuente → nueva"));
        p.text1[9]->setText(QString(29, u'F'));
        p.text1[4]->setText(QStringLiteral("Desactivado"));
        p.aceptar->click();
    });
    main().ajustepropiedades();
    ASSERT_EQ(services().messages->shown.size(), 2u);
    EXPECT_EQ(services().messages->shown[0].text,
              QStringLiteral("El texto de «Fuente del número» no puede tener más de 29 caracteres."));
    EXPECT_EQ(services().messages->shown[1].text,
              QStringLiteral("El texto de «Fuente de serie y fracción» no puede contener «→»: los archivos del "
                             "documento no guardan ese carácter."));
    EXPECT_EQ(doc.Pref.fuentnumero, QStringLiteral("Times New Roman"));
    EXPECT_EQ(doc.Pref.fuenteserifrac, QStringLiteral("Courier New"));
    EXPECT_EQ(doc.Pref.fuenclave, QString(29, u'F'));
    EXPECT_FALSE(doc.Pref.autom);
}

} // namespace

// Two documents at 160 %, each scrolled into its page: switching between them
// through the window menu, again and again, shows each as it was when it was last
// the active one, to the pixel.
TEST_F(ZoomCommands, SwitchingWindowsLeavesEachViewWhereItWas)
{
    Form3& first = OpenDocument(QStringLiteral("primero"));
    Form3& second = OpenDocument(QStringLiteral("segundo"));
    auto shown = [](const Form3& doc) {
        return std::vector<int>{doc.Picture2->x(), doc.Picture2->y(), doc.HScroll1->value(), doc.VScroll1->value()};
    };
    std::map<const Form3*, std::vector<int>> seen;
    for (Form3* doc : {&first, &second}) {
        main().mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->parentWidget()));
        // From the opening zoom of 25, nine steps of 15 reach 160 exactly.
        while (doc->Zoom < 160)
            main().Command3_Click(0);
        ASSERT_EQ(doc->Zoom, 160);
        // Scrolling to a third of each range moves the view away from where it opened, so a reset
        // on switching would show.
        doc->HScroll1->setValue(doc->HScroll1->maximum() / 3);
        doc->VScroll1->setValue(doc->VScroll1->maximum() / 3);
        QApplication::processEvents();
        seen[doc] = shown(*doc);
    }
    for (int i = 0; i < 8; ++i) {
        Form3* active = ActiveDocument();
        ASSERT_NE(active, nullptr);
        QMenu* menu = active->w0->menu();
        // The menu's entries are filled when it is about to show, so the signal is emitted before
        // they are searched.
        emit menu->aboutToShow();
        // The entry for the other document is chosen each time, so the eight switches alternate
        // between the two.
        const QString entry = active == &first ? QStringLiteral("&2 segundo") : QStringLiteral("&1 primero");
        for (QAction* a : menu->actions())
            if (a->text() == entry)
                a->trigger();
        QApplication::processEvents();
        Form3* now = ActiveDocument();
        ASSERT_TRUE(now && now != active) << "switch " << i;
        // Both the canvas position and the scroll values must match what was recorded when that
        // document was set up.
        EXPECT_EQ(shown(*now), seen[now]) << "switch " << i << " to " << now->windowTitle().toStdString();
    }
}
