/*
 * Tests the main window frmMain as the StartupWindows fixture loads it. The checks cover what its
 * load step leaves in global variables and controls, which texts it takes from the string table,
 * where it places itself from stored settings, and how closing asks, stores and restores. Scripted
 * services record settings, message boxes and help calls and supply the printer list. The
 * anonymous helpers read and write the settings store and install printers. In these tests
 * Instance<frmMain>() is where the window loads, so every Store or UsePrinters call comes before
 * it when the load must see it.
 */
#include "window_fixture.h"

#include "platform/font_faces.h"
#include "platform/printer_service.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "support/key_presses.h"
#include "support/scripted_services.h"

#include <QDate>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>

using testsupport::Services;

namespace {

// Reads the scripted store directly under the same key path that Store writes to; a key never
// written reads as an empty string.
QString Stored(const char* key)
{
    return Services().settings->values.value(QStringLiteral("Velantrio/Settings/") + QString::fromLatin1(key));
}

// Writes through the settings service's save call, with application "Velantrio" and section
// "Settings", so the value lands where the load and Stored look.
void Store(const char* key, const QString& value)
{
    Services().settings->save(QStringLiteral("Velantrio"), QStringLiteral("Settings"), QString::fromLatin1(key), value);
}

// The catalogue must be installed again after the list changes so that platform::Printers() sees
// the new names and default.
void UsePrinters(const QStringList& names, const QString& defaultName)
{
    Services().printers->names = names;
    Services().printers->defaultName = defaultName;
    platform::InstallPrinterCatalogue(Services().printers);
}

} // namespace

using MainWindowTest = StartupWindows;

TEST_F(MainWindowTest, TheMainToolbarShowsOnlyNewAndOpenAndHidesTheFontBoxes)
{
    frmMain& m = Instance<frmMain>();
    // Buttons is 1-based, as the loop from 1 to 20 and the keys of buttons 1 and 20 show.
    ASSERT_EQ(m.tbToolBar->ButtonCount(), 20);
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(m.tbToolBar->Buttons(i)->isVisible(), i == 1 || i == 2 || i == 18) << "button " << i;
    EXPECT_EQ(m.tbToolBar->Buttons(1)->property("Key").toString(), QStringLiteral("Nuevo"));
    EXPECT_EQ(m.tbToolBar->Buttons(20)->property("Key").toString(), QStringLiteral("col"));
    EXPECT_TRUE(m.FONT->isHidden());
    EXPECT_TRUE(m.Combo1->isHidden());
}

TEST_F(MainWindowTest, TheSizeBoxOffersTheTenSizesWithALeadingBlank)
{
    frmMain& m = Instance<frmMain>();
    EXPECT_EQ(NumTamanos, 10);
    // Eleven entries with a 0 in front, which the combo leaves out: it lists the ten real sizes,
    // each with a leading blank.
    EXPECT_EQ(ListaTamanos, (std::vector<Single>{0, 7, 8, 9, 10, 12, 14, 16, 32, 48, 100}));
    QStringList sizes;
    for (int i = 0; i < m.Combo1->count(); ++i)
        sizes << m.Combo1->itemText(i);
    EXPECT_EQ(sizes, (QStringList{" 7", " 8", " 9", " 10", " 12", " 14", " 16", " 32", " 48", " 100"}));
}

TEST_F(MainWindowTest, TheFontBoxListsEachFaceOnceWithTheFacesDocumentsUse)
{
    frmMain& m = Instance<frmMain>();
    QStringList listed;
    for (int i = 0; i < m.FONT->count(); ++i)
        listed << m.FONT->itemText(i);
    EXPECT_EQ(listed, OfferedFontFaces());
    for (const char* face : {"Arial", "Times New Roman", "Courier New"})
        EXPECT_TRUE(listed.contains(QString::fromLatin1(face))) << face;
}

TEST_F(MainWindowTest, TheLoadStepSetsTheConstantsTheStyleAndTheSelectTool)
{
    // The globals start at the opposite values, so the expectations show that the load itself
    // resets them.
    Herramienta = 0;
    NegritaActual = CursivaActual = SubrayadoActual = true;
    frmMain& m = Instance<frmMain>();
    EXPECT_EQ(Herramienta, 1);
    EXPECT_FALSE(NegritaActual || CursivaActual || SubrayadoActual);
    EXPECT_EQ(m.maxpunt, 10);
    EXPECT_EQ(m.maxcampos, 50);
    EXPECT_EQ(m.incx, 5);
    EXPECT_EQ(m.incy, 5);
    EXPECT_TRUE(m.ShowToolBar && m.ShowStBar && m.ShowPropBar);
    EXPECT_FALSE(m.SalDenegate || m.MEOM || m.NIN);
    EXPECT_EQ(ActiveDocument(), nullptr);
}

TEST_F(MainWindowTest, TheLoadStepRecordsThePrinterAndTheScreenResolution)
{
    UsePrinters({QStringLiteral("Oficina")}, QStringLiteral("Oficina"));
    // Zeroed first so that 96 proves the load writes both values.
    DpiPantallaX = DpiPantallaY = 0;
    Instance<frmMain>();
    EXPECT_EQ(ImpresoraInicial, QStringLiteral("Oficina"));
    EXPECT_EQ(DpiPantallaX, 96);
    EXPECT_EQ(DpiPantallaY, 96);
}

TEST_F(MainWindowTest, TheLeftStripStartsWithTheSelectToolAndTheAlignButtonOff)
{
    frmMain& m = Instance<frmMain>();
    EXPECT_TRUE(m.Toolbar1->Buttons(1)->isChecked());
    EXPECT_FALSE(m.Toolbar1->isHidden());
    EXPECT_FALSE(m.Toolbar5->Buttons(2)->isEnabled());
    EXPECT_EQ(m.Toolbar2->ButtonCount(), 7);
    EXPECT_EQ(m.Toolbar5->ButtonCount(), 5);
    EXPECT_EQ(m.Toolbar5Menu->actions().size(), 6);
    // Controls the load hides or disables; index 0 of Image3 stays shown while index 1 is hidden.
    EXPECT_TRUE(m.Command5->isHidden());
    EXPECT_TRUE(m.Picture1->isHidden());
    EXPECT_TRUE(m.pic1->isHidden() && m.pic2->isHidden());
    EXPECT_TRUE(m.Image3[1]->isHidden());
    EXPECT_FALSE(m.Image3[0]->isHidden());
    EXPECT_FALSE(m.mnuFileMRU[1]->isVisible());
    EXPECT_FALSE(m.mnuFileBarMRU->isVisible());
}

TEST_F(MainWindowTest, TheLoadStepPutsThePicturesInPlace)
{
    frmMain& m = Instance<frmMain>();
    EXPECT_FALSE(m.windowIcon().isNull());
    EXPECT_FALSE(m.Command5->icon().isNull());
    EXPECT_FALSE(m.Image1->pixmap().isNull());
    EXPECT_FALSE(m.Image2->pixmap().isNull());
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FALSE(m.Command3[i]->icon().isNull()) << i;
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(m.Command2[i]->icon().isNull()) << i;
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(m.Option1[i]->icon().isNull() || m.Option2[i]->icon().isNull()) << i;
}

TEST_F(MainWindowTest, TheTimersStartOffAndTheStatusBarShowsItsPanels)
{
    frmMain& m = Instance<frmMain>();
    EXPECT_FALSE(m.Timer1.Enabled());
    EXPECT_FALSE(m.Timer2.Enabled());
    EXPECT_EQ(m.Timer1.Interval(), 100);
    EXPECT_EQ(m.Timer2.Interval(), 10);
    EXPECT_TRUE(m.Timer2.SingleShot());
    EXPECT_EQ(m.Panels[1]->text(), QStringLiteral("Estado:   Modo edición"));
    EXPECT_EQ(m.Panels[2]->property("Key").toString(), QStringLiteral("ESC"));
    // Day before month, in Spanish, whatever the machine's locale.
    EXPECT_EQ(m.Panels[3]->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yy")));
    EXPECT_FALSE(m.Panels[4]->text().isEmpty());
}

TEST_F(MainWindowTest, ALongTextInTheFirstStatusPanelNeverWidensTheWindow)
{
    // A maximised window whose least width grew past the screen stays cut at its
    // right edge: the pointer's texts must not set that width.
    frmMain& m = Instance<frmMain>();
    m.show();
    // The least width is taken before the long text is set. activate() then forces the layout to
    // recompute, so any growth would show in the hint.
    const int least = m.minimumSizeHint().width();
    m.Panels[1]->setText(QStringLiteral("Cursor en posición de seleccionar: (X): -122.60 mm -  (Y): 119.66 mm").repeated(4));
    m.layout()->activate();
    EXPECT_EQ(m.minimumSizeHint().width(), least);
    EXPECT_LE(m.minimumWidth(), least);
}

TEST_F(MainWindowTest, MenusAndButtonsShowTheirTextsFromTheStringTable)
{
    frmMain& m = Instance<frmMain>();
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Velantrio v5.0"));
    const std::pair<QAction*, const char*> expected[] = {
        {m.mnuFile->menuAction(), "&Archivo"},
        {m.A1, "&Nuevo"},
        {m.A2, "&Abrir"},
        {m.A8, "C&onfigurar impresora"},
        {m.A11, "Sa&lir"},
        {m.mnuView->menuAction(), "&Ver"},
        {m.v1, "Barra de &herramientas"},
        {m.v2, "Barra de &estado"},
        {m.v4, "&Persianas"},
        {m.v5, "&Opciones de entorno"},
        {m.mnuHelp->menuAction(), "Ay&uda"},
        {m.y1, "&Contenido"},
        {m.y3, "&Acerca de Velantrio"},
    };
    for (const auto& [action, text] : expected)
        EXPECT_EQ(action->text(), QString::fromUtf8(text));
    EXPECT_EQ(m.A1->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(m.A11->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    EXPECT_EQ(m.y1->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    EXPECT_TRUE(m.v1->isChecked() && m.v2->isChecked());
    // The four document buttons, in array order, take these texts.
    const char* documents[] = {"Tabla", "Prefs", "Guías", "Plantillas"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(m.Command2[i]->text(), QString::fromUtf8(documents[i]));
    EXPECT_EQ(m.Command1->text(), QStringLiteral("Captura"));
}

TEST_F(MainWindowTest, FirstStartPlacesTheWindowAtTheDefaultTwipsAndAGarbledValueTakesItsDefault)
{
    {
        frmMain& m = Instance<frmMain>();
        // 1000 and 6500 twips at 96 dpi.
        EXPECT_EQ(m.pos(), QPoint(67, 67));
        EXPECT_EQ(m.size(), QSize(433, 433));
    }
    // Unloads the window so the next Instance call loads again and reads the values stored below.
    TearDown();
    // "abc" and the empty width fall back to 1000 and 6500 twips. 750 / 15 gives 50, and 6000 / 15
    // gives 400.
    Store("MainLeft", QStringLiteral("abc"));
    Store("MainTop", QStringLiteral("750"));
    Store("MainWidth", QString());
    Store("MainHeight", QStringLiteral("6000"));
    // Reset so that a value of 1 after loading shows the load went past the placement step.
    Herramienta = 0;
    frmMain& m = Instance<frmMain>();
    EXPECT_EQ(m.pos(), QPoint(67, 50));
    EXPECT_EQ(m.size(), QSize(433, 400));
    // The rest of the load went on.
    EXPECT_EQ(Herramienta, 1);
    EXPECT_EQ(m.Combo1->count(), 10);
    EXPECT_TRUE(Services().messages->shown.empty());
}

TEST_F(MainWindowTest, YesClosesStoresThePositionRestoresThePrinterAndClosesThePreferences)
{
    UsePrinters({QStringLiteral("Oficina"), QStringLiteral("Taller")}, QStringLiteral("Oficina"));
    Store("MainLeft", QStringLiteral("1500"));
    Store("MainTop", QStringLiteral("750"));
    Store("MainWidth", QStringLiteral("9000"));
    Store("MainHeight", QStringLiteral("6000"));
    frmMain& m = Instance<frmMain>();
    // 9000 / 15 = 600 by 6000 / 15 = 400 pixels.
    EXPECT_EQ(m.geometry().size(), QSize(600, 400));
    Instance<frmprefs>();
    m.move(150, 90);
    // Switching printers is what the close step is expected to undo.
    ASSERT_TRUE(platform::Printers().SetCurrentPrinter(QStringLiteral("Taller")));

    // The scripted box answers the next question with Yes, so it must be set before close().
    Services().messages->expect(platform::vbYes);
    EXPECT_TRUE(m.close());

    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_EQ(Services().messages->shown[0].text, Texto(981));
    EXPECT_EQ(Services().messages->shown[0].style, platform::vbYesNo);
    EXPECT_EQ(Services().messages->shown[0].title, QStringLiteral("Velantrio"));
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_EQ(platform::Printers().CurrentDeviceName(), QStringLiteral("Oficina"));
    // The move to (150, 90) is stored in twips: 150 × 15 = 2250 and 90 × 15 = 1350; the size was
    // not changed, so it is stored as read.
    EXPECT_EQ(Stored("MainLeft"), QStringLiteral("2250"));
    EXPECT_EQ(Stored("MainTop"), QStringLiteral("1350"));
    EXPECT_EQ(Stored("MainWidth"), QStringLiteral("9000"));
    EXPECT_EQ(Stored("MainHeight"), QStringLiteral("6000"));
    EXPECT_EQ(PeekInstance<frmprefs>(), nullptr);
    // The preferences form is unloaded and help is closed once.
    EXPECT_EQ(Services().help->closed, 1);
    // The public variables outlive the unload.
    EXPECT_EQ(m.maxpunt, 10);
}

TEST_F(MainWindowTest, NoKeepsTheWindowOpenWithThePrinterRestoredAndNothingStored)
{
    UsePrinters({QStringLiteral("Oficina"), QStringLiteral("Taller")}, QStringLiteral("Oficina"));
    frmMain& m = Instance<frmMain>();
    m.show();
    // Even on No the printer is expected to go back to the one recorded at load.
    platform::Printers().SetCurrentPrinter(QStringLiteral("Taller"));
    Services().messages->expect(platform::vbNo);
    EXPECT_FALSE(m.close());
    EXPECT_TRUE(m.IsLoaded());
    EXPECT_TRUE(m.isVisible());
    EXPECT_TRUE(m.mdiArea->subWindowList().isEmpty());
    EXPECT_EQ(platform::Printers().CurrentDeviceName(), QStringLiteral("Oficina"));
    EXPECT_TRUE(Stored("MainLeft").isEmpty());

    // Closing all documents: no question, the window stays.
    m.SalDenegate = true;
    EXPECT_FALSE(m.close());
    EXPECT_TRUE(m.IsLoaded());
    EXPECT_EQ(Services().messages->shown.size(), 1u);
}

TEST_F(MainWindowTest, AMinimisedWindowKeepsTheStoredPosition)
{
    Store("MainLeft", QStringLiteral("1500"));
    Store("MainTop", QStringLiteral("750"));
    Store("MainWidth", QStringLiteral("9000"));
    Store("MainHeight", QStringLiteral("6000"));
    frmMain& m = Instance<frmMain>();
    // The window is moved and then minimised; the stored position is expected to stay as it was,
    // not to take the minimised window's place.
    m.move(300, 300);
    m.setWindowState(Qt::WindowMinimized);
    Services().messages->expect(platform::vbYes);
    EXPECT_TRUE(m.close());
    EXPECT_EQ(Stored("MainLeft"), QStringLiteral("1500"));
    EXPECT_EQ(Stored("MainTop"), QStringLiteral("750"));
}

TEST_F(MainWindowTest, NoPrinterOnTheMachineMakesThePdfPrinterCurrent)
{
    // No names and no default: the load is expected to record the PDF printer as the initial one.
    UsePrinters({}, QString());
    Instance<frmMain>();
    EXPECT_EQ(ImpresoraInicial, QStringLiteral("PDF"));
}

TEST_F(MainWindowTest, AStoredSizeOrPositionBeyondReasonTakesItsDefault)
{
    // Each case stores one key in an otherwise empty store, then reads the placement field named
    // by the member pointer.
    const struct {
        const char* key;
        const char* stored;
        double MainWindowPlacement::*field;
        double expected;
    } cases[] = {
        {"MainWidth", "-4000", &MainWindowPlacement::width, 6500},
        {"MainHeight", "0", &MainWindowPlacement::height, 6500},
        {"MainWidth", "1e30", &MainWindowPlacement::width, 6500},
        {"MainHeight", "900000", &MainWindowPlacement::height, 6500},
        {"MainLeft", "-1e300", &MainWindowPlacement::left, 1000},
        {"MainTop", "3e9", &MainWindowPlacement::top, 1000},
        // Sensible values stand, a window partly left of the screen among them.
        {"MainLeft", "-300", &MainWindowPlacement::left, -300},
        {"MainWidth", "30000", &MainWindowPlacement::width, 30000},
        {"MainHeight", "1", &MainWindowPlacement::height, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored);
        // Cleared so that only this case's key is present and every other field takes its default.
        Services().settings->values.clear();
        Store(c.key, QString::fromLatin1(c.stored));
        EXPECT_EQ(ReadMainWindowPlacement().*(c.field), c.expected);
    }
    // Both stored sizes are out of range, so the window opens at 6500 by 6500 twips, 433 by 433
    // pixels.
    Store("MainWidth", QStringLiteral("-4000"));
    Store("MainHeight", QStringLiteral("1e30"));
    frmMain& m = Instance<frmMain>();
    EXPECT_EQ(m.size(), QSize(433, 433));
}

namespace {

// A document window that answers its close as told (false: Cancelar on its save question).
class Document : public QWidget {
public:
    // accept_ decides whether each close is accepted; asked counts how often the window was asked
    // to close.
    explicit Document(bool accept) : accept_(accept) {}
    int asked = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++asked;
        event->setAccepted(accept_);
    }

private:
    bool accept_;
};

} // namespace

TEST_F(MainWindowTest, ClosingStopsAtTheFirstDocumentThatAnswersCancelar)
{
    frmMain& m = Instance<frmMain>();
    m.show();
    std::vector<Document*> documents;
    std::vector<QPointer<QMdiSubWindow>> frames;
    for (bool accept : {true, false, true}) {
        documents.push_back(new Document(accept));
        frames.emplace_back(m.mdiArea->addSubWindow(documents.back()));
        // Accepted sub-windows delete themselves, which nulls their QPointer.
        frames.back()->setAttribute(Qt::WA_DeleteOnClose);
        frames.back()->show();
    }

    // The second document refuses, so the main window must stay open and must not reach its exit
    // question.
    EXPECT_FALSE(m.close());

    // Either deleted already or at least hidden, since deletion on close may still be pending.
    EXPECT_TRUE(frames[0].isNull() || !frames[0]->isVisible()) << "the first document closed";
    ASSERT_FALSE(frames[1].isNull());
    EXPECT_TRUE(frames[1]->isVisible());
    ASSERT_FALSE(frames[2].isNull());
    EXPECT_TRUE(frames[2]->isVisible()) << "the one after the refusal stays open";
    // Closing stops at the refusal, so the third document is never asked.
    EXPECT_EQ(documents[2]->asked, 0) << "and was never asked";
    EXPECT_TRUE(m.IsLoaded());
    EXPECT_TRUE(Services().messages->shown.empty()) << "no exit question";
}

TEST_F(MainWindowTest, MenuShortcutsWinOverTheNumberBoxEditingKeys)
{
    frmMain& m = Instance<frmMain>();
    m.show();
    QApplication::setActiveWindow(&m);
    m.Text4->setFocus();
    // The box keeps a number as the spinner writes it back, with its leading blank.
    m.Text4->setText(QStringLiteral(" 12"));
    m.Text4->selectAll();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), m.Text4.data());

    auto press = [&m](Qt::Key key) { testsupport::PressWithCtrl(m.Text4, key); };

    // Ctrl+A: the help's contents, not "select all".
    m.Text4->deselect();
    press(Qt::Key_A);
    // The help contents open once, and no selection appears, so the box did not handle the key
    // itself.
    EXPECT_EQ(Services().help->pages.size(), 1u);
    EXPECT_FALSE(m.Text4->hasSelectedText());

    // Ctrl+X: leave the program (answered No here), not "cut".
    m.Text4->selectAll();
    Services().messages->expect(platform::vbNo);
    press(Qt::Key_X);
    // Lets posted events run before the question count is read.
    QCoreApplication::processEvents();
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_EQ(Services().messages->shown[0].text, Texto(981));
    // Answering No keeps the program running, and the selected text is not cut.
    EXPECT_EQ(m.Text4->text(), QStringLiteral(" 12"));
}
