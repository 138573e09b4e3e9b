/*
 * Builds the splash window frameless and white, with a grid layout. The logo fills the left
 * column, and the title picture and three labels are stacked beside it. Three more labels run
 * across the foot. Each label is created through NewTaggedLabel with a number, a point-size change
 * and a bold flag. Form_Load sets the wait cursor, places the window and then runs
 * TraduceFormulario over it.
 */
#include "shell/splash_window.h"

#include "shell/control_widgets.h"
#include "shell/localisation.h"
#include "shell/resource_pictures.h"
#include "shell/twips.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

frmSplash::frmSplash() : QDialog(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), VbWindow(this)
{
    setObjectName(QStringLiteral("frmSplash"));
}

void frmSplash::CreateControls()
{
    // Fixed size in twips, scaled at the window's own scale.
    setFixedSize(TwX(this, 7830), TwY(this, 4905));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("frmSplash { background: white; border: 1px solid #7d8a99; }"
                                 "QLabel { color: #2b3a4a; }"));

    auto label = [this](const char* name, int tag, int pointDelta, bool bold) {
        return NewTaggedLabel(this, name, tag, pointDelta, bold);
    };

    auto* g = new QGridLayout(this);
    g->setContentsMargins(24, 20, 24, 16);
    g->setHorizontalSpacing(20);
    g->setVerticalSpacing(6);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(LoadResPicture(QStringLiteral("logo_large")));
    imgLogo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // The logo spans rows 0 to 3 of column 0, beside the title and the three labels.
    g->addWidget(imgLogo, 0, 0, 4, 1);

    imgTitle = new QLabel(this);
    imgTitle->setObjectName(QStringLiteral("imgTitle"));
    imgTitle->setPixmap(LoadResPicture(QStringLiteral("title_velantrio")));
    g->addWidget(imgTitle, 0, 1);

    lblVersion = label("lblVersion", 46, 2, true);
    g->addWidget(lblVersion, 1, 1);
    lblPlatform = label("lblPlatform", 45, 0, false);
    g->addWidget(lblPlatform, 2, 1);
    lblVersionBadge = label("lblVersionBadge", 46, -1, false);
    // Same number as lblVersion but a smaller size, set to the right in blue.
    lblVersionBadge->setAlignment(Qt::AlignRight);
    lblVersionBadge->setStyleSheet(QStringLiteral("color: #1d4fb8"));
    g->addWidget(lblVersionBadge, 3, 1);
    // Row 4 takes all spare height, which pushes the three full-width labels down to the foot.
    g->setRowStretch(4, 1);

    lblTrademark = label("lblTrademark", 44, -1, false);
    g->addWidget(lblTrademark, 5, 0, 1, 2);
    lblOwnership = label("lblOwnership", 10, -1, false);
    g->addWidget(lblOwnership, 6, 0, 1, 2);
    lblWarning = label("lblWarning", 43, -2, false);
    lblWarning->setStyleSheet(QStringLiteral("color: #5b6775"));
    g->addWidget(lblWarning, 7, 0, 1, 2);
}

void frmSplash::Form_Load()
{
    setCursor(Qt::WaitCursor);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centred across the screen, with its top edge at the screen's top; a 1920-pixel-wide
        // screen and a 520-pixel window give x = 700.
        move(area.left() + (area.width() - width()) / 2, area.top());
    }
    TraduceFormulario(this);
}
