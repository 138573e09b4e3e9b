/*
 * The dialog fills the active table panel's seven boxes in one of two ways: copied from its own
 * share-division boxes in Frame3, or worked out from a plain run typed as a first and last number
 * in Frame4. CreateControls builds both groups at the same place, and Disposicion shows one of
 * them and sizes the dialog to fit. Form_Load seeds the boxes from the panel and picks the mode.
 * Aceptar goes through Command1_Click to Acepta, which reads and checks every value with
 * LeeCajasTabla and TableMasksAllowed before it writes any panel box, and only then sets frmMain's
 * OkG.
 */
#include "printing/table_wizard.h"

#include "platform/services.h"
#include "printing/table_panel.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/error_reporter.h"
#include "shell/main_window.h"
#include "shell/resource_pictures.h"
#include "shell/twips.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <optional>
#include <utility>

namespace {
// Dialog width in twips; the frames, the separator line and both buttons are placed from it.
constexpr int kAncho = 6900;
} // namespace

asistlot2::asistlot2() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("asistlot2"));
    platform::SetFrame(this, platform::FrameKind::Dialog, true);
}

void asistlot2::CreateControls()
{
    setWindowTitle(QStringLiteral("Asistente para la creación de tablas"));
    COPISTEROS = new QRadioButton(QStringLiteral("Selección del tramo de numeración"), this);
    COPISTEROS->setObjectName(QStringLiteral("COPISTEROS"));
    platform::PlaceTwips(COPISTEROS, 120, 100, 5100, 300);
    LOTEROS = new QRadioButton(QStringLiteral("División en participaciones"), this);
    LOTEROS->setObjectName(QStringLiteral("LOTEROS"));
    platform::PlaceTwips(LOTEROS, 120, 400, 5100, 300);
    // The dialog starts in plain-run mode; Form_Load may switch to share division once it has
    // compared the panel's boxes.
    COPISTEROS->setChecked(true);
    connect(LOTEROS, &QRadioButton::clicked, this, [this] { LOTEROS_Click(); });
    connect(COPISTEROS, &QRadioButton::clicked, this, [this] { COPISTEROS_Click(); });

    // Makes a named line edit holding its starting text, no wider than 1300 twips.
    auto box = [](QWidget* parent, const char* name, const QString& text) {
        auto* e = new QLineEdit(text, parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(TwX(parent, 1300));
        return e;
    };
    // Puts the caption in column 0, the field in column 1 and, when given, a trailing label in
    // column 2.
    auto row = [](QGridLayout* g, int r, const QString& caption, QWidget* field, const QString& after = QString()) {
        g->addWidget(new QLabel(caption), r, 0);
        g->addWidget(field, r, 1);
        if (!after.isEmpty())
            g->addWidget(new QLabel(after), r, 2);
    };

    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    // Frame3 and Frame4 share the same origin, so Disposicion must always show exactly one of
    // them.
    platform::PlaceTwips(Frame3, 120, 760, kAncho - 240, 2620);
    auto* g3 = new QGridLayout(Frame3);
    DESDE = box(Frame3, "DESDE", QStringLiteral("1"));
    HASTA = box(Frame3, "HASTA", QStringLiteral("1"));
    auto* rango = new QWidget(Frame3);
    auto* rangoLayout = new QHBoxLayout(rango);
    rangoLayout->setContentsMargins(0, 0, 0, 0);
    rangoLayout->addWidget(DESDE);
    rangoLayout->addWidget(new QLabel(QStringLiteral("hasta")));
    rangoLayout->addWidget(HASTA);
    row(g3, 0, QStringLiteral("Series adquiridas desde"), rango, QStringLiteral("serie/s"));
    COSTESERIE = box(Frame3, "COSTESERIE", QStringLiteral("20000"));
    row(g3, 1, QStringLiteral("Coste de la serie:"), COSTESERIE);
    FRACSERIE = box(Frame3, "FRACSERIE", QStringLiteral("10"));
    row(g3, 2, QStringLiteral("Fracciones a la serie:"), FRACSERIE, QStringLiteral("2000 a la fracción"));
    COSTEPART = box(Frame3, "COSTEPART", QStringLiteral("500"));
    row(g3, 3, QStringLiteral("Coste de participación:"), COSTEPART);
    BASEAL = box(Frame3, "BASEAL", QStringLiteral("123"));
    // The key base is cut to 8 characters as it is typed.
    BASEAL->setMaxLength(8);
    row(g3, 4, QStringLiteral("Clave-Base:"), BASEAL);
    Text4 = box(Frame3, "Text4", QStringLiteral("1"));
    row(g3, 5, QStringLiteral("Base de numeración:"), Text4);

    Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    platform::PlaceTwips(Frame4, 120, 760, kAncho - 240, 1700);
    auto* g4 = new QGridLayout(Frame4);
    Text1 = box(Frame4, "Text1", QString());
    row(g4, 0, QStringLiteral("Número inicial"), Text1);
    TEXT2 = box(Frame4, "TEXT2", QString());
    row(g4, 1, QStringLiteral("Número final"), TEXT2);
    Frame4->hide();

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::HLine);
    Frame2->setFrameShadow(QFrame::Sunken);

    // Button 0 is Aceptar and button 1 is Cancelar; the index is what Command1_Click receives.
    const std::array<const char*, 2> captions{"&Aceptar", "&Cancelar"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[static_cast<size_t>(i)]), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Command1[static_cast<size_t>(i)] = b;
    }
    // The layout matches COPISTEROS, which starts checked.
    Disposicion(false);
}

void asistlot2::Disposicion(bool participaciones)
{
    Frame3->setVisible(participaciones);
    Frame4->setVisible(!participaciones);
    // The taller Frame3 (2620 twips against 1700) moves the line, the buttons and the dialog
    // height down by about 900 twips.
    const int linea = participaciones ? 3480 : 2590;
    const int botones = participaciones ? 3645 : 2750;
    const int alto = participaciones ? 4615 : 3715;
    platform::PlaceTwips(Frame2, 60, linea, kAncho - 120, 30);
    // Both buttons are right-aligned: with kAncho 6900, Aceptar starts at 4260 and Cancelar at
    // 5580.
    platform::PlaceTwips(Command1[0], kAncho - 2640, botones, 1215, 375);
    platform::PlaceTwips(Command1[1], kAncho - 1320, botones, 1215, 375);
    // The design height includes the title bar; the client area is what is laid out.
    setFixedSize(TwX(this, kAncho), TwY(this, alto - 400));
}

void asistlot2::Form_Load()
{
    if (HasResPicture(QStringLiteral("TABLA")))
        setWindowIcon(LoadResIcon(QStringLiteral("TABLA")));
    // With no active panel, every box keeps its built-in text and the dialog opens in plain-run
    // mode.
    TablePanel* doc = ActiveTablePanel();
    if (doc) {
        const std::array<std::pair<QLineEdit*, QLineEdit*>, 7> boxes{
            std::pair{DESDE.data(), doc->DESDE.data()},       std::pair{HASTA.data(), doc->HASTA.data()},
            std::pair{COSTESERIE.data(), doc->COSTESERIE.data()}, std::pair{FRACSERIE.data(), doc->FRACSERIE.data()},
            std::pair{COSTEPART.data(), doc->COSTEPART.data()}, std::pair{BASEAL.data(), doc->BASEAL.data()},
            std::pair{Text4.data(), doc->Text4.data()}};
        // The share-division boxes start with the panel's own seven texts.
        for (const auto& [mine, theirs] : boxes)
            mine->setText(theirs->text());
        // A box of the document that holds no number leaves the plain range empty.
        double base = 0, hasta = 0;
        // The plain range runs from the numbering base to base + HASTA - 1. For example, base 1
        // and HASTA 100 give 1 to 100. Both numbers are worked out before either box is written,
        // so an overflow inside Trapped leaves both boxes as they were.
        if (rt::TryParseNumber(doc->Text4->text(), base) && rt::TryParseNumber(doc->HASTA->text(), hasta)) {
            Trapped([&] {
                const Long primero = rt::CLng(base);
                const Long ultimo = rt::CLng(static_cast<double>(primero) + rt::CLng(hasta) - 1);
                Text1->setText(rt::NumberText(primero));
                TEXT2->setText(rt::NumberText(ultimo));
            });
        }
        // The wizard opens in the mode whose Aceptar gives the document's table back:
        // a plain run when the run it shows writes the panel's boxes as they stand,
        // the share division (whose boxes are the panel's own) for any other table.
        // With no table yet there is nothing to give back, and it opens on a plain run.
        std::optional<Cajas> tramo;
        // CajasTramo reads the Text1 and TEXT2 just filled in; if it throws an overflow, that
        // counts as having no run.
        try {
            tramo = CajasTramo(*doc);
        } catch (const rt::RuntimeError&) {
        }
        // Example: a panel holding 1, 100, 1, 1, 1, its key base and 1 matches the run from 1 to
        // 100, so the dialog opens on a plain run. A panel whose COSTESERIE is 20000 matches no
        // run and opens on share division.
        const bool participaciones = doc->TieneFilas() && (!tramo || *tramo != CajasDocumento(*doc));
        (participaciones ? LOTEROS : COPISTEROS)->setChecked(true);
    }
    // Whichever button is checked, its handler lays out the dialog to match.
    if (LOTEROS->isChecked())
        LOTEROS_Click();
    else
        COPISTEROS_Click();
    // The dialog is centred on the primary screen's free area; with no screen, it stays where it
    // is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void asistlot2::LOTEROS_Click()
{
    Disposicion(true);
}

void asistlot2::COPISTEROS_Click()
{
    Disposicion(false);
}

asistlot2::Cajas asistlot2::CajasDocumento(const TablePanel& doc)
{
    return {doc.DESDE->text(),     doc.HASTA->text(),  doc.COSTESERIE->text(), doc.FRACSERIE->text(),
            doc.COSTEPART->text(), doc.BASEAL->text(), doc.Text4->text()};
}

std::optional<asistlot2::Cajas> asistlot2::CajasTramo(const TablePanel& doc) const
{
    if (!rt::StartsWithNumber(Text1->text()) || !rt::StartsWithNumber(TEXT2->text()))
        return std::nullopt;
    double f = rt::Int(rt::Val(Text1->text()));
    double l = rt::Int(rt::Val(TEXT2->text()));
    // A run typed from its last number to its first is the same run.
    if (l < f)
        std::swap(f, l);
    const Long primero = rt::CLng(f);
    // This conversion is kept only for its range check: a last number that CLng cannot hold throws
    // here.
    rt::CLng(l);
    // Example: Text1 "5" and TEXT2 "3" swap to 3 and 5, giving 3 numbers that start at 3.
    const Long cuantos = rt::CLng(l + 1 - f);
    const QString uno = QStringLiteral("1");
    // A plain run keeps the panel's key base.
    return Cajas{uno, rt::NumberText(cuantos), uno, uno, uno, doc.BASEAL->text(), rt::NumberText(primero)};
}

bool asistlot2::Acepta()
{
    TablePanel* doc = ActiveTablePanel();
    // With no active panel, Aceptar closes the dialog and writes nothing.
    if (!doc)
        return true;
    // The texts the panel's boxes are to hold: DESDE, HASTA, COSTESERIE, FRACSERIE,
    // COSTEPART, BASEAL and Text4.
    Cajas cajas;
    if (LOTEROS->isChecked()) {
        cajas = {DESDE->text(),     HASTA->text(),  COSTESERIE->text(), FRACSERIE->text(),
                 COSTEPART->text(), BASEAL->text(), Text4->text()};
    } else {
        // A box without a number would start or end the run at 0: shares numbered
        // from a number nobody typed. The wizard stays open for the number instead.
        for (QLineEdit* box : {Text1.data(), TEXT2.data()}) {
            if (!rt::StartsWithNumber(box->text())) {
                platform::MsgBox(QStringLiteral("Escriba el primer número de la numeración en «Número inicial» y el "
                                                "último en «Número final»."),
                                 platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Velantrio"));
                box->setFocus();
                box->selectAll();
                return false;
            }
        }
        // Both boxes start with a number at this point, so CajasTramo returns a value. An overflow
        // still throws, and the Trapped in Command1_Click then keeps the wizard open.
        cajas = *CajasTramo(*doc);
    }
    // Every value, and the masks the table would set, are checked before the
    // document's boxes are touched: a refused table leaves them as they were.
    LecturaCajasTabla lectura;
    // LeeCajasTabla reports a cost that is not positive, or too many rows, on its own.
    // TableMasksAllowed leaves the decision to the document's callback.
    if (!LeeCajasTabla(cajas[0], cajas[1], cajas[2], cajas[3], cajas[4], cajas[5], cajas[6], lectura) ||
        !doc->TableMasksAllowed(TablePanel::GenerationMasks(lectura)))
        return false;
    // DESDE and HASTA are set together through FijaRango rather than with setText.
    doc->FijaRango(cajas[0], cajas[1], true);
    doc->COSTESERIE->setText(cajas[2]);
    doc->FRACSERIE->setText(cajas[3]);
    doc->COSTEPART->setText(cajas[4]);
    // A plain run keeps the panel's key base.
    if (LOTEROS->isChecked())
        doc->BASEAL->setText(cajas[5]);
    doc->Text4->setText(cajas[6]);
    return true;
}

void asistlot2::Command1_Click(int Index)
{
    if (Index == 0) {
        bool aceptado = false;
        Trapped([&] { aceptado = Acepta(); });
        if (!aceptado)
            return;
        // OkG is set only after Acepta succeeds; Cancelar leaves it untouched.
        if (frmMain* main = PeekInstance<frmMain>())
            main->OkG = true;
    }
    // Both an accepted dialog and Cancelar close the wizard.
    Unload();
}

void asistlot2::reject()
{
    // Escape takes the same path as Cancelar, so it never sets OkG.
    Command1_Click(1);
}
