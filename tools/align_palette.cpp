/*
 * Runs the floating align-and-distribute palette: three sample shapes in a white area, a vertical
 * and a horizontal row of five choice buttons, an Aplicar button and a two-button strip. Each
 * click moves the shared shapes_ array to preview the choice and records it, and Aplicar sends
 * both recorded choices to the active document in one Deflector call. Form_Load must run after
 * CreateControls, because it copies the design positions that choice 3 restores and then presses
 * choice 3 on both rows. The strip either shrinks the window to itself or hands the pressed states
 * to the main window's docked panel and hides the palette.
 */
#include "tools/align_palette.h"

#include "document/form3.h"
#include "shell/control_widgets.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/resource_pictures.h"
#include "shell/state.h"
#include "shell/twips.h"
#include "tools/tool_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

// Apply without a document fails like any call on a missing object.
constexpr int kErrNoObject = 91;
constexpr int kClientWidth = 2070;
constexpr int kClientHeight = 2565;
constexpr int kOuterHeight = 2895;
constexpr int kCollapsedHeight = 750;
constexpr int kStripTop = 2160;
constexpr int kSampleWidth = 1680;
constexpr int kSampleHeight = 1695;
constexpr int kChoiceSize = 330;
// Where each choice sits in its column or row: none comes last, after distribute.
constexpr int kSlot[5] = {0, 1, 2, 4, 3};


// The white sample area: three shapes placed in twips.
class SampleArea : public QWidget {
public:
    // Keeps a reference, not a copy, so the palette's shapes_ must outlive this widget, and every
    // move made by a click shows on the next repaint.
    SampleArea(QWidget* parent, const std::array<QRect, 4>& shapes) : QWidget(parent), shapes_(shapes)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Positions and sizes alike go through TwX/TwY, so a twips rectangle scales as a whole
        // into pixels.
        auto px = [this](const QRect& tw) {
            return QRect(TwX(this, tw.left()), TwY(this, tw.top()), TwX(this, tw.width()), TwY(this, tw.height()));
        };
        painter.setPen(QPen(Qt::blue, 1));
        painter.setBrush(QColor(0, 0, 255, 60));
        // Only entries 1..3 are drawn: 1 as a rectangle, 2 as an ellipse, 3 as a rounded
        // rectangle; entry 0 is never used.
        painter.drawRect(px(shapes_[1]));
        painter.setPen(QPen(Qt::red, 1));
        painter.setBrush(QColor(255, 0, 0, 60));
        painter.drawEllipse(px(shapes_[2]));
        painter.setPen(QPen(QColor(128, 0, 128), 1));
        painter.setBrush(QColor(128, 0, 128, 60));
        painter.drawRoundedRect(px(shapes_[3]), 6, 6);
    }

private:
    const std::array<QRect, 4>& shapes_;
};

} // namespace

const std::array<PictureChoice, 5> kEleccionesVerticales{{
    {"AHTOP", "Alineación horizontal: arriba."},
    {"AHCENTER", "Alineación horizontal: al centro."},
    {"AHBOTTOM", "Alineación horizontal: abajo."},
    {"NADAHOR", ""},
    {"DISTVER", "Distribuir verticalmente los objetos seleccionados entre un límite superior y un límite inferior."},
}};
const std::array<PictureChoice, 5> kEleccionesHorizontales{{
    {"AVLEFT", "Alineación vertical: a la izquierda."},
    {"AVCENTER", "Alineación vertical: al centro."},
    {"AVRIGHT", "Alineación vertical: a la derecha."},
    {"NADAVER", ""},
    {"DISTHOR",
     "Distribuir horizontalmente los objetos seleccionados entre un límite a la izquierda y un límite a la derecha."},
}};

Alinear::Alinear() : QWidget(PeekInstance<frmMain>()), VbWindow(this)
{
    setObjectName(QStringLiteral("Alinear"));
    // A tool window of the main window: above it, never in the task bar.
    platform::SetFrame(this, platform::FrameKind::Tool, true);
}

void Alinear::CreateControls()
{
    setWindowTitle(QStringLiteral("Alinear y distribuir"));
    setProperty("Tag", QStringLiteral("905"));
    setFixedSize(TwX(this, kClientWidth), TwY(this, kClientHeight));

    // Design places in twips; Form_Load copies their top-left corners into designPlaces_ before
    // any choice moves them.
    shapes_[1] = QRect(150, 540, 885, 360);
    shapes_[2] = QRect(690, 45, 825, 330);
    shapes_[3] = QRect(1140, 855, 390, 555);

    PICTURE1 = new SampleArea(this, shapes_);
    PICTURE1->setObjectName(QStringLiteral("PICTURE1"));

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    vertical_ = new QButtonGroup(this);
    horizontal_ = new QButtonGroup(this);
    // Each button's group id equals its index, so idClicked hands the choice index straight to the
    // click handler.
    for (int i = 0; i < 5; ++i) {
        auto make = [this](QWidget* parent, const char* name, int index, const char* tip) {
            auto* b = new QToolButton(parent);
            b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index));
            b->setCheckable(true);
            b->setAutoRaise(true);
            b->setFocusPolicy(Qt::NoFocus);
            b->setIconSize(QSize(16, 16));
            b->setToolTip(QString::fromUtf8(tip));
            b->resize(TwX(this, kChoiceSize), TwY(this, kChoiceSize));
            return b;
        };
        Option1[static_cast<size_t>(i)] = make(Frame2, "Option1", i, kEleccionesVerticales[static_cast<size_t>(i)].tip);
        Option2[static_cast<size_t>(i)] = make(Frame1, "Option2", i, kEleccionesHorizontales[static_cast<size_t>(i)].tip);
        vertical_->addButton(Option1[static_cast<size_t>(i)], i);
        horizontal_->addButton(Option2[static_cast<size_t>(i)], i);
    }
    // idClicked fires only on user clicks; PulsaOpcion runs the handler itself when it presses a
    // button from code.
    connect(vertical_.data(), &QButtonGroup::idClicked, this, [this](int id) { Option1_Click(static_cast<Integer>(id)); });
    connect(horizontal_.data(), &QButtonGroup::idClicked, this,
            [this](int id) { Option2_Click(static_cast<Integer>(id)); });

    ACEPTAR = new QPushButton(QStringLiteral("&Aplicar"), this);
    ACEPTAR->setObjectName(QStringLiteral("ACEPTAR"));
    ACEPTAR->setProperty("Tag", QStringLiteral("2"));
    connect(ACEPTAR.data(), &QPushButton::clicked, this, [this] { ACEPTAR_Click(); });

    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    for (int i = 0; i < 2; ++i) {
        auto* b = new QToolButton(Picture2);
        b->setObjectName(QStringLiteral("tama_%1").arg(i));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(12, 12));
        tama[static_cast<size_t>(i)] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { tama_Click(static_cast<Integer>(i)); });
    }
    tama[0]->setToolTip(QStringLiteral("Minimizar / Restaurar"));
    tama[1]->setToolTip(QStringLiteral("Acoplar al escritorio."));
    PlaceControls();
}

void Alinear::PlaceControls()
{
    using platform::PlaceTwips;
    PlaceTwips(PICTURE1, 30, 75, kSampleWidth, kSampleHeight);
    PlaceTwips(Frame2, 1710, 75, kChoiceSize, 5 * kChoiceSize);
    PlaceTwips(Frame1, 60, 1800, 5 * kChoiceSize, kChoiceSize);
    for (int i = 0; i < 5; ++i) {
        // Through kSlot, choice 4 sits at 3 * 330 = 990 twips and choice 3 at 4 * 330 = 1320.
        PlaceTwips(Option1[static_cast<size_t>(i)], 0, kSlot[i] * kChoiceSize, kChoiceSize, kChoiceSize);
        PlaceTwips(Option2[static_cast<size_t>(i)], kSlot[i] * kChoiceSize, 0, kChoiceSize, kChoiceSize);
    }
    PlaceTwips(ACEPTAR, 810, 2220, 1215, 315);
    // Expanded, the strip sits under the choices at 2160; collapsed, it moves to the top, where
    // the shrunken window still shows it.
    PlaceTwips(Picture2, 0, Expandido ? kStripTop : 0, 2100, 435);
    PlaceTwips(tama[0], 90, 105, 240, 240);
    PlaceTwips(tama[1], 375, 105, 240, 240);
    // The strip, created later, spans 2160..2595 and covers the button's 2220..2535, so the button
    // is raised to stay on top.
    ACEPTAR->raise();
}

void Alinear::Form_Load()
{
    TraduceFormulario(this);
    // Stays -1 while the palette is loaded, even after it is docked and hidden; only Form_Unload
    // sets it back to 0.
    AlinearAbierto = -1;
    Expandido = true;
    tama[0]->setIcon(LoadResIcon(QStringLiteral("TOP")));
    tama[1]->setIcon(LoadResIcon(QStringLiteral("ACCO")));
    for (size_t i = 0; i < 5; ++i) {
        Option1[i]->setIcon(LoadResTwoStateIcon(QString::fromLatin1(kEleccionesVerticales[i].picture)));
        Option2[i]->setIcon(LoadResTwoStateIcon(QString::fromLatin1(kEleccionesHorizontales[i].picture)));
    }
    // Captured before the presses below move anything, so choice 3 restores the design layout.
    for (int i = 1; i <= 3; ++i)
        designPlaces_[static_cast<size_t>(i)] = shapes_[static_cast<size_t>(i)].topLeft();
    PulsaOpcion(true, 3, true);
    PulsaOpcion(false, 3, true);
    // Set directly as well, because PulsaOpcion returns early when a button is already pressed.
    EleccionVertical = 3;
    EleccionHorizontal = 3;
    CentreOnScreen(this);
}

void Alinear::PulsaOpcion(bool vertical, Integer index, bool pressed)
{
    if (index < 0 || index > 4)
        return;
    QToolButton* b = (vertical ? Option1 : Option2)[static_cast<size_t>(index)];
    // A button already in the requested state is left alone, so pressing it twice does not run its
    // click again.
    if (!b || b->isChecked() == pressed)
        return;
    SetPressed(b, pressed);
    // Pressing a choice runs its click; releasing one leaves the samples alone.
    if (pressed)
        vertical ? Option1_Click(index) : Option2_Click(index);
}

void Alinear::Option1_Click(Integer Index)
{
    if (Index < 0 || Index > 4)
        return;
    EleccionVertical = Index;
    const int H = kSampleHeight;
    // Example with heights 360, 330 and 555: middle puts shape 1 at (1695 - 360) / 2 = 667 and
    // bottom at 1695 - 55 - 360 = 1280.
    switch (Index) {
    case 0:
        for (int i = 1; i <= 3; ++i)
            shapes_[static_cast<size_t>(i)].moveTop(10);
        break;
    case 1:
        for (int i = 1; i <= 3; ++i)
            shapes_[static_cast<size_t>(i)].moveTop((H - shapes_[static_cast<size_t>(i)].height()) / 2);
        break;
    case 2:
        for (int i = 1; i <= 3; ++i)
            shapes_[static_cast<size_t>(i)].moveTop(H - 55 - shapes_[static_cast<size_t>(i)].height());
        break;
    case 3:
        for (int i = 1; i <= 3; ++i)
            shapes_[static_cast<size_t>(i)].moveTop(designPlaces_[static_cast<size_t>(i)].y());
        break;
    // Distribute stacks shapes 2, 1, 3 top to bottom with equal gaps: g = (1695 - 360 - 330 - 555)
    // / 2 = 225, giving tops 0, 555 and 1140, so shape 3 ends at 1695.
    default: {
        const int g = (H - shapes_[1].height() - shapes_[2].height() - shapes_[3].height()) / 2;
        shapes_[2].moveTop(0);
        shapes_[1].moveTop(shapes_[2].height() + g);
        shapes_[3].moveTop(shapes_[1].top() + shapes_[1].height() + g);
        break;
    }
    }
    if (PICTURE1)
        PICTURE1->update();
}

void Alinear::Option2_Click(Integer Index)
{
    if (Index < 0 || Index > 4)
        return;
    EleccionHorizontal = Index;
    const int W = kSampleWidth;
    switch (Index) {
    case 0:
        for (int i = 1; i <= 3; ++i)
            shapes_[static_cast<size_t>(i)].moveLeft(10);
        break;
    case 1:
        for (int i = 1; i <= 3; ++i)
            shapes_[static_cast<size_t>(i)].moveLeft((W - shapes_[static_cast<size_t>(i)].width()) / 2);
        break;
    case 2:
        for (int i = 1; i <= 3; ++i)
            shapes_[static_cast<size_t>(i)].moveLeft(W - 55 - shapes_[static_cast<size_t>(i)].width());
        break;
    case 3:
        for (int i = 1; i <= 3; ++i)
            shapes_[static_cast<size_t>(i)].moveLeft(designPlaces_[static_cast<size_t>(i)].x());
        break;
    // Distribute places shapes 1, 2, 3 left to right; with widths 885, 825 and 390 the total is
    // 2100, so g = (1680 - 2100) / 2 = -210 and neighbours overlap by 210 twips.
    default: {
        const int g = (W - shapes_[1].width() - shapes_[2].width() - shapes_[3].width()) / 2;
        shapes_[1].moveLeft(0);
        shapes_[2].moveLeft(shapes_[1].width() + g);
        shapes_[3].moveLeft(shapes_[2].left() + shapes_[2].width() + g);
        break;
    }
    }
    if (PICTURE1)
        PICTURE1->update();
}

void Alinear::ACEPTAR_Click()
{
    // A missing document raises error 91 inside Trapped, so no call on a null document is ever
    // made.
    Trapped([this] {
        Form3* doc = ActiveDocument();
        if (!doc)
            rt::Raise(kErrNoObject);
        // The horizontal choice goes before the vertical one; both are 0..4 as recorded by the
        // last clicks.
        doc->Deflector(45, EleccionHorizontal, EleccionVertical, 0, 0);
    });
    // Focus goes back to the main window whether or not the command succeeded.
    if (frmMain* m = PeekInstance<frmMain>())
        m->activateWindow();
}

void Alinear::tama_Click(Integer Index)
{
    if (Index == 0) {
        Expandido = !Expandido;
        tama[0]->setIcon(LoadResIcon(Expandido ? QStringLiteral("TOP") : QStringLiteral("BOTTOM")));
        Picture2->move(0, TwY(this, Expandido ? kStripTop : 0));
        // The outer height includes the title bar; the client is what the strip needs.
        const int client = Expandido ? kClientHeight : kCollapsedHeight - (kOuterHeight - kClientHeight);
        setFixedHeight(TwY(this, client));
        return;
    }
    frmMain* m = PeekInstance<frmMain>();
    if (!m)
        return;
    // The docked panel takes over exactly the choices pressed here, in the same 0..4 order.
    for (size_t i = 0; i < 5; ++i) {
        SetPressed(m->Option1[i], Option1[i]->isChecked());
        SetPressed(m->Option2[i], Option2[i]->isChecked());
    }
    m->MuestraPanelAlinear();
    if (m->Toolbar5)
        m->Toolbar5->Buttons(2)->setEnabled(false);
    // Hidden, not unloaded, so AlinearAbierto stays -1 and the choices and shapes survive for a
    // later show.
    hide();
}

void Alinear::Form_Unload()
{
    AlinearAbierto = 0;
    // The main window's second toolbar button is disabled on unload as well as on docking.
    if (frmMain* m = PeekInstance<frmMain>(); m && m->Toolbar5)
        m->Toolbar5->Buttons(2)->setEnabled(false);
}

void Alinear::closeEvent(QCloseEvent* event)
{
    // The close box does not close directly; Unload does, so Form_Unload's bookkeeping always
    // runs.
    event->ignore();
    Unload();
}
