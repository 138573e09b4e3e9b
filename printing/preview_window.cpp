#include "printing/preview_window.h"

#include "platform/window_fit.h"

#include "printing/preview_page.h"
#include "printing/print_commands.h"
#include "printing/print_document.h"
#include "runtime/numbers.h"
#include "shell/localisation.h"
#include "shell/resource_pictures.h"
#include "shell/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Ranges a scroll bar over the sheet's extent along one direction; returns the
// sheet's position along it. The bar counts how far the sheet is turned, from 0 (its
// top or left edge in view) to its whole extent beyond the frame (25 pixels to
// spare), and the sheet stands at minus that: the thumb, its arrows, a click beside
// it and the wheel then all move the sheet the way they point.
int RangeBar(QScrollBar* bar, int frame, int sheet)
{
    if (sheet > frame) {
        bar->setRange(0, sheet - frame + 25);
        // A click beside the thumb turns the sheet by what the frame shows, and the
        // wheel or an arrow by a tenth of it: one pixel a step would take hundreds
        // of clicks to cross a page.
        bar->setPageStep(std::max(1, frame - 25));
        bar->setSingleStep(std::max(1, frame / 10));
        bar->show();
        return -bar->value();
    }
    bar->hide();
    bar->setRange(0, 0);
    bar->setValue(0);
    return 5;
}

} // namespace

previo::previo() : QWidget(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("previo"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

previo::~previo()
{
    // The document may go with the window: its end must not reach a window half gone.
    QObject::disconnect(closing_);
}

void previo::CreateControls()
{
    setWindowTitle(QStringLiteral("Previsualización"));
    resize(TwX(this, 9075), TwY(this, 6855));

    Label1 = new QLabel(QStringLiteral("PÁGINA:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setProperty("Tag", QStringLiteral("7"));
    Label1->setGeometry(8, 10, 60, 22);
    const char* arrows[4] = {">", "<", ">|", "|<"};
    for (int i = 0; i < 4; ++i) {
        Command4[i] = new QToolButton(this);
        Command4[i]->setObjectName(QStringLiteral("Command4_%1").arg(i));
        Command4[i]->setText(QString::fromLatin1(arrows[i]));
        connect(Command4[i].data(), &QToolButton::clicked, this, [this, i] { Command4_Click(i); });
    }
    PAG = new QLineEdit(QStringLiteral("1"), this);
    PAG->setObjectName(QStringLiteral("PAG"));
    PAG->setAlignment(Qt::AlignCenter);
    // Left to right: first, previous, the page box, next, last.
    int x = 72;
    for (QWidget* w : {static_cast<QWidget*>(Command4[3].data()), static_cast<QWidget*>(Command4[1].data()),
                       static_cast<QWidget*>(PAG.data()), static_cast<QWidget*>(Command4[0].data()),
                       static_cast<QWidget*>(Command4[2].data())}) {
        const int w0 = w == PAG.data() ? 50 : 26;
        w->setGeometry(x, 8, w0, 26);
        x += w0 + 4;
    }
    Command3 = new QPushButton(QStringLiteral("Im&primir"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setProperty("Tag", QStringLiteral("110"));
    Command3->setAutoDefault(false);
    Command2 = new QPushButton(QStringLiteral("&Cerrar"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setProperty("Tag", QStringLiteral("6"));
    Command2->setDefault(true);
    Command3->setGeometry(0, 6, 90, 28);
    Command2->setGeometry(0, 6, 90, 28);
    // Narrower than this, the page controls or the two buttons would be cut.
    setMinimumWidth(std::max(x - 4, Command3->width() + Command2->width() + 20) + 10);
    connect(Command3.data(), &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2.data(), &QPushButton::clicked, this, [this] { Command2_Click(); });

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    QPalette pal = Picture1->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    Picture1->setPalette(pal);
    hoja = new platform::PictureBoxWidget(Picture1);
    hoja->setObjectName(QStringLiteral("hoja"));
    picclip = std::make_unique<platform::PictureBox>();
    HScroll1 = new QScrollBar(Qt::Horizontal, Picture1);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    VScroll1 = new QScrollBar(Qt::Vertical, Picture1);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    HScroll1->hide();
    VScroll1->hide();
    connect(HScroll1.data(), &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(VScroll1.data(), &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    Check1 = new QCheckBox(this);
    Check1->setObjectName(QStringLiteral("Check1"));
    if (HasResPicture(QStringLiteral("LUPA")))
        Check1->setIcon(QIcon(LoadResPicture(QStringLiteral("LUPA"))));
    Check1->hide();
    Check1->setEnabled(false);
}

void previo::Form_Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (HasResPicture(QStringLiteral("LOGOVELANTRIO")))
        setWindowIcon(QIcon(LoadResPicture(QStringLiteral("LOGOVELANTRIO"))));
    hoja->SetSizePx(QSize(10, 10));
    FactorVista = 1.0;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The whole width of the work area, title bar and all: the window's frame is
        // where the user moves and closes it.
        const QRect area = screen->availableGeometry();
        platform::PlaceFrameIn(this, QRect(area.left(), area.top(), area.width(),
                                           std::max(100, area.height() - TwY(this, 300))));
    }
    TraduceFormulario(this);
    Check1->setChecked(true);
    Check1->setChecked(false);
    QApplication::restoreOverrideCursor();
    Layout();
}

void previo::Form_Unload()
{
    if (hoja)
        hoja->Cls();
    QObject::disconnect(closing_);
    doc_.reset();
}

void previo::Muestra(std::shared_ptr<PrintableDocument> doc)
{
    QObject::disconnect(closing_);
    doc_ = std::move(doc);
    if (QObject* lifetime = doc_ ? doc_->Lifetime() : nullptr)
        closing_ = connect(lifetime, &QObject::destroyed, this, [this] { Command2_Click(); });
    show();
    raise();
}

void previo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!isMinimized() && Picture1)
        Layout();
}

void previo::Layout()
{
    const int w = width();
    const int h = height();
    // The buttons stand on the row of the page controls, right-aligned; a window too
    // narrow for both groups side by side puts them on a row of their own below, so
    // that neither covers the page box or its arrows.
    constexpr int kRowTop = 6;
    const int pagesEnd = Command4[2]->geometry().right() + 1;
    const int buttonsLeft = w - 10 - Command2->width() - 10 - Command3->width();
    const int row = buttonsLeft >= pagesEnd + 10 ? kRowTop : Command4[2]->geometry().bottom() + 1 + kRowTop;
    Command2->move(w - 10 - Command2->width(), row);
    Command3->move(Command2->x() - 10 - Command3->width(), row);
    const int top = Command3->y() + Command3->height() + kRowTop;
    Picture1->setGeometry(0, top, std::max(1, w - 5), std::max(1, h - top));
    const int pw = Picture1->width();
    const int ph = Picture1->height();
    VScroll1->setGeometry(pw - 15, 0, 15, std::max(1, ph - 15));
    HScroll1->setGeometry(0, ph - 15, std::max(1, pw - 15), 15);
    // A frame made smaller leaves more of the sheet to turn to, a larger one less.
    RangeBars();
}

void previo::RangeBars()
{
    const QSize sheet = hoja->SizePx();
    const int left = RangeBar(HScroll1, Picture1->width(), sheet.width());
    const int top = RangeBar(VScroll1, Picture1->height(), sheet.height());
    hoja->move(left, top);
}

void previo::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc both close the preview.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Command2_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void previo::wheelEvent(QWheelEvent* event)
{
    const bool across = event->modifiers() & Qt::ShiftModifier;
    QScrollBar* bar = across ? HScroll1.data() : VScroll1.data();
    if (bar && bar->isVisible()) {
        QCoreApplication::sendEvent(bar, event);
        return;
    }
    QWidget::wheelEvent(event);
}

void previo::Command4_Click(int Index)
{
    if (!doc_)
        return;
    picclip->Cls();
    hoja->Cls();
    const Long paginas = doc_->PAGIN();
    // A number beyond the 32-bit range reads as the last page.
    const double read = rt::Val(PAG->text());
    const Long a = std::abs(read) < 2147483646.0 ? rt::CLng(read) : paginas;
    Long n = 1;
    switch (Index) {
    case 0:
        n = a + 1 > paginas ? 1 : a + 1;
        break;
    case 1:
        n = a - 1 < 1 ? paginas : a - 1;
        break;
    case 2:
        n = paginas;
        break;
    default:
        n = 1;
        break;
    }
    PAG->setText(QString::number(n));
    VistaPreviaPagina(*doc_, n, FactorVista);
}

void previo::Command3_Click()
{
    if (doc_)
        OrdenImprimir(*doc_);
}

void previo::Command2_Click()
{
    if (picclip)
        picclip->Cls();
    if (hoja)
        hoja->Cls();
    Unload();
}

void previo::HScroll1_Change()
{
    hoja->move(-HScroll1->value(), hoja->y());
}

void previo::VScroll1_Change()
{
    hoja->move(hoja->x(), -VScroll1->value());
}

void previo::hoja_MouseDown()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
}
