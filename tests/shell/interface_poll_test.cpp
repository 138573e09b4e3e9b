// The main window's interface poll, its toolbars and its field strip, driven with
// real document windows inside the main window.

#include "document/document_window_fixture.h"

#include "platform/cursors.h"
#include "platform/device_context.h"
#include "shell/resource_pictures.h"
#include "shell/twips.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace doctest;

namespace {

// The document menu items the poll writes.
const char* const kPolledMenuItems[] = {"e12", "e13", "e14", "f1", "f8", "mnuarchivo_ver", "mnuarchivo_hide"};

QAction* Item(Form3& w, const char* name)
{
    return w.findChild<QAction*>(QString::fromLatin1(name));
}

bool SamePicture(const QLabel& label, const char* name)
{
    return label.pixmap().toImage() == LoadResPicture(QString::fromLatin1(name)).toImage();
}

class PollTest : public DocumentWindowTest {
protected:
    frmMain& Main()
    {
        frmMain& m = Instance<frmMain>();
        m.show();
        return m;
    }

    // A document with `count` number fields (font Arial, 12 points), open and
    // active in the main window.
    Form3& OpenDocument(int count, const QString& name = QStringLiteral("doc.dv0"))
    {
        frmMain& m = Main();
        std::vector<StoredField> fields(1);
        for (int i = 1; i <= count; ++i) {
            Campo c = NumberField(i, 10 + (i % 20) * 9, 10 + (i / 20) * 10);
            c.fuente = QStringLiteral("Arial");
            fields.push_back(Stored(c));
        }
        const QString path = WriteDocument(name, RoundPreferences(), fields);
        auto* w = new Form3;
        w->Load();
        w->AbreDocumento(path);
        // Stand-ins for the document menu items where the window has none of its own.
        for (const char* item : kPolledMenuItems)
            if (!w->findChild<QAction*>(QString::fromLatin1(item)))
                (new QAction(w))->setObjectName(QString::fromLatin1(item));
        QMdiSubWindow* sub = m.mdiArea->addSubWindow(w);
        sub->show();
        m.mdiArea->setActiveSubWindow(sub);
        return *w;
    }

    static void Select(Form3& w, std::initializer_list<Integer> fields)
    {
        w.Sel.assign(1, Seleccion{});
        for (Integer i : fields)
            w.Sel.push_back(Seleccion{i});
        w.seleccionado = fields.size() ? *fields.begin() : kNingunoSeleccionado;
        w.SELECCIONADOS = fields.size() > 1;
    }
};

// What the poll leaves on the controls of one state (-1: not written in it).
struct PollRow {
    const char* state;
    int documentTools;   // main toolbar buttons 3..17, 19, 20 shown; font boxes shown
    int deleteEnabled;   // button 7
    int fontBoxesUsable; // FONT and Combo1
    int toolsEnabled;    // Toolbar1, Command1
    int loadTools;       // Command2(0..2), Toolbar2, Toolbar5 3 and the first drop-down item
    int editEnabled;     // Toolbar5 button 4
    int alignEnabled;    // Toolbar5 button 2
    int stripShown;      // CoolBar2
    int zoomEnabled;     // Command3(0)
    int zoomSelection;   // Command3(2)
    int alignControls;   // Aceptar, Option1, Option2
    int dupDelete;       // e12, e13
    int selectAll;       // e14
    int alignMenus;      // f1, f8
};

void ExpectRow(frmMain& m, Form3* w, const PollRow& r)
{
    SCOPED_TRACE(r.state);
    auto expect = [](int wanted, bool actual, const char* what) {
        if (wanted >= 0) {
            EXPECT_EQ(actual, wanted == 1) << what;
        }
    };
    for (int i = 1; i <= 20; ++i)
        if (i != 1 && i != 2 && i != 18)
            expect(r.documentTools, m.tbToolBar->Buttons(i)->isVisible(), "main toolbar button");
    EXPECT_TRUE(m.tbToolBar->Buttons(1)->isVisible());
    EXPECT_TRUE(m.tbToolBar->Buttons(2)->isVisible());
    expect(r.documentTools, !m.FONT->isHidden() && !m.Combo1->isHidden(), "font boxes shown");
    expect(r.deleteEnabled, m.tbToolBar->Buttons(7)->isEnabled(), "Cortar");
    expect(r.fontBoxesUsable, m.FONT->isEnabled() && m.Combo1->isEnabled(), "font boxes usable");
    for (int i = 1; i <= 4; ++i)
        expect(r.toolsEnabled, m.Toolbar1->Buttons(i)->isEnabled(), "Toolbar1");
    expect(r.toolsEnabled, m.Command1->isEnabled(), "Command1");
    for (size_t i = 0; i <= 2; ++i)
        expect(r.loadTools, m.Command2[i]->isEnabled(), "Command2");
    EXPECT_TRUE(m.Command2[3]->isEnabled()) << "Plantillas is never touched";
    for (int i = 1; i <= 7; ++i)
        expect(r.loadTools, m.Toolbar2->Buttons(i)->isEnabled(), "Toolbar2");
    expect(r.loadTools, m.Toolbar5->Buttons(3)->isEnabled(), "Reglas");
    expect(r.loadTools, m.Toolbar5Menu->actions().first()->isEnabled(), "first drop-down item");
    expect(r.editEnabled, m.Toolbar5->Buttons(4)->isEnabled(), "Editar");
    expect(r.alignEnabled, m.Toolbar5->Buttons(2)->isEnabled(), "Aling");
    expect(r.stripShown, !m.CoolBar2->isHidden(), "field strip");
    for (size_t i = 0; i < 6; ++i)
        if (i != 2)
            expect(r.zoomEnabled, m.Command3[i]->isEnabled(), "zoom buttons");
    expect(r.zoomSelection, m.Command3[2]->isEnabled(), "zoom to selection");
    expect(r.alignControls, m.Aceptar->isEnabled(), "Aceptar");
    for (size_t i = 0; i < 5; ++i) {
        expect(r.alignControls, m.Option1[i]->isEnabled(), "Option1");
        expect(r.alignControls, m.Option2[i]->isEnabled(), "Option2");
    }
    if (!w)
        return;
    expect(r.dupDelete, Item(*w, "e12")->isEnabled(), "e12");
    expect(r.dupDelete, Item(*w, "e13")->isEnabled(), "e13");
    expect(r.selectAll, Item(*w, "e14")->isEnabled(), "e14");
    expect(r.alignMenus, Item(*w, "f1")->isEnabled(), "f1");
    expect(r.alignMenus, Item(*w, "f8")->isEnabled(), "f8");
}

} // namespace

TEST_F(PollTest, EachStateOfTheActiveDocumentSetsItsRowOfControls)
{
    frmMain& m = Main();
    // state, tools, delete, fonts, Toolbar1, load tools, Editar, Aling, strip, zoom, zoom-sel, align, e12/13, e14, f1/f8
    const PollRow none{"no document", 0, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1};
    const PollRow nothing{"nothing selected", 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 0};
    const PollRow one{"one field", 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0};
    const PollRow several{"several fields", 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1};

    // The hourglass left by an earlier step goes with the first tick.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m.Timer1_Timer();
    EXPECT_FALSE(platform::PointerOverridden());
    ExpectRow(m, nullptr, none);

    Form3& w = OpenDocument(3);
    // The first tick after start-up turns the selection's controls off before any row.
    m.Timer1_Timer();
    m.Timer1_Timer();
    ExpectRow(m, &w, nothing);
    EXPECT_TRUE(m.FONT->currentText().isEmpty());
    EXPECT_TRUE(m.Combo1->currentText().isEmpty());

    Select(w, {2});
    w.Modificado = false;
    m.Timer1_Timer();
    ExpectRow(m, &w, one);
    EXPECT_EQ(m.FONT->currentText(), QStringLiteral("Arial"));
    EXPECT_EQ(m.Combo1->currentText(), QStringLiteral("12"));
    EXPECT_FALSE(w.Modificado) << "showing the field's font changes nothing in the document";

    Select(w, {1, 3});
    m.Timer1_Timer();
    ExpectRow(m, &w, several);
    EXPECT_TRUE(m.FONT->currentText().isEmpty());

    // An align panel already shown keeps "Aling" off.
    m.pic1->show();
    m.Timer1_Timer();
    EXPECT_FALSE(m.Toolbar5->Buttons(2)->isEnabled());
    m.pic1->hide();

    // Back to one field: the first tick only turns the multiple selection's
    // controls off; the second applies the one-field row.
    Select(w, {3});
    m.Timer1_Timer();
    EXPECT_FALSE(m.Toolbar5->Buttons(4)->isEnabled());
    EXPECT_FALSE(m.Aceptar->isEnabled());
    EXPECT_FALSE(m.Toolbar5->Buttons(2)->isEnabled());
    EXPECT_TRUE(m.FONT->currentText().isEmpty());
    m.Timer1_Timer();
    ExpectRow(m, &w, one);

    // Closing the last document brings the no-document row back.
    w.Modificado = false;
    w.parentWidget()->close();
    m.Timer1_Timer();
    ExpectRow(m, nullptr, none);
}

// Minimised and restored with a document open, the main window's bars and buttons
// go on following the document the user works in: the poll never takes the
// minimised window, whose area then has no active child, for "no document".
TEST_F(PollTest, TheControlsFollowTheDocumentThroughAMinimiseAndARestore)
{
    frmMain& m = Main();
    // state, tools, delete, fonts, Toolbar1, load tools, Editar, Aling, strip, zoom, zoom-sel, align, e12/13, e14, f1/f8
    const PollRow nothing{"nothing selected", 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 0};
    const PollRow one{"one field", 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0};
    Form3& w = OpenDocument(2);
    QApplication::setActiveWindow(&m);
    m.Timer1_Timer();
    m.Timer1_Timer();
    ExpectRow(m, &w, nothing);

    // As the window system leaves it: minimised, then no longer the active window.
    m.showMinimized();
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(m.mdiArea->activeSubWindow(), nullptr) << "the area keeps an active child while minimised";
    for (int tick = 0; tick < 2; ++tick) {
        SCOPED_TRACE("minimised");
        m.Timer1_Timer();
        ExpectRow(m, &w, nothing);
    }

    m.showNormal();
    QApplication::setActiveWindow(&m);
    QApplication::processEvents();
    {
        SCOPED_TRACE("restored");
        m.Timer1_Timer();
        ExpectRow(m, &w, nothing);
    }
    // A click on a field shows its controls and its font.
    w.PICTEXT_MouseDown(1, 1, 0, 0, 0);
    w.PICTEXT_Click(1);
    m.Timer1_Timer();
    ExpectRow(m, &w, one);
    EXPECT_EQ(m.FONT->currentText(), QStringLiteral("Arial"));
}

TEST_F(PollTest, MenusFollowTheFieldCountAndTheTablePanel)
{
    frmMain& m = Main();
    Form3& empty = OpenDocument(0);
    m.Timer1_Timer();
    EXPECT_FALSE(Item(empty, "e14")->isEnabled()) << "nothing to select";
    EXPECT_TRUE(Item(empty, "mnuarchivo_ver")->isEnabled()) << "the table panel starts folded";
    EXPECT_FALSE(Item(empty, "mnuarchivo_hide")->isEnabled());

    empty.Picture9[0]->show();
    m.Timer1_Timer();
    EXPECT_FALSE(Item(empty, "mnuarchivo_ver")->isEnabled());
    EXPECT_TRUE(Item(empty, "mnuarchivo_hide")->isEnabled());

    // Another document becomes active: the poll reads its own menus.
    Form3& full = OpenDocument(2, QStringLiteral("other.dv0"));
    m.Timer1_Timer();
    EXPECT_TRUE(Item(full, "e14")->isEnabled());
    EXPECT_FALSE(Item(empty, "e14")->isEnabled());
}

TEST_F(PollTest, ZoomButtonsComeBackTogetherOnlyWhenTheFirstIsOff)
{
    frmMain& m = Main();
    OpenDocument(1);
    m.Timer1_Timer();
    m.Command3[4]->setEnabled(false);
    m.Timer1_Timer();
    EXPECT_FALSE(m.Command3[4]->isEnabled()) << "left alone while Command3(0) is usable";
    m.Command3[0]->setEnabled(false);
    m.Timer1_Timer();
    for (size_t i = 0; i < 6; ++i) {
        if (i != 2) {
            EXPECT_TRUE(m.Command3[i]->isEnabled()) << i;
        }
    }
}

TEST_F(PollTest, MainToolbarButtonsReachTheirCommands)
{
    frmMain& m = Main();
    Form3& w = OpenDocument(3);
    struct Case {
        int button;
        bool selection;
        std::function<bool(const Form3&)> done;
    } cases[] = {
        {9, true, [](const Form3& d) { return NegritaActual && d.Campos[2].negrita && !d.Campos[1].negrita && !d.Pref.negrita; }},
        {9, false, [](const Form3& d) { return NegritaActual && d.Pref.negrita && !d.Campos[1].negrita; }},
        {10, true, [](const Form3& d) { return CursivaActual && d.Campos[2].cursiva && !d.Pref.cursiva; }},
        {10, false, [](const Form3& d) { return CursivaActual && d.Pref.cursiva && !d.Campos[2].cursiva; }},
        {11, true, [](const Form3& d) { return SubrayadoActual && d.Campos[2].subrayado && !d.Pref.subrayado; }},
        {11, false, [](const Form3& d) { return SubrayadoActual && d.Pref.subrayado && !d.Campos[2].subrayado; }},
        {14, true, [](const Form3& d) { return d.Campos[2].alineacion == 6 && d.Pref.alineacion != 6; }},
        {14, false, [](const Form3& d) { return d.Pref.alineacion == 6 && d.Campos[2].alineacion != 6; }},
        {15, true, [](const Form3& d) { return d.Campos[2].alineacion == 2 && d.Pref.alineacion != 2; }},
        {15, false, [](const Form3& d) { return d.Pref.alineacion == 2 && d.Campos[2].alineacion != 2; }},
        {13, true, [](const Form3& d) { return d.Campos[2].alineacion == 0 && d.Pref.alineacion == 1; }},
    };
    const std::vector<Campo> fields = w.Campos;
    const Preferencias pref = w.Pref;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << (c.selection ? " with" : " without") << " selection");
        w.Campos = fields;
        w.Campos[2].alineacion = 1;
        w.Pref = pref;
        w.Pref.alineacion = 1;
        NegritaActual = CursivaActual = SubrayadoActual = false;
        m.tbToolBar->Buttons(c.button)->setChecked(false);
        if (c.selection)
            Select(w, {2});
        else
            Select(w, {});
        m.tbToolBar->Buttons(c.button)->trigger();
        EXPECT_TRUE(c.done(w));
    }
    // A second press of a style button releases it again.
    Select(w, {2});
    m.tbToolBar->Buttons(9)->setChecked(true);
    m.tbToolBar->Buttons(9)->trigger();
    EXPECT_FALSE(NegritaActual);
    EXPECT_FALSE(w.Campos[2].negrita);

    // Text colour: applied to the selection; chosen without one, it is discarded.
    services().files->expectColour(0x3366CC);
    m.tbToolBar->Buttons(20)->trigger();
    EXPECT_EQ(w.Campos[2].color, 0x3366CC);
    Select(w, {});
    const std::vector<Campo> before = w.Campos;
    services().files->expectColour(0x00FF00);
    m.tbToolBar->Buttons(20)->trigger();
    EXPECT_EQ(w.Campos, before);
    EXPECT_EQ(services().files->pending(), 0u) << "the dialog was shown";
}

TEST_F(PollTest, CancellingTheColourDialogKeepsTheSelectionAndShowsNothing)
{
    frmMain& m = Main();
    Form3& w = OpenDocument(2);
    Select(w, {1, 2});
    const std::vector<Campo> before = w.Campos;
    services().files->expectColour(std::nullopt);
    m.tbToolBar->Buttons(20)->trigger();
    EXPECT_TRUE(services().messages->shown.empty());
    EXPECT_EQ(w.seleccionado, 1);
    EXPECT_EQ(w.Campos, before);
}

TEST_F(PollTest, ADocumentCommandWithoutADocumentGoesToTheErrorReporter)
{
    frmMain& m = Main();
    services().messages->expect(platform::vbOK);
    m.tbToolBar_ButtonClick(QStringLiteral("Negrita"));
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_TRUE(services().messages->shown[0].text.startsWith(QStringLiteral(" 91: ")));
    // The strips' commands do nothing instead; the canvas tools still take effect.
    m.Toolbar5_ButtonClick(QStringLiteral("Reglas"));
    m.Toolbar1->Buttons(4)->trigger();
    EXPECT_EQ(Herramienta, 5);
    EXPECT_EQ(services().messages->shown.size(), 1u);
}

TEST_F(PollTest, CanvasToolsSetTheToolAndPrepareTheActiveCanvas)
{
    frmMain& m = Main();
    Form3& w = OpenDocument(1);
    const struct {
        int button;
        Integer tool;
        bool hidesMarkers;
        Qt::CursorShape shape; // Qt::BitmapCursor for the custom pointers
    } cases[] = {
        {2, 3, true, Qt::CrossCursor},
        {3, 4, true, Qt::CrossCursor},
        {1, 1, false, Qt::BitmapCursor},
        {4, 5, true, Qt::BitmapCursor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        w.Shape6->Visible = true;
        w.Shape7->Visible = true;
        m.Toolbar1->Buttons(c.button)->trigger();
        EXPECT_EQ(Herramienta, c.tool);
        EXPECT_EQ(w.Shape6->Visible, !c.hidesMarkers);
        EXPECT_EQ(w.Shape7->Visible, !c.hidesMarkers);
        EXPECT_EQ(w.Picture2->cursor().shape(), c.shape);
    }
}

TEST_F(PollTest, TheRulersButtonHidesAndShowsTheActiveDocumentsRulers)
{
    frmMain& m = Main();
    Form3& w = OpenDocument(1);
    ASSERT_TRUE(w.reglas);
    ASSERT_FALSE(w.REGH->widget()->isHidden());
    m.Toolbar5->Buttons(3)->trigger();
    EXPECT_FALSE(w.reglas);
    EXPECT_TRUE(w.REGH->widget()->isHidden());
    EXPECT_TRUE(w.REGV->widget()->isHidden());
    m.Toolbar5->Buttons(3)->trigger();
    EXPECT_TRUE(w.reglas);
    EXPECT_FALSE(w.REGH->widget()->isHidden());
}

TEST_F(PollTest, TheNumberBoxKeepsTheSpinnerInStep)
{
    frmMain& m = Main();
    const struct {
        const char* typed;
        int spinner;
        const char* shown;
    } cases[] = {
        {"7", 7, " 7"},   {"0", 1, " 1"}, {"5", 5, " 5"},   {"-3", 1, " 1"},
        {"2.5", 2, " 2"}, {"3.5", 4, " 4"}, {"", 4, ""},     {"1e", 4, "1e"},
        {"-", 4, "-"},    {"40000", 29999, " 29999"},
    };
    m.UpDown1->setValue(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m.Text4->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(m.UpDown1->value(), c.spinner);
        EXPECT_EQ(m.Text4->text(), QString::fromLatin1(c.shown));
    }
    // An empty or half-typed number shows no error box.
    EXPECT_TRUE(services().messages->shown.empty());
    // The spinner's arrows write the box.
    m.UpDown1->setValue(12);
    EXPECT_EQ(m.Text4->text(), QStringLiteral(" 12"));
}

TEST_F(PollTest, TheFieldStripsBoxesReachTheDocumentUnlessTheirGuardIsRaised)
{
    frmMain& m = Main();
    Form3& w = OpenDocument(2);

    // Numbering mode: a click sends it; the document's own write under MEOM does not.
    auto documentWrites = [](QToolButton& box, bool& guard, bool checked) {
        guard = true;
        box.setChecked(checked);
        guard = false;
    };
    documentWrites(*m.Check1, m.MEOM, false);
    w.Pref.correlativo = true;
    m.Check1->setChecked(true);
    EXPECT_FALSE(w.Pref.correlativo);
    w.Pref.correlativo = true;
    documentWrites(*m.Check1, m.MEOM, false);
    EXPECT_TRUE(w.Pref.correlativo);
    m.Check1->setChecked(true);
    m.Check1->setChecked(false);
    EXPECT_TRUE(w.Pref.correlativo);
    EXPECT_FALSE(m.MEOM);

    // Inverse colours, guarded by NIN.
    Select(w, {});
    const Long back = w.Pref.fondonumero;
    documentWrites(*m.inver, m.NIN, !m.inver->isChecked());
    EXPECT_EQ(w.Pref.fondonumero, back);
    for (int click = 0; click < 2; ++click) {
        m.inver->setChecked(!m.inver->isChecked());
        EXPECT_EQ(w.Pref.fondonumero, static_cast<Long>(m.inver->isChecked() ? platform::kBlack : platform::kWhite));
    }

    // Key and series boxes; the series box leaves its grayed state for good.
    m.CLAVEAUTO->setChecked(!w.Pref.AUTOCLAVE);
    EXPECT_EQ(w.Pref.AUTOCLAVE, m.CLAVEAUTO->isChecked());
    m.verseri->setTristate(true);
    m.verseri->setCheckState(Qt::PartiallyChecked);
    m.verseri->click();
    EXPECT_EQ(m.verseri->checkState(), Qt::Checked);
    EXPECT_TRUE(w.Pref.autom);
    m.verseri->click();
    EXPECT_EQ(m.verseri->checkState(), Qt::Unchecked);
    EXPECT_FALSE(w.Pref.autom);
    m.verseri->click();
    EXPECT_EQ(m.verseri->checkState(), Qt::Checked);

    // Where series, fraction and key sit.
    emit m.Image3[0]->clicked();
    EXPECT_TRUE(m.Image3[0]->isHidden());
    EXPECT_FALSE(m.Image3[1]->isHidden());
    EXPECT_FALSE(w.Pref.serieenlinea);
    emit m.Image3[1]->clicked();
    EXPECT_FALSE(m.Image3[0]->isHidden());
    EXPECT_TRUE(w.Pref.serieenlinea);
}

TEST_F(PollTest, FieldStripRoundTripWithASelectedField)
{
    frmMain& m = Main();
    Form3& w = OpenDocument(3);
    w.Pref.compx = 0.5f;
    w.Pref.compy = 0.25f;
    w.Campos[2].compx = 0.75f;
    w.Campos[2].compy = 0.5f;
    Select(w, {2});
    m.COMPENSADO = true; // as the document publishes it for a compensated field

    // Compensation picture: off for the field, then the document's factors again.
    emit m.Image2->clicked();
    EXPECT_EQ(w.Campos[2].compx, 0.0f);
    EXPECT_EQ(w.Campos[2].compy, 0.0f);
    EXPECT_TRUE(SamePicture(*m.Image2, "SCOMP"));
    EXPECT_FALSE(m.COMPENSADO);
    emit m.Image2->clicked();
    EXPECT_EQ(w.Campos[2].compx, 0.5f);
    EXPECT_EQ(w.Campos[2].compy, 0.25f);
    EXPECT_TRUE(SamePicture(*m.Image2, "COMP"));
    EXPECT_TRUE(m.COMPENSADO);
    EXPECT_EQ(w.Campos[1].compx, 0.0f) << "only the selection";

    // The font boxes: the poll shows the field, a choice from the list applies.
    m.Timer1_Timer();
    m.Timer1_Timer();
    ASSERT_EQ(m.FONT->currentText(), QStringLiteral("Arial"));
    const int courier = m.FONT->findText(QStringLiteral("Courier New"));
    ASSERT_GE(courier, 0);
    m.FONT->setCurrentIndex(courier);
    emit m.FONT->activated(courier);
    EXPECT_EQ(w.Campos[2].fuente, QStringLiteral("Courier New"));
    EXPECT_EQ(w.Campos[1].fuente, QStringLiteral("Arial"));
    const int size = m.Combo1->findText(QStringLiteral(" 32"));
    m.Combo1->setCurrentIndex(size);
    emit m.Combo1->activated(size);
    EXPECT_EQ(w.Campos[2].tamano0, -32);
    m.Timer1_Timer();
    EXPECT_EQ(m.FONT->currentText(), QStringLiteral("Courier New"));

    // The document's refreshes of the style buttons.
    m.actual_frmmain(QStringLiteral("Arial"), QStringLiteral("12"), 1, 0, -1);
    EXPECT_TRUE(m.tbToolBar->Buttons(9)->isChecked());
    EXPECT_FALSE(m.tbToolBar->Buttons(10)->isChecked());
    EXPECT_TRUE(m.tbToolBar->Buttons(11)->isChecked());
    NegritaActual = false;
    w.Pref.negrita = false;
    w.Pref.cursiva = true;
    w.Pref.subrayado = false;
    w.Pref.alineacion = 6;
    w.Pref.comp = false;
    w.Deflector(31); // the document's preferences become the defaults
    EXPECT_EQ(Entorno, w.Pref);
    EXPECT_FALSE(m.tbToolBar->Buttons(9)->isChecked());
    EXPECT_TRUE(m.tbToolBar->Buttons(10)->isChecked());
    EXPECT_FALSE(m.tbToolBar->Buttons(11)->isChecked());
    EXPECT_TRUE(m.tbToolBar->Buttons(14)->isChecked());
    EXPECT_FALSE(m.tbToolBar->Buttons(13)->isChecked());
    EXPECT_TRUE(SamePicture(*m.Image2, "SCOMP"));
    EXPECT_FALSE(NegritaActual) << "the style of new fields stays";

    // The environment's alignment: buttons refreshed only without a selection.
    Entorno.alineacion = 2;
    w.Deflector(37);
    EXPECT_TRUE(m.tbToolBar->Buttons(14)->isChecked());
    Select(w, {});
    w.Deflector(37);
    EXPECT_TRUE(m.tbToolBar->Buttons(15)->isChecked());
    EXPECT_FALSE(m.tbToolBar->Buttons(14)->isChecked());
}

TEST_F(PollTest, CompensationPictureWithoutASelectionTurnsTheDocumentsSettingOver)
{
    frmMain& m = Main();
    Form3& w = OpenDocument(1);
    Select(w, {});
    w.Pref.comp = true;
    emit m.Image2->clicked();
    EXPECT_FALSE(w.Pref.comp);
    EXPECT_TRUE(SamePicture(*m.Image2, "SCOMP"));
    emit m.Image2->clicked();
    EXPECT_TRUE(w.Pref.comp);
    EXPECT_TRUE(SamePicture(*m.Image2, "COMP"));
}

TEST_F(PollTest, ABandTooNarrowForItsControlsShowsItsMarker)
{
    frmMain& m = Main();
    m.Picture3->resize(TwX(m.Picture3, 4000), m.Picture3->height());
    QLabel* marker = m.IMGVER[2];
    EXPECT_FALSE(marker->isHidden());
    EXPECT_EQ(marker->x(), m.Picture3->width() - marker->width() - TwX(m.Picture3, 5));
    m.Picture3->resize(TwX(m.Picture3, 4300), m.Picture3->height());
    EXPECT_TRUE(marker->isHidden());
}
