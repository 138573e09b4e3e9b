// Every window and palette, at the desktop's font and at 1.25 times it: once shown,
// each label, button, check box, column heading and text box the program wrote shows
// its text whole, and no list or tree needs a horizontal scroll bar for its own rows.
// What the user typed scrolls in its box, and the title is the window manager's.

#include "frame_documents.h"
#include "page_in_view.h"
#include "window_fixture.h"

#include "document/field_limits.h"
#include "document/pointer_texts.h"
#include "platform/printer_service.h"
#include "platform/printer_setup_dialog.h"
#include "platform/qt_services.h"
#include "platform/toolkit_translation.h"
#include "platform/window_fit.h"
#include "platform/x11_connection.h"
#include "runtime/errors.h"
#include "shell/state.h"
#include "support/key_presses.h"
#include "support/private_x_server.h"
#include "support/screen_ratio.h"
#include "support/window_manager_view.h"
#include "support/within_reach.h"
#include "prefs/environment_options.h"
#include "prefs/panels_dialog.h"
#include "printing/generation_progress_window.h"
#include "printing/form3_print.h"
#include "printing/print_job.h"
#include "printing/print_parameters_window.h"
#include "printing/preview_window.h"
#include "printing/print_progress_window.h"
#include "printing/table_panel.h"
#include "printing/table_wizard.h"
#include "tools/align_palette.h"
#include "tools/field_editor_dialog.h"
#include "tools/guide_lines_dialog.h"
#include "tools/label_text_dialog.h"
#include "tools/picture_list_dialog.h"
#include "tools/property_page.h"
#include "tools/template_chooser.h"
#include "tools/transformation_panel.h"
#include "tools/zoom_palette.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QProcess>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QFile>
#include <QMenu>
#include <QLineEdit>
#include <QMainWindow>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QWindow>
#include <QTreeView>

#include <xcb/xcb.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct WindowCase {
    const char* name;
    std::function<QWidget*()> open;
    std::function<void()> drop;
    // Run once the window is up: the user typing into it or the program writing into it.
    std::function<void(QWidget*)> whileUp = nullptr;
    // Whatever whileUp does, the window keeps the size it was shown at.
    bool keepsSize = false;
};

template <class W>
WindowCase Window(const char* name, std::function<void()> before = [] {})
{
    return {name, [before] {
                before();
                return static_cast<QWidget*>(&Instance<W>());
            },
            [] { DropInstance<W>(); }};
}

// The printer set-up dialog is made for each capture, not kept as an instance.
WindowCase PrinterSetup()
{
    static std::unique_ptr<platform::PrinterSetupDialog> dialog;
    return {"printer set-up",
            [] {
                dialog = std::make_unique<platform::PrinterSetupDialog>(
                    platform::PrinterSettings{platform::Printers().CurrentDeviceName(), {}, {}, 0, 9,
                                              platform::kPortrait},
                    nullptr);
                return static_cast<QWidget*>(dialog.get());
            },
            [] { dialog.reset(); }};
}

// The preferences of a document whose clone zones reach past 100 mm, as the dialog
// shows them for it.
WindowCase FilledPreferences()
{
    return {"preferences filled",
            [] {
                PrefsActivo = Entorno;
                PrefsActivo.H = 196;
                PrefsActivo.V = 275;
                PrefsActivo.x1h = PrefsActivo.x1v = 100.75;
                PrefsActivo.y1h = PrefsActivo.y1v = 144.25;
                PrefsActivo.x2h = PrefsActivo.x2v = 188.75;
                PrefsActivo.y2h = PrefsActivo.y2v = 244.25;
                frmprefs& d = Instance<frmprefs>();
                d.Form_Activate();
                // The page with the zone boxes in front, on each tab control above it.
                for (QWidget* w = d.x1h; w && w != &d; w = w->parentWidget())
                    if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
                        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                            tabs->setCurrentWidget(w);
                return static_cast<QWidget*>(&d);
            },
            [] { DropInstance<frmprefs>(); }};
}

// The rows the zoom sheet gives the property page.
void ZoomSheet()
{
    TituloPropiedades = QStringLiteral("Propiedades de ZOOM");
    NumPropiedades = 2;
    Propiedades.assign(2, FilaPropiedad{});
    Propiedades[0].nombre = QStringLiteral("Escalado de ZOOM");
    Propiedades[0].valor = QStringLiteral("15");
    Propiedades[1].nombre = QStringLiteral("ZOOM actual del documento Nuevo documento 1");
    Propiedades[1].valor = QStringLiteral("100");
}

// The farthest a position may lie from the page's origin, to the thousandth: the
// longest number the transformation panel writes into a position box.
constexpr double kFarPosition = -69999.999;

// The transformation panel on "Posición" for a field at x, as the field tool strip
// shows it.
WindowCase PositionPanel(const char* name, double x, std::function<void(QWidget*)> whileUp = nullptr,
                         bool keepsSize = false)
{
    return {name,
            [x] {
                CampoActual = Campo{};
                CampoActual.x = x;
                Form2& panel = Instance<Form2>();
                panel.selecciona(QStringLiteral("POSICION"));
                return static_cast<QWidget*>(&panel);
            },
            [] { DropInstance<Form2>(); }, std::move(whileUp), keepsSize};
}

// The user types text over what box holds, from the keyboard.
void TypeInto(QWidget* window, QLineEdit* box, const QString& text)
{
    QApplication::setActiveWindow(window);
    box->setFocus();
    box->selectAll();
    testsupport::TypeKeys(box, text);
    ASSERT_EQ(box->text(), text);
}

// ... and leaves the box with Tab.
void TypeAndLeave(QWidget* window, QLineEdit* box, const QString& text)
{
    TypeInto(window, box, text);
    testsupport::PressKey(box, Qt::Key_Tab);
    ASSERT_FALSE(box->hasFocus());
}

// The guide lines dialog with one guide, whose row the user edits in place.
WindowCase GuideRowTyped()
{
    return {"guide lines, a position typed",
            [] {
                PrefsActivo = Entorno;
                PrefsActivo.nguiash = 1;
                PrefsActivo.guiash = {0, 12.5};
                PrefsActivo.nguiasv = 0;
                PrefsActivo.guiasv = {0};
                return static_cast<QWidget*>(&Instance<guias>());
            },
            [] { DropInstance<guias>(); },
            [](QWidget* w) {
                auto& g = static_cast<guias&>(*w);
                g.horizontal->setCurrentRow(0);
                g.horizontal_Click();
                TypeAndLeave(&g, g.TE1, QStringLiteral("12.5000000000000000000000000000000000"));
                // The editor comes back over the row that now holds the text typed.
                g.horizontal->setCurrentRow(0);
                g.horizontal_Click();
                ASSERT_TRUE(g.TE1->isVisible());
            },
            true};
}

// An open or a save dialog as the program builds it for a document, with the
// toolkit's Spanish texts, on a machine where no file dialog has been used yet (the
// toolkit keeps its columns' widths in the user's settings).
WindowCase FileDialog(const char* name, QFileDialog::AcceptMode mode, const QString& folder = QDir::tempPath())
{
    static std::unique_ptr<QFileDialog> dialog;
    static std::unique_ptr<QTranslator> spanish;
    static std::unique_ptr<QTemporaryDir> settings;
    return {name,
            [mode, folder] {
                settings = std::make_unique<QTemporaryDir>();
                QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings->path());
                spanish.reset(platform::InstallToolkitTranslation());
                platform::FileDialogRequest request;
                request.title = QStringLiteral("Abrir documento");
                request.filter = QStringLiteral("Documentos de Velantrio (*.dv0) |*.dv0");
                request.initialDir = folder;
                dialog = platform::BuildFileDialog(request, mode);
                return static_cast<QWidget*>(dialog.get());
            },
            [] {
                dialog.reset();
                QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                                   QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
                settings.reset();
                if (spanish)
                    QCoreApplication::removeTranslator(spanish.get());
                spanish.reset();
            }};
}

// The colour dialog as the program builds it, with the toolkit's Spanish texts.
WindowCase ColourDialog()
{
    static std::unique_ptr<QColorDialog> dialog;
    static std::unique_ptr<QTranslator> spanish;
    return {"colour dialog",
            [] {
                spanish.reset(platform::InstallToolkitTranslation());
                dialog = platform::BuildColourDialog(0x00FF00);
                return static_cast<QWidget*>(dialog.get());
            },
            [] {
                dialog.reset();
                if (spanish)
                    QCoreApplication::removeTranslator(spanish.get());
                spanish.reset();
            }};
}

// A text as drawn when it marks an access key.
QString Shown(QString text)
{
    text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    return text;
}

int Advance(const QWidget* w, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

int Metric(const QWidget* w, QStyle::PixelMetric m)
{
    return w->style()->pixelMetric(m, nullptr, w);
}

// The width w's text needs, or 0 when w shows no text of its own. A label that
// breaks its text over lines needs its longest word.
int TextNeed(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || Qt::mightBeRichText(l->text()))
            return 0;
        const int chrome = 2 * l->margin() + 2 * l->frameWidth();
        if (l->wordWrap()) {
            int word = 0;
            for (const QString& part : l->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                word = std::max(word, Advance(w, part));
            return word + chrome;
        }
        return Advance(w, l->buddy() ? Shown(l->text()) : l->text()) + chrome;
    }
    // A text box shows its text unscrolled: the text, the cursor, two pixels each
    // side and the frame. The user's own paths, and what the user typed, scroll.
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        if (e->text().isEmpty() || platform::HasUserRows(e) || e->isModified())
            return 0;
        const QMargins text = e->textMargins();
        return Advance(w, e->text()) + 1 + 2 * 2 + text.left() + text.right() +
               (e->hasFrame() ? 2 * Metric(w, QStyle::PM_DefaultFrameWidth) : 0);
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        const auto* tool = qobject_cast<const QToolButton*>(w);
        if (b->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()))
            return 0;
        const int text = Advance(w, Shown(b->text()));
        if (qobject_cast<const QCheckBox*>(w))
            return Metric(w, QStyle::PM_IndicatorWidth) + Metric(w, QStyle::PM_CheckBoxLabelSpacing) + text;
        if (qobject_cast<const QRadioButton*>(w))
            return Metric(w, QStyle::PM_ExclusiveIndicatorWidth) + Metric(w, QStyle::PM_RadioButtonLabelSpacing) + text;
        return text + 2 * Metric(w, QStyle::PM_DefaultFrameWidth);
    }
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title().isEmpty() ? 0 : Advance(w, Shown(g->title()));
    return 0;
}

// The rows of a list or tree wider than its visible area, as "row text".
void WideRows(const QAbstractItemView* view, const QModelIndex& parent, int depth, std::vector<std::string>& out)
{
    const auto* tree = qobject_cast<const QTreeView*>(view);
    const int room = tree ? std::min(view->viewport()->width(), tree->columnWidth(0)) : view->viewport()->width();
    for (int row = 0; row < view->model()->rowCount(parent); ++row) {
        const QModelIndex index = view->model()->index(row, 0, parent);
        int need = view->sizeHintForIndex(index).width();
        if (tree)
            need += tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0));
        if (need > room)
            out.push_back(index.data().toString().toStdString());
        if (tree)
            WideRows(view, index, depth + 1, out);
    }
}

// The columns of a tree whose heading shows cut, in its column or at the view's edge.
void CutHeadings(const QTreeView* tree, std::vector<std::string>& out)
{
    const QHeaderView* header = tree->header();
    if (header->isHidden())
        return;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const std::string heading = tree->model()->headerData(i, Qt::Horizontal).toString().toStdString();
        const int need = header->sectionSizeHint(i);
        const int shown = std::min(header->sectionSize(i), tree->viewport()->width() - header->sectionViewportPosition(i));
        if (need > shown)
            out.push_back("heading " + heading + " needs " + std::to_string(need) + ", shows " + std::to_string(shown));
    }
}

// What does not show whole in window, one line each. The title is the window
// manager's to shorten.
std::vector<std::string> Cut(QWidget* window)
{
    std::vector<std::string> cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const int need = TextNeed(w);
        if (need > w->width())
            cut.push_back(std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() + " needs " +
                          std::to_string(need) + ", has " + std::to_string(w->width()));
        // Paths and file names scroll; the program's own rows must not.
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w);
            view && view->model() && !platform::HasUserRows(view))
            WideRows(view, view->rootIndex(), 0, cut);
        if (const auto* tree = qobject_cast<const QTreeView*>(w); tree && tree->model())
            CutHeadings(tree, cut);
    }
    return cut;
}

// What an X11 window manager reads from a mapped window's properties: its Motif
// hints, its window types in order of preference, and the least and most size it
// may be given (WM_NORMAL_HINTS).
struct X11Frame {
    std::vector<uint32_t> motif;
    std::vector<std::string> types;
    QSize minimum, maximum;
};

using testsupport::X11Property;

X11Frame ReadX11Frame(QWidget* w)
{
    X11Frame frame;
    xcb_connection_t* c = platform::X11Connection();
    if (!c)
        return frame;
    const auto window = xcb_window_t(w->winId());
    frame.motif = X11Property(c, window, "_MOTIF_WM_HINTS", XCB_GET_PROPERTY_TYPE_ANY);
    for (const uint32_t atom : X11Property(c, window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM)) {
        if (xcb_get_atom_name_reply_t* name = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr)) {
            frame.types.emplace_back(xcb_get_atom_name_name(name), size_t(xcb_get_atom_name_name_length(name)));
            std::free(name);
        }
    }
    // flags, x, y, width, height, minimum width and height, maximum width and height...
    const std::vector<uint32_t> hints = X11Property(c, window, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS);
    constexpr uint32_t MinSize = 16, MaxSize = 32;
    if (hints.size() >= 9) {
        if (hints[0] & MinSize)
            frame.minimum = QSize(int(hints[5]), int(hints[6]));
        if (hints[0] & MaxSize)
            frame.maximum = QSize(int(hints[7]), int(hints[8]));
    }
    return frame;
}

// On an X server the user shows and hides a window at the window manager's pace: a
// window hidden before the manager took in its show may never come back. Events
// are handled until the manager has put w up, or let it go when it is hidden.
void WaitForTheWindowManager(QWidget* w)
{
    if (testsupport::OnXServer()) {
        ASSERT_TRUE(testsupport::ProcessEventsUntil([w] {
            return w->isVisible() ? testsupport::SettledOnServer(w) : testsupport::WithdrawnFromServer(w);
        }));
    }
}

// Windows measured in the Fusion style; the desktop's font and style come back after.
template <class Windows>
class InFusionStyle : public Windows {
protected:
    void SetUp() override
    {
        Windows::SetUp();
        style_ = QApplication::style()->name();
        font_ = QApplication::font();
        QApplication::setStyle(QStringLiteral("Fusion"));
    }
    void TearDown() override
    {
        QApplication::setFont(font_);
        QApplication::setStyle(style_);
        Windows::TearDown();
    }
    // The desktop's font, scale times as large.
    void UseFontScale(double scale)
    {
        QFont font = font_;
        font.setPointSizeF(font_.pointSizeF() * scale);
        QApplication::setFont(font);
    }
    QString style_;
    QFont font_;
};

class WindowFitTest : public InFusionStyle<StartupWindows> {};
class DocumentWindowFitTest : public InFusionStyle<FrameWithDocuments> {
protected:
    void ExpectTheProgramsTextsWholeInTheMainWindow();
};

} // namespace

// Every window of the program and the toolkit's dialogs as the program builds them
// (the preview, which takes the screen's work area itself, apart).
std::vector<WindowCase> ProgramWindows()
{
    return {
        Window<frmSplash>("splash"),         Window<asistente>("welcome"),
        Window<selectidioma>("language"),    Window<frmAbout>("about"),
        Window<dialog>("question"),          Window<frmprefs>("preferences"),
        FilledPreferences(),
        Window<frmPers>("panels"),           Window<frmOptions>("environment options"),
        Window<esperar>("font wait"),        Window<guias>("guide lines"),
        Window<Alinear>("align"),            Window<Form4>("field editor"),
        Window<Props>("property page", ZoomSheet),      Window<EDETI>("label text"),
        Window<VentZoom>("zoom"),            Window<Form2>("transformation"),
        Window<Form1>("template chooser"),   Window<Form7>("picture list"),
        Window<asistlot2>("table wizard"),   Window<Imprimir>("print parameters"),
        Window<Progreso>("print progress"),  Window<cprog>("generation progress"),
        Window<frmMain>("main"),             PrinterSetup(),
        FileDialog("open dialog", QFileDialog::AcceptOpen),
        FileDialog("save dialog", QFileDialog::AcceptSave),
        ColourDialog(),
    };
}

TEST_F(WindowFitTest, EveryWindowShowsItsTextsWholeAtTheDesktopFontAndLarger)
{
    std::vector<WindowCase> windows = ProgramWindows();
    windows.insert(windows.end(), {
        Window<previo>("preview"),
        PositionPanel("transformation, a long position", kFarPosition),
        PositionPanel("transformation, a position typed", 0,
                      [](QWidget* w) {
                          auto& panel = static_cast<Form2&>(*w);
                          TypeAndLeave(&panel, panel.Text1, QStringLiteral("1e30"));
                          // Its digits, shown from the first.
                          EXPECT_TRUE(panel.Text1->text().startsWith(QStringLiteral("1000000000")));
                          EXPECT_EQ(panel.Text1->cursorPosition(), 0);
                      },
                      true),
        GuideRowTyped(),
        PositionPanel("transformation, a position written while up", 0,
                      [](QWidget* w) {
                          CampoActual.x = kFarPosition;
                          static_cast<Form2*>(w)->Form_Activate();
                      }),
    });
    for (const double scale : {1.0, 1.25}) {
        UseFontScale(scale);
        for (const WindowCase& c : windows) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            QWidget* w = nullptr;
            try {
                w = c.open();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "opening failed: " << e.what();
                continue;
            }
            w->show();
            QApplication::processEvents();
            if (c.whileUp) {
                // The window settles first, so that what follows alone may change it.
                for (int round = 0; round < 3; ++round)
                    QApplication::processEvents();
                const QSize shown = w->size();
                c.whileUp(w);
                QApplication::processEvents();
                if (c.keepsSize) {
                    EXPECT_TRUE(w->size() == shown) << "grew from " << shown.width() << "x" << shown.height() << " to "
                                                    << w->width() << "x" << w->height();
                }
            }
            for (const std::string& cut : Cut(w))
                ADD_FAILURE() << cut;
            w->hide();
            c.drop();
        }
    }
}

// The controls the user works with that window shows cut: partly beyond the window,
// or beyond the inside of the scroll area that holds them (whatever scrolls there
// the user reaches). One line each. A control wholly beyond is not part of what the
// window shows.
std::vector<std::string> Unreachable(QWidget* window)
{
    std::vector<std::string> lost;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || w->focusPolicy() == Qt::NoFocus)
            continue;
        QWidget* holder = window;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
                auto* scroll = qobject_cast<QScrollArea*>(area);
                holder = scroll && scroll->widget() && scroll->widget()->isAncestorOf(w) ? scroll->widget() : area;
                break;
            }
        }
        const QRect at(w->mapTo(holder, QPoint()), w->size());
        if (holder->rect().intersects(at) && !holder->rect().contains(at))
            lost.push_back(std::string(w->metaObject()->className()) + " " + w->objectName().toStdString());
    }
    return lost;
}

// A laptop's screen of 1280 x 720 device pixels at 1.5 and at 2 pixels to the pixel
// leaves 853 x 480 and 640 x 360: no window is wider or taller than the work area,
// title bar and all, and none asks for more. What a window's controls cannot give
// up scrolls inside it, where every control stays within reach.
void ExpectEveryWindowWithinTheWorkArea()
{
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    for (const WindowCase& c : ProgramWindows()) {
        SCOPED_TRACE(c.name);
        QWidget* w = c.open();
        if (qobject_cast<QMainWindow*>(w))
            w->showMaximized();
        else
            w->show();
        QApplication::processEvents();
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(free.contains(frame)) << frame.width() << "x" << frame.height() << " at " << frame.x() << ","
                                          << frame.y() << " on " << free.width() << "x" << free.height();
        EXPECT_LE(w->minimumWidth(), free.width());
        EXPECT_LE(w->minimumHeight(), free.height());
        for (const std::string& lost : Unreachable(w))
            ADD_FAILURE() << "out of reach: " << lost;
        w->hide();
        c.drop();
    }
}

// The toolkit's dialogs the program builds are placed by no design: they show
// centred over the main window, which owns them, as any dialog does.
TEST_F(WindowFitTest, TheToolkitsDialogsShowCentredOverTheMainWindow)
{
    frmMain& main = Instance<frmMain>();
    main.setGeometry(100, 80, 600, 500);
    main.show();
    QApplication::processEvents();
    const QPoint centre = main.frameGeometry().center();
    for (const WindowCase& c : {FileDialog("open dialog", QFileDialog::AcceptOpen), ColourDialog()}) {
        SCOPED_TRACE(c.name);
        QWidget* w = c.open();
        EXPECT_EQ(w->parentWidget(), &main);
        w->show();
        QApplication::processEvents();
        EXPECT_LE((w->frameGeometry().center() - centre).manhattanLength(), 8)
            << w->frameGeometry().x() << "," << w->frameGeometry().y();
        w->hide();
        c.drop();
    }
}

TEST_F(WindowFitTest, NoWindowIsLargerThanASmallScreenAtOneAndAHalfPixelsToThePixel)
{
    if (testsupport::OnScreenOfRatio(1.5, QSize(1280, 720)))
        ExpectEveryWindowWithinTheWorkArea();
}

TEST_F(WindowFitTest, NoWindowIsLargerThanASmallScreenAtTwoPixelsToThePixel)
{
    if (testsupport::OnScreenOfRatio(2, QSize(1280, 720)))
        ExpectEveryWindowWithinTheWorkArea();
}

// The open and save dialogs over a folder of documents: once its files are listed,
// the type, size and date of each show whole in their columns ("Archivo DV0", not
// "Arc…DV0"), at the desktop's font and larger; the names are the user's and may be
// cut. No file dialog changes a file: its list offers no Rename, Delete or New
// Folder, and its button for a new folder is off.
TEST_F(WindowFitTest, TheFileDialogsShowTheirOwnColumnsWholeAndTheOpenDialogChangesNoFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Sorteos de la asociación")));
    for (const char* name : {"Sorteos de la asociación/navidad.dv0", "participaciones del sorteo.dv0", "OTRO.DV0"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1500, 'x'));
    }
    for (const double scale : {1.0, 1.25}) {
        UseFontScale(scale);
        for (const auto mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
            const bool open = mode == QFileDialog::AcceptOpen;
            SCOPED_TRACE(std::string(open ? "open" : "save") + " at " + std::to_string(scale));
            const WindowCase c = FileDialog("file dialog", mode, folder.path());
            auto* dialog = static_cast<QFileDialog*>(c.open());
            dialog->show();
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_TRUE(view);
            const QDeadlineTimer bound(20000);
            while (view->model()->rowCount(view->rootIndex()) < 3 && !bound.hasExpired())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            ASSERT_EQ(view->model()->rowCount(view->rootIndex()), 3);
            for (int round = 0; round < 5; ++round)
                QApplication::processEvents();
            const QHeaderView* header = view->header();
            for (int row = 0; row < 3; ++row) {
                for (int column = 1; column < header->count(); ++column) {
                    const QModelIndex index = view->model()->index(row, column, view->rootIndex());
                    const int shown = std::min(header->sectionSize(column),
                                               view->viewport()->width() - header->sectionViewportPosition(column));
                    EXPECT_LE(view->sizeHintForIndex(index).width(), shown)
                        << index.data().toString().toStdString() << " in column " << column;
                }
            }

            const QModelIndex sub = view->model()->index(0, 0, view->rootIndex());
            ASSERT_EQ(sub.data().toString(), QStringLiteral("Sorteos de la asociación"));
            view->setCurrentIndex(sub);
            // The list's own menu, as a right click on the folder opens it; the user
            // looks at it and leaves it.
            std::vector<std::string> offered;
            bool shown = false;
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                shown = true;
                for (QAction* a : menu->actions())
                    if (a->isEnabled() && a->isVisible() && a->objectName().startsWith(QLatin1String("qt_")))
                        offered.push_back(a->objectName().toStdString());
                menu->close();
            });
            emit view->customContextMenuRequested(view->visualRect(sub).center());
            QApplication::processEvents();
            ASSERT_TRUE(shown) << "the list shows no menu of its own";
            const std::vector<std::string> changing = {"qt_rename_action", "qt_delete_action", "qt_new_folder_action"};
            for (const std::string& action : changing) {
                EXPECT_EQ(std::find(offered.begin(), offered.end(), action), offered.end()) << action;
            }
            auto* newFolder = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
            ASSERT_TRUE(newFolder);
            EXPECT_FALSE(newFolder->isVisible() && newFolder->isEnabled());
            dialog->hide();
            c.drop();
        }
    }
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Sorteos de la asociación/navidad.dv0"))));
}

// A click where the user sees a button, as the window system delivers it: to the
// window, which finds the control under the pointer on the press and hands the
// release to the same control.
void ClickInWindow(QWidget* window, QPoint at)
{
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPointF local(at);
    const QPointF global(window->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &release);
}

// A position typed long into the transformation panel, then "Aplicar" clicked: the
// box is left as the click comes, and the click lands on "Aplicar", which refuses
// the position.
TEST_F(WindowFitTest, ClickingAplicarAfterTypingALongPositionReachesAplicar)
{
    testsupport::Scripted& services = testsupport::Services();
    for (const double scale : {1.0, 1.25}) {
        SCOPED_TRACE(scale);
        UseFontScale(scale);
        const WindowCase position = PositionPanel("transformation", 0);
        auto& panel = static_cast<Form2&>(*position.open());
        panel.show();
        QApplication::processEvents();
        TypeInto(&panel, panel.Text1, QStringLiteral("1e30"));
        const QSize size = panel.size();
        services.messages->expect(platform::vbOK);
        ClickInWindow(&panel, panel.Command2->geometry().center());
        QApplication::processEvents();
        ASSERT_EQ(services.messages->shown.size(), 1u) << "the click missed Aplicar";
        EXPECT_EQ(services.messages->shown[0].text, rt::DefaultDescription(rt::ErrOverflow));
        EXPECT_TRUE(panel.size() == size);
        services.messages->shown.clear();
        panel.hide();
        position.drop();
    }
}

namespace {

// What a box cuts of the text it shows, in a line; empty when it shows it whole: a
// label narrower than it asks to be for its text, a text box (a list's too) than its
// text, frame, margins and the cursor's pixel need.
std::string CutOfItsText(QWidget* box)
{
    const std::string name = box->objectName().toStdString();
    if (auto* combo = qobject_cast<QComboBox*>(box))
        box = combo->lineEdit();
    int need = 0, room = 0;
    if (const auto* label = qobject_cast<const QLabel*>(box)) {
        need = label->sizeHint().width();
        room = label->width();
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(box)) {
        need = TextNeed(edit);
        room = edit->width();
    }
    if (need <= room)
        return "";
    return name + " needs " + std::to_string(need) + " px for «" +
           (qobject_cast<QLabel*>(box) ? qobject_cast<QLabel*>(box)->text() : qobject_cast<QLineEdit*>(box)->text())
               .toStdString() +
           "» and has " + std::to_string(room);
}

} // namespace

// The main window maximised on a laptop's screen, a document open and the poll
// run: each box and panel the program writes texts into shows whole the longest it
// writes there (the largest size a field keeps, the highest next field, positions
// as far from the page as a box at its largest at the lowest zoom reaches, the
// largest box's sizes), the main window staying within the screen.
void DocumentWindowFitTest::ExpectTheProgramsTextsWholeInTheMainWindow()
{
    frmMain& m = main();
    Form3& doc = OpenDocument(QStringLiteral("Sorteo"));
    m.showMaximized();
    // A label, selected: the poll shows its size in the size box.
    services().dialogs->expect([](QWidget* w) {
        EDETI& d = *static_cast<EDETI*>(w);
        d.Text1->setText(QStringLiteral("Sorteo"));
        d.Command1[0]->click();
    });
    doc.InsertaEtiqueta(static_cast<Single>(doc.OrigenLienzoX + 20), static_cast<Single>(doc.OrigenLienzoY + 20));
    ASSERT_EQ(doc.PICTEXT->UBound(), 1);
    doc.VISUAL(1, 0);
    m.Timer1_Timer();
    QApplication::processEvents();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    constexpr double far = -12000.5;
    const struct {
        const char* what;
        QWidget* box;
        std::function<void()> write;
    } cases[] = {
        {"the largest size", m.Combo1,
         [&m, &doc] {
             doc.Campos[1].tamano = -(kMaxFontPoints - 0.1);
             m.Timer1_Timer();
             ASSERT_EQ(m.Combo1->currentText(), TextoTamanoFuente(doc.Campos[1].tamano));
         }},
        {"the highest next field", m.Text4, [&m] { m.UpDown1->setValue(29999); }},
        {"the pointer", m.Panels[1], [&doc] { doc.TextoEstado(TextoPuntero(far, far)); }},
        {"the pointer over a field", m.Panels[1], [&doc] { doc.TextoEstado(TextoCursorCampo(far, far)); }},
        {"a selection dragged", m.Panels[1], [&doc] { doc.TextoEstado(TextoMoviendo(far, far)); }},
        {"a frame resized", m.Panels[1], [&doc] { doc.TextoEstado(TextoMedidas(kMaxBoxMm, kMaxBoxMm)); }},
        {"the coordinates beside the pointer", doc.labelx, [&doc] { doc.labelx->setText(TextoCoordenadas(far, far)); }},
        {"the corner of a field dragged", doc.labelx, [&doc] { doc.labelx->setText(TextoEsquina(far, far)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        QApplication::processEvents();
        EXPECT_EQ(CutOfItsText(c.box), "");
        for (QWidget* panel : {m.Panels[2].data(), m.Panels[3].data(), m.Panels[4].data()})
            EXPECT_EQ(CutOfItsText(panel), "");
        EXPECT_TRUE(free.contains(m.frameGeometry()));
        const QRect bar(m.sbStatusBar->mapTo(&m, QPoint()), m.sbStatusBar->size());
        EXPECT_TRUE(m.rect().contains(bar)) << "the status bar " << bar.width() << "x" << bar.height() << " at "
                                            << bar.y() << " in a window " << m.height() << " high";
    }
}

TEST_F(DocumentWindowFitTest, TheMainWindowShowsTheProgramsTextsWholeAtOnePixelToThePixel)
{
    ExpectTheProgramsTextsWholeInTheMainWindow();
}

TEST_F(DocumentWindowFitTest, TheMainWindowShowsTheProgramsTextsWholeAtOneAndAHalfPixelsToThePixel)
{
    if (testsupport::OnScreenOfRatio(1.5, QSize(1280, 720)))
        ExpectTheProgramsTextsWholeInTheMainWindow();
}

TEST_F(DocumentWindowFitTest, TheMainWindowShowsTheProgramsTextsWholeAtTwoPixelsToThePixel)
{
    if (testsupport::OnScreenOfRatio(2, QSize(1280, 720)))
        ExpectTheProgramsTextsWholeInTheMainWindow();
}

// The document window's table panel starts folded to a strip beside the page: no
// text of the panel shows there cut to fragments, at either font.
TEST_F(DocumentWindowFitTest, TheFoldedTablePanelShowsNoCutText)
{
    for (const double scale : {1.0, 1.25}) {
        SCOPED_TRACE(scale);
        UseFontScale(scale);
        Form3& doc = OpenDocument(QStringLiteral("Documento%1").arg(scale));
        QApplication::processEvents();
        TablePanel* panel = doc.PanelTabla();
        ASSERT_TRUE(panel && panel->isVisible());
        ASSERT_FALSE(panel->Desplegado());
        for (const std::string& cut : Cut(panel))
            ADD_FAILURE() << cut;
    }
}

TEST_F(WindowFitTest, FixedWindowsHaveNoMinimiseOrMaximiseButtonAndKeepTheirSize)
{
    enum Sizing { Fixed, Sizable };
    const struct {
        WindowCase window;
        Qt::WindowType type;
        bool closeBox;
        Sizing sizing;
    } cases[] = {
        {Window<asistente>("welcome"), Qt::Dialog, true, Fixed},
        {Window<frmAbout>("about"), Qt::Dialog, true, Fixed},
        {Window<dialog>("question"), Qt::Dialog, false, Fixed},
        {Window<frmprefs>("preferences"), Qt::Dialog, false, Fixed},
        {Window<frmOptions>("environment options"), Qt::Dialog, true, Fixed},
        {Window<frmPers>("panels"), Qt::Tool, true, Fixed},
        {Window<EDETI>("label text"), Qt::Dialog, false, Fixed},
        {Window<guias>("guide lines"), Qt::Dialog, true, Fixed},
        {Window<Form2>("transformation"), Qt::Tool, true, Fixed},
        {Window<Form4>("field editor"), Qt::Tool, true, Fixed},
        {Window<Alinear>("align"), Qt::Tool, true, Fixed},
        {Window<Form7>("picture list"), Qt::Tool, false, Fixed},
        {Window<Form1>("template chooser"), Qt::Dialog, true, Fixed},
        {Window<asistlot2>("table wizard"), Qt::Dialog, true, Fixed},
        {Window<Imprimir>("print parameters"), Qt::Dialog, false, Fixed},
        {Window<Progreso>("print progress"), Qt::Dialog, false, Fixed},
        {Window<Props>("property page", ZoomSheet), Qt::Tool, true, Sizable},
        {Window<VentZoom>("zoom"), Qt::Tool, true, Sizable},
        {Window<cprog>("generation progress"), Qt::Dialog, false, Sizable},
        {PrinterSetup(), Qt::Dialog, true, Fixed},
        // The toolkit's modal dialogs, as the program builds them: minimised, they
        // would leave the program waiting with nothing on the screen.
        {FileDialog("open dialog", QFileDialog::AcceptOpen), Qt::Dialog, true, Sizable},
        {FileDialog("save dialog", QFileDialog::AcceptSave), Qt::Dialog, true, Sizable},
        {ColourDialog(), Qt::Dialog, true, Fixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.name);
        QWidget* w = c.window.open();
        // Shown as it first is, then again after a modal run of it: the frame holds
        // every time the window is shown.
        for (const bool afterModal : {false, true}) {
            SCOPED_TRACE(afterModal ? "shown again after a modal run" : "shown first");
            if (afterModal) {
                w->hide();
                WaitForTheWindowManager(w);
                const Qt::WindowModality before = w->windowModality();
                w->setWindowModality(Qt::ApplicationModal);
                w->show();
                WaitForTheWindowManager(w);
                // A dialog closes as its buttons and Escape close it, which drops its
                // native window: the next show makes a new one.
                if (auto* dialog = qobject_cast<QDialog*>(w))
                    dialog->reject();
                else
                    w->hide();
                WaitForTheWindowManager(w);
                w->setWindowModality(before);
            }
            w->show();
            QApplication::processEvents();
            const Qt::WindowFlags flags = w->windowFlags();
            EXPECT_EQ(w->windowType(), c.type);
            EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
            EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
            EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
            EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
            EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.closeBox);
            EXPECT_EQ(w->minimumSize() == w->maximumSize(), c.sizing == Fixed)
                << w->minimumWidth() << "x" << w->minimumHeight() << " to " << w->maximumWidth() << "x" << w->maximumHeight();
            if (QGuiApplication::platformName() == QLatin1String("xcb")) {
                // What the window manager reads: the flags alone leave it free to draw
                // minimise and maximise and to resize a fixed window.
                constexpr uint32_t Functions = 1, Decorations = 2, FuncResize = 2, FuncMove = 4, FuncClose = 32;
                constexpr uint32_t DecorBorder = 2, DecorResize = 4, DecorTitle = 8, DecorMenu = 16;
                const bool fixed = c.sizing == Fixed;
                const std::vector<uint32_t> motif = {
                    Functions | Decorations, FuncMove | (c.closeBox ? FuncClose : 0) | (fixed ? 0 : FuncResize),
                    DecorBorder | DecorTitle | (c.closeBox ? DecorMenu : 0) | (fixed ? 0 : DecorResize), 0, 0};
                const std::vector<std::string> types = {
                    "_NET_WM_WINDOW_TYPE_TOOLBAR",
                    c.type == Qt::Tool ? "_NET_WM_WINDOW_TYPE_UTILITY" : "_NET_WM_WINDOW_TYPE_DIALOG",
                    "_NET_WM_WINDOW_TYPE_NORMAL"};
                // Read once the window is up where the window manager put it and the
                // hints hold what the window is; on a loaded machine that comes late.
                X11Frame x;
                auto hintsHold = [&] {
                    x = ReadX11Frame(w);
                    const bool sized = fixed ? x.minimum == w->size() && x.maximum == w->size()
                                             : !(x.minimum.isValid() && x.minimum == x.maximum);
                    return testsupport::SettledOnServer(w) && x.motif == motif && x.types == types && sized;
                };
                testsupport::ProcessEventsUntil(hintsHold);
                EXPECT_TRUE(testsupport::SettledOnServer(w));
                EXPECT_EQ(x.motif, motif);
                EXPECT_EQ(x.types, types);
                if (fixed) {
                    EXPECT_EQ(x.minimum, w->size());
                    EXPECT_EQ(x.maximum, w->size());
                } else {
                    EXPECT_FALSE(x.minimum.isValid() && x.minimum == x.maximum);
                }
                // What the window manager made of them: the actions it offers, once it
                // has taken in the hints the window has now.
                if (testsupport::WindowManagerRuns()) {
                    std::vector<std::string> actions;
                    auto offers = [&actions](const char* action) {
                        return std::find(actions.begin(), actions.end(), action) != actions.end();
                    };
                    testsupport::ProcessEventsUntil([&] {
                        actions = testsupport::AllowedActions(w);
                        return !offers("MINIMIZE") && !offers("MAXIMIZE_HORZ") && !offers("MAXIMIZE_VERT") &&
                               offers("MOVE") && !(fixed && offers("RESIZE"));
                    });
                    EXPECT_FALSE(offers("MINIMIZE"));
                    EXPECT_FALSE(offers("MAXIMIZE_HORZ") || offers("MAXIMIZE_VERT"));
                    EXPECT_TRUE(offers("MOVE"));
                    if (fixed) {
                        EXPECT_FALSE(offers("RESIZE"));
                    }
                }
            }
        }
        w->hide();
        c.window.drop();
    }
}

// A control placed by its design rectangle after its window has grown for its texts
// lands where the grown layout puts it, among the controls the growth moved, not
// where the design font would have put it.
TEST_F(WindowFitTest, AControlPlacedAfterItsWindowGrewLandsInTheGrownLayout)
{
    // The table wizard switched to shares places its line and buttons again, below
    // the share boxes' frame, which grew with the window.
    for (const double scale : {1.0, 1.25}) {
        SCOPED_TRACE(scale);
        UseFontScale(scale);
        asistlot2& wizard = Instance<asistlot2>();
        wizard.show();
        QApplication::processEvents();
        wizard.LOTEROS->click();
        QApplication::processEvents();
        ASSERT_TRUE(wizard.Frame3->isVisible());
        const QRect frame = wizard.Frame3->geometry();
        const QRect line = wizard.Frame2->geometry();
        const QRect ok = wizard.Command1[0]->geometry();
        const QRect cancel = wizard.Command1[1]->geometry();
        EXPECT_GT(line.top(), frame.bottom());
        EXPECT_GT(ok.top(), line.bottom());
        EXPECT_EQ(ok.top(), cancel.top());
        EXPECT_LT(ok.right(), cancel.left());
        EXPECT_NEAR(cancel.right(), frame.right(), 2) << "one design column";
        EXPECT_TRUE(wizard.rect().contains(cancel));
        EXPECT_LT(wizard.height() - cancel.bottom(), 2 * (cancel.top() - line.bottom())) << "no room left empty";
        for (const std::string& cut : Cut(&wizard))
            ADD_FAILURE() << cut;
        wizard.hide();
        DropInstance<asistlot2>();
    }
    QApplication::setFont(font_);

    // A window that grows twice: the second growth goes on from the first, and a
    // control placed afterwards at the design rectangle of one placed before lands on it.
    QDialog window;
    window.resize(platform::TwipsToPixelsX(&window, 3000), platform::TwipsToPixelsY(&window, 1200));
    auto* label = new QLabel(&window);
    platform::PlaceTwips(label, 120, 120, 1500, 300);
    platform::KeepTextsFitting(&window);
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(platform::DesignScale(&window), 1.0);
    double grown = 1.0;
    for (int growth = 1; growth <= 2; ++growth) {
        SCOPED_TRACE(growth);
        QString text;
        while (label->fontMetrics().horizontalAdvance(text) < label->width() * 1.2)
            text += QStringLiteral("m");
        label->setText(text);
        QApplication::processEvents();
        EXPECT_GT(platform::DesignScale(&window), grown * 1.1);
        grown = platform::DesignScale(&window);
    }
    auto* placed = new QLabel(&window);
    platform::PlaceTwips(placed, 120, 120, 1500, 300);
    const QRect before = label->geometry();
    const QRect after = placed->geometry();
    EXPECT_LE(std::abs(after.left() - before.left()), 1);
    EXPECT_LE(std::abs(after.top() - before.top()), 1);
    EXPECT_LE(std::abs(after.width() - before.width()), 2);
    EXPECT_LE(std::abs(after.height() - before.height()), 2);
}

// The preview takes the screen's work area, title bar and all: its frame, where the
// user moves and closes it, lies within the work area, from its top-left corner.
TEST_F(WindowFitTest, ThePreviewsFrameLiesWithinTheWorkArea)
{
    previo& preview = Instance<previo>();
    preview.show();
    // On an X server: once it stands where the window manager put it.
    if (testsupport::OnXServer()) {
        EXPECT_TRUE(testsupport::ProcessEventsUntil([&preview] { return testsupport::SettledOnServer(&preview); }));
    }
    QApplication::processEvents();
    const QRect free = preview.screen()->availableGeometry();
    const QRect frame = preview.frameGeometry();
    EXPECT_TRUE(free.contains(frame)) << frame.width() << "x" << frame.height() << " at " << frame.x() << ","
                                      << frame.y() << " on " << free.width() << "x" << free.height();
    EXPECT_EQ(frame.topLeft(), free.topLeft());
    EXPECT_GE(frame.width(), free.width() - 16);
    preview.hide();
    DropInstance<previo>();
}

// The hints above are written for X11 window managers only: the table runs again in
// a process of its own on a private X server, with a window manager (openbox) that
// says which actions it offers on each window.
TEST(WindowFrameOnX11, FixedWindowsTellTheWindowManager)
{
    testsupport::RunOnPrivateXServer(
        QStringLiteral("WindowFitTest.FixedWindowsHaveNoMinimiseOrMaximiseButtonAndKeepTheirSize"), true);
}

TEST(WindowFrameOnX11, ThePreviewsFrameLiesWithinTheWorkArea)
{
    testsupport::RunOnPrivateXServer(QStringLiteral("WindowFitTest.ThePreviewsFrameLiesWithinTheWorkArea"), true);
}

TEST_F(WindowFitTest, TextsChangedWhileAWindowIsUpStillShowWhole)
{
    // Each transformation shows its own captions and units.
    Form2& panel = Instance<Form2>();
    panel.show();
    for (int row = 0; row < panel.List1->count(); ++row) {
        SCOPED_TRACE(panel.List1->item(row)->text().toStdString());
        panel.List1->setCurrentRow(row);
        QApplication::processEvents();
        for (const std::string& cut : Cut(&panel))
            ADD_FAILURE() << cut;
    }
    panel.hide();
    DropInstance<Form2>();

    // The test page button names the page chosen.
    ImpPaginas = 250;
    Imprimir& print = Instance<Imprimir>();
    print.show();
    print.prueba->setText(QStringLiteral("248"));
    QApplication::processEvents();
    for (const std::string& cut : Cut(&print))
        ADD_FAILURE() << cut;
    print.hide();
    DropInstance<Imprimir>();
    ImpPaginas = 0;
}

// The guide lines window is titled for the document it works on. The window manager
// shortens a long title; the window keeps the size it has for a short one.
TEST_F(DocumentWindowFitTest, TheGuideWindowDoesNotGrowWithTheDocumentsTitle)
{
    const QString captions[] = {
        QStringLiteral("Nuevo  1"),
        QStringLiteral("/home/usuario/Documentos/Sorteos de la asociación/2026/Navidad/participaciones.dv0"),
    };
    for (const double scale : {1.0, 1.25}) {
        SCOPED_TRACE(scale);
        UseFontScale(scale);
        std::vector<QSize> sizes;
        for (const QString& caption : captions) {
            OpenDocument(caption);
            services().dialogs->expect([&sizes](QWidget* w) {
                w->show();
                QApplication::processEvents();
                sizes.push_back(w->size());
                static_cast<guias*>(w)->Command1_Click(1);
            });
            main().lineasguia();
        }
        ASSERT_EQ(sizes.size(), 2u);
        EXPECT_TRUE(sizes[0] == sizes[1]) << sizes[0].width() << "x" << sizes[0].height() << " for a short title, "
                                          << sizes[1].width() << "x" << sizes[1].height() << " for a long one";
    }
}

// ---- Frames on a real screen, as the window manager draws them ----

namespace {

// Run by StartUpOnX11 and SmallScreenOnX11 on private X servers; left out of every
// other run.
const bool startsOnX11 = testsupport::OnlyOnPrivateXServer(
    "MainWindowOnTheServer.*", "StartUpOnX11.TheMainWindowStartsMaximisedWhateverTheWindowManagersTiming");
// Run there at each scale.
const bool smallScreenAtOneAndAHalf = testsupport::OnlyOnPrivateXServer(
    "WindowsOnASmallScreen.*", "SmallScreenOnX11.EveryWindowsFrameLiesWithinTheWorkAreaAtOneAndAHalfPixelsToThePixel");
const bool smallScreenAtTwo = testsupport::OnlyOnPrivateXServer(
    "WindowsOnASmallScreen.*", "SmallScreenOnX11.EveryWindowsFrameLiesWithinTheWorkAreaAtTwoPixelsToThePixel");

const bool startAtOneAndAHalf = testsupport::OnlyOnPrivateXServer(
    "MainWindowStartOnASmallScreen.*",
    "SmallScreenOnX11.EveryWindowsFrameLiesWithinTheWorkAreaAtOneAndAHalfPixelsToThePixel");
const bool startAtTwo = testsupport::OnlyOnPrivateXServer(
    "MainWindowStartOnASmallScreen.*", "SmallScreenOnX11.EveryWindowsFrameLiesWithinTheWorkAreaAtTwoPixelsToThePixel");
const bool startAtOne = testsupport::OnlyOnPrivateXServer(
    "MainWindowStartOnASmallScreen.StartsMaximisedAndIsRestoredWithinTheWorkAreaWhateverRectangleIsKept:"
    "MainWindowStartOnASmallScreen.AWindowLetGoAtASizeTheProgramGaveItComesWithinTheWorkArea",
    "SmallScreenOnX11.TheMainWindowStartsMaximisedAndIsRestoredWithinTheWorkAreaAtOnePixelToThePixel");

std::string Described(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
}

// w, shown, once it stands where the window manager put it: its frame, title bar
// and all, lies within the work area.
void ExpectFrameWithinTheWorkArea(QWidget* w)
{
    if (!w->isVisible())
        w->show();
    ASSERT_TRUE(testsupport::ProcessEventsUntil([w] { return testsupport::SettledOnServer(w); }))
        << "the window never settled where the program takes it to be: "
        << Described(testsupport::FrameOnServer(w).frame);
    const QRect frame = testsupport::FrameOnServer(w).frame;
    const QRect area = testsupport::WorkAreaOnServer();
    EXPECT_TRUE(area.contains(frame)) << "frame " << Described(frame) << " on a work area of " << Described(area);
}

// A window manager the test starts, slows and stops itself.
class OwnWindowManager {
public:
    ~OwnWindowManager() { Stop(); }
    bool Start() { return testsupport::StartWindowManager(process_); }
    void Pause() { Signal(SIGSTOP); }
    void Resume() { Signal(SIGCONT); }
    void Stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        Resume();
        process_.terminate();
        if (!process_.waitForFinished(10000))
            process_.kill();
        process_.waitForFinished();
    }

private:
    void Signal(int signal)
    {
        if (process_.state() != QProcess::NotRunning)
            ::kill(pid_t(process_.processId()), signal);
    }
    QProcess process_;
};

class MainWindowOnTheServer : public StartupWindows {
protected:
    void SetUp() override
    {
        if (!testsupport::OnXServer())
            GTEST_SKIP() << "runs on a private X server (StartUpOnX11)";
        StartupWindows::SetUp();
    }
};

class WindowsOnASmallScreen : public FrameWithDocuments {
protected:
    void SetUp() override
    {
        if (!testsupport::OnXServer())
            GTEST_SKIP() << "runs on a private X server (SmallScreenOnX11)";
        FrameWithDocuments::SetUp();
        // Maximised only once the window manager has taken in the show: asked
        // before the toolkit has seen the window mapped, the state is written where
        // a window manager that has already read it never looks again.
        ASSERT_TRUE(testsupport::ProcessEventsUntil([this] { return testsupport::SettledOnServer(&main()); }));
        main().showMaximized();
        ASSERT_TRUE(testsupport::ProcessEventsUntil([this] {
            const testsupport::ShownFrame shown = testsupport::FrameOnServer(&main());
            return testsupport::SettledOnServer(&main()) && shown.maximised &&
                   shown.frame == testsupport::WorkAreaOnServer();
        })) << "the main window was never maximised: " << Described(testsupport::FrameOnServer(&main()).frame)
            << ", maximised " << testsupport::FrameOnServer(&main()).maximised;
    }
};

// The main window as a fresh start of the program shows it, on a small screen.
class MainWindowStartOnASmallScreen : public StartupWindows {
protected:
    void SetUp() override
    {
        if (!testsupport::OnXServer())
            GTEST_SKIP() << "runs on a private X server (SmallScreenOnX11)";
        StartupWindows::SetUp();
    }
};

// The main window, as the window manager holds it: maximised, its frame the work
// area.
bool HeldMaximised(QWidget* main)
{
    const testsupport::ShownFrame shown = testsupport::FrameOnServer(main);
    return testsupport::SettledOnServer(main) && shown.maximised && shown.frame == testsupport::WorkAreaOnServer();
}

std::string FrameSaid(QWidget* main)
{
    const testsupport::ShownFrame shown = testsupport::FrameOnServer(main);
    return "frame " + Described(shown.frame) + (shown.maximised ? ", maximised" : ", not maximised") +
           ", on a work area of " + Described(testsupport::WorkAreaOnServer());
}

// w, once every scroll area round it is turned to it, shows whole inside each
// widget round it up to its window; else where it is cut, in a line. (Its size is
// the design's: the narrow strip's buttons are smaller than the style would make
// them.)
std::string CutWhenScrolledTo(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            area->ensureWidgetVisible(w, 0, 0);
    QApplication::processEvents();
    if (!w->isVisible())
        return "not shown";
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        const QRect at(w->mapTo(p, QPoint()), w->size());
        if (!p->rect().contains(at))
            return "cut by " + p->objectName().toStdString() + ": " + Described(at) + " in " + Described(p->rect());
        if (p->isWindow())
            break;
    }
    return "";
}

// Starts the program as the user does, past its welcome window.
frmMain* StartPastTheWelcomeWindow()
{
    testsupport::Services().dialogs->expect([](QWidget* w) {
        auto* welcome = qobject_cast<asistente*>(w);
        ASSERT_NE(welcome, nullptr);
        welcome->Command1[4]->click();
        welcome->Timer1.tick();
    });
    Main();
    return PeekInstance<frmMain>();
}

// What the title bar's restore button does: the window manager is asked to take
// the window out of its maximised state.
// The user's maximise (or restore) through the window manager, as its title bar's
// button asks for it.
void AskWindowManagerAsTheUser(QWidget* window, bool maximise)
{
    xcb_connection_t* c = platform::X11Connection();
    ASSERT_NE(c, nullptr);
    constexpr uint32_t Remove = 0, Add = 1, FromTheUser = 2;
    platform::X11AskWindowManager(c, xcb_window_t(window->winId()), "_NET_WM_STATE",
                                  {maximise ? Add : Remove, platform::X11Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                                   platform::X11Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"), FromTheUser, 0});
}

void RestoreByTheWindowManager(QWidget* window)
{
    AskWindowManagerAsTheUser(window, false);
}

// Maximised as the program takes it too: its window and the toolkit's say so.
bool TakenMaximised(QWidget* main)
{
    const QWindow* handle = main->windowHandle();
    return handle && main->isMaximized() && (handle->windowStates() & Qt::WindowMaximized);
}

// The main window, not maximised, settled where the window manager and the program
// take it to be, its frame within the work area.
bool RestoredWithin(QWidget* main)
{
    const testsupport::ShownFrame shown = testsupport::FrameOnServer(main);
    return !shown.maximised && !main->isMaximized() && testsupport::SettledOnServer(main) &&
           testsupport::WorkAreaOnServer().contains(shown.frame);
}

// Restored within the work area once the window manager and the program are done
// with it, and still so after every event either had left to send is handled and
// the window manager has answered again: not merely at some moment on the way.
void ExpectRestoredWithinTheWorkArea(QWidget* main)
{
    ASSERT_TRUE(testsupport::ProcessEventsUntil([main] { return RestoredWithin(main); })) << FrameSaid(main);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(testsupport::ProcessEventsUntil([main] { return testsupport::SettledOnServer(main); }))
        << FrameSaid(main);
    EXPECT_TRUE(RestoredWithin(main)) << "afterwards: " << FrameSaid(main);
}

} // namespace

// Fresh starts of the program with the window manager in time, slowed (stopped while
// the program shows its main window, going on a while later) or started only once
// the main window is up: the main window ends maximised every time, held so by the
// window manager, its frame the work area.
TEST_F(MainWindowOnTheServer, StartsMaximisedWhateverTheWindowManagersTiming)
{
    enum Timing { InTime, Slowed, Late };
    const char* const timings[] = {"in time", "slowed", "late"};
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> pause(0, 1500);
    for (int start = 0; start < 20; ++start) {
        const auto timing = Timing(start % 3);
        SCOPED_TRACE("start " + std::to_string(start) + ", the window manager " + timings[timing]);
        OwnWindowManager manager;
        if (timing != Late) {
            ASSERT_TRUE(manager.Start());
        }
        if (timing == Slowed) {
            manager.Pause();
            // How long the manager stays behind is no concern of the program's.
            QTimer::singleShot(pause(random), qApp, [&manager] { manager.Resume(); });
        }
        frmMain* main = StartPastTheWelcomeWindow();
        ASSERT_NE(main, nullptr);
        if (timing == Late) {
            // Alone, the window takes the work area itself.
            ASSERT_TRUE(testsupport::ProcessEventsUntil([main] {
                return testsupport::SettledOnServer(main) &&
                       testsupport::FrameOnServer(main).frame == testsupport::WorkAreaOnServer();
            })) << Described(testsupport::FrameOnServer(main).frame);
            ASSERT_TRUE(manager.Start());
        }
        auto maximised = [main] {
            const testsupport::ShownFrame shown = testsupport::FrameOnServer(main);
            return testsupport::SettledOnServer(main) && shown.maximised &&
                   shown.frame == testsupport::WorkAreaOnServer();
        };
        EXPECT_TRUE(testsupport::ProcessEventsUntil(maximised))
            << "frame " << Described(testsupport::FrameOnServer(main).frame) << ", maximised "
            << testsupport::FrameOnServer(main).maximised << ", on a work area of "
            << Described(testsupport::WorkAreaOnServer());
        TearDown();
    }
}

// The user restores the main window while the start still sees it through: the
// window manager has maximised it and the program has seen it held so on the
// server, but has not handled the window manager's doing yet. The start's watch
// ends at that restore: the window stays restored, within the work area, also when
// the program then gives it a size of its own (as a layout asking for another size
// does), and is not maximised again.
TEST_F(MainWindowOnTheServer, TheStartLetsGoOfAWindowTheUserRestores)
{
    OwnWindowManager manager;
    ASSERT_TRUE(manager.Start());
    manager.Pause();
    frmMain* main = StartPastTheWelcomeWindow();
    ASSERT_NE(main, nullptr);
    manager.Resume();
    // The server's own doing, read without handling the program's events.
    xcb_connection_t* c = platform::X11Connection();
    ASSERT_NE(c, nullptr);
    const auto id = xcb_window_t(main->winId());
    const QDeadlineTimer guard(testsupport::kHangGuard);
    while (!platform::X11HeldMaximised(c, id) && !guard.hasExpired()) {
    }
    ASSERT_TRUE(platform::X11HeldMaximised(c, id)) << FrameSaid(main);
    // An event the window gets: the start looks at the server again.
    QEvent look(QEvent::User);
    QCoreApplication::sendEvent(main, &look);
    RestoreByTheWindowManager(main);
    ExpectRestoredWithinTheWorkArea(main);
    main->resize(main->size() - QSize(20, 20));
    ExpectRestoredWithinTheWorkArea(main);
}

// Every window the user opens on a laptop's screen of 1280 x 720, at 1.5 and at 2
// pixels to the pixel: as the window manager draws it, its frame lies within the
// work area, title bar and all.
TEST_F(WindowsOnASmallScreen, EveryWindowsFrameLiesWithinTheWorkArea)
{
    Form3& doc = OpenDocument(QStringLiteral("Sorteo"));
    platform::Services().files = std::make_shared<platform::QtFileDialogs>();
    const auto help = std::make_shared<platform::QtHelpOpener>();
    platform::Services().help = help;
    // Each modal window the menus open, looked at, then closed.
    const struct {
        const char* name;
        std::function<void()> open;
    } modal[] = {
        {"open dialog", [this] { main().comun(1, 2); }},
        {"save dialog", [this] { main().comun(1, 5); }},
        {"PDF dialog", [&doc] { PideArchivoPdf(*DocumentoImprimible(doc)); }},
        {"environment options", [this] { main().comun(3, 5); }},
    };
    for (const auto& c : modal) {
        SCOPED_TRACE(c.name);
        services().dialogs->expect([](QWidget* w) { ExpectFrameWithinTheWorkArea(w); });
        c.open();
    }
    {
        SCOPED_TRACE("help");
        main().comun(6, 1);
        ASSERT_TRUE(help->window());
        ExpectFrameWithinTheWorkArea(help->window());
        help->closeWindow();
    }
    for (const WindowCase& c : ProgramWindows()) {
        if (std::string_view(c.name) == "main")
            continue;
        SCOPED_TRACE(c.name);
        QWidget* w = c.open();
        ExpectFrameWithinTheWorkArea(w);
        w->hide();
        c.drop();
    }
}

// A window that grows while it is up, as the window manager then draws it, lies
// within the work area, and what it cannot show scrolls within reach: the table
// wizard switched to its share boxes, and any window its code makes taller than the
// screen.
TEST_F(WindowsOnASmallScreen, AWindowThatGrowsWhileUpIsBroughtBackWithinTheWorkArea)
{
    OpenDocument(QStringLiteral("Sorteo"));
    bool asked = false;
    services().dialogs->expect([&asked](QWidget* w) {
        asked = true;
        auto* wizard = qobject_cast<asistlot2*>(w);
        ASSERT_NE(wizard, nullptr);
        ExpectFrameWithinTheWorkArea(wizard);
        wizard->LOTEROS->click();
        ASSERT_TRUE(wizard->Frame3->isVisible());
        ExpectFrameWithinTheWorkArea(wizard);
        for (QWidget* control : {static_cast<QWidget*>(wizard->Text4.data()), static_cast<QWidget*>(wizard->Command1[0].data()),
                                 static_cast<QWidget*>(wizard->Command1[1].data())})
            EXPECT_EQ(testsupport::OutOfReach(control), "") << control->objectName().toStdString();
        wizard->Command1_Click(1);
    });
    main().Command2_Click(0); // the main window's "Tabla" button
    EXPECT_TRUE(asked);

    QDialog dialog(&main());
    platform::SetFrame(&dialog, platform::FrameKind::Dialog, true);
    platform::KeepTextsFitting(&dialog);
    auto* button = new QPushButton(QStringLiteral("Aceptar"), &dialog);
    dialog.setFixedSize(300, 120);
    button->setGeometry(200, 80, 90, 30);
    ExpectFrameWithinTheWorkArea(&dialog);
    const int taller = QGuiApplication::primaryScreen()->availableGeometry().height() + 100;
    button->move(200, taller - 40);
    dialog.setFixedSize(300, taller);
    ExpectFrameWithinTheWorkArea(&dialog);
    EXPECT_EQ(testsupport::OutOfReach(button), "");
}

// Every box of the table panel, unfolded in a document window of the main window,
// is within reach: where the window is too low for them, they scroll.
TEST_F(WindowsOnASmallScreen, EveryBoxOfTheTablePanelIsWithinReach)
{
    Form3& doc = OpenDocument(QStringLiteral("Sorteo"));
    ASSERT_TRUE(testsupport::ProcessEventsUntil([this] { return testsupport::SettledOnServer(&main()); }));
    doc.Picture9_MouseUp(1, 1, 0, 0, 0);
    TablePanel* panel = doc.PanelTabla();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->Desplegado()) << "no room to unfold the panel";
    ExpectFrameWithinTheWorkArea(&main());
    const std::vector<QWidget*> reached{panel->DESDE,        panel->HASTA,        panel->NUMSERIESlab, panel->COSTESERIE,
                                        panel->FRACSERIE,    panel->COSTEFRAClab, panel->COSTEPART,    panel->PARTFRAClab,
                                        panel->PARTSERIElab, panel->TOTALPARTlab, panel->BASEAL,       panel->repelab,
                                        panel->Text4,        panel->Command2[0],  panel->Command2[1],  panel->gen};
    for (QWidget* w : reached)
        EXPECT_EQ(testsupport::OutOfReach(w), "") << w->objectName().toStdString();
}

// On a laptop's screen the user shows both docked panels through Ver > Persianas:
// the main window, as the window manager holds it, stays maximised, its frame the
// work area and its status bar on it; the right strip scrolls to every control of
// both panels. Hidden again, the window is still maximised.
TEST_F(WindowsOnASmallScreen, BothDockedPanelsLeaveTheMainWindowMaximised)
{
    OpenDocument(QStringLiteral("Sorteo"));
    frmMain& m = main();
    auto panels = [this, &m](bool shown) {
        services().dialogs->expect([shown](QWidget* w) {
            auto* d = qobject_cast<frmPers*>(w);
            ASSERT_NE(d, nullptr);
            d->SetNodeChecked(1, shown);
            d->SetNodeChecked(2, shown);
            d->cmdOK->click();
        });
        m.v4->trigger();
        // The window takes the least size its panels ask for at once.
        QCoreApplication::sendPostedEvents();
        m.layout()->activate();
    };
    panels(true);
    ASSERT_TRUE(m.pic1->isVisible() && m.pic2->isVisible());
    EXPECT_TRUE(testsupport::ProcessEventsUntil([&m] { return HeldMaximised(&m); })) << FrameSaid(&m);
    const QRect bar(m.sbStatusBar->mapTo(&m, QPoint()), m.sbStatusBar->size());
    EXPECT_TRUE(m.sbStatusBar->isVisible() && m.rect().contains(bar)) << Described(bar) << " in " << Described(m.rect());
    std::vector<QWidget*> controls{m.Aceptar, m.Command4[0], m.Command4[1], m.tama[0], m.tama[1]};
    for (size_t i = 0; i < 6; ++i)
        controls.push_back(m.Command3[i]);
    for (size_t i = 0; i < 5; ++i) {
        controls.push_back(m.Option1[i]);
        controls.push_back(m.Option2[i]);
    }
    for (QWidget* w : controls)
        EXPECT_EQ(CutWhenScrolledTo(w), "") << w->objectName().toStdString();
    panels(false);
    ASSERT_FALSE(m.Picture1->isVisible());
    EXPECT_TRUE(testsupport::ProcessEventsUntil([&m] { return HeldMaximised(&m); })) << FrameSaid(&m);
}

// The pointer's texts in the first panel of the status bar, however long, leave the
// maximised main window as the window manager holds it.
TEST_F(WindowsOnASmallScreen, ALongTextInTheFirstStatusPanelLeavesTheMainWindowMaximised)
{
    frmMain& m = main();
    m.Panels[1]->setText(QStringLiteral("Cursor en posición de seleccionar: (X): -122.60 mm -  (Y): 119.66 mm").repeated(4));
    QCoreApplication::sendPostedEvents();
    m.layout()->activate();
    EXPECT_TRUE(testsupport::ProcessEventsUntil([&m] { return HeldMaximised(&m); })) << FrameSaid(&m);
}

// Starts of the program, each with no rectangle kept or with one kept from a larger
// screen (at 15 twips a pixel): the main window opens maximised every time, held so
// by the window manager, its frame the work area, whether the rectangle lies beyond
// an edge or a corner of this screen, is larger than it or smaller than the window
// can be. Once the program has taken the maximised state in too, the title bar's
// restore button brings the window down to a frame within the work area, title bar
// and all, whatever rectangle was kept, and it stays there once the program and the
// window manager are done; maximised by the user and restored again, it is within
// again.
TEST_F(MainWindowStartOnASmallScreen, StartsMaximisedAndIsRestoredWithinTheWorkAreaWhateverRectangleIsKept)
{
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> stored;
    } cases[] = {
        {"first start", {}},
        {"from a larger screen", {{"MainLeft", "3000"}, {"MainTop", "1500"}, {"MainWidth", "25000"}, {"MainHeight", "16000"}}},
        {"beyond the bottom right corner", {{"MainLeft", "22500"}, {"MainTop", "13500"}, {"MainWidth", "6000"}, {"MainHeight", "4500"}}},
        {"just beyond the bottom right corner", {{"MainLeft", "18000"}, {"MainTop", "9000"}, {"MainWidth", "6000"}, {"MainHeight", "4500"}}},
        {"beyond the right edge", {{"MainLeft", "22500"}, {"MainTop", "1500"}, {"MainWidth", "6000"}, {"MainHeight", "4500"}}},
        {"beyond the bottom edge", {{"MainLeft", "1500"}, {"MainTop", "13500"}, {"MainWidth", "6000"}, {"MainHeight", "4500"}}},
        {"beyond the left edge", {{"MainLeft", "-9000"}, {"MainTop", "1500"}, {"MainWidth", "6000"}, {"MainHeight", "4500"}}},
        {"beyond the top edge", {{"MainLeft", "1500"}, {"MainTop", "-9000"}, {"MainWidth", "6000"}, {"MainHeight", "4500"}}},
        {"beyond the top left corner", {{"MainLeft", "-9000"}, {"MainTop", "-9000"}, {"MainWidth", "6000"}, {"MainHeight", "4500"}}},
        {"beyond the top right corner", {{"MainLeft", "22500"}, {"MainTop", "-9000"}, {"MainWidth", "6000"}, {"MainHeight", "4500"}}},
        {"beyond the bottom left corner", {{"MainLeft", "-9000"}, {"MainTop", "13500"}, {"MainWidth", "6000"}, {"MainHeight", "4500"}}},
        {"larger than the screen, beyond it", {{"MainLeft", "-3000"}, {"MainTop", "-3000"}, {"MainWidth", "45000"}, {"MainHeight", "30000"}}},
        {"smaller than the window can be", {{"MainLeft", "3000"}, {"MainTop", "3000"}, {"MainWidth", "1500"}, {"MainHeight", "1500"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [key, value] : c.stored)
            testsupport::Services().settings->save(QStringLiteral("Velantrio"), QStringLiteral("Settings"),
                                                   QString::fromLatin1(key), QString::fromLatin1(value));
        frmMain* main = StartPastTheWelcomeWindow();
        ASSERT_NE(main, nullptr);
        // Restored, maximised by the user and restored again: each time within.
        for (int restore = 1; restore <= 2; ++restore) {
            SCOPED_TRACE(restore == 1 ? "the first restore" : "the second restore");
            ASSERT_TRUE(testsupport::ProcessEventsUntil([main] { return HeldMaximised(main) && TakenMaximised(main); }))
                << FrameSaid(main);
            RestoreByTheWindowManager(main);
            ExpectRestoredWithinTheWorkArea(main);
            if (restore == 1)
                AskWindowManagerAsTheUser(main, true);
        }
        TearDown();
    }
}

// The main window held maximised, the program gives it a size beyond the screen (as
// a layout that asks for more room does): the window manager takes that as the end
// of the maximised state and sizes the window so, and what the server shows of the
// frame is brought within the work area, as large as it allows; the user's
// maximise and restore bring it back within again.
TEST_F(MainWindowStartOnASmallScreen, AWindowLetGoAtASizeTheProgramGaveItComesWithinTheWorkArea)
{
    frmMain* main = StartPastTheWelcomeWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([main] { return HeldMaximised(main) && TakenMaximised(main); }))
        << FrameSaid(main);
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    main->resize(room + QSize(300, 200));
    ExpectRestoredWithinTheWorkArea(main);
    const QRect area = testsupport::WorkAreaOnServer();
    const QRect frame = testsupport::FrameOnServer(main).frame;
    // Within the pixels a scale of a fraction rounds away.
    EXPECT_TRUE(area.width() - frame.width() <= 2 && area.height() - frame.height() <= 2)
        << "not as large as the area allows: " << FrameSaid(main);
    AskWindowManagerAsTheUser(main, true);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([main] { return HeldMaximised(main) && TakenMaximised(main); }))
        << FrameSaid(main);
    RestoreByTheWindowManager(main);
    ExpectRestoredWithinTheWorkArea(main);
}

// A new document from the welcome window on a small screen: once the window manager
// holds the main window maximised and the document's own preferences dialog, opened
// on the timer's tick, is accepted, the view shows the page from its top, the ruler
// agreeing, whenever the window manager's maximising comes. Restored and maximised
// again, the untouched view still shows the page from its top.
TEST_F(MainWindowStartOnASmallScreen, ANewDocumentShowsItsPageFromTheTop)
{
    testsupport::Services().dialogs->expect([](QWidget* w) {
        auto* welcome = qobject_cast<asistente*>(w);
        ASSERT_NE(welcome, nullptr);
        welcome->Command1[0]->click();
    });
    bool answered = false;
    testsupport::Services().dialogs->expect([&answered](QWidget* w) {
        auto* prefs = qobject_cast<frmprefs*>(w);
        ASSERT_NE(prefs, nullptr);
        prefs->cmdOK_Click();
        answered = true;
    });
    Main();
    frmMain* main = PeekInstance<frmMain>();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return answered && HeldMaximised(main); })) << FrameSaid(main);
    Form3* doc = ActiveDocument();
    ASSERT_TRUE(doc);
    ASSERT_LT(doc->Picture1Height, doc->Shape14->Height); // the paper is taller than the view
    EXPECT_TRUE(testsupport::ProcessEventsUntil([doc] { return PageNotShownFromItsTop(*doc).empty(); }))
        << PageNotShownFromItsTop(*doc);

    const int maximisedHeight = doc->Picture1->height();
    RestoreByTheWindowManager(main);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([main, doc, maximisedHeight] {
        return !testsupport::FrameOnServer(main).maximised && testsupport::SettledOnServer(main) &&
               doc->Picture1->height() != maximisedHeight;
    })) << FrameSaid(main);
    EXPECT_TRUE(testsupport::ProcessEventsUntil([doc] { return PageNotShownFromItsTop(*doc).empty(); }))
        << PageNotShownFromItsTop(*doc);
    main->showMaximized();
    ASSERT_TRUE(testsupport::ProcessEventsUntil([main, doc, maximisedHeight] {
        return HeldMaximised(main) && doc->Picture1->height() == maximisedHeight;
    })) << FrameSaid(main);
    EXPECT_TRUE(testsupport::ProcessEventsUntil([doc] { return PageNotShownFromItsTop(*doc).empty(); }))
        << PageNotShownFromItsTop(*doc);
}

TEST(StartUpOnX11, TheMainWindowStartsMaximisedWhateverTheWindowManagersTiming)
{
    if (!QFileInfo(QStringLiteral("/usr/bin/openbox")).isExecutable())
        GTEST_SKIP() << "openbox is not installed (scripts/deps installs it): this goes unchecked";
    testsupport::XServerSetup setup;
    setup.windowManager = false; // the test starts its own, in time or late
    setup.screen = QSize(1280, 1024);
    testsupport::RunOnPrivateXServer(QStringLiteral("MainWindowOnTheServer.*"), setup);
}

TEST(SmallScreenOnX11, TheMainWindowStartsMaximisedAndIsRestoredWithinTheWorkAreaAtOnePixelToThePixel)
{
    testsupport::RunOnPrivateXServer(
        QStringLiteral("MainWindowStartOnASmallScreen.StartsMaximisedAndIsRestoredWithinTheWorkAreaWhateverRectangleIsKept:"
                       "MainWindowStartOnASmallScreen.AWindowLetGoAtASizeTheProgramGaveItComesWithinTheWorkArea"),
        testsupport::XServerSetup{true, QSize(1280, 720), 1});
}

TEST(SmallScreenOnX11, EveryWindowsFrameLiesWithinTheWorkAreaAtOneAndAHalfPixelsToThePixel)
{
    testsupport::RunOnPrivateXServer(QStringLiteral("WindowsOnASmallScreen.*:MainWindowStartOnASmallScreen.*"),
                                     testsupport::XServerSetup{true, QSize(1280, 720), 1.5});
}

TEST(SmallScreenOnX11, EveryWindowsFrameLiesWithinTheWorkAreaAtTwoPixelsToThePixel)
{
    testsupport::RunOnPrivateXServer(QStringLiteral("WindowsOnASmallScreen.*:MainWindowStartOnASmallScreen.*"),
                                     testsupport::XServerSetup{true, QSize(1280, 720), 2});
}

