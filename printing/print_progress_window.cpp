/*
 * Builds the progress window that a print job fills in: a centred name line, a centred page line,
 * a bar with no text, a frame of four labels and a Salir button that unloads the window. Sizes and
 * places are given in twips and converted for this window. Form_Load translates the texts and then
 * centres the window on the primary screen, so the fixed size must already be set when it runs.
 */
#include "printing/print_progress_window.h"

#include "shell/localisation.h"
#include "shell/twips.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

Progreso::Progreso() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("Progreso"));
    // A fixed frame without a control box: the job closes it.
    platform::SetFrame(this, platform::FrameKind::Dialog, false);
}

void Progreso::CreateControls()
{
    setProperty("Tag", QStringLiteral("13"));
    setWindowTitle(QStringLiteral("Proceso de impresión"));
    setFixedSize(TwX(this, 6075), TwY(this, 2385));

    nombre = new QLabel(QStringLiteral("File to print"), this);
    nombre->setObjectName(QStringLiteral("nombre"));
    nombre->setAlignment(Qt::AlignCenter);
    platform::PlaceTwips(nombre, 120, 240, 5835, 495);
    pages = new QLabel(QStringLiteral("Page n of p"), this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->setAlignment(Qt::AlignCenter);
    platform::PlaceTwips(pages, 120, 840, 5835, 375);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setTextVisible(false);
    platform::PlaceTwips(progress, 120, 1560, 5835, 375);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The frame's top, at 2600 twips, lies below the window's fixed height of 2385 twips.
    platform::PlaceTwips(Frame1, 120, 2600, 5835, 1200);
    // These labels get only a name and a parent, with no text and no place.
    auto label = [this](QPointer<QLabel>& l, const char* name) {
        l = new QLabel(Frame1);
        l->setObjectName(QString::fromLatin1(name));
    };
    label(ini, "ini");
    label(fin, "fin");
    label(total, "total");
    label(ppm, "ppm");
    Command1 = new QPushButton(QStringLiteral("Salir"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    platform::PlaceTwips(Command1, 4680, 3900, 1215, 375);
    connect(Command1.data(), &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void Progreso::Form_Load()
{
    TraduceFormulario(this);
    // With no primary screen, the window keeps its position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

void Progreso::Command1_Click()
{
    Unload();
}
