/*
 * Builds and runs the table panel at a document's side: a foldable strip whose body holds the
 * series range, cost and fraction boxes, the result labels, the key base, the table grid, the
 * buttons and a right-click menu. Box edits flow through their change handlers into
 * RecalculaCifras and then back into the panel's fields and labels, each handler doing its work
 * inside Trapped. The panel reaches the document only through the pointers and callbacks of
 * TablePanelDocument, and every callback is tested before use. ActiveTablePanel finds the panel
 * through a replaceable provider and falls back to the active document.
 */
#include "printing/table_panel.h"

#include "document/form3.h"
#include "platform/cursors.h"
#include "platform/services.h"
#include "platform/units.h"
#include "printing/table_grid_model.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/control_widgets.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/resource_pictures.h"
#include "shell/state.h"
#include "shell/twips.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// The toggle button's frame and the indicator under it, in pixels of the panel.
constexpr int kToggleLeft = 3, kToggleTop = 3, kToggleSize = 16;
// The indicator sits 6 pixels below the toggle, at 3 + 16 + 6 = 25.
constexpr int kMarkTop = kToggleTop + kToggleSize + 6, kMarkSize = 12;

// A toggle button of the panel: reports its press and release with its index.
class ToggleLabel : public QLabel {
public:
    ToggleLabel(TablePanel* panel, Integer index) : QLabel(panel), panel_(panel), index_(index) {}

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // Button positions and shift state are passed as 0; neither handler reads them.
        panel_->Picture9_MouseDown(index_, Button(e), 0, 0, 0);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        panel_->Picture9_MouseUp(index_, Button(e), 0, 0, 0);
    }

private:
    static Integer Button(const QMouseEvent* e)
    {
        // Right gives 2 and middle gives 4; any other button counts as left, 1.
        return e->button() == Qt::RightButton ? 2 : e->button() == Qt::MiddleButton ? 4 : 1;
    }
    TablePanel* panel_;
    Integer index_;
};

QColor SystemColour(QPalette::ColorRole role)
{
    return QPalette().color(QPalette::Active, role);
}

std::function<TablePanel*()>& Provider()
{
    // A function-local static built on first use; while it is empty, ActiveTablePanel falls back
    // to the active document.
    static std::function<TablePanel*()> provider;
    return provider;
}

} // namespace

TablePanel* ActiveTablePanel()
{
    if (Provider())
        return Provider()();
    Form3* doc = ActiveDocument();
    return doc ? doc->PanelTabla() : nullptr;
}

void SetActiveTablePanelProvider(std::function<TablePanel*()> provider)
{
    Provider() = std::move(provider);
}

TablePanel::TablePanel(TablePanelDocument documento, QWidget* parent)
    : QWidget(parent), Cifras(documento.Cifras ? *documento.Cifras : propias_),
      Aleatorio(std::make_unique<SystemRandomSource>()),
      ProcesaEventos([] { QCoreApplication::processEvents(); }), doc_(std::move(documento))
{
    setObjectName(QStringLiteral("Picture8"));
    setToolTip(QStringLiteral("Módulo para crear serie y fracción"));
    // The model reads the table in place, so the table behind doc_.Tbl must stay alive as long as
    // the panel.
    model_ = new TableGridModel(*doc_.Tbl, this);
    // The controls are built after the model exists, because the grid is given the model.
    CreateControls();
}

TablePanel::~TablePanel() = default;

void TablePanel::CreateControls()
{
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    // The wide left margin keeps the body clear of the toggle and indicator that are painted at
    // the panel's edge.
    outer->setContentsMargins(kToggleLeft + kToggleSize + 4, 2, 2, 2);

    for (Integer i = 0; i < 2; ++i) {
        auto* b = new ToggleLabel(this, i);
        b->setObjectName(QStringLiteral("Picture9_%1").arg(i));
        b->setToolTip(i == 0 ? QStringLiteral("Esconder módulo de serie/fracción") : QStringLiteral("Desplegar módulo de serie/fracción"));
        b->setText(i == 0 ? QStringLiteral("‹") : QStringLiteral("›"));
        b->setAlignment(Qt::AlignCenter);
        // Both toggles share one square inside the painted frame, and the code shows only one of
        // them at a time.
        b->setGeometry(kToggleLeft + 1, kToggleTop + 1, kToggleSize - 2, kToggleSize - 2);
        Picture9[static_cast<size_t>(i)] = b;
    }
    // The frame starts raised. Red Shape11[0] is visible, and green Shape11[1] waits for
    // MuestraIndicadorTabla.
    ColoresConmutador(false);
    Shape11[0].FillColor = QColor(255, 0, 0);
    Shape11[1].FillColor = QColor(0, 255, 0);
    Shape11[0].Visible = true;

    // The body scrolls where the window is too low for it (a small screen at a large
    // scale): every box stays within reach. Where there is room the grid takes it.
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("Picture17"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* inside = new QWidget;
    inside->setObjectName(QStringLiteral("Picture17Inside"));
    area->setWidget(inside);
    Picture17 = area;
    outer->addWidget(Picture17, 1);
    auto* body = new QVBoxLayout(inside);
    body->setContentsMargins(0, 0, 0, 0);
    // The title goes with the rest of the panel: the folded strip has no room for it.
    Label15 = NewTaggedLabel(inside, "Label15", 71, 1, true);
    Label15->setText(QStringLiteral("Serie, fracción y clave"));
    body->addWidget(Label15);
    auto* g = new QGridLayout;
    body->addLayout(g);

    auto caption = [inside](const char* name, int tag, const QString& text) {
        auto* l = new QLabel(text, inside);
        l->setObjectName(QString::fromLatin1(name));
        l->setProperty("Tag", QString::number(tag));
        return l;
    };
    auto box = [inside](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, inside);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto result = [](QWidget* parent, const char* name) {
        auto* l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    Image1 = new QLabel(inside);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Without the resource, the image label stays empty.
    if (HasResPicture(QStringLiteral("TABLA")))
        Image1->setPixmap(LoadResPicture(QStringLiteral("TABLA")));
    g->addWidget(Image1, 0, 0, 2, 1);
    Label1 = caption("Label1", 72, QStringLiteral("Series adquiridas: desde"));
    DESDE = box("DESDE", QStringLiteral("1"));
    Label2 = caption("Label2", 73, QStringLiteral("hasta"));
    HASTA = box("HASTA", QStringLiteral("1"));
    g->addWidget(Label1, 0, 1, 1, 3);
    g->addWidget(DESDE, 1, 1);
    g->addWidget(Label2, 1, 2);
    g->addWidget(HASTA, 1, 3);
    NUMSERIESlab = result(inside, "NUMSERIESlab");
    g->addWidget(NUMSERIESlab, 2, 1, 1, 3);
    // A caption over two columns and its box over the other two.
    auto fila = [g](QLabel* label, QLineEdit* edit, int r) {
        g->addWidget(label, r, 0, 1, 2);
        g->addWidget(edit, r, 2, 1, 2);
    };
    Label3 = caption("Label3", 74, QStringLiteral("Coste de la serie"));
    COSTESERIE = box("COSTESERIE", QStringLiteral("20000"));
    fila(Label3, COSTESERIE, 3);
    Label5 = caption("Label5", 75, QStringLiteral("Fracciones a la serie"));
    FRACSERIE = box("FRACSERIE", QStringLiteral("10"));
    fila(Label5, FRACSERIE, 4);
    COSTEFRAClab = result(inside, "COSTEFRAClab");
    g->addWidget(COSTEFRAClab, 5, 0, 1, 4);
    Label6 = caption("Label6", 77, QStringLiteral("Coste de la participación"));
    COSTEPART = box("COSTEPART", QStringLiteral("500"));
    fila(Label6, COSTEPART, 6);

    Frame1 = new QGroupBox(QStringLiteral("Resultados"), inside);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setProperty("Tag", QStringLiteral("82"));
    auto* results = new QVBoxLayout(Frame1);
    PARTFRAClab = result(Frame1, "PARTFRAClab");
    PARTSERIElab = result(Frame1, "PARTSERIElab");
    TOTALPARTlab = result(Frame1, "TOTALPARTlab");
    for (QLabel* l : {PARTFRAClab.data(), PARTSERIElab.data(), TOTALPARTlab.data()})
        results->addWidget(l);
    g->addWidget(Frame1, 7, 0, 1, 4);

    Label7 = caption("Label7", 83, QStringLiteral("CLAVE-BASE"));
    BASEAL = box("BASEAL", QStringLiteral("123"));
    BASEAL->setMaxLength(8);
    fila(Label7, BASEAL, 8);
    repelab = result(inside, "repelab");
    g->addWidget(repelab, 9, 0, 1, 4);
    Label8 = caption("Label8", 86, QStringLiteral("BASE DE NUMERACIÓN"));
    Text4 = box("Text4", QStringLiteral("1"));
    fila(Label8, Text4, 10);

    MSFlexGrid1 = new QTableView(inside);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setModel(model_);
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(MSFlexGrid1->fontMetrics().height() + 4);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    body->addWidget(MSFlexGrid1, 1);

    auto* buttons = new QGridLayout;
    Command2[0] = new QPushButton(QStringLiteral("&Guardar"), inside);
    Command2[0]->setObjectName(QStringLiteral("Command2_0"));
    Command2[1] = new QPushButton(QStringLiteral("&Abrir"), inside);
    Command2[1]->setObjectName(QStringLiteral("Command2_1"));
    gen = new QPushButton(QStringLiteral("Generar &Tabla"), inside);
    gen->setObjectName(QStringLiteral("gen"));
    gen->setProperty("Tag", QStringLiteral("85"));
    gen->setDefault(true);
    ProgressBar1 = new QProgressBar(inside);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    buttons->addWidget(Command2[0], 0, 0);
    buttons->addWidget(Command2[1], 0, 1);
    buttons->addWidget(gen, 1, 0, 1, 2);
    buttons->addWidget(ProgressBar1, 2, 0, 1, 2);
    body->addLayout(buttons);

    mnuarchivo = new QMenu(QStringLiteral("&Tabla de numeración"), this);
    mnuarchivo->setObjectName(QStringLiteral("mnuarchivo"));
    // Each item carries its numeric Tag and is connected with the panel as context, so the
    // connection ends when the panel is destroyed.
    auto item = [this](const char* name, int id, const QString& text, auto handler) {
        QAction* a = mnuarchivo->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setProperty("Tag", QString::number(id));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    mnuArchivo_Importar = item("mnuArchivo_Importar", 102, QStringLiteral("&Abrir"), [this] { Command2_Click(1); });
    mnuarchivo_export = item("mnuarchivo_export", 105, QStringLiteral("&Guardar como"), [this] { Command2_Click(0); });
    mnuarchivo->addSeparator();
    mnuarchivo_edit = item("mnuarchivo_edit", 116, QStringLiteral("Editar &Tabla"), [this] {
        if (doc_.EditarTabla)
            doc_.EditarTabla();
    });
    e220 = item("e220", 220, QStringLiteral("Elimina&r"), [this] { e220_Click(); });
    mnuarchivo->addSeparator();
    // Ver and Ocultar take the same path as a left click on a toggle: index 1 unfolds and index 0
    // folds.
    mnuarchivo_ver = item("mnuarchivo_ver", 117, QStringLiteral("&Ver"), [this] { Picture9_MouseUp(1, 1, 0, 0, 0); });
    mnuarchivo_hide = item("mnuarchivo_hide", 118, QStringLiteral("&Ocultar"), [this] { Picture9_MouseUp(0, 1, 0, 0, 0); });
    mnuarchivo->addSeparator();
    mnuarchivo_generate = item("mnuarchivo_generate", 119, QStringLiteral("Generar T&abla"), [this] { gen_Click(); });

    // textChanged also fires when code writes a different text, so these handlers run again when a
    // handler rewrites a box, its own included.
    connect(DESDE, &QLineEdit::textChanged, this, [this] { Desde_Change(); });
    connect(HASTA, &QLineEdit::textChanged, this, [this] { Hasta_Change(); });
    connect(COSTESERIE, &QLineEdit::textChanged, this, [this] { COSTESERIE_Change(); });
    connect(COSTEPART, &QLineEdit::textChanged, this, [this] { COSTEPART_Change(); });
    connect(FRACSERIE, &QLineEdit::textChanged, this, [this] { FRACSERIE_Change(); });
    connect(Text4, &QLineEdit::textChanged, this, [this] { Text4_Change(); });
    // What the user types into the figures is saved with the document; the texts
    // the panel shows itself are the document's own and change nothing.
    for (QLineEdit* caja : {DESDE.data(), HASTA.data(), COSTESERIE.data(), COSTEPART.data(), FRACSERIE.data(), Text4.data()})
        connect(caja, &QLineEdit::textEdited, this, [this] { MarcaModificado(); });
    connect(gen, &QPushButton::clicked, this, [this] { gen_Click(); });
    connect(Command2[0], &QPushButton::clicked, this, [this] { Command2_Click(0); });
    connect(Command2[1], &QPushButton::clicked, this, [this] { Command2_Click(1); });

    // The right button anywhere on the panel opens the table menu.
    installEventFilter(this);
    // Besides the panel itself, the scroll area, its viewport and the inner widget are watched, so
    // right presses that land on them also open the menu.
    for (QWidget* w : {static_cast<QWidget*>(Picture17.data()), area->viewport(), inside,
                       static_cast<QWidget*>(Label15.data()), static_cast<QWidget*>(Image1.data()),
                       static_cast<QWidget*>(Frame1.data())})
        w->installEventFilter(this);
    for (QLabel* l : {Label1.data(), Label2.data(), Label3.data(), Label5.data(), Label6.data(), Label7.data(), Label8.data(),
                      NUMSERIESlab.data(), COSTEFRAClab.data(), PARTFRAClab.data(), PARTSERIElab.data(),
                      TOTALPARTlab.data(), repelab.data()})
        l->installEventFilter(this);
    for (QPushButton* b : {Command2[0].data(), Command2[1].data(), gen.data()})
        b->installEventFilter(this);
    // The filter goes on the grid's viewport rather than on the view, because the viewport is the
    // widget that receives the mouse presses.
    MSFlexGrid1->viewport()->installEventFilter(this);

    // It starts folded, with the red indicator.
    Picture9[0]->hide();
    Picture17->hide();
    FijaAncho(kAnchoPlegado);
}

bool TablePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // Every right press on a watched widget opens the menu and is consumed there; any other
        // event passes on.
        Trapped([this] { MenuTabla(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TablePanel::paintEvent(QPaintEvent* event)
{
    // The base painting comes first, then the toggle frame and the indicator are drawn over it.
    QWidget::paintEvent(event);
    QPainter p(this);
    const QRect r(kToggleLeft, kToggleTop, kToggleSize, kToggleSize);
    const std::array<QLine, 4> lines{QLine(r.topLeft(), r.bottomLeft()), QLine(r.topRight(), r.bottomRight()),
                                     QLine(r.topLeft(), r.topRight()), QLine(r.bottomLeft(), r.bottomRight())};
    for (size_t i = 0; i < 4; ++i) {
        // Line11 colours follow the order of lines: left, right, top, bottom.
        p.setPen(Line11[i].BorderColor);
        p.drawLine(lines[i]);
    }
    p.setRenderHint(QPainter::Antialiasing);
    for (const MarcaPanel& m : Shape11) {
        if (!m.Visible)
            continue;
        p.setPen(Qt::black);
        p.setBrush(m.FillColor);
        // Every visible indicator is drawn at the same spot, so a later one covers an earlier one.
        p.drawEllipse(QRect(kToggleLeft + (kToggleSize - kMarkSize) / 2, kMarkTop, kMarkSize, kMarkSize));
    }
}

void TablePanel::FijaAncho(double mm)
{
    // Millimetres are converted to pixels at the widget's logical horizontal DPI and rounded; 50
    // mm at 96 dpi gives about 189 px.
    setFixedWidth(static_cast<int>(std::lround(platform::MmToPixels(mm, platform::LogicalDpi(this).x))));
}

void TablePanel::ColoresConmutador(bool hundido)
{
    const QColor light = SystemColour(QPalette::Light);
    const QColor dark = SystemColour(QPalette::Shadow);
    // Light on the left and top with dark on the right and bottom looks raised; pressed swaps
    // them.
    Line11[0].BorderColor = Line11[2].BorderColor = hundido ? dark : light;
    Line11[1].BorderColor = Line11[3].BorderColor = hundido ? light : dark;
    update();
}

CajasParticipacion TablePanel::Cajas() const
{
    return CajasParticipacion{COSTESERIE->text(), FRACSERIE->text(), COSTEPART->text()};
}

void TablePanel::CambioRango(bool& bandera, QLineEdit* propia)
{
    // bandera stops reentry: rewriting this box's own text fires its handler again, and that call
    // returns here.
    if (bandera)
        return;
    bandera = true;
    Trapped([&] {
        // The box is rewritten as its leading number, so 12abc becomes 12 and a text with no
        // leading number becomes 0.
        propia->setText(rt::NumberText(NumeroInicial(propia->text())));
        const double ultima = NumeroInicial(HASTA->text());
        const double primera = NumeroInicial(DESDE->text());
        // While cargandoRango_ is set, an inverted range is left as it is.
        if (ultima < primera && !cargandoRango_) {
            // Each assignment runs the other box's handler in full.
            const QString aparte = HASTA->text();
            HASTA->setText(DESDE->text());
            DESDE->setText(aparte);
        }
        // Example: desde 5 and hasta 12 give 12 - 5 + 1 = 8 series.
        series = rt::CLng(NumeroInicial(HASTA->text()) - NumeroInicial(DESDE->text()) + 1);
        NUMSERIESlab->setText(rt::NumberText(series) + Texto(133));
        recalcula_participaciones();
    });
    bandera = false;
}

void TablePanel::Desde_Change()
{
    CambioRango(desdeCambiando_, DESDE);
}

void TablePanel::Hasta_Change()
{
    CambioRango(hastaCambiando_, HASTA);
}

void TablePanel::CambioCoste(QLineEdit* caja, int mensaje)
{
    Trapped([&] {
        const QString text = caja->text();
        // An empty box, or one whose leading number is not positive, counts as 0 without the
        // strict read. Otherwise Numero can still raise 13 for a text such as 5x.
        const double coste = !text.isEmpty() && NumeroInicial(text) > 0 ? Numero(text) : 0;
        if (coste != 0)
            recalcula_participaciones();
        else if (!mostrandoDocumento_)
            platform::MsgBox(Texto(mensaje), platform::vbExclamation | platform::vbOKOnly, Texto(984));
    });
}

void TablePanel::COSTESERIE_Change()
{
    CambioCoste(COSTESERIE, 131);
}

void TablePanel::COSTEPART_Change()
{
    CambioCoste(COSTEPART, 130);
}

void TablePanel::FRACSERIE_Change()
{
    Trapped([this] {
        // The box is rewritten as the nearest whole number, halves going to even, so 2.5 becomes
        // 2. A text that is not a number raises before the box changes.
        FRACSERIE->setText(rt::NumberText(NumeroEntero(FRACSERIE->text())));
        // Zero or negative fractions leave the figures as they were.
        if (NumeroInicial(FRACSERIE->text()) > 0)
            recalcula_participaciones();
    });
}

void TablePanel::recalcula_participaciones()
{
    const CajasParticipacion cajas = Cajas();
    CifrasParticipacion c{series, costefrac, partfrac, PARTTOTAL};
    // The panel's fields are written back only after RecalculaCifras returns, so a raise leaves
    // both the fields and the labels unchanged.
    RecalculaCifras(c, cajas);
    costefrac = c.costefrac;
    partfrac = c.partfrac;
    PARTTOTAL = c.PARTTOTAL;
    COSTEFRAClab->setText(rt::NumberText(costefrac) + Texto(76));
    PARTFRAClab->setText(rt::NumberText(partfrac) + Texto(78));
    TOTALPARTlab->setText(Texto(80) + rt::NumberText(PARTTOTAL) + Texto(81));
    // Shares per series are fractions times shares per fraction; for example, 10 × 4 = 40.
    PARTSERIElab->setText(rt::NumberText(ParticipacionesSerie(c, cajas)) + Texto(79));
}

void TablePanel::MarcaModificado()
{
    if (doc_.MarcaModificado)
        doc_.MarcaModificado();
}

void TablePanel::NotifyTableReplaced()
{
    if (doc_.TableReplaced)
        doc_.TableReplaced();
}

void TablePanel::inicializa_modulo()
{
    Trapped([this] {
        MarcaModificado();
        // With duplicate rejection on, the label reports REPE and NUM; otherwise it shows a fixed
        // text.
        repelab->setText(doc_.Pref->dupli
                             ? rt::NumberText(REPE) + Texto(125) + rt::NumberText(NUM) + Texto(126)
                             : Texto(124));
        inicializa_grid();
        TablaIniciada = true;
        // By this point the modified mark, the label, the grid reset and TablaIniciada have taken
        // effect. The range boxes are read as rounded whole numbers, and the four figures are
        // stored only once every conversion and RecalculaCifras succeed.
        CifrasParticipacion c{SeriesEntre(NumeroEntero(DESDE->text()), NumeroEntero(HASTA->text())), costefrac, partfrac,
                              PARTTOTAL};
        RecalculaCifras(c, Cajas());
        series = c.series;
        costefrac = c.costefrac;
        partfrac = c.partfrac;
        PARTTOTAL = c.PARTTOTAL;
    });
}

void TablePanel::inicializa_grid()
{
    Trapped([this] {
        model_->Reinicia({Texto(134), Texto(135), Texto(136), Texto(137)});
        // Column widths are in twips and converted for the grid.
        static constexpr std::array<int, 4> kWidths{1026, 1200, 1026, 1026};
        for (int c = 0; c < 4; ++c)
            MSFlexGrid1->horizontalHeader()->resizeSection(c, TwX(MSFlexGrid1, kWidths[static_cast<size_t>(c)]));
    });
}

void TablePanel::Text4_Change()
{
    Trapped([this] {
        // A text that is not a number raises here, before either the preferences or the table is
        // touched.
        const Long base = NumeroEntero(Text4->text());
        doc_.Pref->base = base;
        doc_.Tbl->base = base;
        // Writing the normalised text fires this handler once more with the same value.
        Text4->setText(rt::NumberText(base));
    });
}

void TablePanel::Picture9_MouseDown(Integer, Integer, Integer, Single, Single)
{
    // Pressing shows the sunken frame; releasing, in Picture9_MouseUp, restores the raised one.
    ColoresConmutador(true);
}

bool TablePanel::Desplegado() const
{
    // A visible Picture9[0] means the panel is unfolded.
    return !Picture9[0]->isHidden();
}

void TablePanel::Picture9_MouseUp(Integer Index, Integer, Integer, Single, Single)
{
    // The guard is held for the whole handler, but reset ends it before the message box appears.
    std::optional<platform::HourglassGuard> reloj(std::in_place);
    Trapped([&] {
        ColoresConmutador(false);
        if (Index != 0) {
            // Without the callback, the width counts as exactly enough, so unfolding goes ahead.
            const double ancho = doc_.AnchoInteriorMm ? doc_.AnchoInteriorMm() : kAnchoDesplegado + 20;
            // Unfolding needs the unfolded width plus 20 mm of room in the document.
            if (ancho < kAnchoDesplegado + 20) {
                reloj.reset();
                platform::MsgBox(QStringLiteral("No dispone de espacio para visualizar la tabla de numareción, debe "
                                                "ampliar el tamaño del documento."),
                                 platform::vbOKOnly, QString());
                return;
            }
            Picture9[0]->show();
            Picture9[1]->hide();
            Picture17->show();
            FijaAncho(kAnchoDesplegado);
        } else {
            // Folding leaves the indicator as it is: it tells whether there is a table.
            Picture9[1]->show();
            Picture9[0]->hide();
            FijaAncho(kAnchoPlegado);
            Picture17->hide();
        }
        // The document relays out unless PlegandoPanel exists and returns true.
        if (doc_.Form_Resize && !(doc_.PlegandoPanel && doc_.PlegandoPanel()))
            doc_.Form_Resize();
    });
}

void TablePanel::MenuTabla()
{
    const bool desplegado = Desplegado();
    // Only the action opposite to the current state is enabled.
    mnuarchivo_ver->setEnabled(!desplegado);
    mnuarchivo_hide->setEnabled(desplegado);
    // popup does not block; the chosen action runs through its connection.
    mnuarchivo->popup(QCursor::pos());
}

void TablePanel::MuestraIndicadorTabla()
{
    // Switches the indicator from red to green.
    Shape11[1].Visible = true;
    Shape11[0].Visible = false;
    update();
}
