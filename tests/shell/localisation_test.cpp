/*
 * Tests TraduceFormulario, which swaps the design texts of a form's title, menus, controls, tabs
 * and list headers for string-table texts chosen by each widget's or action's "Tag" property.
 * TestWindow builds one main window holding every kind of control the tests touch. Each Tag either
 * names a table id or is meant to be ignored. Each test runs the pass on a fresh TestWindow and
 * checks the texts it expects afterwards. Texts() gathers the writable texts into one ordered
 * list, so a second pass, or a pass with no texts for the language, can be compared with a single
 * equality. Later tests build their own forms for a throwing setter, property values of the wrong
 * type, hosted documents and floating bars.
 */
#include "shell/localisation.h"
#include "shell/state.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Sets the dynamic "Tag" property the pass reads and returns the same pointer, so a control can be
// created, laid out and tagged in one expression. The tag may be a string, an int or an invalid
// QVariant; the tests use all three.
template <typename W>
W* Tagged(W* widget, const QVariant& tag)
{
    widget->setProperty("Tag", tag);
    return widget;
}

// A small window with one control of every kind the pass knows.
struct TestWindow {
    // Declaration order matters here: members initialise in that order, so window exists before
    // central is parented to it and central exists before layout is installed on it. The window
    // owns everything below through Qt parenting, so destroying the struct frees all of it.
    QMainWindow window;
    QWidget* central = new QWidget(&window);
    QVBoxLayout* layout = new QVBoxLayout(central);

    QMenu* view = nullptr;
    QMenu* zoom = nullptr;
    QAction* toolbarItem = nullptr;
    QAction* menuItem = nullptr;
    QAction* barIdNoTag = nullptr;
    QAction* barTagZero = nullptr;
    QAction* barWithTag = nullptr;
    QToolBar* toolbar = nullptr;
    // Each label whose Tag must not resolve, paired with the text it was created with, so the
    // first test can check every one of them kept its design text.
    std::vector<std::pair<QLabel*, QString>> keptLabels;
    QLabel* label = nullptr;
    QLabel* labelWithTooltip = nullptr;
    QPushButton* sentenceTip = nullptr;
    QPushButton* numberTip = nullptr;
    QCheckBox* check = nullptr;
    QGroupBox* frame = nullptr;
    QLineEdit* line = nullptr;
    QTextEdit* rich = nullptr;
    QTabWidget* tabs = nullptr;
    QTreeWidget* tree = nullptr;
    QTableWidget* table = nullptr;
    QDialog* child = nullptr;

    // The Tags and their expected results are spelled out in the tests; the menu captions start as
    // bare ids so an untranslated item shows its id.
    TestWindow()
    {
        window.setCentralWidget(central);
        window.setWindowTitle(QStringLiteral("design caption"));
        window.setProperty("Tag", QStringLiteral("9"));

        // Menus: the design caption is the id itself.
        view = window.menuBar()->addMenu(QStringLiteral("300"));
        // The tag goes on the menu's own action, not on the QMenu, and the test expects the menu
        // title to follow that action's translated text.
        Tagged(view->menuAction(), QStringLiteral("300"));
        menuItem = Tagged(view->addAction(QStringLiteral("301")), QStringLiteral("301"));
        view->addSeparator();
        zoom = view->addMenu(QStringLiteral("306"));
        Tagged(zoom->menuAction(), QStringLiteral("306"));
        // Id 245 is expected to resolve to "&Acercar", 89 to keep its design caption, and the
        // untagged item after it to stay as written.
        Tagged(zoom->addAction(QStringLiteral("245")), QStringLiteral("245"));
        Tagged(zoom->addAction(QStringLiteral("89")), QStringLiteral("89"));
        zoom->addAction(QStringLiteral("Carga imagen")); // fixed caption, no id

        toolbar = window.addToolBar(QStringLiteral("tools"));
        // Only this toolbar action has a usable Tag, so only its tooltip id 47 is expected to be
        // replaced; its text "Nuevo" must stay as it is.
        barWithTag = Tagged(toolbar->addAction(QStringLiteral("Nuevo")), QStringLiteral("1"));
        barWithTag->setToolTip(QStringLiteral("47"));
        barIdNoTag = toolbar->addAction(QStringLiteral("Abrir"));
        barIdNoTag->setToolTip(QStringLiteral("47"));
        // A Tag of "0" counts as no tag, so tooltip 48 is expected to stay.
        barTagZero = Tagged(toolbar->addAction(QStringLiteral("Guardar")), QStringLiteral("0"));
        barTagZero->setToolTip(QStringLiteral("48"));
        toolbar->addSeparator();

        // Tags that name no id keep the design caption.
        for (const QVariant& tag : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("0")),
                                    QVariant(QStringLiteral("-3")), QVariant(QStringLiteral("Texto")),
                                    QVariant(QStringLiteral("89")), QVariant(QStringLiteral("0.4")),
                                    QVariant(QStringLiteral("32767.5")), QVariant(QStringLiteral("1e300")),
                                    QVariant(QStringLiteral("41"))}) {
            // The design text embeds the tag, so every label differs and its expected text is
            // known. By the first test's rounding rule, "0.4" rounds to 0 and behaves like the "0"
            // tag.
            const QString design = QStringLiteral("design ") + tag.toString();
            // Add places the label in the layout before Tagged sets its property; the pair keeps
            // the pointer with the text it must still show.
            keptLabels.emplace_back(Tagged(Add(new QLabel(design)), tag), design);
        }
        // The tag has a leading blank and trailing units; the test expects its numeric prefix,
        // 66.4, to be rounded to 66 and looked up.
        label = Tagged(Add(new QLabel(QStringLiteral("Label3"))), QStringLiteral(" 66.4 mm"));
        labelWithTooltip = Tagged(Add(new QLabel(QStringLiteral("Label4"))), QStringLiteral("67"));
        labelWithTooltip->setToolTip(QStringLiteral("47")); // a label's tooltip is not translated

        // The tooltip is a sentence rather than a number, and the test expects it left untouched
        // while the int tag 3 still replaces the caption.
        sentenceTip = Tagged(Add(new QPushButton(QStringLiteral("Command1"))), 3); // a number, not a text
        sentenceTip->setToolTip(QStringLiteral("Nuevo documento"));
        // Per the test, "2.5" rounds half to even, giving id 2, and the numeric tooltip 47 is
        // translated because this button has a Tag.
        numberTip = Tagged(Add(new QPushButton(QStringLiteral("Command2"))), QStringLiteral("2.5"));
        numberTip->setToolTip(QStringLiteral("47"));
        check = Tagged(Add(new QCheckBox(QStringLiteral("conceros"))), QStringLiteral("19"));
        frame = Tagged(Add(new QGroupBox(QStringLiteral("Frame1"))), QStringLiteral("33"));
        // For a line edit the test expects the contents, not a caption, to be replaced.
        line = Tagged(Add(new QLineEdit(QStringLiteral("123"))), QStringLiteral("83"));
        rich = Tagged(Add(new QTextEdit(QStringLiteral("text1"))), QStringLiteral("94"));

        // Tab captions are plain words and each tooltip is a bare id from 55 to 58.
        tabs = Add(new QTabWidget);
        for (const char* tip : {"55", "56", "57", "58"}) {
            const int i = tabs->addTab(new QWidget, QStringLiteral("tab ") + QLatin1String(tip));
            tabs->setTabToolTip(i, QLatin1String(tip));
        }
        // Tab Tags live in one list, one entry per tab. "abc" names no id, and the list is one
        // short, so the fourth tab has no Tag at all.
        tabs->setProperty("TabTags", QStringList{QStringLiteral("54"), QStringLiteral("abc"), QStringLiteral("89")});

        tree = Add(new QTreeWidget);
        tree->setColumnCount(4);
        tree->setHeaderLabels({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        // One tag per column; the empty string at column 2 is expected to leave its header "c".
        tree->setProperty("HeaderTags", QStringList{QStringLiteral("134"), QStringLiteral("135"), QString(), QStringLiteral("137")});
        // Only column 0 gets a header item. Column 1's "-1" is expected to leave no item. Column 2
        // has no item yet, but the test expects one to be made that holds the table text.
        table = Add(new QTableWidget(2, 3));
        table->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("x")));
        table->setProperty("HeaderTags", QStringList{QStringLiteral("136"), QStringLiteral("-1"), QStringLiteral("137")});

        // A dialog owned by the window is a window of its own: untouched.
        child = Tagged(new QDialog(&window), QStringLiteral("65"));
        child->setWindowTitle(QStringLiteral("child"));
        Tagged(new QLabel(QStringLiteral("child label"), child), QStringLiteral("66"));
    }

    // Puts the widget in the central layout and hands back the same typed pointer, so it can be
    // wrapped by Tagged.
    template <typename W>
    W* Add(W* widget)
    {
        layout->addWidget(widget);
        return widget;
    }

    // Every text the pass may write, to compare two passes.
    QStringList Texts() const
    {
        // Order follows findChildren, which is recursive and stays stable while no child is added
        // or removed, so two lists compare element by element. The child dialog and its label are
        // included as well.
        QStringList all{window.windowTitle()};
        for (QWidget* w : window.findChildren<QWidget*>()) {
            all << w->toolTip();
            if (auto* l = qobject_cast<QLabel*>(w))
                all << l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                all << b->text();
        }
        // Actions carry the menu and toolbar texts. Widget captions are read only for QLabel and
        // QAbstractButton.
        for (QAction* a : window.findChildren<QAction*>())
            all << a->text() << a->toolTip();
        for (int i = 0; i < tabs->count(); ++i)
            all << tabs->tabText(i) << tabs->tabToolTip(i);
        // The column count 4 matches setColumnCount(4) in the constructor.
        for (int c = 0; c < 4; ++c)
            all << tree->headerItem()->text(c);
        return all;
    }
};

} // namespace

TEST(TraduceFormulario, CaptionsMenusAndControlsTakeTheTableTexts)
{
    TestWindow w;
    // One pass over the whole window; the child dialog is checked at the end to stay as designed.
    TraduceFormulario(&w.window);

    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Página de propiedades"));
    EXPECT_EQ(w.view->title(), QStringLiteral("&Ver"));
    EXPECT_EQ(w.menuItem->text(), QStringLiteral("Barra de &herramientas"));
    EXPECT_EQ(w.zoom->title(), QStringLiteral("&Zoom"));
    // actions() returns the items in the order they were added: 245, 89, then the untagged one.
    const QList<QAction*> zoomItems = w.zoom->actions();
    EXPECT_EQ(zoomItems[0]->text(), QStringLiteral("&Acercar"));
    EXPECT_EQ(zoomItems[1]->text(), QStringLiteral("89")) << "an id missing from the table leaves the design text";
    EXPECT_EQ(zoomItems[2]->text(), QStringLiteral("Carga imagen"));

    // Every tag in the constructor's list must leave its label's design text in place.
    for (const auto& [label, design] : w.keptLabels)
        EXPECT_EQ(label->text(), design);
    EXPECT_EQ(w.label->text(), QStringLiteral("Texto anterior")) << "numeric prefix, rounded";
    EXPECT_EQ(w.labelWithTooltip->text(), QStringLiteral("Texto posterior"));
    // A label's tooltip is never translated, even when its Tag is valid.
    EXPECT_EQ(w.labelWithTooltip->toolTip(), QStringLiteral("47"));

    EXPECT_EQ(w.sentenceTip->text(), QStringLiteral("&Cancelar"));
    EXPECT_EQ(w.sentenceTip->toolTip(), QStringLiteral("Nuevo documento"));
    EXPECT_EQ(w.numberTip->text(), QStringLiteral("&Aplicar")) << "2.5 rounds to the even 2";
    EXPECT_EQ(w.numberTip->toolTip(), QStringLiteral("Mostrar/ocultar barras de herramientas y persianas"));
    EXPECT_EQ(w.check->text(), QStringLiteral("Añadir ceros a la izquierda de la numeración"));
    EXPECT_EQ(w.frame->title(), QStringLiteral("Configuración general"));
    EXPECT_EQ(w.line->text(), QStringLiteral("CLAVE-BASE"));
    EXPECT_EQ(w.rich->toPlainText(), QStringLiteral("Introduzca el texto que desea para la etiqueta:"));

    EXPECT_EQ(w.child->windowTitle(), QStringLiteral("child"));
    EXPECT_EQ(w.child->findChild<QLabel*>()->text(), QStringLiteral("child label"));
}

TEST(TraduceFormulario, ToolbarButtonsTranslateTheirTooltipOnlyWithATag)
{
    TestWindow w;
    TraduceFormulario(&w.window);

    EXPECT_EQ(w.barWithTag->text(), QStringLiteral("Nuevo")) << "a toolbar button's text is never replaced";
    EXPECT_EQ(w.barWithTag->toolTip(), QStringLiteral("Mostrar/ocultar barras de herramientas y persianas"));
    EXPECT_EQ(w.barIdNoTag->toolTip(), QStringLiteral("47"));
    EXPECT_EQ(w.barTagZero->toolTip(), QStringLiteral("48"));
    // The buttons that show the actions follow them and are not translated on their own.
    auto* shown = qobject_cast<QToolButton*>(w.toolbar->widgetForAction(w.barIdNoTag));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->toolTip(), QStringLiteral("47"));
    EXPECT_EQ(shown->text(), QStringLiteral("Abrir"));
}

TEST(TraduceFormulario, TabsAndListHeadersFollowTheirTags)
{
    TestWindow w;
    TraduceFormulario(&w.window);

    // Tab 0's tag 54 gives its caption, and its tooltip id 55 is replaced because the tag is above
    // 0.
    EXPECT_EQ(w.tabs->tabText(0), QStringLiteral("Tabla"));
    EXPECT_EQ(w.tabs->tabToolTip(0), QStringLiteral("Plantillas"));
    EXPECT_EQ(w.tabs->tabText(1), QStringLiteral("tab 56")) << "a word is not an id";
    EXPECT_EQ(w.tabs->tabToolTip(1), QStringLiteral("56"));
    // The tooltip depends on the tab's Tag being above 0, not on its caption being found.
    EXPECT_EQ(w.tabs->tabText(2), QStringLiteral("tab 57"));
    // The tag 89 finds no caption, yet the tooltip id 57 still becomes "Prefs" because the Tag is
    // above 0.
    EXPECT_EQ(w.tabs->tabToolTip(2), QStringLiteral("Prefs"));
    EXPECT_EQ(w.tabs->tabText(3), QStringLiteral("tab 58")) << "no Tag for the fourth tab";
    EXPECT_EQ(w.tabs->tabToolTip(3), QStringLiteral("58"));

    EXPECT_EQ(w.tree->headerItem()->text(0), QStringLiteral("Nº PART"));
    EXPECT_EQ(w.tree->headerItem()->text(1), QStringLiteral("CLAVE"));
    EXPECT_EQ(w.tree->headerItem()->text(2), QStringLiteral("c"));
    EXPECT_EQ(w.tree->headerItem()->text(3), QStringLiteral("FRACCION"));
    EXPECT_EQ(w.table->horizontalHeaderItem(0)->text(), QStringLiteral("SERIE"));
    // The "-1" tag must not create an item for column 1.
    EXPECT_EQ(w.table->horizontalHeaderItem(1), nullptr);
    ASSERT_NE(w.table->horizontalHeaderItem(2), nullptr);
    EXPECT_EQ(w.table->horizontalHeaderItem(2)->text(), QStringLiteral("FRACCION"));
}

TEST(TraduceFormulario, SecondPassChangesNothing)
{
    TestWindow w;
    TraduceFormulario(&w.window);
    // Translated texts no longer look like ids, so the second pass is expected to find nothing to
    // replace.
    const QStringList once = w.Texts();
    TraduceFormulario(&w.window);
    EXPECT_EQ(w.Texts(), once);
    EXPECT_EQ(w.window.property("Tag").toString(), QStringLiteral("9")) << "the Tags are not changed";
}

TEST(TraduceFormulario, AnotherLanguageBlockWithoutTextsKeepsTheDesign)
{
    TestWindow w;
    const QStringList design = w.Texts();
    // Idioma is a global. It is set just for this pass and restored to 0 before the check, so
    // later tests do not inherit the other block.
    Idioma = 2000;
    TraduceFormulario(&w.window);
    Idioma = 0;
    EXPECT_EQ(w.Texts(), design);
}

namespace {

// A control whose caption cannot be set: the replacement fails with an error.
class Unwritable : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    using QWidget::QWidget;
    // Q_PROPERTY exposes text through the meta-object, so a pass that reads and writes captions by
    // property name sees "design" and then gets the exception setText throws; Q_OBJECT is why the
    // file includes its moc output.
    QString text() const { return QStringLiteral("design"); }
    void setText(const QString&) { throw std::runtime_error("no caption"); }
};

} // namespace

TEST(TraduceFormulario, AFailingReplacementIsSkippedAndThePassGoesOn)
{
    QWidget form;
    // A sibling before the failing control, one after it, and one nested a level down show that
    // the pass goes on past the failure.
    auto* before = Tagged(new QLabel(QStringLiteral("before"), &form), QStringLiteral("66"));
    auto* failing = Tagged(new Unwritable(&form), QStringLiteral("67"));
    failing->setToolTip(QStringLiteral("47"));
    auto* after = Tagged(new QPushButton(QStringLiteral("after"), &form), QStringLiteral("1"));
    // The intermediate widget has no Tag; its tagged child is still expected to be translated.
    auto* nested = Tagged(new QLabel(QStringLiteral("nested"), new QWidget(&form)), QStringLiteral("67"));

    TraduceFormulario(&form);

    EXPECT_EQ(before->text(), QStringLiteral("Texto anterior"));
    // The failing control's tooltip 47 would be translated if its step ran to the end.
    EXPECT_EQ(failing->toolTip(), QStringLiteral("47")) << "the rest of the failing control's step is skipped";
    EXPECT_EQ(after->text(), QStringLiteral("&Aceptar"));
    EXPECT_EQ(nested->text(), QStringLiteral("Texto posterior"));
}

TEST(TraduceFormulario, OddInputsKeepTheirDesignTexts)
{
    // A null form must return without doing anything.
    TraduceFormulario(nullptr);

    QWidget bare; // no Tag anywhere
    new QWidget(&bare);
    TraduceFormulario(&bare);
    EXPECT_TRUE(bare.windowTitle().isEmpty());

    QWidget odd;
    // A Tag holding a list instead of a string is expected to be ignored.
    odd.setProperty("Tag", QStringList{QStringLiteral("1")});
    auto* tabs = Tagged(new QTabWidget(&odd), QStringLiteral("5"));
    // An int where a list is expected gives the tab no id, so its caption "t" stays.
    tabs->setProperty("TabTags", 12); // not a list: no tab has an id
    tabs->addTab(new QWidget, QStringLiteral("t"));
    auto* empty = new QTreeWidget(&odd);
    empty->setColumnCount(0);
    // Header tags for a tree with no columns; nothing should be written, and the pass should go
    // on.
    empty->setProperty("HeaderTags", QStringList{QStringLiteral("134"), QStringLiteral("135")});
    auto* hugeTip = new QPushButton(QStringLiteral("b"), &odd);
    // Twenty digits exceed any int. With no Tag on the button, the tooltip is expected to stay as
    // written.
    hugeTip->setToolTip(QStringLiteral("99999999999999999999"));
    // The last child shows that the pass reached the end of the form despite the odd inputs above.
    auto* last = Tagged(new QLabel(QStringLiteral("last"), &odd), QStringLiteral("66"));
    TraduceFormulario(&odd);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("t"));
    EXPECT_EQ(hugeTip->toolTip(), QStringLiteral("99999999999999999999"));
    EXPECT_EQ(last->text(), QStringLiteral("Texto anterior"));
}

TEST(TraduceFormulario, HostedDocumentsStayTheirOwnFloatingBarsAreTheWindowsAndTextBoxesKeepTheirTooltips)
{
    QMainWindow frame;
    auto* area = new QMdiArea(&frame);
    frame.setCentralWidget(area);
    // The document has its own Tag and title, but as an MDI sub-window it is expected to be
    // skipped along with its label.
    auto* document = new QWidget;
    document->setProperty("Tag", QStringLiteral("65"));
    document->setWindowTitle(QStringLiteral("Nuevo 1"));
    auto* documentLabel = Tagged(new QLabel(QStringLiteral("document label"), document), QStringLiteral("66"));
    area->addSubWindow(document);

    // A floating tool bar and a floating panel are windows of their own on the screen
    // but belong to the frame.
    auto* floatingBar = new QToolBar(&frame);
    // Tool window flags make the bar a window of its own, which the test asserts before relying on
    // it.
    floatingBar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    QAction* barButton = Tagged(floatingBar->addAction(QStringLiteral("Zoom")), QStringLiteral("1"));
    barButton->setToolTip(QStringLiteral("47"));
    // The label is created without a parent; addWidget reparents it into the bar, so it belongs to
    // the frame.
    auto* barLabel = Tagged(new QLabel(QStringLiteral("bar label")), QStringLiteral("66"));
    floatingBar->addWidget(barLabel);
    auto* panel = new QDockWidget(&frame);
    frame.addDockWidget(Qt::RightDockWidgetArea, panel);
    // Floating only after it is docked, so the panel is a top-level window that still belongs to
    // the frame.
    panel->setFloating(true);
    auto* panelLabel = Tagged(new QLabel(QStringLiteral("panel label")), QStringLiteral("67"));
    panel->setWidget(panelLabel);

    auto* box = Tagged(new QLineEdit(QStringLiteral("123"), &frame), QStringLiteral("83"));
    // Tagged and carrying a numeric tooltip, yet the test expects only the box's contents to be
    // replaced.
    box->setToolTip(QStringLiteral("47"));

    TraduceFormulario(&frame);

    ASSERT_TRUE(floatingBar->isWindow());
    ASSERT_TRUE(panel->isWindow());
    EXPECT_EQ(document->windowTitle(), QStringLiteral("Nuevo 1"));
    EXPECT_EQ(documentLabel->text(), QStringLiteral("document label"));
    EXPECT_EQ(barButton->toolTip(), QStringLiteral("Mostrar/ocultar barras de herramientas y persianas"));
    EXPECT_EQ(barLabel->text(), QStringLiteral("Texto anterior"));
    EXPECT_EQ(panelLabel->text(), QStringLiteral("Texto posterior"));
    EXPECT_EQ(box->text(), QStringLiteral("CLAVE-BASE"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("47"));
}

#include "localisation_test.moc"
