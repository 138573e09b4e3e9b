/*
 * Builds the frameless tool window shown while the system fonts load. It holds a bold heading, a
 * free label, the percentage and the font name beside their captions, and a progress bar without
 * text. Only the layout is made here, and the value labels and bar start empty.
 */
#include "prefs/font_wait_window.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

// Frameless, so the style sheet's one-pixel border is the window's only edge.
esperar::esperar() : QDialog(nullptr, Qt::Tool | Qt::FramelessWindowHint), VbWindow(this)
{
    setObjectName(QStringLiteral("esperar"));
}

void esperar::CreateControls()
{
    setFixedSize(360, 132);
    // The selector names this class, so the white background and border apply to the window and
    // not to its labels.
    setStyleSheet(QStringLiteral("esperar { background: white; border: 1px solid #7d8a99; }"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(16, 12, 16, 12);
    g->setVerticalSpacing(4);
    Label1 = new QLabel(QStringLiteral("Cargando fuentes del sistema.."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    g->addWidget(Label1, 0, 0, 1, 2);
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    g->addWidget(Label5, 1, 0, 1, 2);
    Label2 = new QLabel(QStringLiteral("Progreso"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    percentprog = new QLabel(this);
    percentprog->setObjectName(QStringLiteral("percentprog"));
    g->addWidget(Label2, 2, 0);
    g->addWidget(percentprog, 2, 1);
    Label3 = new QLabel(QStringLiteral("Procesando"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    namefont = new QLabel(this);
    namefont->setObjectName(QStringLiteral("namefont"));
    g->addWidget(Label3, 3, 0);
    g->addWidget(namefont, 3, 1);
    prog = new QProgressBar(this);
    prog->setObjectName(QStringLiteral("prog"));
    prog->setTextVisible(false);
    g->addWidget(prog, 4, 0, 1, 2);
    g->setColumnStretch(1, 1);
    // Placed after the fixed size is set, so width and height are final. It is centred on the
    // whole primary screen, not its available area.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}
