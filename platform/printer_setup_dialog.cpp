#include "platform/printer_setup_dialog.h"

#include "platform/window_fit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The highest paper code with a size of its own.
constexpr int kLastNamedPaperCode = 41;

// The sizes offered by a printer that names none (the built-in PDF printer takes
// any): every size that has a paper code.
QList<QPageSize> EveryCodedSize()
{
    QList<QPageSize> sizes;
    QList<QPageSize::PageSizeId> seen;
    for (int code = 1; code <= kLastNamedPaperCode; ++code) {
        const QPageSize::PageSizeId id = PageSizeIdOfPaperCode(code);
        if (id == QPageSize::Custom || seen.contains(id))
            continue;
        seen << id;
        sizes << QPageSize(id);
    }
    return sizes;
}

// A length in millimetres as the size list shows it: whole, or to a tenth.
QString Millimetres(double mm)
{
    return QString::number(std::round(mm * 10) / 10);
}

// A size with its dimensions, so that two sizes of one name (or of names the
// toolkit translates alike) are told apart.
QString SizeText(const QString& name, double widthMm, double heightMm)
{
    return QStringLiteral("%1 (%2 × %3 mm)").arg(name, Millimetres(widthMm), Millimetres(heightMm));
}

QString SizeText(const PaperFormat& format)
{
    return SizeText(format.name, format.width, format.height);
}

const PaperFormat* FormatOfCode(const std::vector<PaperFormat>& formats, int code)
{
    const auto it = std::find_if(formats.begin(), formats.end(), [code](const PaperFormat& f) { return f.code == code; });
    return it == formats.end() ? nullptr : &*it;
}

QString StateText(const PrinterDetails& details)
{
    switch (details.state) {
    case PrinterState::Idle:
        return QStringLiteral("Preparada");
    case PrinterState::Printing:
        return QStringLiteral("Imprimiendo");
    case PrinterState::Stopped:
        return details.stateReason.isEmpty() ? QStringLiteral("Detenida")
                                             : QStringLiteral("Detenida: ") + details.stateReason;
    case PrinterState::Unknown:
        break;
    }
    return QString();
}

} // namespace

PrinterSetupDialog::PrinterSetupDialog(const PrinterSettings& preset, QWidget* owner,
                                       const std::vector<PaperFormat>& formats)
    : QDialog(owner), preset_(preset), formats_(formats)
{
    setObjectName(QStringLiteral("PrinterSetupDialog"));
    setWindowTitle(QStringLiteral("Configurar impresión"));
    setModal(true);
    // A fixed dialog: its layout gives it the size its texts need.
    SetFrame(this, FrameKind::Dialog, true);

    printer = new QComboBox(this);
    printer->setObjectName(QStringLiteral("printer"));
    state = new QLabel(this);
    location = new QLabel(this);
    location->setWordWrap(true);
    auto* printerBox = new QGroupBox(QStringLiteral("Impresora"), this);
    auto* printerForm = new QFormLayout(printerBox);
    printerForm->addRow(QStringLiteral("&Nombre:"), printer.data());
    printerForm->addRow(QStringLiteral("Estado:"), state.data());
    printerForm->addRow(QStringLiteral("Ubicación:"), location.data());

    paper = new QComboBox(this);
    paper->setObjectName(QStringLiteral("paper"));
    tray = new QComboBox(this);
    tray->setObjectName(QStringLiteral("tray"));
    trayLabel = new QLabel(QStringLiteral("&Origen:"), this);
    trayLabel->setBuddy(tray);
    // Broken by hand: a label that wraps itself does not make the dialog grow.
    paperNote = new QLabel(QStringLiteral("Esta impresora no ofrece ningún tamaño de papel\n"
                                          "que el documento pueda tomar. Al aceptar, la página\n"
                                          "conserva sus medidas como «Definido por el usuario»."),
                           this);
    paperNote->setObjectName(QStringLiteral("paperNote"));
    paperNote->hide();
    auto* paperBox = new QGroupBox(QStringLiteral("Papel"), this);
    auto* paperForm = new QFormLayout(paperBox);
    paperForm->addRow(QStringLiteral("&Tamaño:"), paper.data());
    paperForm->addRow(paperNote.data());
    paperForm->addRow(trayLabel.data(), tray.data());

    portrait = new QRadioButton(QStringLiteral("&Vertical"), this);
    landscape = new QRadioButton(QStringLiteral("&Horizontal"), this);
    auto* orientationBox = new QGroupBox(QStringLiteral("Orientación"), this);
    auto* orientationLayout = new QVBoxLayout(orientationBox);
    orientationLayout->addWidget(portrait);
    orientationLayout->addWidget(landscape);
    (preset.orientation == kLandscape ? landscape : portrait)->setChecked(true);

    auto* buttons = new QDialogButtonBox(this);
    aceptar = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    cancelar = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    aceptar->setDefault(true);
    connect(aceptar, &QPushButton::clicked, this, [this] {
        accepted_ = true;
        hide();
    });
    connect(cancelar, &QPushButton::clicked, this, [this] {
        accepted_ = false;
        hide();
    });

    auto* lower = new QHBoxLayout;
    lower->addWidget(paperBox, 1);
    lower->addWidget(orientationBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addLayout(lower);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    Printers().Refresh();
    printer->addItems(Printers().InstalledPrinters());
    connect(printer, &QComboBox::currentIndexChanged, this, &PrinterSetupDialog::ShowPrinter);
    // A preset printer that has gone leaves the machine's default chosen.
    if (!ChoosePrinter(preset.deviceName) && !ChoosePrinter(Printers().DefaultPrinter()))
        ShowPrinter(printer->currentIndex());
}

bool PrinterSetupDialog::ChoosePrinter(const QString& deviceName)
{
    const int index = printer->findText(deviceName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    if (index == printer->currentIndex())
        ShowPrinter(index);
    else
        printer->setCurrentIndex(index);
    return true;
}

void PrinterSetupDialog::ShowPrinter(int index)
{
    const QString name = printer->itemText(index);
    const PrinterDetails details = Printers().Details(name);
    const bool presetPrinter = name == preset_.deviceName;
    state->setText(StateText(details));
    location->setText(details.location);

    ListSizes(details);
    int chosenPaper = presetPrinter ? SizeIndex(preset_.paperSize) : -1;
    if (chosenPaper < 0 && details.defaultPageSize.isValid())
        chosenPaper = SizeIndex(PaperCodeOfPageSize(details.defaultPageSize));
    if (chosenPaper < 0)
        chosenPaper = SizeIndex(PaperCodeOfPageSize(QPageSize(QPageSize::A4)));
    paper->setCurrentIndex(paper->count() > 0 ? std::max(chosenPaper, 0) : -1);

    // A tray is a choice only where the printer has several; the first choice
    // leaves it to the printer (bin 0).
    tray->clear();
    const bool choice = details.trays.size() > 1;
    if (choice) {
        tray->addItem(QStringLiteral("Selección automática"), 0);
        for (qsizetype i = 0; i < details.trays.size(); ++i)
            tray->addItem(details.trays[i].name, static_cast<int>(i + 1));
    }
    const int chosenTray = presetPrinter ? tray->findData(preset_.bin) : -1;
    tray->setCurrentIndex(std::max(chosenTray, 0));
    tray->setVisible(choice);
    trayLabel->setVisible(choice);
}

void PrinterSetupDialog::ListSizes(const PrinterDetails& details)
{
    paper->clear();
    if (formats_.empty()) {
        const QList<QPageSize> sizes = details.pageSizes.isEmpty() ? EveryCodedSize() : details.pageSizes;
        for (const QPageSize& size : sizes) {
            const QSizeF mm = size.size(QPageSize::Millimeter);
            const QString text = SizeText(size.name(), mm.width(), mm.height());
            if (paper->findText(text) < 0)
                paper->addItem(text, PaperCodeOfPageSize(size));
        }
    } else {
        // A size is shown as the page it gives, which is not always the printer's own
        // (its Executive gives a page of 184 x 254 mm); two codes of one page are one
        // choice, under the first the printer names ("A4" and "A4 pequeño"). A printer
        // that names no size takes any.
        QList<int> codes;
        for (const QPageSize& size : details.pageSizes)
            codes << FormatCodeOf(size);
        if (details.pageSizes.isEmpty())
            for (const PaperFormat& format : formats_)
                codes << format.code;
        for (int code : codes) {
            const PaperFormat* format = FormatOfCode(formats_, code);
            if (format && PageIndex(*format) < 0)
                paper->addItem(SizeText(*format), code);
        }
    }
    // With none there is no paper to answer: the page keeps its own measures, and
    // the dialog says so before the user accepts.
    const bool none = paper->count() == 0;
    paper->setEnabled(!none);
    if (paperNote->isHidden() == none) {
        paperNote->setVisible(none);
        adjustSize();
    }
}

int PrinterSetupDialog::SizeIndex(int code) const
{
    const int index = paper->findData(code);
    if (index >= 0)
        return index;
    // Listed under another code of the same page.
    const PaperFormat* format = FormatOfCode(formats_, code);
    return format ? PageIndex(*format) : -1;
}

int PrinterSetupDialog::PageIndex(const PaperFormat& format) const
{
    for (int i = 0; i < paper->count(); ++i) {
        const PaperFormat* listed = FormatOfCode(formats_, paper->itemData(i).toInt());
        if (listed && listed->width == format.width && listed->height == format.height)
            return i;
    }
    return -1;
}

int PrinterSetupDialog::FormatCodeOf(const QPageSize& size) const
{
    const int code = PaperCodeOfPageSize(size);
    if (FormatOfCode(formats_, code))
        return code;
    // A size with no code of a format may still give a format's page.
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const auto same = std::find_if(formats_.begin(), formats_.end(), [&mm](const PaperFormat& f) {
        return SamePaperSize(mm, QSizeF(f.width, f.height));
    });
    return same == formats_.end() ? code : same->code;
}

PrinterSettings PrinterSetupDialog::chosen() const
{
    PrinterSettings s;
    s.deviceName = printer->currentText();
    if (s.deviceName == preset_.deviceName) {
        s.driverName = preset_.driverName;
        s.port = preset_.port;
    }
    s.paperSize = paper->currentIndex() >= 0 ? paper->currentData().toInt() : kPaperUserDefined;
    s.bin = tray->count() > 0 ? tray->currentData().toInt() : 0;
    s.orientation = landscape->isChecked() ? kLandscape : kPortrait;
    return s;
}

} // namespace platform
