/*
 * Builds and runs the dialog that lists the main window's bars and panels as eight check boxes.
 * CreateControls lays out the tree and the two buttons. Form_Load fills the tree and sets each
 * mark from the current state, and NodeChecked and SetNodeChecked address the nodes by a 1-based
 * index. Aceptar calls the main window's persianas and then hides the dialog; Cancelar only hides
 * it.
 */
#include "prefs/panels_dialog.h"

#include "platform/window_fit.h"
#include "runtime/errors.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "tools/tool_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The node captions in tree order: position k here is node k+1 for NodeChecked and SetNodeChecked,
// and Form_Load relies on this order when it sets each mark.
const char* const kNodes[] = {"Zoom",           "Alinear y distribuir",  "Herramientas para campos",
                              "Tabla de datos", "Acceso a editores",     "Barra de preferencias",
                              "Barra de herramientas", "Barra de estado"};

// A control's own visibility, whatever its parents show.
bool Shown(const QWidget* w)
{
    // isHidden reads the widget's own flag, so a bar counts as shown even while its parent window
    // is hidden, which isVisible would not allow.
    return w && !w->isHidden();
}

bool WindowShown(const char* name)
{
    return window_registry::Shown(QString::fromLatin1(name));
}
} // namespace

frmPers::frmPers() : QDialog(PeekInstance<frmMain>()), VbWindow(this)
{
    setObjectName(QStringLiteral("frmPers"));
    platform::SetFrame(this, platform::FrameKind::Tool, true);
}

void frmPers::CreateControls()
{
    setWindowTitle(QStringLiteral("Mostrar/ocultar barras de herramientas y persianas"));
    setProperty("Tag", QStringLiteral("47"));
    auto* column = new QVBoxLayout(this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    column->addWidget(TreeView1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty("Tag", QStringLiteral("1"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setProperty("Tag", QStringLiteral("3"));
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    column->addLayout(row);
    connect(cmdOK.data(), &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel.data(), &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    resize(430, 260);
}

void frmPers::Form_Load()
{
    for (const char* text : kNodes) {
        auto* node = new QTreeWidgetItem(TreeView1, QStringList{QString::fromUtf8(text)});
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
    }
    // Each mark comes from the floating window's registry state or the docked control's own
    // visibility. Without a main window every node stays unchecked.
    if (frmMain* m = PeekInstance<frmMain>()) {
        SetNodeChecked(1, WindowShown("VentZoom") || Shown(m->pic2));
        SetNodeChecked(2, WindowShown("Alinear") || Shown(m->pic1));
        SetNodeChecked(3, WindowShown("Form2") || Shown(m->Toolbar2));
        SetNodeChecked(4, PanelTabla != 0);
        SetNodeChecked(5, Shown(m->Frame5));
        SetNodeChecked(6, Shown(m->CoolBar2));
        SetNodeChecked(7, Shown(m->tbToolBar));
        SetNodeChecked(8, Shown(m->sbStatusBar));
    }
    // Index 7 is the eighth and last node, Barra de estado, so scrolling to it brings the end of
    // the list into view.
    TreeView1->scrollToItem(TreeView1->topLevelItem(7));
    TraduceFormulario(this);
    CentreOnScreen(this);
}

bool frmPers::NodeChecked(int i) const
{
    // Index i maps to row i-1. For i outside 1..8, such as 0 or 9, topLevelItem returns null and
    // the subscript error is raised instead of dereferencing it.
    const QTreeWidgetItem* node = TreeView1 ? TreeView1->topLevelItem(i - 1) : nullptr;
    if (!node)
        rt::Raise(rt::ErrSubscriptOutOfRange);
    return node->checkState(0) == Qt::Checked;
}

void frmPers::SetNodeChecked(int i, bool checked)
{
    QTreeWidgetItem* node = TreeView1 ? TreeView1->topLevelItem(i - 1) : nullptr;
    if (!node)
        rt::Raise(rt::ErrSubscriptOutOfRange);
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void frmPers::cmdOK_Click()
{
    // persianas runs before the hide; without a main window the press only hides the dialog.
    if (frmMain* m = PeekInstance<frmMain>())
        m->persianas();
    hide();
}

void frmPers::cmdCancel_Click()
{
    hide();
}
