// The main window's document commands and menu router as the user drives them:
// New up to the limit, the deferred preferences dialog, Open, Save and Save as with
// their refusals, close all, the View toggles and every pair of comun.

#include "page_in_view.h"
#include "window_fixture.h"

#include "document/document_window_fixture.h"

#include "document/document_files.h"
#include "document/form3.h"
#include "document/preferences_file.h"
#include "platform/qt_services.h"
#include "prefs/environment_options.h"
#include "printing/preview_window.h"
#include "printing/print_parameters_window.h"
#include "printing/table_panel.h"
#include "prefs/preferences_openers.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "support/document_fixtures.h"
#include "support/key_presses.h"
#include "support/screen_ratio.h"
#include "support/scripted_services.h"
#include "tools/guide_file.h"
#include "tools/guide_lines_dialog.h"
#include "tools/template_chooser.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QWindow>

#include <functional>
#include <map>
#include <limits>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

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
    // A document of these preferences and fields, saved once by the program (so that it
    // holds what the program writes) and opened again through Open; the bytes it was
    // saved with.
    QByteArray SavedOnceAndOpened(const QString& path, const Preferencias& pref, const std::vector<StoredField>& fields)
    {
        SaveDocumentFiles(path, DocumentFilesContents{pref, fields, ListaCambios(), doctest::DesignTable(),
                                                      std::vector<Imagen>(1), 0});
        Services().files->expectPath(path);
        m->comun(1, 2);
        ExpectNoTableMessage();
        m->comun(1, 4);
        m->comun(1, 3);
        const QByteArray saved = testsupport::ReadBytes(path);
        Services().files->expectPath(path);
        m->comun(1, 2);
        return saved;
    }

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
    Form3* OpenFromFiles(const QString& name, const Preferencias& pref = ColouredPreferences())
    {
        const QString path = Path(name);
        const std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 30))};
        SaveDocumentFiles(path, DocumentFilesContents{pref, fields, ListaCambios(), doctest::DesignTable(),
                                                      std::vector<Imagen>(1), 0});
        Services().files->expectPath(path);
        m->comun(1, 2);
        return ActiveDocument();
    }

    // Líneas guía > Exportar, into the path the save dialog is given.
    void ExportGuides()
    {
        Services().dialogs->expect([](QWidget* w) {
            auto& dialog = static_cast<guias&>(*w);
            dialog.Command3_Click(2);
            dialog.Command1[1]->click();
        });
        m->comun(2, 5);
    }
    // Opciones de entorno > Guardar, into the path the save dialog is given.
    void SaveEnvironmentOptions()
    {
        Services().dialogs->expect([](QWidget* w) {
            auto& options = static_cast<frmOptions&>(*w);
            options.Command1_Click();
            options.cmdCancel_Click();
        });
        m->v5_Click();
    }

    // Open, as Ctrl+O runs it, with a message expected when refused.
    Form3* OpenAs(const QString& path, bool refused = false)
    {
        Services().messages->shown.clear();
        Services().files->expectPath(path);
        if (refused)
            Services().messages->expect(vbOK);
        m->comun(1, 2);
        if (refused) {
            EXPECT_EQ(Services().messages->shown.size(), 1u);
            EXPECT_TRUE(!Services().messages->shown.empty()
                        && Services().messages->shown[0].text == QStringLiteral("¡El archivo ya está abierto!"));
        }
        return ActiveDocument();
    }

    QTemporaryDir dir;
    frmMain* m = nullptr;
};

// Every folder and file below folder, by its path there.
QStringList Tree(const QString& folder)
{
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(folder).relativeFilePath(it.next());
    paths.sort();
    return paths;
}

// Says Sí to every question box shown, as a user who trusts the question does, and
// keeps what it asked.
class SaysYes : public QObject {
public:
    SaysYes() { qApp->installEventFilter(this); }
    ~SaysYes() override { qApp->removeEventFilter(this); }
    QStringList asked;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show) {
            asked << box->text();
            QTimer::singleShot(0, box, [box] {
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            });
        }
        return false;
    }
};

// The user who looks in a file dialog over folder for a way to change its files: on
// the subfolder and on the file named, the list's own menu (a right click), Delete
// and F2 (Sí to any question, a new name typed into any editor); then the file
// dropped on the subfolder. Gives each way that offered a change or made one.
QStringList TryToChangeFiles(QFileDialog& dialog, const QString& folder, const QString& subfolder, const QString& file)
{
    QStringList offered;
    dialog.setDirectory(folder);
    QApplication::setActiveWindow(&dialog);
    auto* view = dialog.findChild<QAbstractItemView*>(
        dialog.viewMode() == QFileDialog::Detail ? QStringLiteral("treeView") : QStringLiteral("listView"));
    if (!view || !view->isVisible())
        return {QStringLiteral("no list shown")};
    QAbstractItemModel* model = view->model();
    const auto row = [&](const QString& name) {
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
            if (const QModelIndex index = model->index(r, 0, view->rootIndex()); index.data().toString() == name)
                return index;
        return QModelIndex();
    };
    // The folder is read in the background.
    const QDeadlineTimer bound(20000);
    while ((!row(subfolder).isValid() || !row(file).isValid()) && !bound.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    SaysYes user;
    for (const QString& name : {subfolder, file}) {
        const QModelIndex index = row(name);
        if (!index.isValid()) {
            offered << name + QStringLiteral(": gone from the list");
            continue;
        }
        view->setFocus();
        view->setCurrentIndex(index);
        // The list's own menu, as a right click on the row opens it; the user reads
        // it and leaves it.
        bool menuShown = false;
        const QObject reading; // the look at the menu ends with this turn
        QTimer::singleShot(0, &reading, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            menuShown = true;
            for (const QAction* a : menu->actions()) {
                const QString action = a->objectName();
                if (a->isVisible() && a->isEnabled()
                    && (action == QLatin1String("qt_rename_action") || action == QLatin1String("qt_delete_action")))
                    offered << name + QStringLiteral(": the menu offers ") + a->text();
            }
            menu->close();
        });
        const QPoint at = view->visualRect(index).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &click);
        if (!menuShown)
            offered << name + QStringLiteral(": no menu");
        // The dialog has the keys again once its menu is gone.
        QApplication::setActiveWindow(&dialog);
        testsupport::PressKey(view, Qt::Key_Delete);
        for (const QString& question : std::exchange(user.asked, {}))
            offered << name + QStringLiteral(": Delete asked ") + question;
        testsupport::PressKey(view, Qt::Key_F2);
        for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>()) {
            if (!editor->isVisible())
                continue;
            offered << name + QStringLiteral(": F2 opened its name for editing");
            editor->setText(QStringLiteral("renombrado"));
            testsupport::PressKey(editor, Qt::Key_Return);
        }
        QApplication::processEvents();
    }
    // What the list does with the file dropped on the subfolder.
    if (const QModelIndex from = row(file), onto = row(subfolder); from.isValid() && onto.isValid()) {
        const std::unique_ptr<QMimeData> dragged(model->mimeData({from}));
        if (model->dropMimeData(dragged.get(), Qt::MoveAction, -1, -1, onto))
            offered << file + QStringLiteral(": dropped into ") + subfolder;
    }
    for (const QString& question : user.asked)
        offered << QStringLiteral("asked ") + question;
    return offered;
}

// A document of three table rows labelled label, written in lower case in folder
// and then renamed to the spellings given (preferences, fields, table).
void WriteSpelt(const QString& folder, const QString& label, const QStringList& names)
{
    Preferencias pref = doctest::RoundPreferences();
    pref.etiqueta1 = label;
    Tabla table = doctest::DesignTable();
    table.filas = 3;
    table.fila = {FilaTabla(), {1, QStringLiteral("K1"), 1, 1}, {2, QStringLiteral("K2"), 1, 2},
                  {3, QStringLiteral("K3"), 1, 3}};
    const std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 30))};
    QTemporaryDir scratch;
    const QString written = scratch.filePath(QStringLiteral("doc"));
    SaveDocumentFiles(written + QStringLiteral(".dv0"),
                      DocumentFilesContents{pref, fields, ListaCambios(), table, std::vector<Imagen>(1), 0});
    int k = 0;
    for (const char* ext : {".dv0", ".mv0", ".tv0"})
        ASSERT_TRUE(QFile::rename(written + QLatin1String(ext), QDir(folder).filePath(names[k++])));
}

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
    EXPECT_EQ(Services().files->requests[0].flags, 0) << "the save asks, naming the files; the dialog does not";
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

    // Either document's files are refused: the newest's entry is the last of the list.
    for (const QString& again : {first, second}) {
        SCOPED_TRACE(again.toStdString());
        Services().messages->shown.clear();
        Services().files->expectPath(again);
        Services().messages->expect(vbOK);
        m->comun(1, 2);
        ASSERT_EQ(Services().messages->shown.size(), 1u);
        EXPECT_EQ(Services().messages->shown[0].text, QStringLiteral("¡El archivo ya está abierto!"));
        EXPECT_EQ(Services().messages->shown[0].style, vbExclamation);
        EXPECT_EQ(m->docment, 2);
    }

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
         [] {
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

// Every entry of a folder, hidden ones too.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A save that would write over files that are not the document's own asks first,
// naming them, whatever form the typed name takes: No writes nothing, Yes writes
// all three; the document's own files are then saved over without a question. A
// link is a file that is there, even when what it points to is not: a save would
// write through it into another folder. An opened document's own files are those
// it was opened from.
TEST_F(DocumentCommandsTest, SaveAsAsksBeforeWritingOverFilesThatAreNotTheDocumentsOwn)
{
    const struct Case {
        const char* typed;                 // in the save dialog
        const char* base;                  // the files the save writes
        std::vector<const char*> existing; // the other document's files there
        bool links = false;                // they are links to files not there, in another folder
    } cases[] = {
        {"otro", "otro", {".dv0", ".mv0", ".tv0"}}, // a bare name, as the help teaches
        {"otro.dv0", "otro", {".dv0", ".mv0", ".tv0"}},
        {"sorteo.2026", "sorteo.2026", {".dv0", ".mv0", ".tv0"}},
        {"sorteo.2026.dv0", "sorteo.2026", {".mv0"}},
        {"enlace.dv0", "enlace", {".dv0"}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString folder = Path(QStringLiteral("caso%1").arg(++n));
        const QString elsewhere = Path(QStringLiteral("otra%1").arg(n));
        ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(elsewhere));
        const QString typed = folder + u'/' + QString::fromLatin1(c.typed);
        const QString base = folder + u'/' + QString::fromLatin1(c.base);
        QStringList existing;
        for (const char* ext : c.existing) {
            existing << base + QString::fromLatin1(ext);
            if (c.links)
                ASSERT_TRUE(QFile::link(elsewhere + u'/' + QString::fromLatin1(c.base) + QString::fromLatin1(ext),
                                        existing.last()));
            else
                testsupport::WriteBytes(existing.last(), "de otro documento");
        }
        const QStringList before = Entries(folder);
        Form3& doc = NewDocument();
        const QString untitled = doc.Caption();
        const std::vector<QString> names = Names();

        Services().messages->shown.clear();
        Services().files->expectPath(typed);
        Services().messages->expect(vbNo);
        m->comun(1, 5);
        ASSERT_EQ(Services().messages->shown.size(), 1u);
        const auto& question = Services().messages->shown[0];
        for (const char* ext : {".dv0", ".mv0", ".tv0"}) {
            const QString file = base + QString::fromLatin1(ext);
            EXPECT_EQ(question.text.contains(file), existing.contains(file)) << ext << ": " << question.text.toStdString();
        }
        EXPECT_EQ(question.style, platform::vbYesNo | vbExclamation | platform::vbDefaultButton2);
        EXPECT_EQ(question.title, QStringLiteral("Velantrio"));
        EXPECT_EQ(Entries(folder), before) << "nothing written";
        EXPECT_EQ(Entries(elsewhere), QStringList()) << "nothing written through a link";
        for (const QString& file : existing) {
            if (c.links)
                EXPECT_FALSE(QFileInfo(file).exists()) << "it still points to nothing";
            else
                EXPECT_EQ(testsupport::ReadBytes(file), QByteArray("de otro documento"));
        }
        EXPECT_EQ(doc.Caption(), untitled);
        EXPECT_EQ(Names(), names);

        Services().messages->shown.clear();
        Services().files->expectPath(typed);
        Services().messages->expect(platform::vbYes);
        ExpectNoTableMessage();
        m->comun(1, 5);
        EXPECT_EQ(Services().messages->shown.size(), 2u);
        EXPECT_EQ(Entries(folder), (QStringList{QString::fromLatin1(c.base) + ".dv0", QString::fromLatin1(c.base) + ".mv0",
                                                QString::fromLatin1(c.base) + ".tv0"}));
        for (const QString& file : existing)
            EXPECT_NE(testsupport::ReadBytes(file), QByteArray("de otro documento"));
        EXPECT_EQ(doc.Caption(), typed);
        EXPECT_EQ(Names().back(), base);
        EXPECT_FALSE(doc.Modificado);

        // They are the document's own now.
        Services().messages->shown.clear();
        Services().files->expectPath(typed);
        ExpectNoTableMessage();
        m->comun(1, 5);
        EXPECT_EQ(Services().messages->shown.size(), 1u) << "the table message alone";
        m->comun(1, 3);
    }

    ASSERT_TRUE(OpenFromFiles(QStringLiteral("abierto.dv0")));
    for (const QString& own : {Path(QStringLiteral("abierto.dv0")), Path(QStringLiteral("abierto"))}) {
        SCOPED_TRACE(own.toStdString());
        Services().messages->shown.clear();
        Services().files->expectPath(own);
        ExpectNoTableMessage();
        m->comun(1, 5);
        EXPECT_EQ(Services().messages->shown.size(), 1u) << "the table message alone";
        EXPECT_EQ(ActiveDocument()->Caption(), own);
    }
}

// A name with a dot keeps its whole name: its three files are written under it,
// beside another document named by the part before the dot, and opening its .dv0
// reads its own fields and table, not that document's.
TEST_F(DocumentCommandsTest, ANameWithADotKeepsItsWholeName)
{
    Tabla otherTable;
    otherTable.costepart = 7;
    const std::vector<StoredField> otherFields{StoredField{}, doctest::Stored(doctest::LabelField("a", 10, 10)),
                                               doctest::Stored(doctest::LabelField("b", 20, 20))};
    SaveDocumentFiles(Path(QStringLiteral("sorteo.dv0")),
                      DocumentFilesContents{doctest::RoundPreferences(), otherFields, ListaCambios(), otherTable,
                                            std::vector<Imagen>(1), 0});
    const QStringList others{"sorteo.dv0", "sorteo.mv0", "sorteo.tv0"};
    std::map<QString, QByteArray> otherBytes;
    for (const QString& f : others)
        otherBytes[f] = testsupport::ReadBytes(Path(f));

    for (const auto& [typed, base] : {std::pair{"sorteo.2026", "sorteo.2026"}, std::pair{"sorteo.2025.dv0", "sorteo.2025"}}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(OpenFromFiles(QStringLiteral("origen.dv0")));
        Services().messages->shown.clear();
        Services().files->expectPath(Path(QString::fromLatin1(typed)));
        ExpectNoTableMessage();
        m->comun(1, 5);
        EXPECT_EQ(Services().messages->shown.size(), 1u) << "a free name asks nothing";
        for (const char* ext : {".dv0", ".mv0", ".tv0"})
            EXPECT_TRUE(QFile::exists(Path(QString::fromLatin1(base) + QString::fromLatin1(ext)))) << ext;
        for (const QString& f : others)
            EXPECT_EQ(testsupport::ReadBytes(Path(f)), otherBytes[f]) << f.toStdString();
        m->comun(1, 3);

        Services().files->expectPath(Path(QString::fromLatin1(base) + ".dv0"));
        m->comun(1, 2);
        Form3* doc = ActiveDocument();
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->Caption(), Path(QString::fromLatin1(base)));
        EXPECT_EQ(doc->PICTEXT->UBound(), 1) << "its own field file";
        EXPECT_EQ(doc->Campos.at(1).tipo, CampoNumero);
        EXPECT_EQ(doc->Tbl.costepart, doctest::DesignTable().costepart) << "its own table file";
        doc->Modificado = false;
        m->comun(1, 3);
    }
}

// The files of an open document, reached through a link or another spelling of
// their path, are that document's: Open refuses them as already open, and Save as
// of another document refuses them as another document's.
TEST_F(DocumentCommandsTest, TheSameFilesThroughALinkOrAnotherSpellingAreAlreadyOpen)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("lote")));
    Form3* opened = OpenFromFiles(QStringLiteral("lote/a.dv0"));
    ASSERT_TRUE(opened);
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("lote/a.dv0")), Path(QStringLiteral("enlace.dv0"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("lote")), Path(QStringLiteral("carpeta"))));
    const QByteArray before = testsupport::ReadBytes(Path(QStringLiteral("lote/a.dv0")));
    Form3& other = NewDocument();
    const QString spellings[] = {Path(QStringLiteral("lote/../lote/a.dv0")), Path(QStringLiteral("lote/./a.dv0")),
                                 Path(QStringLiteral("enlace.dv0")), Path(QStringLiteral("carpeta/a.dv0"))};
    for (const QString& spelling : spellings) {
        SCOPED_TRACE(spelling.toStdString());
        Services().messages->shown.clear();
        Services().files->expectPath(spelling);
        Services().messages->expect(vbOK);
        m->comun(1, 2);
        ASSERT_EQ(Services().messages->shown.size(), 1u);
        EXPECT_EQ(Services().messages->shown[0].text, QStringLiteral("¡El archivo ya está abierto!"));
        EXPECT_EQ(m->docment, 2);
        ASSERT_EQ(ActiveDocument(), opened) << "the open one comes to the front";

        m->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other.parentWidget()));
        Services().messages->shown.clear();
        Services().files->expectPath(spelling);
        Services().messages->expect(vbOK);
        m->comun(1, 5);
        ASSERT_EQ(Services().messages->shown.size(), 1u);
        EXPECT_EQ(Services().messages->shown[0].text, Texto(141));
        EXPECT_EQ(other.Caption(), QStringLiteral("Nuevo  2"));
        EXPECT_EQ(testsupport::ReadBytes(Path(QStringLiteral("lote/a.dv0"))), before);
    }
}

// Every way that opens a document goes through the one open: the files of an open
// document, by whatever name they are reached (the guide file beside them, a hard
// link), are refused as already open, and no second window holds them.
TEST_F(DocumentCommandsTest, EveryWayThatOpensADocumentRefusesTheFilesOfAnOpenOne)
{
    Form3* open = OpenFromFiles(QStringLiteral("sorteo.dv0"));
    ASSERT_TRUE(open);
    ExportGuideFile(Path(QStringLiteral("sorteo.gv0")), open->Pref);
    for (const QString ext : {".dv0", ".mv0", ".tv0", ".gv0"})
        ASSERT_EQ(::link(QFile::encodeName(Path("sorteo" + ext)).constData(),
                         QFile::encodeName(Path("enlace" + ext)).constData()),
                  0);
    // The template chooser answered with Cargar grupo on path.
    const auto group = [this](std::function<void(frmMain&)> command) {
        return [this, command](const QString& path) {
            Services().dialogs->expect([path](QWidget* w) {
                auto& chooser = static_cast<Form1&>(*w);
                chooser.archivo->setText(path);
                chooser.Command1_Click(1);
            });
            command(*m);
        };
    };
    const struct {
        const char* way;
        std::function<void(const QString&)> open;
        QStringList files;
    } ways[] = {
        {"Open",
         [this](const QString& path) {
             Services().files->expectPath(path);
             m->comun(1, 2);
         },
         {"sorteo.dv0", "enlace.dv0"}},
        {"the Plantillas button", group([](frmMain& f) { f.Command2_Click(3); }),
         {"sorteo.gv0", "sorteo.dv0", "enlace.gv0", "enlace.dv0"}},
        {"Archivo > Importar plantilla", group([](frmMain& f) { f.comun(1, 6); }), {"sorteo.gv0", "enlace.gv0"}},
        {"Herramientas > Cargar plantilla", group([](frmMain& f) { f.comun(4, 2); }),
         {"sorteo.gv0", "enlace.mv0"}},
    };
    for (const auto& way : ways) {
        for (const QString& file : way.files) {
            SCOPED_TRACE(std::string(way.way) + ", " + file.toStdString());
            Services().messages->shown.clear();
            Services().messages->expect(vbOK);
            way.open(Path(file));
            ASSERT_EQ(Services().messages->shown.size(), 1u);
            EXPECT_EQ(Services().messages->shown[0].text, QStringLiteral("¡El archivo ya está abierto!"));
            EXPECT_EQ(Services().messages->shown[0].style, vbExclamation);
            EXPECT_EQ(m->mdiArea->subWindowList().size(), 1);
            EXPECT_EQ(m->docment, 1);
            EXPECT_EQ(ActiveDocument(), open);
            EXPECT_FALSE(open->Modificado);
        }
    }
}

// A file written by a command that belongs to no document (the guide dialog's
// Exportar, the environment options' Guardar) never replaces an open document's
// file, whatever its name or link: it is refused as Save As refuses another
// document's name, and the document's file stays as it was.
TEST_F(DocumentCommandsTest, EveryOtherWriteRefusesTheFilesOfAnOpenDocument)
{
    Form3* open = OpenFromFiles(QStringLiteral("sorteo.dv0"));
    ASSERT_TRUE(open);
    ASSERT_EQ(::link(QFile::encodeName(Path(QStringLiteral("sorteo.mv0"))).constData(),
                     QFile::encodeName(Path(QStringLiteral("enlace.mv0"))).constData()),
              0);
    const struct {
        const char* way;
        std::function<void()> write;
    } ways[] = {
        {"Líneas guía > Exportar", [this] { ExportGuides(); }},
        {"Opciones de entorno > Guardar", [this] { SaveEnvironmentOptions(); }},
    };
    for (const auto& way : ways) {
        for (const QString file : {"sorteo.dv0", "sorteo.tv0", "enlace.mv0"}) {
            SCOPED_TRACE(std::string(way.way) + ", " + file.toStdString());
            const QByteArray before = testsupport::ReadBytes(Path(file));
            Services().messages->shown.clear();
            Services().files->expectPath(Path(file));
            Services().messages->expect(vbOK);
            way.write();
            ASSERT_EQ(Services().messages->shown.size(), 1u);
            EXPECT_EQ(Services().messages->shown[0].text, Texto(141));
            EXPECT_EQ(testsupport::ReadBytes(Path(file)), before);
        }
    }
}

// A Save as that fails leaves the document named as it was: its caption and its
// entry name the files it still owns, so opening another copy of them is refused
// under the name shown, and Save writes where it did before.
TEST_F(DocumentCommandsTest, ASaveAsThatFailsKeepsTheOldName)
{
    const QString nowhere = Path(QStringLiteral("falta/otro.dv0")); // no such folder
    Form3* opened = OpenFromFiles(QStringLiteral("sorteo.dv0"));
    ASSERT_TRUE(opened);
    Form3& untitled = NewDocument();
    for (Form3* doc : {&untitled, opened}) {
        SCOPED_TRACE(doc->Caption().toStdString());
        m->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->parentWidget()));
        ASSERT_EQ(ActiveDocument(), doc);
        const QString caption = doc->Caption();
        const QString title = m->windowTitle();
        const std::vector<QString> names = Names();
        Services().messages->shown.clear();
        Services().files->expectPath(nowhere);
        Services().messages->expect(vbOK); // the failure, said before anything is promised
        // While the failure is said, the titles still name the files the document has.
        int said = 0;
        Services().messages->whileShown = [&](const testsupport::ScriptedMessages::Shown&) {
            ++said;
            EXPECT_EQ(doc->Caption(), caption);
            EXPECT_EQ(m->windowTitle(), title);
            EXPECT_EQ(Names(), names);
        };
        m->comun(1, 5);
        Services().messages->whileShown = nullptr;
        EXPECT_EQ(said, 1);
        ASSERT_EQ(Services().messages->shown.size(), 1u);
        EXPECT_TRUE(Services().messages->shown[0].text.contains(QStringLiteral("falta")))
            << Services().messages->shown[0].text.toStdString();
        EXPECT_EQ(doc->Caption(), caption);
        EXPECT_EQ(Names(), names);
        EXPECT_FALSE(QDir(Path(QStringLiteral("falta"))).exists());
    }
    // Save writes the opened document's own files, without a dialog.
    const QByteArray before = testsupport::ReadBytes(Path(QStringLiteral("sorteo.mv0")));
    opened->Campos[1].x += 5;
    ExpectNoTableMessage();
    m->comun(1, 4);
    EXPECT_NE(testsupport::ReadBytes(Path(QStringLiteral("sorteo.mv0"))), before);
    EXPECT_FALSE(opened->Modificado);
}

// The open and save dialogs belong to the main window (a minimised one cannot leave
// the program waiting with nothing on screen), and their columns speak Spanish: a
// folder's type, a file's size, type and date.
TEST_F(DocumentCommandsTest, TheFileDialogsBelongToTheMainWindowAndTheirColumnsSpeakSpanish)
{
    platform::Services().files = std::make_shared<platform::QtFileDialogs>();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("lote")));
    testsupport::WriteBytes(Path(QStringLiteral("sorteo.dv0")), QByteArray(1500, 'x'));
    const QLocale spain(QLocale::Spanish, QLocale::Spain);
    const auto date = [&](const QString& name) {
        return spain.toString(QFileInfo(Path(name)).lastModified(), QLocale::ShortFormat);
    };
    // Name, size, type and date; a folder's size is not checked.
    const QMap<QString, QStringList> expected = {
        {QStringLiteral("lote"), {QStringLiteral("lote"), QString(), QStringLiteral("Carpeta"), date("lote")}},
        {QStringLiteral("sorteo.dv0"),
         {QStringLiteral("sorteo.dv0"), QStringLiteral("1,46 KiB"), QStringLiteral("Archivo DV0"), date("sorteo.dv0")}},
    };
    NewDocument(); // for Save as
    const struct {
        const char* command;
        std::pair<Integer, Integer> pair;
    } commands[] = {{"Abrir", {1, 2}}, {"Guardar como", {1, 5}}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        bool shown = false;
        Services().dialogs->expect([&](QWidget* w) {
            shown = true;
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->parentWidget(), m);
            dialog->setDirectory(dir.path());
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_TRUE(view);
            const QAbstractItemModel* model = view->model();
            // The folder is read in the background.
            const QDeadlineTimer bound(20000);
            while (model->rowCount(view->rootIndex()) < 2 && !bound.hasExpired())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            ASSERT_EQ(model->rowCount(view->rootIndex()), 2);
            for (int row = 0; row < 2; ++row) {
                QStringList columns;
                for (int column = 0; column < 4; ++column)
                    columns << model->index(row, column, view->rootIndex()).data().toString();
                ASSERT_TRUE(expected.contains(columns[0])) << columns[0].toStdString();
                QStringList want = expected[columns[0]];
                if (want[1].isEmpty())
                    want[1] = columns[1];
                EXPECT_EQ(columns.join(QStringLiteral(" | ")).toStdString(), want.join(QStringLiteral(" | ")).toStdString());
            }
            dialog->reject();
        });
        m->comun(c.pair.first, c.pair.second);
        EXPECT_TRUE(shown);
    }
}

// No file dialog renames, deletes or moves a file or a folder, whichever command
// shows it: over the folder that holds an open document, the list's own menu offers
// no Rename or Delete, Delete and F2 do nothing, a file dropped on the folder stays
// where it is, and nothing asks. The folder, the documents in it and every other
// file are all still there.
TEST_F(DocumentCommandsTest, NoFileDialogRenamesDeletesOrMovesAFile)
{
    // The open document, in a folder of its own, with a table to print.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Sorteos")));
    Tabla table = doctest::DesignTable();
    table.filas = 3;
    table.hasta = 5;
    table.fila = {FilaTabla(), {1, QStringLiteral("K1"), 101, 1}, {2, QStringLiteral("K2"), 102, 2},
                  {3, QStringLiteral("K3"), 103, 3}};
    const std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 30))};
    SaveDocumentFiles(Path(QStringLiteral("Sorteos/navidad.dv0")),
                      DocumentFilesContents{ColouredPreferences(), fields, ListaCambios(), table, std::vector<Imagen>(1), 0});
    Form3* doc = OpenAs(Path(QStringLiteral("Sorteos/navidad.dv0")));
    ASSERT_TRUE(doc);
    testsupport::WriteBytes(Path(QStringLiteral("Sorteos/otro.dv0")), "otro");
    for (const char* name : {"lista.dv0", "tabla.tv0", "hojas.pdf", "guias.gv0", "Inicio.STP"})
        testsupport::WriteBytes(Path(QString::fromLatin1(name)), name);
    const QStringList before = Tree(dir.path());
    platform::Services().files = std::make_shared<platform::QtFileDialogs>();

    const struct {
        const char* command;
        const char* file;                      // a file the dialog's filter shows
        std::function<void(QWidget*)> window;  // the user's part in the window that asks for the file
        std::function<void()> run;
    } commands[] = {
        {"Archivo > Abrir", "lista.dv0", nullptr, [this] { m->comun(1, 2); }},
        {"Archivo > Guardar como", "lista.dv0", nullptr, [this] { m->comun(1, 5); }},
        {"the table panel's Guardar", "tabla.tv0", nullptr, [doc] { doc->PanelTabla()->Command2[0]->click(); }},
        {"Archivo > Imprimir to a PDF file", "hojas.pdf",
         [](QWidget* w) { static_cast<Imprimir*>(w)->Aceptar->click(); }, [this] { m->a10_Click(); }},
        {"Líneas guía > Exportar", "guias.gv0",
         [](QWidget* w) {
             auto& guides = static_cast<guias&>(*w);
             guides.Command3[2]->click();
             guides.Command1[1]->click();
         },
         [this] { m->comun(2, 5); }},
        {"Opciones de entorno > Guardar como INICIO", "Inicio.STP",
         [](QWidget* w) {
             auto& options = static_cast<frmOptions&>(*w);
             options.Command1->click();
             options.cmdCancel->click();
         },
         [this] { m->v5_Click(); }},
        {"Archivo > Guardar of an untitled document", "lista.dv0", nullptr, [this] {
             NewDocument();
             m->comun(1, 4);
         }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        if (c.window)
            Services().dialogs->expect(c.window);
        bool shown = false;
        QStringList offered;
        Services().dialogs->expect([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_TRUE(dialog);
            shown = true;
            offered = TryToChangeFiles(*dialog, dir.path(), QStringLiteral("Sorteos"), QString::fromLatin1(c.file));
            dialog->reject();
        });
        c.run();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(offered.isEmpty()) << offered.join(QStringLiteral("\n")).toStdString();
        EXPECT_EQ(Tree(dir.path()).join(u'\n').toStdString(), before.join(u'\n').toStdString());
    }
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

// Opening a document is the first thing done since start-up, and then a field is
// inserted: the opening records the resolution the field records keep their pixel
// sizes in (that of the field boxes, 96 per inch), which nothing had set before.
TEST_F(DocumentCommandsTest, AFieldInsertedIntoTheFirstDocumentOpenedTakesItsSize)
{
    ASSERT_EQ(DpiDocY, 0) << "the fixture must leave the resolution to the program";
    Preferencias p = ColouredPreferences();
    p.fuentnumero = QStringLiteral("Liberation Sans");
    p.sizenumero = 12;
    Form3* doc = OpenFromFiles(QStringLiteral("primero.dv0"), p);
    ASSERT_TRUE(doc);
    Herramienta = 3;
    const int k = doc->PICTEXT->UBound() + 1;
    doc->Picture2_MouseDown(1, 0, doc->OrigenLienzoX + 10, doc->OrigenLienzoY + 60);
    EXPECT_TRUE(Services().messages->shown.empty());
    ASSERT_EQ(doc->PICTEXT->UBound(), k);
    const Campo& field = doc->Campos.at(size_t(k));
    EXPECT_EQ(field.tamanooriginal, -12);
    EXPECT_DOUBLE_EQ(field.altopx, -16) << "12 points at 96 per inch";
    EXPECT_FALSE((*doc->PICTEXT)[k].isHidden());
    EXPECT_GT((*doc->PICTEXT)[k].Height(), 0);
}

// Everything that fails while a document is opened and first shown, the drawing of
// its fields included, is one message naming the field file. Every value read is one
// the window and the preview can lay out: a zoom step and the preview draw the
// fields without a message.
TEST_F(DocumentCommandsTest, ADamagedFieldFileGivesOneMessageNamingItThroughOpenAndNoneAfter)
{
    QByteArray noise(10 * 1018, '\0');
    QRandomGenerator rnd(7);
    for (char& b : noise)
        b = static_cast<char>(rnd.bounded(256));
    const std::vector<StoredField> sound{StoredField{}, doctest::Stored(doctest::NumberField(1, 20, 30)),
                                        doctest::Stored(doctest::LabelField(QStringLiteral("Hola"), 60, 40))};
    // The same fields with every size, position, offset and factor v.
    const auto sized = [&sound](double v) {
        std::vector<StoredField> fields = sound;
        for (size_t i = 1; i < fields.size(); ++i) {
            Campo& c = fields[i].campo;
            for (double* d : {&c.x, &c.y, &c.tamano, &c.anchofuente, &c.anchopx, &c.altopx, &c.anchonominal,
                              &c.altonominal, &c.anchotexto, &c.altotexto})
                *d = v;
            c.compx = c.compy = static_cast<Single>(v);
            c.despx = c.despy = std::numeric_limits<Long>::max();
            c.angulo = std::numeric_limits<Integer>::max();
        }
        return EncodeFieldFile(fields, ListaCambios());
    };
    Tabla table = doctest::DesignTable();
    table.filas = 2;
    table.fila = {FilaTabla{}, FilaTabla{1, QStringLiteral("A"), 1, 1}, FilaTabla{2, QStringLiteral("B"), 1, 2}};
    Preferencias longMask = ColouredPreferences();
    longMask.aliasnumero = QString(1 << 20, u'0');
    Preferencias wideBlock = ColouredPreferences();
    wideBlock.H = 1e308;
    const QString path = Path(QStringLiteral("campos.dv0"));
    const QString mv0 = Path(QStringLiteral("campos.mv0"));
    const struct {
        const char* what;
        QByteArray mv0;
        Preferencias pref;
        QString named; // the file the message names
        bool quietAfter = true; // a later zoom and the preview show nothing
    } cases[] = {
        {"ten records of noise", noise, ColouredPreferences(), mv0},
        {"sizes that are not a number", sized(std::numeric_limits<double>::quiet_NaN()), ColouredPreferences(), mv0},
        {"infinite sizes", sized(std::numeric_limits<double>::infinity()), ColouredPreferences(), mv0},
        {"sizes of 1e308", sized(1e308), ColouredPreferences(), mv0},
        {"sizes of -1e308", sized(-1e308), ColouredPreferences(), mv0},
        {"a number mask of 1 MiB in the preferences", EncodeFieldFile(sound, ListaCambios()), longMask, path},
        // The page the preferences describe fails while it is first shown: that is
        // the preferences file's message (what later layouts make of the block is
        // the preferences reader's bound).
        {"a work block 1e308 mm wide", EncodeFieldFile(sound, ListaCambios()), wideBlock, path, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaveDocumentFiles(path, DocumentFilesContents{c.pref, std::vector<StoredField>(1), ListaCambios(), table,
                                                      std::vector<Imagen>(1), 0});
        testsupport::WriteBytes(mv0, c.mv0);
        Services().messages->shown.clear();
        Services().messages->expect(vbOK);
        Services().files->expectPath(path);
        m->comun(1, 2);
        Form3* doc = ActiveDocument();
        ASSERT_TRUE(doc);
        ASSERT_EQ(Services().messages->shown.size(), 1u);
        const QString message = Services().messages->shown[0].text;
        EXPECT_TRUE(message.contains(c.named)) << message.toStdString();
        EXPECT_GE(doc->PICTEXT->UBound(), 2);
        EXPECT_TRUE(doc->Modificado) << "a damaged document stays marked";

        if (c.quietAfter) {
            m->Command3_Click(0);
            m->Command3_Click(4);
            m->vistapreliminar();
            for (const auto& shown : Services().messages->shown)
                EXPECT_FALSE(shown.text.startsWith(u' ')) << "a bare error box: " << shown.text.toStdString();
            EXPECT_EQ(Services().messages->shown.size(), 1u);
            DropInstance<previo>();
        }
        doc->Modificado = false; // closed without the question
        m->comun(1, 3);
        ASSERT_EQ(m->docment, 0);
    }
}

// An untouched document opens at the zoom it was saved at and saves its three files as
// they were read, whatever origin its file holds; once the view moves, the save writes the new one.
TEST_F(DocumentCommandsTest, AnUntouchedDocumentOpensAtItsZoomAndSavesAsItWasRead)
{
    const QString path = Path(QStringLiteral("vista.dv0"));
    const QString dv0 = path;
    const struct {
        const char* what;
        Integer zoom;
        std::optional<std::pair<double, double>> origin; // then written into the file
    } cases[] = {
        {"a zoom off the steps, origin 0, 0", 80, std::make_pair(0.0, 0.0)},
        {"a zoom off the steps", 80, std::nullopt},
        {"a zoom on the steps", 55, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Saved once by the program at that zoom, where its layout puts the origin.
        const std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 30))};
        SaveDocumentFiles(path, DocumentFilesContents{ColouredPreferences(), fields, ListaCambios(),
                                                      doctest::DesignTable(), std::vector<Imagen>(1), 0});
        Services().files->expectPath(path);
        m->comun(1, 2);
        ASSERT_TRUE(ActiveDocument());
        ActiveDocument()->Zoom = rt::CheckedInt16(c.zoom - PasoZoom);
        ActiveDocument()->Deflector(24, 350, 250, 1);
        ExpectNoTableMessage();
        m->comun(1, 4);
        m->comun(1, 3);
        if (c.origin) {
            Preferencias p = ReadPreferencesFile(dv0, Preferencias()).pref;
            p.origenx = c.origin->first;
            p.origeny = c.origin->second;
            testsupport::WriteBytes(dv0, EncodePreferences(p));
        }
        // All three files: a reopen must not re-measure or re-mask what it saves.
        const QString others[] = {Path(QStringLiteral("vista.mv0")), Path(QStringLiteral("vista.tv0"))};
        const QByteArray saved = testsupport::ReadBytes(dv0);
        const QByteArray savedOthers[] = {testsupport::ReadBytes(others[0]), testsupport::ReadBytes(others[1])};

        Services().files->expectPath(path);
        m->comun(1, 2);
        Form3* doc = ActiveDocument();
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->Zoom, c.zoom);
        EXPECT_EQ(m->Label7->text(), QStringLiteral("ZOOM:") + rt::Str(c.zoom) + QStringLiteral(" %"));
        ExpectNoTableMessage();
        m->comun(1, 4);
        EXPECT_EQ(testsupport::ReadBytes(dv0), saved);
        EXPECT_EQ(testsupport::ReadBytes(others[0]), savedOthers[0]);
        EXPECT_EQ(testsupport::ReadBytes(others[1]), savedOthers[1]);

        // A zoom step moves the view: the save writes where the page now lies.
        m->Command3_Click(0);
        ExpectNoTableMessage();
        m->comun(1, 4);
        const Preferencias moved = ReadPreferencesFile(dv0, Preferencias()).pref;
        EXPECT_EQ(moved.zoom, c.zoom + PasoZoom);
        EXPECT_EQ(moved.origenx, static_cast<double>(doc->OrigenLienzoX));
        EXPECT_EQ(moved.origeny, static_cast<double>(doc->OrigenLienzoY));
        m->comun(1, 3);
        ASSERT_EQ(m->docment, 0);
    }
}

// An opened document shows its page on a screen of 1280 x 1024 pixels at the zoom it
// was saved with. Along a direction where the paper fits the view, the work area is in
// the middle and the whole paper in view; where it does not, the view starts at the
// work area's start, so that the page shows from its top-left, where its fields begin,
// not its blank middle. Untouched, the document saves the bytes it was read from.
TEST_F(DocumentCommandsTest, AnOpenedDocumentShowsItsWholePageOrItsWorkAreaFromItsStart)
{
    m->resize(1280, 1024);
    const QString path = Path(QStringLiteral("pagina.dv0"));
    const struct {
        const char* what;
        Integer zoom;
        Integer divisions; // of the work block, each way
        bool a3Landscape;
        bool fitsAcross, fitsDown; // the paper, in the view
        bool centredDown;          // the work area, where the paper fits down (across it always is)
    } cases[] = {
        {"the zoom a new document starts at", 32, 0, false, true, true, true},
        {"55 %", 55, 0, false, true, true, true},
        // The work area is the top-left quarter of the page: centred, it would leave
        // the bottom of the paper out of view.
        {"55 %, one area of four", 55, 1, false, true, true, false},
        {"A4 at 100 %", 100, 0, false, true, false, true},
        {"A4 at 160 %", 160, 0, false, false, false, true},
        {"A3 landscape at 100 %", 100, 0, true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A page saved once by the program at that zoom, its first field near its top.
        Preferencias p = doctest::RoundPreferences();
        p.zoom = c.zoom;
        p.Dh = p.dV = c.divisions;
        if (c.a3Landscape) {
            p.tipo = QStringLiteral("A3");
            p.anchopapel = 420;
            p.altopapel = 297;
            p.H = 410;
            p.V = 280;
        }
        const QByteArray saved = SavedOnceAndOpened(
            path, p, {StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 12))});
        Form3* doc = ActiveDocument();
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->Zoom, c.zoom);
        // What the viewport shows, in canvas millimetres.
        const QRectF view(doc->HScroll1->value(), doc->VScroll1->value(), doc->Picture1Width, doc->Picture1Height);
        const QRectF area(doc->Shape1->Left, doc->Shape1->Top, doc->Shape1->Width, doc->Shape1->Height);
        const QRectF paper(doc->Shape14->Left, doc->Shape14->Top, doc->Shape14->Width, doc->Shape14->Height);
        const std::string where = "view " + std::to_string(view.x()) + ", " + std::to_string(view.y()) + " "
            + std::to_string(view.width()) + " x " + std::to_string(view.height()) + "; paper "
            + std::to_string(paper.x()) + ", " + std::to_string(paper.y()) + " " + std::to_string(paper.width())
            + " x " + std::to_string(paper.height());
        const auto along = [&](const char* direction, bool fits, bool centred, double viewStart, double viewLength,
                               double areaStart, double areaLength, double paperStart, double paperLength) {
            SCOPED_TRACE(direction);
            ASSERT_EQ(paperLength <= viewLength, fits) << where;
            if (fits) {
                EXPECT_TRUE(viewStart <= paperStart && paperStart + paperLength <= viewStart + viewLength) << where;
                const double offCentre = viewStart + viewLength / 2 - (areaStart + areaLength / 2);
                EXPECT_EQ(std::abs(offCentre) <= 1, centred) << offCentre;
            } else {
                // Scroll values are whole millimetres; the area's place carries single-precision noise.
                EXPECT_TRUE(viewStart <= areaStart + 0.01 && areaStart < viewStart + 1) << where << "; area " << areaStart;
            }
        };
        along("across", c.fitsAcross, true, view.x(), view.width(), area.x(), area.width(), paper.x(), paper.width());
        along("down", c.fitsDown, c.centredDown, view.y(), view.height(), area.y(), area.height(), paper.y(), paper.height());
        const FieldBox& box = (*doc->PICTEXT)[1];
        EXPECT_TRUE(view.contains(QRectF(box.Left(), box.Top(), box.Width(), box.Height()))) << where;

        ExpectNoTableMessage();
        m->comun(1, 4);
        EXPECT_EQ(testsupport::ReadBytes(path), saved);
        m->comun(1, 3);
        ASSERT_EQ(m->docment, 0);
    }
}

// A new document in a window lower than its paper (a small screen, or a large desktop
// scale) shows its page from the top, as it will once saved and opened again, not the
// blank middle of it; across, where the paper fits, the whole paper is in view. So
// also once its own preferences dialog, accepted or not, has laid the page out at the
// document's starting zoom, and after the window grows and shrinks again; the ruler
// shows the place the canvas shows.
TEST_F(DocumentCommandsTest, ANewDocumentLowerThanItsViewShowsItsPageFromTheTop)
{
    const struct {
        const char* way;
        std::function<void()> make;
    } ways[] = {
        {"Ventana > Nueva ventana", [this] { m->comun(5, 1); }},
        {"Archivo > Nuevo, its preferences accepted",
         [this] {
             m->comun(1, 1);
             Services().dialogs->expect([](QWidget* w) { static_cast<frmprefs*>(w)->cmdOK_Click(); });
             m->Timer2.tick();
         }},
        {"Archivo > Nuevo, its preferences cancelled",
         [this] {
             m->comun(1, 1);
             Services().dialogs->expect([](QWidget* w) { static_cast<frmprefs*>(w)->cmdCancel_Click(); });
             m->Timer2.tick();
         }},
    };
    // The main window's logical size on a 1280 x 720 screen at twice the pixel.
    m->resize(640, 360);
    // Each way makes one more document; the new one is the active one.
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        w.make();
        Form3* doc = ActiveDocument();
        ASSERT_TRUE(doc);
        const QRectF view(doc->HScroll1->value(), doc->VScroll1->value(), doc->Picture1Width, doc->Picture1Height);
        const QRectF area(doc->Shape1->Left, doc->Shape1->Top, doc->Shape1->Width, doc->Shape1->Height);
        const QRectF paper(doc->Shape14->Left, doc->Shape14->Top, doc->Shape14->Width, doc->Shape14->Height);
        ASSERT_LT(view.height(), paper.height());
        ASSERT_GE(view.width(), paper.width());
        EXPECT_TRUE(view.y() <= area.y() + 0.01 && area.y() < view.y() + 1) << view.y() << " " << area.y();
        EXPECT_TRUE(view.x() <= paper.x() && paper.right() <= view.right()) << view.x() << " " << paper.x();
        EXPECT_EQ(PageNotShownFromItsTop(*doc), "");
        // Larger (the window maximised) and back: the untouched view still shows the
        // page from its top, not the bars' old relative place.
        for (const QSize size : {QSize(800, 420), QSize(640, 360)}) {
            m->resize(size);
            ASSERT_LT(doc->Picture1Height, paper.height());
            EXPECT_EQ(PageNotShownFromItsTop(*doc), "") << size.width() << "x" << size.height();
        }
    }
}

// On a screen of 1.25 pixels to the pixel, an opened page's fields are drawn at the
// screen's density, before and after a zoom step, not drawn at 96 per inch and scaled
// up; the field records keep their sizes at 96 per inch, so the document, untouched,
// saves the bytes it was read from.
TEST_F(DocumentCommandsTest, AnOpenedPageIsDrawnAtTheScreensPixelRatio)
{
    if (!testsupport::OnScreenOfRatio(1.25))
        return;
    const QString path = Path(QStringLiteral("densa.dv0"));
    const QByteArray saved = SavedOnceAndOpened(
        path, doctest::RoundPreferences(),
        {StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 12)),
         doctest::Stored(doctest::LabelField(QStringLiteral("Nº001"), 60, 22))});
    Form3* doc = ActiveDocument();
    ASSERT_TRUE(doc);
    ASSERT_DOUBLE_EQ(doc->Picture2->devicePixelRatioF(), 1.25);
    const auto expectDense = [&] {
        for (int i = 1; i <= 2; ++i) {
            SCOPED_TRACE(i);
            const FieldBox& box = (*doc->PICTEXT)[i];
            const QImage& picture = box.Picture();
            EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), 1.25);
            EXPECT_EQ(picture.size(), QSize(qRound(box.SizePx().width() * 1.25), qRound(box.SizePx().height() * 1.25)));
            // Shown on as many of the screen's pixels as it holds.
            EXPECT_LE(std::abs(box.ShownSize().width() * 1.25 - picture.width()), 1.5);
            EXPECT_LE(std::abs(box.ShownSize().height() * 1.25 - picture.height()), 1.5);
        }
    };
    expectDense();
    EXPECT_EQ(doc->Campos[1].altopx, -16);
    ExpectNoTableMessage();
    m->comun(1, 4);
    EXPECT_EQ(testsupport::ReadBytes(path), saved);

    m->Command3_Click(0);
    expectDense();
    m->comun(1, 3);
}

// A save that cannot write one of the document's files names that file, and says
// what is at its name when that is no file, at this save and the next; the old
// files stay whole. What the save can tell before it writes, it tells before it
// promises anything (the no-table message); a file that fails while the files are
// put in place is named too.
TEST_F(DocumentCommandsTest, ASaveThatCannotWriteAFileNamesIt)
{
    const QString path = Path(QStringLiteral("guardar.dv0"));
    const QString dv0 = path, tv0 = Path(QStringLiteral("guardar.tv0"));
    const auto fifo = [](const QString& file) {
        QFile::remove(file);
        ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    };
    const auto link = [](const QString& to) {
        return [to](const QString& file) {
            QFile::remove(file);
            ASSERT_TRUE(QFile::link(to, file));
        };
    };
    // The new table file, written beside, vanishes once the first file is in place.
    const auto vanishing = [this](const QString&) {
        return std::make_unique<ScopedCommitWatch>([this](int step) {
            if (step == 2)
                for (const QString& name : QDir(dir.path()).entryList({QStringLiteral(".guardar.tv0.~*")},
                                                                       QDir::Hidden | QDir::Files))
                    QFile::remove(Path(name));
        });
    };
    const struct {
        const char* what;
        QString file;
        std::function<void(const QString&)> put;
        std::function<std::unique_ptr<ScopedCommitWatch>(const QString&)> during = {};
        const char* error = " 75: ";
    } cases[] = {
        {"a preferences file that is a pipe", dv0, fifo, {}, " 75: En el lugar del archivo hay una tubería, no un archivo"},
        {"a preferences file that links to /dev/zero", dv0, link(QStringLiteral("/dev/zero")), {},
         " 75: En el lugar del archivo hay un dispositivo, no un archivo"},
        {"a table file that is a folder", tv0,
         [](const QString& file) {
             QFile::remove(file);
             ASSERT_TRUE(QDir().mkdir(file));
         }, {}, " 75: En el lugar del archivo hay una carpeta, no un archivo"},
        {"a table file that is a pipe", tv0, fifo, {}, " 75: En el lugar del archivo hay una tubería, no un archivo"},
        {"a table file that links to a device", tv0, link(QStringLiteral("/dev/null")), {},
         " 75: En el lugar del archivo hay un dispositivo, no un archivo"},
        {"a table file that is a link in a loop", tv0, link(tv0), {},
         " 75: En el lugar del archivo hay un enlace simbólico que no lleva a ningún archivo"},
        {"a table file that links into a folder not there", tv0, link(Path(QStringLiteral("no-hay/guardar.tv0"))), {},
         " 76: "},
        {"a new table file that vanishes while the files are put in place", tv0, [](const QString&) {}, vanishing,
         " 76: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form3* doc = OpenFromFiles(QStringLiteral("guardar.dv0"));
        ASSERT_TRUE(doc);
        c.put(c.file);
        // The files that stay regular files, as they were before the save.
        QMap<QString, QByteArray> before;
        for (const QString& name : {QStringLiteral("guardar.dv0"), QStringLiteral("guardar.mv0"), QStringLiteral("guardar.tv0")})
            if (Path(name) != c.file || c.during)
                before[name] = testsupport::ReadBytes(Path(name));
        const auto watch = c.during ? c.during(c.file) : nullptr;
        Services().messages->shown.clear();
        if (c.during)
            ExpectNoTableMessage(); // nothing to tell before the files are put in place
        Services().messages->expect(vbOK);
        m->comun(1, 4);
        ASSERT_EQ(Services().messages->shown.size(), c.during ? 2u : 1u);
        const QString message = Services().messages->shown.back().text;
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.error))) << message.toStdString();
        EXPECT_TRUE(message.contains(c.file)) << message.toStdString();
        for (auto file = before.cbegin(); file != before.cend(); ++file)
            EXPECT_EQ(testsupport::ReadBytes(Path(file.key())), file.value()) << file.key().toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
                  3) << "no temporary left";
        if (!c.during) {
            // Until it goes, every save says the same.
            Services().messages->shown.clear();
            Services().messages->expect(vbOK);
            m->comun(1, 4);
            ASSERT_EQ(Services().messages->shown.size(), 1u);
            EXPECT_EQ(Services().messages->shown[0].text, message);
        }

        m->comun(1, 3);
        ASSERT_EQ(m->docment, 0);
        QFile::remove(c.file);
        QDir().rmdir(c.file);
    }
}

// Another program acting on the folder swaps the file a save has just written for
// a link to a file of the user's elsewhere, or for a pipe, before the save renames
// it into the document's place. The save fails and says so, the document's files
// stay as they were (none of them a link), and the next save writes the document's
// own files, never the file elsewhere.
TEST_F(DocumentCommandsTest, ASavePutsInTheDocumentsPlaceOnlyWhatItWrote)
{
    const QString elsewhere = Path(QStringLiteral("casa/datos.tv0"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("casa"))));
    testsupport::WriteBytes(elsewhere, "los datos de la casa");
    const QStringList files = {QStringLiteral("carrera.dv0"), QStringLiteral("carrera.mv0"),
                               QStringLiteral("carrera.tv0")};
    const auto bytes = [&] {
        QList<QByteArray> now;
        for (const QString& file : files)
            now << testsupport::ReadBytes(Path(file));
        return now;
    };
    const struct {
        const char* what;
        const char* file; // whose new content, written beside it, is swapped
        int step;         // of the commit
        bool link;        // else a pipe
        bool panel = false; // the table panel's Guardar, else Ctrl+S
    } cases[] = {
        {"Ctrl+S, the table swapped for a link before any file is in place", "carrera.tv0", 1, true},
        {"Ctrl+S, the table swapped for a pipe once the preferences are in place", "carrera.tv0", 2, false},
        {"Ctrl+S, the preferences swapped for a link", "carrera.dv0", 1, true},
        {"the table panel's Guardar, the table swapped for a link", "carrera.tv0", 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form3* doc = OpenFromFiles(QStringLiteral("carrera.dv0"));
        ASSERT_TRUE(doc);
        doc->Pref.etiqueta1 = QStringLiteral("Segundo sorteo");
        doc->Tbl.costepart += 2.5;
        doc->Modificado = true;
        const QList<QByteArray> before = bytes();
        const QString target = Path(QString::fromLatin1(c.file));
        int swapped = 0;
        {
            // The hidden file beside the target that is not the old file kept.
            const ScopedCommitWatch racer([&](int step) {
                if (step != c.step)
                    return;
                struct stat old {};
                ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &old), 0);
                const QString pattern = u'.' + QString::fromLatin1(c.file) + QStringLiteral(".~*");
                for (const QString& name : QDir(dir.path()).entryList({pattern}, QDir::Hidden | QDir::Files | QDir::System)) {
                    const QByteArray hidden = QFile::encodeName(Path(name));
                    struct stat info {};
                    if (name.endsWith(QStringLiteral("journal")) || ::lstat(hidden.constData(), &info) != 0
                        || info.st_ino == old.st_ino)
                        continue;
                    ASSERT_EQ(::unlink(hidden.constData()), 0);
                    if (c.link) {
                        ASSERT_TRUE(QFile::link(elsewhere, Path(name)));
                    } else {
                        ASSERT_EQ(::mkfifo(hidden.constData(), 0600), 0);
                    }
                    ++swapped;
                }
            });
            Services().messages->shown.clear();
            if (c.panel) {
                Services().files->expectPath(target);
                Services().messages->expect(platform::vbYes); // replace the document's own table file
                Services().messages->expect(vbOK);
                doc->PanelTabla()->Command2[0]->click();
            } else {
                ExpectNoTableMessage();
                Services().messages->expect(vbOK);
                m->comun(1, 4);
            }
        }
        ASSERT_EQ(swapped, 1);
        ASSERT_EQ(Services().messages->shown.size(), 2u);
        const QString said = Services().messages->shown.back().text;
        for (const QString& part : {QStringLiteral(" 75: Otro programa ha cambiado la carpeta mientras se guardaba"),
                                    QStringLiteral("no se ha guardado nada"), target})
            EXPECT_TRUE(said.contains(part)) << "no «" << part.toStdString() << "» in: " << said.toStdString();
        for (const QString& file : files)
            EXPECT_TRUE(QFileInfo(Path(file)).isFile() && !QFileInfo(Path(file)).isSymLink()) << file.toStdString();
        EXPECT_EQ(bytes(), before);
        EXPECT_EQ(testsupport::ReadBytes(elsewhere), "los datos de la casa");
        EXPECT_EQ(Tree(dir.path()), (QStringList{"carrera.dv0", "carrera.mv0", "carrera.tv0", "casa", "casa/datos.tv0"}));
        if (!c.panel) {
            EXPECT_TRUE(doc->Modificado);
        }

        // Saved again, with no one in the way.
        Services().messages->shown.clear();
        ExpectNoTableMessage();
        m->comun(1, 4);
        EXPECT_EQ(Services().messages->shown.size(), 1u);
        EXPECT_FALSE(doc->Modificado);
        const QList<QByteArray> after = bytes();
        EXPECT_NE(after[0], before[0]);
        EXPECT_NE(after[2], before[2]);
        EXPECT_EQ(testsupport::ReadBytes(elsewhere), "los datos de la casa");
        EXPECT_EQ(Tree(dir.path()), (QStringList{"carrera.dv0", "carrera.mv0", "carrera.tv0", "casa", "casa/datos.tv0"}));
        m->comun(1, 3);
        ASSERT_EQ(m->docment, 0);
    }
}

// Another program moves the document's folder, or the folder above it, once the
// save has written its first file, and puts a link to a folder of the user's in its
// place, where files of the same names are; or moves the document's folder once
// every file is written. The save fails and says which folder changed: the
// document's files stay together as they were in the folder moved, and the folder
// the link leads to is left as it was, byte for byte. Ctrl+S under the document's
// name is then refused, naming the folder, whichever save found it changed.
TEST_F(DocumentCommandsTest, ASaveWritesEveryFileInTheOneFolderItOpened)
{
    // Every entry under folder, a file with its bytes, links not followed.
    const auto snapshot = [](const QString& folder) {
        std::map<QString, QByteArray> entries;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info(path);
            entries[QDir(folder).relativeFilePath(path)] =
                info.isSymLink() ? "-> " + QFile::encodeName(info.symLinkTarget())
                : info.isFile()  ? testsupport::ReadBytes(path)
                                 : QByteArray("/");
        }
        return entries;
    };
    const struct {
        const char* what;
        bool saveAs;   // Guardar como into the same folder, else Ctrl+S
        bool parent;   // the folder above the document's is moved, else its own
        int staged;    // files written when it is moved
        bool link;     // a link put in its place
    } cases[] = {
        {"Ctrl+S, the document's folder swapped", false, false, 1, true},
        {"Ctrl+S, the folder above it swapped", false, true, 1, true},
        {"Guardar como, the document's folder swapped", true, false, 1, true},
        {"Guardar como, the folder above it swapped", true, true, 1, true},
        {"Ctrl+S, the document's folder moved once every file is written", false, false, 3, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = Path(QStringLiteral("caso%1").arg(++n));
        const QString folder = base + QStringLiteral("/padre/lote");
        const QString other = base + QStringLiteral("/casa/lote");
        ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(other));
        Form3* doc = OpenFromFiles(QDir(dir.path()).relativeFilePath(folder + QStringLiteral("/carrera.dv0")));
        ASSERT_TRUE(doc);
        doc->Pref.etiqueta1 = QStringLiteral("Segundo sorteo");
        doc->Modificado = true;
        const QString stem = c.saveAs ? QStringLiteral("nuevo") : QStringLiteral("carrera");
        for (const char* ext : {".dv0", ".mv0", ".tv0"})
            testsupport::WriteBytes(other + u'/' + stem + QString::fromLatin1(ext), QByteArray("de la casa ") + ext);
        const std::map<QString, QByteArray> home = snapshot(base + QStringLiteral("/casa"));
        const std::map<QString, QByteArray> before = snapshot(folder);
        // The folder swapped, and where it went.
        const QString swapped = c.parent ? base + QStringLiteral("/padre") : folder;
        const QString moved = swapped + QStringLiteral("-movida");
        const QString movedFolder = c.parent ? moved + QStringLiteral("/lote") : moved;
        int swaps = 0;
        {
            const ScopedStageWatch racer([&](int staged) {
                if (staged != c.staged)
                    return;
                ASSERT_EQ(::rename(QFile::encodeName(swapped).constData(), QFile::encodeName(moved).constData()), 0);
                if (c.link) {
                    ASSERT_TRUE(QFile::link(c.parent ? base + QStringLiteral("/casa") : other, swapped));
                }
                ++swaps;
            });
            Services().messages->shown.clear();
            ExpectNoTableMessage();
            Services().messages->expect(vbOK);
            if (c.saveAs) {
                Services().files->expectPath(folder + QStringLiteral("/nuevo.dv0"));
                m->comun(1, 5);
            } else {
                m->comun(1, 4);
            }
        }
        ASSERT_EQ(swaps, 1);
        EXPECT_EQ(Services().messages->shown.size(), 2u);
        const QString said = Services().messages->shown.empty() ? QString() : Services().messages->shown.back().text;
        for (const QString& part :
             {QStringLiteral(" 75: Otro programa ha cambiado la carpeta %1 mientras se guardaba").arg(folder),
              QStringLiteral("no se ha guardado nada")})
            EXPECT_TRUE(said.contains(part)) << "no «" << part.toStdString() << "» in: " << said.toStdString();
        EXPECT_EQ(snapshot(movedFolder), before);
        EXPECT_EQ(snapshot(base + QStringLiteral("/casa")), home);
        EXPECT_TRUE(doc->Modificado);

        // Ctrl+S under the document's name, in that folder: refused, naming it.
        Services().messages->shown.clear();
        Services().messages->expect(vbOK);
        m->comun(1, 4);
        ASSERT_EQ(Services().messages->shown.size(), 1u);
        const QString refused = Services().messages->shown[0].text;
        for (const QString& part : {QStringLiteral(" 75: Otro programa ha cambiado la carpeta %1 ").arg(folder),
                                    QStringLiteral("«Guardar como»")})
            EXPECT_TRUE(refused.contains(part)) << "no «" << part.toStdString() << "» in: " << refused.toStdString();
        EXPECT_EQ(snapshot(movedFolder), before);
        EXPECT_EQ(snapshot(base + QStringLiteral("/casa")), home);

        doc->Modificado = false;
        m->comun(1, 3);
        ASSERT_EQ(m->docment, 0);
    }
}

// A file the user would save into a folder that is not there (typed into a save
// dialog, which makes no folder): the message names the folder and says that
// folders are made outside the program. Nothing is made.
TEST_F(DocumentCommandsTest, ASaveIntoAFolderNotThereNamesItAndSaysWhereFoldersAreMade)
{
    Form3* doc = OpenFromFiles(QStringLiteral("sorteo.dv0"));
    ASSERT_TRUE(doc);
    const QString folder = Path(QStringLiteral("falta/aun"));
    const struct {
        const char* way;
        const char* file;
        std::function<void()> save;
    } ways[] = {
        {"Guardar como", "otro.dv0", [this] { m->comun(1, 5); }},
        {"the table panel's Guardar", "tabla.tv0", [doc] { doc->PanelTabla()->Command2[0]->click(); }},
        {"Líneas guía > Exportar", "guias.gv0", [this] { ExportGuides(); }},
        {"Opciones de entorno > Guardar", "Inicio.STP", [this] { SaveEnvironmentOptions(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        Services().messages->shown.clear();
        Services().files->expectPath(QDir(folder).filePath(QString::fromLatin1(way.file)));
        Services().messages->expect(vbOK);
        way.save();
        ASSERT_EQ(Services().messages->shown.size(), 1u);
        const QString said = Services().messages->shown[0].text;
        for (const QString& part : {QStringLiteral(" 76: La carpeta %1 no existe.").arg(folder),
                                    QStringLiteral("El programa no crea carpetas: créela fuera de él")})
            EXPECT_TRUE(said.contains(part)) << "no «" << part.toStdString() << "» in: " << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("falta"))));
    }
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

// A damaged preferences file opened through Open: the document shows what the
// file holds (guides that cannot be placed dropped, values beyond what can be laid
// out brought within it), one message names the file and the items, the document
// stays marked, and Save writes every other item as the file held it.
TEST_F(DocumentCommandsTest, ADamagedPreferencesFileOpensWithWhatItHoldsAndSavesNothingElseChanged)
{
    Preferencias stored = ColouredPreferences();
    stored.nguiash = 2;
    stored.guiash = {0, 50, 120.5};
    stored.nguiasv = 0;
    stored.guiasv = {0};
    const QByteArray file = EncodePreferences(stored);
    // Every item stands on the line of its number: the two positions take lines 39
    // and 40, the lines of the two runs.
    constexpr int kCount = 37, kH = 83, kCabecera = 6, kMargenD = 42, kMargenI = 43, kOrigenX = 88, kZoom = 90,
                  kSangria = 91, kAncho = 93, kAlto = 94;
    const auto with = [](QByteArray bytes, std::initializer_list<std::pair<int, const char*>> lines) {
        QList<QByteArray> split = bytes.split('\n');
        for (const auto& [n, text] : lines)
            split[n - 1] = QByteArray(text) + '\r';
        return split.join('\n');
    };
    const QString most = QString::number(kMaxLengthMm);
    struct Case {
        const char* what;
        QByteArray dv0;
        std::vector<double> guides;   // what the document shows (positions 1..)
        std::map<int, QString> saved; // saved line (of the damaged file) -> the text now there
        QStringList says;             // in the message
        bool otherView = false;       // the page is shown at another zoom and origin
    };
    const std::vector<Case> cases = {
        {"a count of 0", with(file, {{kCount, "0"}}), {}, {}, {"«Líneas guía horizontales»", "Se descartan 2"}},
        {"a count of 1", with(file, {{kCount, "1"}}), {50}, {}, {"«Líneas guía horizontales»", "Se descartan 1"}},
        {"a count of 3", with(file, {{kCount, "3"}}), {50, 120.5}, {},
         {"«Líneas guía horizontales» ajustado a 2"}},
        {"a count of 32767", with(file, {{kCount, "32767"}}), {50, 120.5}, {},
         {"«Líneas guía horizontales» ajustado a 2"}},
        {"a count that is no number", with(file, {{kCount, "zz"}}), {}, {},
         {"«Líneas guía horizontales»", "Se descartan 2"}},
        {"lengths beyond every sheet",
         with(file, {{kH, "1e308"}, {kCabecera, "1e308"}, {kMargenD, "1e308"}, {kMargenI, "-1e308"}, {kSangria, "1e308"},
                     {kAncho, "1e308"}, {kAlto, "1e9"}}),
         {50, 120.5},
         {{kH, most}, {kCabecera, most}, {kMargenD, most}, {kMargenI, "-" + most}, {kSangria, most}, {kAncho, most},
          {kAlto, most}},
         {"«Ancho del bloque» ajustado a " + most, "«Margen superior» ajustado a " + most,
          "«Margen izquierdo» ajustado a -" + most, "«Sangría izquierda» ajustado a " + most,
          "«Ancho del papel» ajustado a " + most, "«Alto del papel» ajustado a " + most},
         true},
    };
    const QString path = Path(QStringLiteral("danado.dv0"));
    Tabla table = doctest::DesignTable();
    table.filas = 1;
    table.fila = {FilaTabla{}, FilaTabla{1, QStringLiteral("AB"), 1, 1}};
    const auto writeDocument = [&] {
        const std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 30))};
        SaveDocumentFiles(path, DocumentFilesContents{stored, fields, ListaCambios(), table, std::vector<Imagen>(1), 0});
    };
    // The undamaged document opens unmarked, with no message, and is saved as what
    // every damaged one is compared with: opening rewrites some items for any
    // document (the masks follow the table).
    writeDocument();
    Services().messages->shown.clear();
    Services().files->expectPath(path);
    m->comun(1, 2);
    ASSERT_TRUE(ActiveDocument());
    EXPECT_TRUE(Services().messages->shown.empty());
    EXPECT_FALSE(ActiveDocument()->Modificado);
    m->comun(1, 4);
    const QStringList intact = testsupport::CrLfLines(testsupport::ReadBytes(path));
    ASSERT_EQ(intact.size(), 94);
    m->comun(1, 3);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeDocument();
        testsupport::WriteBytes(path, c.dv0);
        Services().messages->shown.clear();
        Services().messages->expect(vbOK);
        Services().files->expectPath(path);
        m->comun(1, 2); // Open
        Form3* doc = ActiveDocument();
        ASSERT_TRUE(doc);

        ASSERT_EQ(Services().messages->shown.size(), 1u) << "one message for the file, nothing else";
        const QString message = Services().messages->shown[0].text;
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        for (const QString& says : c.says)
            EXPECT_TRUE(message.contains(says)) << says.toStdString() << "\n" << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("nguiash"))) << "the window's names, not the fields'";
        EXPECT_TRUE(doc->Modificado) << "the message says a save writes what is shown";
        ASSERT_EQ(doc->Line1->UBound(), static_cast<int>(c.guides.size()));
        for (size_t i = 0; i < c.guides.size(); ++i)
            EXPECT_EQ(doc->Pref.guiash[i + 1], c.guides[i]) << i;
        EXPECT_EQ(doc->Pref.cabezanumero, stored.cabezanumero);
        EXPECT_EQ(doc->Pref.Dh, stored.Dh);
        EXPECT_EQ(doc->Pref.altopapel, c.saved.count(kAlto) ? kMaxLengthMm : stored.altopapel);
        EXPECT_EQ(m->area->text(), QStringLiteral("(") + Texto(123) + QStringLiteral(" ")
                                       + rt::Str((c.saved.count(kH) ? kMaxLengthMm : stored.H) / (stored.Dh + 1))
                                       + QStringLiteral(" x 140 mm)."));

        // The preview lays the page out as the window does.
        m->vistapreliminar();
        previo* preview = PeekInstance<previo>();
        ASSERT_TRUE(preview && preview->IsLoaded());
        EXPECT_EQ(preview->hoja->SizePx().height(), qRound(doc->Pref.altopapel / 25.4 * 96)) << "the whole sheet";

        // Save (Ctrl+S): every item after the guides from its own line, the guides
        // as the document shows them, the values brought in range as shown; the
        // damaged file is kept beside the document.
        Services().messages->expect(vbOK);
        m->comun(1, 4);
        ASSERT_EQ(Services().messages->shown.size(), 2u);
        EXPECT_TRUE(Services().messages->shown[1].text.contains(QStringLiteral("-dañada")));
        EXPECT_FALSE(doc->Modificado);
        const QStringList saved = testsupport::CrLfLines(testsupport::ReadBytes(path));
        const int positionsBefore = 2, positionsAfter = static_cast<int>(c.guides.size());
        ASSERT_EQ(saved.size(), intact.size() - positionsBefore + positionsAfter);
        for (int line = 1; line <= intact.size(); ++line) {
            if (line == 39 || line == 40)
                continue; // the positions
            if (c.otherView && line >= kOrigenX && line <= kZoom)
                continue; // the view of a larger page, which the window fits as it shows it
            const int now = line > 40 ? line - positionsBefore + positionsAfter : line;
            const auto changed = c.saved.find(line);
            const QString expected = line == kCount              ? QString::number(c.guides.size())
                                     : changed != c.saved.end() ? changed->second
                                                                : intact[line - 1];
            EXPECT_EQ(saved[now - 1], expected) << "line " << line;
        }
        for (int i = 0; i < positionsAfter; ++i)
            EXPECT_EQ(saved[38 + i], rt::Str(c.guides[static_cast<size_t>(i)]).trimmed());
        m->comun(1, 3);
        EXPECT_EQ(m->docment, 0);
    }
}

// Cascade leaves every window a usable size: one size for all, the area less one
// title bar per other window, each a title bar further down and right and over the
// one before, all inside the area; the active window ends on top even when it is not
// the newest, and a single window fills the area.
TEST_F(DocumentCommandsTest, CascadeGivesEveryWindowAUsableSize)
{
    const int step = m->mdiArea->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m->mdiArea);
    ASSERT_GT(step, 0);
    const struct {
        int count;
        int active;                 // the window made active before the cascade
        std::vector<int> stacking;  // the windows from bottom to top after it
    } cases[] = {
        {1, 0, {0}},
        {4, 1, {0, 2, 3, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        TearDown();
        testsupport::InstallFresh();
        SetUp();
        for (int i = 0; i < c.count; ++i)
            NewDocument();
        const auto subs = m->mdiArea->subWindowList(QMdiArea::CreationOrder);
        ASSERT_EQ(subs.size(), c.count);
        // Stacked in an order the cascade must undo.
        m->mdiArea->setActiveSubWindow(subs[c.active]);
        subs[0]->raise();
        Form3* active = ActiveDocument();
        const QRect area = m->mdiArea->viewport()->rect();
        m->comun(5, 3);
        const QSize size(area.width() - (c.count - 1) * step, area.height() - (c.count - 1) * step);
        const auto stacked = m->mdiArea->subWindowList(QMdiArea::StackingOrder);
        ASSERT_EQ(stacked.size(), c.count);
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            QMdiSubWindow* sub = subs[c.stacking[size_t(i)]];
            EXPECT_EQ(stacked[i], sub);
            EXPECT_FALSE(sub->isMaximized());
            EXPECT_EQ(sub->geometry(), QRect(area.topLeft() + QPoint(i, i) * step, size));
            EXPECT_TRUE(area.contains(sub->geometry()));
        }
        EXPECT_EQ(ActiveDocument(), active);
    }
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
        // Copies: clang 14 cannot capture a structured binding.
        const auto group = men, item = opt;
        const auto row = std::find_if(table.begin(), table.end(),
                                      [group, item](const frmMain::OrdenMenu& r) { return r.men == group && r.opt == item; });
        ASSERT_NE(row, table.end());
        EXPECT_TRUE(row->orden == command);
    }
}

} // namespace

// Files copied from another system may spell their extensions in upper case: Open
// finds the three as they are spelt on disk, Save writes them again under those
// names (never a second document beside them), and they are the open document's
// files for every check.
TEST_F(DocumentCommandsTest, FilesSpeltInUpperCaseAreOpenedAndSavedAsTheyAreSpelt)
{
    const QStringList sets[] = {
        {"doc.DV0", "doc.MV0", "doc.TV0"},
        {"doc.DV0", "doc.mv0", "doc.tv0"},
        {"doc.dv0", "doc.MV0", "doc.Tv0"},
    };
    int n = 0;
    for (const QStringList& names : sets) {
        SCOPED_TRACE(names.join(u' ').toStdString());
        const QString folder = Path(QStringLiteral("lote%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        WriteSpelt(folder, QStringLiteral("Sorteo %1").arg(n), names);
        const auto file = [&](int k) { return QDir(folder).filePath(names[k]); };

        Form3* doc = OpenAs(file(0));
        ASSERT_TRUE(doc);
        EXPECT_TRUE(Services().messages->shown.empty())
            << Services().messages->shown.front().text.toStdString();
        EXPECT_EQ(doc->Caption(), QDir(folder).filePath(QStringLiteral("doc")));
        EXPECT_EQ(doc->Pref.etiqueta1, QStringLiteral("Sorteo %1").arg(n));
        EXPECT_EQ(doc->Campos.size(), 2u);
        EXPECT_EQ(doc->Tbl.filas, 3);
        EXPECT_FALSE(doc->Modificado);

        const QByteArray fieldsBefore = testsupport::ReadBytes(file(1));
        doc->Campos.at(1).x += 5;
        m->comun(1, 4);
        EXPECT_TRUE(Services().messages->shown.empty());
        QStringList spelt = names;
        spelt.sort();
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), spelt);
        EXPECT_NE(testsupport::ReadBytes(file(1)), fieldsBefore) << "the field moved, in the file spelt so";

        // The open document's files, whichever of them is named.
        EXPECT_EQ(OpenAs(file(0), true), doc);
        for (int k : {1, 2}) {
            const QByteArray before = testsupport::ReadBytes(file(k));
            Services().messages->shown.clear();
            Services().files->expectPath(file(k));
            Services().messages->expect(vbOK);
            SaveEnvironmentOptions();
            ASSERT_EQ(Services().messages->shown.size(), 1u);
            EXPECT_EQ(Services().messages->shown[0].text, Texto(141));
            EXPECT_EQ(testsupport::ReadBytes(file(k)), before);
        }
        m->comun(1, 3);
    }
}

// A folder may hold two documents whose names differ only in the case of their
// extensions: the spelling chosen decides which opens and which files its save
// writes. They share one name, so while one is open the other is refused as open.
TEST_F(DocumentCommandsTest, OfTwoDocumentsSpeltApartInCaseTheOneChosenOpensAndIsSaved)
{
    WriteSpelt(dir.path(), QStringLiteral("minúsculas"), {"doc.dv0", "doc.mv0", "doc.tv0"});
    WriteSpelt(dir.path(), QStringLiteral("MAYÚSCULAS"), {"doc.DV0", "doc.MV0", "doc.TV0"});
    const QStringList lower = {"doc.dv0", "doc.mv0", "doc.tv0"};
    std::map<QString, QByteArray> lowerBytes;
    for (const QString& name : lower)
        lowerBytes[name] = testsupport::ReadBytes(Path(name));

    Form3* upper = OpenAs(Path(QStringLiteral("doc.DV0")));
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->Pref.etiqueta1, QStringLiteral("MAYÚSCULAS"));
    const QByteArray upperFields = testsupport::ReadBytes(Path(QStringLiteral("doc.MV0")));
    upper->Campos.at(1).x += 5;
    m->comun(1, 4);
    EXPECT_NE(testsupport::ReadBytes(Path(QStringLiteral("doc.MV0"))), upperFields);
    for (const QString& name : lower)
        EXPECT_EQ(testsupport::ReadBytes(Path(name)), lowerBytes[name]) << name.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 6);

    EXPECT_EQ(OpenAs(Path(QStringLiteral("doc.dv0")), true), upper);
    EXPECT_EQ(m->docment, 1);
    m->comun(1, 3);
    Form3* other = OpenAs(Path(QStringLiteral("doc.dv0")));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Pref.etiqueta1, QStringLiteral("minúsculas"));
}

// A refused open brings the document that holds those files to the front, by
// whatever name they were reached: it is the active one, on top, with the focus.
TEST_F(DocumentCommandsTest, ARefusedOpenBringsTheOpenDocumentToTheFront)
{
    Form3* a = OpenFromFiles(QStringLiteral("a.dv0"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("a.dv0")), Path(QStringLiteral("enlace.dv0"))));
    Form3* b = OpenFromFiles(QStringLiteral("b.dv0"));
    ASSERT_TRUE(b && b != a);
    for (const QString name : {"a.dv0", "enlace.dv0"}) {
        SCOPED_TRACE(name.toStdString());
        m->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(b->parentWidget()));
        b->setFocus();
        ASSERT_EQ(ActiveDocument(), b);

        EXPECT_EQ(OpenAs(Path(name), true), a);
        EXPECT_EQ(m->mdiArea->subWindowList(QMdiArea::StackingOrder).last()->widget(), a) << "on top";
        QWidget* focus = m->focusWidget();
        EXPECT_TRUE(focus == a || a->isAncestorOf(focus));
        EXPECT_EQ(m->docment, 2);
    }
}

// A refused open of a document minimised in the main window brings it up as it was
// before (maximised, or at its own size), active and in front, also over a
// maximised document: Ctrl+S then saves the document the user sees.
TEST_F(DocumentCommandsTest, ARefusedOpenBringsAMinimisedDocumentUpAsItWas)
{
    const struct {
        const char* name;
        bool maximisedBefore; // the minimised document, before it was minimised
        bool otherMaximised;  // the one the user works in meanwhile
    } cases[] = {
        {"maximised, the other maximised", true, true},
        {"maximised, the other at its size", true, false},
        {"at its size, the other at its size", false, false},
        {"at its size, the other maximised", false, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const QString pathA = Path(QStringLiteral("a%1.dv0").arg(n));
        Form3* a = OpenFromFiles(QFileInfo(pathA).fileName());
        Form3* b = OpenFromFiles(QStringLiteral("b%1.dv0").arg(n));
        ASSERT_TRUE(a && b && a != b);
        auto* subA = qobject_cast<QMdiSubWindow*>(a->parentWidget());
        auto* subB = qobject_cast<QMdiSubWindow*>(b->parentWidget());
        ASSERT_TRUE(subA && subB);
        m->mdiArea->setActiveSubWindow(subA);
        if (!c.maximisedBefore)
            subA->showNormal();
        ASSERT_EQ(subA->isMaximized(), c.maximisedBefore);
        subA->showMinimized();
        m->mdiArea->setActiveSubWindow(subB);
        if (c.otherMaximised)
            subB->showMaximized();
        else
            subB->showNormal();
        b->setFocus();
        QApplication::setActiveWindow(m);
        QApplication::processEvents();
        ASSERT_TRUE(subA->isMinimized());
        ASSERT_EQ(ActiveDocument(), b);

        // Archivo > Abrir with Ctrl+O, choosing the minimised document's file.
        Services().files->expectPath(pathA);
        Services().messages->expect(vbOK);
        Services().messages->shown.clear();
        testsupport::PressWithCtrl(m->focusWidget(), Qt::Key_O);
        QApplication::processEvents();
        ASSERT_EQ(Services().messages->shown.size(), 1u);
        EXPECT_EQ(Services().messages->shown[0].text, QStringLiteral("¡El archivo ya está abierto!"));
        EXPECT_EQ(m->docment, 2);
        EXPECT_EQ(ActiveDocument(), a);
        EXPECT_FALSE(subA->isMinimized());
        EXPECT_TRUE(subA->isVisible() && a->isVisible());
        EXPECT_EQ(m->mdiArea->subWindowList(QMdiArea::StackingOrder).last(), subA) << "in front";
        if (c.maximisedBefore) {
            EXPECT_TRUE(subA->isMaximized());
        } else if (!c.otherMaximised) {
            EXPECT_FALSE(subA->isMaximized());
        }

        // Ctrl+S saves the document shown, not the other.
        a->Modificado = true;
        b->Modificado = true;
        ExpectNoTableMessage();
        testsupport::PressWithCtrl(m->focusWidget(), Qt::Key_S);
        QApplication::processEvents();
        EXPECT_FALSE(a->Modificado) << "the document shown was not saved";
        EXPECT_TRUE(b->Modificado) << "the other document was saved";

        for (Form3* doc : {a, b}) {
            doc->Modificado = false;
            doc->parentWidget()->close();
        }
        QApplication::processEvents();
        ASSERT_EQ(m->docment, 0);
    }
}
