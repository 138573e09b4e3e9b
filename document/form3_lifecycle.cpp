// Form3: the controls, the load step, activation, the key preview and the unload
// step with its question and clean-up.

#include "document/form3.h"
#include "document/mouse_codes.h"

#include "document/page_geometry.h"
#include "document/pointer_texts.h"
#include "document/viewport_layout.h"
#include "platform/cursors.h"
#include "platform/services.h"
#include "platform/units.h"
#include "platform/window_fit.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/control_widgets.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/menu_shortcuts.h"
#include "shell/question_box.h"
#include "shell/resource_pictures.h"
#include "shell/state.h"
#include "shell/twips.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>

namespace {

// Key codes that the deletion handler compares against. They use the handler's own numbering, not
// Qt's key values.
constexpr int kVbKeyDelete = 46;
constexpr int kVbKeyBack = 8;
constexpr int kVbKeyClear = 12;

// The key codes the key handler acts on; 0 for the others.
int VbKeyCode(int qtKey)
{
    // Only Delete, Backspace and Clear are mapped. Every other key gives 0, and eventFilter treats
    // 0 as a key it does not pass on.
    switch (qtKey) {
    case Qt::Key_Delete: return kVbKeyDelete;
    case Qt::Key_Backspace: return kVbKeyBack;
    case Qt::Key_Clear: return kVbKeyClear;
    default: return 0;
    }
}

} // namespace

// Scans the 1-based NombresDocs list and removes the first entry equal to key. When a main window
// exists its DDOCU count is lowered too. Returns false, and changes nothing, when no entry
// matches.
bool RemoveDocumentEntry(const QString& key)
{
    frmMain* m = PeekInstance<frmMain>();
    // The upper bound is the main window's DDOCU when there is one, otherwise the last index of
    // the list. Slot 0 is never searched.
    const int count = m ? m->DDOCU : static_cast<int>(NombresDocs.size()) - 1;
    // Also bounded by the list size, so a DDOCU larger than the list cannot index past its end.
    for (int i = 1; i <= count && i < static_cast<int>(NombresDocs.size()); ++i) {
        if (NombresDocs[static_cast<size_t>(i)] == key) {
            NombresDocs.erase(NombresDocs.begin() + i);
            if (m)
                m->DDOCU = static_cast<Integer>(m->DDOCU - 1);
            // The list is cut to the old count after the erase. For example, with count 3 and
            // entries [_, A, B, C], removing B leaves [_, A, C], and nothing beyond the old count
            // remains.
            NombresDocs.resize(static_cast<size_t>(count));
            return true;
        }
    }
    return false;
}

// Field records are 1-based. Index 0 and any index past the end give null rather than a reference.
Campo* Form3::Boxes::FieldRecord(Integer index)
{
    return index >= 1 && index < static_cast<int>(form_.Campos.size()) ? &form_.Campos[static_cast<size_t>(index)]
                                                                        : nullptr;
}

platform::PictureBox* Form3::Boxes::FieldBox(Integer index)
{
    // Null when the box array does not exist yet or the element at that index has not been loaded.
    return form_.PICTEXT && index >= 1 && form_.PICTEXT->Loaded(index) ? &(*form_.PICTEXT)[index] : nullptr;
}

// Only names the widget. The controls are built later by CreateControls.
Form3::Form3(QWidget* parent) : QWidget(parent), VbWindow(this)
{
    setObjectName(QStringLiteral("Form3"));
}

// Removes the application-wide filter installed at the end of CreateControls, so no further events
// are routed to this object once it is gone.
Form3::~Form3()
{
    if (qApp)
        qApp->removeEventFilter(this);
    // The panel shows Tbl and the figures: it goes before they do.
    delete Picture8.data();
}

// Pixels to millimetres, using this widget's horizontal logical DPI. The vertical versions use the
// y DPI, because the two can differ.
double Form3::MmX(int px) const
{
    return platform::PixelsToMm(px, platform::LogicalDpi(this).x);
}

double Form3::MmY(int px) const
{
    return platform::PixelsToMm(px, platform::LogicalDpi(this).y);
}

int Form3::PxX(double mm) const
{
    // Rounds to the nearest pixel. At 96 DPI, 25.4 mm gives 96 px.
    return static_cast<int>(std::lround(platform::MmToPixels(mm, platform::LogicalDpi(this).x)));
}

int Form3::PxY(double mm) const
{
    return static_cast<int>(std::lround(platform::MmToPixels(mm, platform::LogicalDpi(this).y)));
}

// The form's current width expressed in millimetres.
double Form3::ScaleWidth() const
{
    return MmX(width());
}

double Form3::ScaleHeight() const
{
    return MmY(height());
}

// Builds every child control. The canvas must exist before any page item is added to it, and the
// filter is installed last, once everything it touches exists.
void Form3::CreateControls()
{
    setWindowTitle(QStringLiteral("Nuevo documento"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture2 = new PageCanvas(Picture1);
    // The field boxes live on the canvas. Element 0 is loaded here because Form_Load reads the DPI
    // from it.
    PICTEXT = std::make_unique<FieldBoxArray>(Picture2.data());
    PICTEXT->Load(0).SetBackColor(platform::kWhite);
    // A large box holds only what the view shows of it, drawn when the canvas paints
    // it (as it was, without measuring). What fails in that drawing failed, and was
    // said, when the field was drawn with these values; a paint opens no message.
    Picture2->SetRenderAgain([this](int i) {
        // The rollback restores the previous flag when the lambda returns, so the quiet mode
        // covers this repaint only.
        const QScopedValueRollback<bool> quiet(quietFieldFailures_, true);
        rt::ReportFailure([this](const rt::RuntimeError& e) { ReportFieldFailure(e); }, [this, i] {
            // The index is checked against Campos because a repaint can arrive after the field
            // list has shrunk, for example after Form_Unload resets it to one element.
            if (static_cast<size_t>(i) < Campos.size())
                RenderField(static_cast<Integer>(i), true);
        });
    });

    // The page items, back to front.
    auto shape = [this](BorderStyle border) {
        // Items are owned by the canvas, and the lambda hands back a pointer into it. That is why
        // Form_Unload clears these pointers instead of deleting them.
        CanvasShape& s = Picture2->Add<CanvasShape>();
        s.Border = border;
        s.Visible = true;
        return &s;
    };
    auto line = [this](BorderStyle style) {
        CanvasLine& l = Picture2->Add<CanvasLine>();
        l.Style = style;
        return &l;
    };
    // The two thin bands, Shape2 (width 2) and Shape3 (height 2), are filled with the palette's
    // button colour.
    const platform::ColorRef menuColour = platform::ToColorRef(QApplication::palette().color(QPalette::Button));
    Shape14 = shape(BorderStyle::Solid);
    Shape14->BackOpaque = false;
    Shape2 = shape(BorderStyle::None);
    Shape2->Width = 2;
    Shape2->Fill = FillStyle::Solid;
    Shape2->FillColor = menuColour;
    Shape3 = shape(BorderStyle::None);
    Shape3->Height = 2;
    Shape3->Fill = FillStyle::Solid;
    Shape3->FillColor = menuColour;
    Shape1 = shape(BorderStyle::Dot);
    Shape12 = std::make_unique<ItemArray<CanvasShape>>(Picture2.data());
    // The two hatch shapes differ only in the direction of their diagonal fill.
    for (int i = 0; i <= 1; ++i) {
        CanvasShape& z = Shape12->Load(i);
        z.Border = BorderStyle::None;
        z.Fill = i == 0 ? FillStyle::UpwardDiagonal : FillStyle::DownwardDiagonal;
    }
    Line3 = line(BorderStyle::Solid);
    Line5 = line(BorderStyle::Solid);
    Line7 = line(BorderStyle::Solid);
    Line8 = line(BorderStyle::Solid);
    Line4 = std::make_unique<ItemArray<CanvasLine>>(Picture2.data());
    Line6 = std::make_unique<ItemArray<CanvasLine>>(Picture2.data());
    Line4->LoadDesign().Style = BorderStyle::Dot;
    Line6->LoadDesign().Style = BorderStyle::Dot;
    // Guides span the whole canvas; element 0 of each is the cross-hair.
    Line1 = std::make_unique<ItemArray<CanvasLine>>(Picture2.data());
    Line2 = std::make_unique<ItemArray<CanvasLine>>(Picture2.data());
    CanvasLine& h0 = Line1->LoadDesign();
    h0.Style = BorderStyle::Dot;
    // The horizontal guide runs from -2.4 to 1007.6, a span of 1010 units, matching the vertical
    // guide's 0 to 1010.
    h0.X1 = -2.4f;
    h0.X2 = 1007.6f;
    CanvasLine& v0 = Line2->LoadDesign();
    v0.Style = BorderStyle::Dot;
    v0.Y1 = 0;
    v0.Y2 = 1010;
    Shape8 = std::make_unique<ItemArray<CanvasShape>>(Picture2.data());
    Shape8->LoadDesign().Border = BorderStyle::Dot;
    // Selection items are created before the shapes below, so those shapes are stacked above them.
    CreateSelectionItems();
    // Each of these starts dotted and hidden, and is then styled individually below.
    for (CanvasShape** s : {&Shape4, &Shape5, &Shape6, &Shape7, &Shape13, &GRID}) {
        *s = shape(BorderStyle::Dot);
        (*s)->Visible = false;
    }
    // The zoom rectangle is pink; the guide hover bars are solid red bars of 283 x
    // 45 twips; the move marker is a small black square on a box's corner.
    Shape13->BorderColor = 0xFF80FF;
    for (CanvasShape* bar : {Shape6, Shape7}) {
        bar->Border = BorderStyle::None;
        bar->Fill = FillStyle::Solid;
        bar->FillColor = 0x0000FF;
    }
    // Twips to millimetres at 1440 twips per inch: 283 twips is about 4.99 mm and 45 twips is
    // about 0.79 mm. Shape7 is Shape6 turned on its side.
    Shape6->Width = Shape7->Height = static_cast<Single>(283 * 25.4 / 1440);
    Shape6->Height = Shape7->Width = static_cast<Single>(45 * 25.4 / 1440);
    Shape5->Border = BorderStyle::Solid;
    // A 1 x 1 solid square.
    Shape5->Width = Shape5->Height = 1;
    labelx = new QLineEdit(Picture2);
    labelx->setObjectName(QStringLiteral("labelx"));
    // Starts at its size hint. The callback below keeps the height and widens the box to its
    // minimum width whenever that changes.
    labelx->resize(labelx->sizeHint());
    // Wide enough for the longest position it shows.
    platform::KeepWideEnoughFor(labelx, TextosCoordenadasMasAnchos(), [box = labelx.data()] {
        box->resize(box->minimumWidth(), box->height());
    });
    // Hidden until a position is to be shown.
    labelx->hide();

    CreateRulers();
    SITO = new QToolButton(this);
    SITO->setObjectName(QStringLiteral("SITO"));
    SITO->setText(QStringLiteral("+"));
    // Twips are converted per axis. At 96 DPI, 15 twips is 1 px and 300 twips is 20 px.
    SITO->setGeometry(TwX(this, 15), TwY(this, 15), TwX(this, 300), TwY(this, 300));
    connect(SITO, &QToolButton::clicked, this, [this] { SITO_Click(); });

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    for (QScrollBar* bar : {HScroll1.data(), VScroll1.data()}) {
        // An empty range keeps the bars inert until the layout gives them a real range.
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        bar->setPageStep(10);
    }
    // A value that changes, by the user or by code, runs the bar's handler at once.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setScaledContents(true);

    CreaPanelTabla();

    // Takes the focus off the main window's check boxes; never seen.
    Option3 = new QRadioButton(this);
    Option3->setObjectName(QStringLiteral("Option3"));
    // Moved far off-screen rather than hidden.
    Option3->move(-10000, -10000);
    Imagine = new QLabel(this);
    Imagine->setObjectName(QStringLiteral("Imagine"));
    Imagine->setScaledContents(true);
    Imagine->hide();

    CreaMenus();

    // Installed on the whole application, so eventFilter sees every event in the program, not just
    // this form's.
    qApp->installEventFilter(this);
}

void Form3::CreateRulers()
{
    // Both rulers are made from the same ProgID and differ only in the orientation set in
    // Form_Load. Other code checks REGH and REGV for null before use.
    Trapped([this] {
        const QString progId = QString::fromLatin1(ruler::kProgId.data(), static_cast<qsizetype>(ruler::kProgId.size()));
        REGH = platform::CreateObject<ruler::IUserControl1>(progId);
        REGV = platform::CreateObject<ruler::IUserControl1>(progId);
        for (auto* r : {REGH.get(), REGV.get()})
            r->widget()->setParent(this);
        REGH->widget()->setObjectName(QStringLiteral("REGH"));
        REGV->widget()->setObjectName(QStringLiteral("REGV"));
        REGHEvents.MouseDown = [this](int16_t& b, int16_t& s, float& x, float& y) { REGH_MouseDown(b, s, x, y); };
        REGVEvents.MouseDown = [this](int16_t& b, int16_t& s, float& x, float& y) { REGV_MouseDown(b, s, x, y); };
        // Advise comes after the MouseDown handlers are assigned, so any event it delivers finds
        // them set.
        REGH->Advise(&REGHEvents);
        REGV->Advise(&REGVEvents);
    });
}

void Form3::PlaceRuler(ruler::IUserControl1* r, double leftMm, double topMm)
{
    // Does nothing when the ruler or its widget is missing.
    if (r && r->widget())
        r->widget()->move(PxX(leftMm), PxY(topMm));
}

double Form3::RulerThickness(ruler::IUserControl1* r, bool horizontal) const
{
    // Falls back to the fixed band width when there is no ruler. A horizontal ruler's thickness is
    // its height, a vertical ruler's is its width.
    if (!r || !r->widget())
        return kBandaReglas;
    return horizontal ? MmY(r->widget()->height()) : MmX(r->widget()->width());
}

void Form3::SetRulerLength(ruler::IUserControl1* r, Long twips)
{
    if (r)
        r->put_RLongitud(twips);
}

void Form3::Form_Load()
{
    // Set outside Trapped, so it holds even if a later step fails.
    PlegandoPanel = false;
    Trapped([this] {
        TraduceFormulario(this);
        setCursor(Qt::WaitCursor);
        e1->setEnabled(false);
        E11->setEnabled(false);
        if (HasResPicture(QStringLiteral("DOCNUM")))
            setWindowIcon(LoadResIcon(QStringLiteral("DOCNUM")));
        Tbl.base = 1;
        // 4·atan(1) is π.
        Pi = 4 * std::atan(1.0);
        ZoomMarco = false;
        // Millimetres per pixel, from the field box's DPI. At 96 DPI this is about 0.2646 mm.
        MmPorPixelX = 25.4 / (*PICTEXT)[0].DpiX();
        MmPorPixelY = 25.4 / (*PICTEXT)[0].DpiY();
        Image2->setPixmap(LoadResPicture(QStringLiteral("LIMITS")));
        SELECCIONADOS = false;
        Pref = Entorno;
        PrefsActivo = Entorno;
        RecargaGuias(Pref);
        ORIENTACION = Pref.orient;
        PERSIANA = QStringLiteral("COMPENSAR");
        OrigenLienzoX = Shape1->Left;
        Pref.origenx = OrigenLienzoX;
        Pref.origeny = OrigenLienzoY;
        OrigenLienzoY = Shape1->Top;
        labelx->raise();
        IDEN = 0;
        EscalaX = 100;
        EscalaY = 100;
        // A zoom of 25 percent matches the factor 0.25 that is given to the rulers and to
        // WorkArea.
        Zoom = 25;
        ZoomAnterior = 25;
        Pref.zoom = 25;
        FactorZoom = 0.25f;
        // Nothing is selected or being dragged when the document opens.
        CampoArrastrado = kNingunoSeleccionado;
        seleccionado = kNingunoSeleccionado;
        alargar = -1;
        PrimeraDisposicion = true;
        GuiaHCogida = false;
        GuiaVCogida = false;
        FijandoOrigen = false;
        GuiaHActual = 0;
        GuiaVActual = 0;
        ActualizaDocumento();
        if (frmMain* m = PeekInstance<frmMain>(); m && m->IsLoaded()) {
            if (m->ShowPropBar)
                m->CoolBar2->setVisible(true);
            if (m->Toolbar5Menu && !m->Toolbar5Menu->actions().isEmpty())
                m->Toolbar5Menu->actions().first()->setEnabled(true);
            m->Toolbar5->Buttons(2)->setEnabled(true);
            m->Toolbar5->Buttons(3)->setEnabled(true);
            // At most the first seven buttons, or fewer if the toolbar has fewer.
            for (int i = 1; i <= std::min(7, m->Toolbar2->ButtonCount()); ++i)
                m->Toolbar2->Buttons(i)->setEnabled(true);
            // Command2 slots that are null are skipped.
            for (int i : {2, 0, 1})
                if (m->Command2[static_cast<size_t>(i)])
                    m->Command2[static_cast<size_t>(i)]->setEnabled(true);
        }
        // The horizontal ruler starts one band width in from the left edge and the vertical ruler
        // one band width down from the top, leaving the corner between them free.
        PlaceRuler(REGH.get(), kBandaReglas, 0);
        PlaceRuler(REGV.get(), 0, kBandaReglas);
        if (REGH) {
            REGH->put_Orientation(true);
            REGH->put_pas(FactorZoom);
        }
        if (REGV) {
            REGV->put_Orientation(false);
            REGV->put_pas(FactorZoom);
        }
        const double z = FactorZoom;
        // The work area is derived from the preferences, the zoom and the canvas size in mm.
        // Shape1 and the paper are both placed inside it.
        const RectMm area = WorkArea(Pref, z, Picture2->WidthMm(), Picture2->HeightMm());
        PlaceShape(*Shape1, area);
        PlacePaper(area, z);
        // Runs last, after every control and value above has been set.
        inicializa_modulo();
    });
}

void Form3::Form_Activate()
{
    // The guard covers the whole activation, including any failure inside Trapped.
    platform::HourglassGuard hourglass;
    Trapped([this] {
        frmMain* m = PeekInstance<frmMain>();
        if (m && m->IsLoaded()) {
            m->MuestraMenusActivos();
            // The menu checks mirror the main window's visibility flags.
            v1->setChecked(m->ShowToolBar);
            v2->setChecked(m->ShowStBar);
            v3->setChecked(m->ShowPropBar);
            m->Text4->setText(rt::Str(IDEN));
            MuestraZoom();
        }
        // Only alignments 0, 2 and 6 update the three checks; any other value leaves them
        // unchanged. For example, alignment 6 checks e22 and clears e21 and e23.
        if (Pref.alineacion == 0 || Pref.alineacion == 2 || Pref.alineacion == 6) {
            e21->setChecked(Pref.alineacion == 0);
            e22->setChecked(Pref.alineacion == 6);
            e23->setChecked(Pref.alineacion == 2);
        }
        // Only applies when nothing is selected. Buttons are checked but never cleared here.
        if (m && m->IsLoaded() && seleccionado == kNingunoSeleccionado) {
            if (e21->isChecked())
                m->tbToolBar->Buttons(13)->setChecked(true);
            if (e22->isChecked())
                m->tbToolBar->Buttons(14)->setChecked(true);
            if (e23->isChecked())
                m->tbToolBar->Buttons(15)->setChecked(true);
        }
        switch (Herramienta) {
        case HerrSeleccion:
            Picture2->setCursor(LoadResCursor(QStringLiteral("CURSOR")));
            break;
        // Tool 2 gets the same crosshair treatment as the number and label tools. Any tool not
        // listed keeps its current cursor.
        case 2:
        case HerrNumero:
        case HerrEtiqueta:
            Shape6->Visible = false;
            Shape7->Visible = false;
            Picture2->setCursor(Qt::CrossCursor);
            break;
        case HerrZoom:
            Shape6->Visible = false;
            Shape7->Visible = false;
            Picture2->setCursor(LoadResCursor(QStringLiteral("ZOOM")));
            break;
        default: break;
        }
        ActualizaDocumento();
        update();
        // The current horizontal guide becomes the last loaded element of Line1.
        GuiaHActual = static_cast<Integer>(Line1->UBound());
    });
}

void Form3::Form_KeyDown(Integer& KeyCode, Integer& Shift)
{
    // Passes the key and shift by reference to BorraSeleccion.
    BorraSeleccion(KeyCode, Shift);
}

bool Form3::KeyReachesDeletion(const QWidget* focus, int key)
{
    // Keys outside the three handled ones, and presses with no focus widget, are not blocked.
    if (VbKeyCode(key) == 0 || !focus)
        return true;
    // A focused widget that edits its own text keeps Delete and Backspace, so they edit that text
    // instead of deleting the selection.
    return !EditsOwnText(focus);
}

bool Form3::event(QEvent* event)
{
    // Becoming the active document (a child of the main window, or a window of
    // its own) brings the shared bars up to this document.
    if (event->type() == QEvent::WindowActivate && IsLoaded() && isWindow())
        Form_Activate();
    // Reparenting also refreshes the frame's key shortcuts.
    if (event->type() == QEvent::ParentChange) {
        DropFrameKeysTakenByMenus();
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        // activationSource_ ensures the state signal is connected only once per sub-window,
        // however often the form is reparented into it.
        if (sub && sub != activationSource_) {
            activationSource_ = sub;
            connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
                // Only the change from inactive to active runs Form_Activate. Other state changes,
                // such as maximising, do not.
                if (!(before & Qt::WindowActive) && (now & Qt::WindowActive) && IsLoaded())
                    Form_Activate();
            });
        }
    }
    return QWidget::event(event);
}

bool Form3::eventFilter(QObject* watched, QEvent* event)
{
    // Canvas mouse events that this handler claims are consumed here.
    if (CanvasMouseEvent(watched, event))
        return true;
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        // The application filter can see one key press at several widgets as it propagates. Only
        // the event at the focus widget (or at this form when nothing has focus) is acted on, so
        // each press is handled once.
        const bool first = focus ? w == focus : w == this;
        // Keys aimed at widgets outside this form are ignored.
        if (first && (w == this || isAncestorOf(w))) {
            auto* key = static_cast<QKeyEvent*>(event);
            Integer code = static_cast<Integer>(VbKeyCode(key->key()));
            Integer shift = VbShift(key->modifiers());
            if (code != 0 && KeyReachesDeletion(focus, key->key()))
                Trapped([&] { Form_KeyDown(code, shift); });
        }
    }
    // Key presses are never consumed here, so the key still reaches its target.
    return QWidget::eventFilter(watched, event);
}

bool Form3::Guardar()
{
    bool saved = false;
    Trapped([this, &saved] {
        // A caption whose first five characters equal Texto(142) goes through SaveUnderNewName.
        // Any other caption is saved under the caption itself.
        if (Caption().left(5) != Texto(142)) {
            GuardaDocumento(Caption());
        } else if (!SaveUnderNewName(*this, 143)) {
            // A failed or refused new-name save leaves saved false.
            return;
        }
        // Success is judged by whether the modified flag was cleared by the save.
        saved = !Modificado;
    });
    return saved;
}

bool Form3::Form_QueryUnload()
{
    // An unmodified document closes without asking.
    bool close = true;
    Trapped([this, &close] {
        if (Modificado) {
            TextoDialogo = Texto(965) + Caption() + QStringLiteral("?");
            dialog& box = Instance<dialog>();
            platform::Dialogs().runModal(&box);
            const bool yes = box.dok;
            const bool closes = box.cierra;
            // The dialog's answers are read before it is unloaded and dropped, so the save that
            // follows does not find it.
            box.Unload();
            DropInstance<dialog>();
            // A false cierra cancels the close. Answering no while closing closes without saving.
            if (!closes) {
                close = false;
                return;
            }
            // Yes saves this window, not whichever is active; a save that did not
            // happen keeps the window open so nothing is lost.
            if (yes && !Guardar())
                close = false;
        }
    });
    return close;
}

void Form3::Form_Unload()
{
    // Removed first, so no key or mouse events are handled during the teardown.
    qApp->removeEventFilter(this);
    Trapped([this] {
        // Closes a dialog that is still open for this form.
        if (PeekInstance<dialog>()) {
            PeekInstance<dialog>()->Unload();
            DropInstance<dialog>();
        }
        // The lists keep their unused slot 0, matching their 1-based use elsewhere.
        Campos.assign(1, Campo{});
        Tbl.fila.clear();
        Sel.assign(1, Seleccion{});
        Deshacer.assign(1, PuntoDeshacer{});
        NumDeshacer = 0;
        PosDeshacer = 0;
        Cambios.items.clear();
        // Read once here and used for both the list entry and the main window's QUITE.
        const QString caption = Caption();
        RemoveDocumentEntry(caption);
        // UnloadAbove(0) keeps element 0 of each array.
        Line1->UnloadAbove(0);
        Line2->UnloadAbove(0);
        Line4->UnloadAbove(0);
        Line6->UnloadAbove(0);
        PICTEXT->UnloadAbove(0);
        if (frmMain* m = PeekInstance<frmMain>()) {
            m->QUITE(caption);
            m->docment = static_cast<Integer>(m->docment - 1);
        } else {
            // Without a main window, the entry is looked up under cogenombre's form of the caption
            // instead.
            RemoveDocumentEntry(cogenombre(caption));
        }
    });
    // The frame may be showing these menus: once they are gone it shows the
    // menus of what is active then.
    delete BarraMenus.data();
    if (frmMain* m = PeekInstance<frmMain>())
        m->MuestraMenusActivos();
    // The controls go with the window: nothing may reach them afterwards.
    PICTEXT.reset();
    Line1.reset();
    Line2.reset();
    Line4.reset();
    Line6.reset();
    Shape12.reset();
    Shape8.reset();
    ReleaseSelectionItems();
    for (CanvasShape** s : {&Shape1, &Shape14, &Shape2, &Shape3, &Shape4, &Shape5, &Shape6, &Shape7, &Shape13, &GRID})
        *s = nullptr;
    for (CanvasLine** l : {&Line3, &Line5, &Line7, &Line8})
        *l = nullptr;
}

void Form3::closeEvent(QCloseEvent* event)
{
    // An unloaded form closes at once. Otherwise Unload's result decides, and false ignores the
    // close and keeps the window open.
    if (!IsLoaded() || Unload())
        event->accept();
    else
        event->ignore();
}
