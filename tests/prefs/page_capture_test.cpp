// The page format catalogue and the capture of the printer's page.

#include "prefs_fixture.h"

#include "platform/printer_service.h"
#include "platform/printer_setup_dialog.h"
#include "prefs/page_format_catalogue.h"

#include <QComboBox>
#include <QLabel>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>

using testsupport::Services;

// Every catalogue code must have its Spanish name, its size in millimetres and a Qt page size
// other than Custom; codes outside the catalogue fall back to the device-special name.
TEST(PageFormatCatalogue, EveryCodeHasItsNameAndSizeAndAQtPageSize)
{
    struct Row {
        int code;
        const char* name;
        int width, height;
    };
    // Codes 16, 17 and 24 to 26 are absent; code 35 keeps 176 x 125, wider than tall, exactly as
    // listed.
    const std::vector<Row> rows = {
        {1, "Carta", 216, 279}, {2, "Carta pequeña", 216, 279}, {3, "Tabloide", 279, 432}, {4, "Doble carta", 432, 280},
        {5, "Oficio", 216, 356}, {6, "Estamento", 140, 216}, {7, "Ejecutivo", 184, 254}, {8, "A3", 297, 420},
        {9, "A4", 210, 297}, {10, "A4 pequeño", 210, 297}, {11, "A5", 148, 210}, {12, "B4", 250, 354},
        {13, "B5", 182, 257}, {14, "Folio", 216, 330}, {15, "Cuarto", 215, 275}, {18, "Nota", 216, 279},
        {19, "Sobre Nº 9", 98, 225}, {20, "Sobre Nº 10", 105, 241}, {21, "Sobre Nº 11", 114, 264},
        {22, "Sobre Nº 12", 114, 279}, {23, "Sobre Nº 14", 127, 292}, {27, "Sobre DL", 110, 220},
        {28, "Sobre C5", 162, 229}, {29, "Sobre C3", 324, 458}, {30, "Sobre C4", 229, 324}, {31, "Sobre C6", 114, 162},
        {32, "Sobre C65", 114, 229}, {33, "Sobre B4", 250, 353}, {34, "Sobre B5", 176, 250},
        {35, "Sobre B6", 176, 125}, {36, "Sobre", 110, 230}, {37, "Sobre Monarca", 98, 190}, {38, "Sobre", 110, 230},
        {39, "Continuo USA estándar", 310, 280}, {40, "Continuo alemán estándar", 216, 305},
        {41, "Continuo alemán oficio", 216, 330},
    };
    // The equal count, together with every row being found, means the catalogue holds these codes
    // and no others.
    ASSERT_EQ(PageFormatCatalogue().size(), rows.size());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        const auto f = PageFormatOfCode(r.code);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->name, QString::fromUtf8(r.name));
        EXPECT_EQ(f->width, r.width);
        EXPECT_EQ(f->height, r.height);
        EXPECT_NE(platform::PageSizeIdOfPaperCode(r.code), QPageSize::Custom);
    }
    // Gaps inside the range and codes beyond 41 have no format; only 256 is named user-defined.
    for (int code : {0, 16, 17, 24, 25, 26, 42, 300}) {
        EXPECT_FALSE(PageFormatOfCode(code));
        EXPECT_EQ(PageFormatName(code), QStringLiteral("Tamaño especial para el dispositivo"));
    }
    EXPECT_EQ(PageFormatName(256), QStringLiteral("Definido por el usuario"));
    EXPECT_EQ(platform::PaperCodeOfPageSize(QPageSize(QPageSize::A4)), 9);
    // A 100 x 123 mm page matches no catalogue size, so it maps back to the user-defined code 256.
    EXPECT_EQ(platform::PaperCodeOfPageSize(QPageSize(QSizeF(100, 123), QPageSize::Millimeter)), 256);
}

TEST_F(PrefsDialogTest, CapturePutsThePrintersFormatIntoTheBoxes)
{
    struct CaptureCase {
        int code;
        int orientation;
        const char* tipo;
        const char* width;
        const char* height;
        const char* h;
        const char* v;
        bool landscapeShown;
    };
    // Boxes before each capture: left 10, top 20, right 5, bottom 15, width 200,
    // height 300; the indent pairs are exchanged on every capture.
    const std::vector<CaptureCase> cases = {
        {9, 1, "A4", " 210", " 297", "175", "282", false},
        {9, 2, "A4", " 297", " 210", "262", "195", true},
        {256, 2, "Definido por el usuario", "300", "200", "265", "185", true},
        {17, 1, "Tamaño especial para el dispositivo", "200", "300", "165", "285", false},
        {36, 1, "Sobre", " 110", " 230", "75", "215", false},
        {35, 1, "Sobre B6", " 176", " 125", "141", "110", false},
    };
    frmprefs& d = Filled();
    // The same dialog is reused for every case; the boxes are reset first so each capture starts
    // from the same measures.
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(c.code);
        d.Text1[1]->setText(QStringLiteral("10"));
        d.Text1[0]->setText(QStringLiteral("20"));
        d.Text1[3]->setText(QStringLiteral("5"));
        d.Text1[2]->setText(QStringLiteral("15"));
        d.Text1[4]->setText(QStringLiteral("200"));
        d.Text1[5]->setText(QStringLiteral("300"));
        // The test printer's settings are changed directly; captura_papel reads them without
        // opening any dialog.
        printer->printer->paperSize = c.code;
        printer->printer->orientation = c.orientation;
        d.captura_papel();
        EXPECT_EQ(d.Tipo->Caption(), QString::fromUtf8(c.tipo));
        // Catalogue sizes are written with a leading space; codes 256 and 17 keep the boxes' own
        // text, only swapped when the printer is landscape (300 x 200).
        EXPECT_EQ(d.Text1[4]->text(), QString::fromLatin1(c.width));
        EXPECT_EQ(d.Text1[5]->text(), QString::fromLatin1(c.height));
        // The indent pairs trade places: left 10 with top 20, right 5 with bottom 15.
        EXPECT_EQ(d.Text1[1]->text(), QStringLiteral("20"));
        EXPECT_EQ(d.Text1[0]->text(), QStringLiteral("10"));
        EXPECT_EQ(d.Text1[3]->text(), QStringLiteral("15"));
        EXPECT_EQ(d.Text1[2]->text(), QStringLiteral("5"));
        // The block is the paper less both indents of each side: A4 portrait gives 210 - 20 - 15 =
        // 175 wide and 297 - 10 - 5 = 282 high.
        EXPECT_EQ(d.H->Caption(), QString::fromLatin1(c.h));
        EXPECT_EQ(d.V->Caption(), QString::fromLatin1(c.v));
        // Landscape hides orient[1] and shows orient[0]; portrait does the opposite.
        EXPECT_EQ(d.orient[1]->isHidden(), c.landscapeShown);
        EXPECT_EQ(d.orient[0]->isHidden(), !c.landscapeShown);
    }
}

TEST_F(PrefsDialogTest, CaptureButtonPresetsTheSetupFromTheCurrentPrinterAndAppliesTheChoice)
{
    Services().printers->names = {QStringLiteral("Laser"), QStringLiteral("Tinta")};
    // Installs the test catalogue so the current printer can be switched by name.
    platform::InstallPrinterCatalogue(Services().printers);
    // Current printer Laser on bin 3 with paper 9, portrait; printer->answer below is what the
    // setup dialog returns.
    printer->printer = platform::PrinterSettings{QStringLiteral("Laser"), QStringLiteral("drv"), QStringLiteral("usb"), 3,
                                                 9, platform::kPortrait};
    frmprefs& d = Filled();
    printer->answer = platform::PrinterSettings{QStringLiteral("Tinta"), QString(), QString(), 4, 8, platform::kLandscape};
    d.Command1_Click();
    // One preset per click: the setup dialog opens with the current printer's device, driver and
    // bin.
    ASSERT_EQ(printer->presets.size(), 1u);
    EXPECT_EQ(printer->presets[0].deviceName, QStringLiteral("Laser"));
    EXPECT_EQ(printer->presets[0].driverName, QStringLiteral("drv"));
    EXPECT_EQ(printer->presets[0].bin, 3);
    // Accepting makes Tinta current and copies paper 8 and bin 4 onto it; code 8 is A3, 420 mm
    // wide in landscape.
    EXPECT_EQ(platform::Printers().CurrentDeviceName(), QStringLiteral("Tinta"));
    EXPECT_EQ(printer->printer->paperSize, 8);
    EXPECT_EQ(printer->printer->bin, 4);
    EXPECT_EQ(d.Tipo->Caption(), QStringLiteral("A3"));
    EXPECT_EQ(d.Text1[4]->text(), QStringLiteral(" 420"));
    EXPECT_TRUE(d.orient[1]->isHidden());

    // A printer that cannot be reached (gone while the dialog was open) is said,
    // and neither the current printer nor its paper changes.
    printer->answer->deviceName = QStringLiteral("Nadie");
    // Nadie is not among the catalogue's names, so the switch fails and paper 11 is never applied.
    printer->answer->paperSize = 11;
    Services().messages->expect(platform::vbOK);
    d.Command1_Click();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text,
              QStringLiteral("No se puede acceder a la impresora «Nadie».\n\nElija otra en Archivo > Configurar impresora."));
    EXPECT_EQ(platform::Printers().CurrentDeviceName(), QStringLiteral("Tinta"));
    EXPECT_EQ(printer->printer->paperSize, 8);
    EXPECT_EQ(d.Tipo->Caption(), QStringLiteral("A3"));

    // Cancelled: nothing changes.
    printer->answer.reset();
    // With no answer the setup counts as cancelled, and the width box must keep this text.
    const QString width = d.Text1[4]->text();
    d.Command1_Click();
    EXPECT_EQ(d.Tipo->Caption(), QStringLiteral("A3"));
    EXPECT_EQ(d.Text1[4]->text(), width);
}

// The set-up dialog opens on the orientation the document shows, whatever the last
// capture (maybe for another document) left on the printer.
TEST_F(PrefsDialogTest, TheCaptureOpensOnTheDocumentsOwnOrientation)
{
    frmprefs& d = Filled();
    const struct {
        const char* what;
        int printers; // left by the last capture
        bool turnFirst; // the user turns the page in the dialog before capturing
        int shown;
    } cases[] = {
        {"portrait document after a landscape capture", platform::kLandscape, false, platform::kPortrait},
        {"turned to landscape after a portrait capture", platform::kPortrait, true, platform::kLandscape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        printer->printer->orientation = c.printers;
        printer->presets.clear();
        // Clicking orient[1] turns the document to landscape before the capture.
        if (c.turnFirst)
            d.orient[1]->click();
        d.Command1_Click();
        ASSERT_EQ(printer->presets.size(), 1u);
        // The preset follows the document's orientation, not the one the last capture left on the
        // printer.
        EXPECT_EQ(printer->presets[0].orientation, c.shown);
    }
}

TEST_F(PrefsDialogTest, TheCaptureDialogMakesTheChosenPrinterCurrentWithItsPaperAndTray)
{
    Services().printers->names = {QStringLiteral("Laser"), QStringLiteral("Tinta")};
    platform::PrinterDetails laser;
    // 11 x 14 in has no format of its own: the capture could not take it.
    laser.pageSizes = {QPageSize(QPageSize::A4), QPageSize(QSizeF(11, 14), QPageSize::Inch, QStringLiteral("11x14")),
                       QPageSize(QPageSize::A5)};
    laser.trays = {{QStringLiteral("tray-1"), QStringLiteral("Bandeja 1")},
                   {QStringLiteral("tray-2"), QStringLiteral("Bandeja 2")}};
    Services().printers->details[QStringLiteral("Laser")] = laser;
    platform::InstallPrinterCatalogue(Services().printers);
    // The Qt setup dialog itself is used here, driven by the scripts handed to the dialogs
    // service.
    platform::InstallPrinterSetup(std::make_shared<platform::QtPrinterSetup>());
    frmprefs& d = Filled();
    const struct {
        const char* what;
        std::function<void(platform::PrinterSetupDialog&)> play;
        const char* current;
        const char* tipo;
        const char* tray;
    } cases[] = {
        {"the PDF printer",
         [](platform::PrinterSetupDialog& s) {
             s.ChoosePrinter(QStringLiteral("PDF"));
             // The paper list's item data are catalogue codes: 8 selects A3 on the PDF printer.
             s.paper->setCurrentIndex(s.paper->findData(8));
             s.aceptar->click();
         },
         "PDF", "A3", ""},
        {"the laser's second tray",
         [](platform::PrinterSetupDialog& s) {
             s.ChoosePrinter(QStringLiteral("Laser"));
             // Of the laser's three sizes only A4 and A5 are listed, because 11 x 14 in has no
             // catalogue code.
             EXPECT_EQ(s.paper->count(), 2);
             EXPECT_LT(s.paper->findText(QStringLiteral("11x14"), Qt::MatchStartsWith), 0);
             s.paper->setCurrentIndex(s.paper->findData(11));
             s.tray->setCurrentIndex(s.tray->findText(QStringLiteral("Bandeja 2")));
             s.aceptar->click();
         },
         "Laser", "A5", "tray-2"},
        {"the laser's automatic tray",
         [](platform::PrinterSetupDialog& s) {
             // The tray chosen in the previous case is preselected when the same printer is opened
             // again.
             EXPECT_EQ(s.tray->currentText(), QStringLiteral("Bandeja 2"));
             // Automatic selection clears the tray key, hence the empty key expected for this
             // case.
             s.tray->setCurrentIndex(s.tray->findText(QStringLiteral("Selección automática")));
             s.aceptar->click();
         },
         "Laser", "A5", ""},
        {"cancelled on another printer",
         [](platform::PrinterSetupDialog& s) {
             s.ChoosePrinter(QStringLiteral("Tinta"));
             // Cancelling keeps Laser, A5 and the automatic tray from the case before.
             s.cancelar->click();
         },
         "Laser", "A5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Services().dialogs->expect([&c](QWidget* w) { c.play(*qobject_cast<platform::PrinterSetupDialog*>(w)); });
        d.Command1_Click();
        EXPECT_EQ(platform::Printers().CurrentDeviceName(), QString::fromUtf8(c.current));
        EXPECT_EQ(d.Tipo->Caption(), QString::fromUtf8(c.tipo));
        EXPECT_EQ(platform::CurrentTrayKey(), QString::fromUtf8(c.tray));
    }

    // The current queue has gone: said first, then the dialog offers the others.
    Services().printers->names = {QStringLiteral("Tinta")};
    // The gone printer is reported before the setup dialog opens.
    Services().messages->expect(platform::vbOK);
    Services().dialogs->expect([](QWidget* w) {
        auto& s = *qobject_cast<platform::PrinterSetupDialog*>(w);
        // Tinta and the PDF printer are what remain to offer.
        EXPECT_EQ(s.printer->count(), 2);
        s.ChoosePrinter(QStringLiteral("Tinta"));
        s.aceptar->click();
    });
    d.Command1_Click();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].title, QStringLiteral("ERROR DE IMPRESORA"));
    EXPECT_EQ(platform::Printers().CurrentDeviceName(), QStringLiteral("Tinta"));
}

TEST_F(PrefsDialogTest, EverySizeTheCaptureListsIsThePageItGivesAndAPrinterWithNoneSaysSo)
{
    Services().printers->names = {QStringLiteral("Laser"), QStringLiteral("Tiquets")};
    platform::PrinterDetails laser;
    // The printer's Executive is 184.2 x 266.7 mm and its personal envelope 92.1 x
    // 165.1 mm; their codes give pages of 184 x 254 and 110 x 230.
    laser.pageSizes = {QPageSize(QPageSize::Executive), QPageSize(QPageSize::EnvelopePersonal),
                       QPageSize(QPageSize::Letter), QPageSize(QPageSize::A4)};
    Services().printers->details[QStringLiteral("Laser")] = laser;
    platform::PrinterDetails tickets;
    tickets.pageSizes = {QPageSize(QSizeF(80, 200), QPageSize::Millimeter, QStringLiteral("80x200")),
                         QPageSize(QSizeF(58, 100), QPageSize::Millimeter, QStringLiteral("58x100"))};
    Services().printers->details[QStringLiteral("Tiquets")] = tickets;
    platform::InstallPrinterCatalogue(Services().printers);
    platform::InstallPrinterSetup(std::make_shared<platform::QtPrinterSetup>());
    frmprefs& d = Filled();
    // Opens the capture with the given script playing the setup dialog.
    auto capture = [&](std::function<void(platform::PrinterSetupDialog&)> play) {
        Services().dialogs->expect([&play](QWidget* w) { play(*qobject_cast<platform::PrinterSetupDialog*>(w)); });
        d.Command1_Click();
    };

    // The laser's sizes, and the PDF printer's (every format).
    for (const char* name : {"Laser", "PDF"}) {
        SCOPED_TRACE(name);
        const QString printerName = QString::fromUtf8(name);
        QStringList listed;
        capture([&](platform::PrinterSetupDialog& s) {
            s.ChoosePrinter(printerName);
            // The note about missing sizes stays hidden while the printer lists at least one.
            EXPECT_TRUE(s.paperNote->isHidden());
            for (int i = 0; i < s.paper->count(); ++i)
                listed << s.paper->itemText(i);
            s.cancelar->click();
        });
        ASSERT_FALSE(listed.isEmpty());
        // Each listed entry is chosen in turn, and its label must equal the name and size the
        // capture put into the boxes, e.g. "A4 (210 × 297 mm)".
        for (int i = 0; i < listed.size(); ++i) {
            capture([&](platform::PrinterSetupDialog& s) {
                s.ChoosePrinter(printerName);
                s.paper->setCurrentIndex(i);
                // Portrait keeps width and height in the order the label gives them.
                s.portrait->setChecked(true);
                s.aceptar->click();
            });
            EXPECT_EQ(listed[i], d.Tipo->Caption() + QStringLiteral(" (") + d.Text1[4]->text().trimmed() +
                                     QStringLiteral(" × ") + d.Text1[5]->text().trimmed() + QStringLiteral(" mm)"));
        }
    }

    // A ticket printer names none of them: the dialog says so, and the page keeps
    // its own measures instead of another printer's paper.
    const QString width = d.Text1[4]->text();
    const QString height = d.Text1[5]->text();
    capture([](platform::PrinterSetupDialog& s) {
        s.ChoosePrinter(QStringLiteral("Tiquets"));
        EXPECT_EQ(s.paper->count(), 0);
        EXPECT_FALSE(s.paper->isEnabled());
        EXPECT_FALSE(s.paperNote->isHidden());
        EXPECT_TRUE(s.paperNote->text().simplified().startsWith(
            QStringLiteral("Esta impresora no ofrece ningún tamaño de papel que el documento pueda tomar.")));
        s.portrait->setChecked(true);
        s.aceptar->click();
    });
    EXPECT_EQ(platform::Printers().CurrentDeviceName(), QStringLiteral("Tiquets"));
    // The printer gets the user-defined code, while the boxes keep the measures they already had.
    EXPECT_EQ(platform::PrinterSetup().current()->paperSize, platform::kPaperUserDefined);
    EXPECT_EQ(d.Tipo->Caption(), QStringLiteral("Definido por el usuario"));
    EXPECT_EQ(d.Text1[4]->text(), width);
    EXPECT_EQ(d.Text1[5]->text(), height);
    // No message box: the note inside the setup dialog is the only notice.
    EXPECT_TRUE(Shown().empty());
}

// Two codes of one page are one choice, under the name of the first the printer
// names; the code of the other preselects it. A printer's Folio gives the catalogue's.
TEST_F(PrefsDialogTest, EachPageIsListedOnceAndEveryPrinterSizeOfACataloguePageIsOffered)
{
    Services().printers->names = {QStringLiteral("Laser")};
    platform::PrinterDetails laser;
    // A4 and A4Small share one page, as do Letter and Note, and the Italian and personal envelopes
    // both give 110 x 230, so seven printer sizes make the four entries below.
    laser.pageSizes = {QPageSize(QPageSize::A4),          QPageSize(QPageSize::A4Small),
                       QPageSize(QPageSize::Letter),      QPageSize(QPageSize::Note),
                       QPageSize(QPageSize::Folio),       QPageSize(QPageSize::EnvelopeItalian),
                       QPageSize(QPageSize::EnvelopePersonal)};
    Services().printers->details[QStringLiteral("Laser")] = laser;
    platform::InstallPrinterCatalogue(Services().printers);
    auto setup = std::make_shared<platform::QtPrinterSetup>();
    platform::InstallPrinterSetup(setup);
    frmprefs& d = Filled();
    const QStringList pages = {QStringLiteral("A4 (210 × 297 mm)"), QStringLiteral("Carta (216 × 279 mm)"),
                               QStringLiteral("Folio (216 × 330 mm)"), QStringLiteral("Sobre (110 × 230 mm)")};
    const struct {
        int code; // the printer's paper before the capture
        const char* shown;
        const char* tipo; // after choosing the page shown
    } cases[] = {
        {10, "A4 (210 × 297 mm)", "A4"},
        {18, "Carta (216 × 279 mm)", "Carta"},
        {38, "Sobre (110 × 230 mm)", "Sobre"},
        {14, "Folio (216 × 330 mm)", "Folio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Sets the printer's paper code before the capture so the dialog's preselection can be
        // checked.
        setup->setPaper(0, c.code, platform::kPortrait);
        Services().dialogs->expect([&](QWidget* w) {
            auto& s = *qobject_cast<platform::PrinterSetupDialog*>(w);
            QStringList listed;
            for (int i = 0; i < s.paper->count(); ++i)
                listed << s.paper->itemText(i);
            EXPECT_EQ(listed.join(QStringLiteral(" | ")).toStdString(), pages.join(QStringLiteral(" | ")).toStdString());
            // A second code of a shared page, such as 10 for A4 small or 38 for the envelope,
            // preselects the entry named after the first.
            EXPECT_EQ(s.paper->currentText().toStdString(), c.shown);
            s.aceptar->click();
        });
        d.Command1_Click();
        // Accepting stores the catalogue's name; the printer's Folio ends as the catalogue's 216 x
        // 330, checked after the loop.
        EXPECT_EQ(d.Tipo->Caption().toStdString(), c.tipo);
    }
    EXPECT_EQ(d.Text1[4]->text(), QStringLiteral(" 216"));
    EXPECT_EQ(d.Text1[5]->text(), QStringLiteral(" 330"));
}

// After saying that the current printer has gone, the capture offers the machine's
// default, not the first printer listed.
TEST_F(PrefsDialogTest, AfterTheCurrentPrinterHasGoneTheCaptureOffersTheDefault)
{
    Services().printers->names = {QStringLiteral("Laser"), QStringLiteral("Otra"), QStringLiteral("Tinta")};
    Services().printers->defaultName = QStringLiteral("Tinta");
    platform::InstallPrinterCatalogue(Services().printers);
    platform::InstallPrinterSetup(std::make_shared<platform::QtPrinterSetup>());
    // Laser is made current while it is still listed.
    ASSERT_TRUE(platform::Printers().SetCurrentPrinter(QStringLiteral("Laser")));
    frmprefs& d = Filled();
    // Laser disappears while the form is open, so the next capture finds the current printer gone.
    Services().printers->names = {QStringLiteral("Otra"), QStringLiteral("Tinta")};
    Services().messages->expect(platform::vbOK);
    Services().dialogs->expect([](QWidget* w) {
        auto& s = *qobject_cast<platform::PrinterSetupDialog*>(w);
        // The machine's default, Tinta, is preselected rather than Otra, the first name still
        // listed.
        EXPECT_EQ(s.printer->currentText().toStdString(), "Tinta");
        s.aceptar->click();
    });
    d.Command1_Click();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(platform::Printers().CurrentDeviceName(), QStringLiteral("Tinta"));
}

TEST_F(PrefsDialogTest, ACaptureThatFailsPartWayIsReportedAndTheDialogShowsWhatThePrinterHolds)
{
    frmprefs& d = Filled();
    // The test printer refuses the orientation step, so paper 11 reaches it but landscape does
    // not.
    printer->refuseOrientation = true;
    printer->answer = platform::PrinterSettings{QStringLiteral("PDF"), QString(), QString(), 0, 11, platform::kLandscape};
    Services().messages->expect(platform::vbOK);
    d.Command1_Click();
    ASSERT_EQ(Shown().size(), 1u);
    // The message starts with the run-time error number 380.
    EXPECT_TRUE(Shown()[0].text.startsWith(QStringLiteral(" 380: ")));
    // The size reached the printer, the orientation did not.
    EXPECT_EQ(d.Tipo->Caption(), QStringLiteral("A5"));
    EXPECT_EQ(d.Text1[4]->text(), QStringLiteral(" 148"));
    // orient[1] stays shown, as for portrait: the dialog shows what the printer holds, not the
    // landscape requested.
    EXPECT_FALSE(d.orient[1]->isHidden());
}

TEST_F(PrefsDialogTest, WithNoPrinterTheDialogLoadsAndTheCaptureSaysSo)
{
    // No printer at all.
    printer->printer.reset();
    frmprefs& d = Dialog();
    ASSERT_TRUE(d.IsLoaded());
    // Without a printer the load shows "Personalizado" instead of a catalogue name.
    EXPECT_EQ(d.Tipo->Caption(), QStringLiteral("Personalizado"));
    Services().messages->expect(platform::vbOK);
    d.Command1_Click();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, QStringLiteral("No hay ninguna impresora de la que capturar el formato de página."));
    // The setup dialog is never opened.
    EXPECT_TRUE(printer->presets.empty());
}

TEST_F(PrefsDialogTest, LoadTakesThePrintersPageBeforeTheFirstFilling)
{
    // Code 5 is Oficio, 216 x 356, so the height box shows 356 before any capture.
    printer->printer->paperSize = 5;
    frmprefs& d = Dialog();
    EXPECT_EQ(d.Tipo->Caption(), QStringLiteral("Oficio"));
    EXPECT_EQ(d.Text1[5]->text(), QStringLiteral(" 356"));
}

TEST(QtPrinterSetupTest, ThePdfPrinterStartsOnA4PortraitAndKeepsThePaperItIsGiven)
{
    platform::InstallPrinterCatalogue(Services().printers);
    platform::QtPrinterSetup setup;
    auto pdf = setup.current();
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->deviceName, QStringLiteral("PDF"));
    // A4 (code 9) portrait is where the PDF printer starts.
    EXPECT_EQ(pdf->paperSize, 9);
    EXPECT_EQ(pdf->orientation, platform::kPortrait);
    setup.setPaper(2, 8, platform::kLandscape);
    EXPECT_EQ(setup.current()->paperSize, 8);
    EXPECT_EQ(setup.current()->orientation, platform::kLandscape);
    // Refused part-way: what was set before the refusal stays.
    try {
        // Orientation 3 is neither of the two known values; paper 11, set before it, must stay.
        setup.setPaper(1, 11, 3);
        ADD_FAILURE() << "an orientation of 3 was taken";
    } catch (const rt::RuntimeError& e) {
        // 380 is the run-time error number raised for the refused value.
        EXPECT_EQ(e.number(), 380);
    }
    EXPECT_EQ(setup.current()->paperSize, 11);
    EXPECT_EQ(setup.current()->orientation, platform::kLandscape);
}
