/*
 * Builds the about box. The constructor names the window and gives it a dialog frame.
 * CreateControls lays out the logo, the title picture, the tagged labels, two engraved lines and
 * the two buttons in a grid, and connects the buttons. Form_Load translates the window through
 * TraduceFormulario and centres it on the primary screen. GetKeyValue reports no value for every
 * key, and the system-information button only shows a message.
 */
#include "shell/about_box.h"

#include "platform/services.h"
#include "shell/control_widgets.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/resource_pictures.h"
#include "shell/twips.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {
QFrame* EngravedLine(QWidget* parent)
{
    // A sunken horizontal frame draws the etched separator; it is used above the title text and
    // above the buttons.
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
} // namespace

frmAbout::frmAbout() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("frmAbout"));
    platform::SetFrame(this, platform::FrameKind::Dialog, true);
}

void frmAbout::CreateControls()
{
    setProperty("Tag", QStringLiteral("65"));
    setWindowTitle(QStringLiteral("Acerca de Velantrio"));
    // The size is given in twips and converted for this window, and it is fixed so the user cannot
    // resize the box.
    setFixedSize(TwX(this, 6945), TwY(this, 3810));

    auto label = [this](const char* name, int tag, bool bold) { return NewTaggedLabel(this, name, tag, 0, bold); };

    auto* g = new QGridLayout(this);
    g->setContentsMargins(16, 14, 16, 12);
    g->setHorizontalSpacing(16);
    g->setVerticalSpacing(4);
    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    // Scaled to fit 48 by 48 with its proportions kept, inside a column fixed at 56 pixels.
    picIcon->setPixmap(LoadResPicture(QStringLiteral("LOGOVELANTRIO")).scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picIcon->setFixedWidth(56);
    // Spans rows 0 to 2, so the title picture, the version and the description all sit to its
    // right.
    g->addWidget(picIcon, 0, 0, 3, 1);
    // Column 1 takes all spare width, so the icon column stays at its fixed 56 pixels.
    g->setColumnStretch(1, 1);
    imgTitle = new QLabel(this);
    imgTitle->setObjectName(QStringLiteral("imgTitle"));
    imgTitle->setPixmap(LoadResPicture(QStringLiteral("title_velantrio")));
    g->addWidget(imgTitle, 0, 1);
    lblVersion = label("lblVersion", 46, true);
    g->addWidget(lblVersion, 1, 1);
    lblDescription = label("lblDescription", 62, false);
    g->addWidget(lblDescription, 2, 1);
    g->addWidget(EngravedLine(this), 3, 0, 1, 2);
    lblTitle = label("lblTitle", 10, false);
    g->addWidget(lblTitle, 4, 0, 1, 2);
    lblDisclaimer = label("lblDisclaimer", 64, false);
    lblDisclaimer->setStyleSheet(QStringLiteral("color: #5b6775"));
    g->addWidget(lblDisclaimer, 5, 0, 1, 2);
    // This empty row takes the spare height of the fixed-size box, pushing the lower line and the
    // buttons to the bottom.
    g->setRowStretch(6, 1);
    g->addWidget(EngravedLine(this), 7, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    // The grid's two spacings differ, so the row would take none of its own.
    buttons->setSpacing(TwX(this, 120));
    buttons->addStretch(1);
    // The "&" marks the following letter as the button's access key.
    cmdSysInfo = new QPushButton(QStringLiteral("Info. del &sistema..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setProperty("Tag", QStringLiteral("63"));
    // Without this, focusing this button could make it the default and Enter would start it
    // instead of Aceptar.
    cmdSysInfo->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty("Tag", QStringLiteral("1"));
    cmdOK->setDefault(true);
    buttons->addWidget(cmdSysInfo);
    buttons->addWidget(cmdOK);
    g->addLayout(buttons, 8, 0, 1, 2);

    connect(cmdSysInfo.data(), &QPushButton::clicked, this, [this] { StartSysInfo(); });
    // Esc and the close box end the box the way Aceptar does.
    connect(cmdOK.data(), &QPushButton::clicked, this, [this] { hide(); });
}

void frmAbout::Form_Load()
{
    TraduceFormulario(this);
    // Centres using the current width and height, so the fixed size must already be set. Without a
    // primary screen the window stays where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

// Every argument is ignored. KeyVal is emptied so a caller never keeps text from before, and false
// is returned for every key.
bool frmAbout::GetKeyValue(long, const QString&, const QString&, QString& KeyVal)
{
    KeyVal.clear();
    return false;
}

void frmAbout::StartSysInfo()
{
    // The system keeps no registry naming a system-information tool, so there is
    // never one to start.
    Trapped([] { platform::MsgBox(Texto(990), platform::vbOKOnly, QString()); });
}
