/*
 * Runs the picture-list dialog Form7 over the global ListaImagenes, whose elements 1..NumImagenes
 * are the pictures and element 0 a filler. Form_Load takes the count from the document returned by
 * the provider set with SetPictureListDocumentProvider. The list, the up-down control and the
 * Eliminar and Cargar nuevo buttons reorder, remove and add entries in ListaImagenes directly, and
 * the position boxes write the selected entry's x and y as they are typed. MuestraImagen loads the
 * selected file and hands a fitted rectangle to PicturePreviewBox, which paints it. Either answer
 * reports through SetOk and unloads; Aceptar also passes the count through SetIMGS.
 */
#include "tools/picture_list_dialog.h"

#include "document/field_limits.h"
#include "platform/services.h"
#include "platform/units.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "shell/control_widgets.h"
#include "shell/error_reporter.h"
#include "shell/state.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace {

std::function<PictureListDocument*()>& DocumentProvider()
{
    // One provider for the whole program, kept in a function-local static; with none set,
    // Document() returns null and the dialog opens with no pictures.
    static std::function<PictureListDocument*()> provider;
    return provider;
}

PictureListDocument* Document()
{
    return DocumentProvider() ? DocumentProvider()() : nullptr;
}

// The entry of ListaImagenes at a 1-based picture index; error 9 outside the list.
Imagen& Entry(Long index)
{
    // With ListaImagenes of size 3, pictures 1 and 2 exist and index 3 raises 9.
    if (index < 1 || static_cast<size_t>(index) >= ListaImagenes.size())
        rt::Raise(rt::ErrSubscriptOutOfRange);
    return ListaImagenes[static_cast<size_t>(index)];
}

QString PlainNumber(double value)
{
    // Up to 15 significant digits with no fixed decimals, so 12.5 shows as "12.5".
    return QString::number(value, 'g', 15);
}

QString WholeMm(double mm)
{
    // Rounds down: 29.9 mm shows as 29 and -0.5 as -1.
    return QString::number(static_cast<long long>(std::floor(mm)));
}

// The up-down control rests at 5 in its 0..10 range; a step to 6 or 4 is read as up or down, and
// the handler puts it back to 5.
constexpr int kUpDownMiddle = 5;

// Why the table file cannot keep a picture's file name as it stands (it writes a
// double quote as "'", a line end as a blank and a character with no 8-bit form as
// "?", and the picture would be lost at the next open); empty when it can.
QString PictureNameRefusal(const QString& path)
{
    // The checks run in order and only the first problem found is named: a name with both a quote
    // and a line end reports the quote.
    QString what;
    if (path.contains(u'"'))
        what = QStringLiteral("comillas dobles");
    else if (path.contains(u'\n') || path.contains(u'\r'))
        what = QStringLiteral("un salto de línea");
    else if (const QString c = UnstorableCharacter(path); !c.isEmpty())
        what = QStringLiteral("«%1»").arg(c);
    else
        return QString();
    return QStringLiteral("No se puede asociar la imagen %1: el nombre de su archivo contiene %2, que el archivo de "
                          "la tabla no puede guardar. Cambie el nombre del archivo o de su carpeta.")
        .arg(path, what);
}

} // namespace

void SetPictureListDocumentProvider(std::function<PictureListDocument*()> provider)
{
    DocumentProvider() = std::move(provider);
}

QRectF FitPicturePreview(double width, double height, double boxWidth, double boxHeight)
{
    // A picture larger than the box on either side is scaled by its longer side to the inner size,
    // keeping its proportions; a smaller one keeps its size. A 200×100 picture in a 150×150 box
    // becomes 140×70, placed at (5, 40).
    const double innerWidth = boxWidth - 10;
    const double innerHeight = boxHeight - 10;
    double w = width;
    double h = height;
    if (width > boxWidth || height > boxHeight) {
        if (width > height) {
            w = innerWidth;
            h = height * innerWidth / width;
        } else if (width < height) {
            h = innerHeight;
            w = width * innerHeight / height;
        } else {
            w = innerWidth;
            h = innerHeight;
        }
    }
    return QRectF((boxWidth - w) / 2, (boxHeight - h) / 2, w, h);
}

PicturePreviewBox::PicturePreviewBox(QWidget* parent) : QWidget(parent)
{
    // The preview's own background is white, which Option1_Click switches.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

double PicturePreviewBox::ScaleWidth() const
{
    // The box's size in millimetres at its logical DPI, the unit Image1 is given in.
    return platform::PixelsToMm(width(), platform::LogicalDpi(this).x);
}

double PicturePreviewBox::ScaleHeight() const
{
    return platform::PixelsToMm(height(), platform::LogicalDpi(this).y);
}

void PicturePreviewBox::paintEvent(QPaintEvent*)
{
    // Nothing is painted while MuestraImagen recomputes Image1 (Image1Visible false), with no
    // picture, or with an empty rectangle.
    if (!Image1Visible || picture.IsNull() || Image1.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Pixels per millimetre on each axis turn Image1 from millimetres into the box's pixels.
    const double sx = width() / ScaleWidth();
    const double sy = height() / ScaleHeight();
    picture.Draw(painter, QRectF(Image1.x() * sx, Image1.y() * sy, Image1.width() * sx, Image1.height() * sy));
}

Form7::Form7() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("Form7"));
    // A tool window that closes only through Aceptar or Cancelar.
    platform::SetFrame(this, platform::FrameKind::Tool, false);
}

QString Form7::OpenFilter()
{
    return QStringLiteral("Archivos de imágenes |*.BMP;*.JPG;*.GIF;*.WMF;*.EMF;*.ICO;*.CUR"
                          "|Bitmap de windows (*.BMP)|*.BMP"
                          "|Archivo comprimido JPEG (*.JPG)|*.JPG"
                          "|CompuServe GIF (*.GIF)|*.GIF"
                          "|Meta-Archivo de windows (*.WMF)|*.WMF"
                          "|Meta-Archivo mejorado de windows (*.EMF)|*.EMF"
                          "|Archivo de icono (*.ICO)|*.ICO"
                          "|Archivo de cursor (*.CUR)|*.CUR");
}

void Form7::CreateControls()
{
    setWindowTitle(QStringLiteral("Importar gráfico"));
    // The controls were placed for the small dialog font.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    setFixedSize(TwX(this, 7605), TwY(this, 7110));
    auto place = [](QWidget* w, const char* name, int left, int top, int width, int height) {
        w->setObjectName(QString::fromLatin1(name));
        platform::PlaceTwips(w, left, top, width, height);
    };
    auto label = [&](QPointer<QLabel>& l, const char* name, const QString& text, int left, int top, int width, int height) {
        l = new QLabel(text, this);
        l->setAlignment(Qt::AlignCenter);
        place(l, name, left, top, width, height);
    };

    listado = new QListWidget(this);
    listado->setFont(QFont(QStringLiteral("Arial"), 8));
    place(listado, "listado", 60, 60, 6990, 900);
    platform::MarkUserRows(listado);
    label(Label1, "Label1", QStringLiteral("Orden"), 7080, 105, 510, 210);
    up = new UpDownControl(this);
    // The value only rests at the middle; its steps are read as moves, not as a position.
    up->setRange(0, 10);
    up->setValue(kUpDownMiddle);
    place(up, "up", 7215, 420, 240, 435);
    label(Label2, "Label2", QStringLiteral("Ancho:   Alto:"), 60, 1155, 5700, 240);
    Picture1 = new PicturePreviewBox(this);
    Picture1->setToolTip(QStringLiteral("Previo de la imagen seleccionada"));
    place(Picture1, "Picture1", 60, 1440, 5669, 5669);

    const struct {
        const char* text;
        int top;
        int height;
    } buttons[4] = {{"&Eliminar seleccionado", 1455, 630}, {"&Cargar nuevo", 2205, 315}, {"&Aceptar", 6240, 315},
                    {"&Cancelar", 6675, 315}};
    for (int i = 0; i < 4; ++i) {
        Command1[i] = new QPushButton(QString::fromUtf8(buttons[i].text), this);
        place(Command1[i], "Command1", 6150, buttons[i].top, 1215, buttons[i].height);
        Command1[i]->setProperty("Index", i);
        Command1[i]->setAutoDefault(false);
        connect(Command1[i].data(), &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    // Eliminar starts disabled; listado_Click enables it once a row is current.
    Command1[0]->setEnabled(false);
    Command1[2]->setDefault(true);
    // The measured caption decides: when it fits within the button's width less 8 pixels it stays
    // on one line.
    if (QFontMetrics(Command1[0]->font()).horizontalAdvance(Command1[0]->text()) > Command1[0]->width() - 8) {
        // The first button is two lines high so its caption can wrap.
        Command1[0]->setText(QStringLiteral("&Eliminar\nseleccionado"));
    }

    Option1 = new QCheckBox(QStringLiteral("Fondo blanco"), this);
    Option1->setChecked(true);
    place(Option1, "Option1", 6067, 3405, 1500, 225);
    label(Label3, "Label3", QStringLiteral("Posición X"), 6105, 3930, 1275, 240);
    // Both position boxes stay disabled until a picture is selected.
    px = new QLineEdit(QStringLiteral("0"), this);
    px->setEnabled(false);
    place(px, "px", 6060, 4170, 1365, 285);
    label(Label4, "Label4", QStringLiteral("Posición Y"), 6105, 4695, 1275, 240);
    py = new QLineEdit(QStringLiteral("0"), this);
    py->setEnabled(false);
    place(py, "py", 6060, 4935, 1365, 285);

    // currentRowChanged reports -1 when the list empties, which is not taken as a click.
    connect(listado.data(), &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            listado_Click();
    });
    // The handlers reset the value to 5, and the valueChanged that reset emits matches neither
    // branch.
    connect(up.data(), &UpDownControl::valueChanged, this, [this](int value) {
        if (value > kUpDownMiddle)
            up_UpClick();
        else if (value < kUpDownMiddle)
            up_DownClick();
    });
    connect(Option1.data(), &QCheckBox::clicked, this, [this] { Option1_Click(); });
    // Each keystroke in a position box goes straight into the selected entry.
    connect(px.data(), &QLineEdit::textChanged, this, [this] { StorePosition(px, &Imagen::x); });
    connect(py.data(), &QLineEdit::textChanged, this, [this] { StorePosition(py, &Imagen::y); });
}

void Form7::Form_Load()
{
    NumImagenes = 0;
    ImagenActual = 0;
    FicheroActual.clear();
    Image2 = {};
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
    // Trapped covers Entry, which raises 9 when the document's count exceeds the entries
    // ListaImagenes holds.
    Trapped([this] {
        PictureListDocument* doc = Document();
        NumImagenes = doc ? doc->IMGS() : 0;
        for (Long i = 1; i <= NumImagenes; ++i)
            listado->addItem(Entry(i).fichero);
        // The last picture starts selected.
        ImagenActual = NumImagenes;
        if (ImagenActual > 0)
            SelectRow(ImagenActual - 1);
    });
}

void Form7::keyPressEvent(QKeyEvent* event)
{
    // No cancel key: the dialog closes only through its two buttons.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form7::SelectRow(Long row)
{
    // A row outside the list, such as -1 when no picture is left, is ignored.
    if (row < 0 || row >= listado->count())
        return;
    {
        // The row is set with the list's signals blocked and listado_Click called once directly,
        // so selecting from code runs the click exactly once, also when the row was already
        // current.
        const QSignalBlocker quiet(listado);
        listado->setCurrentRow(static_cast<int>(row));
    }
    listado_Click();
}

void Form7::listado_Click()
{
    Command1[0]->setEnabled(true);
    // ImagenActual follows the list's current row, 1-based: row 0 is picture 1.
    ImagenActual = listado->currentRow() + 1;
    if (ImagenActual >= 1 && ImagenActual <= NumImagenes && static_cast<size_t>(ImagenActual) < ListaImagenes.size()) {
        const Imagen entry = ListaImagenes[static_cast<size_t>(ImagenActual)];
        // Showing the position is no edit of it: the boxes show it rounded, and the
        // picture keeps its own until the user types another.
        const QSignalBlocker quietX(px);
        const QSignalBlocker quietY(py);
        px->setText(PlainNumber(entry.x));
        py->setText(PlainNumber(entry.y));
    }
    px->setEnabled(true);
    py->setEnabled(true);
    MuestraImagen();
}

void Form7::StorePosition(QLineEdit* box, double Imagen::*field)
{
    // A box that does not hold a number yet (empty, a lone sign while typing)
    // keeps the stored value.
    double value = 0;
    if (!rt::TryParseNumber(box->text(), value))
        return;
    // With no picture selected the number is not stored.
    if (ImagenActual >= 1 && static_cast<size_t>(ImagenActual) < ListaImagenes.size())
        ListaImagenes[static_cast<size_t>(ImagenActual)].*field = value;
}

void Form7::Command1_Click(int Index)
{
    // The indexes follow the button order set in CreateControls: Eliminar, Cargar nuevo, Aceptar,
    // Cancelar.
    switch (Index) {
    case 0: Eliminar(); break;
    case 1: CargarNuevo(); break;
    case 2: Answer(true); break;
    case 3: Answer(false); break;
    default: break;
    }
}

void Form7::Eliminar()
{
    if (ImagenActual < 1 || ImagenActual > NumImagenes || static_cast<size_t>(NumImagenes) >= ListaImagenes.size())
        return;
    // Rebuilds ListaImagenes without the selected entry, keeping the order and the filler at 0:
    // with A, B, C and B selected, the list becomes filler, A, C and C, the last one, is selected
    // next.
    std::vector<Imagen> rest(1);
    for (Long i = 1; i <= NumImagenes; ++i)
        if (i != ImagenActual)
            rest.push_back(ListaImagenes[static_cast<size_t>(i)]);
    {
        // Blocked so that removing the row does not call listado_Click while NumImagenes and
        // ListaImagenes are still the old ones.
        const QSignalBlocker quiet(listado);
        delete listado->takeItem(static_cast<int>(ImagenActual - 1));
    }
    NumImagenes -= 1;
    ImagenActual = NumImagenes;
    ListaImagenes = std::move(rest);
    if (ImagenActual > 0) {
        SelectRow(ImagenActual - 1);
    } else {
        // With the last picture gone nothing is selected, Eliminar is disabled, and MuestraImagen
        // clears the preview since ImagenActual is 0.
        const QSignalBlocker quiet(listado);
        listado->setCurrentRow(-1);
        Command1[0]->setEnabled(false);
    }
    MuestraImagen();
}

void Form7::CargarNuevo()
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Asociar imagen..");
    request.filter = OpenFilter();
    request.flags = 2;
    const std::optional<QString> chosen = platform::Files().open(request);
    if (!chosen || chosen->isEmpty())
        return;
    // A refused name changes nothing: the list and the count are left as they were.
    if (const QString refusal = PictureNameRefusal(*chosen); !refusal.isEmpty()) {
        platform::MsgBox(refusal, platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Velantrio"));
        return;
    }
    Trapped([&] {
        FicheroActual = *chosen;
        NumImagenes += 1;
        ImagenActual = NumImagenes;
        px->setEnabled(true);
        py->setEnabled(true);
        // ListaImagenes grows by one, and the new entry starts at position 0, 0.
        ListaImagenes.resize(static_cast<size_t>(NumImagenes) + 1);
        ListaImagenes[static_cast<size_t>(NumImagenes)] = Imagen{*chosen, 0, 0};
        {
            const QSignalBlocker quiet(listado);
            listado->addItem(*chosen);
        }
        SelectRow(NumImagenes - 1);
    });
    MuestraImagen();
}

void Form7::up_UpClick()
{
    // Swaps the selected entry with the one above it, so picture 1 never moves up; the selection
    // follows the entry and the list is rebuilt.
    if (ImagenActual > 1 && ImagenActual <= NumImagenes && static_cast<size_t>(ImagenActual) < ListaImagenes.size()) {
        std::swap(ListaImagenes[static_cast<size_t>(ImagenActual)], ListaImagenes[static_cast<size_t>(ImagenActual - 1)]);
        ImagenActual -= 1;
        RellenaLista();
    }
    up->setValue(kUpDownMiddle);
}

void Form7::up_DownClick()
{
    // The mirror of up_UpClick: the last picture never moves down.
    if (ImagenActual >= 1 && ImagenActual < NumImagenes && NumImagenes > 1
        && static_cast<size_t>(ImagenActual + 1) < ListaImagenes.size()) {
        std::swap(ListaImagenes[static_cast<size_t>(ImagenActual)], ListaImagenes[static_cast<size_t>(ImagenActual + 1)]);
        ImagenActual += 1;
        RellenaLista();
    }
    up->setValue(kUpDownMiddle);
}

void Form7::RellenaLista()
{
    {
        const QSignalBlocker quiet(listado);
        listado->clear();
        for (Long i = 1; i <= NumImagenes && static_cast<size_t>(i) < ListaImagenes.size(); ++i)
            listado->addItem(ListaImagenes[static_cast<size_t>(i)].fichero);
    }
    // With ImagenActual 0 the row is -1 and SelectRow ignores it.
    SelectRow(ImagenActual - 1);
    MuestraImagen();
}

void Form7::Option1_Click()
{
    QPalette p = Picture1->palette();
    // Toggles by the preview's current colour, not by the checkbox's state: white switches to the
    // dialog's button colour and back.
    const bool white = p.color(QPalette::Window) == QColor(Qt::white);
    p.setColor(QPalette::Window, white ? palette().color(QPalette::Button) : QColor(Qt::white));
    Picture1->setPalette(p);
}

void Form7::Answer(bool accepted)
{
    // With no document installed the dialog only unloads.
    if (PictureListDocument* doc = Document()) {
        doc->SetOk(accepted);
        // Only the count is handed over here: ListaImagenes was changed in place as the edits were
        // made, whichever answer is given.
        if (accepted)
            doc->SetIMGS(NumImagenes);
    }
    Unload();
}

void Form7::MuestraImagen()
{
    Trapped([this] {
        // With no picture selected the preview is emptied and Image2 reset, so its size is zero.
        if (ImagenActual < 1) {
            Picture1->picture = {};
            Image2 = {};
        } else {
            FicheroActual = Entry(ImagenActual).fichero;
            platform::PictureFile loaded = platform::PictureFile::Load(FicheroActual);
            Picture1->picture = loaded;
            Image2 = loaded;
        }
        const double iw = Image2.WidthMm();
        const double ih = Image2.HeightMm();
        // The preview is hidden while Image1 is recomputed and shown again at the end; a raise in
        // between leaves it hidden.
        Picture1->Image1Visible = false;
        Picture1->Image1 = FitPicturePreview(iw, ih, Picture1->ScaleWidth(), Picture1->ScaleHeight());
        // The size label changes only while FicheroActual is not empty, and a zero width or height
        // hides it instead of showing 0 mm.
        if (!FicheroActual.isEmpty()) {
            if (ih != 0 && iw != 0) {
                Label2->setText(QStringLiteral("Ancho: ") + WholeMm(iw) + QStringLiteral(" mm. Alto: ") + WholeMm(ih)
                                + QStringLiteral(" mm"));
                Label2->setVisible(true);
            } else {
                Label2->setVisible(false);
            }
        }
        Picture1->Image1Visible = true;
        Picture1->update();
    });
}
