// Form3: the document's menu tree and the handlers of its items. Most items only
// forward, to the main window's router or buttons, to the canvas, to the table
// panel or to the page view; the forwarding goes through MenuTargets().

#include "document/document_menu_targets.h"
#include "document/form3.h"

#include "platform/cursors.h"
#include "platform/services.h"
#include "shell/error_reporter.h"
#include "shell/main_window.h"
#include "shell/menu_shortcuts.h"
#include "shell/state.h"
#include "tools/picture_list_dialog.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <QHash>

#include <algorithm>
#include <iterator>
#include <memory>

// ---- The real targets ----

void DocumentMenuTargets::comun(Integer men, Integer opt)
{
    // Forwards to the frmMain instance that Instance returns, with men and opt unchanged; every
    // Comun<Men, Opt> row of kMenuTree ends here, as does h1_Click.
    Instance<frmMain>().comun(men, opt);
}

void DocumentMenuTargets::Command2_Click(Integer Index)
{
    Instance<frmMain>().Command2_Click(Index);
}

void DocumentMenuTargets::Command3_Click(Integer Index)
{
    Instance<frmMain>().Command3_Click(Index);
}

// Unlike the targets below, this one takes no document: it acts on whatever ActiveDocument()
// returns and does nothing when that is null.
void DocumentMenuTargets::Deflector(Integer Index)
{
    if (Form3* doc = ActiveDocument())
        doc->Deflector(Index);
}

// Each per-document target takes the Form3 as an argument, so whichever DocumentMenuTargets object
// MenuTargets() returns decides what reaches that document.
void DocumentMenuTargets::e1_Click(Form3& doc)
{
    doc.e1_Click();
}

void DocumentMenuTargets::E11_Click(Form3& doc)
{
    doc.E11_Click();
}

void DocumentMenuTargets::BorraSeleccion(Form3& doc, Integer KeyCode, Integer Shift)
{
    doc.BorraSeleccion(KeyCode, Shift);
}

void DocumentMenuTargets::DuplicaSeleccion(Form3& doc)
{
    doc.DuplicaSeleccion();
}

void DocumentMenuTargets::e14_Click(Form3& doc)
{
    doc.e14_Click();
}

void DocumentMenuTargets::alinea_objetos(Form3& doc, Integer h, Integer v)
{
    doc.alinea_objetos(h, v);
}

// This name keeps it apart from Command2_Click above, which goes to frmMain; this one reaches the
// document's own Command2_Click.
void DocumentMenuTargets::PanelCommand2_Click(Form3& doc, Integer Index)
{
    doc.Command2_Click(Index);
}

void DocumentMenuTargets::e220_Click(Form3& doc)
{
    doc.e220_Click();
}

void DocumentMenuTargets::Picture9_MouseUp(Form3& doc, Integer Index, Integer Button, Integer Shift, Single X, Single Y)
{
    doc.Picture9_MouseUp(Index, Button, Shift, X, Y);
}

void DocumentMenuTargets::mnuarchivo_generate_Click(Form3& doc)
{
    doc.mnuarchivo_generate_Click();
}

void DocumentMenuTargets::AplicaZoom(Form3& doc, Single x, Single y, Integer mode)
{
    doc.AplicaZoom(x, y, mode);
}

namespace {

// The pointer is a function-local static, so it is null before anything is installed. Returning a
// reference lets SetDocumentMenuTargets write through it and lets MenuTargets read it.
DocumentMenuTargets*& InstalledTargets()
{
    static DocumentMenuTargets* installed = nullptr;
    return installed;
}

} // namespace

// Returns the installed targets when one is set, otherwise a default instance that lives until the
// program ends. The installed object is not owned here, so it must outlive its installation.
// Passing nullptr to SetDocumentMenuTargets goes back to the default.
DocumentMenuTargets& MenuTargets()
{
    static DocumentMenuTargets real;
    return InstalledTargets() ? *InstalledTargets() : real;
}

void SetDocumentMenuTargets(DocumentMenuTargets* targets)
{
    InstalledTargets() = targets;
}

// ---- The tree ----

namespace {

using Handler = void (*)(Form3&);

// These are bits, combined with | in MenuItemDef::flags and tested one by one with & in CreaMenus.
enum ItemFlags : unsigned {
    kHidden = 1,
    kChecked = 2,
    kSubmenu = 4,
    // The pointer shows the hourglass while the command runs.
    kHourglass = 8,
    // The command closes documents, and with them this menu: it runs once the
    // menu's click has returned.
    kAfterClick = 16,
};

// One row of kMenuTree. CreaMenus reads the rows in order and finds a parent through a hash filled
// as it goes. A row that opens a menu (under null or kSubmenu) must therefore come before every
// row that names it in under.
struct MenuItemDef {
    const char* name;
    const char* under; // nullptr: on the bar
    // When positive, the id becomes the action's "Tag" property.
    int id;            // 0: the caption is fixed
    const char* caption; // a fixed caption, "-" for a separator, or the design caption
    int key;           // the shortcut, 0 for none
    unsigned flags;
    Handler action;    // nullptr: the item does nothing itself
};

// Each template instance bakes its arguments into a distinct function, so a row can hold a plain
// Handler pointer with no captures. The Form3 argument goes unused because comun reaches the main
// window.
template <Integer Men, Integer Opt>
void Comun(Form3&)
{
    MenuTargets().comun(Men, Opt);
}

template <Integer Index>
void Zoom(Form3&)
{
    MenuTargets().Command3_Click(Index);
}

template <Integer Index>
void Boton(Form3&)
{
    MenuTargets().Command2_Click(Index);
}

// Gives H and V to alinea_objetos together with the document. The rows below pass -1 for the axis
// they leave alone, for example Alinea<0, -1> and Alinea<-1, 0>.
template <Integer H, Integer V>
void Alinea(Form3& doc)
{
    MenuTargets().alinea_objetos(doc, H, V);
}

template <Integer Index>
void PanelArchivo(Form3& doc)
{
    MenuTargets().PanelCommand2_Click(doc, Index);
}

// Button, Shift, X and Y are fixed at 1, 0, 0 and 0, so only Index differs between the two rows
// that use this handler.
template <Integer Index>
void Pliega(Form3& doc)
{
    MenuTargets().Picture9_MouseUp(doc, Index, 1, 0, 0, 0);
}

// Gives the combined int form that QKeySequence(int) accepts in CreaMenus. Because it is
// constexpr, the key values in kMenuTree are fixed when it is built.
constexpr int Ctrl(Qt::Key k)
{
    return (Qt::CTRL | k).toCombined();
}

// CreaMenus compares captions to this text to make separators, so any non-submenu row whose
// caption is "-" becomes a separator.
constexpr const char* kSep = "-";

// Handlers of the items whose action is the window's own.
void IG(Form3& doc)
{
    doc.IG_Click();
}
void LoadPic(Form3& doc)
{
    doc.LoadPic_Click();
}
void H1(Form3& doc)
{
    doc.h1_Click();
}
void Acercar(Form3& doc)
{
    doc.ZoomCentroVista(1);
}
void Alejar(Form3& doc)
{
    doc.ZoomCentroVista(2);
}
void Zoom11(Form3& doc)
{
    doc.mnueditar_zoom_1_Click();
}

void Deshacer(Form3& doc)
{
    MenuTargets().e1_Click(doc);
}
void Rehacer(Form3& doc)
{
    MenuTargets().E11_Click(doc);
}
// The values 46 and 0 go to BorraSeleccion as KeyCode and Shift.
void Suprimir(Form3& doc)
{
    MenuTargets().BorraSeleccion(doc, 46, 0);
}
void Duplicar(Form3& doc)
{
    MenuTargets().DuplicaSeleccion(doc);
}
void SeleccionarTodo(Form3& doc)
{
    MenuTargets().e14_Click(doc);
}
void Eliminar(Form3& doc)
{
    MenuTargets().e220_Click(doc);
}
void Generar(Form3& doc)
{
    MenuTargets().mnuarchivo_generate_Click(doc);
}

// The order of the rows is the order of the menus: each row is appended to its parent as it is
// read, and rows with no parent become the bar's menus in the order shown. Some handlers appear
// under two menus. For example, Comun<4, 3> is under both a154 and h0, and Zoom<3> is under both
// mnueditar and zzt.
const MenuItemDef kMenuTree[] = {
    {"a0", nullptr, 100, "100", 0, 0, nullptr},
    {"a1", "a0", 101, "101", Ctrl(Qt::Key_N), 0, &Comun<1, 1>},
    {"a2", "a0", 102, "102", Ctrl(Qt::Key_O), 0, &Comun<1, 2>},
    {"a3", "a0", 103, "103", Ctrl(Qt::Key_F4), kAfterClick, &Comun<1, 3>},
    {"LoadPic", "a0", 0, "Carga imagen", 0, kHidden, &LoadPic},
    {"IG", "a0", 0, "Importar gráfico", 0, 0, &IG},
    {"sp155", "a0", 0, kSep, 0, 0, nullptr},
    {"a155", "a0", 155, "155", 0, kAfterClick, &Comun<1, 155>},
    {"bar0", "a0", 0, kSep, 0, 0, nullptr},
    {"a4", "a0", 104, "104", Ctrl(Qt::Key_S), 0, &Comun<1, 4>},
    {"a5", "a0", 105, "105", 0, 0, &Comun<1, 5>},
    {"a6", "a0", 106, "106", 0, 0, &Comun<1, 6>},
    {"bar3", "a0", 0, kSep, 0, 0, nullptr},
    {"a154", "a0", 154, "154", 0, kSubmenu, nullptr},
    {"a7", "a154", 107, "107", 0, 0, &Comun<4, 3>},
    {"a153", "a154", 153, "153", 0, 0, &Comun<1, 7>},
    {"sp133", "a0", 0, kSep, 0, 0, nullptr},
    {"a8", "a0", 108, "108", 0, 0, &Comun<1, 8>},
    {"a9", "a0", 109, "109", Ctrl(Qt::Key_W), 0, &Comun<1, 9>},
    {"a10", "a0", 110, "110", Ctrl(Qt::Key_P), 0, &Comun<1, 10>},
    {"bar4", "a0", 0, kSep, 0, 0, nullptr},
    {"a11", "a0", 111, "111", Ctrl(Qt::Key_X), 0, &Comun<1, 11>},

    {"e0", nullptr, 200, "200", 0, 0, nullptr},
    {"e1", "e0", 201, "201", Ctrl(Qt::Key_Z), 0, &Deshacer},
    {"E11", "e0", 207, "207", Ctrl(Qt::Key_R), 0, &Rehacer},
    {"ebar1", "e0", 0, kSep, 0, 0, nullptr},
    {"e13", "e0", 209, "209", Qt::Key_Delete, 0, &Suprimir},
    {"e12", "e0", 208, "208", Ctrl(Qt::Key_D), 0, &Duplicar},
    {"ebad11", "e0", 0, kSep, 0, 0, nullptr},
    {"e14", "e0", 210, "210", Ctrl(Qt::Key_A), 0, &SeleccionarTodo},
    {"ebar12", "e0", 0, kSep, 0, kHidden, nullptr},
    {"e2", "e0", 202, "202", 0, kSubmenu | kHidden, nullptr},
    {"e21", "e2", 221, "221", 0, kChecked, nullptr},
    {"e22", "e2", 222, "222", 0, kChecked, nullptr},
    {"e23", "e2", 223, "223", 0, kChecked, nullptr},
    {"e3", "e0", 203, "203", 0, kSubmenu | kHidden, nullptr},
    {"e31", "e3", 231, "231", 0, kChecked, nullptr},
    {"e32", "e3", 232, "232", 0, kChecked, nullptr},
    {"e33", "e3", 233, "233", 0, kChecked, nullptr},
    {"e4", "e0", 204, "204", 0, kSubmenu | kHidden, nullptr},
    {"e41", "e4", 241, "241", 0, 0, nullptr},
    {"e42", "e4", 242, "242", 0, 0, nullptr},
    {"ebar2", "e0", 0, kSep, 0, 0, nullptr},
    {"mnuarchivo", "e0", 211, "211", 0, kSubmenu, nullptr},
    {"mnuArchivo_Importar", "mnuarchivo", 102, "102", 0, 0, &PanelArchivo<1>},
    {"mnuarchivo_export", "mnuarchivo", 105, "105", 0, 0, &PanelArchivo<0>},
    {"sp200", "mnuarchivo", 0, kSep, 0, 0, nullptr},
    {"mnuarchivo_edit", "mnuarchivo", 116, "116", 0, 0, &Boton<0>},
    {"e220", "mnuarchivo", 220, "220", 0, 0, &Eliminar},
    {"spp201", "mnuarchivo", 0, kSep, 0, 0, nullptr},
    {"mnuarchivo_ver", "mnuarchivo", 117, "117", 0, 0, &Pliega<1>},
    {"mnuarchivo_hide", "mnuarchivo", 118, "118", 0, 0, &Pliega<0>},
    {"spp202", "mnuarchivo", 0, kSep, 0, 0, nullptr},
    {"mnuarchivo_generate", "mnuarchivo", 119, "119", 0, 0, &Generar},
    {"mnueditar", "e0", 250, "212", 0, kSubmenu, nullptr},
    {"mnueditar_import_maq", "mnueditar", 213, "213", 0, 0, &Boton<3>},
    {"spt100", "mnueditar", 0, kSep, 0, 0, nullptr},
    {"e5", "mnueditar", 205, "205", Ctrl(Qt::Key_G), 0, &Comun<2, 5>},
    {"mnueditar_import_props", "mnueditar", 206, "206", 0, 0, &Boton<1>},
    {"sptor", "mnueditar", 0, kSep, 0, 0, nullptr},
    {"mnuEdit_zoom_aumenta", "mnueditar", 245, "245", 0, 0, &Acercar},
    {"mnueditar_zoom_reduce", "mnueditar", 246, "246", 0, 0, &Alejar},
    {"mnuedit_zoom_todo", "mnueditar", 247, "247", 0, 0, &Zoom<3>},
    {"mnueditar_zoom_1", "mnueditar", 248, "248", 0, 0, &Zoom11},
    {"situalo", "mnueditar", 249, "249", 0, 0, &Zoom<5>},

    {"v0", nullptr, 300, "300", 0, 0, nullptr},
    {"v1", "v0", 301, "301", 0, kChecked, &Comun<3, 1>},
    {"v2", "v0", 302, "302", 0, kChecked, &Comun<3, 2>},
    {"v3", "v0", 303, "303", 0, kChecked, &Comun<3, 3>},
    {"vbar1", "v0", 0, kSep, 0, 0, nullptr},
    {"v4", "v0", 304, "304", 0, 0, &Comun<3, 4>},
    {"v5", "v0", 305, "305", 0, 0, &Comun<3, 5>},
    {"tsp1", "v0", 0, kSep, 0, 0, nullptr},
    {"zzt", "v0", 306, "306", 0, kSubmenu, nullptr},
    {"e245", "zzt", 245, "245", 0, 0, &Zoom<0>},
    {"e246", "zzt", 246, "246", 0, 0, &Zoom<1>},
    {"ftre", "zzt", 0, kSep, 0, 0, nullptr},
    {"e247", "zzt", 247, "247", 0, 0, &Zoom<3>},
    {"e248", "zzt", 248, "248", 0, 0, &Zoom<4>},
    {"e249", "zzt", 249, "249", 0, 0, &Zoom<5>},
    {"stols", "zzt", 0, kSep, 0, 0, nullptr},
    {"v7", "zzt", 307, "307", 0, 0, &Comun<1, 153>},

    {"f0", nullptr, 700, "700", 0, 0, nullptr},
    {"f1", "f0", 701, "701", 0, kSubmenu, nullptr},
    {"f2", "f1", 702, "702", 0, 0, &Alinea<0, -1>},
    {"f3", "f1", 703, "703", 0, 0, &Alinea<1, -1>},
    {"f4", "f1", 704, "704", 0, 0, &Alinea<2, -1>},
    {"stor", "f1", 0, kSep, 0, 0, nullptr},
    {"f5", "f1", 705, "705", 0, 0, &Alinea<-1, 0>},
    {"f6", "f1", 706, "706", 0, 0, &Alinea<-1, 1>},
    {"f7", "f1", 707, "707", 0, 0, &Alinea<-1, 2>},
    {"trop", "f0", 0, kSep, 0, 0, nullptr},
    {"f8", "f0", 708, "708", 0, kSubmenu, nullptr},
    {"f9", "f8", 709, "709", 0, 0, &Alinea<-1, 4>},
    {"f10", "f8", 710, "710", 0, 0, &Alinea<4, -1>},
    {"f11", "f0", 711, "711", 0, 0, &Comun<1, 7>},

    {"h0", nullptr, 400, "400", 0, 0, nullptr},
    {"h3", "h0", 401, "401", 0, 0, &Comun<4, 3>},
    {"H5", "h0", 405, "405", 0, 0, &Comun<1, 153>},
    {"hbar1", "h0", 0, kSep, 0, 0, nullptr},
    {"h2", "h0", 402, "402", 0, 0, &Comun<4, 2>},
    {"h1", "h0", 403, "403", Ctrl(Qt::Key_T), 0, &H1},

    {"w0", nullptr, 500, "500", 0, 0, nullptr},
    {"w1", "w0", 501, "501", 0, 0, &Comun<5, 1>},
    {"w2", "w0", 502, "502", Ctrl(Qt::Key_V), 0, &Comun<5, 2>},
    {"wbar1", "w0", 0, kSep, 0, 0, nullptr},
    {"w3", "w0", 503, "503", 0, kHourglass, &Comun<5, 3>},
    {"w4", "w0", 504, "504", 0, kHourglass, &Comun<5, 4>},
    {"w5", "w0", 505, "505", 0, kHourglass, &Comun<5, 5>},

    {"y0", nullptr, 600, "600", 0, 0, nullptr},
    {"y1", "y0", 601, "601", Ctrl(Qt::Key_H), 0, &Comun<6, 1>},
    {"ybar1", "y0", 0, kSep, 0, 0, nullptr},
    {"y3", "y0", 603, "603", 0, 0, &Comun<6, 3>},
};
// This is the loop bound in CreaMenus.
const size_t kMenuTreeSize = std::size(kMenuTree);


// A right press on the table panel opens the table menu.
class TableMenuOnRightPress : public QObject {
public:
    // The filter takes the document as its Qt parent, so it is deleted together with the Form3 it
    // refers to.
    explicit TableMenuOnRightPress(Form3& doc) : QObject(&doc), doc_(doc) {}

protected:
    // Returning true consumes the right press, so the watched widget never sees it. Other buttons,
    // releases and every other event go to the default handling.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            doc_.MenuTabla();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Form3& doc_;
};

// The picture list answers to the document that opened it.
class DocumentPictures : public PictureListDocument {
public:
    // doc_ is a QPointer. If the document is destroyed while the list is open, IMGS() returns 0
    // and the setters do nothing.
    explicit DocumentPictures(Form3* doc) : doc_(doc) {}
    Long IMGS() const override { return doc_ ? doc_->IMGS : 0; }
    void SetIMGS(Long count) override
    {
        if (doc_)
            doc_->IMGS = count;
    }
    void SetOk(bool accepted) override
    {
        if (doc_)
            doc_->ok = accepted;
    }

private:
    QPointer<Form3> doc_;
};

// Chooses the active document when there is one and doc otherwise. The provider lambda holds a
// copy of the shared pointer, which keeps the adapter alive for as long as the provider keeps that
// lambda. Form7 runs modally and is unloaded afterwards if it is still loaded.
void ShowPictureList(Form3& doc)
{
    Form3* target = ActiveDocument() ? ActiveDocument() : &doc;
    auto answer = std::make_shared<DocumentPictures>(target);
    SetPictureListDocumentProvider([answer] { return answer.get(); });
    Form7& f = Instance<Form7>();
    // This blocks until the dialog closes. Any IMGS or ok the dialog sets through the adapter
    // lands on target, and IG_Click reads them afterwards.
    platform::Dialogs().runModal(&f);
    if (f.IsLoaded())
        f.Unload();
}

} // namespace

void Form3::CreaMenus()
{
    // The bar is a child of this window but stays hidden; its menus are reached through
    // MenusDocumento and popups. Turning off the native bar keeps it a widget of this window
    // instead of moving it into the platform's global menu bar.
    BarraMenus = new QMenuBar(this);
    BarraMenus->setObjectName(QStringLiteral("BarraMenus"));
    BarraMenus->setNativeMenuBar(false);
    BarraMenus->hide();

    // Maps each menu's name to its QMenu as rows are read. value() returns null for a parent name
    // that has not been inserted yet, which is why the order of kMenuTree matters.
    QHash<QString, QMenu*> menus;
    for (size_t i = 0; i < kMenuTreeSize; ++i) {
        const MenuItemDef& d = kMenuTree[i];
        const QString name = QString::fromLatin1(d.name);
        const QString caption = QString::fromUtf8(d.caption);
        QAction* a = nullptr;
        // A bar row's properties below are set on its menu's menuAction, so hiding or tagging it
        // works the same as for a plain item.
        if (!d.under) {
            QMenu* m = BarraMenus->addMenu(caption);
            m->setObjectName(name);
            menus.insert(name, m);
            a = m->menuAction();
        } else {
            QMenu* parent = menus.value(QString::fromLatin1(d.under));
            // kSubmenu is tested before the separator caption, so a submenu row is never turned
            // into a separator.
            if (d.flags & kSubmenu) {
                QMenu* m = parent->addMenu(caption);
                m->setObjectName(name);
                menus.insert(name, m);
                a = m->menuAction();
            } else if (caption == QLatin1String(kSep)) {
                a = parent->addSeparator();
            } else {
                a = parent->addAction(caption);
            }
        }
        a->setObjectName(name);
        if (d.id > 0)
            a->setProperty("Tag", d.id);
        // Bare keys such as Qt::Key_Delete and Ctrl(...) values both go through QKeySequence(int).
        if (d.key)
            a->setShortcut(QKeySequence(d.key));
        if (d.flags & kHidden)
            a->setVisible(false);
        // A kChecked row starts out both checkable and checked.
        if (d.flags & kChecked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        // Submenus and separators get no triggered handler. Their flags above still apply, as the
        // hidden rows ebar12 and e2 show.
        if (d.flags & kSubmenu || caption == QLatin1String(kSep))
            continue;
        // d refers to an element of the static kMenuTree array, which lasts for the whole program,
        // so the lambda can still read it after CreaMenus returns.
        connect(a, &QAction::triggered, this, [this, a, &d] {
            // A mark changes only when a command sets it, never by the click itself.
            if (a->isCheckable()) {
                const QSignalBlocker quiet(a);
                a->setChecked(!a->isChecked());
            }
            if (!d.action)
                return;
            // Every handler runs inside Trapped. For kHourglass rows, the hourglass guard covers
            // only the handler call itself.
            auto run = [this, &d] {
                Trapped([this, &d] {
                    if (d.flags & kHourglass) {
                        platform::HourglassGuard hourglass;
                        d.action(*this);
                    } else {
                        d.action(*this);
                    }
                });
            };
            // With the queued connection, run is called by the event loop after the menu's click
            // handling has returned. It is a call posted with this as its context, so it is not
            // made if the document has been destroyed by then.
            if (d.flags & kAfterClick)
                QMetaObject::invokeMethod(this, run, Qt::QueuedConnection);
            else
                run();
        });
    }

    // ElementoMenu searches the bar's descendants by objectName. Each name here must exist in
    // kMenuTree for its member to be set.
    auto item = [this](const char* name) { return ElementoMenu(QString::fromLatin1(name)); };
    e1 = item("e1");
    E11 = item("E11");
    e12 = item("e12");
    e13 = item("e13");
    e14 = item("e14");
    v1 = item("v1");
    v2 = item("v2");
    v3 = item("v3");
    e21 = item("e21");
    e22 = item("e22");
    e23 = item("e23");
    f1 = item("f1");
    f8 = item("f8");
    w0 = item("w0");
    mnuarchivo = item("mnuarchivo");
    mnuarchivo_ver = item("mnuarchivo_ver");
    mnuarchivo_hide = item("mnuarchivo_hide");

    // The window list is rebuilt each time the w0 menu is about to open.
    connect(w0->menu(), &QMenu::aboutToShow, this, [this] { ListaVentanas(); });

    // The table panel answers its own right presses with the table menu; a window
    // without the panel has the right press on its place.
    if (!PanelTabla()) {
        auto* rightPress = new TableMenuOnRightPress(*this);
        for (QWidget* w : {Picture8.data(), Picture17.data()})
            if (w)
                w->installEventFilter(rightPress);
    }
    // This runs last, after every shortcut in the table has been set.
    DropFrameKeysTakenByMenus();
}

void Form3::DropFrameKeysTakenByMenus()
{
    // This only acts when the document sits in a QMdiSubWindow; it then passes the bar's menus.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        DropKeysTakenByMenus(frame, MenusDocumento());
}

QAction* Form3::ElementoMenu(const QString& name) const
{
    // Returns null before CreaMenus has made the bar, and also for a name that is not in the
    // table.
    return BarraMenus ? BarraMenus->findChild<QAction*>(name) : nullptr;
}

QList<QMenu*> Form3::MenusDocumento() const
{
    // Collects only the bar's direct actions that carry a menu, that is, the menus at the top of
    // the tree in table order. Submenus are reached through them.
    QList<QMenu*> menus;
    if (BarraMenus)
        for (QAction* a : BarraMenus->actions())
            if (a->menu())
                menus << a->menu();
    return menus;
}

void Form3::MenuTabla()
{
    // When MenuTablaPanel() gives a true result, the mnuarchivo popup is not shown.
    if (MenuTablaPanel())
        return;
    Trapped([this] {
        // "Show" is enabled only when Picture9[0] is missing or hidden, and "hide" only when it is
        // shown. The popup opens at the cursor and does not block.
        const bool abierto = Picture9[0] && !Picture9[0]->isHidden();
        mnuarchivo_ver->setEnabled(!abierto);
        mnuarchivo_hide->setEnabled(abierto);
        mnuarchivo->menu()->popup(QCursor::pos());
    });
}

void Form3::h1_Click()
{
    // OkG is cleared first, so a value left over from an earlier command cannot trigger the
    // follow-up. Deflector(50) runs only if comun(4, 1) set OkG, and OkG is cleared again before
    // that.
    frmMain& m = Instance<frmMain>();
    m.OkG = false;
    MenuTargets().comun(4, 1);
    if (m.OkG) {
        m.OkG = false;
        MenuTargets().Deflector(50);
    }
}

void Form3::IG_Click()
{
    // ok is cleared before the dialog, so a dialog closed without accepting leaves it false and
    // nothing changes.
    ok = false;
    ListaImagenes = Imagenes;
    ShowPictureList(*this);
    if (!ok)
        return;
    // Never more entries than the list holds, whatever count came back.
    const Long available = std::max<Long>(0, static_cast<Long>(ListaImagenes.size()) - 1);
    const Long count = std::clamp<Long>(IMGS, 0, available);
    std::vector<Imagen> lista(1);
    for (Long i = 1; i <= count; ++i)
        lista.push_back(ListaImagenes[static_cast<size_t>(i)]);
    // IMGS is stored as the clamped count, even when the list turns out unchanged.
    IMGS = count;
    // An Aceptar that left the list as it was is no change to save.
    if (lista == Imagenes)
        return;
    Imagenes = std::move(lista);
    Modificado = true;
}

void Form3::LoadPic_Click()
{
    // Opens the same dialog as IG_Click, but copies nothing into ListaImagenes and reads nothing
    // back.
    ShowPictureList(*this);
}

void Form3::ZoomCentroVista(Integer mode)
{
    // The point is the centre of the visible part in canvas coordinates: half the view plus the
    // scroll offset. For example, Picture1Width 800 with the horizontal scroll at 300 gives cx
    // 700.
    const Single cx = static_cast<Single>(Picture1Width / 2 + HScroll1->value());
    const Single cy = static_cast<Single>(Picture1Height / 2 + VScroll1->value());
    MenuTargets().AplicaZoom(*this, cx, cy, mode);
}

void Form3::mnueditar_zoom_1_Click()
{
    // Zoom is set to 100 - PasoZoom before the mode-1 step from the view centre; for example, a
    // PasoZoom of 10 enters AplicaZoom with Zoom 90.
    Zoom = static_cast<Integer>(100 - PasoZoom);
    ZoomCentroVista(1);
}

void Form3::ListaVentanas()
{
    // Entries from earlier opens carry the "ListaVentanas" property and are deleted, so the fixed
    // items of w0 remain. actions() returns a copy, which makes deleting during the loop possible.
    QMenu* menu = w0->menu();
    for (QAction* a : menu->actions())
        if (a->property("ListaVentanas").toBool())
            delete a;
    frmMain* m = PeekInstance<frmMain>();
    // No list is added when the main window is missing or not loaded, when it has no MDI area, or
    // when there are no subwindows.
    if (!m || !m->IsLoaded() || !m->mdiArea)
        return;
    const QList<QMdiSubWindow*> frames = m->mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (frames.isEmpty())
        return;
    QMdiSubWindow* active = m->mdiArea->currentSubWindow();
    menu->addSeparator()->setProperty("ListaVentanas", true);
    int n = 0;
    for (QMdiSubWindow* frame : frames) {
        const QString title = frame->widget() ? frame->widget()->windowTitle() : frame->windowTitle();
        // Windows are numbered from 1 in creation order, with "&" making the digit the
        // accelerator. Only the current subwindow is checked.
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(title));
        a->setProperty("ListaVentanas", true);
        a->setCheckable(true);
        a->setChecked(frame == active);
        // The QPointers let a click do nothing if the window or the area has gone since the menu
        // was built.
        QPointer<QMdiSubWindow> target = frame;
        QPointer<QMdiArea> area = m->mdiArea;
        connect(a, &QAction::triggered, this, [target, area] {
            if (target && area)
                area->setActiveSubWindow(target);
        });
    }
}

