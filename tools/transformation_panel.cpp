#include "tools/transformation_panel.h"

#include "document/form3.h"
#include "document/page_canvas.h"
#include "document/page_geometry.h"
#include "document/transformation_keywords.h"
#include "platform/services.h"
#include "platform/window_fit.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "shell/twips.h"
#include "tools/number_text.h"
#include "tools/tool_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>
#include <limits>

namespace {

constexpr int kBorrar = 944;
constexpr int kCompensar = 945;
constexpr int kEscala = 946;
constexpr int kPosicion = 947;
constexpr int kReescalar = 948;
constexpr int kRotacion = 949;
constexpr int kTamano = 950;

struct Entry {
    int id;
    const QString& keyword;
    const char* design; // the list's text before the string table's replaces it
};
const Entry kEntries[] = {
    {kBorrar, kTransformBorrar, "Borrar transformaciones"},
    {kCompensar, kTransformCompensar, "Compensar"},
    {kEscala, kTransformEscala, "Escala"},
    {kPosicion, kTransformPosicion, "Posición"},
    {kReescalar, kTransformReescalar, "Reescalado de fuente"},
    {kRotacion, kTransformRotacion, "Rotación"},
    {kTamano, kTransformTamano, "Tamaño"},
};

const QString& KeywordOf(int id)
{
    for (const Entry& e : kEntries)
        if (e.id == id)
            return e.keyword;
    static const QString none;
    return none;
}

const QString kMm = QStringLiteral("mm");
const QString kPercent = QStringLiteral("%");
const QString kPositionPattern = QStringLiteral("0.0##");
// The text the panel last showed in a value box, kept on the box.
constexpr const char* kMostrado = "velantrioMostrado";

// A box whose text cannot be applied, and why (an error number whose description
// tells the user).
struct BoxRefused {
    QLineEdit* box;
    int error;
};

// Runs a reading of box; an error it raises refuses the box.
template <class F>
auto Reading(QLineEdit* box, F read)
{
    try {
        return read();
    } catch (const rt::RuntimeError& e) {
        throw BoxRefused{box, e.number()};
    }
}

double Strict(QLineEdit* box)
{
    return Reading(box, [box] { return rt::CDbl(box->text()); });
}

double Lenient(QLineEdit* box)
{
    return Reading(box, [box] { return rt::Val(box->text()); });
}

// A page position the canvas can show at the smallest zoom. A box placed farther
// out could never be seen or reached, and its pixels overflow the canvas's
// coordinates, so such a position is refused as out of range.
double OnCanvas(QLineEdit* box, double canvasMm)
{
    const double v = Lenient(box);
    if (!(std::fabs(v) <= canvasMm * 100.0 / kZoomMinimo))
        throw BoxRefused{box, rt::ErrOverflow};
    return v;
}

// A size or a percentage: a number above 0.
double Positive(QLineEdit* box)
{
    const double v = Strict(box);
    if (!(v > 0))
        throw BoxRefused{box, 380};
    return v;
}

// What one click of Aplicar writes, read and checked whole before any of it is.
struct PanelValues {
    Campo actual;
    double scaleX = 0;
    double scaleY = 0;
    Integer relative = 0;
    bool foldsText1 = false;
    QString text1;
};

// The box whose value would take a selected field of the active document beyond
// what its record carries back, and that field; no box when none would be.
struct FieldBeyond {
    QLineEdit* box = nullptr;
    Integer field = 0;
};

FieldBeyond BoxBeyondFieldFile(QLineEdit* text1, QLineEdit* text2, int id, const PanelValues& r)
{
    Form3* doc = ActiveDocument();
    if (!doc || id <= 0)
        return {};
    Integer field = 0;
    const auto beyond = [&](const PanelValues& v) {
        Campo current = v.actual;
        current.persiana = KeywordOf(id);
        field = doc->FieldBeyondFileAfter(current, v.scaleX, v.scaleY, v.relative);
        return field != 0;
    };
    // The first row alone, with the second at a value that cannot enlarge a field,
    // then both: the box refused is the one whose value takes a field too far.
    PanelValues first = r;
    constexpr double kLeast = std::numeric_limits<double>::min();
    switch (id) {
    case kCompensar: first.actual.compy = 0; break;
    case kBorrar: first.actual.angulo = 0; break;
    case kEscala: first.scaleY = kLeast; break;
    case kTamano: first.actual.altotexto = kLeast; break;
    default: break;
    }
    if (beyond(first))
        return {text1, field};
    if (beyond(r))
        return {id == kCompensar || id == kBorrar || id == kEscala || id == kTamano ? text2 : text1, field};
    return {};
}

// The angle box of the rotation folded into 0..360: the text the box then shows
// and the whole degrees.
QString FoldedAngleText(QLineEdit* box)
{
    const double typed = Lenient(box);
    const double sign = typed < 0 ? -1 : 1;
    const double a = std::fabs(typed);
    QString text = box->text();
    if (a > 360) {
        const Long n = Reading(box, [a] { return rt::CLng(a); });
        const Long q = n / 360;
        text = ShortNumberText((a - 360.0 * q) * sign);
    }
    const double reading = rt::Val(text);
    if (reading < 0)
        text = ShortNumberText(reading + 360);
    return text;
}

} // namespace

Form2::Form2() : QDialog(PeekInstance<frmMain>()), VbWindow(this)
{
    setObjectName(QStringLiteral("Form2"));
    // A fixed tool window with a close box only and no task-bar button.
    platform::SetFrame(this, platform::FrameKind::Tool, true);
}

void Form2::CreateControls()
{
    setProperty("Tag", QStringLiteral("908"));
    setWindowTitle(QStringLiteral("Opciones"));
    setFont(ArialFont(8.25));
    setFixedSize(TwX(this, 2175), TwY(this, 3105));

    auto place = [](QWidget* w, const char* name, double left, double top, double width, double height) {
        w->setObjectName(QString::fromLatin1(name));
        platform::PlaceTwips(w, left, top, width, height);
    };
    QFont labelFont(QStringLiteral("MS Sans Serif"));
    labelFont.setPointSizeF(8.25);
    auto label = [&](const char* name, Qt::Alignment align, double l, double t, double w, double h) {
        auto* lb = new QLabel(this);
        lb->setFont(labelFont);
        lb->setAlignment(align | Qt::AlignVCenter);
        place(lb, name, l, t, w, h);
        lb->hide();
        return lb;
    };
    auto box = [&](const char* name, double l, double t, double w, double h) {
        auto* e = new QLineEdit(QStringLiteral("0"), this);
        place(e, name, l, t, w, h);
        e->hide();
        e->installEventFilter(this);
        return e;
    };

    Image1 = new QLabel(this);
    place(Image1, "Image1", 0, 0, 2175, 3090);
    List1 = new QListWidget(this);
    place(List1, "List1", 75, 60, 2040, 1110);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const Entry& e : kEntries)
        List1->addItem(QString::fromUtf8(e.design));
    List1->setSortingEnabled(true);
    List1->sortItems();
    Label1 = label("Label1", Qt::AlignHCenter, 60, 1560, 840, 285);
    Text1 = box("Text1", 885, 1530, 705, 285);
    Label3 = label("Label3", Qt::AlignLeft, 1605, 1545, 525, 330);
    Label2 = label("Label2", Qt::AlignHCenter, 60, 1905, 840, 300);
    Text2 = box("Text2", 885, 1905, 705, 285);
    Label4 = label("Label4", Qt::AlignLeft, 1605, 1905, 525, 330);
    Combo1 = new QComboBox(this);
    Combo1->setEditable(true);
    place(Combo1, "Combo1", 53, 1875, 2085, 330);
    Combo1->hide();

    auto button = [&](const char* name, const char* text, int tag, double top) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setProperty("Tag", QString::number(tag));
        place(b, name, 60, top, 2070, 375);
        return b;
    };
    Command1 = button("Command1", "&Cancelar", 3, 2250);
    Command2 = button("Command2", "&Aplicar", 2, 2655);
    Command2->setAutoDefault(false);
    Command1->setDefault(true);
    connect(Command1.data(), &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2.data(), &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(List1.data(), &QListWidget::itemSelectionChanged, this, [this] { List1_Click(); });
}

void Form2::Form_Load()
{
    TraduceFormulario(this);
    Form2Abierto = -1;
    move(TwX(this, 700), TwY(this, 500));
    List1->setCurrentRow(1); // Compensar
    for (QLabel* l : {Label1.data(), Label2.data(), Label3.data(), Label4.data()})
        l->show();
    Text1->setText(rt::Str(CampoActual.compx));
    Text2->setText(rt::Str(CampoActual.compy));
    Combo1->addItem(Texto(951));
    Combo1->addItem(Texto(952));
    Combo1->setCurrentText(Texto(951));
    Text1->show();
    Text2->show();
    // The entries take the string table's texts; none stays selected.
    const QSignalBlocker quiet(List1);
    for (int i = 0; i < List1->count(); ++i) {
        delete List1->takeItem(i);
        List1->addItem(Texto(kBorrar + i));
        List1->sortItems();
    }
    List1->clearSelection();
    List1->setCurrentRow(-1);
}

void Form2::Form_Unload()
{
    Form2Abierto = 0;
}

bool Form2::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && IsLoaded())
        Form_Activate();
    return QDialog::event(e);
}

bool Form2::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        if (watched == Text1)
            Text1_LostFocus();
        else if (watched == Text2)
            Text2_LostFocus();
    }
    return QDialog::eventFilter(watched, e);
}

void Form2::closeEvent(QCloseEvent* e)
{
    e->accept();
    if (IsLoaded())
        Unload();
}

void Form2::reject()
{
    Command1_Click();
}

int Form2::SelectedEntry() const
{
    const QList<QListWidgetItem*> chosen = List1->selectedItems();
    if (chosen.isEmpty())
        return 0;
    for (const Entry& e : kEntries)
        if (chosen.front()->text() == Texto(e.id))
            return e.id;
    return -1;
}

void Form2::SelectEntry(int id)
{
    const QString text = Texto(id);
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->text() == text) {
            const QSignalBlocker quiet(List1);
            List1->setCurrentRow(i);
            return;
        }
}

void Form2::selecciona(const QString& tipo)
{
    for (const Entry& e : kEntries)
        if (e.keyword == tipo) {
            SelectEntry(e.id);
            ShowMode(false);
            return;
        }
}

void Form2::ShowPublished(const QString& key)
{
    empty_ = false;
    for (const Entry& e : kEntries)
        if (e.keyword == key) {
            selecciona(key);
            return;
        }
    ShowMode(true);
}

void Form2::ShowNothing()
{
    empty_ = true;
    Text1->clear();
    Text2->clear();
}

void Form2::List1_Click()
{
    ShowMode(false);
}

void Form2::Form_Activate()
{
    ShowMode(true);
}

void Form2::ShowRow(QLabel* caption, QLineEdit* box, QLabel* unit, int captionId, const QString& value,
                    const QString& unitText)
{
    caption->setText(Texto(captionId));
    box->setText(value);
    box->setProperty(kMostrado, value);
    unit->setText(unitText);
    caption->show();
    box->show();
    unit->show();
}

void Form2::ShowRow1(int captionId, const QString& value, const QString& unit)
{
    ShowRow(Label1, Text1, Label3, captionId, value, unit);
}

void Form2::ShowRow2(int captionId, const QString& value, const QString& unit)
{
    ShowRow(Label2, Text2, Label4, captionId, value, unit);
}

void Form2::HideRow2()
{
    Label2->hide();
    Text2->hide();
    Label4->hide();
}

void Form2::ShowMode(bool redisplay)
{
    const int id = SelectedEntry();
    if (redisplay && id == 0)
        return;
    if (!redisplay)
        Text1->setEnabled(true);
    if (id <= 0)
        return;
    if (!empty_ && (id == kEscala || id == kTamano) && !DeformableAngle(CampoActual.angulo)) {
        RefuseDeforming();
        return;
    }
    const Campo& c = CampoActual;
    Combo1->hide();
    switch (id) {
    case kBorrar:
        ShowRow1(960, ShortNumberText(-c.tamanooriginal), Texto(912));
        ShowRow2(953, ShortNumberText(c.angulo), Texto(954));
        break;
    case kCompensar:
        ShowRow1(955, ShortSingleText(c.compx), Texto(957));
        ShowRow2(956, ShortSingleText(c.compy), Texto(957));
        break;
    case kEscala:
        ShowRow1(955, ShortNumberText(EscalaX), kPercent);
        ShowRow2(956, ShortNumberText(EscalaY), kPercent);
        break;
    case kPosicion:
        ShowRow1(958, rt::Format(c.x, kPositionPattern), kMm);
        ShowRow2(959, rt::Format(c.y, kPositionPattern), kMm);
        break;
    case kReescalar:
        HideRow2();
        ShowRow1(960, redisplay ? rt::Str(-c.tamano) : ShortNumberText(-c.tamano), Texto(912));
        break;
    case kRotacion:
        HideRow2();
        ShowRow1(953, ShortNumberText(c.angulo), Texto(954));
        Combo1->show();
        break;
    case kTamano:
        ShowRow1(958, rt::Format(c.anchonominal, kPositionPattern), kMm);
        ShowRow2(959, rt::Format(c.altonominal, kPositionPattern), kMm);
        break;
    default: break;
    }
    // The tool's captions show; values of no document do not.
    if (empty_) {
        Text1->clear();
        Text2->clear();
    }
    if (!redisplay && id == kBorrar)
        Text1->setEnabled(false); // the size at creation is shown, not typed
    if (!redisplay)
        if (Form3* doc = ActiveDocument())
            doc->PERSIANA = KeywordOf(id);
}

void Form2::RefuseDeforming()
{
    platform::MsgBox(Texto(961), platform::vbExclamation | platform::vbOKOnly, Texto(962));
    SelectEntry(kRotacion);
    ShowMode(false);
    Combo1->hide();
    HideRow2();
    ShowRow1(953, ShortNumberText(CampoActual.angulo), Texto(954));
}

void Form2::Reformat(QLineEdit* box)
{
    QString text;
    try {
        text = rt::Format(rt::Val(box->text()), kPositionPattern);
    } catch (const rt::RuntimeError&) {
        return; // a number beyond any range stays as typed; Aplicar refuses it
    }
    // What the user typed stays theirs in its new form: however long, it scrolls
    // within its box and the panel keeps its size.
    platform::ReplaceTypedText(box, text);
}

void Form2::Text1_LostFocus()
{
    Reformat(Text1);
}

void Form2::Text2_LostFocus()
{
    Reformat(Text2);
}

void Form2::Command1_Click()
{
    Form_Activate();
    FocusMainWindow();
}

void Form2::FocusMainWindow()
{
    if (frmMain* m = PeekInstance<frmMain>(); m && m->IsLoaded())
        m->activateWindow();
}

bool Form2::ChangesNothing(int id) const
{
    const auto asShown = [](const QLineEdit* box) { return box->text() == box->property(kMostrado).toString(); };
    const bool row1 = asShown(Text1);
    const bool rows = row1 && asShown(Text2);
    // The values are the published field's own (the scale a factor on it): given
    // back, they change it only where several fields take them.
    const Form3* doc = ActiveDocument();
    if (!doc || doc->SelNum() != 1 || doc->seleccionado < 1 ||
        static_cast<size_t>(doc->seleccionado) >= doc->Campos.size() ||
        doc->Campos[static_cast<size_t>(doc->seleccionado)] != CampoActual)
        return false;
    switch (id) {
    case kPosicion:
    case kTamano:
    case kCompensar: return rows;
    case kReescalar: return row1;
    case kEscala: return rows && rt::Val(Text1->text()) == 100 && rt::Val(Text2->text()) == 100;
    case kRotacion: return row1 && Combo1->currentText() != Texto(952);
    default: return false; // clearing the transformations is an act of its own
    }
}

void Form2::Command2_Click()
{
    if (empty_) {
        FocusMainWindow();
        return;
    }
    const int id = SelectedEntry();
    // Aplicar with nothing changed leaves the document as it is: no rounded value
    // written back, no new measure, no undo point, no change to save.
    if (ChangesNothing(id)) {
        FocusMainWindow();
        return;
    }
    PanelValues r;
    r.actual = CampoActual;
    r.scaleX = EscalaX;
    r.scaleY = EscalaY;
    // Every box is read and checked before anything is written: a refused box
    // leaves the exchange record and the globals as they were and sends nothing.
    try {
        Campo& a = r.actual;
        switch (id) {
        case kCompensar: {
            const double x = Strict(Text1);
            const double y = Strict(Text2);
            a.compx = Reading(Text1, [x] { return rt::CSng(x); });
            a.compy = Reading(Text2, [y] { return rt::CSng(y); });
            break;
        }
        case kBorrar: {
            const double angle = Strict(Text2);
            a.angulo = Reading(Text2, [angle] { return rt::CInt(angle); });
            a.tamano = -Positive(Text1);
            a.anchofuente = 0;
            a.anchopx0 = 0;
            a.anchopx = 0;
            a.anchofuente0 = 0;
            a.sindeformar = true;
            a.altopx = a.tamano / 72 * DpiDocY;
            a.altopx0 = a.altopx;
            a.tamano0 = Reading(Text1, [&a] { return rt::CSng(a.tamano); });
            break;
        }
        case kReescalar:
            a.tamano = -Positive(Text1);
            a.anchofuente = 0;
            break;
        case kRotacion: {
            r.text1 = FoldedAngleText(Text1);
            r.foldsText1 = true;
            const QString folded = r.text1;
            a.angulo = Reading(Text1, [&folded] { return rt::CInt(rt::CDbl(folded)); });
            r.relative = Combo1->currentText() == Texto(952) ? 1 : 0;
            break;
        }
        case kEscala: {
            a.sindeformar = false;
            r.scaleX = Positive(Text1);
            r.scaleY = Positive(Text2);
            const double kx = r.scaleX / 100;
            const double ky = r.scaleY / 100;
            a.tamano = ky * a.tamano;
            a.anchofuente = kx * a.anchofuente;
            a.altotexto = ky * a.altotexto;
            a.anchotexto = kx * a.anchotexto;
            if (PrefsActivo.comp) {
                const double compy = a.anchotexto / r.scaleX * a.compy;
                a.compy = Reading(Text1, [compy] { return rt::CSng(compy); });
            }
            a.altonominal = ky * a.altonominal;
            a.anchonominal = kx * a.anchonominal;
            break;
        }
        case kTamano:
            a.anchotexto = Positive(Text1);
            a.altotexto = Positive(Text2);
            break;
        case kPosicion:
            a.x = OnCanvas(Text1, PageCanvas::kWidthMm);
            a.y = OnCanvas(Text2, PageCanvas::kHeightMm);
            break;
        default: break;
        }
    } catch (const BoxRefused& refused) {
        RefuseNumber(refused.box, refused.error);
        return;
    }
    if (const FieldBeyond beyond = BoxBeyondFieldFile(Text1, Text2, id, r); beyond.box) {
        RefuseText(beyond.box, Form3::TransformRefusal(beyond.field, rt::Val(beyond.box->text()) >= 0));
        return;
    }

    AnguloRelativo = r.relative;
    if (id > 0) {
        r.actual.persiana = KeywordOf(id);
        CampoActual = r.actual;
        EscalaX = r.scaleX;
        EscalaY = r.scaleY;
        if (r.foldsText1)
            Text1->setText(r.text1);
    }
    if (Form3* doc = ActiveDocument())
        doc->Deflector(12, 0, 0, 0, 0);
    FocusMainWindow();
}
