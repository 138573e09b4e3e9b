#include "platform/font_faces.h"
#include "platform/qt_services.h"
#include "support/screen_ratio.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

TEST(MessageBox, StyleGivesButtonsIconAndDefault)
{
    struct Case {
        int style;
        QStringList buttons;
        QMessageBox::Icon icon;
        const char* defaultButton;
        const char* escapeButton; // nullptr: Esc and the close button do nothing
    };
    const Case cases[] = {
        {vbOKOnly, {"&Aceptar"}, QMessageBox::NoIcon, "&Aceptar", "&Aceptar"},
        {vbOKCancel | vbCritical, {"&Aceptar", "&Cancelar"}, QMessageBox::Critical, "&Aceptar", "&Cancelar"},
        {vbAbortRetryIgnore | vbDefaultButton3, {"&Anular", "&Reintentar", "&Omitir"}, QMessageBox::NoIcon, "&Omitir", nullptr},
        {vbYesNoCancel | vbQuestion | vbDefaultButton2, {"&Sí", "&No", "&Cancelar"}, QMessageBox::Question, "&No", "&Cancelar"},
        {vbYesNo | vbExclamation, {"&Sí", "&No"}, QMessageBox::Warning, "&Sí", nullptr},
        {vbRetryCancel | vbInformation | vbDefaultButton2, {"&Reintentar", "&Cancelar"}, QMessageBox::Information, "&Cancelar", "&Cancelar"},
        {vbYesNo | vbDefaultButton3, {"&Sí", "&No"}, QMessageBox::NoIcon, "&Sí", nullptr}, // no third button
        {9, {"&Aceptar"}, QMessageBox::NoIcon, "&Aceptar", "&Aceptar"},                    // unknown buttons code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        auto box = BuildMessageBox(QStringLiteral("Texto <b>sin formato</b>"), c.style, QStringLiteral("A T E N C I O N"));
        QStringList texts;
        for (QPushButton* b : box->findChildren<QPushButton*>())
            texts << b->text();
        EXPECT_EQ(texts, c.buttons);
        EXPECT_EQ(box->icon(), c.icon);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8(c.defaultButton));
        // Esc answers with the escape button, or does nothing when there is none.
        box->show();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(box.get(), &esc);
        if (c.escapeButton) {
            EXPECT_FALSE(box->isVisible());
            ASSERT_NE(box->clickedButton(), nullptr);
            EXPECT_EQ(box->clickedButton()->text(), QString::fromUtf8(c.escapeButton));
        } else {
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->clickedButton(), nullptr);
        }
        box->hide();
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("A T E N C I O N"));
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        // Only a customised frame makes window managers leave out the buttons not asked for.
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::CustomizeWindowHint));
        EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    }
}

TEST(MessageBox, EachButtonAnswersItsCodeAndEmptyTitleIsTheProgram)
{
    struct Case {
        int style;
        std::vector<int> answers;
    };
    const Case cases[] = {
        {vbOKOnly, {vbOK}},
        {vbOKCancel, {vbOK, vbCancel}},
        {vbAbortRetryIgnore, {vbAbort, vbRetry, vbIgnore}},
        {vbYesNoCancel, {vbYes, vbNo, vbCancel}},
        {vbYesNo, {vbYes, vbNo}},
        {vbRetryCancel, {vbRetry, vbCancel}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.answers.size(); ++i) {
            SCOPED_TRACE(c.style * 10 + int(i));
            auto box = BuildMessageBox(QStringLiteral("¿Seguro?"), c.style, QString());
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Velantrio"));
            EXPECT_EQ(AnswerOf(*box), vbCancel); // nothing pressed yet
            box->findChildren<QPushButton*>().at(qsizetype(i))->click();
            EXPECT_EQ(AnswerOf(*box), c.answers[i]);
        }
    }
}

namespace {

// Lines enough to fill that share of the screen's work area.
QString LinesFilling(double share)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int lines = int(std::ceil(share * screen->availableGeometry().height() / QFontMetrics(QApplication::font()).lineSpacing()));
    QStringList text;
    for (int i = 1; i <= lines; ++i)
        text << QStringLiteral("Línea %1 de la lista de campos dañados").arg(i);
    return text.join(u'\n');
}

} // namespace

// However long its text, a message shows its buttons on the screen: a text taller
// than half the screen scrolls, whole, inside the box, in a part no higher than
// half the screen; a shorter one shows as it is.
TEST(MessageBox, ATextTallerThanTheScreenScrollsAndTheButtonsStayOnIt)
{
    const struct {
        const char* name;
        QString text;
        bool scrolls;
    } cases[] = {
        {"a word", QStringLiteral("¿Seguro?"), false},
        {"a third of the screen", LinesFilling(0.3), false},
        {"more than half the screen", LinesFilling(0.6), true},
        {"nearly the whole screen", LinesFilling(0.95), true},
        {"many times the screen", QStringLiteral("«Una preferencia dañada», ").repeated(400), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = BuildMessageBox(c.text, vbYesNo, QString());
        box->show();
        QCoreApplication::processEvents();
        const QRect room = box->screen()->availableGeometry();
        EXPECT_LE(box->height(), room.height());
        for (QPushButton* b : box->findChildren<QPushButton*>()) {
            const QRect at(b->mapTo(box.get(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(box->rect().contains(at)) << b->text().toStdString();
        }
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.text);
        const auto* area = box->findChild<QScrollArea*>();
        EXPECT_EQ(area != nullptr, c.scrolls);
        if (area) {
            EXPECT_LE(area->height(), room.height() / 2);
        }
        box->hide();
    }
}

// The box, shown, lets every line of its text be read whole, word's whole width
// included: the part its text scrolls in reaches every bit of the text's label.
void ExpectReadWhole(QMessageBox& box, const QString& word)
{
    box.show();
    QCoreApplication::processEvents();
    EXPECT_LE(box.width(), box.screen()->availableGeometry().width());
    auto* area = box.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr) << "the text does not scroll";
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    // The label's lines hold the whole word...
    EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(word));
    // ...and the part scrolls to every bit of the label.
    EXPECT_GE(area->horizontalScrollBar()->maximum() + area->viewport()->width(), label->width());
    EXPECT_GE(area->verticalScrollBar()->maximum() + area->viewport()->height(), label->height());
    box.hide();
}

// A path wider than the part of the box its text scrolls in cannot wrap: every
// line of the text is read whole, the part scrolling across to the path's end.
TEST(MessageBox, ALongPathInAScrolledTextIsReadWhole)
{
    const QString path = QStringLiteral("/home/sorteos/") + QStringLiteral("navidad_extraordinario_2026/").repeated(12) +
                         QStringLiteral("sorteo.dv0");
    const QString text = QStringLiteral("No se pudo leer el archivo\n") + path + u'\n' + LinesFilling(0.8);
    auto box = BuildMessageBox(text, vbOKOnly, QString());
    ExpectReadWhole(*box, path);
}

// A short message naming a folder whose name alone is wider than a laptop's screen
// at two pixels to the pixel: the name is read whole, the text scrolling across to
// its end, the box no higher than its text needs.
TEST(MessageBox, AShortMessageShowsANameWiderThanTheScreenWhole)
{
    if (!testsupport::OnScreenOfRatio(2, QSize(1280, 720)))
        return;
    const QString folder = QStringLiteral("sorteo_extraordinario_de_navidad_").repeated(3).left(90);
    const QString text = QStringLiteral("No se puede escribir en la carpeta /home/sorteos/") + folder + u'.';
    auto box = BuildMessageBox(text, vbOKOnly, QString());
    ExpectReadWhole(*box, QStringLiteral("/home/sorteos/") + folder + u'.');
    EXPECT_LT(box->findChild<QScrollArea*>()->height(), box->screen()->availableGeometry().height() / 2);
}

TEST(Settings, RoundTripDefaultsAndSeparateKeys)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QtSettings settings(dir.path());
        EXPECT_EQ(settings.get("Velantrio", "Settings", "MainLeft", "1000"), QStringLiteral("1000"));
        settings.save("Velantrio", "Settings", "MainLeft", "1440");
        settings.save("Velantrio", "Settings", "MainTop", "Año ñ; =x");
        settings.save("Otra", "Settings", "MainLeft", "7");
    }
    QtSettings again(dir.path()); // a later run reads what an earlier one saved
    EXPECT_EQ(again.get("Velantrio", "Settings", "MainLeft", "1000"), QStringLiteral("1440"));
    EXPECT_EQ(again.get("Velantrio", "Settings", "MainTop", "1000"), QStringLiteral("Año ñ; =x"));
    EXPECT_EQ(again.get("Velantrio", "Otros", "MainLeft", "1000"), QStringLiteral("1000"));
    EXPECT_EQ(again.get("Otra", "Settings", "MainLeft", "1000"), QStringLiteral("7"));
    EXPECT_EQ(again.get("Velantrio", "Settings", "MainWidth", "6500"), QStringLiteral("6500"));
    EXPECT_TRUE(QFileInfo(again.fileFor("../Velantrio")).absolutePath() == QDir(dir.path()).absolutePath());
}

TEST(Launcher, ArgumentsReachTheProgramUnchangedWithoutAShell)
{
    const QString touch = QStandardPaths::findExecutable("touch");
    if (touch.isEmpty())
        GTEST_SKIP() << "no touch program";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Through a shell this would make two files and run a third command.
    const QString odd = dir.filePath("a b;touch c");
    QtLauncher launcher;
    ASSERT_TRUE(launcher.startProgram(touch, {odd}));
    QDeadlineTimer deadline(30000);
    while (!QFileInfo::exists(odd) && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_TRUE(QFileInfo::exists(odd));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a b;touch c"});

    EXPECT_FALSE(launcher.startProgram(QString(), {}));
    EXPECT_FALSE(launcher.startProgram(dir.filePath("no-such-program"), {"x"}));
    EXPECT_FALSE(launcher.openUrl(QString()));
}

TEST(Help, MissingPageIsRefusedAndShippedPageShown)
{
    QtHelpOpener help;
    for (const char* page : {"NO-EXISTE.htm", "../index.htm", "help/index.htm", "", ".."})
        EXPECT_FALSE(help.showPage("AYUDAVEL.CHM", page)) << page;
    EXPECT_EQ(help.window(), nullptr);

    ASSERT_TRUE(help.showPage("AYUDAVEL.CHM", "INDEX.HTM")); // names match without regard to case
    ASSERT_NE(help.window(), nullptr);
    EXPECT_TRUE(help.window()->isVisible());
    EXPECT_EQ(help.window()->documentTitle(), QStringLiteral("Ayuda de Velantrio"));
    EXPECT_EQ(help.window()->windowTitle(), QStringLiteral("Ayuda de Velantrio"));
    QTextBrowser* first = help.window();
    ASSERT_TRUE(help.showPage("AYUDAVEL.CHM", "index.htm"));
    EXPECT_EQ(help.window(), first); // one help window

    help.closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(help.window(), nullptr);
}

TEST(DialogRunner, ReturnsWhenTheWindowHidesAndRestoresItsModality)
{
    QtDialogRunner runner;
    QWidget plain;
    QDialog dialog;
    for (QWidget* w : {&plain, static_cast<QWidget*>(&dialog)}) {
        SCOPED_TRACE(w->metaObject()->className());
        bool sawModal = false;
        QTimer::singleShot(0, w, [&] {
            sawModal = w->isModal();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->accept();
            else
                w->close();
        });
        // A runner that failed to return would hang the test; this ends it instead.
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, w, [&] {
            ADD_FAILURE() << "the window was never hidden";
            w->hide();
        });
        safety.start(30000);
        runner.runModal(w);
        EXPECT_TRUE(sawModal);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->windowModality(), Qt::NonModal);
    }
}

namespace {

// Counts the times a window is told a modal window blocks it.
class BlockWatcher : public QObject {
public:
    int blocked = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowBlocked)
            ++blocked;
        return false;
    }
};

} // namespace

TEST(DialogRunner, AWindowModalToItsParentLeavesOtherWindowsUsable)
{
    QtDialogRunner runner;
    QWidget owner;
    QWidget other; // the help, say, opened from the modal window
    owner.show();
    other.show();
    BlockWatcher ownerWatch;
    BlockWatcher otherWatch;
    owner.installEventFilter(&ownerWatch);
    other.installEventFilter(&otherWatch);

    // Runs a dialog asking to be modal to its parent; its modality while it runs.
    auto runWindowModal = [&runner](QDialog& dialog) {
        dialog.setWindowModality(Qt::WindowModal);
        Qt::WindowModality during = Qt::NonModal;
        QTimer::singleShot(0, &dialog, [&] {
            during = dialog.windowModality();
            dialog.accept();
        });
        runner.runModal(&dialog);
        return during;
    };

    QDialog welcome(&owner);
    EXPECT_EQ(runWindowModal(welcome), Qt::WindowModal);
    EXPECT_GE(ownerWatch.blocked, 1);
    EXPECT_EQ(otherWatch.blocked, 0);

    // Without a parent to be modal to, it blocks everything.
    QDialog lone;
    EXPECT_EQ(runWindowModal(lone), Qt::ApplicationModal);
    EXPECT_GE(otherWatch.blocked, 1);
}

TEST(FontFaces, EachFamilyOnceWithoutFoundryAndTheFacesDocumentsName)
{
    const std::pair<const char*, const char*> names[] = {
        {"Liberation Sans [1ASC]", "Liberation Sans"},
        {"DejaVu Sans", "DejaVu Sans"},
        {"Noto Sans [GOOG]", "Noto Sans"},
        {"Odd [Name] Sans", "Odd [Name] Sans"},
        {"[Foundry]", "[Foundry]"},
    };
    for (const auto& [listed, family] : names)
        EXPECT_EQ(FamilyWithoutFoundry(QString::fromLatin1(listed)), QString::fromLatin1(family)) << listed;

    const QStringList offered = OfferedFontFaces();
    for (const char* face : {"Arial", "Times New Roman", "Courier New"})
        EXPECT_EQ(offered.count(QString::fromLatin1(face)), 1) << face;
    for (const QString& family : QFontDatabase::families())
        EXPECT_TRUE(offered.contains(FamilyWithoutFoundry(family))) << family.toStdString();
    for (qsizetype i = 1; i < offered.size(); ++i) {
        EXPECT_LT(offered[i - 1].compare(offered[i], Qt::CaseInsensitive), 0) << "sorted, each once";
        EXPECT_FALSE(offered[i].endsWith(u']')) << offered[i].toStdString();
    }
}
