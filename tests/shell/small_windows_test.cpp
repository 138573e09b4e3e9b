/*
 * Tests the small windows one by one: the question box built from the global TextoDialogo, the
 * about box, the Help menu commands reached through comun, the language chooser that writes
 * Idioma, the splash and the environment loader. Windows are built with Instance and dropped with
 * DropInstance. Modal runs and message boxes go through Services(): its scripted answers must be
 * queued before the call that shows a window, and its records are read afterwards.
 */
#include "window_fixture.h"

#include "platform/cursors.h"
#include "platform/font_faces.h"
#include "shell/environment_loader.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "support/scripted_services.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>

using testsupport::Services;

using SmallWindowsTest = StartupWindows;

// Each case names a button by pointer to member, with the dok and cierra it must leave: Si gives
// true and true, No gives false and true, Cancelar gives false and false. Both fields start at the
// opposite value, so a button that writes nothing fails.
TEST_F(SmallWindowsTest, EachQuestionBoxButtonLeavesItsAnswer)
{
    const struct {
        QPointer<QPushButton> dialog::*button;
        bool dok;
        bool cierra;
    } cases[] = {
        {&dialog::OKButton, true, true}, {&dialog::Command1, false, true}, {&dialog::CancelButton, false, false}};
    for (const auto& c : cases) {
        TextoDialogo = QStringLiteral("¿Desea guardar los cambios?");
        dialog& d = Instance<dialog>();
        d.dok = !c.dok;
        d.cierra = !c.cierra;
        QPushButton* button = (d.*(c.button)).data();
        Services().dialogs->expect([button](QWidget*) { button->click(); });
        platform::Dialogs().runModal(&d);
        EXPECT_EQ(d.dok, c.dok);
        EXPECT_EQ(d.cierra, c.cierra);
        // Hidden, not unloaded, so the caller can read the answer.
        EXPECT_TRUE(d.IsLoaded());
        EXPECT_FALSE(d.isVisible());
        // Unloaded and dropped so that the next pass builds a fresh box from the new TextoDialogo.
        d.Unload();
        DropInstance<dialog>();
    }
}

// close() is refused, and reject, the path Escape takes, leaves the box visible. Answer(false,
// false) hides it before the test ends.
TEST_F(SmallWindowsTest, TheQuestionBoxButtonsCarryTheirTextsAndNothingElseClosesIt)
{
    TextoDialogo = QStringLiteral("x");
    dialog& d = Instance<dialog>();
    EXPECT_EQ(d.OKButton->text(), QStringLiteral("&Si"));
    EXPECT_EQ(d.Command1->text(), QStringLiteral("&No"));
    EXPECT_EQ(d.CancelButton->text(), QStringLiteral("&Cancelar"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Velantrio"));
    d.show();
    EXPECT_FALSE(d.close());
    static_cast<QDialog&>(d).reject();
    EXPECT_TRUE(d.isVisible());
    d.Answer(false, false);
}

TEST_F(SmallWindowsTest, ThePromptBoxIsSizedToItsLinesAndCentredAboveTheSeparator)
{
    // 255 twips a line and (1440 - height) / 2 from the top, at 15 twips a pixel.
    const struct {
        const char* prompt;
        int height;
        int top;
    } cases[] = {{"Una sola línea", 17, 40}, {"una\r\ndos\r\ntres", 51, 23}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        TextoDialogo = QString::fromUtf8(c.prompt);
        dialog& d = Instance<dialog>();
        // For the "\r\n" case this also checks that the count of shown lines matches
        // PromptLineCount, here 3.
        EXPECT_EQ(d.text1->toPlainText().count(QLatin1Char('\n')) + 1, d.PromptLineCount());
        EXPECT_EQ(d.text1->height(), c.height);
        EXPECT_EQ(d.text1->y(), c.top);
        EXPECT_EQ(d.text1->alignment(), Qt::AlignHCenter);
        DropInstance<dialog>();
    }
    // Six lines do not fit above the separator: the box fills that space and scrolls.
    TextoDialogo = QStringLiteral("1\n2\n3\n4\n5\n6");
    dialog& d = Instance<dialog>();
    // Six lines need 6 × 255 = 1530 twips, more than 1440, so the box starts near the top, at 9,
    // and must end above Frame1.
    EXPECT_EQ(d.text1->y(), 9);
    EXPECT_LT(d.text1->geometry().bottom(), d.Frame1->y());
    EXPECT_GT(d.text1->height(), 51);
}

// GetKeyValue on a missing key returns false and clears the value passed in, which is why that
// value starts non-empty. The system-information button shows one OK-only message with no title,
// launches nothing and leaves the box loaded.
TEST_F(SmallWindowsTest, TheAboutBoxSaysSystemInformationIsNotAvailable)
{
    frmAbout& about = Instance<frmAbout>();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Acerca de Velantrio"));
    EXPECT_EQ(about.cmdSysInfo->text(), QStringLiteral("Info. del &sistema..."));
    EXPECT_EQ(about.lblVersion->text(), Texto(46));
    QString value = QStringLiteral("left over");
    EXPECT_FALSE(frmAbout::GetKeyValue(0, QStringLiteral("SOFTWARE\\Missing"), QStringLiteral("PATH"), value));
    EXPECT_TRUE(value.isEmpty());

    Services().messages->expect(platform::vbOK);
    about.cmdSysInfo->click();
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_EQ(Services().messages->shown[0].text, QStringLiteral("La información del sistema no está disponible en este momento"));
    EXPECT_EQ(Services().messages->shown[0].style, platform::vbOKOnly);
    EXPECT_TRUE(Services().messages->shown[0].title.isEmpty());
    EXPECT_TRUE(Services().launcher->started.empty());
    EXPECT_TRUE(about.IsLoaded());
}

// comun(6, 3) shows the about box through the scripted dialog, which closes it with OK. comun(6,
// 1) asks the help service for PAGE19.htm. When the help service reports failure, one exclamation
// message follows.
TEST_F(SmallWindowsTest, TheHelpMenuShowsTheAboutBoxModallyAndTheHelpPage)
{
    frmMain& m = Instance<frmMain>();
    Services().dialogs->expect([](QWidget* w) {
        auto* about = qobject_cast<frmAbout*>(w);
        ASSERT_NE(about, nullptr);
        about->cmdOK->click();
    });
    m.comun(6, 3);
    EXPECT_FALSE(Instance<frmAbout>().isVisible());

    m.comun(6, 1);
    ASSERT_EQ(Services().help->pages.size(), 1u);
    EXPECT_EQ(Services().help->pages[0].second, QStringLiteral("PAGE19.htm"));
    Services().help->result = false;
    Services().messages->expect(platform::vbOK);
    m.comun(6, 1);
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_EQ(Services().messages->shown[0].text, QStringLiteral("No se encuentra el archivo de ayuda."));
    EXPECT_EQ(Services().messages->shown[0].style, platform::vbExclamation);
    EXPECT_EQ(Services().messages->shown[0].title, QStringLiteral("Agente de errores"));
    m.comun(6, 2); // not a command: nothing happens
}

// Idioma is the option index times 1000: 2000 checks option 2, and clicking option 10 gives 10000.
// Slot 7 holds no button.
TEST_F(SmallWindowsTest, TheLanguageWindowSetsIdiomaFromItsOption)
{
    Idioma = 2000;
    selectidioma& w = Instance<selectidioma>();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Selección de idioma"));
    EXPECT_TRUE(w.Option1[2]->isChecked());
    EXPECT_EQ(w.Option1[7], nullptr);
    w.Option1[10]->click();
    EXPECT_EQ(Idioma, 10000);
    w.Command1->click();
    EXPECT_FALSE(w.IsLoaded());
}

// The splash must sit on the primary screen's top edge, centred horizontally with integer halving.
TEST_F(SmallWindowsTest, TheSplashSitsAtTheTopCentreWithItsTexts)
{
    frmSplash& s = Instance<frmSplash>();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(s.y(), screen.top());
    EXPECT_EQ(s.x(), screen.left() + (screen.width() - s.width()) / 2);
    EXPECT_EQ(s.lblVersion->text(), Texto(46));
    EXPECT_EQ(s.lblPlatform->text(), Texto(45));
    EXPECT_EQ(s.lblOwnership->text(), Texto(10));
}

// Ten sizes are offered, written with a leading space from " 7" to " 100". The key font list must
// match the number font list in length.
TEST_F(SmallWindowsTest, TheEnvironmentReaderLoadsThePreferencesDialogHiddenWithTheFontsAndSizes)
{
    Instance<frmMain>(); // sets the offered sizes
    CargaEntorno();
    frmprefs* prefs = PeekInstance<frmprefs>();
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->IsLoaded());
    EXPECT_FALSE(prefs->isVisible());
    EXPECT_EQ(prefs->fuentnumero->count(), OfferedFontFaces().size());
    EXPECT_EQ(prefs->fuenclave->count(), prefs->fuentnumero->count());
    ASSERT_EQ(prefs->sizenumero->count(), 10);
    EXPECT_EQ(prefs->sizenumero->itemText(0), QStringLiteral(" 7"));
    EXPECT_EQ(prefs->tamclave->itemText(9), QStringLiteral(" 100"));
    // The wait window has gone and the pointer is back.
    EXPECT_FALSE(Instance<esperar>().isVisible());
    EXPECT_FALSE(platform::PointerOverridden());
}
