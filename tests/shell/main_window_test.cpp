#include "window_fixture.h"

#include "platform/printer_service.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "support/scripted_services.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using testsupport::Services;

namespace {

QString Stored(const char* key)
{
    return Services().settings->values.value(QStringLiteral("Velantrio/Settings/") + QString::fromLatin1(key));
}

void Store(const char* key, const QString& value)
{
    Services().settings->save(QStringLiteral("Velantrio"), QStringLiteral("Settings"), QString::fromLatin1(key), value);
}

void UsePrinters(const QStringList& names, const QString& defaultName)
{
    Services().printers->names = names;
    Services().printers->defaultName = defaultName;
    platform::InstallPrinterCatalogue(Services().printers);
}

} // namespace

using MainWindowTest = StartupWindows;

TEST_F(MainWindowTest, TheLoadStepLeavesOnlyNewAndOpenTheTenSizesAndTheConstants)
{
    UsePrinters({QStringLiteral("Oficina")}, QStringLiteral("Oficina"));
    Herramienta = 0;
    NegritaActual = CursivaActual = SubrayadoActual = true;
    frmMain& m = Instance<frmMain>();

    ASSERT_EQ(m.tbToolBar->ButtonCount(), 20);
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(m.tbToolBar->Buttons(i)->isVisible(), i == 1 || i == 2 || i == 18) << "button " << i;
    EXPECT_EQ(m.tbToolBar->Buttons(1)->property("Key").toString(), QStringLiteral("Nuevo"));
    EXPECT_EQ(m.tbToolBar->Buttons(20)->property("Key").toString(), QStringLiteral("col"));
    EXPECT_TRUE(m.FONT->isHidden());
    EXPECT_TRUE(m.Combo1->isHidden());
    ASSERT_EQ(m.Combo1->count(), 10);
    EXPECT_EQ(m.Combo1->itemText(0), QStringLiteral(" 7"));
    EXPECT_EQ(m.Combo1->itemText(9), QStringLiteral(" 100"));
    EXPECT_GT(m.FONT->count(), 0);
    for (int i = 1; i < m.FONT->count(); ++i)
        EXPECT_LE(m.FONT->itemText(i - 1).compare(m.FONT->itemText(i), Qt::CaseInsensitive), 0);
    EXPECT_EQ(NumTamanos, 10);
    EXPECT_EQ(ListaTamanos, (std::vector<Single>{0, 7, 8, 9, 10, 12, 14, 16, 32, 48, 100}));
    EXPECT_EQ(Herramienta, 1);
    EXPECT_FALSE(NegritaActual || CursivaActual || SubrayadoActual);
    EXPECT_EQ(m.maxpunt, 10);
    EXPECT_EQ(m.maxcampos, 50);
    EXPECT_EQ(m.incx, 5);
    EXPECT_EQ(m.incy, 5);
    EXPECT_TRUE(m.ShowToolBar && m.ShowStBar && m.ShowPropBar);
    EXPECT_FALSE(m.SalDenegate || m.MEOM || m.NIN);
    EXPECT_EQ(ImpresoraInicial, QStringLiteral("Oficina"));
    EXPECT_EQ(DpiPantallaX, 96);
    EXPECT_FALSE(m.Toolbar5->Buttons(2)->isEnabled());
    EXPECT_TRUE(m.Toolbar1->Buttons(1)->isChecked());
    EXPECT_FALSE(m.Toolbar1->isHidden());
    EXPECT_EQ(m.Toolbar2->ButtonCount(), 7);
    EXPECT_EQ(m.Toolbar5->ButtonCount(), 5);
    EXPECT_EQ(m.Toolbar5Menu->actions().size(), 6);
    EXPECT_TRUE(m.Command5->isHidden());
    EXPECT_FALSE(m.Command5->icon().isNull());
    EXPECT_TRUE(m.Picture1->isHidden());
    EXPECT_TRUE(m.pic1->isHidden() && m.pic2->isHidden());
    EXPECT_TRUE(m.Image3[1]->isHidden());
    EXPECT_FALSE(m.Image3[0]->isHidden());
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(m.Option1[i]->icon().isNull() || m.Option2[i]->icon().isNull());
    EXPECT_FALSE(m.windowIcon().isNull());
    EXPECT_FALSE(m.Timer1.Enabled());
    EXPECT_FALSE(m.Timer2.Enabled());
    EXPECT_EQ(m.Timer1.Interval(), 100);
    EXPECT_EQ(m.Timer2.Interval(), 10);
    EXPECT_EQ(m.Panels[1]->text(), QStringLiteral("Estado:   Modo edición"));
    EXPECT_EQ(m.Panels[2]->property("Key").toString(), QStringLiteral("ESC"));
    EXPECT_FALSE(m.Panels[3]->text().isEmpty());
    EXPECT_FALSE(m.Panels[4]->text().isEmpty());
    EXPECT_FALSE(m.mnuFileMRU[1]->isVisible());
    EXPECT_FALSE(m.mnuFileBarMRU->isVisible());
    EXPECT_EQ(ActiveDocument(), nullptr);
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
    TearDown();
    Store("MainLeft", QStringLiteral("abc"));
    Store("MainTop", QStringLiteral("750"));
    Store("MainWidth", QString());
    Store("MainHeight", QStringLiteral("6000"));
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
    EXPECT_EQ(m.geometry().size(), QSize(600, 400));
    Instance<frmprefs>();
    m.move(150, 90);
    ASSERT_TRUE(platform::Printers().SetCurrentPrinter(QStringLiteral("Taller")));

    Services().messages->expect(platform::vbYes);
    EXPECT_TRUE(m.close());

    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_EQ(Services().messages->shown[0].text, Texto(981));
    EXPECT_EQ(Services().messages->shown[0].style, platform::vbYesNo);
    EXPECT_EQ(Services().messages->shown[0].title, QStringLiteral("Velantrio"));
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_EQ(platform::Printers().CurrentDeviceName(), QStringLiteral("Oficina"));
    EXPECT_EQ(Stored("MainLeft"), QStringLiteral("2250"));
    EXPECT_EQ(Stored("MainTop"), QStringLiteral("1350"));
    EXPECT_EQ(Stored("MainWidth"), QStringLiteral("9000"));
    EXPECT_EQ(Stored("MainHeight"), QStringLiteral("6000"));
    EXPECT_EQ(PeekInstance<frmprefs>(), nullptr);
    EXPECT_EQ(Services().help->closed, 1);
    // The public variables outlive the unload.
    EXPECT_EQ(m.maxpunt, 10);
}

TEST_F(MainWindowTest, NoKeepsTheWindowOpenWithThePrinterRestoredAndNothingStored)
{
    UsePrinters({QStringLiteral("Oficina"), QStringLiteral("Taller")}, QStringLiteral("Oficina"));
    frmMain& m = Instance<frmMain>();
    m.show();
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
    m.move(300, 300);
    m.setWindowState(Qt::WindowMinimized);
    Services().messages->expect(platform::vbYes);
    EXPECT_TRUE(m.close());
    EXPECT_EQ(Stored("MainLeft"), QStringLiteral("1500"));
    EXPECT_EQ(Stored("MainTop"), QStringLiteral("750"));
}

TEST_F(MainWindowTest, NoPrinterOnTheMachineMakesThePdfPrinterCurrent)
{
    UsePrinters({}, QString());
    Instance<frmMain>();
    EXPECT_EQ(ImpresoraInicial, QStringLiteral("PDF"));
}
