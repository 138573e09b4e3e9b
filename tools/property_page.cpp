/*
 * Props shows the rows of Propiedades as name and value pairs in a scrolling viewport, lets them
 * be edited, and writes them back on Aceptar. CreateControls builds the fixed controls and only
 * row 0. Form_Load checks NumPropiedades and FilaPropSel, clones the rest of the rows from row 0,
 * fills them, sizes the window and clears Herramienta. Form_Resize then lays everything out from
 * the window size. A press in a value box goes through eventFilter to text1_Click, which moves the
 * highlight and may cover the box with Combo1. Aceptar and Cancelar only hide the page, and
 * Form_Unload later drops the rows.
 */
#include "tools/property_page.h"

#include "runtime/errors.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "shell/twips.h"
#include "tools/tool_window.h"
#include "tools/number_text.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

// Resalta colours a highlighted row's name white on navy and a normal one black on white.
const QColor Props::kNombreResaltado = QColor(255, 255, 255);
const QColor Props::kFondoResaltado = QColor(0, 0, 128);
const QColor Props::kNombreNormal = QColor(0, 0, 0);
const QColor Props::kFondoNormal = QColor(255, 255, 255);

namespace {
// Design sizes in twips.
constexpr double kDesignWidth = 4890, kDesignHeight = 2130;
constexpr double kMinWidth = 4740, kMinHeight = 1500;
constexpr double kRowHeight = 315, kButtonHeight = 390, kFrameHeight = 570;
constexpr int kScrollWidth = 15;
// One step of the scroll bar, arrow or page, moves the rows 21 pixels.
constexpr int kScrollStep = 21;

// The values of FilaPropiedad::tipo. A row of any other tipo gets no text set in Form_Load and
// keeps its stored valor on Aceptar.
enum TipoValor : Integer { ValorTexto = 0, ValorNumero = 1 };

// Bounds-checks against Propiedades itself, so a bad index raises subscript out of range instead
// of reading past the vector.
const FilaPropiedad& Fila(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= Propiedades.size())
        rt::Raise(rt::ErrSubscriptOutOfRange);
    return Propiedades[static_cast<size_t>(i)];
}
} // namespace

Props::Props() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("Props"));
    // A sizable tool window with a close box only.
    platform::SetFrame(this, platform::FrameKind::Tool, true, platform::Sizing::Sizable);
}

// Only row 0 is built here; its 100 and 50 pixel widths are provisional until Form_Resize sets
// them.
void Props::CreateControls()
{
    setProperty("Tag", QStringLiteral("9"));
    setWindowTitle(QStringLiteral("Página de propiedades"));
    setFont(ArialFont(8.25));
    setMinimumSize(TwX(this, kMinWidth), TwY(this, kMinHeight));
    resize(TwX(this, kDesignWidth), TwY(this, kDesignHeight));

    Picture2 = new QFrame(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setFrameStyle(QFrame::Box | QFrame::Plain);
    inner_ = new QWidget(Picture2);
    Picture1 = new QWidget(inner_);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    QFont rows(QStringLiteral("MS Sans Serif"));
    rows.setPointSizeF(8.25);
    Picture1->setFont(rows);

    const int rowHeight = TwY(this, kRowHeight);
    auto* name = new QLabel(Picture1);
    name->setObjectName(QStringLiteral("Label1"));
    name->setGeometry(0, 0, 100, rowHeight);
    name->setForegroundRole(QPalette::WindowText);
    auto* value = new QLineEdit(Picture1);
    value->setObjectName(QStringLiteral("text1"));
    value->setFrame(false);
    value->setGeometry(101, 0, 50, rowHeight);
    // Resets both vectors to row 0 alone; Form_Load appends the other rows.
    Label1 = {name};
    text1 = {value};

    Combo1 = new QComboBox(Picture1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    // With NoInsert, typed text never joins the choices; CierraLista takes currentText as typed.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setFrame(false);
    Combo1->hide();

    // Hidden until Form_Resize finds the rows taller than the viewport.
    VS = new QScrollBar(Qt::Vertical, this);
    VS->setObjectName(QStringLiteral("VS"));
    VS->setSingleStep(kScrollStep);
    VS->setPageStep(kScrollStep);
    // The rows move when the value is set, not while the thumb is dragged.
    VS->setTracking(false);
    VS->hide();
    connect(VS.data(), &QScrollBar::valueChanged, this, [this] { VS_Change(); });

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->resize(100, TwY(this, kFrameHeight));
    Label2 = new QLabel(Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);

    // Makes a button with a fixed height; Form_Resize sets its width and position.
    auto button = [this](const char* objectName, const char* text, int tag) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setProperty("Tag", QString::number(tag));
        b->resize(100, TwY(this, kButtonHeight));
        return b;
    };
    cancelar = button("cancelar", "&Cancelar", 3);
    aceptar = button("aceptar", "&Aceptar", 1);
    // Return accepts what was typed; Esc and Cancelar drop it.
    cancelar->setAutoDefault(false);
    aceptar->setDefault(true);
    connect(cancelar.data(), &QPushButton::clicked, this, [this] { cancelar_Click(); });
    connect(aceptar.data(), &QPushButton::clicked, this, [this] { aceptar_Click(); });
}

void Props::Form_Load()
{
    ok = false;
    const int n = NumPropiedades;
    // Needs 1 to Propiedades.size() rows and a selected row among them.
    if (n < 1 || static_cast<size_t>(n) > Propiedades.size() || FilaPropSel < 0 || FilaPropSel >= n) {
        // Leave nothing half built: the next reference loads the page afresh.
        Unload();
        rt::Raise(rt::ErrSubscriptOutOfRange);
    }
    // Puts row 0 at the top so the cloned rows stack down from 0.
    Label1[0]->move(Label1[0]->x(), 0);
    text1[0]->move(text1[0]->x(), 0);
    FilaActual = FilaPropSel;
    Label2->setText(Fila(FilaActual).descripcion);
    Frame1->setTitle(Fila(FilaActual).nombre);

    const int rowHeight = Label1[0]->height();
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            auto* name = new QLabel(Picture1);
            name->setObjectName(QStringLiteral("Label1"));
            // Each row sits rowHeight + 1 below the previous one, so with rowHeight 21 the tops
            // are 0, 22, 44 and so on.
            name->setGeometry(Label1[0]->x(), Label1[size_t(i - 1)]->y() + rowHeight + 1, Label1[0]->width(), rowHeight);
            auto* value = new QLineEdit(Picture1);
            value->setObjectName(QStringLiteral("text1"));
            value->setFrame(false);
            value->setGeometry(text1[0]->x(), text1[size_t(i - 1)]->y() + text1[0]->height() + 1, text1[0]->width(),
                               text1[0]->height());
            Label1.push_back(name);
            text1.push_back(value);
        }
        // Lets eventFilter see mouse presses on this value box.
        text1[size_t(i)]->installEventFilter(this);
        const FilaPropiedad& row = Fila(i);
        Label1[size_t(i)]->setText(row.nombre);
        if (row.tipo == ValorTexto) {
            text1[size_t(i)]->setText(row.valor);
        } else if (row.tipo == ValorNumero) {
            QString shown;
            // A number beyond any range is shown as given; Aceptar refuses it.
            text1[size_t(i)]->setText(LeadingNumberText(row.valor, shown) ? shown : row.valor);
        }
    }
    // resizeEvent lays out only while filas_ is above zero, so it waits until every row exists.
    filas_ = n;
    // Combo1 was created before the cloned rows, so without this they would stack over it.
    Combo1->raise();
    Resalta(FilaActual, true);

    // One row more than there are rows, the buttons, the frame and a margin, at
    // 15 twips a pixel.
    const double pixels = (n + 1) * rowHeight + aceptar->height() + Frame1->height() + 50;
    resize(width(), std::max(minimumHeight(), TwY(this, pixels / 96.0 * 1440.0)));
    // The rows' holder ends 2 pixels below the last row.
    Picture1->resize(Picture1->width(), Label1[size_t(n - 1)]->y() + rowHeight + 2);

    // The saved tool comes back through RestauraHerramienta.
    herramientaPrevia_ = Herramienta;
    herramientaGuardada_ = true;
    Herramienta = 0;

    TraduceFormulario(this);
    // Set after TraduceFormulario so TituloPropiedades is the title that stays.
    setWindowTitle(TituloPropiedades);
    Form_Resize();
    CentreOnScreen(this);
}

// Clearing filas_ stops resizeEvent from laying out rows that no longer exist.
void Props::Form_Unload()
{
    RestauraHerramienta();
    Label1.clear();
    text1.clear();
    filas_ = 0;
}

// The flag limits the restore to once per load, whether the page is hidden first or only unloaded.
void Props::RestauraHerramienta()
{
    if (!herramientaGuardada_)
        return;
    herramientaGuardada_ = false;
    Herramienta = herramientaPrevia_;
}

void Props::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (IsLoaded() && filas_ > 0)
        Form_Resize();
}

// The viewport is at most h × 1.5 / 3.2 high. With h = 320 the limit is 150, so 198 pixels of rows
// scroll over a range of 0 to 48 beside a 15 pixel bar. Every resize returns the scroll to the
// top.
void Props::Form_Resize()
{
    const int w = width();
    const int h = height();
    const int rowsHeight = Picture1->height();
    const float limit = static_cast<float>(h * 1.5 / 3.2);
    int viewHeight = rowsHeight <= limit ? rowsHeight : static_cast<int>(std::lround(limit));
    int viewWidth = w;
    const bool scrolls = rowsHeight > viewHeight;
    if (scrolls)
        viewWidth -= kScrollWidth;
    Picture2->setGeometry(0, 0, viewWidth, viewHeight);
    inner_->setGeometry(Picture2->contentsRect());
    if (scrolls) {
        VS->setGeometry(viewWidth, 0, kScrollWidth, viewHeight);
        // Blocking the signal keeps VS_Change from running, and Picture1 is moved to 0 below
        // instead.
        const QSignalBlocker quiet(VS);
        VS->setRange(0, rowsHeight - viewHeight);
        VS->setValue(0);
        VS->show();
    } else {
        VS->hide();
    }
    Picture1->move(0, 0);

    const int innerWidth = inner_->width();
    // Names take two thirds and values one third of the width less a 1 pixel gap. With 301 pixels,
    // names get 200 and values 100, starting at 201.
    const int nameWidth = (innerWidth - 1) * 2 / 3;
    const int valueWidth = (innerWidth - 1) / 3;
    for (int i = 0; i < filas_; ++i) {
        Label1[size_t(i)]->setGeometry(0, Label1[size_t(i)]->y(), nameWidth, Label1[size_t(i)]->height());
        text1[size_t(i)]->setGeometry(nameWidth + 1, text1[size_t(i)]->y(), valueWidth, text1[size_t(i)]->height());
    }
    Combo1->setGeometry(text1[0]->x(), Combo1->y(), valueWidth - 1, text1[0]->height());

    // Two equal buttons with 20 pixel side margins and a 10 pixel gap. With w = 300 each is 125
    // wide, Cancelar at 20 and Aceptar at 155.
    const int buttonWidth = (w - 50) / 2;
    const int buttonTop = h - aceptar->height() - 10;
    aceptar->setGeometry(w - buttonWidth - 20, buttonTop, buttonWidth, aceptar->height());
    cancelar->setGeometry(20, buttonTop, buttonWidth, cancelar->height());

    const int frameTop = viewHeight + 10;
    // The frame fills the space from 10 below the viewport to 5 above the buttons, or keeps its
    // height when there is no room.
    const int frameHeight = buttonTop - frameTop > 0 ? buttonTop - frameTop - 5 : Frame1->height();
    Picture1->resize(valueWidth + nameWidth, Picture1->height());
    Frame1->setGeometry(0, frameTop, Picture1->width(), frameHeight);
    Label2->setGeometry(5, frameHeight / 4, Frame1->width() - 10, frameHeight / 2);
    Resalta(FilaActual, true);
}

void Props::Resalta(int row, bool on)
{
    // A row outside 0..filas_ - 1 is ignored.
    if (row < 0 || row >= filas_)
        return;
    QLabel* name = Label1[size_t(row)];
    QPalette p = name->palette();
    p.setColor(QPalette::WindowText, on ? kNombreResaltado : kNombreNormal);
    p.setColor(QPalette::Window, on ? kFondoResaltado : kFondoNormal);
    name->setPalette(p);
    name->setAutoFillBackground(true);
}

void Props::CierraLista()
{
    // Does nothing unless a choice box is open over a valid current row.
    if (!Combo1->isVisible() || FilaActual < 0 || FilaActual >= filas_)
        return;
    text1[size_t(FilaActual)]->setText(Combo1->currentText());
    Combo1->hide();
    text1[size_t(FilaActual)]->show();
}

void Props::text1_Click(int Index)
{
    Trapped([&] {
        if (Index < 0 || Index >= filas_)
            rt::Raise(rt::ErrSubscriptOutOfRange);
        const FilaPropiedad& row = Fila(Index);
        // A choice row reads opciones[1..numopciones], so opciones must hold more than numopciones
        // entries. With numopciones 0 the box opens empty.
        const bool choices = row.lista == 1;
        if (choices && (row.numopciones < 0 ||
                        (row.numopciones > 0 && static_cast<size_t>(row.numopciones) >= row.opciones.size())))
            rt::Raise(rt::ErrSubscriptOutOfRange);
        Resalta(FilaActual, false);
        Label2->setText(row.descripcion);
        Frame1->setTitle(row.nombre);
        Resalta(Index, true);
        // Runs before FilaActual changes, so an open box's text goes back into the row being left.
        CierraLista();
        FilaActual = static_cast<Integer>(Index);
        if (!choices)
            return;
        QLineEdit* box = text1[size_t(Index)];
        Combo1->clear();
        for (int c = 1; c <= row.numopciones; ++c)
            Combo1->addItem(row.opciones[size_t(c)]);
        // With no item chosen, the edit text shows the box's current value even when it is not one
        // of the choices.
        Combo1->setCurrentIndex(-1);
        Combo1->setEditText(box->text());
        Combo1->move(box->pos());
        Combo1->show();
        box->hide();
        Combo1->setFocus();
    });
}

void Props::VS_Change()
{
    // Moves the rows up by the scroll offset inside the clipping inner widget.
    Picture1->move(Picture1->x(), -VS->value());
}

void Props::aceptar_Click()
{
    Trapped([this] { Acepta(); });
}

void Props::Acepta()
{
    // An open choice box's text counts as that row's value.
    CierraLista();
    std::vector<QString> valores(static_cast<size_t>(filas_));
    for (int i = 0; i < filas_; ++i) {
        const FilaPropiedad& row = Fila(i);
        const QString text = text1[size_t(i)]->text();
        if (row.tipo == ValorTexto) {
            valores[size_t(i)] = text;
        } else if (row.tipo == ValorNumero) {
            if (!LeadingNumberText(text, valores[size_t(i)])) {
                // Nothing is written until every row reads.
                RefuseNumber(text1[size_t(i)]);
                return;
            }
        } else {
            valores[size_t(i)] = row.valor;
        }
    }
    // Reached only when every row has read, so Propiedades is updated for all rows or none.
    for (int i = 0; i < filas_; ++i)
        Propiedades[size_t(i)].valor = valores[size_t(i)];
    Oculta(true);
}

void Props::cancelar_Click()
{
    Oculta(false);
}

// Hides without unloading, so the caller can still read ok and the rows.
void Props::Oculta(bool accepted)
{
    ok = accepted;
    RestauraHerramienta();
    hide();
}

// Esc comes here and takes the Cancelar path.
void Props::reject()
{
    cancelar_Click();
}

void Props::closeEvent(QCloseEvent* event)
{
    // The close box unloads the page with ok still False.
    event->accept();
    if (IsLoaded())
        Unload();
}

// Finds the pressed box by a scan of the rows. The press is not consumed, so the box still gets
// it.
bool Props::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < filas_; ++i) {
            if (watched == text1[size_t(i)].data()) {
                text1_Click(i);
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
