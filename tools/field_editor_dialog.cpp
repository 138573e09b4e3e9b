#include "tools/field_editor_dialog.h"

#include "document/field_limits.h"
#include "document/form3.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "shell/twips.h"
#include "tools/tool_window.h"
#include "tools/number_text.h"

#include <algorithm>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {
struct KindItem {
    const char* text;
    int code;
};
// The text each box opened with, kept on the box itself.
constexpr const char* kCargado = "velantrioCargado";

constexpr KindItem kKinds[] = {
    {"CLAVE", CampoClave}, {"ETIQUETA", CampoEtiqueta}, {"FRACCIÓN", CampoFraccion}, {"NÚMERO", CampoNumero}, {"SERIE", CampoSerie}};

// A number read from a box, rounded into its field; nothing when it does not fit.
template <class T, class Convert>
std::optional<T> BoxNumber(const QLineEdit* box, Convert convert)
{
    try {
        return static_cast<T>(convert(rt::Val(box->text())));
    } catch (const rt::RuntimeError&) {
        return std::nullopt;
    }
}
} // namespace

bool SameEditedFields(const Campo& a, const Campo& b)
{
    return a.anterior == b.anterior && a.posterior == b.posterior && a.numcampo == b.numcampo && a.base == b.base &&
           a.tipo == b.tipo;
}

Form4::Form4() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("Form4"));
    // A fixed tool window with a close box only.
    platform::SetFrame(this, platform::FrameKind::Tool, true);
}

void Form4::CreateControls()
{
    setProperty("Tag", QStringLiteral("70"));
    setWindowTitle(QStringLiteral("Editar"));
    setFont(ArialFont(8.25));
    setFixedSize(TwX(this, 4335), TwY(this, 2610));

    auto place = [](QWidget* w, const char* name, double left, double top, double width, double height) {
        w->setObjectName(QString::fromLatin1(name));
        platform::PlaceTwips(w, left, top, width, height);
    };
    auto label = [this, &place](const char* name, const char* text, int tag, double l, double t, double w, double h) {
        auto* lb = new QLabel(QString::fromUtf8(text), this);
        if (tag > 0)
            lb->setProperty("Tag", QString::number(tag));
        place(lb, name, l, t, w, h);
        return lb;
    };
    auto box = [this, &place](const char* name, double l, double t, double w, double h) {
        auto* e = new QLineEdit(this);
        place(e, name, l, t, w, h);
        return e;
    };

    Label3 = label("Label3", "Texto anterior", 66, 105, 105, 1260, 270);
    anterior = box("anterior", 1515, 120, 2685, 285);
    Label4 = label("Label4", "Texto posterior", 67, 105, 495, 1260, 270);
    posterior = box("posterior", 1515, 495, 2685, 285);
    Label5 = label("Label5", "Número de campo", 68, 105, 900, 1425, 240);
    campo = box("campo", 1530, 870, 1605, 285);
    Label1 = label("Label1", "Base", 0, 2640, 900, 615, 255);
    Label1->hide();
    basei = box("basei", 3150, 885, 1050, 285);
    basei->hide();
    Label6 = label("Label6", "Tipo de campo", 69, 105, 1260, 1155, 270);

    tipo = new QListWidget(this);
    place(tipo, "tipo", 1515, 1245, 2685, 480);
    tipo->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const KindItem& k : kKinds) {
        auto* item = new QListWidgetItem(QString::fromUtf8(k.text), tipo);
        item->setData(Qt::UserRole, k.code);
    }
    tipo->setSortingEnabled(true);
    tipo->sortItems();
    // The design height shows two kinds at the design font; the list shows all five
    // at once, and the separator, the buttons and the window move down with it.
    const int grow = std::max(0, tipo->sizeHintForRow(0) * tipo->count() + 2 * tipo->frameWidth() - tipo->height());
    tipo->resize(tipo->width(), tipo->height() + grow);
    setFixedSize(width(), height() + grow);

    // The etched separator above the buttons.
    Line2 = new QFrame(this);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setGeometry(TwX(this, 90), TwY(this, 2040) + grow, TwX(this, 4245 - 90), 1);
    Line2->setStyleSheet(QStringLiteral("background: palette(dark)"));
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setGeometry(TwX(this, 105), TwY(this, 2040) + grow + 1, TwX(this, 4245 - 105), 2);
    Line1->setStyleSheet(QStringLiteral("background: palette(light)"));

    auto button = [this, &place, grow](const char* name, const char* text, int tag, double left) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setProperty("Tag", QString::number(tag));
        place(b, name, left, 2145, 1695, 375);
        b->move(b->x(), b->y() + grow);
        return b;
    };
    Command1 = button("Command1", "&Cancelar", 3, 240);
    Command2 = button("Command2", "&Aceptar", 1, 2400);
    Command2->setAutoDefault(false);
    Command1->setDefault(true);
    connect(Command1.data(), &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2.data(), &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(tipo.data(), &QListWidget::itemSelectionChanged, this, [this] { tipo_Click(); });
    setTabOrder(anterior, posterior);
    setTabOrder(posterior, campo);
    setTabOrder(campo, tipo);
    setTabOrder(tipo, Command1);
    setTabOrder(Command1, Command2);
}

void Form4::Form_Load()
{
    ok = false;
    // The dialog shows the record as it is: selecting its kind here is no pick of
    // the user's, so the kind rule (a label empties the text after) stays out of it.
    cargando_ = true;
    anterior->setText(CampoActual.anterior);
    posterior->setText(CampoActual.posterior);
    campo->setText(rt::Str(CampoActual.numcampo));
    basei->setText(rt::Str(CampoActual.base));
    SeleccionaTipo(CampoActual.tipo);
    cargando_ = false;
    for (QLineEdit* box : {anterior.data(), posterior.data(), campo.data(), basei.data()})
        box->setProperty(kCargado, box->text());
    TraduceFormulario(this);
    CentreOnScreen(this);
}

void Form4::SeleccionaTipo(int code)
{
    for (int i = 0; i < tipo->count(); ++i) {
        QListWidgetItem* item = tipo->item(i);
        if (item->data(Qt::UserRole).toInt() == code) {
            tipo->setCurrentItem(item);
            item->setSelected(true);
            return;
        }
    }
    tipo->clearSelection();
}

int Form4::TipoSeleccionado() const
{
    const auto selected = tipo->selectedItems();
    return selected.isEmpty() ? 0 : selected.first()->data(Qt::UserRole).toInt();
}

void Form4::tipo_Click()
{
    if (cargando_)
        return;
    const int code = TipoSeleccionado();
    if (code == 0)
        return;
    // A label has no number and nothing after it; any numbered kind takes the
    // field's own number and text after again from the record.
    if (code == CampoEtiqueta) {
        campo->setText(rt::Str(0));
        posterior->clear();
    } else {
        campo->setText(rt::Str(CampoActual.numcampo));
        posterior->setText(CampoActual.posterior);
    }
}

bool Form4::Cambiado(const QLineEdit* box)
{
    return box->text() != box->property(kCargado).toString();
}

void Form4::Command2_Click()
{
    // Only what the user changed is taken from the boxes; a box left as it opened
    // gives the record's own value back, so an untouched Aceptar leaves the record
    // exactly as it came. Numbers are checked before anything is stored, so a number
    // that does not fit its field leaves the record whole and the dialog open.
    Campo edited = CampoActual;
    const auto takeNumber = [this](const QLineEdit* box, auto& into, auto convert) {
        if (!Cambiado(box))
            return true;
        const auto value = BoxNumber<std::remove_reference_t<decltype(into)>>(box, convert);
        // The base's box is hidden: the refusal points at the field number's.
        if (!value) {
            RefuseNumber(campo);
            return false;
        }
        into = *value;
        return true;
    };
    if (!takeNumber(campo, edited.numcampo, [](double v) { return rt::CInt(v); }) ||
        !takeNumber(basei, edited.base, [](double v) { return rt::CLng(v); }))
        return;
    // So are texts the field's record cannot hold as they stand: too long, or with
    // a character the files cannot hold.
    const std::tuple<QLineEdit*, QString, QString*> texts[] = {{anterior, Texto(66), &edited.anterior},
                                                               {posterior, Texto(67), &edited.posterior}};
    for (const auto& [box, name, stored] : texts) {
        if (!Cambiado(box))
            continue;
        if (const QString refusal = StoredTextRefusal(name, box->text()); !refusal.isEmpty()) {
            RefuseText(box, refusal);
            return;
        }
        *stored = box->text();
    }
    if (const int code = TipoSeleccionado())
        edited.tipo = static_cast<Integer>(code);
    // Nor a text too long for the field's font: the document draws a changed field
    // again at its own size and measures it.
    if (Form3* doc = ActiveDocument();
        doc && !SameEditedFields(edited, CampoActual) && !FieldFileKeeps(Form3::EditedInEditor(edited), doc->Pref)) {
        RefuseText(anterior, QStringLiteral("El texto del campo es demasiado largo para su tamaño de letra: el campo "
                                            "no se podría guardar tal como queda. Acorte sus textos."));
        return;
    }
    CampoActual = edited;
    ok = true;
    hide();
}

void Form4::Command1_Click()
{
    ok = false;
    hide();
}

void Form4::reject()
{
    Command1_Click();
}

void Form4::closeEvent(QCloseEvent* event)
{
    // The close box unloads the dialog; ok stays False, which reads as a cancel.
    event->accept();
    if (IsLoaded())
        Unload();
}
