/*
 * A progress dialog for table generation: the constructor sets its frame, CreateControls lays out
 * a bold group of four headings over four value cells, a progress caption with its percentage, a
 * hidden bar and a cancel button, then centres the dialog on the primary screen. The button and
 * Escape both end in Command1_Click, which passes the cancel to the panel held in documento; close
 * requests are refused.
 */
#include "printing/generation_progress_window.h"

#include "platform/window_fit.h"
#include "printing/table_panel.h"
#include "shell/main_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

cprog::cprog() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("cprog"));
    // No control box: the window ends with its generation or by its button.
    platform::SetFrame(this, platform::FrameKind::Dialog, false, platform::Sizing::Sizable);
}

void cprog::CreateControls()
{
    auto* outer = new QVBoxLayout(this);
    Frame1 = new QGroupBox(QStringLiteral("Generando tabla de datos.."), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    QFont bold = Frame1->font();
    bold.setBold(true);
    Frame1->setFont(bold);
    outer->addWidget(Frame1);

    auto* g = new QGridLayout(Frame1);
    // Frame1's bold font passes down to its children, so each label inside it sets this non-bold
    // copy explicitly.
    QFont plain = font();
    plain.setBold(false);
    auto label = [this, plain](const char* name, const QString& text) {
        auto* l = new QLabel(text, Frame1);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(plain);
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        l->setMinimumWidth(64);
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Nº"));
    Label2 = label("Label2", QStringLiteral("Serie"));
    Label3 = label("Label3", QStringLiteral("Fracción"));
    Label5 = label("Label5", QStringLiteral("Clave"));
    const std::array<QLabel*, 4> headings{Label1, Label2, Label3, Label5};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(headings[static_cast<size_t>(i)], 0, i);
        // The value cells start with the Nº text and are named Label6_0 to Label6_3 in column
        // order.
        Label6[static_cast<size_t>(i)] = label(QStringLiteral("Label6_%1").arg(i).toLatin1().constData(), QStringLiteral("Nº"));
        g->addWidget(Label6[static_cast<size_t>(i)], 1, i);
    }
    Label4 = new QLabel(QStringLiteral("Progreso"), Frame1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(plain);
    g->addWidget(Label4, 2, 0);
    pp = new QLabel(QStringLiteral("0%"), Frame1);
    pp->setObjectName(QStringLiteral("pp"));
    pp->setFont(plain);
    g->addWidget(pp, 2, 1);
    ProgressBar1 = new QProgressBar(Frame1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // It spans the four columns of row 3 and starts hidden.
    ProgressBar1->hide();
    g->addWidget(ProgressBar1, 3, 0, 1, 4);

    Command1 = new QPushButton(QStringLiteral("&Cancelar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    outer->addWidget(Command1, 0, Qt::AlignHCenter);

    // Sizing first gives rect() its final size, so moving its centre onto the screen's available
    // centre really centres the dialog.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void cprog::Command1_Click()
{
    // The main window is enabled again before the panel hears of the cancel; with no panel set,
    // only this happens.
    if (frmMain* main = PeekInstance<frmMain>())
        main->setEnabled(true);
    if (documento)
        documento->canceled();
}

void cprog::reject()
{
    // Escape presses the cancel button.
    Command1_Click();
}

void cprog::closeEvent(QCloseEvent* event)
{
    // Every close request is refused, from the frame or from close() alike, so nothing in this
    // class closes the window.
    event->ignore();
}
