// The printer set-up dialog: the printers, their paper sizes and trays, and the
// answer it gives to the capture.

#include "platform/printer_setup_dialog.h"
#include "support/scripted_services.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <gtest/gtest.h>

using platform::PrinterSettings;
using platform::PrinterSetupDialog;
using testsupport::Services;

namespace {

// A size as the list shows it: its name and its dimensions.
QString Shown(QPageSize::PageSizeId id, const char* dimensions)
{
    // Rebuilds the text the dialog shows for a size, so A3 becomes the toolkit's A3 name followed
    // by " (297 × 420 mm)"; the dimensions are taken as UTF-8 because of the × sign.
    return QPageSize(id).name() + QStringLiteral(" (") + QString::fromUtf8(dimensions) + QStringLiteral(" mm)");
}

// Returns item texts in list order, so comparisons also check the order the dialog offers them in.
QStringList Items(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

// Two queues: a laser printer with two trays and A4/A3, and an ink printer with one tray.
class PrinterSetupDialogTest : public ::testing::Test {
protected:
    // Fills the shared scripted catalogue and installs it for each test. Later tests edit this
    // same object, by clearing a state reason or dropping a queue, and expect the dialog and the
    // service to see the change.
    void SetUp() override
    {
        auto& printers = *Services().printers;
        printers.names = {QStringLiteral("Laser"), QStringLiteral("Tinta")};
        printers.defaultName = QStringLiteral("Laser");
        platform::PrinterDetails laser;
        laser.state = platform::PrinterState::Idle;
        laser.location = QStringLiteral("Oficina 2");
        laser.pageSizes = {QPageSize(QPageSize::A4), QPageSize(QPageSize::A3)};
        laser.defaultPageSize = QPageSize(QPageSize::A4);
        laser.trays = {{QStringLiteral("tray-1"), QStringLiteral("Bandeja 1")},
                       {QStringLiteral("tray-2"), QStringLiteral("Bandeja 2")}};
        printers.details[QStringLiteral("Laser")] = laser;
        platform::PrinterDetails ink;
        ink.state = platform::PrinterState::Stopped;
        ink.stateReason = QStringLiteral("en mantenimiento");
        ink.pageSizes = {QPageSize(QPageSize::Letter), QPageSize(QPageSize::A4)};
        ink.defaultPageSize = QPageSize(QPageSize::Letter);
        ink.trays = {{QStringLiteral("main"), QStringLiteral("Principal")}};
        printers.details[QStringLiteral("Tinta")] = ink;
        platform::InstallPrinterCatalogue(Services().printers);
    }

    // Builds settings in field order: device name, two strings left empty, bin, paper code and
    // orientation. The tests read paper code 1 as Letter, 8 as A3, 9 as A4 and 11 as A5.
    static PrinterSettings Preset(const char* name, int bin, int paper, int orientation)
    {
        return PrinterSettings{QString::fromUtf8(name), QString(), QString(), bin, paper, orientation};
    }
};

} // namespace

TEST_F(PrinterSetupDialogTest, ShowsEveryPrinterWithItsOwnSizesTraysStateAndLocation)
{
    // Bin 2 selects the second tray, which sits at index 2 because the automatic entry takes index
    // 0; paper code 8 selects A3, which Laser offers.
    PrinterSetupDialog d(Preset("Laser", 2, 8, platform::kLandscape), nullptr);
    // The built-in PDF printer follows the system queues in the list.
    EXPECT_EQ(Items(*d.printer), (QStringList{"Laser", "Tinta", "PDF"}));
    EXPECT_EQ(d.printer->currentText(), QStringLiteral("Laser"));
    EXPECT_EQ(d.state->text(), QStringLiteral("Preparada"));
    EXPECT_EQ(d.location->text(), QStringLiteral("Oficina 2"));
    EXPECT_EQ(d.paper->count(), 2);
    EXPECT_EQ(Items(*d.paper), (QStringList{Shown(QPageSize::A4, "210 × 297"), Shown(QPageSize::A3, "297 × 420")}));
    EXPECT_EQ(d.paper->currentText(), Shown(QPageSize::A3, "297 × 420"));
    EXPECT_EQ(Items(*d.tray), (QStringList{"Selección automática", "Bandeja 1", "Bandeja 2"}));
    EXPECT_EQ(d.tray->currentText(), QStringLiteral("Bandeja 2"));
    EXPECT_FALSE(d.tray->isHidden());
    EXPECT_TRUE(d.landscape->isChecked());

    // Another printer: stopped, with the reason it was given; its own sizes from its
    // default, and no tray to choose.
    ASSERT_TRUE(d.ChoosePrinter(QStringLiteral("Tinta")));
    EXPECT_EQ(d.state->text(), QStringLiteral("Detenida: en mantenimiento"));
    // Clearing the reason and choosing the same printer again shows that the dialog reads the
    // queue's details on each choice, not just once.
    Services().printers->details[QStringLiteral("Tinta")].stateReason.clear();
    ASSERT_TRUE(d.ChoosePrinter(QStringLiteral("Tinta")));
    EXPECT_EQ(d.state->text(), QStringLiteral("Detenida")) << "stopped without a word";
    EXPECT_EQ(d.location->text(), QString());
    // The selection follows Tinta's default size, Letter, not the A3 chosen for Laser.
    EXPECT_EQ(d.paper->currentText(), Shown(QPageSize::Letter, "215.9 × 279.4"));
    EXPECT_TRUE(d.tray->isHidden());
    EXPECT_TRUE(d.trayLabel->isHidden());
    // With no tray shown, the answer keeps bin 0, and the orientation stays landscape from the
    // preset across the printer change.
    const PrinterSettings ink = d.chosen();
    EXPECT_EQ(ink.deviceName, QStringLiteral("Tinta"));
    EXPECT_EQ(ink.paperSize, 1);
    EXPECT_EQ(ink.bin, 0);
    EXPECT_EQ(ink.orientation, platform::kLandscape);
}

TEST_F(PrinterSetupDialogTest, WithNoQueueTheBuiltInPrinterIsOfferedWithEverySizeOfACode)
{
    Services().printers->names.clear();
    platform::InstallPrinterCatalogue(Services().printers);
    // Preset code 11 selects A5. The list also holds codes 9 and 1, so the list offers every code
    // that has a size, not only the preset's.
    PrinterSetupDialog d(Preset("PDF", 0, 11, platform::kPortrait), nullptr);
    EXPECT_EQ(Items(*d.printer), QStringList{"PDF"});
    EXPECT_EQ(d.paper->currentText(), Shown(QPageSize::A5, "148 × 210"));
    EXPECT_GE(d.paper->findData(9), 0);
    EXPECT_GE(d.paper->findData(1), 0);
    // However the toolkit names them, no two sizes read alike.
    const QStringList sizes = Items(*d.paper);
    // Equal set and list sizes mean that no text appears twice.
    EXPECT_EQ(QSet<QString>(sizes.begin(), sizes.end()).size(), sizes.size()) << sizes.join(u'|').toStdString();
    EXPECT_TRUE(d.tray->isHidden());
    EXPECT_TRUE(d.portrait->isChecked());
}

TEST_F(PrinterSetupDialogTest, TheSetupAnswersWhatWasChosenOrNothingOnCancel)
{
    // runDialog hands the dialog to the scripted dialog runner, whose expect callback plays the
    // case and clicks a button; the answer is empty on cancel.
    platform::QtPrinterSetup setup;
    const struct {
        const char* what;
        std::function<void(PrinterSetupDialog&)> play;
        std::optional<PrinterSettings> answer;
    } cases[] = {
        {"the second tray, A3 landscape",
         [](PrinterSetupDialog& d) {
             d.tray->setCurrentIndex(2);
             d.paper->setCurrentIndex(d.paper->findData(8));
             d.landscape->setChecked(true);
             d.aceptar->click();
         },
         Preset("Laser", 2, 8, platform::kLandscape)},
        {"the PDF printer",
         [](PrinterSetupDialog& d) {
             d.ChoosePrinter(QStringLiteral("PDF"));
             d.paper->setCurrentIndex(d.paper->findData(11));
             d.aceptar->click();
         },
         Preset("PDF", 0, 11, platform::kPortrait)},
        {"cancelled", [](PrinterSetupDialog& d) {
             d.ChoosePrinter(QStringLiteral("Tinta"));
             d.cancelar->click();
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The callback must receive the set-up dialog itself, shown modal, before the case plays
        // on it.
        Services().dialogs->expect([&c](QWidget* w) {
            auto* d = qobject_cast<PrinterSetupDialog*>(w);
            ASSERT_TRUE(d);
            EXPECT_TRUE(d->isModal());
            c.play(*d);
        });
        // Every case starts from Laser, tray 1, A4 portrait. The PDF case answers bin 0 because
        // that printer shows no tray, and it keeps portrait.
        const std::optional<PrinterSettings> answer = setup.runDialog(Preset("Laser", 1, 9, platform::kPortrait), nullptr);
        ASSERT_EQ(answer.has_value(), c.answer.has_value());
        if (!answer)
            continue;
        EXPECT_EQ(answer->deviceName, c.answer->deviceName);
        EXPECT_EQ(answer->bin, c.answer->bin);
        EXPECT_EQ(answer->paperSize, c.answer->paperSize);
        EXPECT_EQ(answer->orientation, c.answer->orientation);
    }
}

// Index 0 of the tray list is the automatic entry and maps to bin 0. The last case shows that a
// bin preset for another printer is not carried over when the dialog moves to Laser.
TEST_F(PrinterSetupDialogTest, TheAutomaticTrayIsTheFirstChoiceAndKeepsBinZero)
{
    platform::QtPrinterSetup setup;
    const struct {
        const char* what;
        PrinterSettings preset;
        const char* printer; // chosen in the dialog
        int pick;            // tray index picked; -1 leaves the one shown
        const char* shown;
        int bin;
    } cases[] = {
        {"bin 0 kept", Preset("Laser", 0, 9, platform::kPortrait), "Laser", -1, "Selección automática", 0},
        {"bin 2 kept", Preset("Laser", 2, 9, platform::kPortrait), "Laser", -1, "Bandeja 2", 2},
        {"automatic picked", Preset("Laser", 2, 9, platform::kPortrait), "Laser", 0, "Selección automática", 0},
        {"another printer starts automatic", Preset("Tinta", 1, 1, platform::kPortrait), "Laser", -1,
         "Selección automática", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Services().dialogs->expect([&c](QWidget* w) {
            auto& d = *qobject_cast<PrinterSetupDialog*>(w);
            d.ChoosePrinter(QString::fromUtf8(c.printer));
            if (c.pick >= 0)
                d.tray->setCurrentIndex(c.pick);
            EXPECT_EQ(d.tray->currentText(), QString::fromUtf8(c.shown));
            d.aceptar->click();
        });
        const std::optional<PrinterSettings> answer = setup.runDialog(c.preset, nullptr);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->bin, c.bin);
    }
}

TEST_F(PrinterSetupDialogTest, TheTrayKeyIsTheOneTheCurrentPrintersBinNames)
{
    // Installed so that setPaper records the bin that CurrentTrayKey looks up for the current
    // printer.
    auto setup = std::make_shared<platform::QtPrinterSetup>();
    platform::InstallPrinterSetup(setup);
    const struct {
        const char* printer;
        int bin;
        const char* key;
    } cases[] = {{"Laser", 2, "tray-2"}, {"Laser", 1, "tray-1"}, {"Laser", 0, ""}, {"Laser", 3, ""}, {"Tinta", 1, "main"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.printer) + " " + std::to_string(c.bin));
        ASSERT_TRUE(platform::Printers().SetCurrentPrinter(QString::fromUtf8(c.printer)));
        setup->setPaper(c.bin, 9, platform::kPortrait);
        EXPECT_EQ(platform::CurrentTrayKey(), QString::fromUtf8(c.key));
    }
}

TEST_F(PrinterSetupDialogTest, AQueueThatHasGoneIsNotReachableAndIsSaid)
{
    ASSERT_TRUE(platform::Printers().SetCurrentPrinter(QStringLiteral("Tinta")));
    EXPECT_TRUE(platform::CheckCurrentPrinter());
    // Drops Tinta from the system queues while it is still current; PDF and the remaining Laser
    // stay reachable.
    Services().printers->names = {QStringLiteral("Laser")};
    EXPECT_TRUE(platform::Printers().Reachable(QStringLiteral("PDF")));
    EXPECT_TRUE(platform::Printers().Reachable(QStringLiteral("Laser")));
    // Scripts the OK answer for the one error message that CheckCurrentPrinter shows before
    // returning false.
    Services().messages->expect(platform::vbOK);
    EXPECT_FALSE(platform::CheckCurrentPrinter());
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    // The printer is named, and so is the way to another.
    EXPECT_EQ(Services().messages->shown[0].text,
              QStringLiteral("No se puede acceder a la impresora «Tinta».\n\nElija otra en Archivo > Configurar impresora."));
    EXPECT_EQ(Services().messages->shown[0].title, QStringLiteral("ERROR DE IMPRESORA"));
    // The dialog then lists the queues the machine has now.
    PrinterSetupDialog d(Preset("Tinta", 0, 9, platform::kPortrait), nullptr);
    EXPECT_EQ(Items(*d.printer), (QStringList{"Laser", "PDF"}));
}

// Given the page formats, each printer size is offered as the format's page it
// gives, whatever the toolkit calls it: a size it knows by no format's code (a
// queue's 216 × 330 mm "Oficio México", an A4 a fraction of a millimetre larger)
// still gives that page. A size that gives no format's page is not offered.
TEST_F(PrinterSetupDialogTest, APrinterSizeOfNoFormatsCodeIsOfferedAsThePageItGives)
{
    // Each format gives a code, a name, and a width and height in millimetres; sizes are matched
    // to formats by dimensions, not by the toolkit's name or code.
    const std::vector<platform::PaperFormat> formats = {
        {9, QStringLiteral("A4"), 210, 297}, {14, QStringLiteral("Folio"), 216, 330}};
    const auto own = [](double w, double h, const char* name) {
        return QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString::fromUtf8(name), QPageSize::ExactMatch);
    };
    const struct {
        const char* what;
        QPageSize size;
        const char* shown; // nothing when not offered
        int code;
    } cases[] = {
        {"216 x 330 under another name", own(216, 330, "Oficio México"), "Folio (216 × 330 mm)", 14},
        {"an A4 a fraction of a millimetre larger", own(210.3, 297.4, "A4 sin márgenes"), "A4 (210 × 297 mm)", 9},
        {"a size of no format", own(100, 150, "Tarjeta"), nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Precondition: the toolkit gives each of these sizes the user-defined code, so only the
        // formats' dimensions can place them.
        ASSERT_EQ(platform::PaperCodeOfPageSize(c.size), platform::kPaperUserDefined) << "the toolkit knows a code";
        platform::PrinterDetails queue;
        queue.pageSizes = {c.size};
        Services().printers->details[QStringLiteral("Tinta")] = queue;
        // Tinta's only size is the case's size, so the list holds one entry or none.
        PrinterSetupDialog d(Preset("Tinta", 0, 256, platform::kPortrait), nullptr, formats);
        if (!c.shown) {
            // A size that matches no format leaves the list empty, and the answer carries the
            // user-defined code.
            EXPECT_EQ(d.paper->count(), 0);
            EXPECT_EQ(d.chosen().paperSize, platform::kPaperUserDefined);
            continue;
        }
        EXPECT_EQ(Items(*d.paper), QStringList{QString::fromUtf8(c.shown)});
        EXPECT_EQ(d.chosen().paperSize, c.code);
    }
}
