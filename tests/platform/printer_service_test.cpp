/*
 * Checks how PrinterService picks its current printer and lists the installed ones, given a
 * catalogue that reports fixed queue names and a default. The default wins when it is listed,
 * otherwise the first queue, otherwise the built-in "PDF" printer, which InstalledPrinters appends
 * unless a queue already has that name. SetCurrentPrinter accepts only an installed name and keeps
 * the current printer when it refuses.
 */
#include "platform/printer_service.h"

#include <gtest/gtest.h>

namespace {

// Catalogue stub: the names and default are fixed at construction, and every queue reports empty
// details.
class FixedPrinters : public platform::PrinterCatalogue {
public:
    FixedPrinters(QStringList names, QString defaultName) : names_(std::move(names)), default_(std::move(defaultName)) {}
    QStringList systemPrinterNames() override { return names_; }
    QString systemDefaultPrinterName() override { return default_; }
    platform::PrinterDetails systemPrinterDetails(const QString&) override { return {}; }

private:
    QStringList names_;
    QString default_;
};

} // namespace

TEST(PrinterService, TheCurrentPrinterIsTheDefaultThenTheFirstThenThePdfPrinter)
{
    const struct {
        QStringList names;
        QString defaultName;
        QString current;
        QStringList installed;
    } cases[] = {
        {{}, {}, "PDF", {"PDF"}},
        {{"A", "B"}, "B", "B", {"A", "B", "PDF"}},
        {{"A", "B"}, "gone", "A", {"A", "B", "PDF"}},
        {{"PDF", "A"}, {}, "PDF", {"PDF", "A"}},
    };
    for (const auto& c : cases) {
        platform::PrinterService s(std::make_shared<FixedPrinters>(c.names, c.defaultName));
        EXPECT_EQ(s.CurrentDeviceName(), c.current);
        EXPECT_EQ(s.InstalledPrinters(), c.installed);
    }
}

TEST(PrinterService, OnlyAnInstalledPrinterCanBecomeCurrent)
{
    platform::PrinterService s(std::make_shared<FixedPrinters>(QStringList{"A", "B"}, "A"));
    EXPECT_FALSE(s.CurrentIsBuiltInPdf());
    EXPECT_FALSE(s.SetCurrentPrinter("C"));
    EXPECT_EQ(s.CurrentDeviceName(), "A");
    EXPECT_TRUE(s.SetCurrentPrinter("PDF"));
    EXPECT_TRUE(s.CurrentIsBuiltInPdf());
    EXPECT_TRUE(s.SetCurrentPrinter("B"));
    EXPECT_EQ(s.CurrentDeviceName(), "B");
}
