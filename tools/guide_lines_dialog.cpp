/*
 * Builds and runs the guide-lines dialog over PrefsActivo. Form_Load fills the two lists from the
 * record's counts and positions, each row keeping the position and the text it was filled with. A
 * click on a row lays the line edit TE1 over it, and TE1_Change copies each keystroke into that
 * row while CopiaTexto is set. Aceptar reads every row back through PositionsOfRows and stores a
 * list only when it differs from the record, while Quitar todas and an import change PrefsActivo
 * and the active document at once. FilaEditada and EditaHorizontal, set by EditRow, tell
 * TE1_Change and Eliminar guía which row is being edited.
 */
#include "tools/guide_lines_dialog.h"

#include "document/form3.h"
#include "platform/colour.h"
#include "platform/services.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/control_widgets.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "shell/twips.h"
#include "tools/guide_file_commands.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace {

const QString kPositionPattern = QStringLiteral("0.0##");

// A row keeps the position it was filled with, and the text it showed for it.
constexpr int kPosicion = Qt::UserRole;
// Both roles lie past Qt::UserRole, so they never overwrite the text Qt keeps in the display role.
constexpr int kTextoPosicion = Qt::UserRole + 1;

void FillList(QListWidget* list, Integer count, const std::vector<double>& positions)
{
    // Stops at the smaller of count and the vector's last index: a count of 3 with a vector of
    // size 3 fills rows for elements 1 and 2 only. Element 0 is never shown.
    for (Long i = 1; i <= count && static_cast<size_t>(i) < positions.size(); ++i) {
        const double position = positions[static_cast<size_t>(i)];
        auto* item = new QListWidgetItem(rt::Format(position, kPositionPattern), list);
        item->setData(kPosicion, position);
        // PositionsOfRows compares the row's text with this copy to tell an untouched row from an
        // edited one.
        item->setData(kTextoPosicion, item->text());
    }
}

// The positions the rows show, in row order, at elements 1..rows; a row that does
// not start with a number is a guide at 0. A row showing the text it was filled
// with keeps its guide's own position, which the text shows rounded.
std::vector<double> PositionsOfRows(const QListWidget* list)
{
    // Element 0 stays 0, matching the 1-based layout of the record's lists.
    std::vector<double> positions(static_cast<size_t>(list->count()) + 1, 0.0);
    for (int r = 1; r <= list->count(); ++r) {
        const QListWidgetItem* item = list->item(r - 1);
        const QVariant shown = item->data(kTextoPosicion);
        // A guide at 12.3456 keeps 12.3456 while its row still shows the text it was filled with;
        // once the user types 12.3, rt::Val reads the row as 12.3.
        positions[static_cast<size_t>(r)] =
            shown.isValid() && shown.toString() == item->text() ? item->data(kPosicion).toDouble() : rt::Val(item->text());
    }
    return positions;
}

// The guides' count and positions, 1..count, are those of the record.
bool SameGuides(Integer count, const std::vector<double>& positions, Integer recordCount,
                const std::vector<double>& record)
{
    // A different count, or a vector too short to hold count positions after element 0, counts as
    // a change, so Aceptar stores the rows.
    if (count != recordCount || static_cast<size_t>(count) >= positions.size() ||
        static_cast<size_t>(count) >= record.size())
        return false;
    // Only elements 1..count are compared: count 2 with record {0, 5, 7, 9} and rows {0, 5, 7} is
    // the same.
    return std::equal(positions.begin() + 1, positions.begin() + count + 1, record.begin() + 1);
}

} // namespace

guias::guias() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("guias"));
    platform::SetFrame(this, platform::FrameKind::Dialog, true);
}

void guias::CreateControls()
{
    setWindowTitle(QStringLiteral("Configuración de líneas guía"));
    QFont base(QStringLiteral("Arial"));
    base.setPointSizeF(8.25);
    setFont(base);
    // The dialog's size and every control's place are given in twips and converted for this widget
    // by TwX, TwY and PlaceTwips.
    setFixedSize(TwX(this, 4755), TwY(this, 4965));

    using platform::PlaceTwips;
    auto label = [&](QWidget* parent, const char* name, int tag, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setProperty("Tag", QString::number(tag));
        return l;
    };
    auto button = [&](const char* name, int tag, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("Tag", QString::number(tag));
        // Enter always means Cancelar, whichever button has the focus.
        b->setAutoDefault(false);
        return b;
    };

    Label1[1] = label(this, "Label1_1", 39, "Posiciones en milímetros");
    QFont title(QStringLiteral("Arial"));
    title.setPointSizeF(14.25);
    title.setBold(true);
    Label1[1]->setFont(title);
    Label1[1]->setAlignment(Qt::AlignCenter);
    PlaceTwips(Label1[1], 0, 45, 4740, 390);
    Label1[2] = label(this, "Label1_2", 31, "HORIZONTALES");
    PlaceTwips(Label1[2], 135, 585, 2565, 240);
    horizontal = new QListWidget(this);
    horizontal->setObjectName(QStringLiteral("horizontal"));
    PlaceTwips(horizontal, 120, 855, 2580, 900);
    Label1[3] = label(this, "Label1_3", 32, "VERTICALES");
    PlaceTwips(Label1[3], 120, 2235, 2580, 225);
    vertical = new QListWidget(this);
    vertical->setObjectName(QStringLiteral("vertical"));
    PlaceTwips(vertical, 120, 2520, 2580, 900);

    TE1 = new QLineEdit(this);
    TE1->setObjectName(QStringLiteral("TE1"));
    TE1->setFrame(false);
    PlaceTwips(TE1, 150, 900, 2520, 225);
    TE1->hide();

    Command1[0] = button("Command1_0", 1, "&Aceptar");
    PlaceTwips(Command1[0], 3000, 600, 1650, 405);
    Command1[1] = button("Command1_1", 3, "&Cancelar");
    Command1[1]->setAutoDefault(true);
    Command1[1]->setDefault(true);
    PlaceTwips(Command1[1], 3000, 1080, 1650, 405);
    Command1[4] = button("Command1_4", 36, "&Quitar todas");
    PlaceTwips(Command1[4], 3000, 1680, 1650, 405);
    Command2 = button("Command2", 40, "&Eliminar guía");
    PlaceTwips(Command2, 3000, 2160, 1650, 405);
    Command3[5] = button("Command3_5", 38, "&Importar plantilla..");
    PlaceTwips(Command3[5], 3000, 2760, 1650, 525);
    Command3[2] = button("Command3_2", 37, "E&xportar como plantilla..");
    PlaceTwips(Command3[2], 3000, 3360, 1650, 525);

    // The etched line between the lists and the buttons.
    auto* etched = new QFrame(this);
    etched->setFrameShape(QFrame::VLine);
    etched->setFrameShadow(QFrame::Sunken);
    // The height 3840 - 465 makes the line run from top 465 down to 3840.
    PlaceTwips(etched, 2835, 465, 30, 3840 - 465);

    Frame1 = new QGroupBox(QStringLiteral("Configuración general"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setProperty("Tag", QStringLiteral("33"));
    PlaceTwips(Frame1, 120, 3855, 4530, 1020);
    Label2 = label(Frame1, "Label2", 35, "COLOR");
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PlaceTwips(Label2, 360, 330, 645, 270);
    Picture1 = new PictureLabel(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Panel);
    Picture1->setFrameShadow(QFrame::Sunken);
    Picture1->setAutoFillBackground(true);
    PlaceTwips(Picture1, 352, 585, 660, 210);
    ocultar = new QCheckBox(QStringLiteral("&Ocultar todas las líneas guía"), Frame1);
    ocultar->setObjectName(QStringLiteral("ocultar"));
    ocultar->setProperty("Tag", QStringLiteral("34"));
    PlaceTwips(ocultar, 1620, 510, 2400, 285);

    // itemClicked is emitted only for a click on an item, so a click on a list's empty space lays
    // no editor.
    connect(horizontal.data(), &QListWidget::itemClicked, this, [this] { horizontal_Click(); });
    connect(vertical.data(), &QListWidget::itemClicked, this, [this] { vertical_Click(); });
    for (QListWidget* list : {horizontal.data(), vertical.data()}) {
        // The rows take what the user types over them: a long one scrolls in its list
        // and the dialog keeps its size.
        platform::MarkUserRows(list);
        // The dialog watches each list's focus: gaining it resyncs Eliminar guía, and losing it to
        // another control clears the selection.
        list->installEventFilter(this);
        // Scrolling moves the rows under the editor, so the editor is hidden instead of being left
        // over another row.
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { HideEditor(); });
    }
    TE1->installEventFilter(this);
    // setText in EditRow emits textChanged too; TE1_Change ignores it through CopiaTexto.
    connect(TE1.data(), &QLineEdit::textChanged, this, [this] { TE1_Change(); });
    for (int i : {0, 1, 4})
        connect(Command1[static_cast<size_t>(i)].data(), &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Command2.data(), &QPushButton::clicked, this, [this] { Command2_Click(); });
    for (int i : {2, 5})
        connect(Command3[static_cast<size_t>(i)].data(), &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    connect(Picture1.data(), &PictureLabel::clicked, this, [this] { Picture1_Click(); });
    connect(ocultar.data(), &QCheckBox::clicked, this, [this] { ocultar_Click(); });
}

void guias::Form_Load()
{
    // Every load starts with no row being edited and cok false, whatever an earlier showing left.
    cok = false;
    FilaEditada = -1;
    CopiaTexto = false;
    TraduceFormulario(this);
    // The box shows the opposite of verguias: checked means hidden.
    ocultar->setChecked(!PrefsActivo.verguias);
    SetSwatch(PrefsActivo.colorguias);
    FillList(horizontal, PrefsActivo.nguiash, PrefsActivo.guiash);
    FillList(vertical, PrefsActivo.nguiasv, PrefsActivo.guiasv);
    // With no guides there is nothing to remove or export, so both buttons start disabled;
    // Eliminar guía waits for a row to be edited.
    const bool none = PrefsActivo.nguiash == 0 && PrefsActivo.nguiasv == 0;
    Command1[4]->setEnabled(!none);
    Command3[2]->setEnabled(!none);
    Command2->setEnabled(false);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

void guias::horizontal_Click()
{
    EditRow(horizontal, true);
}

void guias::vertical_Click()
{
    EditRow(vertical, false);
}

void guias::EditRow(QListWidget* list, bool isHorizontal)
{
    // The selected item, not the clicked one, is edited; with nothing selected no editor appears.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = selected.first();
    // The editor covers exactly the row, inside the list's frame and scroll bar.
    const QRect row = list->visualItemRect(item);
    // visualItemRect is in viewport coordinates, so its corner is mapped to the dialog before the
    // editor is placed.
    TE1->setGeometry(QRect(list->viewport()->mapTo(this, row.topLeft()), row.size()));
    FilaEditada = static_cast<Integer>(list->row(item));
    EditaHorizontal = isHorizontal;
    // CopiaTexto stays false while setText fills the editor, so that change is not copied back
    // into the row; it turns true only once the editor holds the row's text and has the focus.
    CopiaTexto = false;
    TE1->setText(item->text());
    TE1->show();
    TE1->raise();
    // Enabled only while the editor is up; SyncDeleteButton later matches it to TE1's visibility.
    Command2->setEnabled(true);
    TE1->setFocus(Qt::OtherFocusReason);
    CopiaTexto = true;
}

void guias::TE1_Change()
{
    if (!CopiaTexto)
        return;
    QListWidget* list = EditaHorizontal ? horizontal.data() : vertical.data();
    // item returns null for a row index the list does not have, and then nothing is copied.
    if (QListWidgetItem* item = list->item(FilaEditada))
        item->setText(TE1->text());
}

void guias::TE1_LostFocus()
{
    HideEditor();
}

void guias::HideEditor()
{
    // TE1 is a QPointer, so a call after the editor is gone does nothing.
    if (!TE1)
        return;
    TE1->hide();
    CopiaTexto = false;
}

void guias::SyncDeleteButton()
{
    // The editor hides as soon as another control takes the focus, so a click elsewhere leaves the
    // button disabled.
    Command2->setEnabled(TE1->isVisible());
}

void guias::Command2_Click()
{
    // The editor has lost the focus to the button by now.
    HideEditor();
    QListWidget* list = EditaHorizontal ? horizontal.data() : vertical.data();
    // FilaEditada is checked against the current count of the list EditaHorizontal names before a
    // row is taken; a deletion sets cok.
    if (FilaEditada >= 0 && FilaEditada < list->count()) {
        cok = true;
        // takeItem removes the row and hands its ownership over, so the item is deleted here.
        delete list->takeItem(FilaEditada);
    }
    SyncDeleteButton();
}

void guias::Command1_Click(int Index)
{
    // Trapped catches a raise from any case; for Aceptar, a raise while reading rows comes before
    // anything is stored.
    Trapped([&] {
        switch (Index) {
        case 0: {
            cok = true;
            // Every row is read before anything is stored, so a row that cannot be
            // read leaves the record as it was.
            std::vector<double> h = PositionsOfRows(horizontal);
            std::vector<double> v = PositionsOfRows(vertical);
            const auto nh = static_cast<Integer>(horizontal->count());
            const auto nv = static_cast<Integer>(vertical->count());
            // Guides left as they were stay the record's own, whatever lies beyond its count.
            if (!SameGuides(nh, h, PrefsActivo.nguiash, PrefsActivo.guiash)) {
                PrefsActivo.nguiash = nh;
                PrefsActivo.guiash = std::move(h);
            }
            if (!SameGuides(nv, v, PrefsActivo.nguiasv, PrefsActivo.guiasv)) {
                PrefsActivo.nguiasv = nv;
                PrefsActivo.guiasv = std::move(v);
            }
            CommonEnding();
            break;
        }
        // Cancelar still stores the colour and the hide box through CommonEnding; only the guide
        // lists are left as they were.
        case 1:
            CommonEnding();
            break;
        case 4:
            cok = true;
            // cok is set before the question and cleared on any answer but OK, so declining leaves
            // the dialog open and cok false, even if a deletion had set it.
            if (platform::MsgBox(Texto(989), platform::vbOKCancel, QStringLiteral("Velantrio")) != platform::vbOK) {
                cok = false;
                return;
            }
            PrefsActivo.nguiash = 0;
            PrefsActivo.nguiasv = 0;
            // Each list keeps its element 0 filler, the layout a count of 0 has.
            PrefsActivo.guiash.assign(1, 0.0);
            PrefsActivo.guiasv.assign(1, 0.0);
            // The document drops its guide lines at once, before the dialog hides.
            LineasDelDocumento();
            CommonEnding();
            break;
        default:
            break;
        }
    });
}

void guias::CommonEnding()
{
    // Stores the swatch colour and the opposite of the hide box into PrefsActivo, then hides; the
    // caller unloads the dialog.
    PrefsActivo.colorguias = swatch_;
    PrefsActivo.verguias = !ocultar->isChecked();
    hide();
}

void guias::Command3_Click(int Index)
{
    // The click has taken the focus from the editor, which has hidden, so the delete button is
    // disabled first.
    SyncDeleteButton();
    if (Index == 2) {
        // Writes PrefsActivo as it stands: rows edited or deleted in the lists but not accepted
        // are not in it.
        ExportGuidesCommand(PrefsActivo);
    } else if (Index == 5) {
        // A cancelled dialog or a missing or damaged file returns false, and the dialog stays open
        // as it was.
        if (!ImportGuidesCommand(PrefsActivo))
            return;
        LineasDelDocumento();
        cok = true;
        // The import ends the dialog without storing colour or visibility; the
        // caller unloads it.
        hide();
    }
}

void guias::LineasDelDocumento()
{
    // The active document's guide lines follow the counts at once; applying the
    // preferences then places and shows them.
    if (Form3* doc = ActiveDocument())
        Trapped([doc] { doc->RecargaGuias(PrefsActivo); });
}

void guias::Picture1_Click()
{
    // A cancelled colour dialog returns no value and keeps the swatch.
    if (const std::optional<int> rgb = platform::Files().colour(swatch_))
        SetSwatch(*rgb);
    SyncDeleteButton();
}

void guias::ocultar_Click()
{
    SyncDeleteButton();
}

void guias::SetSwatch(int rgb)
{
    swatch_ = rgb;
    QPalette p = Picture1->palette();
    p.setColor(QPalette::Window, platform::ColourFromRgb(rgb));
    Picture1->setPalette(p);
}

bool guias::eventFilter(QObject* watched, QEvent* event)
{
    // An editor being destroyed is no longer a line edit: it leaves no focus to handle.
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit == TE1 && event->type() == QEvent::FocusOut) {
        // Switching to another program is not leaving the editor.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            TE1_LostFocus();
    } else if (auto* list = qobject_cast<QListWidget*>(watched); list && (list == horizontal || list == vertical)) {
        // A list gaining the focus resyncs the button: the editor has just lost the focus and
        // hidden, so it turns off until the next row is edited.
        if (event->type() == QEvent::FocusIn)
            SyncDeleteButton();
        else if (event->type() == QEvent::FocusOut &&
                 static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            list->clearSelection();
    }
    // Every event still goes on to QDialog, so the filter only watches and never stops one.
    return QDialog::eventFilter(watched, event);
}

void guias::closeEvent(QCloseEvent* event)
{
    // The close box stores nothing and leaves cok as it is.
    QWidget::closeEvent(event);
}

void guias::reject()
{
    // Esc is Cancelar.
    if (IsLoaded())
        Command1_Click(1);
}
