/*
 * Dialog that collects the page range and test page of a print job and passes them to the rest of
 * the program through shared Imp* globals. CreateControls must run before Form_Load, which fills
 * the information labels and range boxes from those globals. The text-change handlers keep Desde,
 * Hasta and prueba inside 1..ImpPaginas, with Corrigiendo blocking the re-entry their own setText
 * calls cause. Aceptar stores the range and sets aok, the test-page button also sets ImpPrueba
 * before taking the same path, and Cancelar only clears aok; every button hides the dialog rather
 * than closing it.
 */
#include "printing/print_parameters_window.h"

#include "platform/printer_service.h"
#include "platform/services.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/control_widgets.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// The leading number of a box's text.
double Leido(const QLineEdit* box)
{
    return rt::Val(box->text());
}

// A page number made whole; beyond the job it is the job's last page, below it the first.
Long Pagina(double value)
{
    // Floored at 1, so a job of 0 pages still yields page 1.
    const double P = std::max<Long>(ImpPaginas, 1);
    // The negated test also sends NaN to page 1; with 10 pages, 25 gives 10 and 0.5 gives 1.
    if (!(value >= 1))
        return 1;
    if (value > P)
        return Long(P);
    return rt::CLng(value);
}

QString Texto0(double v)
{
    return rt::NumberText(v);
}

} // namespace

// Only names and frames the dialog; its widgets come from CreateControls.
Imprimir::Imprimir() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("Imprimir"));
    platform::SetFrame(this, platform::FrameKind::Dialog, false);
}

void Imprimir::CreateControls()
{
    setProperty("Tag", QStringLiteral("14"));
    setWindowTitle(QStringLiteral("Parámetros de impresión para"));
    // Twips are converted to this window's pixels, as for every placement below.
    setFixedSize(TwX(this, 6345), TwY(this, 4980));
    using platform::PlaceTwips;
    // Builds a captioned group box on the dialog itself, with its object name and Tag, placed in
    // twips.
    auto frame = [&](QPointer<QGroupBox>& f, const char* name, const char* caption, int tag, double l, double t,
                     double w, double h) {
        f = new QGroupBox(QString::fromUtf8(caption), this);
        f->setObjectName(QString::fromLatin1(name));
        f->setProperty("Tag", QString::number(tag));
        PlaceTwips(f, l, t, w, h);
    };
    // A tag of 0 leaves the Tag property unset, and a null tip leaves no tooltip.
    auto label = [&](QPointer<QLabel>& l, QWidget* parent, const char* name, const QString& text, int tag,
                     const char* tip, double x, double y, double w, double h) {
        l = new QLabel(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        if (tag > 0)
            l->setProperty("Tag", QString::number(tag));
        if (tip)
            l->setToolTip(QString::fromUtf8(tip));
        PlaceTwips(l, x, y, w, h);
    };

    frame(Frame7, "Frame7", "DISPOSITIVO SELECCIONADO", 30, 120, 60, 6105, 735);
    label(disp, Frame7, "disp", QString(), 0, "Dispositivo de salida impresa.", 120, 300, 4500, 315);
    Command1 = new QPushButton(QStringLiteral("Con&figurar"), Frame7);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setProperty("Tag", QStringLiteral("15"));
    // Hidden, and no click handler is connected to it.
    Command1->hide();
    PlaceTwips(Command1, 4740, 240, 1215, 375);

    frame(Frame1, "Frame1", "DATOS DE CLIENTE", 29, 120, 840, 6105, 1335);
    label(series, Frame1, "series", QString(), 0, "Indica el nº de series que forman nuestro trabajo.", 120, 270, 5865,
          255);
    label(fracser, Frame1, "fracser", QString(), 0, "Indica el número de fracciones por serie.", 120, 525, 5865, 255);
    label(frac, Frame1, "frac", QString(), 0, "Indica el número de fracciones totales de nuestro trabajo.", 120, 780,
          5865, 255);
    label(part, Frame1, "part", QString(), 0, nullptr, 120, 1035, 5865, 255);

    frame(Frame3, "Frame3", "RANGO DE IMPRESION", 28, 120, 2220, 3735, 1575);
    for (int i = 0; i < 2; ++i) {
        Option2[i] = new QRadioButton(Frame3);
        Option2[i]->setObjectName(QStringLiteral("Option2_%1").arg(i));
        // The index tells the shared handler which option was chosen.
        connect(Option2[i].data(), &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
    }
    Option2[0]->setToolTip(QStringLiteral("Seleccionando esta opción serán impresas todas las hojas del trabajo."));
    Option2[1]->setToolTip(QStringLiteral(
        "Seleccionando esta opción serán impresas las hojas comprendidas entre desde .. hasta, ambas incluidas."));
    PlaceTwips(Option2[0], 120, 300, 255, 255);
    PlaceTwips(Option2[1], 120, 720, 255, 255);
    Option2[0]->setChecked(true);
    label(Label4, Frame3, "Label4", QStringLiteral("Todo"), 20, nullptr, 420, 300, 2000, 255);
    label(Label2, Frame3, "Label2", QStringLiteral("Desde la hoja nº"), 21, nullptr, 420, 720, 2000, 255);
    label(Label3, Frame3, "Label3", QStringLiteral("hasta la hoja nº"), 22, nullptr, 420, 1140, 2000, 255);
    auto box = [&](QPointer<QLineEdit>& b, QWidget* parent, const char* name, const QString& text, const char* tip,
                   double x, double y) {
        b = new QLineEdit(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(tip));
        PlaceTwips(b, x, y, 975, 315);
    };
    box(Desde, Frame3, "Desde", QString(), "Límite inferior en número de página de nuestro trabajo.", 2580, 690);
    box(Hasta, Frame3, "Hasta", QString(), "Límite superior en número de página de nuestro trabajo.", 2580, 1110);
    // The range boxes start disabled and coloured like a button so they read as inactive;
    // Option2_Click switches them back.
    for (QLineEdit* b : {Desde.data(), Hasta.data()}) {
        b->setAlignment(Qt::AlignRight);
        b->setEnabled(false);
        b->setAutoFillBackground(true);
        QPalette pal = b->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        b->setPalette(pal);
    }

    frame(Frame10, "Frame10", "HOJA DE PRUEBA", 27, 3960, 2220, 2265, 1575);
    Command2 = new QPushButton(QStringLiteral("PRUEBA DE PÁGINA"), Frame10);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setProperty("Tag", QStringLiteral("16"));
    Command2->setToolTip(QStringLiteral("Imprimir página de prueba."));
    Command2->setAutoDefault(false);
    PlaceTwips(Command2, 120, 270, 2025, 495);
    label(Label14, Frame10, "Label14", QStringLiteral("Hoja seleccionada:"), 17, nullptr, 120, 840, 2025, 255);
    box(prueba, Frame10, "prueba", QStringLiteral("1"), "Hoja seleccionada como página de prueba.", 120, 1110);
    prueba->setFixedWidth(TwX(this, 675));

    Cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    Cancelar->setProperty("Tag", QStringLiteral("3"));
    // Cancelar is the default button, so Enter cancels. Aceptar and Command2 are not auto-default,
    // so focus never makes them the Enter target.
    Cancelar->setDefault(true);
    PlaceTwips(Cancelar, 3480, 4020, 1335, 495);
    Aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    Aceptar->setObjectName(QStringLiteral("Aceptar"));
    Aceptar->setProperty("Tag", QStringLiteral("1"));
    Aceptar->setToolTip(QStringLiteral("¡ATENCION:  DEBERIA IMPRIMIR UNA HOJA DE PRUEBA ANTES!"));
    Aceptar->setAutoDefault(false);
    PlaceTwips(Aceptar, 4890, 4020, 1335, 495);

    conceros = new QCheckBox(QStringLiteral("Añadir ceros a la izquierda de la numeración"), this);
    conceros->setObjectName(QStringLiteral("conceros"));
    conceros->setProperty("Tag", QStringLiteral("19"));
    Backtrans = new QCheckBox(QStringLiteral("Imprimir fuentes con fondo transparente"), this);
    Backtrans->setObjectName(QStringLiteral("Backtrans"));
    Backtrans->setProperty("Tag", QStringLiteral("18"));
    // Both boxes stay hidden and disabled; Form_Load still sets their checked state from the
    // globals.
    for (QCheckBox* c : {conceros.data(), Backtrans.data()}) {
        c->setEnabled(false);
        c->hide();
    }
    // The offset group is hidden and disabled; the spin controls only mirror their values into its
    // two boxes.
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setEnabled(false);
    Frame2->hide();
    new QLabel(QStringLiteral("Offset (mm) [x,y]"), Frame2);
    offsetx = new QLineEdit(QStringLiteral("5"), Frame2);
    offsetx->setObjectName(QStringLiteral("offsetx"));
    OFFSETY = new QLineEdit(QStringLiteral("3"), Frame2);
    OFFSETY->setObjectName(QStringLiteral("OFFSETY"));
    UpDown1 = new UpDownControl(Frame2);
    UpDown2 = new UpDownControl(Frame2);
    connect(UpDown1.data(), &UpDownControl::valueChanged, this, [this] { UpDown1_Change(); });
    connect(UpDown2.data(), &UpDownControl::valueChanged, this, [this] { UpDown2_Change(); });

    // setText inside the handlers fires textChanged again; Corrigiendo stops that from recursing.
    connect(Desde.data(), &QLineEdit::textChanged, this, [this] { Desde_Change(); });
    connect(Hasta.data(), &QLineEdit::textChanged, this, [this] { Hasta_Change(); });
    connect(prueba.data(), &QLineEdit::textChanged, this, [this] { prueba_Change(); });
    connect(Command2.data(), &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Aceptar.data(), &QPushButton::clicked, this, [this] { Aceptar_Click(); });
    connect(Cancelar.data(), &QPushButton::clicked, this, [this] { Cancelar_Click(); });
}

void Imprimir::Form_Load()
{
    // Cleared before the boxes are filled, so the texts set during the load get corrected.
    Corrigiendo = false;
    TraduceFormulario(this);
    // The base label is taken after translation and before " 1" is appended, so prueba_Change can
    // rebuild it from scratch.
    RotuloPrueba = Command2->text();
    // A failing step ends the load; the boxes not filled keep their design texts.
    try {
        series->setText(QStringLiteral("Serie ") + rt::Str(ImpDesde) + QStringLiteral(" a ") + rt::Str(ImpHasta));
        fracser->setText(rt::Str(ImpFracSerie) + QStringLiteral(" frac./serie, a ") + rt::Str(ImpCosteSerie)
                         + QStringLiteral(" la serie."));
        frac->setText(QStringLiteral("Fracciones totales: ")
                      + rt::Str((double(ImpHasta) - double(ImpDesde) + 1) * double(ImpFracSerie)));
        part->setText(QStringLiteral("Con divisiones de ") + rt::Str(ImpCostePart)
                      + QStringLiteral(" , se crearán un total de ") + rt::Str(ImpCantidad) + Texto(126));
        Command2->setText(Command2->text() + QStringLiteral(" 1"));
        setWindowTitle(windowTitle() + u' ' + DocumentoCaption);
        // A queue gone since it was chosen is said now, not only when the job starts.
        const QString printer = platform::Printers().CurrentDeviceName();
        disp->setText(platform::Printers().Reachable(printer) ? printer
                                                              : printer + QStringLiteral(" (no disponible)"));
        Desde->setText(QStringLiteral("1"));
        Hasta->setText(QString::number(ImpPaginas));
        conceros->setChecked(ImpConCeros);
        Backtrans->setChecked(ImpFondoTransp);
    } catch (const rt::RuntimeError&) {
    }
    // Centres the dialog on the primary screen; without one, it stays where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

void Imprimir::Option2_Click(int Index)
{
    // Set here too so that calling the handler directly also updates the buttons.
    Option2[Index]->setChecked(true);
    const bool range = Index == 1;
    for (QLineEdit* b : {Desde.data(), Hasta.data()}) {
        b->setEnabled(range);
        QPalette pal = b->palette();
        // Enabled boxes take the dialog's base colour; disabled ones take Frame3's button colour.
        pal.setColor(QPalette::Base, range ? palette().color(QPalette::Base) : Frame3->palette().color(QPalette::Button));
        b->setPalette(pal);
    }
    // Choosing "all" resets the range to the whole job.
    if (!range) {
        Desde->setText(QStringLiteral("1"));
        Hasta->setText(QString::number(ImpPaginas));
    }
}

void Imprimir::CorrigeRango(bool desdeCambiado)
{
    if (Corrigiendo)
        return;
    Corrigiendo = true;
    const double P = ImpPaginas;
    // A last page beyond the job is clamped to the job's last page first.
    if (Leido(Hasta) > P)
        Hasta->setText(QString::number(ImpPaginas));
    const double D = Leido(Desde);
    const double H = Leido(Hasta);
    // A reversed range is swapped. With 10 pages, Desde 7 and Hasta 3 become 3..7; Desde 15 and
    // Hasta 3 become 3..10, since t is clamped by Pagina.
    if (D > H) {
        const Long t = Pagina(D);
        // A last page below 1 is no page: the range then starts at the first.
        Desde->setText(H < 1 ? QStringLiteral("1") : Hasta->text());
        Hasta->setText(QString::number(t));
        // The swapped values are checked against the job's size once more.
        if (Leido(Hasta) > P)
            Hasta->setText(QString::number(ImpPaginas));
        if (Leido(Desde) > P)
            Desde->setText(Hasta->text());
    }
    // Only a Desde edit is raised to 1; a Hasta edit leaves Desde alone.
    if (desdeCambiado && Leido(Desde) < 1)
        Desde->setText(QStringLiteral("1"));
    Corrigiendo = false;
}

void Imprimir::Desde_Change()
{
    CorrigeRango(true);
}

void Imprimir::Hasta_Change()
{
    CorrigeRango(false);
}

void Imprimir::prueba_Change()
{
    if (Corrigiendo)
        return;
    Corrigiendo = true;
    // With the box's leading number, typing "3x" leaves "3" in the box and the button label ends
    // in 3. Zero, negative or unreadable input becomes 1, and values above ImpPaginas are capped.
    const double T = Leido(prueba);
    if (T > 0) {
        Command2->setText(RotuloPrueba + u' ' + Texto0(T));
        prueba->setText(Texto0(T));
    } else {
        Command2->setText(RotuloPrueba + QStringLiteral(" 1"));
        prueba->setText(QStringLiteral("1"));
    }
    if (Leido(prueba) > ImpPaginas) {
        Command2->setText(RotuloPrueba + u' ' + QString::number(ImpPaginas));
        prueba->setText(QString::number(ImpPaginas));
    }
    Corrigiendo = false;
}

void Imprimir::Command2_Click()
{
    // A test page flags ImpPrueba, stores the page clamped by Pagina, then goes through Aceptar,
    // so aok and the range are set as well.
    const double T = Leido(prueba);
    if (T != 0) {
        ImpPrueba = true;
        ImpPaginaPrueba = Pagina(T);
        Aceptar_Click();
    } else {
        // When 0 is read, a warning is shown and the box is reset to 1; nothing is stored.
        platform::MsgBox(Texto(973), platform::vbExclamation, Texto(974));
        prueba->setText(QStringLiteral("1"));
    }
}

void Imprimir::Aceptar_Click()
{
    aok = true;
    ImpDesdePag = Pagina(Leido(Desde));
    // Hasta is never left below Desde: Desde 8 with Hasta 5 gives 8..8.
    ImpHastaPag = std::max(ImpDesdePag, Pagina(Leido(Hasta)));
    // Hidden rather than closed; the caller reads aok and the Imp* values.
    hide();
}

void Imprimir::Cancelar_Click()
{
    // The Imp* page values are left unchanged.
    aok = false;
    hide();
}

void Imprimir::UpDown1_Change()
{
    offsetx->setText(QString::number(UpDown1->value()));
}

void Imprimir::UpDown2_Change()
{
    OFFSETY->setText(QString::number(UpDown2->value()));
}
