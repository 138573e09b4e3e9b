/*
 * Runs Main end to end and checks the startup path. An observer set with SetStartupStepObserver
 * sees each numbered step and can inject a failure. The welcome window, asistente, is answered
 * through scripted dialogs, and Services() records the messages, file requests, help pages and
 * launches checked after Main returns. Tests that loop call TearDown themselves between passes.
 * The last test runs the built program in its own process with no display.
 */
#include "window_fixture.h"

#include "runtime/errors.h"
#include "shell/state.h"
#include "support/key_presses.h"
#include "support/scripted_services.h"
#include "tools/template_chooser.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>

#include <functional>
#include <new>
#include <stdexcept>

using testsupport::Services;

namespace {

// True when any top-level widget is visible; false when there are none.
bool AnyWindowVisible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

} // namespace

using StartupTest = StartupWindows;

// The observer records each step and checks the state at steps 7, 10 and 12. At step 7 the DPI is
// known and the splash is up with no main window. At step 10 the main window is shown and the
// splash unloaded. At step 12 the preferences are loaded and hidden. Closing the welcome with
// button 4 and one Timer1 tick unloads it, leaving no document, Timer1 running and Timer2 off.
TEST_F(StartupTest, RunsItsStepsInOrderAndClosingTheWelcomeLeavesNoDocumentWithThePollOn)
{
    std::vector<int> steps;
    SetStartupStepObserver([&steps](int step) {
        steps.push_back(step);
        if (step == 7) {
            // The screen resolution is known before the main window exists.
            EXPECT_EQ(DpiPantallaX, 96);
            EXPECT_EQ(DpiPantallaY, 96);
            EXPECT_EQ(PeekInstance<frmMain>(), nullptr);
            ASSERT_NE(PeekInstance<frmSplash>(), nullptr);
            EXPECT_TRUE(PeekInstance<frmSplash>()->isVisible());
            EXPECT_EQ(Herramienta, 1);
            EXPECT_EQ(PasoZoom, 15);
        }
        if (step == 10) {
            ASSERT_NE(PeekInstance<frmMain>(), nullptr);
            EXPECT_TRUE(PeekInstance<frmMain>()->isVisible());
            EXPECT_FALSE(PeekInstance<frmSplash>()->IsLoaded());
            EXPECT_EQ(PeekInstance<frmprefs>(), nullptr);
        }
        if (step == 12) {
            ASSERT_NE(PeekInstance<frmprefs>(), nullptr);
            EXPECT_TRUE(PeekInstance<frmprefs>()->IsLoaded());
            EXPECT_FALSE(PeekInstance<frmprefs>()->isVisible());
            EXPECT_EQ(Entorno.anchopapel, 210);
        }
    });
    Idioma = 2000;
    Services().dialogs->expect([](QWidget* w) {
        auto* welcome = qobject_cast<asistente*>(w);
        ASSERT_NE(welcome, nullptr);
        EXPECT_TRUE(AsistenteCerrado);
        welcome->Command1[4]->click();
        EXPECT_TRUE(welcome->Timer1.Enabled());
        welcome->Timer1.tick();
        EXPECT_FALSE(welcome->IsLoaded());
    });

    Main();

    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(Idioma, 0);
    EXPECT_EQ(EleccionAsistente, 4);
    EXPECT_TRUE(AsistenteCerrado);
    frmMain* main = PeekInstance<frmMain>();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->Timer1.Enabled());
    EXPECT_EQ(main->docment, 0);
    EXPECT_FALSE(main->Timer2.Enabled());
    EXPECT_FALSE(PeekInstance<asistente>()->IsLoaded());
    EXPECT_TRUE(Services().messages->shown.empty());
}

// Every choice ends with one untitled document: the new choice directly and the
// open choice because its dialog was cancelled, both with the preferences dialog
// waiting for the next tick; the template choice keeps the placeholder its
// cancelled chooser ran on, with no preferences dialog.
TEST_F(StartupTest, EachDocumentChoiceOfTheWelcomeEndsWithOneNewDocument)
{
    for (int choice : {0, 1, 2}) {
        SCOPED_TRACE(choice);
        Services().dialogs->expect([choice](QWidget* w) {
            auto* welcome = qobject_cast<asistente*>(w);
            ASSERT_NE(welcome, nullptr);
            // The template choice through its picture: the same as its button.
            if (choice == 1)
                emit welcome->Image1[1]->clicked();
            else
                welcome->Command1[static_cast<size_t>(choice)]->click();
            EXPECT_FALSE(AsistenteCerrado);
            EXPECT_LT(welcome->x(), 0); // moved off the screen until its timer unloads it
        });
        QString chooserTag;
        if (choice == 1)
            Services().dialogs->expect([&chooserTag](QWidget* w) {
                auto* chooser = qobject_cast<Form1*>(w);
                ASSERT_NE(chooser, nullptr);
                chooserTag = chooser->Tag();
                chooser->Command1_Click(2);
            });
        if (choice == 2)
            Services().files->expectPath(std::nullopt);
        Main();
        frmMain* main = PeekInstance<frmMain>();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(EleccionAsistente, choice);
        EXPECT_FALSE(AsistenteCerrado);
        EXPECT_EQ(main->docment, 1);
        EXPECT_EQ(NombresDocs, (std::vector<QString>{QString(), QStringLiteral("Nuevo  1")}));
        if (choice == 1) {
            EXPECT_EQ(chooserTag, QStringLiteral("33"));
            EXPECT_FALSE(main->Timer2.Enabled());
        } else {
            EXPECT_TRUE(main->Timer2.Enabled());
            ASSERT_NE(PeekInstance<frmprefs>(), nullptr);
            EXPECT_EQ(PeekInstance<frmprefs>()->windowTitle(), QStringLiteral("Preferencias para Nuevo  1"));
        }
        if (choice == 2) {
            ASSERT_EQ(Services().files->requests.size(), 1u);
            EXPECT_EQ(Services().files->requests[0].title, QStringLiteral("Abrir archivo"));
        }
        EXPECT_TRUE(main->Timer1.Enabled());
        EXPECT_FALSE(PeekInstance<asistente>()->IsLoaded());
        // Timer2 is stopped before the manual TearDown and the file requests are cleared, so
        // nothing from this pass reaches the next.
        main->Timer2.setEnabled(false);
        TearDown();
        Services().files->requests.clear();
    }
}

// Button 0 is the default, so Enter picks a new document. Help, button 3, opens PAGE19.htm while
// the welcome stays visible with its timer off. Button 4 then closes the welcome.
TEST_F(StartupTest, HelpKeepsTheWelcomeOpenAndEnterChoosesANewDocument)
{
    Services().dialogs->expect([](QWidget* w) {
        auto* welcome = qobject_cast<asistente*>(w);
        ASSERT_NE(welcome, nullptr);
        EXPECT_TRUE(welcome->Command1[0]->isDefault());
        welcome->Command1[3]->click();
        EXPECT_TRUE(welcome->isVisible());
        EXPECT_FALSE(welcome->Timer1.Enabled());
        ASSERT_EQ(Services().help->pages.size(), 1u);
        EXPECT_EQ(Services().help->pages[0].second, QStringLiteral("PAGE19.htm"));
        welcome->Command1[4]->click();
    });
    Main();
    EXPECT_EQ(EleccionAsistente, 4);
    EXPECT_TRUE(AsistenteCerrado);
}

// Each button's underlined letter runs it with Alt, also where the caption above it
// underlines the same letter.
TEST_F(StartupTest, EachButtonsKeyRunsItOnTheWelcome)
{
    Services().dialogs->expect([](QWidget* w) {
        auto* welcome = qobject_cast<asistente*>(w);
        ASSERT_NE(welcome, nullptr);
        QApplication::setActiveWindow(welcome);
        // A button's key presses it as a click would, with the button shown down a moment.
        const auto pressedBy = [welcome](QKeyCombination keys, const std::function<bool()>& done) {
            testsupport::Press(welcome->Command1[0], keys);
            const QDeadlineTimer bound(5000);
            while (!done() && !bound.hasExpired())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            return done();
        };
        EXPECT_TRUE(pressedBy(Qt::ALT | Qt::Key_U, [] { return Services().help->pages.size() == 1; }));
        EXPECT_EQ(EleccionAsistente, 3); // Ayuda: the welcome stays
        EXPECT_TRUE(welcome->isVisible());
        EXPECT_TRUE(pressedBy(Qt::ALT | Qt::Key_N, [] { return EleccionAsistente == 0; })); // Nuevo, under "Nuevo trabajo"
    });
    Main();
    EXPECT_EQ(EleccionAsistente, 0);
    EXPECT_EQ(PeekInstance<frmMain>()->docment, 1);
    PeekInstance<frmMain>()->Timer2.setEnabled(false);
}

// Each pair names the step to fail at and how it fails. Every pass must end with exactly one
// critical OK-only message, no main window, no splash and no visible top-level window.
TEST_F(StartupTest, AFailingStepShowsTheStartUpErrorOnceAndLeavesNoWindow)
{
    // Whatever the failure: a run-time error, exhausted memory, or anything else thrown.
    const std::pair<int, std::function<void()>> failures[] = {
        {7, [] { rt::Raise(rt::ErrOutOfMemory); }},
        {12, [] { rt::Raise(rt::ErrFileNotFound); }},
        {10, [] { throw std::bad_alloc(); }},
        {11, [] { throw std::runtime_error("font database"); }},
        {9, [] { throw 42; }},
    };
    for (const auto& [failing, fail] : failures) {
        SCOPED_TRACE(failing);
        // Copies: clang 14 cannot capture a structured binding.
        const int failingStep = failing;
        const auto failStep = fail;
        SetStartupStepObserver([failingStep, failStep](int step) {
            if (step == failingStep)
                failStep();
        });
        // Cleared on each pass so that the size check counts only this run's message.
        Services().messages->shown.clear();
        Services().messages->expect(platform::vbOK);
        Main();
        ASSERT_EQ(Services().messages->shown.size(), 1u);
        const auto& m = Services().messages->shown[0];
        EXPECT_EQ(m.text, QStringLiteral("Se ha producido un error grave de instalación, no se puede continuar."));
        EXPECT_EQ(m.title, QStringLiteral("Asistente de instalación"));
        EXPECT_EQ(m.style, platform::vbCritical | platform::vbOKOnly);
        EXPECT_EQ(PeekInstance<frmMain>(), nullptr);
        EXPECT_EQ(PeekInstance<frmSplash>(), nullptr);
        EXPECT_FALSE(AnyWindowVisible());
    }
}

// Label2_Click first opens WebAddress through the launcher. When the launcher fails, the help
// service shows PAGE19.htm, and when both fail one message follows. With a web address saved as
// WebPage and the launcher still failing, the help service is used again, raising its count to 2,
// and a second message follows. Both messages must be the same information box.
TEST_F(StartupTest, TheWebLinkOpensItsAddressOrSaysTheBrowserCouldNotStart)
{
    asistente& welcome = Instance<asistente>();
    welcome.Label2_Click();
    ASSERT_EQ(Services().launcher->urls.size(), 1u);
    EXPECT_EQ(Services().launcher->urls[0], asistente::WebAddress());
    EXPECT_TRUE(Services().launcher->urls[0].endsWith(QStringLiteral("/help/PAGE19.htm")));
    EXPECT_TRUE(Services().help->pages.empty()) << "the desktop's browser showed it";

    // No browser for the shipped help: the program's own help viewer shows it.
    Services().launcher->result = false;
    welcome.Label2_Click();
    ASSERT_EQ(Services().help->pages.size(), 1u);
    EXPECT_EQ(Services().help->pages[0].second, QStringLiteral("PAGE19.htm"));
    EXPECT_TRUE(Services().messages->shown.empty());

    // Neither can show it.
    Services().help->result = false;
    Services().messages->expect(platform::vbOK);
    welcome.Label2_Click();
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    // Help is set to succeed again, so the last case is judged with the help service working.
    Services().help->result = true;

    // A page on the web that no browser opens.
    Services().settings->save(QStringLiteral("Velantrio"), QStringLiteral("Settings"), QStringLiteral("WebPage"),
                              QStringLiteral("https://example.org/"));
    Services().messages->expect(platform::vbOK);
    welcome.Label2_Click();
    EXPECT_EQ(Services().launcher->urls.back(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(Services().help->pages.size(), 2u);
    ASSERT_EQ(Services().messages->shown.size(), 2u);
    for (const auto& shown : Services().messages->shown) {
        EXPECT_EQ(shown.text, QStringLiteral("No se ha podido lanzar el explorador"));
        EXPECT_EQ(shown.style, platform::vbInformation);
        EXPECT_EQ(shown.title, QStringLiteral("Agente de errores"));
    }
    EXPECT_TRUE(welcome.IsLoaded());
}

// The welcome is its own window, parented to the main window with window modality, so only the
// main window is blocked.
TEST_F(StartupTest, TheWelcomeBlocksOnlyTheMainWindowAndStaysAboveIt)
{
    Services().dialogs->expect([](QWidget* w) {
        auto* welcome = qobject_cast<asistente*>(w);
        ASSERT_NE(welcome, nullptr);
        EXPECT_EQ(welcome->parentWidget(), PeekInstance<frmMain>());
        EXPECT_TRUE(welcome->isWindow());
        EXPECT_EQ(welcome->windowModality(), Qt::WindowModal);
        welcome->Command1[4]->click();
        welcome->Timer1.tick();
    });
    Main();
    EXPECT_TRUE(PeekInstance<frmMain>()->Timer1.Enabled());
}

// Real MouseMove events are sent at each target's centre. Over pictures 0, 2 and 3 the highlight
// Label6 shows, copies Label1[i]'s text and sits one pixel up and left of that label. Over the
// background Picture1 it hides and its text is cleared.
TEST_F(StartupTest, TheHoverHighlightFollowsThePointerFromPictureToPicture)
{
    asistente& welcome = Instance<asistente>();
    welcome.show();
    EXPECT_TRUE(welcome.Label6->isHidden());
    // Real pointer moves: over a picture, then straight to another, then the background.
    auto moveOver = [](QWidget* target) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
    };
    for (size_t i : {0u, 2u, 3u}) {
        SCOPED_TRACE(i);
        moveOver(welcome.Image1[i]);
        EXPECT_TRUE(welcome.Label6->isVisible());
        EXPECT_EQ(welcome.Label6->text(), welcome.Label1[i]->text());
        EXPECT_EQ(welcome.Label6->geometry(), welcome.Label1[i]->geometry().translated(-1, -1));
    }
    moveOver(welcome.Picture1);
    EXPECT_TRUE(welcome.Label6->isHidden());
    EXPECT_TRUE(welcome.Label6->text().isEmpty());
}

// Starts the built program with DISPLAY and WAYLAND_DISPLAY removed and the xcb platform forced,
// so it has no display to reach, and waits up to 120 s. It must exit normally with a nonzero code
// and write exactly one line to standard error, starting with "Velantrio: ".
TEST(ProgramWithoutADisplay, SaysSoInOneLineAndEndsWithAFailure)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELANTRIO_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it ends by itself, not by an abort";
    EXPECT_NE(program.exitCode(), 0);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(said.count(QLatin1Char('\n')), 1) << said.toStdString();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Velantrio: "))) << said.toStdString();
}
