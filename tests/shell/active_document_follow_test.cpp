// The modeless windows that show a document's values (the preferences window of
// "Configurar impresora", the transformation panel) follow the active document
// through an open, a new document, a close and a switch of windows: they show
// that document's values, are titled for it, and their Aceptar or Aplicar changes
// it alone, carrying nothing of the document they showed before.

#include "frame_documents.h"

#include "document/document_files.h"
#include "document/preferences_file.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/question_box.h"
#include "shell/state.h"
#include "support/document_fixtures.h"
#include "support/key_presses.h"
#include "support/private_x_server.h"
#include "tools/template_chooser.h"
#include "tools/transformation_panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace {

// Portrait A4 in 2 x 2 areas, each with 2 x 2 clones.
Preferencias Portrait()
{
    Preferencias p = doctest::RoundPreferences();
    p.Dh = 1;
    p.dV = 1;
    p.clonesh = 2;
    p.clonesv = 2;
    return p;
}

// Landscape 297 x 210 in one area, without clones.
Preferencias Landscape()
{
    Preferencias p = doctest::RoundPreferences();
    p.orient = true;
    p.anchopapel = 297;
    p.altopapel = 210;
    p.H = 287;
    p.V = 200;
    p.Dh = 0;
    p.dV = 0;
    p.clonesh = 0;
    p.clonesv = 0;
    return p;
}

// Everything but the view's zoom and page origin, which the document takes up from
// its view when it applies preferences, and a save writes from the view in any case.
bool SameLayout(Preferencias a, const Preferencias& b)
{
    a.origenx = b.origenx;
    a.origeny = b.origeny;
    a.zoom = b.zoom;
    return a == b;
}

enum class Action { Open, NewWindow, New, Close, Switch, Template };
enum class Shown { Preferences, Transformation };

struct FollowCase {
    const char* name;
    Shown window;
    Action action;
};

void PrintTo(const FollowCase& c, std::ostream* os)
{
    *os << c.name;
}

class DocumentsOnFile : public FrameWithDocuments {
protected:
    void TearDown() override
    {
        DropInstance<Form2>();
        FrameWithDocuments::TearDown();
    }

    // The user opens the document of these preferences (one number field at x, y)
    // through Archivo > Abrir; its files are first saved once by the program, so an
    // untouched save writes them again byte for byte.
    Form3* Open(const QString& name, const Preferencias& pref, double x, double y)
    {
        const QString path = dir.filePath(name);
        const std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(7, x, y))};
        SaveDocumentFiles(path, DocumentFilesContents{pref, fields, ListaCambios(), doctest::DesignTable(),
                                                      std::vector<Imagen>(1), 0});
        services().files->expectPath(path);
        main().comun(1, 2);
        Save();
        return ActiveDocument();
    }
    void Save()
    {
        services().messages->expect(platform::vbOK); // no table generated yet
        main().comun(1, 4);
    }
    // A click on the document's first field.
    static void SelectField(Form3& doc)
    {
        doc.PICTEXT_MouseDown(1, 1, 0, 0, 0);
        doc.PICTEXT_Click(1);
    }
    static void Activate(Form3& doc)
    {
        Form3* target = &doc;
        for (QMdiSubWindow* sub : Instance<frmMain>().mdiArea->subWindowList())
            if (sub->widget() == target)
                Instance<frmMain>().mdiArea->setActiveSubWindow(sub);
        ASSERT_EQ(ActiveDocument(), target);
    }

    // A guide dragged from the horizontal ruler down to mm on the page; its position
    // as the document keeps it.
    static double PlaceGuide(Form3& doc, double mm)
    {
        const Single y = static_cast<Single>(doc.OrigenLienzoY + mm * doc.FactorZoom);
        doc.REGH_MouseDown(1, 0, 0, 0);
        doc.Picture2_MouseMove(1, 0, 50, y);
        doc.Picture2_MouseUp(1, 0, 50, y);
        return doc.Pref.guiash.at(static_cast<size_t>(doc.Pref.nguiash));
    }
    // Edición > Maquetación > Lineas guía: "Ocultar todas las líneas guía", Aceptar.
    void HideGuides()
    {
        services().dialogs->expect([](QWidget* w) {
            auto& dialog = static_cast<guias&>(*w);
            dialog.ocultar->click();
            dialog.Command1[0]->click();
        });
        main().comun(2, 5);
    }

    QTemporaryDir dir;
};

class FollowTest : public DocumentsOnFile, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowTest, TheWindowShowsAndChangesOnlyTheDocumentActiveAfterwards)
{
    const FollowCase& c = GetParam();
    const bool file = c.action == Action::Open || c.action == Action::Close || c.action == Action::Switch;
    // "before" is the document the window was opened on; "after" the one active
    // once the action is done.
    Form3* other = nullptr;
    if (c.action == Action::Close || c.action == Action::Switch)
        other = Open(QStringLiteral("apaisado.dv0"), Landscape(), 150, 90);
    Form3* before = Open(QStringLiteral("vertical.dv0"), Portrait(), 20, 30);
    ASSERT_TRUE(before);
    const Preferencias beforePref = before->Pref;

    frmprefs& prefs = Instance<frmprefs>();
    if (c.window == Shown::Preferences) {
        // Archivo > Configurar impresora on the document's own menu.
        QAction* item = before->findChild<QAction*>(QStringLiteral("a8"));
        ASSERT_TRUE(item);
        item->trigger();
        ASSERT_TRUE(prefs.isVisible());
        ASSERT_EQ(prefs.clonesh->text(), QStringLiteral(" 2"));
    } else {
        // Each document on the position tool, with its field selected.
        for (Form3* doc : {other, before}) {
            if (!doc)
                continue;
            Activate(*doc);
            SelectField(*doc);
            main().Toolbar2_ButtonClick(QStringLiteral("POSICION"));
        }
        ASSERT_TRUE(Instance<Form2>().isVisible());
        ASSERT_EQ(Instance<Form2>().Text1->text(), QStringLiteral("20.0"));
    }

    switch (c.action) {
    case Action::Open: Open(QStringLiteral("apaisado.dv0"), Landscape(), 150, 90); break;
    case Action::NewWindow: main().comun(5, 1); break;
    case Action::New:
        main().comun(1, 1);
        main().Timer2.setEnabled(false); // the new document's own dialog is another story
        break;
    case Action::Close:
        services().dialogs->expect([](QWidget* w) { static_cast<dialog*>(w)->Answer(false, true); });
        before->Modificado = true;
        main().comun(1, 3);
        before = nullptr;
        break;
    case Action::Switch: Activate(*other); break;
    case Action::Template: {
        // Archivo > Importar plantilla reads the landscape page into the document.
        const QString path = dir.filePath(QStringLiteral("apaisado.dv0"));
        SaveDocumentFiles(path, DocumentFilesContents{Landscape(), {StoredField{}}, ListaCambios(),
                                                      doctest::DesignTable(), std::vector<Imagen>(1), 0});
        services().dialogs->expect([path](QWidget* w) {
            auto& chooser = static_cast<Form1&>(*w);
            chooser.archivo->setText(path);
            chooser.Command1_Click(0);
        });
        main().comun(1, 6);
        ASSERT_EQ(before->Pref.anchopapel, 297);
        break;
    }
    }
    Form3* after = ActiveDocument();
    ASSERT_TRUE(after);
    ASSERT_EQ(after == before, c.action == Action::Template);
    const Preferencias afterPref = after->Pref;
    const std::vector<Campo> afterFields = after->Campos;
    const QString dv0 = dir.filePath(QStringLiteral("apaisado.dv0"));
    const QByteArray saved = file ? testsupport::ReadBytes(dv0) : QByteArray();

    // The property bar shows the page of the document active now.
    EXPECT_TRUE(main().tipo->text().contains(rt::Str(afterPref.anchopapel) + QStringLiteral(" x") +
                                             rt::Str(afterPref.altopapel)))
        << main().tipo->text().toStdString();
    if (c.window == Shown::Preferences) {
        EXPECT_EQ(prefs.windowTitle().toStdString(), ("Preferencias para " + after->Caption()).toStdString());
        EXPECT_EQ(prefs.Dh->text(), rt::Str(afterPref.Dh));
        EXPECT_EQ(prefs.dV->text(), rt::Str(afterPref.dV));
        EXPECT_EQ(prefs.clonesh->text(), rt::Str(afterPref.clonesh));
        EXPECT_EQ(prefs.clonesv->text(), rt::Str(afterPref.clonesv));
        EXPECT_EQ(prefs.Text1[4]->text(), rt::Str(afterPref.anchopapel));
        EXPECT_EQ(prefs.Text1[5]->text(), rt::Str(afterPref.altopapel));
        EXPECT_EQ(prefs.orient[1]->isHidden(), afterPref.orient);
        prefs.cmdOK->click();
        EXPECT_FALSE(prefs.isVisible());
    } else {
        Form2& panel = Instance<Form2>();
        EXPECT_EQ(panel.Text1->text(), rt::Format(afterFields[1].x, QStringLiteral("0.0##")));
        EXPECT_EQ(panel.Text2->text(), rt::Format(afterFields[1].y, QStringLiteral("0.0##")));
        panel.Command2->click();
    }
    EXPECT_EQ(ActiveDocument(), after);
    EXPECT_TRUE(SameLayout(after->Pref, afterPref)) << "the document took another one's preferences";
    ASSERT_EQ(after->Campos.size(), afterFields.size());
    for (size_t i = 1; i < afterFields.size(); ++i) {
        EXPECT_EQ(after->Campos[i].x, afterFields[i].x) << "field " << i << " moved to another document's place";
        EXPECT_EQ(after->Campos[i].y, afterFields[i].y) << "field " << i << " moved to another document's place";
    }
    if (before && before != after) {
        EXPECT_TRUE(SameLayout(before->Pref, beforePref));
    }
    if (file) {
        Save();
        EXPECT_EQ(testsupport::ReadBytes(dv0), saved) << "the save wrote another layout";
    }
}

const FollowCase kCases[] = {
    {"PreferencesThroughAnOpen", Shown::Preferences, Action::Open},
    {"PreferencesThroughANewWindow", Shown::Preferences, Action::NewWindow},
    {"PreferencesThroughNew", Shown::Preferences, Action::New},
    {"PreferencesThroughAClose", Shown::Preferences, Action::Close},
    {"PreferencesThroughASwitch", Shown::Preferences, Action::Switch},
    {"PreferencesThroughATemplate", Shown::Preferences, Action::Template},
    {"TransformationThroughAClose", Shown::Transformation, Action::Close},
    {"TransformationThroughASwitch", Shown::Transformation, Action::Switch},
};

INSTANTIATE_TEST_SUITE_P(ModelessWindows, FollowTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

// Two documents: the panel showed the first one's field; the second, with nothing
// selected, is clicked. The panel shows nothing there and its Aplicar moves
// nothing; Ctrl+A fills it from the second document's own selection.
TEST_F(FollowTest, TheTransformationPanelShowsNothingOfADocumentWithoutASelection)
{
    // Each document on the position tool, the first one with its field selected.
    Form3* second = Open(QStringLiteral("apaisado.dv0"), Landscape(), 150, 90);
    main().Toolbar2_ButtonClick(QStringLiteral("POSICION"));
    Form3* first = Open(QStringLiteral("vertical.dv0"), Portrait(), 10.149, 49.715);
    ASSERT_TRUE(first && second);
    SelectField(*first);
    main().Toolbar2_ButtonClick(QStringLiteral("POSICION"));
    Form2& panel = Instance<Form2>();
    ASSERT_EQ(panel.Text1->text(), QStringLiteral("10.149"));
    ASSERT_EQ(panel.Text2->text(), QStringLiteral("49.715"));
    const std::vector<Campo> firstFields = first->Campos;
    const std::vector<Campo> secondFields = second->Campos;

    Activate(*second);
    ASSERT_EQ(second->seleccionado, kNingunoSeleccionado);
    EXPECT_EQ(panel.Text1->text(), QString());
    EXPECT_EQ(panel.Text2->text(), QString());
    panel.Form_Activate(); // the user comes back to the panel
    EXPECT_EQ(panel.Text1->text(), QString());
    panel.Command2->click();
    EXPECT_EQ(second->Campos, secondFields);
    EXPECT_FALSE(second->Modificado);

    // Edición > Seleccionar todo, by its key.
    QApplication::setActiveWindow(&main());
    second->Picture2->setFocus();
    testsupport::Press(second->Picture2, Qt::ControlModifier | Qt::Key_A);
    QCoreApplication::sendPostedEvents();
    ASSERT_NE(second->seleccionado, kNingunoSeleccionado);
    EXPECT_EQ(panel.Text1->text(), QStringLiteral("150.0"));
    EXPECT_EQ(panel.Text2->text(), QStringLiteral("90.0"));
    panel.Command2->click();
    ASSERT_EQ(second->Campos.size(), secondFields.size());
    EXPECT_EQ(second->Campos[1].x, secondFields[1].x);
    EXPECT_EQ(second->Campos[1].y, secondFields[1].y);
    EXPECT_EQ(first->Campos, firstFields);

    // Nothing selected any more in the same document: the next tick of the poll
    // empties the panel.
    second->LimpiaSeleccion();
    main().Timer1_Timer();
    EXPECT_EQ(panel.Text1->text(), QString());
}

// A selection made without a click on a field (a frame drawn round it, Deshacer
// bringing back a selection) on an emptied panel: the next tick of the poll fills
// the panel with the field. A filled panel is left alone while the user types in
// it, and its Aplicar takes what was typed.
TEST_F(FollowTest, ThePollFillsTheEmptiedPanelAfterASelectionWithoutAClickAndLeavesWhatIsTyped)
{
    Form3* doc = Open(QStringLiteral("vertical.dv0"), Portrait(), 10.149, 49.715);
    ASSERT_TRUE(doc);
    main().Toolbar2_ButtonClick(QStringLiteral("POSICION"));
    Form2& panel = Instance<Form2>();
    auto type = [&panel](const QString& text) {
        QApplication::setActiveWindow(&panel);
        panel.Text1->setFocus();
        panel.Text1->selectAll();
        testsupport::TypeKeys(panel.Text1, text);
    };
    // The field clicked and moved to 20 mm through the panel: Deshacer can take it back.
    SelectField(*doc);
    type(QStringLiteral("20"));
    panel.Command2->click();
    ASSERT_DOUBLE_EQ(doc->Campos[1].x, 20);

    const struct {
        const char* name;
        std::function<void()> select;
        const char* shown;
    } ways[] = {
        {"a frame drawn round the field",
         [doc] {
             const FieldBox& box = (*doc->PICTEXT)[1];
             doc->Picture2_MouseDown(1, 0, static_cast<Single>(box.Left()) - 1, static_cast<Single>(box.Top()) - 1);
             const Single right = static_cast<Single>(box.Left() + box.Width()) + 1;
             const Single bottom = static_cast<Single>(box.Top() + box.Height()) + 1;
             doc->Picture2_MouseMove(1, 0, right, bottom);
             doc->Picture2_MouseUp(1, 0, right, bottom);
         },
         "20.0"},
        {"Deshacer", [doc] { doc->findChild<QAction*>(QStringLiteral("e1"))->trigger(); }, "10.149"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // A click on the empty page: nothing is selected and the poll empties the panel.
        doc->Picture2_MouseDown(1, 0, 1, 1);
        doc->Picture2_MouseUp(1, 0, 1, 1);
        main().Timer1_Timer();
        ASSERT_EQ(doc->seleccionado, kNingunoSeleccionado);
        ASSERT_EQ(panel.Text1->text(), QString());

        way.select();
        ASSERT_EQ(doc->seleccionado, 1);
        main().Timer1_Timer();
        EXPECT_EQ(panel.Text1->text(), QString::fromLatin1(way.shown));
        EXPECT_EQ(panel.Text2->text(), QStringLiteral("49.715"));
        ASSERT_TRUE(panel.Text1->isEnabled());

        type(QStringLiteral("12"));
        main().Timer1_Timer();
        main().Timer1_Timer();
        EXPECT_EQ(panel.Text1->text(), QStringLiteral("12"));
        EXPECT_EQ(panel.Text2->text(), QStringLiteral("49.715"));
    }
    panel.Command2->click();
    EXPECT_DOUBLE_EQ(doc->Campos[1].x, 12);
    EXPECT_DOUBLE_EQ(doc->Campos[1].y, 49.715);
}

// The panel showed a field of one document; another, with nothing selected, comes
// to the front and the panel shows nothing. Its Aplicar, before the poll turns it
// off, says nothing and changes nothing, whatever the user typed meanwhile.
TEST_F(FollowTest, AplicarOnAnEmptiedPanelSaysNothingAndChangesNothing)
{
    Form3* second = Open(QStringLiteral("apaisado.dv0"), Landscape(), 150, 90);
    Form3* first = Open(QStringLiteral("vertical.dv0"), Portrait(), 10.149, 49.715);
    ASSERT_TRUE(first && second);
    const struct {
        const char* tool;
        const char* text1;
        const char* text2;
    } cases[] = {
        {"POSICION", "", ""},      {"POSICION", "12", ""},  {"POSICION", "12", "30"},
        {"REESCALAR", "", ""},     {"REESCALAR", "20", ""}, {"ROTACION", "45", ""},
        {"ESCALA", "200", "200"},  {"TAMAÑO", "50", "20"},  {"COMPENSAR", "3", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " \"" + c.text1 + "\" \"" + c.text2 + "\"");
        Activate(*first);
        SelectField(*first);
        main().Toolbar2_ButtonClick(QString::fromUtf8(c.tool));
        main().Timer1_Timer();
        main().Timer1_Timer();
        Form2& panel = Instance<Form2>();
        ASSERT_FALSE(panel.Text1->text().isEmpty());

        Activate(*second);
        ASSERT_EQ(second->seleccionado, kNingunoSeleccionado);
        ASSERT_TRUE(panel.Command2->isEnabled());
        EXPECT_EQ(panel.Text1->text(), QString());
        const Campo published = CampoActual;
        const double scaleX = EscalaX, scaleY = EscalaY;
        const std::vector<Campo> firstFields = first->Campos, secondFields = second->Campos;
        const Integer firstUndo = first->NumDeshacer, secondUndo = second->NumDeshacer;
        const bool firstModified = first->Modificado, secondModified = second->Modificado;
        for (const auto& [box, text] : {std::pair{panel.Text1.data(), c.text1}, std::pair{panel.Text2.data(), c.text2}})
            if (*text) {
                box->setFocus();
                testsupport::TypeKeys(box, QString::fromLatin1(text));
            }
        services().messages->shown.clear();
        panel.Command2->click();
        EXPECT_TRUE(services().messages->shown.empty());
        EXPECT_EQ(CampoActual, published);
        EXPECT_EQ(EscalaX, scaleX);
        EXPECT_EQ(EscalaY, scaleY);
        EXPECT_EQ(first->Campos, firstFields);
        EXPECT_EQ(second->Campos, secondFields);
        EXPECT_EQ(first->NumDeshacer, firstUndo);
        EXPECT_EQ(second->NumDeshacer, secondUndo);
        EXPECT_EQ(first->Modificado, firstModified);
        EXPECT_EQ(second->Modificado, secondModified);
    }
}

enum class Activation { BeforeTheClick, AfterTheClick, None };

struct DocumentMeanwhileCase {
    const char* name;
    Activation activation;
    bool userEdit;   // the user also changed the clones across in the window
    bool hideGuides; // after placing a guide, the guides are hidden
};

void PrintTo(const DocumentMeanwhileCase& c, std::ostream* os)
{
    *os << c.name;
}

class DocumentMeanwhileTest : public DocumentsOnFile,
                              public ::testing::WithParamInterface<DocumentMeanwhileCase> {};

// Left open, the preferences window of Configurar impresora applies only what the
// user changed in it: a guide placed with the ruler and the guides hidden in the
// guide lines dialog meanwhile stay, whether the window's activation reaches it
// before the click on Aceptar, after it or not at all.
TEST_P(DocumentMeanwhileTest, AceptarKeepsWhatWasDoneInTheDocument)
{
    const DocumentMeanwhileCase& c = GetParam();
    Form3* doc = Open(QStringLiteral("vertical.dv0"), Portrait(), 20, 30);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->Pref.verguias);
    const Integer before = doc->Pref.nguiash;
    main().comun(1, 8);
    frmprefs& prefs = Instance<frmprefs>();
    ASSERT_TRUE(prefs.isVisible());
    ASSERT_EQ(prefs.clonesh->text(), QStringLiteral(" 2"));
    ASSERT_FALSE(prefs.ocultar->isChecked());
    if (c.userEdit)
        prefs.clonesh->setText(QStringLiteral("1"));

    // In the document: a guide dragged from the ruler down to 40 mm, then the guides hidden.
    const double guide = PlaceGuide(*doc, 40);
    const Integer guides = doc->Pref.nguiash;
    ASSERT_EQ(guides, before + 1);
    ASSERT_NEAR(guide, 40, 0.5);
    if (c.hideGuides) {
        HideGuides();
        ASSERT_FALSE(doc->Pref.verguias);
    }

    QEvent activate(QEvent::WindowActivate);
    if (c.activation == Activation::BeforeTheClick)
        QCoreApplication::sendEvent(&prefs, &activate);
    prefs.cmdOK->click();
    if (c.activation == Activation::AfterTheClick)
        QCoreApplication::sendEvent(&prefs, &activate);
    EXPECT_FALSE(prefs.isVisible());

    EXPECT_EQ(doc->Pref.verguias, !c.hideGuides) << "the guides show again";
    ASSERT_EQ(doc->Pref.nguiash, guides);
    EXPECT_EQ(doc->Pref.guiash.at(static_cast<size_t>(guides)), guide) << "the guide moved";
    EXPECT_EQ(doc->Pref.clonesh, c.userEdit ? 1 : 2);
    Save();
    const PreferencesReading saved =
        ReadPreferencesFile(dir.filePath(QStringLiteral("vertical.dv0")), Preferencias());
    EXPECT_EQ(saved.pref.verguias, !c.hideGuides);
    ASSERT_EQ(saved.pref.nguiash, guides);
    EXPECT_EQ(saved.pref.guiash.at(static_cast<size_t>(guides)), guide);
}

const DocumentMeanwhileCase kMeanwhileCases[] = {
    {"ActivatedBeforeTheClick", Activation::BeforeTheClick, false, true},
    {"ActivatedAfterTheClick", Activation::AfterTheClick, false, true},
    {"NeverActivated", Activation::None, false, true},
    {"EditedAndActivatedBeforeTheClick", Activation::BeforeTheClick, true, true},
    {"EditedAndNeverActivated", Activation::None, true, true},
    {"OnlyAGuidePlacedAndNeverActivated", Activation::None, false, false},
};

INSTANTIATE_TEST_SUITE_P(PreferencesWindow, DocumentMeanwhileTest, ::testing::ValuesIn(kMeanwhileCases),
                         [](const ::testing::TestParamInfo<DocumentMeanwhileCase>& info) {
                             return std::string(info.param.name);
                         });

// The origin tool used while the window stays open gives the document an indent of
// -800 mm; at Aceptar the block follows the right indent typed in the window only
// while a sheet can lay it out, so the file the save writes reads back whole.
TEST_F(FollowTest, ABlockDerivedFromAnOriginSetMeanwhileStaysWithinASheet)
{
    const struct {
        const char* right; // typed in the window: paper 210, left indent -800
        double block;
    } cases[] = {
        {"4", 200},  // 1006 mm: beyond every sheet, the document's block stays
        {"60", 950}, // follows the boxes
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.right);
        Preferencias p = Portrait();
        p.zoom = 25;
        const QString name = QStringLiteral("origen%1.dv0").arg(++n);
        Form3* doc = Open(name, p, 20, 30);
        ASSERT_TRUE(doc);
        main().comun(1, 8);
        frmprefs& prefs = Instance<frmprefs>();
        ASSERT_TRUE(prefs.isVisible());
        prefs.Text1[3]->setText(QString::fromLatin1(c.right));

        doc->SITO_Click();
        const Single x = static_cast<Single>(doc->Shape1->Left + 800 * doc->FactorZoom);
        const Single y = doc->Shape1->Top;
        doc->Picture2_MouseMove(0, 0, x, y);
        doc->Picture2_MouseUp(1, 0, x, y);
        ASSERT_EQ(doc->Pref.sangriaizq, -800);

        prefs.cmdOK->click();
        EXPECT_EQ(doc->Pref.H, c.block);
        Save();
        const PreferencesReading saved = ReadPreferencesFile(dir.filePath(name), Preferencias());
        EXPECT_TRUE(saved.whole()) << saved.replaced.join(u',').toStdString();
        EXPECT_EQ(saved.pref.H, c.block);
        EXPECT_EQ(saved.pref.sangriaizq, -800);
        doc->Modificado = false;
        main().comun(1, 3);
    }
}

// A change made in the window for one document is not carried to the next one, nor
// dropped without a word: the message names the document it was for.
TEST_F(FollowTest, ChangesNotAppliedAreDroppedWithAMessageWhenAnotherDocumentBecomesActive)
{
    Form3* other = Open(QStringLiteral("apaisado.dv0"), Landscape(), 150, 90);
    Form3* doc = Open(QStringLiteral("vertical.dv0"), Portrait(), 20, 30);
    ASSERT_TRUE(other && doc);
    main().comun(1, 8);
    frmprefs& prefs = Instance<frmprefs>();
    prefs.clonesh->setText(QStringLiteral("1"));

    services().messages->shown.clear();
    services().messages->expect(platform::vbOK);
    Activate(*other);
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_EQ(services().messages->shown[0].text,
              QStringLiteral("Los cambios sin aplicar de la ventana de preferencias para «") + doc->Caption() +
                  QStringLiteral("» se han descartado."));
    EXPECT_EQ(prefs.clonesh->text(), rt::Str(other->Pref.clonesh));
    prefs.cmdOK->click();
    EXPECT_EQ(other->Pref.clonesh, 0);
    EXPECT_EQ(doc->Pref.clonesh, 2);
}

// The same through a real X server, where the window manager activates the window
// on the user's click: the click on Aceptar reaches the window that was not the
// active one, in whichever order the activation and the click arrive.
class PreferencesWindowOnScreen : public DocumentsOnFile, public ::testing::WithParamInterface<bool> {
protected:
    // Lets the program take what the X server sends until done() holds, or a while
    // has passed with it still false.
    static bool Until(const std::function<bool()>& done)
    {
        const QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    // What the user does with the pointer, through the X server.
    static bool Xdotool(const QStringList& args)
    {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), args);
        return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }
    // The user brings the main window to the front, as a click on its frame does.
    bool ActivateMain()
    {
        return Xdotool({QStringLiteral("windowactivate"), QString::number(main().winId())}) &&
               Until([this] { return QApplication::activeWindow() == &main(); });
    }
};

// Run by PreferencesWindowOnX11 on a private X server; left out of every other run.
const bool preferencesOnX11 = testsupport::OnlyOnPrivateXServer(
    "OnX11/PreferencesWindowOnScreen.*", "PreferencesWindowOnX11.AClickOnAceptarKeepsWhatWasDoneInTheDocument");

TEST_P(PreferencesWindowOnScreen, AClickOnAceptarKeepsWhatWasDoneInTheDocument)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on the private X server (PreferencesWindowOnX11)";
    const bool userEdit = GetParam();
    Form3* doc = Open(QStringLiteral("vertical.dv0"), Portrait(), 20, 30);
    ASSERT_TRUE(doc);
    main().comun(1, 8);
    frmprefs& prefs = Instance<frmprefs>();
    ASSERT_TRUE(Until([&] { return prefs.windowHandle() && prefs.windowHandle()->isExposed(); }));
    if (userEdit)
        prefs.clonesh->setText(QStringLiteral("1"));

    // The user works in the document: the main window is the active one.
    ASSERT_TRUE(ActivateMain());
    const Integer before = doc->Pref.nguiash;
    const double guide = PlaceGuide(*doc, 40);
    ASSERT_EQ(doc->Pref.nguiash, before + 1);
    HideGuides();
    ASSERT_FALSE(doc->Pref.verguias);
    ASSERT_TRUE(ActivateMain());

    // One click of the pointer on Aceptar, through the X server.
    const QPoint at = prefs.cmdOK->mapToGlobal(prefs.cmdOK->rect().center());
    ASSERT_EQ(QApplication::widgetAt(at), prefs.cmdOK.data()) << "Aceptar is covered";
    ASSERT_TRUE(Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(Until([&] { return !prefs.isVisible(); })) << "Aceptar was not pressed";

    EXPECT_FALSE(doc->Pref.verguias) << "the guides show again";
    ASSERT_EQ(doc->Pref.nguiash, before + 1);
    EXPECT_EQ(doc->Pref.guiash.at(static_cast<size_t>(before + 1)), guide) << "the guide moved";
    EXPECT_EQ(doc->Pref.clonesh, userEdit ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(OnX11, PreferencesWindowOnScreen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Edited" : "Untouched");
                         });

TEST(PreferencesWindowOnX11, AClickOnAceptarKeepsWhatWasDoneInTheDocument)
{
    if (testsupport::OnXServer())
        GTEST_SKIP() << "this process is the one on the X server";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool): the click goes untried";
    testsupport::RunOnPrivateXServer(QStringLiteral("OnX11/PreferencesWindowOnScreen.*"), true);
}

// With the last document closed the preferences window has no document to show or
// to apply to: it closes, as Cancelar does, and the next opening makes a document.
TEST_F(FollowTest, ClosingTheLastDocumentClosesThePreferencesWindow)
{
    Form3* doc = Open(QStringLiteral("vertical.dv0"), Portrait(), 20, 30);
    ASSERT_TRUE(doc);
    main().comun(1, 8);
    frmprefs& prefs = Instance<frmprefs>();
    ASSERT_TRUE(prefs.isVisible());
    main().comun(1, 3);
    ASSERT_EQ(main().docment, 0);
    EXPECT_FALSE(prefs.isVisible());
    EXPECT_FALSE(prefs.cok);

    main().comun(1, 8);
    ASSERT_TRUE(ActiveDocument());
    EXPECT_TRUE(prefs.isVisible());
    EXPECT_EQ(prefs.windowTitle(), QStringLiteral("Preferencias para ") + ActiveDocument()->Caption());
    EXPECT_EQ(prefs.clonesh->text(), rt::Str(ActiveDocument()->Pref.clonesh));
}

} // namespace
