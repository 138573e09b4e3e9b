/*
 * Tests the picture list dialog Form7 against the shared ListaImagenes table and a fake document.
 * The fixture installs FakeDocument through the document provider, writes red PNG files into a
 * temporary folder, and fills ListaImagenes with an empty entry at slot 0 and the pictures from
 * slot 1 on. Each test builds the form with Instance<Form7>, acts through its buttons, list,
 * arrows and boxes, and then compares the list widget, the table and the fake's fields. TearDown
 * drops the form before it clears the provider. One plain test checks FitPicturePreview on its
 * own.
 */
#include "tools/picture_list_dialog.h"

#include "platform/file_filter.h"
#include "shell/control_widgets.h"
#include "shell/state.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Records what the dialog reports back. IMGS returns the count that Holds stored, so the form
// reads the same number as the table. SetIMGS and SetOk keep the count and the answer, and the
// tests read them afterwards.
struct FakeDocument : PictureListDocument {
    Long IMGS() const override { return imgs; }
    void SetIMGS(Long count) override { imgs = count; }
    void SetOk(bool accepted) override { ok = accepted; }
    Long imgs = 0;
    bool ok = false;
};

class PictureList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every Form7 built during a test reads and writes this fixture's fake, not a real
        // document.
        SetPictureListDocumentProvider([this] { return &doc; });
    }
    void TearDown() override
    {
        // The form goes first and the provider is cleared after it, so no later test is left with
        // a pointer to this fixture's doc.
        DropInstance<Form7>();
        SetPictureListDocumentProvider(nullptr);
    }

    // A picture of width x height millimetres (at 10 pixels a millimetre).
    QString Picture(const QString& name, int widthMm, int heightMm)
    {
        // 10000 dots a metre is 10 a millimetre, so the pixel size reads back as millimetres:
        // widthMm 40 gives 400 pixels, which the dialog shows as "Ancho: 40 mm".
        QImage image(widthMm * 10, heightMm * 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.setDotsPerMeterX(10000);
        image.setDotsPerMeterY(10000);
        const QString path = dir.filePath(name);
        // EXPECT rather than ASSERT: a failed write is recorded, but the path is still returned to
        // the caller.
        EXPECT_TRUE(QImageWriter(path, "png").write(image));
        return path;
    }

    // The document holds these pictures, with X = 10 i and Y = 20 i.
    void Holds(const QStringList& paths)
    {
        // Slot 0 is an empty Imagen and the pictures start at slot 1, the same layout Files reads.
        // With three paths the table has four entries, and entry 3 gets X 30 and Y 60.
        ListaImagenes.assign(1, Imagen());
        for (int i = 0; i < paths.size(); ++i)
            ListaImagenes.push_back({paths[i], 10.0 * (i + 1), 20.0 * (i + 1)});
        // The fake's count matches the table, because the dialog takes its picture count from
        // IMGS.
        doc.imgs = static_cast<Long>(paths.size());
    }

    // Row texts as the list widget shows them, in order.
    static QStringList Rows(const Form7& f)
    {
        QStringList rows;
        for (int i = 0; i < f.listado->count(); ++i)
            rows << f.listado->item(i)->text();
        return rows;
    }
    // File names of the table from slot 1 on. Comparing this with Rows checks that the widget
    // mirrors the table.
    static QStringList Files()
    {
        QStringList files;
        for (size_t i = 1; i < ListaImagenes.size(); ++i)
            files << ListaImagenes[i].fichero;
        return files;
    }

    QTemporaryDir dir;
    FakeDocument doc;
};

} // namespace

// With nothing held, the form opens with no row, ImagenActual 0, the delete button and both
// position boxes disabled, and blank sizes. With three pictures it opens on the last one.
TEST_F(PictureList, OpensOnTheLastPictureOrEmpty)
{
    {
        Form7& f = Instance<Form7>();
        EXPECT_EQ(f.listado->count(), 0);
        EXPECT_EQ(f.ImagenActual, 0);
        EXPECT_FALSE(f.Command1[0]->isEnabled());
        EXPECT_FALSE(f.px->isEnabled());
        EXPECT_FALSE(f.py->isEnabled());
        EXPECT_EQ(f.Label2->text(), QStringLiteral("Ancho:   Alto:"));
        EXPECT_TRUE(f.Option1->isChecked());
        EXPECT_TRUE(f.Command1[2]->isDefault());
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Importar gráfico"));
    }
    // Dropping the form makes the next Instance build a new one that reads the list Holds is about
    // to set.
    DropInstance<Form7>();

    Holds({Picture("a.png", 10, 10), Picture("b.png", 20, 10), Picture("c.png", 40, 30)});
    Form7& f = Instance<Form7>();
    EXPECT_EQ(Rows(f), Files());
    EXPECT_EQ(f.NumImagenes, 3);
    // ImagenActual counts table slots from 1, while currentRow counts from 0, so the third picture
    // is 3 here and row 2 there.
    EXPECT_EQ(f.ImagenActual, 3);
    EXPECT_EQ(f.listado->currentRow(), 2);
    EXPECT_EQ(f.px->text(), QStringLiteral("30"));
    EXPECT_EQ(f.py->text(), QStringLiteral("60"));
    EXPECT_TRUE(f.px->isEnabled());
    EXPECT_TRUE(f.Command1[0]->isEnabled());
    EXPECT_EQ(f.Label2->text(), QStringLiteral("Ancho: 40 mm. Alto: 30 mm"));

    // Choosing the first row shows its position.
    f.listado->setCurrentRow(0);
    // Row 0 is slot 1, whose X was set to 10 by Holds and whose picture is 10 by 10 mm.
    EXPECT_EQ(f.ImagenActual, 1);
    EXPECT_EQ(f.px->text(), QStringLiteral("10"));
    EXPECT_EQ(f.Label2->text(), QStringLiteral("Ancho: 10 mm. Alto: 10 mm"));
}

// A value typed in the X box is stored on the current picture before the add. The added picture is
// appended with position 0, 0 and becomes the current one.
TEST_F(PictureList, AddsThroughTheOpenDialog)
{
    Holds({Picture("a.png", 10, 10)});
    Form7& f = Instance<Form7>();
    f.px->setText(QStringLiteral("7.5"));
    const QString added = Picture("new.png", 95, 95);
    auto& files = *testsupport::Services().files;
    // The scripted file service answers the next open request with this path and records the
    // request's title and filter.
    files.expectPath(added);
    f.Command1_Click(1);

    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].title, QStringLiteral("Asociar imagen.."));
    // The filter string is split into Qt name filters so that each entry can be checked: eight in
    // all, with the combined list first.
    const QStringList filters = platform::QtNameFilters(files.requests[0].filter);
    ASSERT_EQ(filters.size(), 8);
    EXPECT_EQ(filters[0], QStringLiteral("Archivos de imágenes (*.BMP *.JPG *.GIF *.WMF *.EMF *.ICO *.CUR)"));
    EXPECT_EQ(filters[4], QStringLiteral("Meta-Archivo de windows (*.WMF)"));
    EXPECT_TRUE(filters[5].endsWith(QStringLiteral("(*.EMF)")));
    EXPECT_EQ(filters[7], QStringLiteral("Archivo de cursor (*.CUR)"));

    EXPECT_EQ(f.NumImagenes, 2);
    EXPECT_EQ(f.ImagenActual, 2);
    EXPECT_EQ(f.FicheroActual, added);
    ASSERT_EQ(ListaImagenes.size(), 3u);
    // The 7.5 typed before the add went to slot 1, the picture that was current then.
    EXPECT_EQ(ListaImagenes[1].x, 7.5);
    EXPECT_EQ(ListaImagenes[2], (Imagen{added, 0, 0}));
    EXPECT_EQ(Rows(f), Files());
    EXPECT_EQ(f.listado->currentRow(), 1);
    EXPECT_EQ(f.px->text(), QStringLiteral("0"));
    EXPECT_EQ(f.py->text(), QStringLiteral("0"));

    // A cancelled open dialog changes nothing.
    files.expectPath(std::nullopt);
    f.Command1_Click(1);
    EXPECT_EQ(f.NumImagenes, 2);
    EXPECT_EQ(ListaImagenes.size(), 3u);
}

// The table file keeps a picture's file name as a quoted 8-bit text: a name it
// would change (and so lose the picture at the next open) is refused when chosen,
// saying why; a name of accented letters and the euro sign is taken.
TEST_F(PictureList, APictureWhoseNameTheTableFileCannotKeepIsRefusedWhenChosen)
{
    Holds({Picture("a.png", 10, 10)});
    Form7& f = Instance<Form7>();
    auto& files = *testsupport::Services().files;
    auto& messages = *testsupport::Services().messages;
    // Each case pairs a file name with the words the refusal uses for its offending character.
    const struct {
        QString name;
        QString what; // as the refusal names it
    } cases[] = {
        {QStringLiteral("dicho \"así\".png"), QStringLiteral("comillas dobles")},
        {QStringLiteral("dos\nlíneas.png"), QStringLiteral("un salto de línea")},
        {QStringLiteral("flecha →.png"), QStringLiteral("«→»")},
        {QStringLiteral("cara 😀.png"), QStringLiteral("«😀»")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // These files are never written, yet the name alone is refused.
        const QString path = dir.filePath(c.name);
        messages.shown.clear();
        files.expectPath(path);
        // Scripts the answer to the message box the refusal shows.
        messages.expect(platform::vbOK);
        f.Command1_Click(1);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text,
                  QStringLiteral("No se puede asociar la imagen %1: el nombre de su archivo contiene %2, que el archivo "
                                 "de la tabla no puede guardar. Cambie el nombre del archivo o de su carpeta.")
                      .arg(path, c.what));
        // After a refusal nothing is added: the count stays 1 and the table keeps its empty slot
        // and one picture.
        EXPECT_EQ(f.NumImagenes, 1);
        EXPECT_EQ(Rows(f), Files());
        ASSERT_EQ(ListaImagenes.size(), 2u);
    }
    messages.shown.clear();
    // This file does exist, so the add goes through with no message.
    const QString kept = Picture(QStringLiteral("año 5 €.png"), 10, 10);
    files.expectPath(kept);
    f.Command1_Click(1);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Files(), (QStringList{ListaImagenes[1].fichero, kept}));
}

// Deleting row 1 removes slot 2, and the later pictures move up with their positions. The
// selection then goes to the last picture, not to the row that was deleted.
TEST_F(PictureList, DeletingSelectsTheLastPicture)
{
    Holds({Picture("a.png", 5, 5), Picture("b.png", 5, 5), Picture("c.png", 5, 5), Picture("d.png", 5, 5)});
    const QStringList start = Files();
    Form7& f = Instance<Form7>();
    f.listado->setCurrentRow(1);
    f.Command1_Click(0);

    EXPECT_EQ(Files(), QStringList({start[0], start[2], start[3]}));
    // Picture c had X 30 in slot 3, and it keeps that X in slot 2.
    EXPECT_EQ(ListaImagenes[2].x, 30);
    EXPECT_EQ(Rows(f), Files());
    EXPECT_EQ(f.NumImagenes, 3);
    EXPECT_EQ(f.ImagenActual, 3);
    EXPECT_EQ(f.listado->currentRow(), 2);
    EXPECT_EQ(f.px->text(), QStringLiteral("40"));

    // Down to an empty list.
    for (int i = 0; i < 3; ++i)
        f.Command1_Click(0);
    // Only the empty slot 0 is left. The preview is cleared and the size label is hidden.
    EXPECT_EQ(ListaImagenes.size(), 1u);
    EXPECT_EQ(f.NumImagenes, 0);
    EXPECT_EQ(f.ImagenActual, 0);
    EXPECT_EQ(f.listado->count(), 0);
    EXPECT_FALSE(f.Command1[0]->isEnabled());
    EXPECT_TRUE(f.Picture1->picture.IsNull());
    EXPECT_TRUE(f.Label2->isHidden());
}

// The arrows swap the current picture with a neighbour, carry its X and Y along, and keep it
// selected. Moves past either end do nothing.
TEST_F(PictureList, ArrowsMoveTheSelectedPictureWithItsPosition)
{
    Holds({Picture("a.png", 5, 5), Picture("b.png", 5, 5), Picture("c.png", 5, 5)});
    const QStringList start = Files();
    Form7& f = Instance<Form7>();

    f.up_DownClick(); // already last
    EXPECT_EQ(Files(), start);
    // From the last place c moves up one, to slot 2, and keeps the X of 30 it had in slot 3.
    f.up_UpClick();
    EXPECT_EQ(Files(), QStringList({start[0], start[2], start[1]}));
    EXPECT_EQ(ListaImagenes[2].x, 30);
    EXPECT_EQ(f.ImagenActual, 2);
    EXPECT_EQ(f.listado->currentRow(), 1);
    EXPECT_EQ(f.px->text(), QStringLiteral("30"));
    EXPECT_EQ(Rows(f), Files());
    // After a move the arrow control is back at 5, so setting 6 counts as the up arrow and 4 as
    // the down arrow, as the lines below use.
    EXPECT_EQ(f.up->value(), 5);

    f.up->setValue(6); // the up arrow itself
    EXPECT_EQ(Files(), QStringList({start[2], start[0], start[1]}));
    EXPECT_EQ(f.up->value(), 5);
    f.up_UpClick(); // already first
    EXPECT_EQ(Files(), QStringList({start[2], start[0], start[1]}));
    f.up->setValue(4); // down arrow
    EXPECT_EQ(Files(), QStringList({start[0], start[2], start[1]}));
    EXPECT_EQ(f.ImagenActual, 2);
}

// The form opens on the last picture, slot 2. Empty, "-" and "4,5" leave the stored value as it
// was, while spaces around a number are accepted.
TEST_F(PictureList, PositionBoxesStoreNumbersAndKeepThemWhileTyping)
{
    Holds({Picture("a.png", 5, 5), Picture("b.png", 5, 5)});
    Form7& f = Instance<Form7>();
    const struct {
        const char* text;
        double stored;
    } cases[] = {{"12.25", 12.25}, {"", 12.25}, {"-", 12.25}, {"-3", -3}, {"1e2", 100}, {"4,5", 100}, {" 0.5 ", 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        f.px->setText(QString::fromLatin1(c.text));
        // Each row is checked against slot 2, the picture the form opened on.
        EXPECT_EQ(ListaImagenes[2].x, c.stored);
    }
    f.py->setText(QStringLiteral("8"));
    EXPECT_EQ(ListaImagenes[2].y, 8);
    // Slot 1 was never current, so it keeps the 10 and 20 that Holds gave it.
    EXPECT_EQ(ListaImagenes[1], (Imagen{ListaImagenes[1].fichero, 10, 20}));
}

// Command1[3] cancels: ok is cleared, the count is not written back even though a picture was
// deleted, and the form is unloaded. Command1[2] accepts and writes the new count.
TEST_F(PictureList, AceptarAnswersOkAndTheCountCancelarOnlyNotOk)
{
    Holds({Picture("a.png", 5, 5), Picture("b.png", 5, 5)});
    {
        Form7& f = Instance<Form7>();
        f.Command1_Click(0);
        // ok is set true first, so the next line shows that Cancelar sets it false.
        doc.ok = true;
        f.Command1_Click(3);
        EXPECT_FALSE(doc.ok);
        EXPECT_EQ(doc.imgs, 2);
        EXPECT_FALSE(f.IsLoaded());
    }
    // Holds runs again because the first part deleted a picture from the table.
    Holds({Picture("a.png", 5, 5), Picture("b.png", 5, 5)});
    Form7& f = Instance<Form7>();
    f.Command1_Click(0);
    // Enter presses the default button; Esc does nothing.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &esc);
    EXPECT_TRUE(f.IsLoaded());
    f.Command1_Click(2);
    EXPECT_TRUE(doc.ok);
    // One of the two pictures was deleted, so the accepted count is 1 and the table keeps slot 0
    // plus one picture.
    EXPECT_EQ(doc.imgs, 1);
    EXPECT_EQ(ListaImagenes.size(), 2u);
    EXPECT_FALSE(f.IsLoaded());
}

// In a 100 by 100 box, pictures up to 95 keep their size. Larger ones shrink so that the long side
// is 90, keeping their proportions. Every result is centred: 200 by 100 becomes 90 by 45 at left 5
// and top 27.5, and 0 by 0 stays 0 by 0 at the centre.
TEST(PicturePreviewFit, ShrinksOnlyWhatTheBoxCannotHold)
{
    const struct {
        double w, h, fitW, fitH;
    } cases[] = {
        {40, 30, 40, 30}, {95, 95, 95, 95}, {200, 100, 90, 45}, {50, 150, 30, 90}, {150, 150, 90, 90}, {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const QRectF r = FitPicturePreview(c.w, c.h, 100, 100);
        EXPECT_DOUBLE_EQ(r.width(), c.fitW);
        EXPECT_DOUBLE_EQ(r.height(), c.fitH);
        EXPECT_DOUBLE_EQ(r.left(), (100 - c.fitW) / 2);
        EXPECT_DOUBLE_EQ(r.top(), (100 - c.fitH) / 2);
    }
}

TEST_F(PictureList, PreviewShowsTheFittedPictureAndKeepsItOnAFailure)
{
    // broken.png is listed first and written afterwards with text that is no image, so loading it
    // fails.
    Holds({Picture("big.png", 200, 100), dir.filePath(QStringLiteral("broken.png")), Picture("small.png", 40, 30)});
    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    Form7& f = Instance<Form7>();
    // The preview box's scale width is about 100 mm, the box used in the fit test.
    const double pw = f.Picture1->ScaleWidth();
    EXPECT_NEAR(pw, 100, 0.1);
    // The form opens on small.png, 40 mm wide, which fits and is centred: its left edge is at 30.
    EXPECT_NEAR(f.Picture1->Image1.width(), 40, 1e-9);
    EXPECT_NEAR(f.Picture1->Image1.left(), (pw - 40) / 2, 1e-9);
    const QImage shown = f.Picture1->grab().toImage();
    // Pixels per millimetre turn positions in mm into widget pixels for the grab. The centre lies
    // on the red picture, while a point 5 mm from the corner lies left of its edge at 30 mm and
    // shows the white background.
    const double pxPerMm = f.Picture1->width() / pw;
    EXPECT_EQ(shown.pixelColor(f.Picture1->width() / 2, f.Picture1->height() / 2), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(int(5 * pxPerMm), int(5 * pxPerMm)), QColor(Qt::white));

    auto& messages = *testsupport::Services().messages;
    messages.expect(platform::vbOK);
    // Selecting the unreadable picture shows a message with error 481. The table keeps the entry,
    // and the preview and size label still show the previous picture.
    f.listado->setCurrentRow(1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("481: ")));
    EXPECT_EQ(ListaImagenes.size(), 4u);
    EXPECT_NEAR(f.Picture1->Image1.width(), 40, 1e-9);
    EXPECT_EQ(f.Label2->text(), QStringLiteral("Ancho: 40 mm. Alto: 30 mm"));

    f.listado->setCurrentRow(0);
    // big.png, 200 by 100 mm, is shrunk to 10 less than the box width and half that in height.
    EXPECT_NEAR(f.Picture1->Image1.width(), pw - 10, 1e-9);
    EXPECT_NEAR(f.Picture1->Image1.height(), (pw - 10) / 2, 1e-9);
    EXPECT_EQ(f.Label2->text(), QStringLiteral("Ancho: 200 mm. Alto: 100 mm"));

    // Fondo blanco switches the box between white and the button face.
    f.Option1->click();
    // The option is a toggle: one click turns it off and the box takes the button colour, and a
    // second click turns it back to white.
    EXPECT_FALSE(f.Option1->isChecked());
    EXPECT_EQ(f.Picture1->palette().color(QPalette::Window), f.palette().color(QPalette::Button));
    f.Option1->click();
    EXPECT_EQ(f.Picture1->palette().color(QPalette::Window), QColor(Qt::white));
}
