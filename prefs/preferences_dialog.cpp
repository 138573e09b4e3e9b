/*
 * Builds and runs the preferences window for the active document: one tab holds the numbering
 * fields' texts, fonts and offsets, and the other holds the document's colours, page size, area
 * and clone numbering, and page order. CreateControls makes every widget, wires the handlers and
 * runs the order handlers once. Form_Load fills the font and size lists, and Form_Activate fills
 * the boxes from PrefsActivo while recording the baseline shown_, the source document and the page
 * boxes. Aceptar passes every box through CheckBoxes, reads the controls back with Shown, and lays
 * only the fields that differ from shown_ over the document's current record. When shown modeless,
 * the window refills itself when another document becomes active and drops unapplied changes with
 * a message.
 */
#include "prefs/preferences_dialog.h"

#include "document/field_limits.h"
#include "document/preferences_file.h"
#include "platform/window_fit.h"
#include "platform/cursors.h"
#include "platform/font_faces.h"
#include "platform/printer_setup.h"
#include "platform/services.h"
#include "prefs/document_link.h"
#include "prefs/font_wait_window.h"
#include "prefs/preference_texts.h"
#include "runtime/errors.h"
#include "runtime/text_format.h"
#include "shell/active_document_follow.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/resource_pictures.h"
#include "shell/state.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <type_traits>
#include <variant>

using prefs::PlainText;
using prefs::ShortText;
using prefs::StoreRule;

namespace {

// Into `into`, every field in which `edited` differs from `shown`.
void TakeChangedFields(Preferencias& into, const Preferencias& edited, const Preferencias& shown)
{
    // For each file item, the variant holds a member pointer that the generic lambda receives by
    // value, so one loop covers fields of every type. Fields left alone in `edited` keep whatever
    // `into` already holds, for example a value the document changed after the window was filled.
    for (const PreferencesItem& item : PreferencesFileItems())
        std::visit(
            [&](auto field) {
                // Items of the GuideRun alternative are skipped outright, so this function never
                // copies them, whatever the two records hold.
                if constexpr (!std::is_same_v<decltype(field), GuideRun>) {
                    // Written as !(a == b), so a field type needs only operator==.
                    if (!(edited.*field == shown.*field))
                        into.*field = edited.*field;
                }
            },
            item.field);
}

// Tooltips shared by several boxes: the first for texts printed around a value, the second for
// screen-only strings.
const QString kImpresoCon = QStringLiteral("Este texto será impreso con cada numeración impresa");
const QString kSoloPantalla = QStringLiteral("Esta cadena se tiene en cuenta únicamente en la pantalla");

// A numeric entry box that starts at "0" unless told otherwise and is 56 pixels wide by default;
// the zone corners pass 46.
QLineEdit* Box(QWidget* parent, const char* name, const QString& text = QStringLiteral("0"), int width = 56)
{
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedWidth(width);
    return b;
}

QLineEdit* TextBox(QWidget* parent, const char* name, const QString& tip)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    return b;
}

// Editable so any face or size can be typed, but NoInsert keeps typed text out of the list; the
// typed value is read back through currentText.
QComboBox* Combo(QWidget* parent, const char* name, const QString& tip)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setToolTip(tip);
    return c;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// An option pair: two exclusive buttons whose chosen one runs the pair's handler.
template <class Button>
void Pair(QWidget* parent, std::array<QPointer<Button>, 2>& pair, const char* name, const QString& first,
          const QString& second)
{
    // Qt button groups are exclusive by default, so checking one of the two buttons unchecks the
    // other.
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < 2; ++i) {
        auto* b = new Button(i == 0 ? first : second, parent);
        // Object names take the form name_0 and name_1, for example "Option3_0".
        b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
        b->setCheckable(true);
        // Group ids match the array index: 0 for the first caption and 1 for the second.
        group->addButton(b, i);
        pair[static_cast<size_t>(i)] = b;
    }
    // The first button starts checked. This runs before ConnectHandlers, so no option handler sees
    // it, and CreateControls runs the order handlers for index 0 itself.
    pair[0]->setChecked(true);
}

QGroupBox* Frame(QWidget* parent, const QString& caption)
{
    auto* f = new QGroupBox(caption, parent);
    return f;
}

// True when the first of the two buttons is checked; Shown stores booleans this way, so for
// example Option3's first button means ordenareas is true.
bool ChosenFirst(const std::array<QPointer<QRadioButton>, 2>& pair)
{
    return pair[0]->isChecked();
}

// Both buttons are set because an exclusive group will not uncheck its checked button alone. With
// value false, zero->setChecked(false) has no effect, and it is one->setChecked(true) that moves
// the choice.
void SetPair(QAbstractButton* zero, QAbstractButton* one, bool value)
{
    zero->setChecked(value);
    one->setChecked(!value);
}

} // namespace

// Owned by the main window, as the other modeless windows are: shown beside it,
// it stays above it instead of belonging to no window of the program.
frmprefs::frmprefs() : QDialog(PeekInstance<frmMain>()), VbWindow(this)
{
    setObjectName(QStringLiteral("frmprefs"));
    platform::SetFrame(this, platform::FrameKind::Dialog, false);
}

// The combo overload below writes the edit text instead, so a face or size that is not in the list
// still shows as stored.
void frmprefs::Put(QLineEdit* box, const QString& text)
{
    box->setText(text);
}

void frmprefs::Put(QComboBox* box, const QString& text)
{
    box->setEditText(text);
}

// Must run before Form_Load and FillControls, which use the widgets made here; the page builders
// also fill the member pointers that ConnectHandlers connects.
void frmprefs::CreateControls()
{
    setWindowTitle(QStringLiteral("Preferencias del documento activo.."));
    auto* outer = new QVBoxLayout(this);
    SSTab3 = new QTabWidget(this);
    SSTab3->setObjectName(QStringLiteral("SSTab3"));
    auto* fieldsPage = new QWidget;
    auto* structurePage = new QWidget;
    BuildFieldPages(fieldsPage);
    BuildStructurePages(structurePage);
    SSTab3->addTab(fieldsPage, QStringLiteral("CAMPOS DE NUMERACIÓN"));
    SSTab3->addTab(structurePage, QStringLiteral("ESTRUCTURA DEL DOCUMENTO"));
    // Index 1 opens the window on the structure tab, not the fields tab.
    SSTab3->setCurrentIndex(1);
    outer->addWidget(SSTab3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty("Tag", QStringLiteral("1"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setProperty("Tag", QStringLiteral("3"));
    cmdCancel->setAutoDefault(false);
    // Each button gets a bold copy of its own font and is added after the stretch, so both sit at
    // the right.
    for (QPushButton* b : {cmdOK.data(), cmdCancel.data()}) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    // Connected only after every page exists, since the connections take pointers from all of
    // them.
    ConnectHandlers();
    // Pair checked the first option of each pair before any handler was connected, so each order
    // handler is run once here with index 0 to match what the buttons show.
    Option3_Click(0);
    Option4_Click(0);
    Option5_Click(0);
    Option6_Click(0);
    // The window never resizes: it takes its layout's preferred size, but never less than 520 by
    // 440.
    setFixedSize(sizeHint().expandedTo(QSize(520, 440)));
    // Centred on the primary screen's available area; with no primary screen it stays where it was
    // placed.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// Creates both combos into the caller's member pointers and lays them out as a form below the
// page's other groups.
void frmprefs::FontRows(QWidget* page, QBoxLayout* column, QPointer<QComboBox>& font, const char* fontName,
                        QPointer<QComboBox>& size, const char* sizeName)
{
    auto* f = new QFormLayout;
    font = Combo(page, fontName, QStringLiteral("Fuente seleccionada"));
    size = Combo(page, sizeName, QStringLiteral("Tamaño de fuente"));
    f->addRow(QStringLiteral("Fuente predeterminada:"), font);
    f->addRow(QStringLiteral("Tamaño:"), size);
    column->addLayout(f);
}

void frmprefs::BuildFieldPages(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    SSTab1 = new QTabWidget(page);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    v->addWidget(SSTab1);

    // NÚMERO.
    {
        auto* p = new QWidget;
        auto* g = new QVBoxLayout(p);
        auto* formato = Frame(p, QStringLiteral("Formato"));
        auto* fl = new QHBoxLayout(formato);
        // Three boxes in a row: the printed head text, the mask in aliasnumero, and the
        // screen-only text after it.
        cabezanumero = TextBox(formato, "cabezanumero", QStringLiteral("Este texto será impreso con cada numeración"));
        aliasnumero = TextBox(formato, "aliasnumero", QString());
        POSTERIOR = TextBox(formato, "POSTERIOR", kSoloPantalla);
        fl->addWidget(cabezanumero);
        fl->addWidget(aliasnumero);
        fl->addWidget(POSTERIOR);
        g->addWidget(formato);
        auto* nuevos = Frame(p, QStringLiteral("Al crear nuevos.."));
        nuevos->setToolTip(
            QStringLiteral("Con cada pulsación del ratón sobre el documento, ¿Cómo permanece el número de campo?"));
        auto* nl = new QHBoxLayout(nuevos);
        // Option1 is read back as correlativo, so the first button, Correlativo, means true.
        Pair(nuevos, Option1, "Option1", QStringLiteral("Correlativo"), QStringLiteral("Fijo"));
        nl->addWidget(Option1[0]);
        nl->addWidget(Option1[1]);
        g->addWidget(nuevos);
        FontRows(p, g, fuentnumero, "fuentnumero", sizenumero, "sizenumero");
        g->addStretch(1);
        SSTab1->addTab(p, QStringLiteral("NÚMERO"));
    }
    // SERIE Y FRACCIÓN.
    {
        auto* p = new QWidget;
        auto* g = new QVBoxLayout(p);
        auto* formato = Frame(p, QStringLiteral("Formato"));
        // A grid of two rows, Serie and Fracción, each with the text before, the mask and the text
        // after in columns 1 to 3.
        auto* fl = new QGridLayout(formato);
        anteriorSerie = TextBox(formato, "anteriorSerie", kImpresoCon);
        aliasserifrac = TextBox(formato, "aliasserifrac", QString());
        posteriorserie = TextBox(formato, "posteriorserie", kImpresoCon);
        anteriorFraccion = TextBox(formato, "anteriorFraccion", kImpresoCon);
        aliasfrac = TextBox(formato, "aliasfrac", QString());
        posteriorfraccion = TextBox(formato, "posteriorfraccion", kImpresoCon);
        fl->addWidget(new QLabel(QStringLiteral("Serie:"), formato), 0, 0);
        fl->addWidget(anteriorSerie, 0, 1);
        fl->addWidget(aliasserifrac, 0, 2);
        fl->addWidget(posteriorserie, 0, 3);
        fl->addWidget(new QLabel(QStringLiteral("Fracción:"), formato), 1, 0);
        fl->addWidget(anteriorFraccion, 1, 1);
        fl->addWidget(aliasfrac, 1, 2);
        fl->addWidget(posteriorfraccion, 1, 3);
        g->addWidget(formato);
        // Stored in the autom field, although the object name is "auto".
        autom = Check(p, "auto", QStringLiteral("Activar presentación"));
        g->addWidget(autom);
        FontRows(p, g, fuenteserifrac, "fuenteserifrac", sizeserifrac, "sizeserifrac");
        g->addStretch(1);
        SSTab1->addTab(p, QStringLiteral(" SERIE Y FRACCIÓN"));
    }
    // CLAVE.
    {
        auto* p = new QWidget;
        auto* g = new QVBoxLayout(p);
        auto* formato = Frame(p, QStringLiteral("Formato"));
        auto* fl = new QHBoxLayout(formato);
        canterior = TextBox(formato, "canterior", kImpresoCon);
        calias = TextBox(formato, "calias", kSoloPantalla);
        // The key mask is shown but never typed in: it is disabled, frameless and painted in the
        // window colour. FillControls still writes it and CheckBoxes still checks it.
        calias->setEnabled(false);
        calias->setFrame(false);
        calias->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
        cposterior = TextBox(formato, "cposterior", kImpresoCon);
        fl->addWidget(canterior);
        fl->addWidget(calias);
        fl->addWidget(cposterior);
        g->addWidget(formato);
        AUTOCLAVE = Check(p, "AUTOCLAVE", QStringLiteral("Activar presentación"));
        g->addWidget(AUTOCLAVE);
        FontRows(p, g, fuenclave, "fuenclave", tamclave, "tamclave");
        auto* generar = Frame(p, QStringLiteral("Al generar.."));
        generar->setToolTip(
            QStringLiteral("Si se controlan las repeticiones, la velocidad de generación de los datos se ve afectada"));
        auto* gl = new QHBoxLayout(generar);
        // dupli is read back as true when the first button, Controlar, is checked.
        Pair(generar, dupli, "dupli", QStringLiteral("Controlar"), QStringLiteral("Ignorar"));
        gl->addWidget(new QLabel(QStringLiteral("Duplicados:"), generar));
        gl->addWidget(dupli[0]);
        gl->addWidget(dupli[1]);
        gl->addStretch(1);
        g->addWidget(generar);
        g->addStretch(1);
        SSTab1->addTab(p, QStringLiteral("CLAVE"));
    }

    // This row sits under the three field tabs and stays visible whichever of them is shown.
    auto* row = new QHBoxLayout;
    auto* compensado = Frame(page, QStringLiteral("Compensado (medida en pasos: en función del tamaño de la fuente)"));
    compensado->setToolTip(
        QStringLiteral("Descripción:  Ajuste preciso de la posición del texto en su área de visualización."));
    auto* cl = new QHBoxLayout(compensado);
    comp = Check(compensado, "comp", QStringLiteral("Automático"));
    // compx and compy are checked with the LeadingSingle rule and stored as Single; hor and ver
    // below are checked with StrictWhole.
    compx = Box(compensado, "compx");
    compy = Box(compensado, "compy");
    cl->addWidget(comp);
    cl->addWidget(new QLabel(QStringLiteral("Horizontal:"), compensado));
    cl->addWidget(compx);
    cl->addWidget(new QLabel(QStringLiteral("Vertical:"), compensado));
    cl->addWidget(compy);
    row->addWidget(compensado);
    auto* posicion = Frame(page, QStringLiteral("Posicionamiento automático para serie, fracción y clave"));
    auto* pl = new QGridLayout(posicion);
    hor = Box(posicion, "hor");
    ver = Box(posicion, "ver");
    pl->addWidget(new QLabel(QStringLiteral("Desplazamiento sobre el campo de número (en mm):"), posicion), 0, 0, 1, 4);
    pl->addWidget(new QLabel(QStringLiteral("Horizontal"), posicion), 1, 0);
    pl->addWidget(hor, 1, 1);
    pl->addWidget(new QLabel(QStringLiteral("Vertical"), posicion), 1, 2);
    pl->addWidget(ver, 1, 3);
    row->addWidget(posicion);
    v->addLayout(row);
}

void frmprefs::BuildStructurePages(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    // The rulers box sits above the inner tabs, outside every one of them.
    reglas = Check(page, "reglas", QStringLiteral("Mostrar reglas"));
    v->addWidget(reglas);
    SSTab2 = new QTabWidget(page);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    SSTab2->addTab(BuildColoursPage(), QStringLiteral("COLORES"));
    SSTab2->addTab(BuildSizePage(), QStringLiteral("TAMAÑO"));
    SSTab2->addTab(BuildNumberingPage(), QStringLiteral("NUMERACIÓN"));
    SSTab2->addTab(BuildPagesPage(), QStringLiteral("PÁGINAS"));
    // The size tab is the one shown first.
    SSTab2->setCurrentIndex(kTabTamano);
    v->addWidget(SSTab2);
}

QWidget* frmprefs::BuildColoursPage()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    // All swatches are made on the page first and then moved into the frame that shows them;
    // between the two tables below, indices 0 to 14 are each placed once.
    for (size_t i = 0; i < PICTURE1.size(); ++i) {
        PICTURE1[i] = new ColourSwatch(p);
        PICTURE1[i]->setObjectName(QStringLiteral("PICTURE1_%1").arg(i));
    }
    auto* campos = Frame(p, QStringLiteral("Colores predeterminados para los campos"));
    auto* g = new QGridLayout(campos);
    const std::array<const char*, 5> heads = {"NUMERO", "SERIE", "FRACCION", "CLAVE", "ETIQUETA"};
    // Text and back swatch of each kind, in the order of the invert boxes.
    const std::array<std::pair<int, int>, 5> kinds = {{{0, 3}, {1, 4}, {2, 5}, {11, 10}, {14, 13}}};
    g->addWidget(new QLabel(QStringLiteral("TEXTO"), campos), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("FONDO"), campos), 2, 0);
    // k indexes heads, kinds and inver alike, so inver[k] is kind k's invert box: 0 number, 1
    // series, 2 fraction, 3 key, 4 label. This is the same order FillControls uses with SetInvert.
    for (int k = 0; k < 5; ++k) {
        auto* head = new QLabel(QString::fromLatin1(heads[static_cast<size_t>(k)]), campos);
        g->addWidget(head, 0, k + 1, Qt::AlignHCenter);
        ColourSwatch* text = PICTURE1[static_cast<size_t>(kinds[static_cast<size_t>(k)].first)];
        ColourSwatch* back = PICTURE1[static_cast<size_t>(kinds[static_cast<size_t>(k)].second)];
        text->setParent(campos);
        back->setParent(campos);
        // The field swatches are disabled, while the desk swatches below get a pointing-hand
        // cursor instead.
        text->setEnabled(false);
        back->setEnabled(false);
        g->addWidget(text, 1, k + 1, Qt::AlignHCenter);
        g->addWidget(back, 2, k + 1, Qt::AlignHCenter);
        auto* b = new QToolButton(campos);
        b->setObjectName(QStringLiteral("inver_%1").arg(k));
        // Checkable, so each click toggles it, and ConnectHandlers sends every toggle, on or off,
        // to inver_Click.
        b->setCheckable(true);
        b->setText(QStringLiteral("◐"));
        b->setToolTip(QStringLiteral("Blanco sobre negro"));
        g->addWidget(b, 3, k + 1, Qt::AlignHCenter);
        inver[static_cast<size_t>(k)] = b;
    }
    fonttransp = Check(campos, "fonttransp", QStringLiteral("Imprimir fuentes con fondo transparente"));
    g->addWidget(fonttransp, 4, 0, 1, 6);
    auto* note = new QLabel(
        QStringLiteral("Descripción:  Si se activa, los colores de fondo no se tendrán en cuenta al imprimir"), campos);
    note->setWordWrap(true);
    g->addWidget(note, 5, 0, 1, 6);
    v->addWidget(campos);

    auto* escritorio = Frame(p, QStringLiteral("Colores predeterminados para el escritorio"));
    auto* e = new QGridLayout(escritorio);
    // Each entry is a caption and the PICTURE1 index of its swatch.
    const std::array<std::pair<const char*, int>, 5> desk = {
        {{"Escritorio:", 6}, {"Márgenes:", 9}, {"Documento:", 7}, {"Líneas guía:", 8}, {"Zonas clónicas:", 12}}};
    for (int i = 0; i < 5; ++i) {
        ColourSwatch* s = PICTURE1[static_cast<size_t>(desk[static_cast<size_t>(i)].second)];
        s->setParent(escritorio);
        s->setCursor(Qt::PointingHandCursor);
        // Three pairs to a row: entry i goes to row i / 3, with its caption at column (i % 3) * 2
        // and its swatch one column to the right. For example, entry 4, "Zonas clónicas:", lands
        // in row 1, columns 2 and 3.
        e->addWidget(new QLabel(QString::fromUtf8(desk[static_cast<size_t>(i)].first), escritorio), i / 3, (i % 3) * 2);
        e->addWidget(s, i / 3, (i % 3) * 2 + 1);
    }
    doctrans = Check(escritorio, "doctrans", QStringLiteral("Hacer documento tranparente"));
    vgrid = Check(escritorio, "vgrid", QStringLiteral("Tachar espacios clónicos"));
    ocultar = Check(escritorio, "ocultar", QStringLiteral("Ocultar líneas guía"));
    // The check boxes take rows 2 and 3, under the two swatch rows.
    e->addWidget(doctrans, 2, 0, 1, 3);
    e->addWidget(vgrid, 2, 3, 1, 3);
    e->addWidget(ocultar, 3, 0, 1, 3);
    v->addWidget(escritorio);
    v->addStretch(1);
    return p;
}

QWidget* frmprefs::BuildSizePage()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    v->addWidget(new QLabel(QStringLiteral("Tamaño y sangrías del documento:"), p));
    // Text1 roles as FillControls uses them: 0 top indent, 1 left indent, 2 bottom, 3 right, 4
    // paper width, 5 paper height. Width and height start at 210 and 297, the others at 0.
    for (int i = 0; i < 6; ++i) {
        auto* box = new SizeBox(i == 4 ? QStringLiteral("210") : i == 5 ? QStringLiteral("297") : QStringLiteral("0"), p);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->setFixedWidth(56);
        // i is captured by value, so each box reports its own index.
        connect(box, &SizeBox::clicked, this, [this, i] { Text1_Click(i); });
        connect(box, &SizeBox::leftFocus, this, [this, i] { Text1_LostFocus(i); });
        Text1[static_cast<size_t>(i)] = box;
    }

    // The sheet: indents around the work block, paper width below, height beside.
    auto* sheetRow = new QHBoxLayout;
    auto* sheet = new PaperSheet(p);
    sheet->setObjectName(QStringLiteral("sheet"));
    auto* sg = new QGridLayout(sheet);
    auto* block = new QFrame(sheet);
    block->setObjectName(QStringLiteral("block"));
    block->setStyleSheet(QStringLiteral("QFrame#block { background: #e8eef8; border: 1px dashed #4060a0; }"));
    block->setMinimumSize(130, 90);
    auto* bl = new QVBoxLayout(block);
    // H and V are captions, not boxes: they hold the work block's width and height and start at
    // 210 and 297, like the paper.
    H = new CaptionLabel(QStringLiteral("210"), block);
    H->setObjectName(QStringLiteral("H"));
    V = new CaptionLabel(QStringLiteral("297"), block);
    V->setObjectName(QStringLiteral("V"));
    H->setAlignment(Qt::AlignCenter);
    V->setAlignment(Qt::AlignCenter);
    bl->addWidget(H);
    bl->addWidget(V);
    // The indent boxes surround the block, with top above, left and right beside it and bottom
    // below; the paper height stands to the sheet's right and the width under it.
    sg->addWidget(Text1[0], 0, 1, Qt::AlignHCenter);
    sg->addWidget(Text1[1], 1, 0, Qt::AlignVCenter);
    sg->addWidget(block, 1, 1);
    sg->addWidget(Text1[3], 1, 2, Qt::AlignVCenter);
    sg->addWidget(Text1[2], 2, 1, Qt::AlignHCenter);
    auto* withHeight = new QGridLayout;
    withHeight->addWidget(sheet, 0, 0);
    withHeight->addWidget(Text1[5], 0, 1, Qt::AlignVCenter);
    withHeight->addWidget(Text1[4], 1, 0, Qt::AlignHCenter);
    sheetRow->addLayout(withHeight);

    auto* dims = Frame(p, QStringLiteral("Dimensiones y orientación de la página"));
    auto* dl = new QGridLayout(dims);
    Tipo = new CaptionLabel(QStringLiteral("Personalizado"), dims);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    QFont bold = Tipo->font();
    bold.setBold(true);
    Tipo->setFont(bold);
    Tipo->setWordWrap(true);
    Command1 = new QPushButton(QStringLiteral("Capturar.."), dims);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    dl->addWidget(Tipo, 0, 0, 1, 2);
    dl->addWidget(Command1, 1, 0, 1, 2);
    // Both orientation buttons share one grid cell, and SetOrientationShown keeps exactly one of
    // them visible.
    const std::array<const char*, 2> pictures = {"LANDSCAPE", "PORTRAIT"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QToolButton(dims);
        b->setObjectName(QStringLiteral("orient_%1").arg(i));
        b->setIcon(LoadResIcon(QString::fromLatin1(pictures[static_cast<size_t>(i)])));
        b->setIconSize(QSize(40, 40));
        b->setToolTip(i == 0 ? QStringLiteral("Horizontal") : QStringLiteral("Vertical"));
        dl->addWidget(b, 2, 0, 1, 2, Qt::AlignHCenter);
        orient[static_cast<size_t>(i)] = b;
    }
    // Hiding the landscape button makes the window start out showing portrait.
    orient[0]->hide();
    dl->setRowStretch(3, 1);
    sheetRow->addWidget(dims);
    v->addLayout(sheetRow);
    v->addStretch(1);
    return p;
}

QWidget* frmprefs::BuildAreasDrawing()
{
    auto* c = new SketchCanvas;
    c->setObjectName(QStringLiteral("areasDrawing"));
    // Three stacked sheets, the front one cut into four areas.
    c->addSheet(QRectF(30, 6, 56, 70));
    // Each later sheet sits 8 units left of and 8 units below the one before.
    c->addSheet(QRectF(22, 14, 56, 70));
    c->addSheet(QRectF(14, 22, 56, 70));
    // The two red lines, at x 42 and y 57, cut the last and front sheet into the four areas.
    c->addLine(QLineF(42, 22, 42, 92), Qt::red);
    c->addLine(QLineF(14, 57, 70, 57), Qt::red);
    Label17 = c->addLabel(QPointF(28, 39), QStringLiteral("1"), true);
    lv = c->addLabel(QPointF(28, 74), QStringLiteral("2"), true);
    lh = c->addLabel(QPointF(56, 39), QStringLiteral("3"), true);
    const QColor path(0, 0, 160);
    // Down the columns: 1 -> 2, up to the next column, down to 4.
    Linev[0] = c->addLine(QLineF(24, 44, 24, 80), path, Qt::SolidLine, 1.5);
    Linev[1] = c->addLine(QLineF(24, 80, 60, 30), path, Qt::DotLine, 1.2);
    Linev[2] = c->addLine(QLineF(60, 30, 60, 82), path, Qt::SolidLine, 1.5);
    // Across the rows.
    Lineh[0] = c->addLine(QLineF(20, 32, 62, 32), path, Qt::SolidLine, 1.5);
    Lineh[1] = c->addLine(QLineF(62, 32, 20, 70), path, Qt::DotLine, 1.2);
    Lineh[2] = c->addLine(QLineF(20, 70, 64, 70), path, Qt::SolidLine, 1.5);
    // Each head pair is built on the last solid segment of its path: (60,30)-(60,82) for the
    // columns and (20,70)-(64,70) for the rows.
    auto [va, vb] = c->addArrowHead(QLineF(60, 30, 60, 82), path);
    auto [ha, hb] = c->addArrowHead(QLineF(20, 70, 64, 70), path);
    // The heads belong to their paths.
    arrowHeads_ = {va, vb, ha, hb};
    return c;
}

QWidget* frmprefs::BuildClonesDrawing()
{
    auto* c = new SketchCanvas;
    c->setObjectName(QStringLiteral("clonesDrawing"));
    c->addSheet(QRectF(14, 6, 66, 88));
    // For i = 1 and 2, the dotted lines fall at x 36 and 58 and at y of about 35.3 and 64.6,
    // cutting the 66 by 88 sheet into three by three clones.
    for (int i = 1; i < 3; ++i) {
        c->addLine(QLineF(14 + 22 * i, 6, 14 + 22 * i, 94), Qt::red, Qt::DotLine);
        c->addLine(QLineF(14, 6 + 29.3 * i, 80, 6 + 29.3 * i), Qt::red, Qt::DotLine);
    }
    const QColor path(0, 0, 160);
    // Turning points: columns at x 25, 47, 69; rows at y 14, 50, 86.
    Label23 = c->addLabel(QPointF(25, 88), QStringLiteral("1"), true);
    Labelcv[0] = c->addLabel(QPointF(47, 12), QStringLiteral("2"), true);
    Labelcv[1] = c->addLabel(QPointF(47, 88), QStringLiteral("3"), true);
    Label25 = c->addLabel(QPointF(69, 12), QStringLiteral("4"), true);
    Label26 = c->addLabel(QPointF(69, 88), QStringLiteral("5"), true);
    Labelch[0] = c->addLabel(QPointF(20, 50), QStringLiteral("2"), true);
    Labelch[1] = c->addLabel(QPointF(74, 50), QStringLiteral("3"), true);
    // Down the columns, zig-zag 1 (foot of column 1) ... 5 (foot of column 3).
    const std::array<QLineF, 6> down = {QLineF(25, 82, 25, 18), QLineF(25, 18, 47, 82), QLineF(47, 82, 47, 18),
                                        QLineF(47, 18, 69, 82), QLineF(69, 82, 69, 18), QLineF(69, 18, 69, 82)};
    // Across the rows: 1 at the head of the last column, rows turn at both ends.
    const std::array<QLineF, 6> across = {QLineF(69, 18, 25, 18), QLineF(25, 18, 25, 50), QLineF(25, 50, 69, 50),
                                          QLineF(69, 50, 69, 82), QLineF(69, 82, 25, 82), QLineF(25, 82, 69, 82)};
    for (size_t i = 0; i < 6; ++i) {
        // The sixth segment of each path is drawn with NoPen, so only five segments of each path
        // show.
        Linecv[i] = c->addLine(down[i], path, i == 5 ? Qt::NoPen : Qt::SolidLine, 1.5);
        Linech[i] = c->addLine(across[i], path, i == 5 ? Qt::NoPen : Qt::SolidLine, 1.5);
    }
    // Within a page block: a shaft from "1" (top) to "n" (bottom) with a head at either end.
    c->addLine(QLineF(90, 14, 90, 86));
    c->addLabel(QPointF(90, 7), QStringLiteral("1"));
    c->addLabel(QPointF(90, 94), QStringLiteral("n"));
    auto [ua, ub] = c->addArrowHead(QLineF(90, 86, 90, 14));
    auto [da, db] = c->addArrowHead(QLineF(90, 14, 90, 86));
    // Line16 and Line18 each hold two head pairs: indices 0 and 1 come from BuildPagesPage and 2
    // and 3 from here. Line16 takes the heads built on the line running toward "1", and Line18
    // those built on the line running toward "n".
    Line16[2] = ua;
    Line16[3] = ub;
    Line18[2] = da;
    Line18[3] = db;
    return c;
}

QWidget* frmprefs::BuildNumberingPage()
{
    auto* p = new QWidget;
    auto* h = new QHBoxLayout(p);
    SSTab4 = new QTabWidget(p);
    SSTab4->setObjectName(QStringLiteral("SSTab4"));
    // ALZADA (ÁREAS).
    {
        auto* a = new QWidget;
        auto* g = new QGridLayout(a);
        // The drawing spans all three rows of the first column, and the three frames stack in the
        // second column.
        g->addWidget(BuildAreasDrawing(), 0, 0, 3, 1);
        auto* div = Frame(a, QStringLiteral("Divisiones del documento"));
        auto* dl = new QFormLayout(div);
        Dh = Box(div, "Dh");
        dV = Box(div, "dV");
        dl->addRow(QStringLiteral("En horizontal:"), Dh);
        dl->addRow(QStringLiteral("En vertical:"), dV);
        g->addWidget(div, 0, 1);
        auto* mar = Frame(a, QStringLiteral("Márgenes de área (mm)"));
        auto* ml = new QGridLayout(mar);
        CABECERA = Box(mar, "CABECERA");
        PIE = Box(mar, "PIE");
        MARGENI = Box(mar, "MARGENI");
        MARGEND = Box(mar, "MARGEND");
        ml->addWidget(new QLabel(QStringLiteral("Superior:"), mar), 0, 0);
        ml->addWidget(CABECERA, 0, 1);
        ml->addWidget(new QLabel(QStringLiteral("Inferior:"), mar), 0, 2);
        ml->addWidget(PIE, 0, 3);
        ml->addWidget(new QLabel(QStringLiteral("Izquierdo:"), mar), 1, 0);
        ml->addWidget(MARGENI, 1, 1);
        ml->addWidget(new QLabel(QStringLiteral("Derecho:"), mar), 1, 2);
        ml->addWidget(MARGEND, 1, 3);
        g->addWidget(mar, 1, 1);
        auto* orden = Frame(a, QStringLiteral("Numeración entre areas"));
        auto* ol = new QVBoxLayout(orden);
        // Read back as ordenareas, which is true when Vertical - horizontal is chosen.
        Pair(orden, Option3, "Option3", QStringLiteral("Vertical - horizontal"), QStringLiteral("Horizontal - vertical"));
        ol->addWidget(Option3[0]);
        ol->addWidget(Option3[1]);
        g->addWidget(orden, 2, 1);
        SSTab4->addTab(a, QStringLiteral("ALZADA (ÁREAS)"));
    }
    // CORRELATIVA (CLONES).
    {
        auto* c = new QWidget;
        auto* g = new QGridLayout(c);
        auto* left = new QVBoxLayout;
        // The page-block buttons stand at the two ends of the drawing's arrow:
        // (1) beside "1" at the top, (0) beside "n" at the foot.
        auto* drawingRow = new QHBoxLayout;
        drawingRow->addWidget(BuildClonesDrawing(), 1);
        auto* ends = new QVBoxLayout;
        // Read back as ascendente, which is true when the first button is checked.
        Pair(c, Option6, "Option6", QString(), QString());
        ends->addSpacing(8);
        ends->addWidget(Option6[1]);
        ends->addStretch(1);
        ends->addWidget(Option6[0]);
        ends->addSpacing(8);
        drawingRow->addLayout(ends);
        left->addLayout(drawingRow, 1);
        left->addWidget(new QLabel(QStringLiteral("Orden entre clones:"), c));
        Pair(c, Option4, "Option4", QStringLiteral("Vertical - horizontal"), QStringLiteral("Horizontal - vertical"));
        left->addWidget(Option4[0]);
        left->addWidget(Option4[1]);
        g->addLayout(left, 0, 0, 2, 1);

        auto* zonas = Frame(c, QStringLiteral("Zonas de clonación (mm)"));
        auto* zl = new QGridLayout(zonas);
        // Shown does not read Option2; only its handler, connected in ConnectHandlers, reacts to
        // it.
        Pair(zonas, Option2, "Option2", QStringLiteral("Crear desde márgenes del área"), QStringLiteral("Personalizar"));
        zl->addWidget(Option2[0], 0, 0, 1, 6);
        zl->addWidget(Option2[1], 1, 0, 1, 6);
        const std::array<const char*, 4> heads = {"X1", "Y1", "X2", "Y2"};
        for (int i = 0; i < 4; ++i)
            zl->addWidget(new QLabel(QString::fromLatin1(heads[static_cast<size_t>(i)]), zonas), 2, i + 2, Qt::AlignHCenter);
        // Both zones default to the corners (0,0) and (210,297), the whole default sheet.
        x1h = Box(zonas, "x1h", QStringLiteral("0"), 46);
        y1h = Box(zonas, "y1h", QStringLiteral("0"), 46);
        x2h = Box(zonas, "x2h", QStringLiteral("210"), 46);
        y2h = Box(zonas, "y2h", QStringLiteral("297"), 46);
        x1v = Box(zonas, "x1v", QStringLiteral("0"), 46);
        y1v = Box(zonas, "y1v", QStringLiteral("0"), 46);
        x2v = Box(zonas, "x2v", QStringLiteral("210"), 46);
        y2v = Box(zonas, "y2v", QStringLiteral("297"), 46);
        zl->addWidget(new QLabel(QStringLiteral("Hor."), zonas), 3, 0);
        zl->addWidget(new ZoneLegend(true, zonas), 3, 1);
        zl->addWidget(new QLabel(QStringLiteral("Vert."), zonas), 4, 0);
        zl->addWidget(new ZoneLegend(false, zonas), 4, 1);
        // The eight corners in order: the first four go on row 3 (horizontal) and the last four on
        // row 4 (vertical), in columns 2 to 5 under the X1, Y1, X2, Y2 heads. For example, y2v,
        // index 7, goes to row 4, column 5.
        const std::array<QLineEdit*, 8> zoneBoxes = {x1h, y1h, x2h, y2h, x1v, y1v, x2v, y2v};
        for (size_t i = 0; i < zoneBoxes.size(); ++i) {
            // Every zone box starts disabled while Option2's first choice, creating zones from the
            // area margins, is checked.
            zoneBoxes[i]->setEnabled(false);
            zl->addWidget(zoneBoxes[i], 3 + static_cast<int>(i / 4), 2 + static_cast<int>(i % 4));
        }
        g->addWidget(zonas, 0, 1);
        auto* rep = Frame(c, QStringLiteral("Repeticiones (clones)"));
        auto* rl = new QFormLayout(rep);
        clonesh = Box(rep, "clonesh");
        clonesv = Box(rep, "clonesv");
        rl->addRow(QStringLiteral("Horizontales: "), clonesh);
        rl->addRow(QStringLiteral("Verticales: "), clonesv);
        g->addWidget(rep, 1, 1);
        SSTab4->addTab(c, QStringLiteral("CORRELATIVA (CLONES)"));
    }
    h->addWidget(SSTab4, 1);
    auto* side = new QVBoxLayout;
    Picture3 = new AreaPreview(p);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    side->addWidget(Picture3, 0, Qt::AlignHCenter);
    // Starts with the default 210 by 297 size; ShowAreaSize rewrites it when FillControls runs.
    Label8 = new QLabel(QStringLiteral("Documento limitado a:     210 x 297 mm"), p);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setWordWrap(true);
    // Sized from the preview's width at this moment, before the window is laid out.
    Label8->setFixedWidth(Picture3->width() + 20);
    side->addWidget(Label8);
    side->addStretch(1);
    h->addLayout(side);
    return p;
}

QWidget* frmprefs::BuildPagesPage()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* c = new SketchCanvas(p);
    c->setObjectName(QStringLiteral("pagesDrawing"));
    c->setMinimumHeight(150);
    c->addLabel(QPointF(50, 8), QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, .................................n-3, n-2, n-1, n"));
    c->addLine(QLineF(10, 18, 90, 18));
    auto [la, lb] = c->addArrowHead(QLineF(90, 18, 10, 18));
    auto [ra, rb] = c->addArrowHead(QLineF(10, 18, 90, 18));
    // The head pair on the line toward "1" goes into Line16, and the pair toward "n" into Line18.
    Line16[0] = la;
    Line16[1] = lb;
    Line18[0] = ra;
    Line18[1] = rb;
    c->addSheet(QRectF(22, 30, 26, 44));
    c->addSheet(QRectF(37, 40, 26, 44));
    c->addSheet(QRectF(52, 50, 26, 44));
    Label2[0] = c->addLabel(QPointF(35, 36), QStringLiteral("PRIMERA"), true);
    Label2[1] = c->addLabel(QPointF(50, 46), QStringLiteral("SEGUNDA"), true);
    Label2[2] = c->addLabel(QPointF(65, 72), QStringLiteral("TERCERA"), true);
    v->addWidget(c, 1);
    auto* row = new QHBoxLayout;
    // Option5 is read back as paginanormal, which is true for Normal.
    Pair(p, Option5, "Option5", QStringLiteral("Normal"), QStringLiteral("Inverso"));
    row->addStretch(1);
    row->addWidget(Option5[0]);
    row->addWidget(Option5[1]);
    row->addStretch(1);
    v->addLayout(row);
    for (const QString& note :
         {QStringLiteral("El orden de las páginas no influyen en la numeración. Únicamente se utiliza para aquellos "
                         "dispositivos de impresión en los que las páginas, una vez impresas, nos quedan al revés."),
          QStringLiteral("Si desea cambiar el orden de las numeraciones deberá acudir a la solapa NUMERACIÓN.")}) {
        auto* l = new QLabel(note, p);
        l->setWordWrap(true);
        v->addWidget(l);
    }
    return p;
}

void frmprefs::ConnectHandlers()
{
    connect(cmdOK.data(), &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel.data(), &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // These also fire when FillControls writes the page boxes; FillControls raises Rellenando
    // around those writes.
    for (int i = 0; i < 6; ++i) {
        QLineEdit* box = Text1[static_cast<size_t>(i)];
        connect(box, &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
    }
    // H and V are captions that emit their own changed signal rather than textChanged.
    connect(H.data(), &CaptionLabel::changed, this, [this] { H_Change(); });
    connect(V.data(), &CaptionLabel::changed, this, [this] { V_Change(); });
    for (int i = 0; i < 2; ++i)
        connect(orient[static_cast<size_t>(i)].data(), &QToolButton::clicked, this, [this, i] { orient_Click(i); });
    connect(Dh.data(), &QLineEdit::textChanged, this, [this] { Dh_Change(); });
    connect(dV.data(), &QLineEdit::textChanged, this, [this] { dV_Change(); });
    connect(CABECERA.data(), &QLineEdit::textChanged, this, [this] { CABECERA_Change(); });
    connect(PIE.data(), &QLineEdit::textChanged, this, [this] { PIE_Change(); });
    connect(MARGENI.data(), &QLineEdit::textChanged, this, [this] { MARGENI_Change(); });
    connect(MARGEND.data(), &QLineEdit::textChanged, this, [this] { MARGEND_Change(); });
    // Each lambda captures its own box, so one handler serves all eight corners.
    for (QLineEdit* box : {x1h.data(), y1h.data(), x2h.data(), y2h.data(), x1v.data(), y1v.data(), x2v.data(), y2v.data()})
        connect(box, &QLineEdit::textChanged, this, [this, box] { ZoneBox_Change(box); });
    connect(Picture3.data(), &AreaPreview::resized, this, [this] { Picture2_Resize(); });
    // The count 15 matches the swatches 0 to 14 that BuildColoursPage places.
    for (int i = 0; i < 15; ++i)
        connect(PICTURE1[static_cast<size_t>(i)].data(), &ColourSwatch::clicked, this, [this, i] { PICTURE1_Click(i); });
    for (int k = 0; k < 5; ++k)
        connect(inver[static_cast<size_t>(k)].data(), &QToolButton::toggled, this, [this, k] { inver_Click(k); });
    connect(doctrans.data(), &QCheckBox::toggled, this, [this] { doctrans_Click(); });
    // The handler runs only for the button turning on. Switching from first to second emits
    // toggled(false) on button 0, which is ignored, and toggled(true) on button 1, which calls the
    // handler with 1.
    auto onChosen = [this](auto& pair, void (frmprefs::*handler)(int)) {
        for (int i = 0; i < 2; ++i) {
            connect(pair[static_cast<size_t>(i)].data(), &QAbstractButton::toggled, this, [this, i, handler](bool on) {
                if (on)
                    (this->*handler)(i);
            });
        }
    };
    onChosen(Option3, &frmprefs::Option3_Click);
    onChosen(Option4, &frmprefs::Option4_Click);
    onChosen(Option5, &frmprefs::Option5_Click);
    onChosen(Option6, &frmprefs::Option6_Click);
    onChosen(Option2, &frmprefs::Option2_Click);
    connect(Command1.data(), &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frmprefs::Form_Load()
{
    Rellenando = false;
    // The guard keeps the busy cursor up for the whole load and releases it when the function
    // returns.
    const platform::HourglassGuard hourglass;
    // The wait window reports progress while the lists fill; it and its parts are repainted
    // explicitly inside the loop.
    esperar& wait = Instance<esperar>();
    wait.show();
    wait.repaint();

    const QStringList fonts = StorableFaces(OfferedFontFaces());
    const auto n = fonts.size();
    wait.Label5->setText(QStringLiteral("Va a tener acceso a un total de ") + rt::Str(static_cast<double>(n)) +
                         QStringLiteral(" fuentes."));
    wait.prog->setMaximum(static_cast<int>(n));
    // Each face goes into all three combos. Progress is i, and the fraction passed to the format
    // is (i+1)/n, so with n = 200, i = 49 sends 0.25. With no faces the loop never runs, so n is
    // never a divisor.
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
    // Only the series-and-fraction and key lists are sorted; the number list keeps the order
    // StorableFaces returned.
    fuenteserifrac->model()->sort(0);
    fuenclave->model()->sort(0);
    // Sizes come from ListaTamanos indices 1 to NumTamanos, skipping index 0 and stopping early if
    // the table is shorter; each goes into all three size combos.
    for (int j = 1; j <= NumTamanos && j < static_cast<int>(ListaTamanos.size()); ++j) {
        const QString size = rt::Str(ListaTamanos[static_cast<size_t>(j)]);
        sizenumero->addItem(size);
        sizeserifrac->addItem(size);
        tamclave->addItem(size);
    }

    wait.Unload();
    // Without a printer to read the boxes keep their design values; the load,
    // and with it the start-up, goes on.
    if (platform::PrinterSetup().current()) {
        try {
            // Any runtime error from reading the paper is swallowed, with no message.
            captura_papel();
        } catch (const rt::RuntimeError&) {
        }
    }
}

bool frmprefs::event(QEvent* e)
{
    // A document still being made or read is not filled from: its values are not its own yet.
    if (e->type() == QEvent::WindowActivate && !DocumentBeingBuilt())
        FollowDocument();
    // Every event, activation included, still reaches QDialog.
    return QDialog::event(e);
}

void frmprefs::ShowActiveDocument()
{
    // Left open, the window keeps what the user changed in it for the active document.
    if (isVisible() && modeless_)
        FollowDocument();
    else
        Form_Activate();
}

void frmprefs::MostrarModal()
{
    // Runs before modeless_ is set, so it sees the mode of the window's previous showing: an open
    // modeless window follows the document and keeps unapplied changes made for it, and any other
    // case refills from PrefsActivo.
    ShowActiveDocument();
    modeless_ = false;
    // With modeless_ false, FollowDocument, the refresh in aplica_preferencias and cmdOK's
    // document checks are all skipped for this showing.
    platform::Dialogs().runModal(this);
}

void frmprefs::MostrarNoModal()
{
    ShowActiveDocument();
    modeless_ = true;
    // Set after modeless_, so the title names the active document; with none active, the title
    // stays as it was.
    NameActiveDocument();
    setModal(false);
    show();
    raise();
    activateWindow();
}

void frmprefs::FollowDocument()
{
    // Only an open modeless window follows; a modal or hidden one is refilled by
    // ShowActiveDocument instead.
    if (!IsLoaded() || !isVisible() || !modeless_)
        return;
    const bool edited = Edited();
    if (edited && DocumentoActivo().Active() == filledFrom_)
        return; // Aceptar takes what the user changed over what the document holds then
    // Edits made for another document are dropped, and the message names that document by the
    // caption recorded at fill time.
    if (edited)
        platform::MsgBox(QStringLiteral("Los cambios sin aplicar de la ventana de preferencias para «%1» se han "
                                        "descartado.")
                             .arg(filledCaption_),
                         platform::vbInformation | platform::vbOKOnly, QStringLiteral("Velantrio"));
    // With no document left active, the window closes as Cancelar would, applying nothing.
    if (!DocumentoActivo().Active()) {
        cmdCancel_Click();
        return;
    }
    // Refills from the document now active and renames the window after it.
    Form_Activate();
    NameActiveDocument();
}

void frmprefs::NameActiveDocument()
{
    // Shown modeless, the window works on whichever document is active: its title
    // names that one, never a caption a document was read under.
    if (DocumentoActivo().Active())
        setWindowTitle(QStringLiteral("Preferencias para ") + DocumentoActivo().Caption());
}

void frmprefs::SetInvert(int kind, bool on)
{
    // Callers wrap this in a QSignalBlocker when the change must not reach inver_Click.
    inver[static_cast<size_t>(kind)]->setChecked(on);
}

void frmprefs::SetOrientationShown(bool landscape)
{
    // Shows only the button for the current orientation; Shown reads the orientation back from
    // which button is hidden.
    orient[0]->setVisible(landscape);
    orient[1]->setVisible(!landscape);
    (landscape ? orient[0] : orient[1])->raise();
}

void frmprefs::Form_Activate()
{
    const platform::HourglassGuard hourglass;
    if (DocumentoActivo().Active()) {
        try {
            // Errors from the document call are reported, and the fill goes on with PrefsActivo as
            // it stands.
            DocumentoActivo().Deflector(14);
        } catch (const rt::RuntimeError& e) {
            GestionErrores(e);
        }
    }
    // filledFrom_ ties the filled values to one document: FollowDocument and cmdOK compare the
    // active document against it, and the discard message uses filledCaption_.
    filledFrom_ = DocumentoActivo().Active();
    filledCaption_ = filledFrom_ ? DocumentoActivo().Caption() : QString();
    FillControls(PrefsActivo);
    TraduceFormulario(this);
    // A value the document holds that no box can store shows as it is, and counts
    // as the user's change until it is corrected.
    shown_ = CheckBoxes(true) ? Shown(PrefsActivo) : PrefsActivo;
    filledDocument_ = PrefsActivo;
    // filledPage_ lets TypedBoxFor find which page box the user changed since this fill.
    filledPage_ = PageBoxes();
    // filled_ gates Edited, which reports false before the first fill.
    filled_ = true;
}

bool frmprefs::Edited()
{
    // Edited means a box fails its check, or the controls read over shown_ no longer match it; for
    // example, typing 12 in Tamaño over a shown 10 makes sizenumero differ.
    return filled_ && (!CheckBoxes(true) || Shown(shown_) != shown_);
}

void frmprefs::FillControls(const Preferencias& p)
{
    vgrid->setChecked(p.vgrid);
    // The option buttons, in this order; a button that comes on redraws its drawing.
    Option3[0]->setChecked(p.ordenareas);
    Option5[0]->setChecked(p.paginanormal);
    Option6[0]->setChecked(p.ascendente);
    Option6[1]->setChecked(!p.ascendente);
    Option5[1]->setChecked(!p.paginanormal);
    Option4[0]->setChecked(p.ordenclones);
    Option3[1]->setChecked(!p.ordenareas);
    Option4[1]->setChecked(!p.ordenclones);

    // Rellenando is raised only while the division counts, page boxes and block captions are
    // written.
    Rellenando = true;
    Put(Dh, PlainText(static_cast<double>(p.Dh)));
    Put(dV, PlainText(static_cast<double>(p.dV)));
    Put(Text1[1], PlainText(p.sangriaizq));
    Put(Text1[0], PlainText(p.sangriasup));
    Put(Text1[5], PlainText(p.altopapel));
    Put(Text1[4], PlainText(p.anchopapel));
    H->setCaption(PlainText(p.H));
    V->setCaption(PlainText(p.V));
    // The bottom and right indents are derived, not stored: height minus top minus block height,
    // and width minus left minus block width. With height 297, top 10 and V 270 the bottom is 17;
    // with width 210, left 15 and H 180 the right is 15. Both read back the texts just written.
    Put(Text1[2], PlainText(prefs::LeadingValue(Text1[5]->text()) - prefs::LeadingValue(Text1[0]->text()) -
                            prefs::LeadingValue(V->Caption())));
    Put(Text1[3], PlainText(prefs::LeadingValue(Text1[4]->text()) - prefs::LeadingValue(Text1[1]->text()) -
                            prefs::LeadingValue(H->Caption())));
    Rellenando = false;

    const double blockH = prefs::LeadingValue(V->Caption());
    const double divV = prefs::LeadingValue(dV->text());
    // The preview cell is the block divided by the division count plus one, then by ten: V 270
    // with dV 2 gives 9. The guards skip a zero or negative block and a divisor of zero or less.
    if (blockH > 0 && divV > -1)
        Picture3->setPicture2Height(static_cast<float>(blockH / (divV + 1) / 10));
    const double blockW = prefs::LeadingValue(H->Caption());
    const double divH = prefs::LeadingValue(Dh->text());
    if (blockW > 0 && divH > -1)
        Picture3->setPicture2Width(static_cast<float>(blockW / (divH + 1) / 10));
    // The page-size group was filled quietly: the caption under the preview is
    // told the area of the document now shown, not the one shown before.
    ShowAreaSize();

    Put(CABECERA, PlainText(p.CABECERA));
    Put(PIE, PlainText(p.PIE));
    // The invert boxes are set quietly before their swatches take the record's
    // colours, so opening the dialog never changes a kind's colours.
    {
        const QSignalBlocker quiet(inver[4]);
        SetInvert(4, p.fondoetiqueta == 0);
    }
    PICTURE1[13]->setBackColor(p.fondoetiqueta);
    PICTURE1[14]->setBackColor(p.coloretiqueta);
    Put(MARGENI, PlainText(p.MARGENI));
    Put(MARGEND, PlainText(p.MARGEND));

    Put(aliasfrac, p.aliasfrac);
    Put(clonesh, PlainText(static_cast<double>(p.clonesh)));
    Put(clonesv, PlainText(static_cast<double>(p.clonesv)));
    Put(POSTERIOR, p.POSTERIOR);
    Put(canterior, p.canterior);
    Put(cposterior, p.cposterior);
    AUTOCLAVE->setChecked(p.AUTOCLAVE);
    Put(calias, p.calias);
    Put(fuenclave, p.fuenclave);
    Put(tamclave, ShortText(p.tamclave));

    PICTURE1[12]->setBackColor(p.colorzonas);
    for (int k : {3, 0, 1, 2}) {
        const QSignalBlocker quiet(inver[static_cast<size_t>(k)]);
        // Kinds 3, 0, 1 and 2 are key, number, series and fraction; each box is on when that
        // kind's background is 0.
        const Long back = k == 0 ? p.fondonumero : k == 1 ? p.fondoserie : k == 2 ? p.fondofraccion : p.fondoclave;
        SetInvert(k, back == 0);
    }
    PICTURE1[10]->setBackColor(p.fondoclave);
    PICTURE1[11]->setBackColor(p.colorclave);

    // SetPair checks the first button when the flag is true: dupli true means Controlar, and
    // correlativo true means Correlativo.
    SetPair(dupli[0], dupli[1], p.dupli);
    SetPair(Option1[0], Option1[1], p.correlativo);
    // The box hides the guides, so it shows the opposite of verguias, and Shown negates it back.
    ocultar->setChecked(!p.verguias);
    doctrans->setChecked(p.doctrans);
    // The document colour swatch is disabled while the document is transparent.
    PICTURE1[7]->setEnabled(!p.doctrans);
    reglas->setChecked(p.reglas);
    Tipo->setCaption(p.tipo);
    SetOrientationShown(p.orient);
    comp->setChecked(p.comp);

    PICTURE1[7]->setBackColor(p.colordocumento);
    PICTURE1[6]->setBackColor(p.colorescritorio);
    PICTURE1[8]->setBackColor(p.colorguias);
    PICTURE1[9]->setBackColor(p.colormargenes);
    Put(compx, PlainText(p.compx));
    Put(compy, PlainText(p.compy));
    fonttransp->setChecked(p.fonttransp);
    Put(aliasnumero, p.aliasnumero);
    Put(cabezanumero, p.cabezanumero);
    PICTURE1[3]->setBackColor(p.fondonumero);
    PICTURE1[0]->setBackColor(p.colornumero);
    Put(fuentnumero, p.fuentnumero);
    Put(sizenumero, PlainText(p.sizenumero));
    Put(aliasserifrac, p.aliasserifrac);
    autom->setChecked(p.autom);
    Put(anteriorFraccion, p.anteriorFraccion);
    Put(posteriorfraccion, p.posteriorfraccion);
    PICTURE1[5]->setBackColor(p.fondofraccion);
    PICTURE1[2]->setBackColor(p.colorfraccion);
    Put(fuenteserifrac, p.fuenteserifrac);
    Put(sizeserifrac, PlainText(p.sizeserifrac));
    Put(anteriorSerie, p.anteriorSerie);
    Put(posteriorserie, p.posteriorserie);
    PICTURE1[4]->setBackColor(p.fondoserie);
    PICTURE1[1]->setBackColor(p.colorserie);
    Put(hor, PlainText(static_cast<double>(p.hor)));
    Put(ver, PlainText(static_cast<double>(p.ver)));

    // The zone corners are written with ShortText, unlike the margins above, which use PlainText.
    Put(x1h, ShortText(p.x1h));
    Put(x2h, ShortText(p.x2h));
    Put(y1h, ShortText(p.y1h));
    Put(y2h, ShortText(p.y2h));
    Put(x1v, ShortText(p.x1v));
    Put(x2v, ShortText(p.x2v));
    Put(y1v, ShortText(p.y1v));
    Put(y2v, ShortText(p.y2v));
}

namespace {

using P = Preferencias;
using BoxField = std::variant<QString P::*, double P::*, Single P::*, Integer P::*>;

// A box and the field it is stored in; its name is the one every message about
// the field gives.
struct CheckedBox {
    // The name is worked out once, by calling PreferenceLabel with whichever member pointer the
    // variant holds.
    CheckedBox(QWidget* control, QString text, StoreRule rule, BoxField field)
        : control(control), text(std::move(text)), rule(rule), field(field),
          name(std::visit([](auto f) { return PreferenceLabel(f); }, field))
    {
    }
    // The widget a refusal points at, once TypedBoxFor has mapped the block captions to page
    // boxes.
    QWidget* control;
    // The text as read when CheckBoxes built its list.
    QString text;
    StoreRule rule;
    BoxField field;
    QString name;
};

// Why the box's text cannot be stored, or the empty text. The clone counts are
// checked against the division counts' boxes, dh and dv, which come before them.
QString Refusal(const CheckedBox& b, const QString& dh, const QString& dv)
{
    // The text must first fit its rule at all; only then is the parsed value checked against the
    // field's range.
    const prefs::StoreProblem problem = prefs::CheckStore(b.rule, b.text);
    if (problem != prefs::StoreProblem::None)
        return prefs::ProblemText(problem, b.name);
    // For whole-number fields, both the parsed value and its limited form go to LimitText.
    if (const auto* f = std::get_if<Integer P::*>(&b.field)) {
        const Integer v = prefs::StoredWhole(b.rule, b.text);
        Integer limited = LimitReadInteger(*f, v);
        // Clones fit beside the areas the division box holds (checked before them).
        if (*f == &P::clonesh)
            limited = std::min(limited, MaxClones(prefs::StoredWhole(StoreRule::CountLeading, dh)));
        else if (*f == &P::clonesv)
            limited = std::min(limited, MaxClones(prefs::StoredWhole(StoreRule::CountLeading, dv)));
        return prefs::LimitText(b.name, v, limited);
    }
    if (const auto* f = std::get_if<double P::*>(&b.field)) {
        const double v = prefs::StoredReal(b.rule, b.text);
        // A real field whose value is not acceptable gets its own message before any range check.
        if (!AcceptableReal(*f, v))
            return QStringLiteral("El valor de «%1» debe ser mayor que 0.").arg(b.name);
        return prefs::LimitText(b.name, v, LimitReadReal(*f, v));
    }
    if (const auto* f = std::get_if<Single P::*>(&b.field)) {
        const double v = prefs::StoredReal(b.rule, b.text);
        return prefs::LimitText(b.name, v, LimitReadReal(*f, v));
    }
    // Only what the user types is refused: a caption the program writes (the page
    // format a printer names) is stored as the files can hold it.
    const bool typed = qobject_cast<QLineEdit*>(b.control) || qobject_cast<QComboBox*>(b.control);
    if (const auto* f = std::get_if<QString P::*>(&b.field); f && typed)
        return prefs::TextRefusal(*f, b.name, b.text);
    // An empty result means the box is accepted.
    return QString();
}

} // namespace

// With quiet true, as Form_Activate and Edited call it, boxes are checked without any message;
// otherwise the first refusal is shown and its box pointed at.
bool frmprefs::CheckBoxes(bool quiet)
{
    auto text = [](QLineEdit* b) { return b->text(); };
    auto combo = [](QComboBox* c) { return c->currentText(); };
    // Order matters: the loop stops at the first refusal, so a box higher in this list is reported
    // before any later one.
    const std::vector<CheckedBox> boxes = {
        {Text1[4], text(Text1[4]), StoreRule::Leading, &P::anchopapel},
        {Text1[5], text(Text1[5]), StoreRule::Leading, &P::altopapel},
        {Text1[1], text(Text1[1]), StoreRule::Leading, &P::sangriaizq},
        {Text1[0], text(Text1[0]), StoreRule::Leading, &P::sangriasup},
        // The block follows the page boxes, and the zones made from the margins
        // follow the block: it is judged first, so its refusal is told, at the box
        // typed, before any zone corner the user never typed in.
        {H, H->Caption(), StoreRule::Leading, &P::H},
        {V, V->Caption(), StoreRule::Leading, &P::V},
        {Dh, text(Dh), StoreRule::CountLeading, &P::Dh},
        {dV, text(dV), StoreRule::CountLeading, &P::dV},
        {CABECERA, text(CABECERA), StoreRule::Leading, &P::CABECERA},
        {PIE, text(PIE), StoreRule::Leading, &P::PIE},
        {MARGENI, text(MARGENI), StoreRule::Leading, &P::MARGENI},
        {MARGEND, text(MARGEND), StoreRule::Leading, &P::MARGEND},
        {x1h, text(x1h), StoreRule::Leading, &P::x1h},
        {y1h, text(y1h), StoreRule::Leading, &P::y1h},
        {x2h, text(x2h), StoreRule::Leading, &P::x2h},
        {y2h, text(y2h), StoreRule::Leading, &P::y2h},
        {x1v, text(x1v), StoreRule::Leading, &P::x1v},
        {y1v, text(y1v), StoreRule::Leading, &P::y1v},
        {x2v, text(x2v), StoreRule::Leading, &P::x2v},
        {y2v, text(y2v), StoreRule::Leading, &P::y2v},
        {clonesh, text(clonesh), StoreRule::CountLeading, &P::clonesh},
        {clonesv, text(clonesv), StoreRule::CountLeading, &P::clonesv},
        {compx, text(compx), StoreRule::LeadingSingle, &P::compx},
        {compy, text(compy), StoreRule::LeadingSingle, &P::compy},
        {hor, text(hor), StoreRule::StrictWhole, &P::hor},
        {ver, text(ver), StoreRule::StrictWhole, &P::ver},
        {cabezanumero, text(cabezanumero), StoreRule::Text, &P::cabezanumero},
        {aliasnumero, text(aliasnumero), StoreRule::Text, &P::aliasnumero},
        {POSTERIOR, text(POSTERIOR), StoreRule::Text, &P::POSTERIOR},
        {fuentnumero, combo(fuentnumero), StoreRule::Text, &P::fuentnumero},
        {sizenumero, combo(sizenumero), StoreRule::Leading, &P::sizenumero},
        {anteriorSerie, text(anteriorSerie), StoreRule::Text, &P::anteriorSerie},
        {aliasserifrac, text(aliasserifrac), StoreRule::Text, &P::aliasserifrac},
        {posteriorserie, text(posteriorserie), StoreRule::Text, &P::posteriorserie},
        {anteriorFraccion, text(anteriorFraccion), StoreRule::Text, &P::anteriorFraccion},
        {aliasfrac, text(aliasfrac), StoreRule::Text, &P::aliasfrac},
        {posteriorfraccion, text(posteriorfraccion), StoreRule::Text, &P::posteriorfraccion},
        {fuenteserifrac, combo(fuenteserifrac), StoreRule::Text, &P::fuenteserifrac},
        {sizeserifrac, combo(sizeserifrac), StoreRule::Leading, &P::sizeserifrac},
        {canterior, text(canterior), StoreRule::Text, &P::canterior},
        {calias, text(calias), StoreRule::Text, &P::calias},
        {cposterior, text(cposterior), StoreRule::Text, &P::cposterior},
        {fuenclave, combo(fuenclave), StoreRule::Text, &P::fuenclave},
        {tamclave, combo(tamclave), StoreRule::Strict, &P::tamclave},
        {Tipo, Tipo->Caption(), StoreRule::Text, &P::tipo},
    };
    for (const CheckedBox& b : boxes) {
        // The division boxes are read live for every entry, so the clone limits use their current
        // texts.
        const QString refusal = Refusal(b, Dh->text(), dV->text());
        if (refusal.isEmpty())
            continue;
        if (!quiet)
            RefuseBox(TypedBoxFor(b.control), refusal);
        return false;
    }
    return true;
}

QWidget* frmprefs::TypedBoxFor(QWidget* control) const
{
    // The block's sides are captions: the page box the user changed stands for them.
    const std::array<size_t, 3> across{1, 3, 4}, down{0, 2, 5};
    // A refusal on H maps to the left, right and width boxes, and one on V to the top, bottom and
    // height boxes; any other control is its own box.
    const std::array<size_t, 3>* boxes = control == H ? &across : control == V ? &down : nullptr;
    if (!boxes)
        return control;
    const std::array<double, 6> typed = PageBoxes();
    // The first box in the list whose value differs from the fill is chosen. For example, after
    // changing only the width from 210 to 150, with both side indents as filled, an H refusal
    // points at Text1[4]. If none changed, it falls back to the first box.
    for (const size_t i : *boxes)
        if (typed[i] != filledPage_[i])
            return Text1[i];
    return Text1[(*boxes)[0]];
}

void frmprefs::RefuseBox(QWidget* box, const QString& refusal)
{
    platform::MsgBox(refusal, platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Velantrio"));
    PointAt(box);
}

void frmprefs::PointAt(QWidget* box)
{
    // Show the page that holds the box, from the outside in.
    for (QWidget* w = box; w && w != this; w = w->parentWidget()) {
        // A tab page's parent is the tab widget's internal stack, so the tab widget is the page's
        // grandparent; every enclosing tab on the way up is switched to the page holding the box.
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
            const int index = tabs->indexOf(w);
            if (index >= 0)
                tabs->setCurrentIndex(index);
        }
    }
    // The box gets focus and, for a line edit, all its text is selected, so typing replaces the
    // refused value.
    box->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
}

// p is the base: every field the dialog shows is overwritten from its control, and any other field
// keeps the base's value. Callers pass shown_.
Preferencias frmprefs::Shown(Preferencias p) const
{
    using prefs::LeadingValue;
    using prefs::StoredReal;
    using prefs::StoredWhole;
    p.tipo = Tipo->Caption();
    p.anchopapel = LeadingValue(Text1[4]->text());
    p.altopapel = LeadingValue(Text1[5]->text());
    p.sangriaizq = LeadingValue(Text1[1]->text());
    p.sangriasup = LeadingValue(Text1[0]->text());
    p.H = LeadingValue(H->Caption());
    p.V = LeadingValue(V->Caption());
    // True, meaning landscape, when the portrait button is the hidden one.
    p.orient = orient[1]->isHidden();
    p.Dh = StoredWhole(StoreRule::CountLeading, Dh->text());
    p.dV = StoredWhole(StoreRule::CountLeading, dV->text());
    p.CABECERA = LeadingValue(CABECERA->text());
    p.PIE = LeadingValue(PIE->text());
    p.MARGENI = LeadingValue(MARGENI->text());
    p.MARGEND = LeadingValue(MARGEND->text());
    p.x1h = LeadingValue(x1h->text());
    p.y1h = LeadingValue(y1h->text());
    p.x2h = LeadingValue(x2h->text());
    p.y2h = LeadingValue(y2h->text());
    p.x1v = LeadingValue(x1v->text());
    p.y1v = LeadingValue(y1v->text());
    p.x2v = LeadingValue(x2v->text());
    p.y2v = LeadingValue(y2v->text());
    p.clonesh = StoredWhole(StoreRule::CountLeading, clonesh->text());
    p.clonesv = StoredWhole(StoreRule::CountLeading, clonesv->text());
    p.ordenareas = ChosenFirst(Option3);
    p.ordenclones = ChosenFirst(Option4);
    p.ascendente = ChosenFirst(Option6);
    p.paginanormal = Option5[0]->isChecked();
    p.comp = comp->isChecked();
    // The compensation boxes are parsed as doubles and narrowed to Single.
    p.compx = static_cast<Single>(LeadingValue(compx->text()));
    p.compy = static_cast<Single>(LeadingValue(compy->text()));
    p.hor = StoredWhole(StoreRule::StrictWhole, hor->text());
    p.ver = StoredWhole(StoreRule::StrictWhole, ver->text());
    p.cabezanumero = cabezanumero->text();
    p.aliasnumero = aliasnumero->text();
    p.POSTERIOR = POSTERIOR->text();
    p.fuentnumero = fuentnumero->currentText();
    p.sizenumero = LeadingValue(sizenumero->currentText());
    p.correlativo = ChosenFirst(Option1);
    p.autom = autom->isChecked();
    p.anteriorSerie = anteriorSerie->text();
    p.posteriorserie = posteriorserie->text();
    p.anteriorFraccion = anteriorFraccion->text();
    p.posteriorfraccion = posteriorfraccion->text();
    p.aliasserifrac = aliasserifrac->text();
    p.aliasfrac = aliasfrac->text();
    p.fuenteserifrac = fuenteserifrac->currentText();
    p.sizeserifrac = LeadingValue(sizeserifrac->currentText());
    p.AUTOCLAVE = AUTOCLAVE->isChecked();
    p.canterior = canterior->text();
    p.calias = calias->text();
    p.cposterior = cposterior->text();
    p.fuenclave = fuenclave->currentText();
    // Read with the Strict rule, the same rule CheckBoxes applies to tamclave.
    p.tamclave = StoredReal(StoreRule::Strict, tamclave->currentText());
    p.dupli = ChosenFirst(dupli);
    p.colornumero = PICTURE1[0]->BackColor();
    p.fondonumero = PICTURE1[3]->BackColor();
    p.colorserie = PICTURE1[1]->BackColor();
    p.fondoserie = PICTURE1[4]->BackColor();
    p.colorfraccion = PICTURE1[2]->BackColor();
    p.fondofraccion = PICTURE1[5]->BackColor();
    p.colorclave = PICTURE1[11]->BackColor();
    p.fondoclave = PICTURE1[10]->BackColor();
    p.coloretiqueta = PICTURE1[14]->BackColor();
    p.fondoetiqueta = PICTURE1[13]->BackColor();
    p.colorescritorio = PICTURE1[6]->BackColor();
    p.colordocumento = PICTURE1[7]->BackColor();
    p.colorguias = PICTURE1[8]->BackColor();
    p.colormargenes = PICTURE1[9]->BackColor();
    p.colorzonas = PICTURE1[12]->BackColor();
    p.fonttransp = fonttransp->isChecked();
    p.doctrans = doctrans->isChecked();
    p.vgrid = vgrid->isChecked();
    p.reglas = reglas->isChecked();
    p.verguias = !ocultar->isChecked();
    return p;
}

bool frmprefs::aplica_preferencias()
{
    // Read from the controls before the document is asked again, so edits are measured against the
    // baseline shown_, not against the refreshed record.
    const Preferencias edited = Shown(shown_);
    // Modeless, the document may have changed meanwhile (a guide placed, the guides
    // hidden): its values as they are now are the base.
    if (modeless_ && DocumentoActivo().Active()) {
        try {
            DocumentoActivo().Deflector(14);
        } catch (const rt::RuntimeError& e) {
            GestionErrores(e);
        }
    }
    // For example, if only sizenumero went from 10 to 12 while a guide was placed in the document,
    // p keeps the document's guide and takes 12.
    Preferencias p = PrefsActivo;
    TakeChangedFields(p, edited, shown_);
    // Runs after the changed fields are taken, so it sees the user's edits in p alongside the
    // document's current record and the edited one.
    DerivePageAtClick(p, PrefsActivo, edited);
    PrefsDocumentLink& doc = DocumentoActivo();
    // When the document rejects the masks, nothing is stored: PrefsActivo is left as it was and
    // the window stays open.
    if (doc.Active() && !doc.MasksKeepFields(p)) {
        // The box of the first mask the user changed, where the refusal points.
        const std::pair<QLineEdit*, Integer> masks[] = {
            {aliasnumero, CampoNumero}, {aliasserifrac, CampoSerie}, {aliasfrac, CampoFraccion}};
        QLineEdit* box = aliasnumero;
        // The first mask box whose text differs from what was shown is chosen; if none differs,
        // the refusal points at aliasnumero.
        for (const auto& [mask, kind] : masks)
            if (mask->text() != *ShownMask(shown_, kind)) {
                box = mask;
                break;
            }
        PointAt(box);
        return false;
    }
    // Only from here on is the document's record replaced.
    PrefsActivo = p;

    if (doc.Active()) {
        // With duplicates controlled, the label is built from REPE and NUM between two texts;
        // otherwise it is a single text.
        if (p.dupli)
            doc.SetRepelab(PlainText(doc.REPE()) + Texto(125) + PlainText(static_cast<double>(doc.NUM())) + Texto(126));
        else
            doc.SetRepelab(Texto(124));
        doc.SetORIENTACION(p.orient);
    }
    // The main window's orientation picture is updated only when that window exists, is loaded and
    // has the image.
    if (frmMain* main = PeekInstance<frmMain>(); main && main->IsLoaded() && main->Image1)
        main->Image1->setPixmap(LoadResPicture(p.orient ? QStringLiteral("LANDSCAPE") : QStringLiteral("PORTRAIT")));
    return true;
}

void frmprefs::cmdOK_Click()
{
    // Modeless, the window applies only to the document it was filled from; one
    // that became active without the window following it is shown first.
    if (modeless_ && DocumentoActivo().Active() != filledFrom_) {
        FollowDocument();
        return;
    }
    // A failed check or a rejected mask keeps the window open, with nothing more done.
    if (!CheckBoxes() || !aplica_preferencias())
        return;
    // cok records that the window closed through Aceptar; cmdCancel_Click clears it.
    cok = true;
    const bool applyNow = modeless_;
    hide();
    // After the preferences window hides, the main window is shown again if it is loaded.
    if (frmMain* main = PeekInstance<frmMain>(); main && main->IsLoaded())
        main->show();
    // Opened modeless there is no opener waiting to apply the record.
    if (applyNow && DocumentoActivo().Active()) {
        try {
            // Only a modeless window applies the record itself; errors are reported, and the
            // window stays hidden.
            DocumentoActivo().Deflector(2);
        } catch (const rt::RuntimeError& e) {
            GestionErrores(e);
        }
    }
}

void frmprefs::cmdCancel_Click()
{
    // Cancelar changes no record, and the controls keep their texts until the next fill.
    cok = false;
    hide();
}
