/*
 * Builds and runs the welcome window asistente: four pictures with captions, five buttons, a hover
 * highlight and a link to help. Pictures and buttons share Command1_Click by index. Indexes 0 to 2
 * record the choice, clear AsistenteCerrado, push the window off screen and arm Timer1, which
 * unloads it after 250 ms. Index 4 leaves in the same way but keeps AsistenteCerrado true, and
 * index 3 opens help through the main window. Form_Load sets AsistenteCerrado true, so a close by
 * the close box or Esc counts as no document choice.
 */
#include "shell/welcome_window.h"

#include "platform/cursors.h"
#include "platform/services.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/resource_pictures.h"
#include "shell/state.h"
#include "shell/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace {

// Help page name, joined to the program's "help" folder by ShippedHelpAddress and handed to the
// help viewer.
const QString kHelpPage = QStringLiteral("PAGE19.htm");

// kPictures, kPictureTips and kCaptions are indexed by the same i as Image1 and Label1; kButtons
// holds the five buttons of Command1.
const char* kPictures[] = {"welcome_new", "welcome_template", "welcome_open", "welcome_help"};
const char* kPictureTips[] = {"Crear un trabajo en blanco", "Abrir un documento con plantilla", "Abrir un documento guardado",
                              "Acceso a la ayuda interactiva  de Velantrio"};
const struct {
    const char* text;
    int tag;
    const char* tip;
} kButtons[] = {
    {"&Nuevo", 101, "Nuevo documento"},
    {"Abrir con &plantilla", 24, "Abrir con plantilla"},
    {"Abrir archiv&o", 25, "Abrir archivo"},
    {"Ay&uda", 600, "Acceder a la ayuda"},
    {"&Cerrar", 6, "Cerrar este asistente"},
};
const struct {
    const char* text;
    int tag;
} kCaptions[] = {{"&Nuevo trabajo", 23}, {"Abrir con &plantilla", 24}, {"Abrir archiv&o", 25}, {"&Ayuda de Velantrio", 26}};

} // namespace

asistente::asistente() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("asistente"));
    platform::SetFrame(this, platform::FrameKind::Dialog, true);
}

QString asistente::ShippedHelpAddress()
{
    // A file URL to the help page beside the executable.
    return QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/help/") + kHelpPage).toString();
}

QString asistente::WebAddress()
{
    // A stored WebPage setting replaces the address; when none is stored, the shipped local help
    // is used.
    return platform::AppSettings().get(QStringLiteral("Velantrio"), QStringLiteral("Settings"), QStringLiteral("WebPage"),
                                       ShippedHelpAddress());
}

void asistente::CreateControls()
{
    setProperty("Tag", QStringLiteral("904"));
    setWindowTitle(QStringLiteral("Bienvenido a Velantrio"));
    setFixedSize(TwX(this, 7740), TwY(this, 5460));

    Picture1 = new PictureLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The background covers the whole window; every other control is its child.
    Picture1->setGeometry(rect());
    Picture1->setPixmap(LoadResPicture(QStringLiteral("welcome_background")));
    Picture1->setScaledContents(true);
    // Hovering the background, off the pictures, passes -1, which clears the highlight.
    connect(Picture1.data(), &PictureLabel::hovered, this, [this] { Image1_MouseMove(-1); });

    imgLogo = new QLabel(Picture1);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(LoadResPicture(QStringLiteral("title_velantrio")));
    // The logo is sized to its own picture.
    imgLogo->setGeometry(24, 16, imgLogo->pixmap().width(), imgLogo->pixmap().height());

    // Four pictures with their grey captions, in a row across the window.
    const int cell = (width() - 48) / 4;
    const int pictureTop = 96;
    // Each cell is a quarter of the width less 48 pixels of margin; a 516-pixel window gives cell
    // 117, so picture i starts at x = 24 + 117 i.
    for (size_t i = 0; i < 4; ++i) {
        auto* img = new PictureLabel(Picture1);
        img->setObjectName(QStringLiteral("Image1_%1").arg(i));
        img->setPixmap(LoadResPicture(QString::fromLatin1(kPictures[i])));
        img->setToolTip(QString::fromUtf8(kPictureTips[i]));
        img->setAlignment(Qt::AlignCenter);
        img->setCursor(Qt::PointingHandCursor);
        img->setGeometry(24 + static_cast<int>(i) * cell, pictureTop, cell, 72);
        // A picture click acts as the button with the same index, so picture 3 opens help as the
        // Ayuda button does.
        connect(img, &PictureLabel::clicked, this, [this, i] { Command1_Click(static_cast<int>(i)); });
        connect(img, &PictureLabel::hovered, this, [this, i] { Image1_MouseMove(static_cast<int>(i)); });
        Image1[i] = img;

        auto* caption = new QLabel(QString::fromUtf8(kCaptions[i].text), Picture1);
        caption->setObjectName(QStringLiteral("Label1_%1").arg(i));
        caption->setProperty("Tag", QString::number(kCaptions[i].tag));
        caption->setAlignment(Qt::AlignCenter);
        caption->setStyleSheet(QStringLiteral("color: #6b7682; font-weight: bold; background: transparent"));
        caption->setWordWrap(true);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setGeometry(24 + static_cast<int>(i) * cell, pictureTop + 76, cell, 40);
        Label1[i] = caption;
    }
    Label6 = new QLabel(Picture1);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label6->setWordWrap(true);
    Label6->setStyleSheet(QStringLiteral("color: #f08a24; font-weight: bold; background: transparent"));
    // Mouse events pass through the highlight, so the picture and caption under it still take
    // hovers and clicks.
    Label6->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The highlight repeats a caption, letter and all, and takes no key.
    Label6->setEnabled(false);

    // Five buttons along the foot, each as wide as its text.
    auto* buttonRow = new QWidget(Picture1);
    buttonRow->setObjectName(QStringLiteral("ButtonRow"));
    auto* buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    for (size_t i = 0; i < 5; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(kButtons[i].text), buttonRow);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setProperty("Tag", QString::number(kButtons[i].tag));
        b->setToolTip(QString::fromUtf8(kButtons[i].tip));
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(static_cast<int>(i)); });
        buttons->addWidget(b, 1);
        Command1[i] = b;
    }
    // Only the first four buttons have captions; each caption's mnemonic gives focus to the button
    // below it.
    for (size_t i = 0; i < 4; ++i)
        Label1[i]->setBuddy(Command1[i]);
    // Positioned from the window's size: 88 pixels above the bottom, with 24-pixel side margins.
    buttonRow->setGeometry(24, height() - 88, width() - 48, 30);
    Command1[0]->setDefault(true);
    Command1[0]->setFocus();

    Label2 = new PictureLabel(Picture1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setCursor(LoadResCursor(QStringLiteral("MANO")));
    Label2->setStyleSheet(QStringLiteral("color: #1d4fb8; text-decoration: underline; background: transparent"));
    Label2->setGeometry(24, height() - 40, width() - 48, 22);
    connect(Label2.data(), &PictureLabel::clicked, this, [this] { Label2_Click(); });

    // Disarmed until a choice is made. The handler disarms itself before Unload, so the timer
    // fires once per arming.
    Timer1.setEnabled(false);
    Timer1.setInterval(250);
    Timer1.setHandler([this] {
        Timer1.setEnabled(false);
        Unload();
    });
}

void asistente::Form_Load()
{
    // Modal to the main window only, and kept above it: the help it opens stays usable.
    if (frmMain* main = PeekInstance<frmMain>(); main && parentWidget() != main)
        setParent(main, windowFlags());
    // Window-modal, so only the parent set just above is blocked.
    setWindowModality(Qt::WindowModal);
    Timer1.setEnabled(false);
    // Set on every load, so a close without a document choice leaves it true.
    AsistenteCerrado = true;
    const platform::HourglassGuard hourglass;
    TraduceFormulario(this);
    // A caption underlines the letter of the button below it, whose key that is: a
    // caption that took the key too would leave it to neither, since a key two
    // controls take runs nothing. A caption that is off takes no key and looks the same.
    for (size_t i = 0; i < Label1.size(); ++i)
        Label1[i]->setEnabled(QKeySequence::mnemonic(Label1[i]->text()) != QKeySequence::mnemonic(Command1[i]->text()));
    setWindowIcon(LoadResIcon(QStringLiteral("LOGOVELANTRIO")));
    // The highlight starts empty and hidden until a picture is hovered.
    Label6->setText(QString());
    Label6->hide();
    // The link shows the address, or the help's own name when it is the local help.
    const QString address = WebAddress();
    const QUrl url(address);
    // For the local help the link shows caption 3's translated text with its '&' marks removed;
    // otherwise it shows the address itself.
    Label2->setText(url.isLocalFile() ? QString(Label1[3]->text()).remove(QLatin1Char('&')) : address);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

void asistente::Command1_Click(int index)
{
    EleccionAsistente = static_cast<Integer>(index);
    AsistenteCerrado = true;
    if (index >= 0 && index <= 2) {
        AsistenteCerrado = false;
        // TwX(-20000) moves the window far off the left edge at once, keeping its height. Timer1
        // unloads it 250 ms later, outside this click handler.
        move(TwX(this, -20000), y());
        Timer1.setEnabled(true);
    } else if (index == 4) {
        move(TwX(this, -20000), y());
        Timer1.setEnabled(true);
    } else if (index == 3) {
        // The window stays up, and AsistenteCerrado keeps the true value set above.
        Instance<frmMain>().comun(6, 1);
    }
}

void asistente::Image1_MouseMove(int index)
{
    // Any index outside 0 to 3, such as the background's -1, clears and hides the highlight.
    if (index < 0 || index > 3) {
        Label6->setText(QString());
        Label6->hide();
        return;
    }
    QLabel* caption = Label1[static_cast<size_t>(index)];
    Label6->setBuddy(Command1[static_cast<size_t>(index)]);
    Label6->setText(caption->text());
    // Placed one pixel up and left of the caption it repeats, so it covers that caption.
    Label6->setGeometry(caption->geometry().translated(-1, -1));
    Label6->show();
    Label6->raise();
}

void asistente::Label2_Click()
{
    const QString address = WebAddress();
    // A successful launch ends here.
    if (platform::Launch().openUrl(address))
        return;
    // A desktop without a browser for the page: the shipped help still has the
    // program's own viewer.
    if (address == ShippedHelpAddress() && platform::Help().showPage(QUrl(address).toLocalFile(), kHelpPage))
        return;
    // Reached when the launch failed and either the address is not the shipped help or the help
    // viewer also failed.
    platform::MsgBox(QStringLiteral("No se ha podido lanzar el explorador"), platform::vbInformation,
                     QStringLiteral("Agente de errores"));
}

void asistente::closeEvent(QCloseEvent* event)
{
    // The close box: no document choice (AsistenteCerrado stays True).
    Unload();
    // Accepted after Unload, so the close box always closes the window.
    event->accept();
}

void asistente::reject()
{
    // Esc goes through close(), so it ends in closeEvent exactly as the close box does.
    close();
}
