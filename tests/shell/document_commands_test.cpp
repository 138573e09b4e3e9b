// The main window's document commands and menu router as the user drives them:
// New up to the limit, the deferred preferences dialog, Open, Save and Save as with
// their refusals, close all, the View toggles and every pair of comun.

#include "window_fixture.h"

#include "document/document_window_fixture.h"

#include "document/form3.h"
#include "prefs/environment_options.h"
#include "prefs/preferences_openers.h"
#include "runtime/text_format.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "support/document_fixtures.h"
#include "support/scripted_services.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWindow>

#include <functional>
#include <optional>

using testsupport::Services;
using platform::vbExclamation;
using platform::vbInformation;
using platform::vbNo;
using platform::vbOK;
using platform::vbOKOnly;

namespace {

const QString kCuatro =
    QStringLiteral("Tiene cuatro documentos abiertos. No se permiten más de cuatro documentos en esta versión.");

class DocumentCommandsTest : public StartupWindows {
protected:
    void SetUp() override
    {
        StartupWindows::SetUp();
        ASSERT_TRUE(dir.isValid());
        PasoZoom = 15;
        Herramienta = 1;
        m = &Instance<frmMain>();
        m->resize(1200, 900);
        m->show();
    }
    void TearDown() override
    {
        DropInstance<frmOptions>();
        StartupWindows::TearDown();
    }

    // The captions of the open documents, in the order they were created.
    QStringList Captions() const
    {
        QStringList captions;
        for (QMdiSubWindow* sub : m->mdiArea->subWindowList(QMdiArea::CreationOrder))
            captions << static_cast<Form3*>(sub->widget())->Caption();
        return captions;
    }
    Form3* Document(int n) const
    {
        const auto subs = m->mdiArea->subWindowList(QMdiArea::CreationOrder);
        return n < subs.size() ? static_cast<Form3*>(subs[n]->widget()) : nullptr;
    }
    std::vector<QString> Names() const { return NombresDocs; }

    // A new untitled document through the Window menu (no preferences dialog).
    Form3& NewDocument()
    {
        m->comun(5, 1);
        return *ActiveDocument();
    }
    // The next save shows no table message once.
    static void ExpectNoTableMessage() { Services().messages->expect(vbOK); }

    static void AnswerQuestion(bool yes, bool closes)
    {
        Services().dialogs->expect([yes, closes](QWidget* w) { static_cast<dialog*>(w)->Answer(yes, closes); });
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // A document with a coloured desktop, 2 x 2 areas, clones, guides and one field,
    // written to its three files; opened through Open, as the user does.
    static Preferencias ColouredPreferences()
    {
        Preferencias p = doctest::RoundPreferences();
        p.colorescritorio = 0x00C0FF;
        p.colorguias = 0xFF00FF;
        p.Dh = 1;
        p.dV = 1;
        p.clonesv = 4;
        p.clonesh = 1;
        p.alineacion = 6; // centred
        return p;
    }
    Form3* OpenFromFiles(const QString& name)
    {
        const QString path = Path(name);
        const std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 30))};
        SaveDocumentFiles(path, DocumentFilesContents{ColouredPreferences(), fields, ListaCambios(), doctest::DesignTable(),
                                                      std::vector<Imagen>(1), 0});
        Services().files->expectPath(path);
        m->comun(1, 2);
        return ActiveDocument();
    }

    QTemporaryDir dir;
    frmMain* m = nullptr;
};

TEST_F(DocumentCommandsTest, NewStopsAtFourDocumentsAndTheWindowMenuStillMakesAFifth)
{
    for (int i = 1; i <= 4; ++i) {
        m->A1_Click();
        EXPECT_TRUE(m->Timer2.Enabled());
        m->Timer2.setEnabled(false);
        EXPECT_EQ(Instance<frmprefs>().windowTitle(), QStringLiteral("Preferencias para Nuevo  %1").arg(i));
    }
    EXPECT_EQ(Captions(), (QStringList{"Nuevo  1", "Nuevo  2", "Nuevo  3", "Nuevo  4"}));
    EXPECT_EQ(Names(), (std::vector<QString>{QString(), "Nuevo  1", "Nuevo  2", "Nuevo  3", "Nuevo  4"}));
    EXPECT_EQ(m->docment, 4);
    EXPECT_EQ(m->DDOCU, 4);
    EXPECT_EQ(ActiveDocument(), Document(3));
    EXPECT_EQ(ActiveDocument()->Zoom, 32);
    EXPECT_TRUE(Document(3)->parentWidget()->isMaximized());

    // The fifth New and the fifth Open are refused with the same message.
    Services().messages->expect(vbOK);
    m->A1_Click();
    Services().messages->expect(vbOK);
    m->comun(1, 2);
    ASSERT_EQ(Services().messages->shown.size(), 2u);
    for (const auto& shown : Services().messages->shown) {
        EXPECT_EQ(shown.text, kCuatro);
        EXPECT_EQ(shown.style, vbOKOnly);
    }
    EXPECT_TRUE(Services().files->requests.empty());
    EXPECT_FALSE(m->Timer2.Enabled());
    EXPECT_EQ(m->docment, 4);

    m->comun(5, 1);
    EXPECT_EQ(m->docment, 5);
    EXPECT_EQ(Captions().last(), QStringLiteral("Nuevo  5"));
    EXPECT_FALSE(m->Timer2.Enabled()); // no preferences dialog for a new window

    // Numbers are never given twice: closing number 2 does not free it.
    // (Becoming active shows the document's settings in the bars, which marks it changed.)
    m->mdiArea->setActiveSubWindow(m->mdiArea->subWindowList(QMdiArea::CreationOrder)[1]);
    Document(1)->Modificado = false;
    m->comun(1, 3);
    EXPECT_EQ(Names(), (std::vector<QString>{QString(), "Nuevo  1", "Nuevo  3", "Nuevo  4", "Nuevo  5"}));
    EXPECT_EQ(m->docment, 4);
    m->comun(5, 1);
    EXPECT_EQ(Captions().last(), QStringLiteral("Nuevo  6"));
}

TEST_F(DocumentCommandsTest, ThePrinterSetupItemNamesTheDocumentItAppliesToNotAClosedOne)
{
    m->A1_Click();
    m->Timer2.setEnabled(false);
    ActiveDocument()->Modificado = false;
    m->comun(1, 3);
    ASSERT_EQ(ActiveDocument(), nullptr);
    m->A8_Click();
    ASSERT_NE(ActiveDocument(), nullptr);
    EXPECT_EQ(Instance<frmprefs>().windowTitle(), QStringLiteral("Preferencias para ") + ActiveDocument()->Caption());
    Instance<frmprefs>().cmdCancel_Click();
}

// After an open, and after the "Prefs" button, the printer set-up item's window is
// titled for the document opened, belongs to the main window as the other modeless
// windows do, and keeps its fixed frame.
TEST_F(DocumentCommandsTest, AfterAnOpenThePrinterSetupItemNamesThatDocumentAndStaysAboveTheMainWindow)
{
    Form3* doc = OpenFromFiles(QStringLiteral("sorteo.dv0"));
    ASSERT_NE(doc, nullptr);
    frmprefs& prefs = Instance<frmprefs>();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "after the open" : "after the Prefs button");
        if (round == 1) {
            Services().dialogs->expect([](QWidget* w) { static_cast<frmprefs*>(w)->cmdCancel_Click(); });
            m->Command2_Click(1);
        }
        m->A8_Click();
        ASSERT_TRUE(prefs.isVisible());
        EXPECT_EQ(prefs.windowTitle().toStdString(), ("Preferencias para " + doc->Caption()).toStdString());
        EXPECT_EQ(prefs.parentWidget(), m);
        ASSERT_NE(prefs.windowHandle(), nullptr);
        EXPECT_EQ(prefs.windowHandle()->transientParent(), m->windowHandle());
        const Qt::WindowFlags flags = prefs.windowFlags();
        EXPECT_EQ(prefs.windowType(), Qt::Dialog);
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(prefs.minimumSize(), prefs.maximumSize());
        EXPECT_EQ(prefs.windowModality(), Qt::NonModal);
        prefs.cmdCancel_Click();
    }
}

TEST_F(DocumentCommandsTest, TheNewDocumentsPreferencesDialogOpensOnTheTickAndCancelKeepsTheEnvironment)
{
    m->Timer1.setEnabled(true);
    m->A1_Click();
    Form3& doc = *ActiveDocument();
    const Preferencias environment = Entorno;
    bool shown = false;
    Services().dialogs->expect([&](QWidget* w) {
        auto* prefs = qobject_cast<frmprefs*>(w);
        ASSERT_NE(prefs, nullptr);
        shown = true;
        EXPECT_EQ(prefs->windowTitle(), QStringLiteral("Preferencias para Nuevo  1"));
        EXPECT_FALSE(m->Timer1.Enabled()); // the poll waits for the dialog
        doc.Pref.H = environment.H + 40;   // cancelling must take this back
        prefs->cmdCancel_Click();
    });
    m->Timer2.tick();
    EXPECT_TRUE(shown);
    EXPECT_EQ(doc.Pref.H, environment.H);
    EXPECT_EQ(doc.Pref.tipo, environment.tipo);
    EXPECT_EQ(doc.Pref.MARGENI, environment.MARGENI);
    EXPECT_FALSE(m->Timer2.Enabled());
    EXPECT_TRUE(m->Timer1.Enabled());
}

// Files saved into a folder whose name holds a "." stay in that folder under the
// chosen name; opening them while their document is open is refused.
TEST_F(DocumentCommandsTest, SaveAsIntoADottedFolderAndOpenAgain)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("lote.2024")));
    const QString first = Path(QStringLiteral("lote.2024/decimo.dv0"));
    const QString second = Path(QStringLiteral("lote.2024/quinto.dv0"));
    const QString firstBase = Path(QStringLiteral("lote.2024/decimo"));

    Form3& doc = NewDocument();
    Services().files->expectPath(first);
    ExpectNoTableMessage();
    m->comun(1, 5);
    ASSERT_EQ(Services().files->requests.size(), 1u);
    EXPECT_EQ(Services().files->requests[0].title, QStringLiteral("Guardar como "));
    EXPECT_EQ(Services().files->requests[0].flags, 2);
    for (const char* ext : {".dv0", ".mv0", ".tv0"})
        EXPECT_TRUE(QFile::exists(firstBase + QString::fromLatin1(ext))) << ext;
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("lote.dv0"))));
    EXPECT_EQ(doc.Caption(), first);
    EXPECT_EQ(Names(), (std::vector<QString>{QString(), firstBase}));
    EXPECT_FALSE(doc.Modificado);

    // A second document in the same folder has files of its own.
    NewDocument();
    Services().files->expectPath(second);
    ExpectNoTableMessage();
    m->comun(1, 4);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("lote.2024/quinto.mv0"))));
    EXPECT_EQ(Names(), (std::vector<QString>{QString(), firstBase, Path(QStringLiteral("lote.2024/quinto"))}));

    Services().files->expectPath(first);
    Services().messages->expect(vbOK);
    m->comun(1, 2);
    EXPECT_EQ(Services().messages->shown.back().text, QStringLiteral("¡El archivo ya está abierto!"));
    EXPECT_EQ(Services().messages->shown.back().style, vbExclamation);
    EXPECT_EQ(m->docment, 2);

    // Once it is closed, the same file opens under its base path.
    m->mdiArea->setActiveSubWindow(m->mdiArea->subWindowList(QMdiArea::CreationOrder)[0]);
    ActiveDocument()->Modificado = false;
    m->comun(1, 3);
    EXPECT_EQ(m->docment, 1);
    Services().files->expectPath(first);
    m->comun(1, 2);
    EXPECT_EQ(Services().files->requests.back().title, QStringLiteral("Abrir archivo"));
    EXPECT_EQ(m->docment, 2);
    EXPECT_EQ(ActiveDocument()->Caption(), firstBase);
    EXPECT_EQ(Names().back(), firstBase);

    // Save on a named document writes its files without asking for a name.
    const size_t asked = Services().files->requests.size();
    ActiveDocument()->Modificado = true;
    ExpectNoTableMessage();
    m->comun(1, 4);
    EXPECT_EQ(Services().files->requests.size(), asked);
    EXPECT_FALSE(ActiveDocument()->Modificado);
}

// Save, Save as and the Yes of the close question never take the files of another
// open document; the document's own name is always accepted.
TEST_F(DocumentCommandsTest, NoSaveTakesTheFilesOfAnotherOpenDocument)
{
    Form3& owner = NewDocument();
    Services().files->expectPath(Path(QStringLiteral("a.dv0")));
    ExpectNoTableMessage();
    m->comun(1, 4);
    const QByteArray before = testsupport::ReadBytes(Path(QStringLiteral("a.dv0")));
    ASSERT_FALSE(before.isEmpty());

    struct Case {
        const char* name;
        std::function<void()> save;
        QString chosen;
    };
    const Case cases[] = {
        {"save", [this] { m->comun(1, 4); }, Path(QStringLiteral("a.dv0"))},
        {"save as", [this] { m->comun(1, 5); }, Path(QStringLiteral("a.dv0"))},
        {"save as, same base without extension", [this] { m->comun(1, 5); }, Path(QStringLiteral("a"))},
        {"the close question's yes",
         [this] {
             AnswerQuestion(true, true);
             ActiveDocument()->parentWidget()->close();
         },
         Path(QStringLiteral("a.dv0"))},
    };
    Form3& other = NewDocument();
    other.Pref.H = owner.Pref.H + 33;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Services().messages->shown.clear();
        Services().files->expectPath(c.chosen);
        Services().messages->expect(vbOK);
        c.save();
        ASSERT_EQ(Services().messages->shown.size(), 1u);
        EXPECT_EQ(Services().messages->shown[0].text, Texto(141));
        EXPECT_EQ(Services().messages->shown[0].style, vbInformation);
        EXPECT_EQ(Services().messages->shown[0].title, QStringLiteral("Velantrio"));
        ASSERT_EQ(ActiveDocument(), &other);
        EXPECT_TRUE(other.IsLoaded());
        EXPECT_EQ(other.Caption(), QStringLiteral("Nuevo  2"));
        EXPECT_EQ(Names(), (std::vector<QString>{QString(), Path(QStringLiteral("a")), "Nuevo  2"}));
        EXPECT_EQ(testsupport::ReadBytes(Path(QStringLiteral("a.dv0"))), before);
    }

    // The owner may save as its own caption, or as its own base.
    m->mdiArea->setActiveSubWindow(m->mdiArea->subWindowList(QMdiArea::CreationOrder)[0]);
    for (const QString& own : {Path(QStringLiteral("a.dv0")), Path(QStringLiteral("a"))}) {
        Services().files->expectPath(own);
        ExpectNoTableMessage();
        m->comun(1, 5);
        EXPECT_EQ(owner.Caption(), own);
    }
    EXPECT_EQ(Names(), (std::vector<QString>{QString(), Path(QStringLiteral("a")), "Nuevo  2"}));
}

// The newest open document's files are refused like an older one's: its entry is the
// last of the list, so a check that stops one short would let two windows share files.
TEST_F(DocumentCommandsTest, SaveAsRefusesTheFilesOfTheNewestOpenDocument)
{
    Form3& older = NewDocument();
    NewDocument();
    Services().files->expectPath(Path(QStringLiteral("b.dv0")));
    ExpectNoTableMessage();
    m->comun(1, 4);
    const QByteArray before = testsupport::ReadBytes(Path(QStringLiteral("b.dv0")));
    ASSERT_FALSE(before.isEmpty());

    m->mdiArea->setActiveSubWindow(m->mdiArea->subWindowList(QMdiArea::CreationOrder)[0]);
    ASSERT_EQ(ActiveDocument(), &older);
    older.Pref.H += 33;
    Services().messages->shown.clear();
    Services().files->expectPath(Path(QStringLiteral("b.dv0")));
    Services().messages->expect(vbOK);
    m->comun(1, 5);
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_EQ(Services().messages->shown[0].text, Texto(141));
    EXPECT_EQ(older.Caption(), QStringLiteral("Nuevo  1"));
    EXPECT_EQ(Names(), (std::vector<QString>{QString(), "Nuevo  1", Path(QStringLiteral("b"))}));
    EXPECT_EQ(testsupport::ReadBytes(Path(QStringLiteral("b.dv0"))), before);
}

TEST_F(DocumentCommandsTest, CloseAllStopsAtACancelAndKeepsTheMainWindowOpen)
{
    for (int i = 0; i < 3; ++i)
        NewDocument();
    AnswerQuestion(false, true);  // the first closes without saving
    AnswerQuestion(false, false); // the second answers Cancelar
    m->comun(1, 155);
    EXPECT_EQ(Captions(), (QStringList{"Nuevo  2", "Nuevo  3"}));
    EXPECT_EQ(m->docment, 2);
    EXPECT_EQ(Names(), (std::vector<QString>{QString(), "Nuevo  2", "Nuevo  3"}));
    EXPECT_TRUE(m->IsLoaded());
    EXPECT_TRUE(m->isVisible());
    EXPECT_FALSE(m->SalDenegate);
    EXPECT_TRUE(Services().messages->shown.empty()); // no exit question

    // Without changes every document closes and the frame stays, empty.
    for (int i = 0; i < 2; ++i)
        Document(i)->Modificado = false;
    m->comun(1, 155);
    EXPECT_TRUE(m->mdiArea->subWindowList().isEmpty());
    EXPECT_EQ(m->docment, 0);
    EXPECT_EQ(m->DDOCU, 0);
    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(Services().messages->shown.empty());
}

TEST_F(DocumentCommandsTest, TheViewTogglesFollowTheirMarks)
{
    // From the frame's own menu, clicked: the toolbar and the status bar go and come.
    m->v1->trigger();
    EXPECT_TRUE(m->tbToolBar->isHidden());
    EXPECT_FALSE(m->v1->isChecked());
    EXPECT_FALSE(m->ShowToolBar);
    m->v1->trigger();
    EXPECT_FALSE(m->tbToolBar->isHidden());
    EXPECT_TRUE(m->v1->isChecked());
    m->v2->trigger();
    EXPECT_TRUE(m->sbStatusBar->isHidden());
    EXPECT_FALSE(m->ShowStBar);
    m->comun(3, 2);
    EXPECT_FALSE(m->sbStatusBar->isHidden());

    // From a document: its own marks; the frame's stay as they were.
    Form3& doc = NewDocument();
    doc.v1->setChecked(true);
    doc.v3->setChecked(true);
    m->comun(3, 1);
    EXPECT_TRUE(m->tbToolBar->isHidden());
    EXPECT_FALSE(doc.v1->isChecked());
    EXPECT_TRUE(m->v1->isChecked());
    m->comun(3, 3);
    EXPECT_TRUE(m->CoolBar2->isHidden());
    EXPECT_FALSE(doc.v3->isChecked());
    EXPECT_FALSE(m->ShowPropBar);
    m->comun(3, 3);
    EXPECT_FALSE(m->CoolBar2->isHidden());
    EXPECT_TRUE(m->ShowPropBar);

    // Every document closed: the frame's mark still says shown, so its first click
    // hides the hidden toolbar and the second shows it.
    doc.Modificado = false;
    m->comun(1, 3);
    m->comun(3, 1);
    EXPECT_TRUE(m->tbToolBar->isHidden());
    EXPECT_FALSE(m->v1->isChecked());
    m->comun(3, 1);
    EXPECT_FALSE(m->tbToolBar->isHidden());
}

TEST_F(DocumentCommandsTest, WindowArrangementTilesCascadesAndLinesUpIcons)
{
    NewDocument();
    NewDocument();
    const QRect area = m->mdiArea->viewport()->rect();
    const auto subs = m->mdiArea->subWindowList(QMdiArea::CreationOrder);

    m->comun(5, 4); // one above the other
    EXPECT_EQ(subs[0]->geometry(), QRect(area.left(), area.top(), area.width(), area.height() / 2));
    EXPECT_EQ(subs[1]->geometry().top(), area.top() + area.height() / 2);
    EXPECT_EQ(subs[1]->geometry().bottom(), area.bottom());
    m->comun(5, 5); // side by side
    EXPECT_EQ(subs[0]->geometry(), QRect(area.left(), area.top(), area.width() / 2, area.height()));
    EXPECT_EQ(subs[1]->geometry().right(), area.right());
    m->comun(5, 3);
    EXPECT_FALSE(subs[0]->isMaximized());
    EXPECT_NE(subs[0]->pos(), subs[1]->pos());

    subs[0]->showMinimized();
    subs[1]->showMinimized();
    subs[0]->move(300, 40);
    m->comun(5, 6);
    EXPECT_EQ(subs[0]->geometry().bottom(), area.bottom());
    EXPECT_EQ(subs[0]->x(), area.left());
    EXPECT_EQ(subs[1]->x(), subs[0]->geometry().right() + 1);
}

// A minimised window keeps its place among the icons: the others share the whole area.
TEST_F(DocumentCommandsTest, TilingLeavesAMinimisedWindowOut)
{
    for (int i = 0; i < 3; ++i)
        NewDocument();
    const QRect area = m->mdiArea->viewport()->rect();
    const auto subs = m->mdiArea->subWindowList(QMdiArea::CreationOrder);
    m->comun(5, 3); // cascaded: none is maximised
    subs[1]->showMinimized();
    ASSERT_TRUE(subs[1]->isMinimized());
    const QRect icon = subs[1]->geometry();
    for (const auto& [command, halves] : {std::pair{4, QRect(area.left(), area.top(), area.width(), area.height() / 2)},
                                          std::pair{5, QRect(area.left(), area.top(), area.width() / 2, area.height())}}) {
        SCOPED_TRACE(command);
        m->comun(5, command);
        EXPECT_EQ(subs[0]->geometry(), halves);
        EXPECT_EQ(subs[2]->geometry().bottomRight(), area.bottomRight());
        EXPECT_TRUE(subs[1]->isMinimized());
        EXPECT_EQ(subs[1]->geometry(), icon);
    }
}

// An opened document shows its own page, bars and labels at once, as after
// accepting its preferences, without waiting for another activation.
TEST_F(DocumentCommandsTest, AnOpenedDocumentShowsItsOwnSettingsAtOnce)
{
    const Preferencias p = ColouredPreferences();
    Form3* doc = OpenFromFiles(QStringLiteral("coloreado.dv0"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Picture2->BackColor(), p.colorescritorio);
    ASSERT_EQ(doc->Line1->UBound(), p.nguiash);
    for (int i = 1; i <= p.nguiash; ++i) {
        EXPECT_EQ((*doc->Line1)[i].BorderColor, p.colorguias) << i;
        EXPECT_TRUE((*doc->Line1)[i].Visible) << i;
    }
    ASSERT_EQ(doc->Line4->UBound(), 4);
    EXPECT_EQ(doc->Line6->UBound(), 1);
    EXPECT_TRUE((*doc->Line4)[1].Visible);
    EXPECT_EQ(m->CV->text(), QStringLiteral(" 4"));
    EXPECT_EQ(m->CH->text(), QStringLiteral(" 1"));
    EXPECT_EQ(m->area->text(), QStringLiteral("(") + Texto(123) + QStringLiteral("  100 x 140 mm)."));
    EXPECT_EQ(m->Label7->text(), QStringLiteral("ZOOM:") + rt::Str(doc->Zoom) + QStringLiteral(" %"));
    EXPECT_TRUE(doc->e22->isChecked());
    EXPECT_TRUE(m->tbToolBar->Buttons(14)->isChecked()) << "the centred alignment button";
}

// Opening, activating and showing a selected field's font leave a document
// unmodified, so closing it asks nothing; an edit still asks.
TEST_F(DocumentCommandsTest, ShowingADocumentNeverMarksItModified)
{
    Form3* doc = OpenFromFiles(QStringLiteral("intacto.dv0"));
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->Modificado) << "opened";
    doc->Form_Activate();
    EXPECT_FALSE(doc->Modificado) << "activated";
    doc->PICTEXT_MouseDown(1, 1, 0, 0, 0);
    EXPECT_EQ(doc->seleccionado, 1);
    m->Timer1_Timer();
    m->Timer1_Timer();
    ASSERT_FALSE(m->FONT->currentText().isEmpty());
    EXPECT_FALSE(doc->Modificado) << "a field selected and polled";
    m->comun(1, 3);
    EXPECT_EQ(m->docment, 0) << "closed without a question";

    const struct {
        const char* name;
        std::function<void(Form3&)> edit;
    } edits[] = {
        {"bold", [](Form3& d) {
             d.PICTEXT_MouseDown(1, 1, 0, 0, 0);
             d.Deflector(15, true);
         }},
        {"a guide pulled from the ruler", [](Form3& d) { d.REGH_MouseDown(1, 0, 50, 5); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        doc = OpenFromFiles(QStringLiteral("intacto.dv0"));
        ASSERT_TRUE(doc);
        e.edit(*doc);
        EXPECT_TRUE(doc->Modificado);
        AnswerQuestion(false, true);
        const size_t asked = Services().dialogs->shown.size();
        m->comun(1, 3);
        EXPECT_EQ(Services().dialogs->shown.size(), asked + 1);
        EXPECT_EQ(m->docment, 0);
    }
}

// Cascade leaves every window a usable size: one size for all, at least half the
// area, each a step further down and right, all inside the area.
TEST_F(DocumentCommandsTest, CascadeGivesEveryWindowAUsableSize)
{
    for (int i = 0; i < 4; ++i)
        NewDocument();
    Form3* active = ActiveDocument();
    const QRect area = m->mdiArea->viewport()->rect();
    m->comun(5, 3);
    const auto subs = m->mdiArea->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(subs.size(), 4);
    for (qsizetype i = 0; i < subs.size(); ++i) {
        SCOPED_TRACE(i);
        const QRect r = subs[i]->geometry();
        EXPECT_FALSE(subs[i]->isMaximized());
        EXPECT_EQ(r.size(), subs[0]->size());
        EXPECT_GE(r.width(), area.width() / 2);
        EXPECT_GE(r.height(), area.height() / 2);
        EXPECT_TRUE(area.contains(r));
        if (i > 0) {
            EXPECT_GT(r.left(), subs[i - 1]->geometry().left());
            EXPECT_GT(r.top(), subs[i - 1]->geometry().top());
        }
    }
    EXPECT_EQ(ActiveDocument(), active);
}

// The preferences dialog's openers need a document: with none open they have the
// main window make one, as New does, and the dialog works on it.
TEST_F(DocumentCommandsTest, ThePreferencesOpenersMakeADocumentWhenNoneIsOpen)
{
    Services().dialogs->expect([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Preferencias para Nuevo  1"));
        static_cast<frmprefs*>(w)->cmdCancel_Click();
    });
    EXPECT_TRUE(AbrePreferenciasDocumento());
    EXPECT_EQ(Captions(), QStringList{"Nuevo  1"});
    EXPECT_EQ(m->docment, 1);
    EXPECT_FALSE(m->Timer2.Enabled());
}

TEST(WindowTiling, SharesTheAreaWithoutGapsOrOverlap)
{
    EXPECT_TRUE(MosaicoVentanas(QRect(0, 0, 100, 100), 0, true).empty());
    const std::vector<QRect> rows = MosaicoVentanas(QRect(10, 20, 300, 100), 3, true);
    EXPECT_EQ(rows, (std::vector<QRect>{QRect(10, 20, 300, 33), QRect(10, 53, 300, 33), QRect(10, 86, 300, 34)}));
    const std::vector<QRect> columns = MosaicoVentanas(QRect(0, 0, 101, 50), 2, false);
    EXPECT_EQ(columns, (std::vector<QRect>{QRect(0, 0, 50, 50), QRect(50, 0, 51, 50)}));
}

// What each pair of comun does where the user sees it, with one untitled document
// open; the pairs of commands the other areas of the frame build are checked by
// the command each reaches.
TEST_F(DocumentCommandsTest, EveryPairOfTheRouterRunsItsCommand)
{
    struct Case {
        Integer men, opt;
        std::function<void()> script; // the answers the command will ask for
        std::function<void()> check;
    };
    const auto noScript = [] {};
    const Case cases[] = {
        {1, 1, noScript, [this] { EXPECT_EQ(m->docment, 2); EXPECT_TRUE(m->Timer2.Enabled()); }},
        {1, 2, [] { Services().files->expectPath(std::nullopt); },
         [] { EXPECT_EQ(Services().files->requests.at(0).title, QStringLiteral("Abrir archivo")); }},
        {1, 3, [] { ActiveDocument()->Modificado = false; }, [this] { EXPECT_EQ(m->docment, 0); }},
        {1, 4, [] { Services().files->expectPath(std::nullopt); },
         [] { EXPECT_EQ(Services().files->requests.at(0).title, QStringLiteral("Guardar archivo")); }},
        {1, 5, [] { Services().files->expectPath(std::nullopt); },
         [] { EXPECT_EQ(Services().files->requests.at(0).title, QStringLiteral("Guardar como ")); }},
        {1, 11, [] { ActiveDocument()->Modificado = false; Services().messages->expect(vbNo); },
         [this] {
             QApplication::processEvents();
             EXPECT_EQ(Services().messages->shown.at(0).text, Texto(981));
             EXPECT_EQ(m->docment, 0);
             EXPECT_TRUE(m->isVisible());
         }},
        {1, 155, [] { ActiveDocument()->Modificado = false; },
         [this] { EXPECT_EQ(m->docment, 0); EXPECT_TRUE(Services().messages->shown.empty()); }},
        {3, 1, noScript, [this] { EXPECT_TRUE(m->tbToolBar->isHidden()); }},
        {3, 2, noScript, [this] { EXPECT_TRUE(m->sbStatusBar->isHidden()); }},
        {3, 3, [] { ActiveDocument()->v3->setChecked(true); }, [this] { EXPECT_TRUE(m->CoolBar2->isHidden()); }},
        {3, 5, [] { Services().dialogs->expect([](QWidget* w) { static_cast<frmOptions*>(w)->cmdCancel_Click(); }); },
         [] { EXPECT_EQ(Services().dialogs->shown, (std::vector<QString>{QStringLiteral("frmOptions")})); }},
        {5, 1, noScript, [this] { EXPECT_EQ(m->docment, 2); EXPECT_FALSE(m->Timer2.Enabled()); }},
        {6, 1, noScript,
         [] {
             ASSERT_EQ(Services().help->pages.size(), 1u);
             EXPECT_TRUE(Services().help->pages[0].first.endsWith(QStringLiteral("/AYUDAVEL.CHM")));
             EXPECT_EQ(Services().help->pages[0].second, QStringLiteral("PAGE19.htm"));
         }},
        {6, 3, [] { Services().dialogs->expect([](QWidget* w) { w->hide(); }); },
         [] { EXPECT_EQ(Services().dialogs->shown, (std::vector<QString>{QStringLiteral("frmAbout")})); }},
        // Not commands: nothing happens and nothing is reported.
        {6, 2, noScript, [this] { EXPECT_EQ(m->docment, 1); }},
        {2, 3, noScript, [this] { EXPECT_EQ(m->docment, 1); }},
        {7, 1, noScript, [this] { EXPECT_EQ(m->docment, 1); }},
        {1, 154, noScript, [this] { EXPECT_EQ(m->docment, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.men << ", " << c.opt << ")");
        TearDown();
        testsupport::InstallFresh();
        SetUp();
        NewDocument();
        m->Timer2.setEnabled(false);
        c.script();
        m->comun(c.men, c.opt);
        c.check();
        EXPECT_EQ(Services().files->pending() + Services().messages->pending() + Services().dialogs->pending(), 0u);
        m->Timer2.setEnabled(false);
    }

    using C = void (frmMain::*)();
    const std::vector<std::tuple<Integer, Integer, C>> elsewhere = {
        {1, 6, &frmMain::importaplantilla}, {1, 7, &frmMain::cuadropreferencias}, {1, 8, &frmMain::A8_Click},
        {1, 9, &frmMain::vistapreliminar},  {1, 10, &frmMain::a10_Click},         {1, 153, &frmMain::Label7_Click},
        {2, 1, &frmMain::deshacer},         {2, 5, &frmMain::lineasguia},         {2, 6, &frmMain::prefsdocumento},
        {3, 4, &frmMain::v4_Click},         {4, 1, &frmMain::editortablas},       {4, 2, &frmMain::cargaplantilla},
        {4, 3, &frmMain::ajustepropiedades}, {5, 2, &frmMain::renovar},
    };
    for (const auto& [men, opt, command] : elsewhere) {
        SCOPED_TRACE(testing::Message() << "(" << men << ", " << opt << ")");
        const auto& table = frmMain::TablaOrdenMenu();
        const auto row = std::find_if(table.begin(), table.end(),
                                      [men, opt](const frmMain::OrdenMenu& r) { return r.men == men && r.opt == opt; });
        ASSERT_NE(row, table.end());
        EXPECT_TRUE(row->orden == command);
    }
}

} // namespace
