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
QString SizeText(const QPageSize& size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return QStringLiteral("%1 (%2 × %3 mm)").arg(size.name(), Millimetres(mm.width()), Millimetres(mm.height()));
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

PrinterSetupDialog::PrinterSetupDialog(const PrinterSettings& preset, QWidget* owner, const QList<int>& paperCodes)
    : QDialog(owner), preset_(preset), paperCodes_(paperCodes)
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
    auto* paperBox = new QGroupBox(QStringLiteral("Papel"), this);
    auto* paperForm = new QFormLayout(paperBox);
    paperForm->addRow(QStringLiteral("&Tamaño:"), paper.data());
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
    if (!ChoosePrinter(preset.deviceName))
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

    const QList<QPageSize> sizes = details.pageSizes.isEmpty() ? EveryCodedSize() : details.pageSizes;
    paper->clear();
    for (const QPageSize& size : sizes) {
        const int code = PaperCodeOfPageSize(size);
        const QString text = SizeText(size);
        // A size the caller cannot take would be dropped without a word; one code
        // listed twice is one size to the program.
        if (!paperCodes_.isEmpty() && (!paperCodes_.contains(code) || paper->findData(code) >= 0))
            continue;
        if (paper->findText(text) < 0)
            paper->addItem(text, code);
    }
    int chosenPaper = presetPrinter ? paper->findData(preset_.paperSize) : -1;
    if (chosenPaper < 0 && details.defaultPageSize.isValid())
        chosenPaper = paper->findData(PaperCodeOfPageSize(details.defaultPageSize));
    if (chosenPaper < 0)
        chosenPaper = paper->findData(PaperCodeOfPageSize(QPageSize(QPageSize::A4)));
    paper->setCurrentIndex(std::max(chosenPaper, 0));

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

PrinterSettings PrinterSetupDialog::chosen() const
{
    PrinterSettings s;
    s.deviceName = printer->currentText();
    if (s.deviceName == preset_.deviceName) {
        s.driverName = preset_.driverName;
        s.port = preset_.port;
    }
    s.paperSize = paper->currentIndex() >= 0 ? paper->currentData().toInt() : preset_.paperSize;
    s.bin = tray->count() > 0 ? tray->currentData().toInt() : 0;
    s.orientation = landscape->isChecked() ? kLandscape : kPortrait;
    return s;
}

} // namespace platform
