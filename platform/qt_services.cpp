#include "platform/qt_services.h"

#include "platform/colour.h"
#include "platform/file_filter.h"
#include "platform/toolkit_translation.h"
#include "platform/window_fit.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <array>
#include <span>

namespace platform {

namespace {

// The title of message boxes and windows that give none of their own.
QString ApplicationTitle()
{
    return QStringLiteral("Velantrio");
}

} // namespace

// ---- Message boxes ----

namespace {

constexpr char kAnswerProperty[] = "velantrioAnswer";

struct ButtonSpec {
    int answer;
    const char16_t* text;
};

constexpr ButtonSpec kOk{vbOK, u"&Aceptar"};
constexpr ButtonSpec kCancel{vbCancel, u"&Cancelar"};
constexpr ButtonSpec kAbort{vbAbort, u"&Anular"};
constexpr ButtonSpec kRetry{vbRetry, u"&Reintentar"};
constexpr ButtonSpec kIgnore{vbIgnore, u"&Omitir"};
constexpr ButtonSpec kYes{vbYes, u"&Sí"};
constexpr ButtonSpec kNo{vbNo, u"&No"};

constexpr std::array<ButtonSpec, 1> kOkOnly{kOk};
constexpr std::array<ButtonSpec, 2> kOkCancel{kOk, kCancel};
constexpr std::array<ButtonSpec, 3> kAbortRetryIgnore{kAbort, kRetry, kIgnore};
constexpr std::array<ButtonSpec, 3> kYesNoCancel{kYes, kNo, kCancel};
constexpr std::array<ButtonSpec, 2> kYesNo{kYes, kNo};
constexpr std::array<ButtonSpec, 2> kRetryCancel{kRetry, kCancel};

std::span<const ButtonSpec> ButtonsOf(int style)
{
    switch (style & 0x0F) {
    case vbOKCancel: return kOkCancel;
    case vbAbortRetryIgnore: return kAbortRetryIgnore;
    case vbYesNoCancel: return kYesNoCancel;
    case vbYesNo: return kYesNo;
    case vbRetryCancel: return kRetryCancel;
    default: return kOkOnly;
    }
}

QMessageBox::Icon IconOf(int style)
{
    switch (style & 0xF0) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The width of the widest run of text that a wrap cannot break.
int WidestWord(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// A text taller than half the screen would push the box's buttons beyond its
// bottom, and a word wider than the box (a long folder name) would be cut at its
// edge: such a text scrolls, in a part of the box as wide as the box would make it
// and as high as the text, half the screen at most. (The box lays out its text
// again whenever it shows, so the part holds the text's own label.)
void ScrollTextTallerThanHalfTheScreen(QMessageBox& box)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen();
    if (!label || !grid || !screen)
        return;
    const QRect room = screen->availableGeometry();
    const int width = std::min(room.width() / 2, label->fontMetrics().averageCharWidth() * 60);
    // A word wider than the part (a long path) cannot wrap: the lines are made as
    // wide as it, and the part scrolls across to the rest of them.
    const int widest = WidestWord(label->fontMetrics(), label->text()) + 2 * label->margin() + 2 * label->frameWidth();
    const bool wrapped = label->wordWrap();
    label->setWordWrap(true);
    const int height = label->heightForWidth(width);
    const int heightAtWidest = label->heightForWidth(std::max(width, widest));
    label->setWordWrap(wrapped);
    if (height <= room.height() / 2 && widest <= width)
        return;
    const int at = grid->indexOf(label);
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto* area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("MessageTextArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(label);
    if (widest > width)
        label->setMinimumWidth(widest);
    area->setHorizontalScrollBarPolicy(widest > width ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    area->setFixedSize(width + bar, std::min(room.height() / 2, heightAtWidest + (widest > width ? bar : 0)));
    grid->addWidget(area, row, column, rows, columns);
}

} // namespace

std::unique_ptr<QMessageBox> BuildMessageBox(const QString& text, int style, const QString& title)
{
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(title.isEmpty() ? ApplicationTitle() : title);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setIcon(IconOf(style));
    box->setWindowModality(Qt::ApplicationModal);
    // A message has a close box but nothing to minimise or maximise; the box sizes
    // itself to its text when shown.
    SetFrame(box.get(), FrameKind::Dialog, true, Sizing::Sizable);

    // One role for all buttons keeps them in the style's order on every desktop and
    // leaves Esc and the close button without effect unless a Cancel (or a lone OK)
    // is there to answer them.
    std::vector<QPushButton*> buttons;
    for (const ButtonSpec& choice : ButtonsOf(style)) {
        QPushButton* b = box->addButton(QString::fromUtf16(choice.text), QMessageBox::ActionRole);
        b->setProperty(kAnswerProperty, choice.answer);
        buttons.push_back(b);
        if (choice.answer == vbCancel)
            box->setEscapeButton(b);
    }
    if (buttons.size() == 1)
        box->setEscapeButton(buttons.front());
    const auto defaultIndex = static_cast<size_t>((style >> 8) & 0x0F);
    box->setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0]);
    ScrollTextTallerThanHalfTheScreen(*box);
    return box;
}

int AnswerOf(const QMessageBox& box)
{
    const QAbstractButton* b = box.clickedButton();
    return b ? b->property(kAnswerProperty).toInt() : int(vbCancel);
}

int QtMessageService::show(const QString& text, int style, const QString& title)
{
    auto box = BuildMessageBox(text, style, title);
    box->exec();
    return AnswerOf(*box);
}

// ---- Modal windows ----

namespace {

// Ends the local loop once the window is really hidden (a minimised window gets a
// hide event too, but stays visible).
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* window, QEventLoop* loop) : window_(window), loop_(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Hide && !window_->isVisible())
            loop_->quit();
        return false;
    }

private:
    QWidget* window_;
    QEventLoop* loop_;
};

} // namespace

void QtDialogRunner::runModal(QWidget* window)
{
    if (!window)
        return;
    QPointer<QWidget> guarded(window);
    const Qt::WindowModality before = window->windowModality();
    // Modality takes effect only when the window is shown.
    if (window->isVisible())
        window->hide();
    // A window modal to its own parent blocks that parent only, so windows it opens
    // itself (the help) stay usable; any other blocks the whole program.
    if (before != Qt::WindowModal || !window->parentWidget())
        window->setWindowModality(Qt::ApplicationModal);

    QEventLoop loop;
    HideWatcher watcher(window, &loop);
    window->installEventFilter(&watcher);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    if (guarded && guarded->isVisible())
        loop.exec(QEventLoop::DialogExec);

    if (guarded) {
        guarded->removeEventFilter(&watcher);
        if (!guarded->isVisible())
            guarded->setWindowModality(before);
    }
}

// ---- File and colour dialogs ----

namespace {

// The program's main window, which every dialog belongs to: a dialog without a
// parent, minimised, would leave the program waiting with nothing on screen.
QWidget* MainWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto main =
        std::find_if(windows.begin(), windows.end(), [](const QWidget* w) { return qobject_cast<const QMainWindow*>(w); });
    return main != windows.end() ? *main : nullptr;
}

class ProgramFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // Qt adds the default suffix only to a name with no dot at all, so "informe.v2"
    // would be written without it: a typed name whose extension is another gets it
    // too, before the dialog asks about overwriting.
    void accept() override
    {
        QLineEdit* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString suffix = defaultSuffix();
        if (acceptMode() == AcceptSave && edit && !suffix.isEmpty()) {
            const QString typed = edit->text().trimmed();
            const QFileInfo info(directory().filePath(typed));
            if (info.fileName().contains(u'.') && !info.isDir()
                && info.suffix().compare(suffix, Qt::CaseInsensitive) != 0)
                edit->setText(typed + (typed.endsWith(u'.') ? QString() : QStringLiteral(".")) + suffix);
        }
        QFileDialog::accept();
    }

protected:
    // The toolkit's own message boxes (a file to replace, a name not found) wait as
    // modally as the dialog: minimised, they would hide the whole program.
    void childEvent(QChildEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished)
            if (auto* box = qobject_cast<QMessageBox*>(event->child()))
                SetFrame(box, FrameKind::Dialog, true, Sizing::Sizable);
        QFileDialog::childEvent(event);
    }
};

} // namespace

std::unique_ptr<QFileDialog> BuildFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    std::unique_ptr<QFileDialog> dialog = std::make_unique<ProgramFileDialog>(MainWindow(), request.title);
    // Qt's own dialog matches the patterns without regard to case, as the program's
    // upper-case patterns ("*.BMP") expect.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // A file dialog changes no file: the program writes the one chosen to save. The
    // toolkit's own Delete, Rename, New Folder and moves by dragging are off, from its
    // menu, its keys and its lists alike (a Delete could take a folder of open
    // documents).
    dialog->setOption(QFileDialog::ReadOnly);
    // Modal and owned by the main window: minimised, it would hide the whole program
    // while it waits.
    SetFrame(dialog.get(), FrameKind::Dialog, true, Sizing::Sizable);
    SpanishFileColumns(*dialog);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (mode == QFileDialog::AcceptOpen || !(request.flags & 2))
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        const qsizetype index = std::clamp<qsizetype>(request.filterIndex - 1, 0, filters.size() - 1);
        dialog->selectNameFilter(filters[index]);
    }
    if (!request.initialDir.isEmpty())
        dialog->setDirectory(request.initialDir);
    if (!request.fileName.isEmpty())
        dialog->selectFile(request.fileName);
    // A name typed without an extension gets it before the dialog asks about
    // overwriting, so the question is about the file that will be written.
    dialog->setDefaultSuffix(request.defaultExt);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Folders, files and the name typed are the user's: they scroll. The columns'
    // headings are the dialog's own texts and show whole, at any font.
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
        MarkUserRows(view);
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        MarkUserRows(edit);
    // The size, type and date columns hold the program's own texts; the names are
    // the user's.
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
        KeepColumnsShowing(dialog.get(), details, {1, 2, 3});
    return dialog;
}

namespace {

std::optional<QString> RunFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    const std::unique_ptr<QFileDialog> dialog = BuildFileDialog(request, mode);
    // Run as every modal window is, so the user's part can be played on it.
    Dialogs().runModal(dialog.get());
    if (dialog->result() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first();
}

} // namespace

std::optional<QString> QtFileDialogs::open(const FileDialogRequest& request)
{
    return RunFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtFileDialogs::save(const FileDialogRequest& request)
{
    return RunFileDialog(request, QFileDialog::AcceptSave);
}

std::unique_ptr<QColorDialog> BuildColourDialog(int initialRgb)
{
    auto dialog = std::make_unique<QColorDialog>(ColourFromRgb(initialRgb), MainWindow());
    // Qt's own dialog, which takes the frame below on every desktop.
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    SetFrame(dialog.get(), FrameKind::Dialog, true, Sizing::Fixed);
    dialog->setWindowModality(Qt::ApplicationModal);
    // On a small screen it scrolls rather than reach beyond it.
    KeepTextsFitting(dialog.get());
    return dialog;
}

std::optional<int> QtFileDialogs::colour(int initialRgb)
{
    const std::unique_ptr<QColorDialog> dialog = BuildColourDialog(initialRgb);
    Dialogs().runModal(dialog.get());
    if (dialog->result() != QDialog::Accepted || !dialog->selectedColor().isValid())
        return std::nullopt;
    return RgbFromColour(dialog->selectedColor());
}

// ---- Settings ----

QtSettings::QtSettings()
    : QtSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Velantrio"))
{
}

QtSettings::QtSettings(QString folder) : folder_(std::move(folder)) {}

QString QtSettings::fileFor(const QString& app) const
{
    QString name = app;
    name.replace(u'/', u'_').replace(u'\\', u'_');
    return folder_ + u'/' + name + QStringLiteral(".conf");
}

QString QtSettings::get(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings store(fileFor(app), QSettings::IniFormat);
    store.beginGroup(section);
    return store.value(key, defaultValue).toString();
}

void QtSettings::save(const QString& app, const QString& section, const QString& key, const QString& value)
{
    QSettings store(fileFor(app), QSettings::IniFormat);
    store.beginGroup(section);
    store.setValue(key, value);
}

// ---- Launching ----

bool QtLauncher::startProgram(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

bool QtLauncher::openUrl(const QString& url)
{
    const QUrl target(url);
    if (target.isEmpty() || !target.isValid())
        return false;
    return QDesktopServices::openUrl(target);
}

// ---- Help ----

QtHelpOpener::~QtHelpOpener()
{
    // Without an application the window is already beyond use; the process is ending.
    if (window_ && QCoreApplication::instance())
        delete window_;
}

QString QtHelpOpener::PagePath(const QString& page)
{
    if (page.isEmpty() || page.contains(u'/') || page.contains(u'\\') || page == u"." || page == u"..")
        return {};
    const QDir help(QStringLiteral(":/help"));
    for (const QString& name : help.entryList(QDir::Files)) {
        if (name.compare(page, Qt::CaseInsensitive) == 0)
            return help.filePath(name);
    }
    return {};
}

// All shipped pages form the program's one help, so the help file names it only.
bool QtHelpOpener::showPage(const QString&, const QString& page)
{
    const QString path = PagePath(page);
    if (path.isEmpty())
        return false;
    if (!window_) {
        window_ = new QTextBrowser;
        window_->setAttribute(Qt::WA_DeleteOnClose);
        window_->setOpenExternalLinks(true);
        window_->setSearchPaths({QStringLiteral(":/help")});
        window_->resize(640, 480);
        // On a small screen it comes down to the work area; its page scrolls.
        KeepWithinWorkArea(window_);
        QTextBrowser* w = window_;
        QObject::connect(w, &QTextBrowser::sourceChanged, w, [w] {
            const QString title = w->documentTitle();
            w->setWindowTitle(title.isEmpty() ? ApplicationTitle() : title);
        });
    }
    window_->setSource(QUrl(QStringLiteral("qrc") + path));
    window_->show();
    window_->raise();
    window_->activateWindow();
    return true;
}

QTextBrowser* QtHelpOpener::window() const
{
    return window_;
}

void QtHelpOpener::closeWindow()
{
    if (window_)
        window_->close();
}

// ---- Registry ----

void InstallQtServices()
{
    InstallServices({std::make_shared<QtMessageService>(), std::make_shared<QtDialogRunner>(),
                     std::make_shared<QtFileDialogs>(), std::make_shared<QtSettings>(),
                     std::make_shared<QtLauncher>(), std::make_shared<QtHelpOpener>()});
}

} // namespace platform
