/*
 * Tests the document window's menus. It checks the item tree with its captions, keys and
 * visibility, what each item forwards to, and the closing items that wait for the click to return.
 * It also covers the zoom items, the table pop-up, the picture-list exchange, how the frame swaps
 * its bar for the active document's, the Window list and where keys go. SetUp installs a Recorder
 * through SetDocumentMenuTargets, so most tests trigger an item with Choose and compare the
 * recorded call strings; tests that need the real routines set the targets to nullptr themselves.
 * The recorder's during hook lets a test act inside a forwarded call, by raising an error, reading
 * the pointer or setting OkG.
 */
#include "document_window_fixture.h"

#include "document/document_menu_targets.h"
#include "platform/cursors.h"
#include "printing/table_panel.h"
#include "support/key_presses.h"
#include "tools/picture_list_dialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>

#include <functional>

namespace doctest {
namespace {

// The document the active-document provider returns; it is a namespace variable because the
// provider given to SetActiveDocumentProvider is a lambda without captures.
Form3* g_document = nullptr;

// Records every call the document menus forward, in place of the real routines.
class Recorder : public DocumentMenuTargets {
public:
    // Each forwarded call as text, in call order. Tests clear it before a choice and compare the
    // whole list, so an extra call fails as surely as a missing one.
    QStringList calls;
    // Runs inside each recorded call, after it was recorded.
    std::function<void(const QString&)> during;

    // The text formats are matched literally by the expectations, e.g. a1 must yield exactly
    // "comun(1, 1)".
    void comun(Integer men, Integer opt) override { Note(QStringLiteral("comun(%1, %2)").arg(men).arg(opt)); }
    // The "frmMain." prefix marks the frame's routines, so they can be told from the panel routine
    // of the same name recorded below without a prefix.
    void Command2_Click(Integer i) override { Note(QStringLiteral("frmMain.Command2_Click(%1)").arg(i)); }
    void Command3_Click(Integer i) override { Note(QStringLiteral("frmMain.Command3_Click(%1)").arg(i)); }
    void Deflector(Integer i) override { Note(QStringLiteral("Deflector(%1)").arg(i)); }
    void e1_Click(Form3&) override { Note(QStringLiteral("e1_Click")); }
    void E11_Click(Form3&) override { Note(QStringLiteral("E11_Click")); }
    void BorraSeleccion(Form3&, Integer k, Integer s) override
    {
        Note(QStringLiteral("BorraSeleccion(%1, %2)").arg(k).arg(s));
    }
    void DuplicaSeleccion(Form3&) override { Note(QStringLiteral("DuplicaSeleccion")); }
    void e14_Click(Form3&) override { Note(QStringLiteral("e14_Click")); }
    void alinea_objetos(Form3&, Integer h, Integer v) override
    {
        Note(QStringLiteral("alinea_objetos(%1, %2)").arg(h).arg(v));
    }
    // Recorded without a prefix: "Command2_Click(1)" in an expectation means this panel routine,
    // and "frmMain.Command2_Click(1)" means the frame's.
    void PanelCommand2_Click(Form3&, Integer i) override { Note(QStringLiteral("Command2_Click(%1)").arg(i)); }
    void e220_Click(Form3&) override { Note(QStringLiteral("e220_Click")); }
    void Picture9_MouseUp(Form3&, Integer i, Integer b, Integer s, Single x, Single y) override
    {
        // The Single coordinates go through QString::arg, so zeros print as "0"; the item
        // mnuarchivo_ver therefore records "Picture9_MouseUp(1, 1, 0, 0, 0)".
        Note(QStringLiteral("Picture9_MouseUp(%1, %2, %3, %4, %5)").arg(i).arg(b).arg(s).arg(x).arg(y));
    }
    void mnuarchivo_generate_Click(Form3&) override { Note(QStringLiteral("mnuarchivo_generate_Click")); }
    void AplicaZoom(Form3&, Single x, Single y, Integer mode) override
    {
        // The centre point comes first, then the mode; the edit zoom items are expected to pass
        // mode 1 to zoom in and 2 to zoom out.
        Note(QStringLiteral("AplicaZoom(%1, %2, %3)").arg(x).arg(y).arg(mode));
    }

private:
    // The call is recorded before the hook runs. A hook that raises an error still leaves its call
    // in the list, and a hook sees every call up to and including its own.
    void Note(const QString& call)
    {
        calls << call;
        if (during)
            during(call);
    }
};

// Gives every test a recorder in place of the forwarded routines, plus helpers to choose items,
// frame documents and make picture files.
class DocumentMenusTest : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // The recorder stays installed for the whole test unless the test itself sets the targets
        // to nullptr to reach the real routines.
        SetDocumentMenuTargets(&recorder);
    }
    void TearDown() override
    {
        // The targets and the picture-list provider are unset before the base teardown, so nothing
        // keeps pointing at the recorder or a closed document. Dropping Form7 discards a dialog an
        // import test left behind, so the next test starts with a fresh one.
        SetDocumentMenuTargets(nullptr);
        SetPictureListDocumentProvider(nullptr);
        DropInstance<Form7>();
        DocumentWindowTest::TearDown();
    }

    // Chooses the item as the user would, and lets a command that waits for the
    // click to return run.
    static void Choose(Form3& w, const char* name)
    {
        // Items are looked up by object name; the name is streamed into the assertion so a renamed
        // item is reported by name.
        QAction* a = w.ElementoMenu(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
        // Delivering posted events here lets commands that run only after the click returns, such
        // as the closing items, finish before the caller checks the recorder.
        QCoreApplication::sendPostedEvents();
    }

    // A document window inside the main window, made the active one.
    Form3* OpenInFrame(frmMain& m, const QString& caption)
    {
        auto* w = new Form3;
        // The window is loaded before it gets its frame, which is the opposite order from the
        // Window menu's new window; both orders are tested.
        w->Load();
        w->SetCaption(caption);
        QMdiSubWindow* sub = m.mdiArea->addSubWindow(w);
        sub->show();
        // Activating the sub-window is what makes the frame show this document's menus.
        m.mdiArea->setActiveSubWindow(sub);
        return w;
    }

    // A small picture file in the test's folder.
    QString Picture(const QString& name)
    {
        // A 20 x 10 red picture: its content does not matter, only that a real file exists under
        // the given name.
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = Path(name);
        // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // The captions of the bar's top-level menus, in bar order.
    static QStringList BarTitles(const QMenuBar* bar)
    {
        QStringList titles;
        for (const QAction* a : bar->actions())
            titles << a->text();
        return titles;
    }

    Recorder recorder;
};

// One expected menu item. under is the object name of the owning menu's item, and separators have
// an empty caption.
struct TreeRow {
    const char* name;
    const char* under; // "" for the bar
    const char* caption;
    const char* shortcut;
    // Expected to equal !isVisible() of the action.
    bool hidden;
};

// The whole tree in order, with the captions block 0 puts on it at load.
const TreeRow kTree[] = {
    {"a0", "", "&Archivo", "", false},
    {"a1", "a0", "&Nuevo", "Ctrl+N", false},
    {"a2", "a0", "&Abrir", "Ctrl+O", false},
    {"a3", "a0", "&Cerrar", "Ctrl+F4", false},
    {"LoadPic", "a0", "Carga imagen", "", true},
    {"IG", "a0", "Importar gráfico", "", false},
    {"sp155", "a0", "", "", false},
    {"a155", "a0", "Cerrar &todos los documentos", "", false},
    {"bar0", "a0", "", "", false},
    {"a4", "a0", "&Guardar", "Ctrl+S", false},
    {"a5", "a0", "&Guardar como", "", false},
    {"a6", "a0", "&Importar plantilla", "", false},
    {"bar3", "a0", "", "", false},
    {"a154", "a0", "&Documento", "", false},
    {"a7", "a154", "Ajuste de propi&edades", "", false},
    {"a153", "a154", "Cuadro de pre&ferencias", "", false},
    {"sp133", "a0", "", "", false},
    {"a8", "a0", "C&onfigurar impresora", "", false},
    {"a9", "a0", "&Vista preliminar", "Ctrl+W", false},
    {"a10", "a0", "Im&primir", "Ctrl+P", false},
    {"bar4", "a0", "", "", false},
    {"a11", "a0", "Sa&lir", "Ctrl+X", false},
    {"e0", "", "&Edición", "", false},
    {"e1", "e0", "&Deshacer", "Ctrl+Z", false},
    {"E11", "e0", "&Rehacer", "Ctrl+R", false},
    {"ebar1", "e0", "", "", false},
    {"e13", "e0", "&Suprimir", "Del", false},
    {"e12", "e0", "D&uplicar", "Ctrl+D", false},
    {"ebad11", "e0", "", "", false},
    {"e14", "e0", "Seleccionar &todo", "Ctrl+A", false},
    {"ebar12", "e0", "", "", true},
    {"e2", "e0", "&Alineación predeterminada", "", true},
    {"e21", "e2", "Izquierda", "", false},
    {"e22", "e2", "Centro", "", false},
    {"e23", "e2", "Derecha", "", false},
    {"e3", "e0", "&Estilo predeterminado", "", true},
    {"e31", "e3", "Negrita", "", false},
    {"e32", "e3", "Cursiva", "", false},
    {"e33", "e3", "Subrayada", "", false},
    {"e4", "e0", "&Colores predeterminados", "", true},
    {"e41", "e4", "Texto", "", false},
    {"e42", "e4", "Fondo", "", false},
    {"ebar2", "e0", "", "", false},
    {"mnuarchivo", "e0", "&Tabla de numeración", "", false},
    {"mnuArchivo_Importar", "mnuarchivo", "&Abrir", "", false},
    {"mnuarchivo_export", "mnuarchivo", "&Guardar como", "", false},
    {"sp200", "mnuarchivo", "", "", false},
    {"mnuarchivo_edit", "mnuarchivo", "Editar &Tabla", "", false},
    {"e220", "mnuarchivo", "Elimina&r", "", false},
    {"spp201", "mnuarchivo", "", "", false},
    {"mnuarchivo_ver", "mnuarchivo", "&Ver", "", false},
    {"mnuarchivo_hide", "mnuarchivo", "&Ocultar", "", false},
    {"spp202", "mnuarchivo", "", "", false},
    {"mnuarchivo_generate", "mnuarchivo", "Generar T&abla", "", false},
    {"mnueditar", "e0", "&Maquetación", "", false},
    {"mnueditar_import_maq", "mnueditar", "&Importar", "", false},
    {"spt100", "mnueditar", "", "", false},
    {"e5", "mnueditar", "Lineas &guía", "Ctrl+G", false},
    {"mnueditar_import_props", "mnueditar", "&Preferencias del documento", "", false},
    {"sptor", "mnueditar", "", "", false},
    {"mnuEdit_zoom_aumenta", "mnueditar", "&Acercar", "", false},
    {"mnueditar_zoom_reduce", "mnueditar", "A&lejar", "", false},
    {"mnuedit_zoom_todo", "mnueditar", "&Vista completa", "", false},
    {"mnueditar_zoom_1", "mnueditar", "&Zoom 1:1", "", false},
    {"situalo", "mnueditar", "Zoom al á&rea", "", false},
    {"v0", "", "&Ver", "", false},
    {"v1", "v0", "Barra de &herramientas", "", false},
    {"v2", "v0", "Barra de &estado", "", false},
    {"v3", "v0", "&Barra de propiedades", "", false},
    {"vbar1", "v0", "", "", false},
    {"v4", "v0", "&Persianas", "", false},
    {"v5", "v0", "&Opciones de entorno", "", false},
    {"tsp1", "v0", "", "", false},
    {"zzt", "v0", "&Zoom", "", false},
    {"e245", "zzt", "&Acercar", "", false},
    {"e246", "zzt", "A&lejar", "", false},
    {"ftre", "zzt", "", "", false},
    {"e247", "zzt", "&Vista completa", "", false},
    {"e248", "zzt", "&Zoom 1:1", "", false},
    {"e249", "zzt", "Zoom al á&rea", "", false},
    {"stols", "zzt", "", "", false},
    {"v7", "zzt", "&Propiedades", "", false},
    {"f0", "", "&Formato", "", false},
    {"f1", "f0", "&Alinear objetos", "", false},
    {"f2", "f1", "&Izquierda", "", false},
    {"f3", "f1", "&Centro", "", false},
    {"f4", "f1", "&Derecha", "", false},
    {"stor", "f1", "", "", false},
    {"f5", "f1", "&Superior", "", false},
    {"f6", "f1", "&Medio", "", false},
    {"f7", "f1", "In&ferior", "", false},
    {"trop", "f0", "", "", false},
    {"f8", "f0", "&Distribuir", "", false},
    {"f9", "f8", "&Verticalmente", "", false},
    {"f10", "f8", "&Horizontalmente", "", false},
    {"f11", "f0", "D&ocumento", "", false},
    {"h0", "", "&Herramientas", "", false},
    {"h3", "h0", "&Propiedades de documento", "", false},
    {"H5", "h0", "Propiedades de &ZOOM", "", false},
    {"hbar1", "h0", "", "", false},
    {"h2", "h0", "&Cargar plantilla", "", false},
    {"h1", "h0", "&Editor de tablas", "Ctrl+T", false},
    {"w0", "", "Ve&ntana", "", false},
    {"w1", "w0", "&Nueva ventana", "", false},
    {"w2", "w0", "&Renovar", "Ctrl+V", false},
    {"wbar1", "w0", "", "", false},
    {"w3", "w0", "Casca&da", "", false},
    {"w4", "w0", "Mosaico &horizontal", "", false},
    {"w5", "w0", "Mosaico &vertical", "", false},
    {"y0", "", "Ay&uda", "", false},
    {"y1", "y0", "&Contenido", "Ctrl+H", false},
    {"ybar1", "y0", "", "", false},
    {"y3", "y0", "&Acerca de Velantrio", "", false},
};

// The same fields as TreeRow but as QStrings, read back from the live actions.
struct FoundItem {
    QString name, under, caption, shortcut;
    bool hidden = false;
};

// Walks depth first and lists each item before its submenu's items, which is the order of kTree:
// a154 is followed by a7 and a153 before sp133.
void Walk(const QList<QAction*>& actions, const QString& under, std::vector<FoundItem>& out)
{
    for (QAction* a : actions) {
        // A separator's caption is taken as empty whatever text it holds. shortcut().toString()
        // gives text such as "Ctrl+N", or an empty string for none.
        out.push_back({a->objectName(), under, a->isSeparator() ? QString() : a->text(), a->shortcut().toString(),
                       !a->isVisible()});
        // A submenu's items are listed under the object name of the action that owns the submenu.
        if (a->menu())
            Walk(a->menu()->actions(), a->objectName(), out);
    }
}

TEST_F(DocumentMenusTest, TheTreeHasEveryItemInOrderWithItsCaptionShortcutAndVisibility)
{
    Form3& w = NewWindow();
    std::vector<FoundItem> found;
    Walk(w.BarraMenus->actions(), QString(), found);

    // The size is asserted first so the indexed loop below cannot read past either list.
    ASSERT_EQ(found.size(), std::size(kTree));
    for (size_t i = 0; i < found.size(); ++i) {
        const TreeRow& want = kTree[i];
        const FoundItem& got = found[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.name, QString::fromLatin1(want.name));
        EXPECT_EQ(got.under, QString::fromLatin1(want.under));
        // Captions are read as UTF-8 because several carry accented letters; names and keys are
        // plain ASCII.
        EXPECT_EQ(got.caption, QString::fromUtf8(want.caption));
        EXPECT_EQ(got.shortcut, QString::fromLatin1(want.shortcut));
        EXPECT_EQ(got.hidden, want.hidden);
    }
    // The load step disables undo and redo; the marks start set.
    EXPECT_FALSE(w.e1->isEnabled());
    EXPECT_FALSE(w.E11->isEnabled());
    // e31 ("Negrita") is the only style mark expected to start set; it is fetched by name, while
    // the other three are reached through the window's members.
    for (QAction* a : {w.v1.data(), w.v2.data(), w.v3.data(), w.ElementoMenu(QStringLiteral("e31"))})
        EXPECT_TRUE(a->isCheckable() && a->isChecked()) << a->objectName().toStdString();
    // The bar itself is never shown in the document window.
    EXPECT_FALSE(w.BarraMenus->isVisible());
}

// Checks each item's forward in one pass, with a single recorded call expected per item, or none
// where the case's call is empty.
TEST_F(DocumentMenusTest, EveryItemForwardsToItsOwnTarget)
{
    Form3& w = NewWindow();
    // Undo and redo are enabled by hand because the load step disables them, and triggering a
    // disabled QAction does nothing.
    w.e1->setEnabled(true);
    w.E11->setEnabled(true);
    struct Case {
        const char* item;
        const char* call; // "" when the item does nothing
    };
    // Some targets are shared on purpose: a7 and h3 both give comun(4, 3), a153 and f11 give
    // comun(1, 7), and v7 and H5 give comun(1, 153). Items tested elsewhere, such as h1, IG,
    // LoadPic and the edit zoom items, are left out.
    const Case cases[] = {
        {"a1", "comun(1, 1)"},
        {"a2", "comun(1, 2)"},
        {"a3", "comun(1, 3)"},
        {"a155", "comun(1, 155)"},
        {"a4", "comun(1, 4)"},
        {"a5", "comun(1, 5)"},
        {"a6", "comun(1, 6)"},
        {"a7", "comun(4, 3)"},
        {"a153", "comun(1, 7)"},
        {"a8", "comun(1, 8)"},
        {"a9", "comun(1, 9)"},
        {"a10", "comun(1, 10)"},
        {"a11", "comun(1, 11)"},
        {"e1", "e1_Click"},
        {"E11", "E11_Click"},
        {"e13", "BorraSeleccion(46, 0)"},
        {"e12", "DuplicaSeleccion"},
        {"e14", "e14_Click"},
        {"e21", ""},
        {"e33", ""},
        {"e41", ""},
        {"mnuArchivo_Importar", "Command2_Click(1)"},
        {"mnuarchivo_export", "Command2_Click(0)"},
        {"mnuarchivo_edit", "frmMain.Command2_Click(0)"},
        {"e220", "e220_Click"},
        {"mnuarchivo_ver", "Picture9_MouseUp(1, 1, 0, 0, 0)"},
        {"mnuarchivo_hide", "Picture9_MouseUp(0, 1, 0, 0, 0)"},
        {"mnuarchivo_generate", "mnuarchivo_generate_Click"},
        {"mnueditar_import_maq", "frmMain.Command2_Click(3)"},
        {"e5", "comun(2, 5)"},
        {"mnueditar_import_props", "frmMain.Command2_Click(1)"},
        {"mnuedit_zoom_todo", "frmMain.Command3_Click(3)"},
        {"situalo", "frmMain.Command3_Click(5)"},
        {"v1", "comun(3, 1)"},
        {"v2", "comun(3, 2)"},
        {"v3", "comun(3, 3)"},
        {"v4", "comun(3, 4)"},
        {"v5", "comun(3, 5)"},
        {"e245", "frmMain.Command3_Click(0)"},
        {"e246", "frmMain.Command3_Click(1)"},
        {"e247", "frmMain.Command3_Click(3)"},
        {"e248", "frmMain.Command3_Click(4)"},
        {"e249", "frmMain.Command3_Click(5)"},
        {"v7", "comun(1, 153)"},
        {"f2", "alinea_objetos(0, -1)"},
        {"f3", "alinea_objetos(1, -1)"},
        {"f4", "alinea_objetos(2, -1)"},
        {"f5", "alinea_objetos(-1, 0)"},
        {"f6", "alinea_objetos(-1, 1)"},
        {"f7", "alinea_objetos(-1, 2)"},
        {"f9", "alinea_objetos(-1, 4)"},
        {"f10", "alinea_objetos(4, -1)"},
        {"f11", "comun(1, 7)"},
        {"h3", "comun(4, 3)"},
        {"H5", "comun(1, 153)"},
        {"h2", "comun(4, 2)"},
        {"w1", "comun(5, 1)"},
        {"w2", "comun(5, 2)"},
        {"w3", "comun(5, 3)"},
        {"w4", "comun(5, 4)"},
        {"w5", "comun(5, 5)"},
        {"y1", "comun(6, 1)"},
        {"y3", "comun(6, 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        recorder.calls.clear();
        Choose(w, c.item);
        // An empty call text means the item must forward nothing at all.
        const QStringList want = *c.call ? QStringList{QString::fromLatin1(c.call)} : QStringList{};
        EXPECT_EQ(recorder.calls, want);
    }
    // A click leaves the marks as they were: only the commands set them.
    EXPECT_TRUE(w.v1->isChecked());
    EXPECT_TRUE(w.e21->isChecked());
}

TEST_F(DocumentMenusTest, ClosingItemsRunOnceTheClickHasReturned)
{
    Form3& w = NewWindow();
    for (const char* item : {"a3", "a155"}) {
        recorder.calls.clear();
        // The item is triggered directly rather than through Choose, so posted events are not yet
        // delivered and nothing may be recorded until they are.
        w.ElementoMenu(QString::fromLatin1(item))->trigger();
        EXPECT_TRUE(recorder.calls.isEmpty()) << item;
        QCoreApplication::sendPostedEvents();
        // Exactly one call once the posted events are delivered: the deferred command runs once,
        // not twice.
        EXPECT_EQ(recorder.calls.size(), 1) << item;
    }
}

TEST_F(DocumentMenusTest, TheTableEditorGeneratesOnlyWhenTheWizardWasAccepted)
{
    Form3& w = NewWindow();
    frmMain& m = Instance<frmMain>();
    for (bool accepted : {true, false}) {
        SCOPED_TRACE(accepted);
        recorder.calls.clear();
        m.OkG = true; // left over from before: the item clears it first
        bool clearedBefore = false;
        // At the wizard's call the hook records whether OkG had already been cleared, then sets
        // OkG as an accepted or cancelled wizard would.
        recorder.during = [&](const QString& call) {
            if (call == QStringLiteral("comun(4, 1)")) {
                clearedBefore = !m.OkG;
                m.OkG = accepted;
            }
        };
        Choose(w, "h1");
        EXPECT_TRUE(clearedBefore);
        // Deflector(50) follows only when the wizard left OkG set.
        const QStringList want = accepted ? QStringList{QStringLiteral("comun(4, 1)"), QStringLiteral("Deflector(50)")}
                                          : QStringList{QStringLiteral("comun(4, 1)")};
        EXPECT_EQ(recorder.calls, want);
        // OkG ends cleared in both cases, so a later choice starts from false.
        EXPECT_FALSE(m.OkG);
    }
}

TEST_F(DocumentMenusTest, ArrangingShowsTheHourglassAndPutsItBackAlsoAfterAnError)
{
    Form3& w = NewWindow();
    for (const char* item : {"w3", "w4", "w5"}) {
        SCOPED_TRACE(item);
        bool hourglass = false;
        // The pointer override is sampled while the arranging command runs, which is when the
        // hourglass must be up.
        recorder.during = [&](const QString&) { hourglass = platform::PointerOverridden(); };
        Choose(w, item);
        EXPECT_TRUE(hourglass);
        // After the command returns, the pointer is back to normal.
        EXPECT_FALSE(platform::PointerOverridden());
    }

    // The hook raises error 5 inside the forwarded call. The item must report it in one OK message
    // box and still restore the pointer.
    recorder.during = [](const QString&) { rt::Raise(5, QStringLiteral("no se puede")); };
    services().messages->expect(platform::vbOK);
    Choose(w, "w3");
    EXPECT_FALSE(platform::PointerOverridden());
    ASSERT_EQ(services().messages->shown.size(), 1u);
    // The message has a leading space, then the number and a colon before the error's text.
    EXPECT_EQ(services().messages->shown[0].text, QStringLiteral(" 5: no se puede"));
}

TEST_F(DocumentMenusTest, AnErrorOfAForwardedCommandIsReportedAndClearsTheSelection)
{
    Form3& w = NewWindow();
    // A selection other than kNingunoSeleccionado, so that clearing it is visible.
    w.seleccionado = 3;
    g_document = &w;
    // The provider answers with w, the document whose selection is expected to be cleared.
    SetActiveDocumentProvider([] { return g_document; });
    // Error 13 is raised from inside the forwarded save call.
    recorder.during = [](const QString&) { rt::Raise(13, QStringLiteral("tipos")); };
    services().messages->expect(platform::vbOK);
    Choose(w, "a4");
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_EQ(services().messages->shown[0].text, QStringLiteral(" 13: tipos"));
    // The message box's title is the program name.
    EXPECT_EQ(services().messages->shown[0].title, QStringLiteral("Velantrio"));
    EXPECT_EQ(w.seleccionado, kNingunoSeleccionado);
    // The provider is reset here because TearDown does not reset it.
    SetActiveDocumentProvider(nullptr);
}

TEST_F(DocumentMenusTest, TheEditZoomItemsActAboutTheViewCentre)
{
    Form3& w = NewWindow();
    // The scroll positions are capped at each bar's maximum, and the centre below is computed from
    // the values read back.
    w.HScroll1->setValue(std::min(40, w.HScroll1->maximum()));
    w.VScroll1->setValue(std::min(30, w.VScroll1->maximum()));
    // The view centre in picture coordinates: half the view width plus the horizontal scroll. For
    // example, a width of 600 with the scroll at 40 gives 340.
    const Single cx = static_cast<Single>(w.Picture1Width / 2 + w.HScroll1->value());
    const Single cy = static_cast<Single>(w.Picture1Height / 2 + w.VScroll1->value());
    const QString centre = QStringLiteral("%1, %2").arg(cx).arg(cy);
    Choose(w, "mnuEdit_zoom_aumenta");
    Choose(w, "mnueditar_zoom_reduce");
    // Both calls carry the same centre because the recorder changes neither the zoom nor the
    // scroll positions.
    EXPECT_EQ(recorder.calls, (QStringList{QStringLiteral("AplicaZoom(%1, 1)").arg(centre),
                                           QStringLiteral("AplicaZoom(%1, 2)").arg(centre)}));
}

// The page point at the view's centre, in page millimetres.
QPointF PagePointAtCentre(const Form3& w)
{
    const double cx = w.Picture1Width / 2.0 + w.HScroll1->value();
    const double cy = w.Picture1Height / 2.0 + w.VScroll1->value();
    return {(cx - w.Shape1->Left) / w.FactorZoom, (cy - w.Shape1->Top) / w.FactorZoom};
}

TEST_F(DocumentMenusTest, ZoomOneToOneGivesAHundredPercentAboutThePointAtTheCentre)
{
    SetDocumentMenuTargets(nullptr); // the real zoom
    for (int start : {25, 55, 160}) {
        SCOPED_TRACE(start);
        Form3& w = NewWindow();
        // The test starts one PasoZoom below the wanted zoom and calls Deflector(24, ...); the
        // assertion checks that this landed exactly on start.
        w.Zoom = static_cast<Integer>(start - PasoZoom);
        w.Deflector(24, 350, 250, 1);
        ASSERT_EQ(w.Zoom, start);
        // The scroll is set off the middle on purpose, so a zoom about the page's own centre could
        // not pass by accident.
        w.HScroll1->setValue(w.HScroll1->maximum() / 2 + 7);
        w.VScroll1->setValue(w.VScroll1->maximum() / 2 - 5);
        const QPointF before = PagePointAtCentre(w);

        Choose(w, "mnueditar_zoom_1");

        EXPECT_EQ(w.Zoom, 100);
        const QPointF after = PagePointAtCentre(w);
        // 1.5 millimetres of slack allows for the scroll bars taking whole-number positions after
        // the zoom.
        EXPECT_NEAR(after.x(), before.x(), 1.5);
        EXPECT_NEAR(after.y(), before.y(), 1.5);
    }
}

TEST_F(DocumentMenusTest, TheTablePopUpOffersWhatThePanelCanDo)
{
    Form3& w = NewWindow();
    // Sends one press at local point (2, 2) with the given button; the left-button check below
    // uses it too.
    auto rightPress = [](QWidget* target, Qt::MouseButton button) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    };
    // The panel answers right presses with its own table menu; the document's pop-up forwards to it.
    TablePanel* panel = w.PanelTabla();
    ASSERT_NE(panel, nullptr);
    // popUp is the panel's own menu and documentPopUp is the document's; only the panel's menu is
    // expected to show.
    QMenu* popUp = panel->mnuarchivo;
    QMenu* documentPopUp = w.mnuarchivo->menu();

    // Folded: a right press on the panel offers "&Ver".
    rightPress(w.Picture8, Qt::RightButton);
    EXPECT_TRUE(popUp->isVisible());
    EXPECT_FALSE(documentPopUp->isVisible());
    EXPECT_TRUE(panel->mnuarchivo_ver->isEnabled());
    EXPECT_FALSE(panel->mnuarchivo_hide->isEnabled());
    popUp->hide();

    // Open: a right press on its content offers "&Ocultar", and so does the document's routine.
    w.Picture9_MouseUp(1, 1, 0, 0, 0);
    ASSERT_FALSE(w.Picture9[0]->isHidden());
    rightPress(w.Picture17, Qt::RightButton);
    EXPECT_TRUE(popUp->isVisible());
    EXPECT_FALSE(panel->mnuarchivo_ver->isEnabled());
    EXPECT_TRUE(panel->mnuarchivo_hide->isEnabled());
    popUp->hide();
    // The document's own routine is expected to raise the panel's menu as well, never its own.
    w.MenuTabla();
    EXPECT_TRUE(popUp->isVisible());
    EXPECT_FALSE(documentPopUp->isVisible());
    popUp->hide();

    // The left button does not open it.
    rightPress(w.Picture17, Qt::LeftButton);
    EXPECT_FALSE(popUp->isVisible());
}

TEST_F(DocumentMenusTest, ImportingPicturesTakesTheListBackOnlyWhenAccepted)
{
    struct Case {
        const char* name;
        bool accept;
        Long count; // the count the dialog answers with
        QStringList after;
    };
    // The third case answers a count of 9 with only two entries in the list; the outcome must
    // equal the accepted case, so the count is bounded by the list.
    const Case cases[] = {
        {"accepted", true, 2, {QStringLiteral("b.png"), QStringLiteral("c.png")}},
        {"cancelled", false, 2, {QStringLiteral("a.png"), QStringLiteral("b.png")}},
        {"count beyond the list", true, 9, {QStringLiteral("b.png"), QStringLiteral("c.png")}},
    };
    const QString a = Picture(QStringLiteral("a.png"));
    const QString b = Picture(QStringLiteral("b.png"));
    const QString cc = Picture(QStringLiteral("c.png"));
    // Slot 0 of a picture list stays empty; entries start at 1, so the names skip it.
    auto names = [](const std::vector<Imagen>& list) {
        QStringList files;
        for (size_t i = 1; i < list.size(); ++i)
            files << QFileInfo(list[i].fichero).fileName();
        return files;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form3& w = NewWindow();
        // IMGS counts the entries after the empty slot, here 2.
        w.Imagenes = {Imagen{}, Imagen{a, 1, 2}, Imagen{b, 3, 4}};
        w.IMGS = 2;
        // ok starts set so that a cancel clearing it is visible.
        w.ok = true;
        QStringList offered;
        // Inside the dialog, the hook checks that it was given the document's pictures and count.
        // It then replaces the exchange list as a user would, sets the answered count and presses
        // 2 to accept or 3 to cancel.
        services().dialogs->expect([&](QWidget* dialog) {
            auto* f = qobject_cast<Form7*>(dialog);
            ASSERT_NE(f, nullptr);
            offered = names(ListaImagenes);
            EXPECT_EQ(f->NumImagenes, 2);
            ListaImagenes = {Imagen{}, Imagen{b, 3, 4}, Imagen{cc, 5, 6}};
            f->NumImagenes = c.count;
            f->Command1_Click(c.accept ? 2 : 3);
        });
        Choose(w, "IG");
        EXPECT_EQ(offered, (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")}));
        EXPECT_EQ(names(w.Imagenes), c.after);
        EXPECT_EQ(w.IMGS, 2);
        EXPECT_EQ(w.ok, c.accept);
        // The last entry's x tells which list was kept: 5 from c.png when accepted, 3 from b.png
        // when cancelled.
        EXPECT_EQ(w.Imagenes.back().x, c.accept ? 5 : 3);
        EXPECT_FALSE(Instance<Form7>().isVisible());
        // Each case gets a fresh dialog, so no count or list carries over.
        DropInstance<Form7>();
    }
}

TEST_F(DocumentMenusTest, LoadingAPictureShowsTheListWithoutTakingItsAnswer)
{
    Form3& w = NewWindow();
    const QString a = Picture(QStringLiteral("a.png"));
    w.Imagenes = {Imagen{}, Imagen{a, 1, 2}};
    w.IMGS = 1;
    ListaImagenes = {Imagen{}, Imagen{Picture(QStringLiteral("x.png")), 0, 0}, Imagen{a, 0, 0}};
    services().dialogs->expect([](QWidget* dialog) {
        auto* f = qobject_cast<Form7*>(dialog);
        ASSERT_NE(f, nullptr);
        // The dialog is accepted, yet the document's list must stay as it was.
        f->Command1_Click(2);
    });
    Choose(w, "LoadPic");
    // Only Form7 was shown, and only once.
    EXPECT_EQ(services().dialogs->shown, std::vector<QString>{QStringLiteral("Form7")});
    ASSERT_EQ(w.Imagenes.size(), 2u);
    EXPECT_EQ(w.Imagenes[1].fichero, a);
    EXPECT_EQ(ListaImagenes.size(), 3u) << "the exchange list was not prepared";
}

TEST_F(DocumentMenusTest, TheFrameShowsTheActiveDocumentsMenusAndItsOwnWithoutOne)
{
    frmMain& m = Instance<frmMain>();
    m.show();
    // The frame's own three menus, which it shows while no document is active.
    const QStringList own{QStringLiteral("&Archivo"), QStringLiteral("&Ver"), QStringLiteral("Ay&uda")};
    const QStringList document{QStringLiteral("&Archivo"),     QStringLiteral("&Edición"), QStringLiteral("&Ver"),
                               QStringLiteral("&Formato"),     QStringLiteral("&Herramientas"),
                               QStringLiteral("Ve&ntana"),     QStringLiteral("Ay&uda")};
    EXPECT_EQ(BarTitles(m.menuBar()), own);

    Form3* first = OpenInFrame(m, QStringLiteral("uno"));
    EXPECT_EQ(BarTitles(m.menuBar()), document);
    // Index 1 is "&Edición", which only a document has. Comparing the action itself proves it is
    // the active document's own item, not a copy.
    EXPECT_EQ(m.menuBar()->actions().at(1), first->ElementoMenu(QStringLiteral("e0")));

    Form3* second = OpenInFrame(m, QStringLiteral("dos"));
    EXPECT_EQ(m.menuBar()->actions().at(1), second->ElementoMenu(QStringLiteral("e0")));

    // Activating the first frame again must bring back the first document's items.
    m.mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    EXPECT_EQ(m.menuBar()->actions().at(1), first->ElementoMenu(QStringLiteral("e0")));

    // Closing the active one shows the other's menus; closing the last, the frame's own.
    first->Modificado = false;
    first->parentWidget()->close();
    // Deferred deletes are delivered so the closed sub-window is really gone before the list is
    // counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(m.mdiArea->subWindowList().size(), 1);
    EXPECT_EQ(m.menuBar()->actions().at(1), second->ElementoMenu(QStringLiteral("e0")));
    second->Modificado = false;
    second->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(BarTitles(m.menuBar()), own);
    // A1, one of the frame's own items, is visible again once no document is left.
    EXPECT_TRUE(m.A1->isVisible());
}

TEST_F(DocumentMenusTest, TheWindowMenuListsTheOpenDocumentsAndActivatesTheChosenOne)
{
    frmMain& m = Instance<frmMain>();
    m.show();
    Form3* first = OpenInFrame(m, QStringLiteral("C:/uno.dv0"));
    Form3* second = OpenInFrame(m, QStringLiteral("Nuevo  2"));
    QMenu* menu = second->w0->menu();

    // Collects only the generated window entries, which carry the ListaVentanas property, leaves
    // out separators and marks the checked entry with " *".
    auto list = [menu] {
        QStringList entries;
        for (QAction* a : menu->actions())
            if (a->property("ListaVentanas").toBool() && !a->isSeparator())
                entries << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        return entries;
    };
    // Emitting aboutToShow builds the list as opening the menu would.
    emit menu->aboutToShow();
    // Entries are numbered &1, &2 in the order the documents were opened, and the active second
    // one is checked.
    EXPECT_EQ(list(), (QStringList{QStringLiteral("&1 C:/uno.dv0"), QStringLiteral("&2 Nuevo  2 *")}));
    emit menu->aboutToShow(); // rebuilt, not appended
    EXPECT_EQ(list().size(), 2);
    // The fixed items keep their places: w1, w2, wbar1, w3, w4 and w5 fill indexes 0 to 5, so the
    // generated list comes after them.
    EXPECT_EQ(menu->actions().at(5)->text(), QStringLiteral("Mosaico &vertical"));

    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("&1 C:/uno.dv0"))
            a->trigger();
    EXPECT_EQ(ActiveDocument(), first);
    // Index 5 of the bar is "Ve&ntana", after Archivo, Edición, Ver, Formato and Herramientas, and
    // it must now be the first document's item.
    EXPECT_EQ(m.menuBar()->actions().at(5), first->w0);
}

// Documents made as the user makes them, in the frame of a 1280 x 1024 screen; the
// last one is active.
Form3& DocumentsInTheFrame(frmMain& m, int count)
{
    m.resize(1280, 1024);
    m.show();
    QApplication::setActiveWindow(&m);
    for (int i = 0; i < count; ++i)
        m.comun(5, 1);
    Form3* doc = ActiveDocument();
    EXPECT_NE(doc, nullptr);
    return *doc;
}

// Every item of the given menus and of their submenus, at any depth; the set holds each action
// once.
void CollectMenuActions(const QList<QAction*>& actions, QSet<QAction*>& out)
{
    for (QAction* a : actions) {
        out.insert(a);
        if (a->menu())
            CollectMenuActions(a->menu()->actions(), out);
    }
}

// The actions of a frame and of its children, leaving out the children of another
// frame of the area: a key of a frame acts only while the focus is inside it.
void CollectWidgetActions(QWidget* w, const QWidget* activeFrame, QSet<QAction*>& out)
{
    if (qobject_cast<QMenu*>(w))
        return; // a menu's items act through the bar that shows it
    if (qobject_cast<QMdiSubWindow*>(w) && w != activeFrame)
        return;
    for (QAction* a : w->actions())
        out.insert(a);
    // Only widget children are searched; QShortcut objects are gathered separately by the caller.
    for (QObject* child : w->children())
        if (child->isWidgetType())
            CollectWidgetActions(static_cast<QWidget*>(child), activeFrame, out);
}

TEST_F(DocumentMenusTest, EveryShortcutPressedOnADocumentRunsItsItem)
{
    // Sixteen keys, each with the call its item must forward.
    const struct {
        const char* keys;
        const char* call;
    } cases[] = {
        {"Ctrl+N", "comun(1, 1)"},      {"Ctrl+O", "comun(1, 2)"}, {"Ctrl+F4", "comun(1, 3)"},
        {"Ctrl+S", "comun(1, 4)"},
        {"Ctrl+W", "comun(1, 9)"},      {"Ctrl+P", "comun(1, 10)"}, {"Ctrl+X", "comun(1, 11)"},
        {"Ctrl+Z", "e1_Click"},         {"Ctrl+R", "E11_Click"},   {"Del", "BorraSeleccion(46, 0)"},
        {"Ctrl+D", "DuplicaSeleccion"}, {"Ctrl+A", "e14_Click"},   {"Ctrl+G", "comun(2, 5)"},
        {"Ctrl+T", "comun(4, 1)"},      {"Ctrl+V", "comun(5, 2)"}, {"Ctrl+H", "comun(6, 1)"},
    };
    frmMain& m = Instance<frmMain>();
    Form3& doc = DocumentsInTheFrame(m, 2);
    // Every item with a key has its row; each is enabled, as the poll and the undo
    // routines leave them with fields selected and undo points kept.
    QSet<QAction*> items;
    CollectMenuActions(m.menuBar()->actions(), items);
    QStringList keys, rows;
    // Every keyed item is enabled and its key collected. The sorted lists are then compared, so
    // each keyed item has a row and each row has an item.
    for (QAction* a : items)
        if (!a->shortcut().isEmpty()) {
            keys << a->shortcut().toString();
            a->setEnabled(true);
        }
    for (const auto& c : cases)
        rows << QString::fromLatin1(c.keys);
    keys.sort();
    rows.sort();
    ASSERT_EQ(keys, rows);

    // The keys are pressed with the focus inside the document, as a user would type them.
    doc.Picture2->setFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        recorder.calls.clear();
        const QKeySequence sequence = QKeySequence::fromString(QString::fromLatin1(c.keys));
        // Only one-chord keys are used, so sequence[0] is the whole key.
        ASSERT_EQ(sequence.count(), 1);
        // The focus widget falls back to Picture2 when the application reports none, and it must
        // lie inside the document either way.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : doc.Picture2.data();
        ASSERT_TRUE(doc.isAncestorOf(focus));
        testsupport::Press(focus, sequence[0]);
        // Ctrl+F4 runs a closing command that waits for posted events, so they are delivered
        // before the check.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(recorder.calls, QStringList{QString::fromLatin1(c.call)});
    }

    // The real preview: a document without a table says how to make one.
    SetDocumentMenuTargets(nullptr);
    services().messages->expect(platform::vbOK);
    testsupport::Press(doc.Picture2, Qt::ControlModifier | Qt::Key_W);
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_TRUE(services().messages->shown[0].text.startsWith(QStringLiteral("No ha generado la tabla de numeración.")))
        << services().messages->shown[0].text.toStdString();
}

TEST_F(DocumentMenusTest, NoKeyIsTakenTwiceInTheFrameOfADocument)
{
    frmMain& m = Instance<frmMain>();
    // One window framed before it loads (the Window menu's new window), one loaded
    // before it is framed.
    Form3* made = &DocumentsInTheFrame(m, 1);
    Form3* framed = OpenInFrame(m, QStringLiteral("dos"));
    for (Form3* doc : {made, framed}) {
        auto* frame = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
        ASSERT_NE(frame, nullptr);
        m.mdiArea->setActiveSubWindow(frame);
        ASSERT_EQ(ActiveDocument(), doc);
        // The frame's system menu must have items, because Qt gives a sub-window's close item the
        // standard close key, Ctrl+F4 or Ctrl+W by platform. The last two checks show the
        // document's items are the only takers of those keys.
        ASSERT_FALSE(frame->systemMenu()->actions().isEmpty());

        // Whatever may take a key while the focus is in the document: the items of the
        // menus the bar shows, Qt's window menu of the document's frame and every other
        // action or shortcut of the window.
        QSet<QAction*> actions;
        CollectMenuActions(m.menuBar()->actions(), actions);
        CollectWidgetActions(&m, frame, actions);
        // Maps each key's text to what takes it, by object name or, when unnamed, by caption.
        QMap<QString, QStringList> takers;
        for (const QAction* a : actions)
            for (const QKeySequence& k : a->shortcuts())
                takers[k.toString()] << (a->objectName().isEmpty() ? a->text() : a->objectName());
        for (const QShortcut* s : m.findChildren<QShortcut*>())
            takers[s->key().toString()] << s->objectName();
        // Every key must have exactly one taker; on failure the message lists all of them.
        for (auto it = takers.cbegin(); it != takers.cend(); ++it)
            EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << ": " << it.value().join(", ").toStdString();
        EXPECT_EQ(takers.value(QStringLiteral("Ctrl+W")), QStringList{QStringLiteral("a9")});
        EXPECT_EQ(takers.value(QStringLiteral("Ctrl+F4")), QStringList{QStringLiteral("a3")});
    }
}

TEST_F(DocumentMenusTest, TheDocumentsShortcutsActWhileATextBoxOfTheFrameHasTheFocus)
{
    frmMain& m = Instance<frmMain>();
    m.show();
    QApplication::setActiveWindow(&m);
    OpenInFrame(m, QStringLiteral("uno"));
    // The interface poll greys "Seleccionar todo" and "Duplicar" on a document
    // without fields; this test is about where a key goes, so the poll must not
    // change the items on a slow machine in the middle of it.
    m.Timer1.setEnabled(false);
    m.Text4->setFocus();
    // Some text in the box, so that Ctrl+A reaching the box would select it.
    m.Text4->setText(QStringLiteral("12"));
    QCoreApplication::processEvents();
    // The focus must really be in the frame's text box, or the test would not be about that box.
    ASSERT_EQ(QApplication::focusWidget(), m.Text4.data());

    auto press = [&m](Qt::Key key) { testsupport::PressWithCtrl(m.Text4, key); };
    // With nothing selected, a selection afterwards could only come from Ctrl+A going to the box.
    m.Text4->deselect();
    press(Qt::Key_A); // select all fields, not the box's text; not the frame's help either
    press(Qt::Key_D);
    // Both keys reached the document's items while the box had the focus.
    EXPECT_EQ(recorder.calls, (QStringList{QStringLiteral("e14_Click"), QStringLiteral("DuplicaSeleccion")}));
    EXPECT_FALSE(m.Text4->hasSelectedText());
    EXPECT_TRUE(services().help->pages.empty());

    // Delete and Backspace edit the box's text and never delete fields, although
    // Delete is the shortcut of "Suprimir".
    recorder.calls.clear();
    m.Text4->setText(QStringLiteral("123"));
    // With the cursor after "1", Delete removes "2", giving "13", and Backspace then removes "1",
    // giving "3"; the box's text therefore changes while no field is deleted.
    m.Text4->setCursorPosition(1);
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        // Plain key presses with no modifier are sent straight to the box.
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m.Text4, &down);
    }
    EXPECT_TRUE(recorder.calls.isEmpty()) << recorder.calls.join(QLatin1Char(' ')).toStdString();
    EXPECT_NE(m.Text4->text().trimmed(), QStringLiteral("123")) << "the box took the keys";
}

} // namespace
} // namespace doctest
