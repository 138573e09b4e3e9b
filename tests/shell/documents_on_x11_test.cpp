// What only a real X server with a window manager shows: which document window is
// in front and active after the file dialog closed and the window manager gave the
// main window back its focus.

#include "window_fixture.h"

#include "document/document_files.h"
#include "document/document_window_fixture.h"
#include "document/form3.h"
#include "platform/qt_services.h"
#include "shell/control_widgets.h"
#include "printing/table_panel.h"
#include "shell/state.h"
#include "support/document_fixtures.h"
#include "support/key_presses.h"
#include "support/private_x_server.h"
#include "support/scripted_services.h"
#include "support/window_manager_view.h"
#include "tools/guide_lines_dialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <vector>

// The toolkit's own entry for input from the window system (its test library's
// clicks go through it).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace {

// Events until done() holds, or a generous bound passed (then the check fails).
bool ProcessUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer bound(20000);
    while (!done() && !bound.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

// Run by DocumentsOnX11Server on a private X server; left out of every other run.
const bool onX11 = testsupport::OnlyOnPrivateXServer("DocumentsOnX11.*", "DocumentsOnX11Server.RunWithAWindowManager");

class DocumentsOnX11 : public StartupWindows {
protected:
    void SetUp() override
    {
        if (!testsupport::OnXServer())
            GTEST_SKIP() << "runs on the private X server (DocumentsOnX11Server)";
        StartupWindows::SetUp();
        ASSERT_TRUE(dir_.isValid());
        PasoZoom = 15;
        Herramienta = 1;
        // The real file dialog, shown and closed on the X server as the user sees it.
        platform::Services().dialogs = std::make_shared<platform::QtDialogRunner>();
        platform::Services().files = std::make_shared<platform::QtFileDialogs>();
        m_ = &Instance<frmMain>();
        m_->resize(1200, 900);
        m_->show();
        ASSERT_TRUE(ProcessUntil([this] { return m_->isActiveWindow(); })) << "the main window never became active";
    }

    // A document's three files, written as a save writes them.
    QString Write(const QString& name)
    {
        const QString path = dir_.filePath(name);
        const std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 30))};
        SaveDocumentFiles(path, DocumentFilesContents{doctest::RoundPreferences(), fields, ListaCambios(),
                                                      doctest::DesignTable(), std::vector<Imagen>(1), 0});
        return path;
    }

    // Runs open (a command that shows the open dialog) and plays the user's part in
    // the dialog once it is up and active: the file typed, then Abrir. Returns when
    // the main window is active again and the window manager's events are in.
    void OpenThroughTheDialog(const QString& path, const std::function<void()>& open)
    {
        bool chosen = false;
        QTimer player;
        QObject::connect(&player, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isActiveWindow())
                return;
            player.stop();
            chosen = true;
            // What the user types into the name box, then Abrir.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(path);
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(buttons);
            buttons->button(QDialogButtonBox::Open)->click();
        });
        player.start(20);
        open();
        ASSERT_TRUE(chosen) << "the open dialog was not shown";
        ASSERT_TRUE(ProcessUntil([this] { return m_->isActiveWindow(); })) << "the main window never became active";
        // What the window manager sends after the dialog went is handled in a few rounds.
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
    }

    // Runs command and plays the user's part in the windows it opens, a step at a
    // time: a step acts once its window is up (it says false until then), and what it
    // does runs after it returned, so a window it opens waits outside it. A step that
    // never finds its window closes whatever waits instead. True when every step acted.
    static bool Play(const std::vector<std::function<bool()>>& steps, const std::function<void()>& command)
    {
        size_t next = 0;
        QDeadlineTimer bound(20000);
        QTimer player;
        QObject::connect(&player, &QTimer::timeout, [&] {
            if (next < steps.size() && steps[next]()) {
                ++next;
                bound.setRemainingTime(20000);
            } else if (bound.hasExpired()) {
                if (QWidget* waiting = QApplication::activeModalWidget())
                    waiting->close();
            }
        });
        player.start(20);
        command();
        player.stop();
        return next == steps.size();
    }

    Form3* DocumentCalled(const QString& path) const
    {
        for (QMdiSubWindow* sub : m_->mdiArea->subWindowList())
            if (auto* doc = qobject_cast<Form3*>(sub->widget()); doc && doc->Caption() == cogenombre(path))
                return doc;
        return nullptr;
    }

    // A click in the middle of w as the window system delivers it (a click sent to
    // the widget would not move the focus).
    static void Click(QWidget* w)
    {
        QWidget* top = w->window();
        const QPoint middle(w->width() / 2, w->height() / 2);
        const QPointF local = w->mapTo(top, middle);
        const QPointF global = w->mapToGlobal(middle);
        for (const auto& [buttons, type] : {std::pair{Qt::MouseButtons(Qt::LeftButton), QEvent::MouseButtonPress},
                                           std::pair{Qt::MouseButtons(), QEvent::MouseButtonRelease}})
            qt_handleMouseEvent(top->windowHandle(), local, global, buttons, Qt::LeftButton, type, Qt::NoModifier,
                                clickTime_ += 1000);
        QApplication::processEvents();
    }
    static inline int clickTime_ = 1000;

    QTemporaryDir dir_;
    frmMain* m_ = nullptr;
};

// Open A, then B; the user works in B (its page, or a box of its table panel); then
// opens C with Ctrl+O or the toolbar's button: C is the active document, in front,
// and the keys go to it.
TEST_F(DocumentsOnX11, TheOpenedDocumentIsActiveAndInFrontWhateverHadTheFocus)
{
    const struct {
        const char* name;
        std::function<void(Form3&)> work; // in B before the open
        std::function<void(frmMain&)> open;
    } cases[] = {
        {"a click in the page, Ctrl+O", [](Form3& b) { Click(b.Picture2); },
         [](frmMain&) { testsupport::PressWithCtrl(QApplication::focusWidget(), Qt::Key_O); }},
        {"a click in the page, the toolbar's open button", [](Form3& b) { Click(b.Picture2); },
         [](frmMain& m) {
             QAction* open = m.tbToolBar->Buttons(2);
             ASSERT_EQ(open->property("Key").toString(), QStringLiteral("Abrir"));
             qobject_cast<QToolButton*>(m.tbToolBar->widgetForAction(open))->click();
         }},
        {"typing in the table panel, Ctrl+O",
         [](Form3& b) {
             QLineEdit* box = b.PanelTabla()->Text4;
             box->setFocus();
             testsupport::TypeKeys(box, QStringLiteral("3"));
         },
         [](frmMain&) { testsupport::PressWithCtrl(QApplication::focusWidget(), Qt::Key_O); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const QString a = Write(QStringLiteral("a%1.dv0").arg(n));
        const QString b = Write(QStringLiteral("b%1.dv0").arg(n));
        const QString third = Write(QStringLiteral("c%1.dv0").arg(n));
        OpenThroughTheDialog(a, [this] { m_->comun(1, 2); });
        OpenThroughTheDialog(b, [this] { m_->comun(1, 2); });
        Form3* docB = DocumentCalled(b);
        ASSERT_TRUE(docB);
        ASSERT_EQ(ActiveDocument(), docB);
        c.work(*docB);
        QApplication::processEvents();
        ASSERT_EQ(ActiveDocument(), docB);

        OpenThroughTheDialog(third, [&] { c.open(*m_); });
        Form3* docC = DocumentCalled(third);
        ASSERT_TRUE(docC);
        EXPECT_EQ(ActiveDocument(), docC);
        EXPECT_EQ(m_->mdiArea->subWindowList(QMdiArea::StackingOrder).last()->widget(), docC) << "in front";
        // Focus left in another document would bring that one back at the next event.
        for (Form3* other : {docB, DocumentCalled(a)})
            EXPECT_FALSE(other->parentWidget()->isAncestorOf(QApplication::focusWidget()));

        for (Form3* doc : {docC, docB, DocumentCalled(a)}) {
            doc->Modificado = false;
            doc->parentWidget()->close();
        }
        QApplication::processEvents();
        ASSERT_EQ(m_->docment, 0);
    }
}

// Open A, then B; the user works in B's page; then chooses A's file again with
// Ctrl+O: after the refusal A is the active document, in front, with the keys.
TEST_F(DocumentsOnX11, ARefusedOpenBringsTheOpenDocumentToTheFront)
{
    const QString a = Write(QStringLiteral("a.dv0"));
    const QString b = Write(QStringLiteral("b.dv0"));
    OpenThroughTheDialog(a, [this] { m_->comun(1, 2); });
    OpenThroughTheDialog(b, [this] { m_->comun(1, 2); });
    Form3* docA = DocumentCalled(a);
    Form3* docB = DocumentCalled(b);
    ASSERT_TRUE(docA && docB);
    Click(docB->Picture2);
    ASSERT_EQ(ActiveDocument(), docB);

    testsupport::Services().messages->shown.clear();
    testsupport::Services().messages->expect(platform::vbOK);
    OpenThroughTheDialog(a, [] { testsupport::PressWithCtrl(QApplication::focusWidget(), Qt::Key_O); });
    ASSERT_EQ(testsupport::Services().messages->shown.size(), 1u);
    EXPECT_EQ(testsupport::Services().messages->shown[0].text, QStringLiteral("¡El archivo ya está abierto!"));
    EXPECT_EQ(m_->docment, 2);
    EXPECT_EQ(ActiveDocument(), docA);
    EXPECT_EQ(m_->mdiArea->subWindowList(QMdiArea::StackingOrder).last()->widget(), docA) << "in front";
    EXPECT_FALSE(docB->parentWidget()->isAncestorOf(QApplication::focusWidget()));
    for (Form3* doc : {docA, docB}) {
        doc->Modificado = false;
        doc->parentWidget()->close();
    }
    QApplication::processEvents();
}

// The question boxes the toolkit's file dialogs still show (a file to replace, a
// name not found) are modal, and offer no minimise: minimised, one would hide the
// whole program while it waits.
TEST_F(DocumentsOnX11, TheFileDialogsQuestionsOfferNoMinimise)
{
    OpenThroughTheDialog(Write(QStringLiteral("a.dv0")), [this] { m_->comun(1, 2); });
    const QString guides = dir_.filePath(QStringLiteral("guias.gv0"));
    testsupport::WriteBytes(guides, "guias");

    // The active modal window, when it is a T and has the focus.
    auto up = []<class T>(T*) -> T* {
        auto* w = dynamic_cast<T*>(QApplication::activeModalWidget());
        return w && w->isActiveWindow() ? w : nullptr;
    };
    // The user's part in a file dialog: a name typed, then Intro.
    auto choose = [up](const QString& path) {
        return [up, path] {
            QFileDialog* dialog = up(static_cast<QFileDialog*>(nullptr));
            if (!dialog)
                return false;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(path);
            QTimer::singleShot(0, name, [name] { testsupport::PressKey(name, Qt::Key_Return); });
            return true;
        };
    };
    auto cancel = [up] {
        QFileDialog* dialog = up(static_cast<QFileDialog*>(nullptr));
        if (dialog)
            QTimer::singleShot(0, dialog, &QDialog::reject);
        return dialog != nullptr;
    };
    std::vector<std::string> offered;
    // The question, as the window manager offers it; answered No (or OK).
    auto question = [up, &offered] {
        QMessageBox* box = up(static_cast<QMessageBox*>(nullptr));
        if (!box)
            return false;
        // The manager sets them once it has taken the box in.
        if (!testsupport::WindowManagerRuns())
            offered = {"no window manager"};
        else
            testsupport::ProcessEventsUntil([&] { return !(offered = testsupport::AllowedActions(box)).empty(); });
        QAbstractButton* answer = box->button(QMessageBox::No) ? box->button(QMessageBox::No) : box->buttons().first();
        QTimer::singleShot(0, answer, &QAbstractButton::click);
        return true;
    };
    const struct {
        const char* name;
        std::vector<std::function<bool()>> steps;
        std::function<void()> command;
    } cases[] = {
        {"Ctrl+O, a name not found", {choose(dir_.filePath(QStringLiteral("falta.dv0"))), question, cancel},
         [] { testsupport::PressWithCtrl(QApplication::focusWidget(), Qt::Key_O); }},
        {"Líneas guía > Exportar over a file",
         {[up] {
              guias* dialog = up(static_cast<guias*>(nullptr));
              if (dialog)
                  QTimer::singleShot(0, dialog->Command3[2], &QAbstractButton::click);
              return dialog != nullptr;
          },
          choose(guides), question, cancel,
          [up] {
              guias* dialog = up(static_cast<guias*>(nullptr));
              if (dialog)
                  QTimer::singleShot(0, dialog->Command1[1], &QAbstractButton::click);
              return dialog != nullptr;
          }},
         [this] { m_->comun(2, 5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offered.clear();
        ASSERT_TRUE(Play(c.steps, c.command)) << "the user's part was not played to its end";
        EXPECT_FALSE(offered.empty());
        for (const char* action : {"MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"})
            EXPECT_EQ(std::count(offered.begin(), offered.end(), action), 0) << action;
        EXPECT_EQ(testsupport::ReadBytes(guides), "guias");
    }
}

} // namespace

TEST(DocumentsOnX11Server, RunWithAWindowManager)
{
    testsupport::RunOnPrivateXServer(QStringLiteral("DocumentsOnX11.*"), true);
}
