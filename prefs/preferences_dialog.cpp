#include "prefs/preferences_dialog.h"

#include "platform/cursors.h"
#include "platform/font_faces.h"
#include "prefs/font_wait_window.h"
#include "runtime/text_format.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "shell/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmprefs::frmprefs() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("frmprefs"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void frmprefs::CreateControls()
{
    setWindowTitle(QStringLiteral("Preferencias del documento activo.."));
    setFixedSize(TwX(this, 6690), TwY(this, 5775));
    auto combo = [this](const char* name, bool editable) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        return c;
    };
    fuentnumero = combo("fuentnumero", false);
    sizenumero = combo("sizenumero", true);
    fuenteserifrac = combo("fuenteserifrac", false);
    sizeserifrac = combo("sizeserifrac", true);
    fuenclave = combo("fuenclave", false);
    tamclave = combo("tamclave", true);

    auto* page = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fuente predeterminada:"), fuentnumero);
    form->addRow(QStringLiteral("Tamaño:"), sizenumero);
    form->addRow(QStringLiteral("Fuente predeterminada:"), fuenteserifrac);
    form->addRow(QStringLiteral("Tamaño:"), sizeserifrac);
    form->addRow(QStringLiteral("Fuente predeterminada:"), fuenclave);
    form->addRow(QStringLiteral("Tamaño:"), tamclave);
    page->addLayout(form);
    page->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty("Tag", QStringLiteral("1"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setProperty("Tag", QStringLiteral("3"));
    for (QPushButton* b : {cmdOK.data(), cmdCancel.data()}) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        buttons->addWidget(b);
    }
    page->addLayout(buttons);

    connect(cmdOK.data(), &QPushButton::clicked, this, [this] {
        cok = true;
        hide();
        if (frmMain* main = PeekInstance<frmMain>())
            main->show();
    });
    connect(cmdCancel.data(), &QPushButton::clicked, this, [this] {
        cok = false;
        hide();
    });
}

void frmprefs::Form_Load()
{
    Rellenando = false;
    const platform::HourglassGuard hourglass;
    esperar& wait = Instance<esperar>();
    wait.show();
    wait.repaint();

    const QStringList fonts = OfferedFontFaces();
    const auto n = fonts.size();
    wait.Label5->setText(QStringLiteral("Va a tener acceso a un total de ") + rt::Str(static_cast<double>(n)) +
                         QStringLiteral(" fuentes."));
    wait.prog->setMaximum(static_cast<int>(n));
    for (qsizetype i = 0; i < n; ++i) {
        fuentnumero->addItem(fonts[i]);
        fuenteserifrac->addItem(fonts[i]);
        fuenclave->addItem(fonts[i]);
        wait.prog->setValue(static_cast<int>(i));
        wait.namefont->setText(fonts[i]);
        wait.percentprog->setText(rt::Format(static_cast<double>(i + 1) / static_cast<double>(n), QStringLiteral("0 %")));
        wait.percentprog->repaint();
        wait.prog->repaint();
    }
    for (int j = 1; j <= NumTamanos && j < static_cast<int>(ListaTamanos.size()); ++j) {
        const QString size = rt::Str(ListaTamanos[static_cast<size_t>(j)]);
        sizenumero->addItem(size);
        sizeserifrac->addItem(size);
        tamclave->addItem(size);
    }

    wait.Unload();
}
