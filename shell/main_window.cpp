/*
 * Builds and drives the program's main window: a menu bar, the main toolbar, a row of field-option
 * bands, a scrolled left strip of tool bars and buttons, an MDI area holding the documents, a
 * hidden right strip with zoom and alignment panels, and a status bar whose panels rearrange to
 * suit the screen. CreateControls builds these widgets in that order and wires them up. Form_Load
 * then sets the shared program state, translates the texts, loads the pictures and restores the
 * saved placement. From construction to destruction, the area's current document is offered to the
 * rest of the program through SetActiveDocumentProvider. Closing first closes the documents, then
 * asks through Form_QueryUnload, and Form_Unload stores the placement and unloads the other open
 * windows.
 */
#include "shell/main_window.h"

#include "document/field_limits.h"
#include "document/form3.h"
#include "document/pointer_texts.h"
#include "platform/font_faces.h"
#include "platform/printer_service.h"
#include "platform/services.h"
#include "platform/window_fit.h"
#include "prefs/preferences_dialog.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/about_box.h"
#include "shell/active_document_follow.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/menu_shortcuts.h"
#include "shell/resource_pictures.h"
#include "shell/state.h"
#include "shell/twips.h"
#include "tools/align_palette.h"
#include "tools/zoom_palette.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QScrollBar>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// kApp serves as the window's design title, as the settings application name and as the title of
// the exit question.
const QString kApp = QStringLiteral("Velantrio");
// This is the settings section that holds the four MainLeft, MainTop, MainWidth and MainHeight
// keys.
const QString kSection = QStringLiteral("Settings");

// Design texts are plain ids: 101 becomes "101", which TraduceFormulario reads back as the table
// id for that menu item or caption.
QString Id(int id)
{
    return QString::number(id);
}

// The caption is bold at 85% of the widget font's size. Its least height is the font's line height
// plus 2 pixels.
QLabel* Caption(const QString& text, QWidget* parent, const char* name)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 0.85);
    l->setFont(f);
    l->setMinimumHeight(QFontMetrics(f).height() + 2);
    return l;
}

// A caption of the narrow right strip.
QLabel* SmallCaption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.8);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The button is a square of the given size with a 16×16 icon. NoFocus keeps a click on it from
// taking focus from the control the user is working in.
QToolButton* PictureButton(QWidget* parent, const QString& toolTip, int size)
{
    auto* b = new QToolButton(parent);
    b->setToolTip(toolTip);
    b->setAutoRaise(true);
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(size, size);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A docked panel of the right strip: a frame whose title holds its float and
// close buttons, with the caption below them (the strip is too narrow for the
// three in one row).
struct DockedPanel {
    QFrame* frame;
    QVBoxLayout* box;
    QToolButton* floatButton;
    QToolButton* closeButton;
    QLabel* title;
};

// All widgets are children of the new frame, so the frame owns them. The caller stores the
// returned pointers in its own members.
DockedPanel NewDockedPanel(QWidget* strip, const char* name, const QString& caption, const char* floatName,
                           const char* closeName, const char* titleName)
{
    // The value-initialisation leaves every pointer null until it is filled below.
    DockedPanel p{};
    p.frame = new QFrame(strip);
    p.frame->setObjectName(QString::fromLatin1(name));
    p.frame->setFrameShape(QFrame::StyledPanel);
    p.box = new QVBoxLayout(p.frame);
    p.box->setContentsMargins(2, 2, 2, 2);
    p.box->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    p.floatButton = PictureButton(p.frame, QStringLiteral("Flotar"), 16);
    p.closeButton = PictureButton(p.frame, QStringLiteral("Cerrar"), 16);
    row->addWidget(p.floatButton);
    row->addStretch(1);
    row->addWidget(p.closeButton);
    p.box->addLayout(row);
    p.title = SmallCaption(caption, p.frame);
    p.box->addWidget(p.title);
    p.floatButton->setObjectName(QString::fromLatin1(floatName));
    p.closeButton->setObjectName(QString::fromLatin1(closeName));
    p.title->setObjectName(QString::fromLatin1(titleName));
    return p;
}

// The document the user works in: the area's current child, which stays current
// while the program is not the active application or is minimised (the area's
// active child is then none, though the document is still the one shown).
Form3* ActiveChildDocument()
{
    // With no main window or no area yet, there is no document. A current sub-window that does not
    // hold a Form3 also gives none.
    frmMain* m = PeekInstance<frmMain>();
    if (!m || !m->mdiArea)
        return nullptr;
    QMdiSubWindow* sub = m->mdiArea->currentSubWindow();
    return sub ? qobject_cast<Form3*>(sub->widget()) : nullptr;
}

// Far beyond any screen (some 35,000 pixels at 96 dpi): a stored value past it was
// never a real window's.
constexpr double kLargestTwips = 500000;

// One position key: the stored text when it is a number within reach, else the
// default. A size must also be above 0.
double ReadTwips(const QString& key, double defaultValue, bool isSize)
{
    // The default is passed as text, so a missing key reads back as the default and then parses
    // like any stored value.
    const QString stored = platform::AppSettings().get(kApp, kSection, key, rt::NumberText(defaultValue));
    double value = 0;
    // Unparsable text falls back to the default. NaN also falls back, because the negated
    // comparison fails for it, and so do magnitudes beyond 500000. For a size, anything not above
    // 0 falls back too: a stored left of "-200" is kept, but a width of "0" is replaced.
    if (!rt::TryParseNumber(stored, value) || !(std::abs(value) <= kLargestTwips) || (isSize && !(value > 0)))
        return defaultValue;
    return value;
}

} // namespace

MainWindowPlacement ReadMainWindowPlacement()
{
    // Each key falls back on its own, so one bad value leaves the other three as stored.
    MainWindowPlacement p;
    p.left = ReadTwips(QStringLiteral("MainLeft"), p.left, false);
    p.top = ReadTwips(QStringLiteral("MainTop"), p.top, false);
    p.width = ReadTwips(QStringLiteral("MainWidth"), p.width, true);
    p.height = ReadTwips(QStringLiteral("MainHeight"), p.height, true);
    return p;
}

// The values are written through NumberText, so ReadTwips can parse them back.
void WriteMainWindowPlacement(const MainWindowPlacement& p)
{
    auto& s = platform::AppSettings();
    s.save(kApp, kSection, QStringLiteral("MainLeft"), rt::NumberText(p.left));
    s.save(kApp, kSection, QStringLiteral("MainTop"), rt::NumberText(p.top));
    s.save(kApp, kSection, QStringLiteral("MainWidth"), rt::NumberText(p.width));
    s.save(kApp, kSection, QStringLiteral("MainHeight"), rt::NumberText(p.height));
}

frmMain::frmMain() : QMainWindow(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("frmMain"));
    // The lookup is registered here and cleared in the destructor, so it never runs without this
    // window.
    SetActiveDocumentProvider(&ActiveChildDocument);
}

frmMain::~frmMain()
{
    // The area activates and deactivates documents while it goes.
    if (mdiArea)
        mdiArea->disconnect(this);
    // Clearing the provider keeps later lookups from calling ActiveChildDocument after the window
    // is gone.
    SetActiveDocumentProvider(nullptr);
}

void frmMain::CreateControls()
{
    // Tag 61 gives TraduceFormulario the title's id; kApp stays as the title when the table has no
    // text for it.
    setProperty("Tag", Id(61));
    setWindowTitle(kApp);
    // Only the minimised bit is cleared; any other state flags are kept.
    setWindowState(windowState() & ~Qt::WindowMinimized);

    // The order matters: BuildLeftStrip must run before the scroll area takes Picture2,
    // BuildRightStrip before Picture1 is placed, and all of them before WireToolbars and
    // WireFieldStrip connect to their widgets.
    BuildMenus();
    BuildMainToolbar();
    BuildFieldStrip();

    auto* centre = new QWidget(this);
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    BuildLeftStrip();
    auto* leftScroll = new QScrollArea(centre);
    leftScroll->setObjectName(QStringLiteral("Picture2Scroll"));
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftScroll->setWidgetResizable(true);
    leftScroll->setWidget(Picture2);
    // Horizontal scrolling is off, so the width is the strip's preferred width plus a vertical
    // bar's. The tools then keep their full width when the bar appears.
    leftScroll->setFixedWidth(Picture2->sizeHint().width() + leftScroll->verticalScrollBar()->sizeHint().width());
    row->addWidget(leftScroll);

    mdiArea = new QMdiArea(centre);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(0x8a, 0x97, 0xa6));
    row->addWidget(mdiArea, 1);
    // Each activation refreshes the menus first and then runs FollowActiveDocument.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] {
        MuestraMenusActivos();
        FollowActiveDocument();
    });

    BuildRightStrip();
    Picture1->setParent(centre);
    row->addWidget(Picture1);
    setCentralWidget(centre);

    BuildStatusBar();
    ConnectSidePanels();
    ConnectDocumentCommands();
    WireToolbars();
    WireFieldStrip();

    // Timer1 repeats every 100 ms, and Timer2 fires once after 10 ms. Both start disabled, and
    // Form_Unload disables them again.
    Timer1.setEnabled(false);
    Timer1.setInterval(100);
    Timer1.setHandler([this] { Timer1_Timer(); });
    Timer2.setEnabled(false);
    Timer2.setInterval(10);
    Timer2.setSingleShot(true);
    Timer2.setHandler([this] { Timer2_Timer(); });
}

void frmMain::BuildMenus()
{
    // Menus and items are created with their id as both text and Tag, such as "100".
    // TraduceFormulario then swaps in the table text, and an id with no text keeps showing its
    // number.
    auto* bar = new QMenuBar(this);
    setMenuBar(bar);
    auto menu = [bar](const char* name, int id) {
        QMenu* m = bar->addMenu(Id(id));
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setProperty("Tag", Id(id));
        return m;
    };
    auto item = [](QMenu* m, const char* name, int id, const QKeySequence& shortcut = QKeySequence()) {
        QAction* a = m->addAction(Id(id));
        a->setObjectName(QString::fromLatin1(name));
        a->setProperty("Tag", Id(id));
        a->setShortcut(shortcut);
        return a;
    };

    mnuFile = menu("mnuFile", 100);
    A1 = item(mnuFile, "A1", 101, QKeySequence(Qt::CTRL | Qt::Key_N));
    A2 = item(mnuFile, "A2", 102, QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFile->addSeparator();
    A8 = item(mnuFile, "A8", 108);
    mnuFile->addSeparator();
    // Slots 1 to 3 of mnuFileMRU are filled, and slot 0 is left empty; all three actions, and the
    // separator after them, stay hidden.
    for (int i = 1; i <= 3; ++i) {
        // Kept for the recent-files list, which nothing fills.
        QAction* a = mnuFile->addAction(QString());
        a->setObjectName(QStringLiteral("mnuFileMRU%1").arg(i));
        a->setVisible(false);
        mnuFileMRU[static_cast<size_t>(i)] = a;
    }
    mnuFileBarMRU = mnuFile->addSeparator();
    mnuFileBarMRU->setVisible(false);
    A11 = item(mnuFile, "A11", 111, QKeySequence(Qt::CTRL | Qt::Key_X));

    mnuView = menu("mnuView", 300);
    v1 = item(mnuView, "v1", 301);
    v1->setCheckable(true);
    v1->setChecked(true);
    v2 = item(mnuView, "v2", 302);
    v2->setCheckable(true);
    v2->setChecked(true);
    mnuView->addSeparator();
    v4 = item(mnuView, "v4", 304);
    v5 = item(mnuView, "v5", 305);

    mnuHelp = menu("mnuHelp", 600);
    y1 = item(mnuHelp, "y1", 601, QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuHelp->addSeparator();
    y3 = item(mnuHelp, "y3", 603);

    connect(A1.data(), &QAction::triggered, this, [this] { A1_Click(); });
    connect(A2.data(), &QAction::triggered, this, [this] { a2_Click(); });
    connect(A8.data(), &QAction::triggered, this, [this] { A8_Click(); });
    connect(A11.data(), &QAction::triggered, this, [this] { A11_Click(); });
    // The handlers read the mark as it was before the click, so the click's own
    // toggle is taken back first.
    connect(v1.data(), &QAction::triggered, this, [this](bool now) {
        // The triggered signal passes the new mark. Setting !now restores the old one: a checked
        // v1, when clicked, gives now = false, is set back to checked, and v1_Click sees it still
        // checked.
        v1->setChecked(!now);
        v1_Click();
    });
    connect(v2.data(), &QAction::triggered, this, [this](bool now) {
        // This is the same restoring step as for v1, done before v2_Click.
        v2->setChecked(!now);
        v2_Click();
    });
    connect(v4.data(), &QAction::triggered, this, [this] { v4_Click(); });
    connect(v5.data(), &QAction::triggered, this, [this] { v5_Click(); });
    connect(y1.data(), &QAction::triggered, this, [this] { y1_Click(); });
    connect(y3.data(), &QAction::triggered, this, [this] { y3_Click(); });
    GiveMenuShortcutsPriority(this);
}

void frmMain::BuildMainToolbar()
{
    // AddButton and AddSeparator number the entries in the order they are added, starting at 1.
    // Separators count, so Negrita is 9 and the font holder is 17, which tbToolBar_ButtonClick and
    // Form_Load rely on.
    tbToolBar = new VbToolbar(QStringLiteral("tbToolBar"), this);
    tbToolBar->setIconSize(QSize(24, 24));
    VbToolbar* t = tbToolBar;
    t->AddButton(QStringLiteral("Nuevo"), QStringLiteral("Nuevo"), QStringLiteral("toolbar_new"));
    t->AddButton(QStringLiteral("Abrir"), QStringLiteral("Abrir"), QStringLiteral("toolbar_open"));
    t->AddButton(QStringLiteral("Guardar"), QStringLiteral("Guardar"), QStringLiteral("toolbar_save"));
    t->AddSeparator();
    t->AddButton(QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), QStringLiteral("toolbar_print"));
    t->AddSeparator();
    t->AddButton(QStringLiteral("Cortar"), QStringLiteral("Eliminar"), QStringLiteral("toolbar_delete"));
    t->AddSeparator();
    t->AddButton(QStringLiteral("Negrita"), QStringLiteral("Negrita"), QStringLiteral("toolbar_bold"), true);
    t->AddButton(QStringLiteral("Cursiva"), QStringLiteral("Cursiva"), QStringLiteral("toolbar_italic"), true);
    t->AddButton(QStringLiteral("Subrayado"), QStringLiteral("Subrayado"), QStringLiteral("toolbar_underline"), true);
    t->AddSeparator();
    // The alignment actions share an exclusive action group, so checking one unchecks the other
    // two.
    auto* align = new QActionGroup(t);
    align->addAction(t->AddButton(QStringLiteral("Alinear a la izquierda"), QStringLiteral("Alinear a la izquierda"),
                                  QStringLiteral("toolbar_align_left"), true));
    align->addAction(t->AddButton(QStringLiteral("Centrar"), QStringLiteral("Centrar"), QStringLiteral("toolbar_align_center"), true));
    align->addAction(t->AddButton(QStringLiteral("Alinear a la derecha"), QStringLiteral("Alinear a la derecha"),
                                  QStringLiteral("toolbar_align_right"), true));
    t->AddSeparator();

    // Button 17: the placeholder that holds the font name and size boxes.
    auto* holder = new QWidget(t);
    holder->setObjectName(QStringLiteral("FontHolder"));
    auto* fonts = new QHBoxLayout(holder);
    fonts->setContentsMargins(4, 0, 4, 0);
    fonts->setSpacing(4);
    FONT = new QComboBox(holder);
    FONT->setObjectName(QStringLiteral("FONT"));
    // Both font boxes are sized from twips through TwX, start disabled, and are hidden again in
    // Form_Load.
    FONT->setFixedWidth(TwX(this, 2640));
    FONT->setEnabled(false);
    Combo1 = new QComboBox(holder);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setFixedWidth(TwX(this, 840));
    Combo1->setEnabled(false);
    fonts->addWidget(FONT);
    fonts->addWidget(Combo1);
    fonts->addStretch(1);
    // The size box shows a field's size whole, however large; the placeholder grows with it.
    platform::KeepWideEnoughFor(Combo1, TextosTamanoMasAnchos(), [this, holder, fonts] {
        holder->setFixedWidth(std::max(TwX(this, 3650), fonts->minimumSize().width()));
    });
    t->AddPlaceholder(holder);

    t->AddSeparator();
    t->AddButton(QStringLiteral("Vista"), QStringLiteral("Vista preliminar"), QStringLiteral("toolbar_preview"));
    t->AddButton(QStringLiteral("col"), QStringLiteral("Herramienta de color"), QStringLiteral("toolbar_colour"));
    addToolBar(Qt::TopToolBarArea, t);
}

void frmMain::BuildFieldStrip()
{
    // The break starts a new row in the top area, so the field strip sits below the main toolbar.
    addToolBarBreak(Qt::TopToolBarArea);
    CoolBar2 = new QToolBar(this);
    CoolBar2->setObjectName(QStringLiteral("CoolBar2"));
    CoolBar2->setMovable(false);
    CoolBar2->setFloatable(false);

    auto* bands = new QSplitter(Qt::Horizontal, CoolBar2);
    bands->setObjectName(QStringLiteral("CoolBar2Bands"));
    bands->setChildrenCollapsible(false);
    bands->setHandleWidth(6);
    // The design's 615 twips leave no room for accented capitals at today's fonts.
    const int bandHeight = std::max(TwY(this, 615), fontMetrics().height() * 2 + 14);
    auto band = [&](const char* name, const QString& toolTip, double widthTwips) {
        auto* w = new QFrame(bands);
        w->setObjectName(QString::fromLatin1(name));
        w->setFrameShape(QFrame::StyledPanel);
        w->setFrameShadow(QFrame::Raised);
        w->setToolTip(toolTip);
        w->setMinimumHeight(bandHeight);
        w->resize(TwX(this, widthTwips), bandHeight);
        bands->addWidget(w);
        return w;
    };
    auto bandGrid = [](QWidget* bandWidget, int spacing) {
        auto* g = new QGridLayout(bandWidget);
        g->setContentsMargins(6, 2, 6, 2);
        g->setHorizontalSpacing(spacing);
        g->setVerticalSpacing(1);
        return g;
    };
    // Each marker is a hidden 480-twip square picture stored in IMGVER at its index. The bands
    // take 3, 2, 1 and 0 from left to right.
    auto marker = [&](QWidget* bandWidget, int index) {
        auto* m = new QLabel(bandWidget);
        m->setObjectName(QStringLiteral("IMGVER%1").arg(index));
        m->setPixmap(LoadResPicture(QStringLiteral("band_marker")));
        m->setFixedSize(TwX(this, 480), TwY(this, 480));
        m->setAlignment(Qt::AlignCenter);
        m->hide();
        IMGVER[static_cast<size_t>(index)] = m;
    };

    // Band 1: numbering of the next fields.
    TBnumber = band("TBnumber", QStringLiteral("Opciones para los campos"), 3000);
    {
        QGridLayout* g = bandGrid(TBnumber, 3);
        Label10 = Caption(QStringLiteral("NUMERACIÓN"), TBnumber, "Label10");
        g->addWidget(Label10, 0, 0, 1, 6);
        Text4 = new QLineEdit(QStringLiteral("1"), TBnumber);
        Text4->setObjectName(QStringLiteral("Text4"));
        Text4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Text4->setToolTip(QStringLiteral("Siguiente campo a representar."));
        Text4->setFixedWidth(52);
        // The next field's number, as the program writes it, shows whole.
        platform::KeepWideEnoughFor(Text4, {rt::Str(std::numeric_limits<Integer>::min())});
        g->addWidget(Text4, 1, 0);
        UpDown1 = new UpDownControl(TBnumber);
        UpDown1->setObjectName(QStringLiteral("UpDown1"));
        // The spinner runs from 1 to 29999 and starts at 1, matching Text4's first text.
        UpDown1->setRange(1, 29999);
        UpDown1->setValue(1);
        g->addWidget(UpDown1, 1, 1);
        Check1 = new QToolButton(TBnumber);
        Check1->setObjectName(QStringLiteral("Check1"));
        Check1->setCheckable(true);
        Check1->setIcon(LoadResIcon(QStringLiteral("field_numbering")));
        Check1->setToolTip(QStringLiteral(
            "En este pulsador disponemos de dos opciones: continuar con la numeración o pararla en el campo actual."));
        g->addWidget(Check1, 1, 2);
        inver = new QToolButton(TBnumber);
        inver->setObjectName(QStringLiteral("inver"));
        inver->setCheckable(true);
        inver->setIcon(LoadResIcon(QStringLiteral("field_invert")));
        g->addWidget(inver, 1, 3);
        Image2 = new PictureLabel(TBnumber);
        Image2->setObjectName(QStringLiteral("Image2"));
        Image2->setToolTip(QStringLiteral("Indica si se autocompensan o no los campos"));
        Image2->setFixedSize(24, 24);
        Image2->setAlignment(Qt::AlignCenter);
        g->addWidget(Image2, 1, 4);
        // Colour swatches of new number fields: kept for the document to write into,
        // never shown.
        Picture9 = new QLabel(TBnumber);
        Picture9->setObjectName(QStringLiteral("Picture9"));
        Picture9->setAutoFillBackground(true);
        Picture9->setStyleSheet(QStringLiteral("background: black"));
        Picture8 = new QLabel(TBnumber);
        Picture8->setObjectName(QStringLiteral("Picture8"));
        Picture8->setAutoFillBackground(true);
        Picture8->setStyleSheet(QStringLiteral("background: white"));
        Label9 = new QLabel(QStringLiteral("Texto"), TBnumber);
        Label9->setObjectName(QStringLiteral("Label9"));
        Label8 = new QLabel(QStringLiteral("Fondo"), TBnumber);
        Label8->setObjectName(QStringLiteral("Label8"));
        // The four stay children of the band, so code that looks them up can still write into them
        // while they never show.
        for (QLabel* hidden : {Picture9.data(), Picture8.data(), Label9.data(), Label8.data()})
            hidden->hide();
        g->setColumnStretch(5, 1);
        marker(TBnumber, 3);
    }

    // Band 2: what the active document is.
    Picture3 = band("Picture3", QStringLiteral("Características del documento activo"), 4545);
    {
        QGridLayout* g = bandGrid(Picture3, 6);
        tipo = new QLabel(QStringLiteral("A4, 210 x 297 mm"), Picture3);
        tipo->setObjectName(QStringLiteral("tipo"));
        QFont bold = tipo->font();
        bold.setBold(true);
        tipo->setFont(bold);
        area = new QLabel(QStringLiteral("(Area de 210 x 297 mm)"), Picture3);
        area->setObjectName(QStringLiteral("area"));
        area->setStyleSheet(QStringLiteral("color: #1d4fb8"));
        g->addWidget(tipo, 0, 0);
        g->addWidget(area, 1, 0);
        Label11 = Caption(QStringLiteral("CV"), Picture3, "Label11");
        Label12 = Caption(QStringLiteral("CH"), Picture3, "Label12");
        CV = new QLabel(QStringLiteral("1"), Picture3);
        CV->setObjectName(QStringLiteral("CV"));
        CH = new QLabel(QStringLiteral("1"), Picture3);
        CH->setObjectName(QStringLiteral("CH"));
        g->addWidget(Label11, 0, 1);
        g->addWidget(CV, 0, 2);
        g->addWidget(Label12, 1, 1);
        g->addWidget(CH, 1, 2);
        Image1 = new PictureLabel(Picture3);
        Image1->setObjectName(QStringLiteral("Image1"));
        Image1->setFixedSize(28, 28);
        Image1->setAlignment(Qt::AlignCenter);
        Image1->setEnabled(false);
        g->addWidget(Image1, 0, 3, 2, 1);
        g->setColumnStretch(4, 1);
        marker(Picture3, 2);
    }

    // Band 3: series, fraction and key fields of new number fields.
    Picture5 = band("Picture5", QStringLiteral("Opciones para los campos de serie, fracción y clave"), 2700);
    {
        QGridLayout* g = bandGrid(Picture5, 4);
        Label5 = Caption(QStringLiteral("SERIE Y FRACCIÓN"), Picture5, "Label5");
        Label13 = Caption(QStringLiteral("CLAVE"), Picture5, "Label13");
        g->addWidget(Label5, 0, 0, 1, 2);
        g->addWidget(Label13, 0, 2, Qt::AlignLeft);
        verseri = new QCheckBox(Picture5);
        verseri->setObjectName(QStringLiteral("verseri"));
        // The box has three states and starts in the partial one.
        verseri->setTristate(true);
        verseri->setCheckState(Qt::PartiallyChecked);
        Label1 = new QLabel(QStringLiteral("Visualizar"), Picture5);
        Label1->setObjectName(QStringLiteral("Label1"));
        CLAVEAUTO = new QCheckBox(Picture5);
        CLAVEAUTO->setObjectName(QStringLiteral("CLAVEAUTO"));
        g->addWidget(verseri, 1, 0);
        g->addWidget(Label1, 1, 1, Qt::AlignLeft);
        g->addWidget(CLAVEAUTO, 1, 2, Qt::AlignLeft);
        g->setColumnMinimumWidth(2, Label13->sizeHint().width() + 6);
        g->setHorizontalSpacing(10);
        for (int i = 0; i < 2; ++i) {
            auto* img = new PictureLabel(Picture5);
            img->setObjectName(QStringLiteral("Image3_%1").arg(i));
            img->setPixmap(LoadResPicture(i == 0 ? QStringLiteral("layout_beside") : QStringLiteral("layout_below")));
            img->setFixedSize(28, 28);
            img->setAlignment(Qt::AlignCenter);
            img->setToolTip(i == 0 ? QStringLiteral("Serie, fracción y clave junto al número")
                                   : QStringLiteral("Serie, fracción y clave bajo el número"));
            // Both pictures share the one cell spanning rows 0 and 1. Only Image3[0] stays
            // visible.
            g->addWidget(img, 0, 3, 2, 1);
            Image3[static_cast<size_t>(i)] = img;
        }
        Image3[1]->hide();
        g->setColumnStretch(4, 1);
        marker(Picture5, 1);
    }

    // Band 4: the zoom of the active document.
    Picture6 = band("Picture6", QStringLiteral("Zoom actual"), 495);
    {
        auto* box = new QHBoxLayout(Picture6);
        box->setContentsMargins(8, 2, 8, 2);
        Label7 = new PictureLabel(Picture6);
        Label7->setObjectName(QStringLiteral("Label7"));
        Label7->setText(QStringLiteral("ZOOM: 25 %"));
        QFont bold = Label7->font();
        bold.setBold(true);
        Label7->setFont(bold);
        box->addWidget(Label7);
        box->addStretch(1);
        marker(Picture6, 0);
    }
    // Only the zoom band takes extra width. The first three keep their sizes when the strip
    // widens.
    for (int i = 0; i < 3; ++i)
        bands->setStretchFactor(i, 0);
    bands->setStretchFactor(3, 1);
    // The zoom band is created 495 twips wide but is given 2000 here. These sizes are in splitter
    // order.
    bands->setSizes({TwX(this, 3000), TwX(this, 4545), TwX(this, 2700), TwX(this, 2000)});
    // On a screen narrower than the bands they scroll within the strip: the main
    // window never grows wider than the screen for them.
    auto* scroller = new QScrollArea(CoolBar2);
    scroller->setObjectName(QStringLiteral("CoolBar2Scroll"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    scroller->setWidget(bands);
    // The strip's own background shows through, as before.
    scroller->viewport()->setAutoFillBackground(false);
    bands->setAutoFillBackground(false);
    // As high as the bands, and the bar below them while it shows.
    QScrollBar* bar = scroller->horizontalScrollBar();
    // The scroll bar's range is above 0 only when the bands are wider than the viewport. The bar's
    // height is added just then, and the check is redone on each range change.
    const auto fitHeight = [scroller, bands, bar] {
        scroller->setFixedHeight(bands->sizeHint().height() + (bar->maximum() > 0 ? bar->sizeHint().height() : 0));
    };
    connect(bar, &QScrollBar::rangeChanged, scroller, fitHeight);
    fitHeight();
    CoolBar2->addWidget(scroller);
    addToolBar(Qt::TopToolBarArea, CoolBar2);
}

void frmMain::BuildLeftStrip()
{
    // Picture2 has no parent until CreateControls places it in its scroll area.
    Picture2 = new QWidget;
    Picture2->setObjectName(QStringLiteral("Picture2"));
    auto* column = new QVBoxLayout(Picture2);
    column->setContentsMargins(4, 6, 4, 6);
    column->setSpacing(8);

    auto vertical = [](const char* name) {
        auto* t = new VbToolbar(QString::fromLatin1(name));
        t->setOrientation(Qt::Vertical);
        t->setIconSize(QSize(24, 24));
        return t;
    };

    Toolbar1 = vertical("Toolbar1");
    {
        auto* tools = new QActionGroup(Toolbar1);
        tools->addAction(Toolbar1->AddButton(QStringLiteral("Select"), QStringLiteral("Selección de objetos"),
                                             QStringLiteral("tool_select"), true));
        tools->addAction(Toolbar1->AddButton(QStringLiteral("InsertNum"), QStringLiteral("Insertar campo de numeración"),
                                             QStringLiteral("tool_number"), true));
        tools->addAction(Toolbar1->AddButton(QStringLiteral("InsertEti"), QStringLiteral("Colocar etiqueta de texto"),
                                             QStringLiteral("tool_label"), true));
        tools->addAction(Toolbar1->AddButton(QStringLiteral("Zoom"), QStringLiteral("Herramienta de zoom"),
                                             QStringLiteral("tool_zoom"), true));
        // The tool strip starts hidden. Form_Load checks Select and shows it.
        Toolbar1->hide();
    }
    Toolbar2 = vertical("Toolbar2");
    {
        const struct {
            const char* key;
            const char* tip;
            const char* icon;
        } edits[] = {
            {"POSICION", "Persianas de edición: Posición", "edit_position"},
            {"ESCALA", "Persianas de edición: Escalar cuadro de texto", "edit_scale"},
            {"ROTACION", "Persianas de edición: Rotación", "edit_rotation"},
            {"TAMAÑO", "Persianas de edición: Tamaño", "edit_size"},
            {"BORRAR", "Persianas de edición: Borrar transformaciones", "edit_clear"},
            {"COMPENSAR", "Persianas de edición: Compensar texto", "edit_compensate"},
            {"REESCALAR", "Persianas de edición: Cambiar tamaño de fuente", "edit_rescale"},
        };
        // The keys and tips are read as UTF-8 because some, such as "TAMAÑO", are not plain ASCII.
        // Toolbar2_ButtonClick gets the key exactly as written here.
        for (const auto& e : edits)
            Toolbar2->AddButton(QString::fromUtf8(e.key), QString::fromUtf8(e.tip), QString::fromLatin1(e.icon));
    }
    auto* tools = new QHBoxLayout;
    tools->setSpacing(0);
    tools->addWidget(Toolbar1, 0, Qt::AlignTop);
    tools->addWidget(Toolbar2, 0, Qt::AlignTop);
    column->addLayout(tools);

    Frame5 = new QFrame(Picture2);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    Frame5->setFrameShape(QFrame::StyledPanel);
    Frame5->setFrameShadow(QFrame::Sunken);
    {
        auto* box = new QVBoxLayout(Frame5);
        box->setContentsMargins(3, 4, 3, 4);
        box->setSpacing(2);
        const struct {
            const char* text;
            int tag;
        } buttons[] = {{"Tabla", 54}, {"Prefs", 57}, {"Guías", 56}, {"Plantillas", 55}};
        for (size_t i = 0; i < 4; ++i) {
            auto* b = new QToolButton(Frame5);
            b->setObjectName(QStringLiteral("Command2_%1").arg(i));
            b->setText(QString::fromUtf8(buttons[i].text));
            b->setProperty("Tag", Id(buttons[i].tag));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setIconSize(QSize(24, 24));
            b->setAutoRaise(true);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            box->addWidget(b);
            Command2[i] = b;
        }
        Command1 = new QPushButton(QStringLiteral("Captura"), Frame5);
        Command1->setObjectName(QStringLiteral("Command1"));
        // Tag 58 names the caption's id. The tooltip holds no id, so the translation pass leaves
        // it as written.
        Command1->setProperty("Tag", Id(58));
        Command1->setToolTip(QStringLiteral("Actualiza las opciones de entorno con las preferencias del documento activo."));
        box->addWidget(Command1);
        Command5 = new QToolButton(Frame5);
        Command5->setObjectName(QStringLiteral("Command5"));
        Command5->setText(QStringLiteral("Exportar"));
        Command5->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        Command5->setIconSize(QSize(24, 24));
        Command5->hide();
        box->addWidget(Command5);
    }
    column->addWidget(Frame5);

    Toolbar5 = vertical("Toolbar5");
    {
        // The start button carries the drop-down menu and no tooltip. Three of the menu's items
        // have an empty key, and the Toolbar5 filter drops all of the menu's items.
        QAction* start = Toolbar5->AddButton(QStringLiteral("Inicio"), QString(), QStringLiteral("side_start"));
        Toolbar5Menu = new QMenu(Toolbar5);
        Toolbar5Menu->setObjectName(QStringLiteral("Toolbar5Menu"));
        const struct {
            const char* text;
            const char* key;
        } items[] = {
            {"Preferencias de documento", "Prefs"},   {"Opciones generales de entorno", "Options"},
            {"Configurar campos", ""},                {"Configuración de líneas guía", "guias"},
            {"Cargar plantilla", ""},                 {"Guardar plantilla", ""},
        };
        for (const auto& it : items) {
            QAction* a = Toolbar5Menu->addAction(QString::fromUtf8(it.text));
            a->setProperty("Key", QString::fromLatin1(it.key));
        }
        start->setMenu(Toolbar5Menu);
        start->setToolTip(QString());
        // When a button widget exists, the split popup mode lets a click on the button trigger the
        // start action, while the arrow opens the menu.
        if (QToolButton* b = Toolbar5->ButtonWidget(1))
            b->setPopupMode(QToolButton::MenuButtonPopup);
        Toolbar5->AddButton(QStringLiteral("Aling"), QStringLiteral("Alinear objetos"), QStringLiteral("side_align"));
        Toolbar5->AddButton(QStringLiteral("Reglas"), QStringLiteral("Ver/Ocultar reglas en el documento activo"),
                            QStringLiteral("side_rulers"));
        Toolbar5->AddButton(QStringLiteral("Editar"), QStringLiteral("Muestra la ventana de edición"), QStringLiteral("side_edit"));
        Toolbar5->AddButton(QStringLiteral("Zoom"), QStringLiteral("Muestra la barra de herramientas de zoom"),
                            QStringLiteral("side_zoom"));
    }
    column->addWidget(Toolbar5, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The strips keep every button; the strip scrolls instead when the window is low.
    for (VbToolbar* t : {Toolbar1.data(), Toolbar2.data(), Toolbar5.data()})
        t->setFixedSize(t->sizeHint());

    // Frame5's width follows the two tool columns above it.
    const int width = std::max(Toolbar1->sizeHint().width() + Toolbar2->sizeHint().width(), 64);
    Frame5->setFixedWidth(width);
}

void frmMain::BuildRightStrip()
{
    // The two panels together are taller than a small screen leaves the window: the
    // strip scrolls them, as the left strip does its tools, so the main window never
    // needs more height than the work area has.
    auto* strip = new QScrollArea;
    strip->setObjectName(QStringLiteral("Picture1"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    Picture1 = strip;
    auto* panels = new QWidget;
    panels->setObjectName(QStringLiteral("Picture1Panels"));
    // The panels are fixed at 825 twips wide, and each picture button is a square of 330 twips.
    panels->setFixedWidth(TwX(this, 825));
    auto* column = new QVBoxLayout(panels);
    column->setContentsMargins(2, 4, 2, 4);
    column->setSpacing(6);
    const int button = TwX(this, 330);

    {
        const DockedPanel panel =
            NewDockedPanel(panels, "pic2", QStringLiteral("Zoom"), "Command4_0", "Command4_1", "Label2_2");
        pic2 = panel.frame;
        QVBoxLayout* box = panel.box;
        Command4[0] = panel.floatButton;
        Command4[1] = panel.closeButton;
        Label2[2] = panel.title;
        auto* grid = new QGridLayout;
        grid->setSpacing(1);
        for (int i = 0; i < 6; ++i) {
            QToolButton* b = PictureButton(pic2, QString::fromUtf8(kBotonesZoom[static_cast<size_t>(i)].tip), button);
            b->setObjectName(QStringLiteral("Command3_%1").arg(i));
            // The six zoom buttons are set out two per row: i = 5 goes to row 5 / 2 = 2, column 5
            // % 2 = 1.
            grid->addWidget(b, i / 2, i % 2);
            Command3[static_cast<size_t>(i)] = b;
        }
        box->addLayout(grid);
    }
    pic2->hide();
    column->addWidget(pic2);

    {
        const DockedPanel panel =
            NewDockedPanel(panels, "pic1", QStringLiteral("Alinear"), "tama_1", "tama_0", "Label2_0");
        pic1 = panel.frame;
        QVBoxLayout* box = panel.box;
        tama[1] = panel.floatButton;
        tama[0] = panel.closeButton;
        Label2[0] = panel.title;
        auto* grid = new QGridLayout;
        grid->setSpacing(1);
        // There are two exclusive groups, one for the vertical choices and one for the horizontal
        // ones. Each uses ids 0 to 4, matching the loop index.
        auto* verticalGroup = new QButtonGroup(pic1);
        auto* horizontalGroup = new QButtonGroup(pic1);
        for (int i = 0; i < 5; ++i) {
            QToolButton* v = PictureButton(pic1, QString::fromUtf8(kEleccionesVerticales[static_cast<size_t>(i)].tip), button);
            v->setObjectName(QStringLiteral("Option1_%1").arg(i));
            v->setCheckable(true);
            QToolButton* h = PictureButton(pic1, QString::fromUtf8(kEleccionesHorizontales[static_cast<size_t>(i)].tip), button);
            h->setObjectName(QStringLiteral("Option2_%1").arg(i));
            h->setCheckable(true);
            verticalGroup->addButton(v, i);
            horizontalGroup->addButton(h, i);
            Option1[static_cast<size_t>(i)] = v;
            Option2[static_cast<size_t>(i)] = h;
            // The distribute choices sit under their own caption.
            const int gridRow = i < 4 ? i : 5;
            grid->addWidget(v, gridRow, 0);
            grid->addWidget(h, gridRow, 1);
        }
        Label2[1] = SmallCaption(QStringLiteral("Distribuir"), pic1);
        Label2[1]->setObjectName(QStringLiteral("Label2_1"));
        Label2[1]->setAlignment(Qt::AlignCenter);
        grid->addWidget(Label2[1], 4, 0, 1, 2);
        box->addLayout(grid);
        Aceptar = new QPushButton(QStringLiteral("Ok"), pic1);
        Aceptar->setObjectName(QStringLiteral("Aceptar"));
        box->addWidget(Aceptar);
    }
    pic1->hide();
    column->addWidget(pic1);
    column->addStretch(1);
    strip->setWidget(panels);
    // As wide as the panels, and the bar beside them while it shows.
    QScrollBar* bar = strip->verticalScrollBar();
    const auto fitWidth = [strip, panels, bar] {
        // The scroll bar shows only while its range is above 0. Its width is then added to the
        // panels' width, and the check is redone on each range change.
        strip->setFixedWidth(panels->width() + (bar->maximum() > 0 ? bar->sizeHint().width() : 0));
    };
    connect(bar, &QScrollBar::rangeChanged, strip, fitWidth);
    fitWidth();
    // The whole right strip starts hidden, and its two panels are hidden as well.
    Picture1->hide();
}

namespace {

// The status bar's panels: in one row where the longest texts the program writes
// into the first panel fit beside the others across the screen's work area, else
// the first on a row of its own above them (a laptop's screen at twice the pixel).
// The rows follow the screen the window is on, never the text shown nor the
// window's own size, so the bar keeps its height as the pointer moves and as the
// window is restored or maximised.
class StatusPanels : public QWidget {
public:
    // Column 0 stretches, so the first panel takes the spare width in either arrangement.
    StatusPanels(QWidget* parent, QStringList widest) : QWidget(parent), widest_(std::move(widest))
    {
        setObjectName(QStringLiteral("StatusPanels"));
        grid_ = new QGridLayout(this);
        grid_->setContentsMargins(0, 0, 0, 0);
        grid_->setHorizontalSpacing(2);
        grid_->setVerticalSpacing(1);
        grid_->setColumnStretch(0, 1);
    }

    void Add(QWidget* panel)
    {
        panels_.push_back(panel);
        // Adding a panel forces a rebuild even when the row count is unchanged, since the new
        // panel needs a cell.
        Arrange(true);
    }

protected:
    bool event(QEvent* e) override
    {
        // The base class handles the event first. The listed events can change the screen, the
        // fonts or the sizes, so the row choice is checked again.
        const bool handled = QWidget::event(e);
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::LayoutRequest:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ScreenChangeInternal: Arrange(false); break;
        default: break;
        }
        return handled;
    }

private:
    // The width one row takes with the first panel showing its longest text.
    int OneRow() const
    {
        // The first panel counts at the width that shows its widest text whole. Each further panel
        // adds the spacing and its preferred width.
        int width = platform::WidthToShowWhole(panels_.front(), widest_);
        for (size_t i = 1; i < panels_.size(); ++i)
            width += grid_->horizontalSpacing() + panels_[i]->sizeHint().width();
        return width;
    }

    // The panels' room in a window as wide as the screen's work area: less the
    // window's frame and what the bar keeps beside them (its grip, its spacing).
    int Room() const
    {
        // Without a screen or a parent, the panels' current width stands in. For example, a
        // 1920-pixel work area, a window frame adding 16 and 20 pixels kept beside the panels
        // leave 1884.
        const QScreen* s = screen();
        const QWidget* bar = parentWidget();
        const QWidget* w = window();
        if (!s || !bar)
            return width();
        return s->availableGeometry().width() - (w->frameGeometry().width() - w->width()) -
               std::max(bar->width() - width(), 0);
    }

    void Arrange(bool again)
    {
        // The flag stops a nested call while the grid is being rebuilt. With no panels there is
        // nothing to place.
        if (panels_.empty() || arranging_)
            return;
        const bool two = Room() < OneRow();
        // An unchanged row count, with no forced rebuild, returns here, so the bar's height stays
        // steady.
        if (two == twoRows_ && !again)
            return;
        arranging_ = true;
        twoRows_ = two;
        const int n = int(panels_.size());
        for (QWidget* p : panels_)
            grid_->removeWidget(p);
        // With four panels on two rows, the first spans row 0 across 4 columns and the rest go to
        // row 1, columns 1 to 3, leaving column 0 empty. On one row all four sit in row 0, columns
        // 0 to 3.
        grid_->addWidget(panels_.front(), 0, 0, 1, two ? n : 1);
        for (int i = 1; i < n; ++i)
            grid_->addWidget(panels_[size_t(i)], two ? 1 : 0, i);
        arranging_ = false;
    }

    QGridLayout* grid_ = nullptr;
    std::vector<QWidget*> panels_;
    QStringList widest_;
    bool twoRows_ = false;
    bool arranging_ = false;
};

} // namespace

void frmMain::BuildStatusBar()
{
    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    setStatusBar(sbStatusBar);
    // TextosEstadoMasAnchos provides the longest texts the first panel can show, which the one-row
    // test measures.
    auto* panels = new StatusPanels(sbStatusBar, TextosEstadoMasAnchos());
    auto panel = [this, panels](int index, const QString& text, const QString& key) {
        auto* p = new PictureLabel(panels);
        p->setObjectName(QStringLiteral("Panel%1").arg(index));
        p->setText(text);
        p->setToolTip(text);
        p->setProperty("Key", key);
        p->setFrameShape(QFrame::StyledPanel);
        p->setFrameShadow(QFrame::Sunken);
        p->setContentsMargins(4, 0, 4, 0);
        Panels[static_cast<size_t>(index)] = p;
        return p;
    };
    // Panels are numbered 1 to 4, and Panels[0] stays empty. Panel 1 has no key.
    panels->Add(panel(1, QStringLiteral("Estado:   Modo edición"), QString()));
    // The first panel follows the pointer: its least width is that of its resting
    // text, so the texts it shows never widen the window beyond the screen (a
    // maximised window never shrinks back); the panels take two rows instead.
    Panels[1]->setMinimumWidth(Panels[1]->minimumSizeHint().width());
    panels->Add(panel(2, QStringLiteral("Escalar ZOOM al 15%"), QStringLiteral("ESC")));
    panels->Add(panel(3, QString(), QString()));
    panels->Add(panel(4, QString(), QString()));
    // Stretch 1 lets the panels fill the bar's width beside its grip.
    sbStatusBar->addPermanentWidget(panels, 1);
    // Panels 3 and 4 show the date and time, so the tooltips copied from their empty texts are
    // cleared.
    Panels[3]->setToolTip(QString());
    Panels[4]->setToolTip(QString());
    Panels[3]->setAlignment(Qt::AlignCenter);
    Panels[4]->setAlignment(Qt::AlignCenter);
    // The clock is filled at once and then refreshed every second.
    RefreshClock();
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_.data(), &QTimer::timeout, this, [this] { RefreshClock(); });
    clock_->start();
}

void frmMain::RefreshClock()
{
    // Either panel may be gone during teardown; the refresh then does nothing.
    if (!Panels[3] || !Panels[4])
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // The program speaks Spanish whatever the machine's locale, and so do its date and time.
    const QLocale locale(QLocale::Spanish, QLocale::Spain);
    Panels[3]->setText(locale.toString(now.date(), QLocale::ShortFormat));
    Panels[4]->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

void frmMain::LoadPictures()
{
    // The icons are set on buttons made in CreateControls, so this runs only after it; Form_Load
    // calls it right after the translation pass.
    setWindowIcon(LoadResIcon(QStringLiteral("LOGOVELANTRIO")));
    const QCursor hand = LoadResCursor(QStringLiteral("MANO"));
    Image1->setCursor(hand);
    Image2->setCursor(hand);
    Image1->setPixmap(LoadResPicture(QStringLiteral("PORTRAIT")));
    Image2->setPixmap(LoadResPicture(QStringLiteral("COMP")));
    // kBotonesZoom is indexed 0 to 5 here, as when the buttons were made, so it must hold at least
    // six entries.
    for (size_t i = 0; i < 6; ++i)
        Command3[i]->setIcon(LoadResIcon(QString::fromLatin1(kBotonesZoom[i].picture)));
    const char* documents[] = {"TABLA", "LIMITS", "GUIAS", "PLANTILLA"};
    for (size_t i = 0; i < 4; ++i)
        Command2[i]->setIcon(LoadResIcon(QString::fromLatin1(documents[i])));
    const QIcon close = LoadResIcon(QStringLiteral("NADA"));
    const QIcon floating = LoadResIcon(QStringLiteral("FLOTA"));
    // The close icon goes on tama[0] and Command4[1], and the float icon on tama[1] and
    // Command4[0], following which button each panel stores where.
    tama[0]->setIcon(close);
    tama[1]->setIcon(floating);
    Command4[1]->setIcon(close);
    Command4[0]->setIcon(floating);
    for (size_t i = 0; i < 5; ++i) {
        Option1[i]->setIcon(LoadResTwoStateIcon(QString::fromLatin1(kEleccionesVerticales[i].picture)));
        Option2[i]->setIcon(LoadResTwoStateIcon(QString::fromLatin1(kEleccionesHorizontales[i].picture)));
    }
}

void frmMain::LoadPosition()
{
    const MainWindowPlacement p = ReadMainWindowPlacement();
    // For example, 1440 twips at 96 dpi gives 96 pixels. Width and height are kept at 1 pixel or
    // more.
    const double dpiX = platform::LogicalDpi(this).x;
    const double dpiY = platform::LogicalDpi(this).y;
    move(TwipsToWholePixels(p.left, dpiX), TwipsToWholePixels(p.top, dpiY));
    resize(std::max(1, TwipsToWholePixels(p.width, dpiX)), std::max(1, TwipsToWholePixels(p.height, dpiY)));
}

void frmMain::StorePosition()
{
    const platform::Dpi dpi = platform::LogicalDpi(this);
    MainWindowPlacement p;
    // The frame position and the client size are converted to twips and rounded to whole numbers,
    // in the same units ReadMainWindowPlacement reads.
    p.left = std::round(platform::PixelsToTwips(x(), dpi.x));
    p.top = std::round(platform::PixelsToTwips(y(), dpi.y));
    p.width = std::round(platform::PixelsToTwips(width(), dpi.x));
    p.height = std::round(platform::PixelsToTwips(height(), dpi.y));
    WriteMainWindowPlacement(p);
}

void frmMain::Form_Load()
{
    // This call runs before the trapped steps, so their failure never skips it.
    HeedRecordsOfOpenDocuments();
    // A failing step stops the load there; what was set up before it stays.
    Trapped([this] {
        ImpresoraInicial = platform::Printers().CurrentDeviceName();
        SalDenegate = false;
        MEOM = false;
        NIN = false;
        // Buttons 3 up to the last are hidden, except 18, so Nuevo, Abrir and button 18 stay in
        // the toolbar.
        for (int i = 3; i <= tbToolBar->ButtonCount(); ++i)
            if (i != 18)
                tbToolBar->Buttons(i)->setVisible(false);
        Command5->setIcon(LoadResIcon(QStringLiteral("TABLA_DE_DATOS_2")));
        Combo1->setVisible(false);
        FONT->setVisible(false);
        ShowToolBar = true;
        ShowStBar = true;
        ShowPropBar = true;
        // The DPI comes from Picture1's screen and is rounded to whole numbers through CInt.
        const platform::Dpi dpi = platform::LogicalDpi(Picture1.data());
        DpiPantallaX = rt::CInt(dpi.x);
        DpiPantallaY = rt::CInt(dpi.y);
        // The translation pass runs before the pictures, the font lists and the placement.
        TraduceFormulario(this);
        LoadPictures();
        // ListaTamanos[0] is never offered, so Combo1 lists entries 1 to NumTamanos: 7 up to 100.
        NumTamanos = 10;
        ListaTamanos = {0.0f, 7.0f, 8.0f, 9.0f, 10.0f, 12.0f, 14.0f, 16.0f, 32.0f, 48.0f, 100.0f};
        multiseleccion = true;
        // The saved placement is applied only after the earlier steps succeed; a failure before
        // this line leaves the default geometry.
        LoadPosition();
        FONT->clear();
        FONT->addItems(StorableFaces(OfferedFontFaces()));
        Combo1->clear();
        for (int i = 1; i <= NumTamanos; ++i)
            Combo1->addItem(rt::Str(ListaTamanos[static_cast<size_t>(i)]));
        // Toolbar5's button 2 is Aling, which starts disabled.
        Toolbar5->Buttons(2)->setEnabled(false);
        maxpunt = 10;
        maxcampos = 50;
        incx = 5;
        incy = 5;
        CursivaActual = false;
        NegritaActual = false;
        SubrayadoActual = false;
        // Tool number 1 is set directly, while the Select button is checked to match.
        Herramienta = 1;
        Toolbar1->Buttons(1)->setChecked(true);
        Toolbar1->setVisible(true);
    });
}

bool frmMain::CloseDocuments()
{
    if (!mdiArea)
        return true;
    // One at a time: the first that refuses (Cancelar on its save question) stops the
    // close, and the documents after it stay open.
    const QList<QMdiSubWindow*> documents = mdiArea->subWindowList(QMdiArea::CreationOrder);
    // A QPointer lets the loop skip a document that was deleted while an earlier one closed.
    for (const QPointer<QMdiSubWindow> document : documents) {
        if (document && !document->close())
            return false;
    }
    return true;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // The documents close first; one that refuses stops the whole close.
    if (!CloseDocuments()) {
        event->ignore();
        return;
    }
    // The outcome of Unload decides whether the main window closes.
    if (Unload())
        event->accept();
    else
        event->ignore();
}

bool frmMain::Form_QueryUnload()
{
    // The flag is reset on each query, so only the latest failure counts.
    unloadFailed_ = false;
    bool close = false;
    const bool ok = Trapped([this, &close] {
        // The printer that was current at load is made current again if it is still installed,
        // before anything is asked.
        const QString initial = ImpresoraInicial;
        const QStringList installed = platform::Printers().InstalledPrinters();
        const auto match = std::find(installed.begin(), installed.end(), initial);
        if (match != installed.end())
            platform::Printers().SetCurrentPrinter(*match);
        // With SalDenegate set, close stays false and the window stays open without any question.
        if (SalDenegate)
            return;
        // Texto(981) reads the question in the current language block; answering No keeps the
        // window open.
        if (platform::MsgBox(Texto(981), platform::vbYesNo, kApp) == platform::vbNo)
            return;
        close = true;
    });
    if (!ok) {
        // The window closes without the remaining steps.
        unloadFailed_ = true;
        // A failure lets the window close anyway, and the flag makes Form_Unload skip its saving
        // and unloading.
        return true;
    }
    return close;
}

void frmMain::Form_Unload()
{
    // The timers stop even after a failed query, before the early return.
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
    if (unloadFailed_)
        return;
    Trapped([this] {
        // A minimised window's geometry is not stored, so the last stored placement remains.
        if (!isMinimized())
            StorePosition();
        // The preferences window is unloaded and its instance dropped, so no later lookup finds
        // it.
        if (PeekInstance<frmprefs>()) {
            PeekInstance<frmprefs>()->Unload();
            DropInstance<frmprefs>();
        }
        auto unloadIfOpen = [](const char* name) {
            if (VbWindow* w = window_registry::Peek(QString::fromLatin1(name)))
                w->Unload();
        };
        // Form1 is unloaded whenever it is open. The other three are unloaded only when their open
        // flags are set.
        unloadIfOpen("Form1");
        if (ZoomAbierto)
            unloadIfOpen("VentZoom");
        if (AlinearAbierto)
            unloadIfOpen("Alinear");
        if (Form2Abierto)
            unloadIfOpen("Form2");
        // The help window is closed last, still inside the trapped steps.
        platform::Help().closeWindow();
    });
}
