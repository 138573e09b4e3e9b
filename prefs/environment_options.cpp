/*
 * Implements the environment options dialog from a fixed table of 37 node specs, each a heading,
 * flag, preset size, custom size or alignment choice. Form_Load builds the tree items from the
 * table and checks them from Entorno. The user's changes arrive through the tree's itemChanged
 * signal, which compares each item with its remembered caption and check state, then dispatches to
 * the node-check or label-edit handler. Store writes the checks back into Entorno on OK and before
 * a start-up file is saved. quiet_ keeps the handler out while the code itself changes items.
 */
#include "prefs/environment_options.h"

#include "platform/window_fit.h"
#include "document/preferences_file.h"
#include "platform/services.h"
#include "prefs/preference_texts.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/state.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

namespace {

enum class NodeKind { Heading, Flag, Size, Custom, Alignment };

// One row of the node table. parent is the index of the parent node, 0 for top level; kind decides
// how Form_Load checks the node and how Store reads it.
struct NodeSpec {
    int parent;
    int text;      // string id, 0 for a size caption
    double size;   // size nodes
    NodeKind kind;
    int value = 0; // alignment code
};

// The 37 nodes in order; a node's index is its row number.
const std::array<NodeSpec, frmOptions::kNodos + 1>& NodeSpecs()
{
    // Index 0 is an unused row, so node numbers start at 1 like nodes_. Every parent precedes its
    // children, which Form_Load needs to find the parent item already made.
    static const std::array<NodeSpec, frmOptions::kNodos + 1> specs = {{
        {0, 0, 0, NodeKind::Heading},
        {0, 909, 0, NodeKind::Heading},   // 1
        {1, 910, 0, NodeKind::Flag},      // 2 comp
        {1, 911, 0, NodeKind::Heading},   // 3
        {3, 0, 8, NodeKind::Size},        // 4
        {3, 0, 9, NodeKind::Size},        // 5
        {3, 0, 12, NodeKind::Size},       // 6
        {3, 0, 24, NodeKind::Size},       // 7
        {3, 913, 0, NodeKind::Custom},    // 8
        {1, 914, 0, NodeKind::Flag},      // 9 auto
        {1, 915, 0, NodeKind::Flag},      // 10 AUTOCLAVE
        {1, 916, 0, NodeKind::Heading},   // 11
        {11, 221, 0, NodeKind::Alignment, 0}, // 12
        {11, 222, 0, NodeKind::Alignment, 6}, // 13
        {11, 223, 0, NodeKind::Alignment, 2}, // 14
        {1, 917, 0, NodeKind::Heading},   // 15
        {15, 231, 0, NodeKind::Flag},     // 16 negrita
        {15, 232, 0, NodeKind::Flag},     // 17 cursiva
        {15, 233, 0, NodeKind::Flag},     // 18 subrayado
        {0, 918, 0, NodeKind::Flag},      // 19 dupli
        {1, 919, 0, NodeKind::Heading},   // 20
        {20, 0, 8, NodeKind::Size},       // 21
        {20, 0, 9, NodeKind::Size},       // 22
        {20, 0, 12, NodeKind::Size},      // 23
        {20, 0, 24, NodeKind::Size},      // 24
        {20, 913, 0, NodeKind::Custom},   // 25
        {1, 920, 0, NodeKind::Heading},   // 26
        {26, 0, 8, NodeKind::Size},       // 27
        {26, 0, 9, NodeKind::Size},       // 28
        {26, 0, 12, NodeKind::Size},      // 29
        {26, 0, 24, NodeKind::Size},      // 30
        {26, 913, 0, NodeKind::Custom},   // 31
        {1, 921, 0, NodeKind::Heading},   // 32
        {32, 0, 8, NodeKind::Size},       // 33
        {32, 0, 9, NodeKind::Size},       // 34
        {32, 0, 12, NodeKind::Size},      // 35
        {32, 0, 24, NodeKind::Size},      // 36
        {32, 913, 0, NodeKind::Custom},   // 37
    }};
    return specs;
}

// The exclusive groups: the four size groups (first member, custom member) and
// the alignment group.
constexpr std::array<std::pair<int, int>, 5> kGroups = {{{4, 8}, {12, 14}, {21, 25}, {27, 31}, {33, 37}}};

// Each group spans consecutive nodes from its first to its last member, so a range test finds it;
// node 23, for example, lies in {21, 25}. Headings and flags fall outside every group.
std::optional<std::pair<int, int>> GroupOf(int index)
{
    for (const auto& g : kGroups) {
        if (index >= g.first && index <= g.second)
            return g;
    }
    return std::nullopt;
}

// The size group's field for the group starting at the given node.
double Preferencias::* SizeField(int first)
{
    // Every start other than 4, 21 and 27 maps to sizeetiqueta, the field of the group at 33.
    switch (first) {
    case 4:
        return &Preferencias::sizenumero;
    case 21:
        return &Preferencias::sizeserifrac;
    case 27:
        return &Preferencias::tamclave;
    default:
        return &Preferencias::sizeetiqueta;
    }
}

bool Preferencias::* FlagField(int index)
{
    // Every other index falls to dupli; among flag nodes only 19 reaches it.
    switch (index) {
    case 2:
        return &Preferencias::comp;
    case 9:
        return &Preferencias::autom;
    case 10:
        return &Preferencias::AUTOCLAVE;
    case 16:
        return &Preferencias::negrita;
    case 17:
        return &Preferencias::cursiva;
    case 18:
        return &Preferencias::subrayado;
    default:
        return &Preferencias::dupli;
    }
}

// Item data roles holding the caption and check state last accepted. itemChanged compares against
// them to tell what the user changed.
constexpr int kPrevCaption = Qt::UserRole;
constexpr int kPrevCheck = Qt::UserRole + 1;

} // namespace

frmOptions::frmOptions() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("frmOptions"));
    platform::SetFrame(this, platform::FrameKind::Dialog, true);
}

QTreeWidgetItem* frmOptions::Nodes(int index) const
{
    // Null outside 1..kNodos, and before Form_Load fills the array.
    return index >= 1 && index <= kNodos ? nodes_[static_cast<size_t>(index)] : nullptr;
}

void frmOptions::CreateControls()
{
    setWindowTitle(QStringLiteral("Opciones de entorno"));
    setProperty("Tag", QStringLiteral("49"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("decorativePicture"));
    picture->setFixedWidth(110);
    picture->setStyleSheet(QStringLiteral(
        "QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1f3c6e, stop:1 #6b8fc9); }"));
    top->addWidget(picture);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // An edit starts by key or by a click on a selected item, which is how a custom size is typed
    // into its caption.
    TreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    TreeView1->setMinimumSize(270, 290);
    top->addWidget(TreeView1, 1);
    v->addLayout(top);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    v->addWidget(line);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("&Guardar como INICIO"), this);
    Command1->setProperty("Tag", QStringLiteral("48"));
    Command2 = new QPushButton(QStringLiteral("Personalizar"), this);
    Command2->hide();
    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setProperty("Tag", QStringLiteral("3"));
    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setProperty("Tag", QStringLiteral("1"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setObjectName(QStringLiteral("Command2"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Cancel is the default button, so Enter closes without storing.
    cmdCancel->setDefault(true);
    cmdOK->setAutoDefault(false);
    Command1->setAutoDefault(false);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOK);
    v->addLayout(buttons);

    connect(Command1.data(), &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdOK.data(), &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel.data(), &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // itemChanged fires for any item data change, including the roles this code writes. quiet_
    // stops the handler reacting to those.
    connect(TreeView1.data(), &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (quiet_)
            return;
        int index = 0;
        // A linear search for the node number; items not in nodes_ give 0 and are ignored.
        for (int i = 1; i <= kNodos; ++i) {
            if (nodes_[static_cast<size_t>(i)] == item)
                index = i;
        }
        if (index == 0)
            return;
        const bool checked = item->checkState(0) == Qt::Checked;
        // Compared with the remembered state so that a caption edit is not taken for a toggle. The
        // memory is updated under quiet_ before the group is cleared.
        if (checked != item->data(0, kPrevCheck).toBool()) {
            quiet_ = true;
            item->setData(0, kPrevCheck, checked);
            quiet_ = false;
            TreeView1_NodeCheck(index);
        }
        // Checked separately from the check state, so one signal can lead to both handlers.
        if (item->text(0) != item->data(0, kPrevCaption).toString())
            TreeView1_AfterLabelEdit(index, item->text(0));
    });
    // At least 410 by 347, centred on the primary screen's available area.
    setFixedSize(sizeHint().expandedTo(QSize(410, 347)));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void frmOptions::Remember(QTreeWidgetItem* item)
{
    // Marks what the item now shows as accepted; called once for each item as it is built.
    item->setData(0, kPrevCaption, item->text(0));
    item->setData(0, kPrevCheck, item->checkState(0) == Qt::Checked);
}

void frmOptions::Form_Load()
{
    quiet_ = true;
    const Preferencias& e = Entorno;
    const QString puntos = Texto(912);
    const auto& specs = NodeSpecs();
    for (int i = 1; i <= kNodos; ++i) {
        const NodeSpec& s = specs[static_cast<size_t>(i)];
        auto* item = s.parent == 0 ? new QTreeWidgetItem(TreeView1.data())
                                   : new QTreeWidgetItem(nodes_[static_cast<size_t>(s.parent)]);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        bool checked = false;
        // Size nodes show the size through ShortText, then a space and text 912.
        QString caption = s.kind == NodeKind::Size ? prefs::ShortText(s.size) + QLatin1Char(' ') + puntos : Texto(s.text);
        if (const auto group = GroupOf(i); group && s.kind != NodeKind::Alignment) {
            // All members of a size group read the group's one field. A preset is checked when it
            // equals its size, and the custom node when the value is none of 8, 9, 12 or 24, so
            // exactly one member is checked. With sizeetiqueta 10, for example, node 37 is checked
            // and captioned with 10.
            const double value = Entorno.*SizeField(group->first);
            if (s.kind == NodeKind::Size) {
                checked = value == s.size;
            } else {
                checked = value != 8 && value != 9 && value != 12 && value != 24;
                // The current size shows on its custom node, so accepting
                // without an edit keeps it.
                if (checked)
                    caption = prefs::ShortText(value) + QLatin1Char(' ') + puntos;
            }
        } else if (s.kind == NodeKind::Alignment) {
            // Nodes 12, 13 and 14 stand for codes 0, 6 and 2. Any other alineacion leaves all
            // three unchecked.
            checked = e.alineacion == s.value;
        } else if (s.kind == NodeKind::Flag) {
            // Headings fall through every branch and stay unchecked.
            checked = e.*FlagField(i);
        }
        item->setText(0, caption);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        Remember(item);
        // Stored before later rows are built, which find it here as their parent.
        nodes_[static_cast<size_t>(i)] = item;
    }
    nodes_[1]->setExpanded(true);
    nodes_[32]->setExpanded(true);
    TreeView1->scrollToItem(nodes_[37]);
    // Building and checking items raise itemChanged, which quiet_ has ignored until now.
    quiet_ = false;
    TraduceFormulario(this);
}

void frmOptions::TreeView1_NodeCheck(int index)
{
    // Flags and headings lie in no group and toggle on their own.
    const auto group = GroupOf(index);
    if (!group)
        return;
    quiet_ = true;
    // Unchecks every other member along with its remembered check. Unchecking the checked member
    // therefore leaves the group empty, and Store then keeps the field's old value.
    for (int i = group->first; i <= group->second; ++i) {
        if (i == index)
            continue;
        nodes_[static_cast<size_t>(i)]->setCheckState(0, Qt::Unchecked);
        nodes_[static_cast<size_t>(i)]->setData(0, kPrevCheck, false);
    }
    quiet_ = false;
}

void frmOptions::TreeView1_AfterLabelEdit(int index, const QString& caption)
{
    QTreeWidgetItem* item = nodes_[static_cast<size_t>(index)];
    quiet_ = true;
    // A custom size is stored from its caption: one beyond what a document's
    // preferences hold is refused as one of no size is.
    const double value = prefs::LeadingValue(caption);
    const bool custom = NodeSpecs()[static_cast<size_t>(index)].kind == NodeKind::Custom;
    // A preset or heading needs only a positive number, and Store ignores a preset's caption
    // anyway. A custom node also needs LimitReadReal to return the value unchanged for its group's
    // field. A refused caption reverts to the remembered text.
    if (value > 0 && (!custom || LimitReadReal(SizeField(GroupOf(index)->first), value) == value)) {
        item->setText(0, caption);
        item->setData(0, kPrevCaption, caption);
    } else {
        item->setText(0, item->data(0, kPrevCaption).toString());
    }
    quiet_ = false;
}

void frmOptions::Store()
{
    auto checked = [this](int i) { return nodes_[static_cast<size_t>(i)]->checkState(0) == Qt::Checked; };
    // Presets are tried in order. The custom caption is read only when no preset is checked, and
    // with nothing checked the field keeps its value.
    auto storeSize = [&](int first) {
        const std::array<double, 4> sizes = {8, 9, 12, 24};
        for (int k = 0; k < 4; ++k) {
            if (checked(first + k)) {
                Entorno.*SizeField(first) = sizes[static_cast<size_t>(k)];
                return;
            }
        }
        if (checked(first + 4))
            Entorno.*SizeField(first) = prefs::LeadingValue(nodes_[static_cast<size_t>(first + 4)]->text(0));
    };
    // Flags are always written; alignment below changes only when one of its nodes is checked.
    Entorno.comp = checked(2);
    storeSize(4);
    Entorno.autom = checked(9);
    Entorno.AUTOCLAVE = checked(10);
    if (checked(12))
        Entorno.alineacion = 0;
    else if (checked(13))
        Entorno.alineacion = 6;
    else if (checked(14))
        Entorno.alineacion = 2;
    Entorno.negrita = checked(16);
    Entorno.cursiva = checked(17);
    Entorno.subrayado = checked(18);
    Entorno.dupli = checked(19);
    storeSize(21);
    storeSize(27);
    storeSize(33);
}

void frmOptions::cmdOK_Click()
{
    Store();
    Unload();
}

void frmOptions::cmdCancel_Click()
{
    // Unloads without Store, so Entorno keeps its values.
    Unload();
}

QString frmOptions::DefaultStartupFile()
{
    // Qt's per-user config folder, which may not exist yet.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return QDir(folder).filePath(QStringLiteral("Inicio.STP"));
}

void frmOptions::Command1_Click()
{
    // Stores first, so Entorno takes the tree's values even when the file dialog is then
    // cancelled.
    Store();
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Guardar archivo");
    request.filter = QStringLiteral("Archivos de Inicio |*.STP");
    request.flags = 2;
    // Start-up reads the per-user file first: that is where the dialog starts.
    const QString target = DefaultStartupFile();
    // Creates the folder so the dialog can open in it.
    QDir().mkpath(QFileInfo(target).absolutePath());
    request.initialDir = QFileInfo(target).absolutePath();
    request.fileName = target;
    const std::optional<QString> path = platform::Files().save(request);
    // A cancelled, empty or refused path ends here without a message.
    if (!path || path->isEmpty() || RefusedAsOpenDocumentsFile(*path))
        return;
    Trapped([&] { WritePreferencesFile(*path, Entorno); });
}

void MuestraOpcionesEntorno()
{
    Trapped([] {
        frmOptions& options = Instance<frmOptions>();
        platform::Dialogs().runModal(&options);
        if (options.IsLoaded())
            options.Unload();
    });
}
