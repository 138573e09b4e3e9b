/*
 * Builds the chooser's controls at fixed twip positions and wires each one to a handler, then
 * Form_Load lists the mounted volume roots and opens the current folder. Picking a drive or
 * activating a folder row goes through SetDir1Path, which rebuilds the folder list and, only when
 * the folder really changes, points filePath_ at it and refills the file list with pattern_. A
 * file type option swaps pattern_ and refills the list, and selecting a file writes its full path
 * into archivo. A button stores its index in salida and hides the dialog, Esc acts as Cancelar,
 * and the close box unloads it.
 */
#include "tools/template_chooser.h"

#include "platform/cursors.h"
#include "platform/services.h"
#include "runtime/errors.h"
#include "shell/localisation.h"
#include "shell/twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStorageInfo>

namespace {

// The file list's pattern of each file type option.
constexpr std::array<const char*, 4> kPatterns = {"*.mv0", "*.tv0", "*.gv0", "*.dv0"};

// Plain or bold 8.25-point Arial, shared by the label, frame, options, buttons and file list.
QFont ArialFont(bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    f.setBold(bold);
    return f;
}

// Runs a list change; a failure shows its description as a warning and changes
// nothing further.
template <class F>
void WarnOnFailure(F&& change)
{
    try {
        change();
    } catch (const rt::RuntimeError& e) {
        platform::MsgBox(e.description(), platform::vbExclamation, QStringLiteral("Velantrio"));
    }
}

} // namespace

Form1::Form1() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("Form1"));
    platform::SetFrame(this, platform::FrameKind::Dialog, true);
}

QString Form1::Tag() const
{
    return property("FormTag").toString();
}

void Form1::SetTag(const QString& tag)
{
    // Kept apart from the localisation "Tag", which names a caption id.
    setProperty("FormTag", tag);
}

void Form1::CreateControls()
{
    setFixedSize(TwX(this, 6690), TwY(this, 4455));
    using platform::PlaceTwips;

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    PlaceTwips(Drive1, 105, 90, 3150, 330);
    Dir1 = new QListWidget(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    PlaceTwips(Dir1, 60, 510, 3225, 1290);
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setFont(ArialFont(false));
    PlaceTwips(File1, 3360, 75, 3180, 1770);
    platform::MarkUserRows(Dir1);
    platform::MarkUserRows(File1);

    Label1 = new QLabel(QStringLiteral("Archivo:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setProperty("Tag", QStringLiteral("96"));
    Label1->setFont(ArialFont(false));
    PlaceTwips(Label1, 120, 2040, 795, 240);
    archivo = new QLineEdit(this);
    archivo->setObjectName(QStringLiteral("archivo"));
    PlaceTwips(archivo, 960, 2010, 5595, 300);

    Frame1 = new QGroupBox(QStringLiteral("Tipo de archivo"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setProperty("Tag", QStringLiteral("97"));
    Frame1->setFont(ArialFont(true));
    PlaceTwips(Frame1, 120, 2400, 3975, 1965);
    // index is the option's slot in Option1 and in kPatterns, so the on-screen order (layout,
    // preferences, guides, table) differs from the slots; tag is the localisation caption id.
    const struct {
        int index;
        int tag;
        const char* text;
        double left, top;
    } options[] = {{0, 98, "Maquetación", 420, 375},
                   {3, 99, "Preferencias de documento", 450, 735},
                   {2, 900, "Líneas guía", 420, 1095},
                   {1, 901, "Hoja de datos", 435, 1455}};
    for (const auto& o : options) {
        auto* b = new QRadioButton(QString::fromUtf8(o.text), Frame1);
        b->setObjectName(QStringLiteral("Option1_%1").arg(o.index));
        b->setProperty("Tag", QString::number(o.tag));
        b->setFont(ArialFont(false));
        PlaceTwips(b, o.left, o.top, 3400, 300);
        Option1[static_cast<size_t>(o.index)] = b;
        // The captured slot, not the loop position, picks the pattern in Option1_Click.
        connect(b, &QRadioButton::clicked, this, [this, i = o.index] { Option1_Click(i); });
    }
    // Matches pattern_ starting as kPatterns[0] in Form_Load.
    Option1[0]->setChecked(true);
    // Numbering tables are not templates.
    Option1[1]->setEnabled(false);

    const struct {
        int tag;
        const char* text;
        double top;
    } buttons[] = {{902, "Cargar &plantilla", 2580}, {903, "Cargar &grupo", 3195}, {3, "&Cancelar", 3810}};
    // The loop position is the value Command1_Click stores in salida: 0, 1 or 2.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(buttons[i].text), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setProperty("Tag", QString::number(buttons[i].tag));
        b->setFont(ArialFont(true));
        // Enter is Cancelar whichever button has the focus.
        b->setAutoDefault(i == 2);
        PlaceTwips(b, 4245, buttons[i].top, 2295, 495);
        Command1[static_cast<size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command1[2]->setDefault(true);

    // Fires while Drive1 is being filled unless signals are blocked, which is why Form_Load fills
    // it under a QSignalBlocker.
    connect(Drive1.data(), &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });
    connect(Dir1.data(), &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // Read before the list is rebuilt under the item.
        const QString path = item->data(Qt::UserRole).toString();
        WarnOnFailure([&] { SetDir1Path(path); });
    });
    connect(File1.data(), &QListWidget::itemClicked, this, [this] { File1_Click(); });
    // Both signals update archivo: a click on the row that is already current changes no row, and
    // keyboard moves click nothing.
    connect(File1.data(), &QListWidget::currentRowChanged, this, [this] { File1_Click(); });
}

void Form1::Form_Load()
{
    pattern_ = QString::fromLatin1(kPatterns[0]);
    // A fresh load starts with the "closed otherwise" answer.
    salida = 3;

    const QString start = QDir::currentPath();
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid())
            roots << volume.rootPath();
    roots.removeDuplicates();
    roots.sort();
    // The start folder's volume is added if the mounted list lacks it, so the indexOf below never
    // gives -1.
    const QString startRoot = QStorageInfo(start).rootPath();
    if (!roots.contains(startRoot))
        roots.prepend(startRoot);
    {
        // Without the blocker, setting the index would list the drive root before the start folder
        // is opened.
        const QSignalBlocker quiet(Drive1);
        Drive1->addItems(roots);
        Drive1->setCurrentIndex(static_cast<int>(roots.indexOf(startRoot)));
    }
    // If the start folder can't be listed, a warning shows and both lists stay empty.
    WarnOnFailure([&] { SetDir1Path(start); });
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

void Form1::showEvent(QShowEvent* event)
{
    // Reset at each showing, so a caller sees 3 unless a button is pressed this time.
    salida = 3;
    QDialog::showEvent(event);
    Form_Activate();
}

void Form1::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Translation and title are refreshed whenever the loaded dialog regains activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && IsLoaded())
        Form_Activate();
}

void Form1::Form_Activate()
{
    platform::ResetPointer();
    TraduceFormulario(this);
    setWindowTitle(titulo);
}

void Form1::SetDir1Path(const QString& path)
{
    const QFileInfo info(path);
    // Both checks raise before Dir1 is cleared, so a refused path leaves the list as it was.
    if (!info.exists())
        rt::Raise(rt::ErrPathNotFound);
    QDir dir(info.absoluteFilePath());
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        rt::Raise(rt::ErrPathFileAccess);
    const QStringList subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    const QString folder = dir.absolutePath();

    QStringList chain; // the folder and its ancestors, root first
    // Climbs until a root or a failed cdUp, prepending each step so the chain reads root first.
    for (QDir up(folder);; ) {
        chain.prepend(up.absolutePath());
        if (up.isRoot() || !up.cdUp())
            break;
    }
    Dir1->clear();
    int depth = 0;
    for (const QString& p : chain) {
        // For /home/a the rows are "/", "  home", "    a", and its subfolders follow with depth 3,
        // that is six spaces.
        const QString name = QDir(p).isRoot() ? p : QFileInfo(p).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + name, Dir1);
        item->setData(Qt::UserRole, p);
        ++depth;
    }
    // The current row is the folder itself, the last chain entry.
    Dir1->setCurrentRow(static_cast<int>(chain.size()) - 1);
    for (const QString& sub : subfolders) {
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + sub, Dir1);
        item->setData(Qt::UserRole, dir.filePath(sub));
    }
    // Reopening the same folder only redraws the folder list; the file list and archivo are
    // untouched.
    if (folder != dirPath_) {
        dirPath_ = folder;
        Dir1_Change();
    }
}

void Form1::Drive1_Change()
{
    const QString root = Drive1->currentText();
    WarnOnFailure([&] { SetDir1Path(root); });
}

void Form1::Dir1_Change()
{
    filePath_ = dirPath_;
    FillFileList();
}

void Form1::FillFileList()
{
    // Blocks File1's signals so clearing and refilling don't run File1_Click.
    const QSignalBlocker quiet(File1);
    File1->clear();
    QDir dir(filePath_);
    // Extensions are told apart without regard to case, as the loaders do.
    dir.setNameFilters({pattern_});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    File1->addItems(dir.entryList());
}

void Form1::File1_Click()
{
    const QListWidgetItem* item = File1->currentItem();
    if (!item)
        return;
    const QString folder = filePath_;
    // Avoids a doubled slash at a root: "/" gives "/a.mv0", while "/home" gives "/home/a.mv0".
    archivo->setText(folder.endsWith(u'/') ? folder + item->text() : folder + u'/' + item->text());
}

void Form1::Option1_Click(int Index)
{
    // Out-of-range indices are ignored, leaving the pattern unchanged.
    if (Index < 0 || Index >= static_cast<int>(kPatterns.size()))
        return;
    pattern_ = QString::fromLatin1(kPatterns[static_cast<size_t>(Index)]);
    // Cargar grupo is available only for layout files, option 0.
    Command1[1]->setEnabled(Index == 0);
    filePath_ = dirPath_;
    FillFileList();
}

void Form1::Command1_Click(int Index)
{
    salida = static_cast<Integer>(Index);
    // Only hidden, so the folder, type and archivo remain for the caller and for the next showing.
    hide();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // The close box is no answer: salida stays 3 and the chooser starts afresh.
    Unload();
    event->accept();
}

void Form1::reject()
{
    // Esc is Cancelar.
    if (IsLoaded())
        Command1_Click(2);
}
