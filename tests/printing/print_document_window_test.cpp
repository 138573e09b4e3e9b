// The print command and the preview of the main window on a real document window:
// its records, table and view reach the job and the preview, and the job's output
// is read back from the PDF the built-in printer writes.

#include "print_window_fixture.h"

#include "platform/units.h"
#include "shell/localisation.h"
#include "support/document_fixtures.h"
#include "support/metafiles.h"
#include "tools/picture_list_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>

#include <algorithm>

#include <unistd.h>

using namespace doctest;
using printtest::Drawn;
using printtest::TextsOf;
using printtest::g_active;
using testsupport::RecordingDeviceContext;

namespace {


// The words of a text, sorted.
QStringList Words(const QString& text)
{
    QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    words.sort();
    return words;
}

// What each of the 4 sheets carries: 2 clones a sheet, 7 rows; the header label once a
// sheet, the label before the number field on every clone, and past the table's end
// (the second clone of sheet 4) no number and nothing after it.
const QString kSheets[] = {
    QStringLiteral("LOTERIA SORTEO SORTEO N001 S101 K1 N002 S102 K2"),
    QStringLiteral("LOTERIA SORTEO SORTEO N003 S103 K3 N004 S104 K4"),
    QStringLiteral("LOTERIA SORTEO SORTEO N005 S105 K5 N006 S106 K6"),
    QStringLiteral("LOTERIA SORTEO SORTEO N007 S107 K7"),
};

// A sheet as a picture box whose drawing the test watches.
class WatchedSheet : public platform::PictureBoxWidget {
public:
    using PictureBoxWidget::PictureBoxWidget;
    platform::DeviceContext& hDC() override { return recorder; }
    RecordingDeviceContext recorder{PictureBoxWidget::hDC()};
};

bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

// The smallest rectangle holding every red pixel of a picture.
QRect RedExtent(const QImage& image)
{
    QRect extent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsRed(image.pixel(x, y)))
                extent |= QRect(x, y, 1, 1);
    return extent;
}

// The rectangles of the pictures drawn in a list of calls: x, y, width, height.
std::vector<QRect> PicturesOf(const std::vector<RecordingDeviceContext::Call>& calls)
{
    std::vector<QRect> drawn;
    for (const auto& c : calls)
        if (c.name == QLatin1String("DrawPicture"))
            drawn.emplace_back(int(c.args.at(0)), int(c.args.at(1)), int(c.args.at(2)), int(c.args.at(3)));
    return drawn;
}

// How many pictures each of the first `pages` pages of a PDF paints, as pdfimages lists them.
std::vector<int> PicturesPerPage(const QString& pdf, int pages)
{
    std::vector<int> count(size_t(pages), 0);
    const QStringList lines = printtest::RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(u'\n', Qt::SkipEmptyParts);
    // Two lines of headings, then a picture a line, its page first.
    for (const QString& line : lines.mid(2)) {
        const int page = line.section(u' ', 0, 0, QString::SectionSkipEmpty).toInt();
        if (page >= 1 && page <= pages)
            ++count[size_t(page - 1)];
    }
    return count;
}

// What the user does in the print window: every sheet, sheets 2 to 3, one test page.
void EverySheet(Imprimir& d)
{
    d.Aceptar_Click();
}

void SheetsTwoToThree(Imprimir& d)
{
    d.Option2[1]->setChecked(true);
    d.Desde->setText(QStringLiteral("2"));
    d.Hasta->setText(QStringLiteral("3"));
    d.Aceptar_Click();
}

std::function<void(Imprimir&)> TestPage(int sheet)
{
    return [sheet](Imprimir& d) {
        d.prueba->setText(QString::number(sheet));
        d.Command2_Click();
    };
}

class PrintDocumentWindow : public printtest::PrintWindowTest {
protected:
    void TearDown() override
    {
        DropInstance<Form7>();
        PrintWindowTest::TearDown();
    }

    // The files of a document of two clones across a sheet: a header label, a label,
    // then number, series and key; shape changes its preferences before they are written.
    QString Write(const QString& name, Long rows, const std::vector<Imagen>& pictures,
                  const std::function<void(Preferencias&)>& shape = {})
    {
        Preferencias p = RoundPreferences();
        p.Dh = p.dV = 0;
        p.clonesh = 1;
        p.clonesv = 0;
        p.x1h = p.y1h = p.x1v = p.y1v = 0;
        p.x2h = p.y2h = p.x2v = p.y2v = 100;
        p.ascendente = p.paginanormal = true;
        p.fonttransp = true;
        if (shape)
            shape(p);
        if (shape)
            shape(p);
        auto field = [](Integer tipo, double y, const QString& antes) {
            Campo c = NumberField(1, 15, y);
            c.tipo = tipo;
            c.anterior = antes;
            return Stored(c);
        };
        Campo header = LabelField(QStringLiteral("LOTERIA"), 40, 10);
        // Element 0 of the list is unused: the fields are 1..n.
        return WriteDocument(name, p,
                             {StoredField{}, Stored(header), Stored(LabelField(QStringLiteral("SORTEO"), 15, 20)),
                              field(CampoNumero, 30, QStringLiteral("N")), field(CampoSerie, 40, QStringLiteral("S")),
                              field(CampoClave, 50, QString())},
                             Table(rows), pictures);
    }

    // That document opened in a window of its own, the active one.
    Form3& Open(const QString& name, Long rows = 7, const std::vector<Imagen>& pictures = std::vector<Imagen>(1),
                const std::function<void(Preferencias&)>& shape = {})
    {
        const QString path = Write(name, rows, pictures, shape);
        Form3& w = NewWindow();
        // The sheets are printed with the document's own three-digit mask.
        w.AbreDocumento(path);
        g_active = &w;
        return w;
    }

    // A document of one clone a sheet and one row a sheet: its number after an "N" and
    // below it its key after a "K", the key keyX mm from the left edge of a paper
    // `width` mm across. With two numbers, a second number and its key below those:
    // two rows a sheet.
    Form3& OpenKeys(const QString& name, double width, double keyX, const QStringList& keys, int numbers = 1)
    {
        Campo key = NumberField(1, keyX, 30);
        key.tipo = CampoClave;
        key.anterior = QStringLiteral("K");
        Tabla table = Table(Long(keys.size()));
        for (qsizetype r = 0; r < keys.size(); ++r)
            table.fila[size_t(r) + 1].clave = keys[r];
        Campo number = NumberField(1, 6, 20);
        number.anterior = QStringLiteral("N");
        std::vector<StoredField> fields{StoredField{}, Stored(number), Stored(key)};
        if (numbers == 2) {
            number.numcampo = 2;
            number.y = 40;
            key.y = 50;
            fields.insert(fields.end(), {Stored(number), Stored(key)});
        }
        return OpenSheet(name, width, fields, table);
    }

    // A document of one clone a sheet on a paper `width` mm across, with these
    // fields (element 0 unused) and table, opened in a window of its own, the active one.
    Form3& OpenSheet(const QString& name, double width, const std::vector<StoredField>& fields, const Tabla& table)
    {
        Preferencias p = RoundPreferences();
        p.anchopapel = width;
        p.H = width - 10;
        p.Dh = p.dV = 0;
        p.clonesh = p.clonesv = 0;
        p.ascendente = p.paginanormal = true;
        p.fonttransp = true;
        p.base = table.base;
        const QString path = WriteDocument(name, p, fields, table);
        Form3& w = NewWindow();
        w.AbreDocumento(path);
        g_active = &w;
        return w;
    }

    // The print command played up to the question before the job, answered Cancelar:
    // gives what it said. No PDF file is asked for and none is written.
    QString CancelledPrint(const std::function<void(Imprimir&)>& play)
    {
        const QString pdf = dir.filePath(QStringLiteral("salida.pdf"));
        QFile::remove(pdf);
        const size_t before = services().messages->shown.size();
        services().messages->expect(platform::vbCancel);
        services().dialogs->expect([play](QWidget* window) { play(*static_cast<Imprimir*>(window)); });
        Instance<frmMain>().a10_Click();
        EXPECT_FALSE(QFile::exists(pdf));
        return services().messages->shown.size() == before + 1 ? services().messages->shown.back().text : QString();
    }

    // The preview asked for and its question answered Cancelar: gives what it said.
    // No preview opens.
    QString CancelledPreview()
    {
        const size_t before = services().messages->shown.size();
        services().messages->expect(platform::vbCancel);
        Instance<frmMain>().vistapreliminar();
        EXPECT_FALSE(PeekInstance<previo>() && PeekInstance<previo>()->IsLoaded());
        return services().messages->shown.size() == before + 1 ? services().messages->shown.back().text : QString();
    }

    // Prints the active document through the print command into a PDF file; gives its path.
    QString PrintPdf(std::function<void(Imprimir&)> play)
    {
        const QString pdf = dir.filePath(QStringLiteral("salida.pdf"));
        QFile::remove(pdf);
        services().dialogs->expect([play](QWidget* window) { play(*static_cast<Imprimir*>(window)); });
        services().files->expectPath(pdf);
        Instance<frmMain>().a10_Click();
        return pdf;
    }

    // The numbers printed on the pages, sorted.
    static std::string NumbersOf(const std::vector<QStringList>& pages)
    {
        QStringList numbers;
        for (const QStringList& page : pages)
            for (const QString& word : page)
                if (word.startsWith(u'N'))
                    numbers << word;
        numbers.sort();
        return numbers.join(u' ').toStdString();
    }

    // Prints the active document through the print command into a PDF file; gives
    // the words of every page, the pages pdfinfo counts first.
    std::vector<QStringList> PrintToPdf(std::function<void(Imprimir&)> play)
    {
        const QString pdf = PrintPdf(std::move(play));
        const QString info = printtest::RunTool(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        if (!pages.hasMatch())
            return {};
        std::vector<QStringList> out;
        for (int page = 1; page <= pages.captured(1).toInt(); ++page)
            out.push_back(Words(printtest::RunTool(QStringLiteral("pdftotext"),
                                                   {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                    QString::number(page), pdf, QStringLiteral("-")})));
        return out;
    }
};

} // namespace

TEST_F(PrintDocumentWindow, ThePrintCommandPrintsTheChosenSheetsWithTheirNumbers)
{
    Form3& w = Open(QStringLiteral("loteria.dv0"));
    struct Case {
        const char* what;
        std::function<void(Imprimir&)> play;
        std::vector<int> sheets;
    } cases[] = {
        {"every sheet", EverySheet, {0, 1, 2, 3}},
        {"a range", SheetsTwoToThree, {1, 2}},
        {"a test page", TestPage(4), {3}},
    };
    for (const Case& c : cases) {
        const std::vector<QStringList> pages = PrintToPdf(c.play);
        ASSERT_EQ(pages.size(), c.sheets.size()) << c.what;
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(pages[i], Words(kSheets[c.sheets[i]])) << c.what << ", page " << i + 1;
        EXPECT_EQ(ImpPaginas, 4) << c.what;
        EXPECT_FALSE(PeekInstance<Imprimir>()->IsLoaded()) << c.what;
    }
    EXPECT_TRUE(services().messages->shown.empty());
    EXPECT_EQ(services().files->requests.back().fileName, Path(QStringLiteral("loteria.pdf")));
    EXPECT_EQ(w.Caption(), Path(QStringLiteral("loteria")));
}

// A clone zone 400 mm wide puts the second clone of each sheet 200 mm to the right,
// off the A4 paper. Before a print, a test page or the preview the user is told how
// many fields of which sheets, and Cancelar prints (or shows) nothing and leaves
// the view as it was; Aceptar prints as before. Behind the question, and behind the
// PDF file's dialog, the page shows as the user left it, at 55 % and scrolled.
TEST_F(PrintDocumentWindow, FieldsBeyondThePaperAreSaidBeforeEveryJob)
{
    frmMain& main = Instance<frmMain>();
    Form3& w = Open(QStringLiteral("fuera.dv0"), 7, std::vector<Imagen>(1), [](Preferencias& p) {
        p.x2h = 400;
        p.zoom = 55;
    });
    const Integer zoom = w.Zoom;
    ASSERT_EQ(zoom, 55);
    w.HScroll1->setValue(w.HScroll1->value() + 17);
    w.VScroll1->setValue(w.VScroll1->value() + 11);
    const int hscroll = w.HScroll1->value();
    const int vscroll = w.VScroll1->value();
    const QImage page = w.Picture2->grab().toImage();
    int behind = 0;
    const auto asLeft = [&] {
        ++behind;
        EXPECT_EQ(w.Zoom, zoom) << "behind what asks";
        EXPECT_EQ(w.HScroll1->value(), hscroll);
        EXPECT_EQ(w.VScroll1->value(), vscroll);
        EXPECT_TRUE(w.Picture2->grab().toImage() == page) << "the page behind what asks is not the user's";
    };
    services().messages->whileShown = [&](const testsupport::ScriptedMessages::Shown&) { asLeft(); };
    services().files->whileShown = [&](const platform::FileDialogRequest&) { asLeft(); };
    auto said = [](const char* where, const char* question) {
        return QString::fromUtf8(where)
            + QStringLiteral(" fuera del papel de 210 × 297 mm, del todo o en parte: lo que quede fuera del papel no se "
                             "imprimirá.\n\n")
            + QString::fromUtf8(question);
    };
    // Sheets 1 to 3 carry 9 fields, the 4 of the second clone off the paper; sheet 4
    // has no row for the second clone, which prints only its label there.
    const struct {
        const char* what;
        std::function<void(Imprimir&)> play;
        QString message;
        std::vector<int> sheets; // printed on Aceptar
    } jobs[] = {
        {"every sheet", EverySheet,
         said("En las páginas 1 a 4, 4 de los 9 campos de la hoja quedan", "¿Imprimir de todos modos?"), {1, 2, 3, 4}},
        {"a range", SheetsTwoToThree,
         said("En las páginas 2 a 3, 4 de los 9 campos de la hoja quedan", "¿Imprimir de todos modos?"), {2, 3}},
        {"a test page of the last sheet", TestPage(4),
         said("En la página 4, 1 de los 6 campos de la hoja queda", "¿Imprimir de todos modos?"), {4}},
    };
    const QString pdf = dir.filePath(QStringLiteral("salida.pdf"));
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.what);
        // Cancelar: no file is asked for, nothing is written.
        QFile::remove(pdf);
        services().messages->shown.clear();
        services().messages->expect(platform::vbCancel);
        services().dialogs->expect([&job](QWidget* window) { job.play(*static_cast<Imprimir*>(window)); });
        main.a10_Click();
        ASSERT_EQ(services().messages->shown.size(), 1u);
        EXPECT_EQ(services().messages->shown[0].text, job.message);
        EXPECT_EQ(services().messages->shown[0].style, platform::vbOKCancel | platform::vbExclamation);
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_EQ(w.Zoom, zoom);
        EXPECT_TRUE(main.Timer1.Enabled());

        // Aceptar: every sheet asked for, with the numbers of the first clone on it.
        services().messages->expect(platform::vbOK);
        const std::vector<QStringList> pages = PrintToPdf(job.play);
        ASSERT_EQ(pages.size(), job.sheets.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            const int row = 2 * job.sheets[i] - 1;
            for (const QString& word : {QStringLiteral("N00%1").arg(row), QStringLiteral("S%1").arg(100 + row),
                                        QStringLiteral("K%1").arg(row)})
                EXPECT_TRUE(pages[i].contains(word)) << "sheet " << job.sheets[i] << " lacks " << word.toStdString();
        }
        EXPECT_EQ(services().messages->shown.size(), 2u);
    }

    // The preview asks about every sheet before it opens.
    const QString preview = said("En las páginas 1 a 4, 4 de los 9 campos de la hoja quedan", "¿Previsualizar de todos modos?");
    services().messages->shown.clear();
    services().messages->expect(platform::vbCancel);
    main.vistapreliminar();
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_EQ(services().messages->shown[0].text, preview);
    EXPECT_FALSE(PeekInstance<previo>() && PeekInstance<previo>()->IsLoaded());
    EXPECT_EQ(w.Zoom, zoom);
    services().messages->expect(platform::vbOK);
    main.vistapreliminar();
    ASSERT_EQ(services().messages->shown.size(), 2u);
    EXPECT_EQ(services().messages->shown[1].text, preview);
    ASSERT_TRUE(PeekInstance<previo>() && PeekInstance<previo>()->IsLoaded());
    EXPECT_EQ(w.PAGIN, 4);
    services().messages->whileShown = nullptr;
    services().files->whileShown = nullptr;
    EXPECT_EQ(behind, 3 * 3 + 2) << "three questions and a file dialog for each job, and two questions for the preview";
    EXPECT_EQ(w.Zoom, zoom);
    EXPECT_EQ(w.HScroll1->value(), hscroll);
    EXPECT_EQ(w.VScroll1->value(), vscroll);
}

// A key wider on one page than on every other runs off the paper on that page
// alone: a print of every page, a test page of that one and the preview say that
// page, and Cancelar prints nothing; the page before it alone asks nothing; Aceptar
// prints every page as before, that key running off the paper.
TEST_F(PrintDocumentWindow, AKeyWiderOnOnePageIsSaidForThatPage)
{
    QStringList keys(22, QStringLiteral("IIIIIIII"));
    keys[19] = QStringLiteral("WWWWWWWW");
    const struct {
        const char* what;
        double width; // of the paper, 297 mm high
        double keyX;
        QStringList keys; // one row, one sheet each
        int widePage;
    } shapes[] = {
        {"a 25 mm paper, the 20th of 22 keys", 25, 6, keys, 20},
        {"A4, the middle one of three keys", 210, 185,
         {QStringLiteral("IIIJ11111"), QStringLiteral("WWWM00000"), QStringLiteral("IIIL11111")}, 2},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.what);
        Form3& w = OpenKeys(QStringLiteral("claves%1.dv0").arg(s.widePage), s.width, s.keyX, s.keys);
        const QString said = QStringLiteral("En la página %1, 1 de los 2 campos de la hoja queda fuera del papel de "
                                            "%2 × 297 mm, del todo o en parte: lo que quede fuera del papel no se "
                                            "imprimirá.\n\n")
                                 .arg(s.widePage)
                                 .arg(s.width);
        services().messages->shown.clear();
        EXPECT_EQ(CancelledPrint(EverySheet), said + QStringLiteral("¿Imprimir de todos modos?"));
        EXPECT_EQ(CancelledPrint(TestPage(s.widePage)), said + QStringLiteral("¿Imprimir de todos modos?"));
        EXPECT_EQ(CancelledPreview(), said + QStringLiteral("¿Previsualizar de todos modos?"));

        const std::vector<QStringList> before = PrintToPdf(TestPage(s.widePage - 1));
        EXPECT_EQ(services().messages->shown.size(), 3u);
        ASSERT_EQ(before.size(), 1u);
        EXPECT_TRUE(before[0].contains(QStringLiteral("K") + s.keys[s.widePage - 2]));

        services().messages->expect(platform::vbOK);
        const std::vector<QStringList> pages = PrintToPdf(EverySheet);
        EXPECT_EQ(services().messages->shown.size(), 4u);
        ASSERT_EQ(pages.size(), size_t(s.keys.size()));
        for (qsizetype p = 0; p < s.keys.size(); ++p) {
            SCOPED_TRACE(pages[size_t(p)].join(u' ').toStdString());
            EXPECT_TRUE(pages[size_t(p)].contains(QStringLiteral("N%1").arg(p + 1, 3, 10, QChar(u'0'))));
            const QString key = QStringLiteral("K") + s.keys[p];
            // The wide key as far as the paper goes.
            const qsizetype shown = p + 1 == s.widePage ? 4 : key.size();
            EXPECT_TRUE(std::any_of(pages[size_t(p)].begin(), pages[size_t(p)].end(),
                                    [&](const QString& word) { return word.startsWith(key.left(shown)); }));
        }
        w.Modificado = false;
        ASSERT_TRUE(w.Unload());
        g_active = nullptr;
    }
}

// Two numbers a sheet, each with its key of one kind below it: each key is measured
// on the rows of its own number, so a key wide on one row is said on that row's
// sheet, as one field.
TEST_F(PrintDocumentWindow, EachKeyIsMeasuredOnTheRowsOfItsOwnNumber)
{
    const struct {
        const char* what;
        int wideRow; // of 6, two a sheet
    } cases[] = {
        {"the first number's row of sheet 2", 3},
        {"the second number's row of sheet 2", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList keys(6, QStringLiteral("IIIJ11111"));
        keys[c.wideRow - 1] = QStringLiteral("WWWM00000");
        Form3& w = OpenKeys(QStringLiteral("dos%1.dv0").arg(c.wideRow), 210, 185, keys, 2);
        services().messages->shown.clear();
        EXPECT_EQ(CancelledPrint(EverySheet),
                  QStringLiteral("En la página 2, 1 de los 4 campos de la hoja queda fuera del papel de 210 × 297 mm, "
                                 "del todo o en parte: lo que quede fuera del papel no se imprimirá.\n\n"
                                 "¿Imprimir de todos modos?"));
        w.Modificado = false;
        ASSERT_TRUE(w.Unload());
        g_active = nullptr;
    }
}

// A text that runs off the paper only from some page on, by its value or by the text
// after it, is said for those pages: each field is measured with the texts it prints
// itself on each page. A 12-point digit is 2.35 mm wide, and each field's right edge
// lies about half a digit within or beyond the paper's 210 mm.
TEST_F(PrintDocumentWindow, ATextWiderFromSomePageOnIsSaidForThosePages)
{
    const auto field = [](Integer tipo, double x, double y, const QString& before, const QString& after) {
        Campo c = NumberField(1, x, y);
        c.tipo = tipo;
        c.anterior = before;
        c.posterior = after;
        return Stored(c);
    };
    const StoredField number = field(CampoNumero, 6, 20, QStringLiteral("N"), QString());
    const StoredField nearTheEdge = field(CampoNumero, 210 - 16, 20, QStringLiteral("N"), QString());
    Tabla toOneHundredThousand = Table(10); // "N99995" to "N100004", one a page: 17.2 mm from page 6 on
    toOneHundredThousand.base = 99995;
    // The same numbers in two series of five fractions, as a generated table has them:
    // "N100000" shares its fraction with "N99995".
    Tabla twoSeries = toOneHundredThousand;
    for (Long r = 1; r <= twoSeries.filas; ++r) {
        twoSeries.fila[size_t(r)].serie = (r - 1) / 5 + 1;
        twoSeries.fila[size_t(r)].fraccion = (r - 1) % 5 + 1;
    }
    Tabla oneSeries = Table(10); // fractions 1 to 10 of series 1: "F10", 7.3 mm, on page 10
    for (FilaTabla& row : oneSeries.fila)
        row.serie = 1;
    const struct {
        const char* what;
        std::vector<StoredField> fields;
        Tabla table;
        Long wideFrom;
        const char* said;
    } cases[] = {
        {"a number that gains a digit", {StoredField{}, nearTheEdge}, toOneHundredThousand, 6,
         "En las páginas 6 a 10, el campo de la hoja queda"},
        {"a number that gains a digit where fractions repeat every series", {StoredField{}, nearTheEdge}, twoSeries, 6,
         "En las páginas 6 a 10, el campo de la hoja queda"},
        {"a fraction of a series that stays", {StoredField{}, number, field(CampoFraccion, 210 - 6.1, 30, QStringLiteral("F"), QString())},
         oneSeries, 10, "En la página 10, 1 de los 2 campos de la hoja queda"},
        {"a number like the one before it but for its text after",
         {StoredField{}, number, field(CampoNumero, 210 - 16 - 8.2, 30, QStringLiteral("N"), QStringLiteral("-FIN"))},
         toOneHundredThousand, 6, "En las páginas 6 a 10, 1 de los 2 campos de la hoja queda"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form3& w = OpenSheet(QStringLiteral("ancho%1.dv0").arg(++n), 210, c.fields, c.table);
        services().messages->shown.clear();
        EXPECT_EQ(CancelledPrint(EverySheet),
                  QString::fromUtf8(c.said)
                      + QStringLiteral(" fuera del papel de 210 × 297 mm, del todo o en parte: lo que quede fuera del "
                                       "papel no se imprimirá.\n\n¿Imprimir de todos modos?"));
        // The page before prints with no question.
        EXPECT_EQ(PrintToPdf(TestPage(int(c.wideFrom) - 1)).size(), 1u);
        EXPECT_EQ(services().messages->shown.size(), 1u);
        w.Modificado = false;
        ASSERT_TRUE(w.Unload());
        g_active = nullptr;
    }
}

// The table file's pictures print on every page in every area. One beyond the paper
// is said before a print or the preview, with any fields beyond; Cancelar prints
// nothing and Aceptar prints what it printed before, each picture painted on every
// page. 0.3 mm inside the paper's edge asks nothing.
TEST_F(PrintDocumentWindow, APictureBeyondThePaperIsSaidBeforeEveryJob)
{
    // 96 x 96 pixels at 96 an inch: 25.4 mm square. The area's corner lies 5 mm in
    // from the paper's left edge.
    const QString square = Path(QStringLiteral("cuadro.png"));
    QImage picture(96, 96, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    ASSERT_TRUE(picture.save(square));
    const QString asked = QStringLiteral(" fuera del papel de 210 × 297 mm, del todo o en parte: lo que quede fuera "
                                         "del papel no se imprimirá.\n\n");
    const struct {
        const char* what;
        double x;      // of the second picture, from the area's corner
        double zone;   // the clone zone's width: 400 puts the second clone 200 mm across
        const char* said; // nothing asked when null
    } cases[] = {
        {"0.3 mm inside the right edge", 210 - 5 - 25.4 - 0.3, 100, nullptr},
        {"0.3 mm past the right edge", 210 - 5 - 25.4 + 0.3, 100,
         "En las páginas 1 a 4, 1 de las 2 imágenes de la hoja queda"},
        {"0.3 mm inside the left edge", -4.7, 100, nullptr},
        {"0.3 mm past the left edge", -5.3, 100, "En las páginas 1 a 4, 1 de las 2 imágenes de la hoja queda"},
        {"at 250 mm, with the second clone's fields", 250, 400,
         "En las páginas 1 a 4, 4 de los 9 campos y 1 de las 2 imágenes de la hoja quedan"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form3& w = Open(QStringLiteral("imagen%1.dv0").arg(++n), 7,
                        {Imagen{}, Imagen{square, 50, 60}, Imagen{square, c.x, 60}},
                        [&c](Preferencias& p) { p.x2h = c.zone; });
        ASSERT_EQ(w.IMGS, 2);
        services().messages->shown.clear();
        if (c.said) {
            const QString said = QString::fromUtf8(c.said) + asked;
            EXPECT_EQ(CancelledPrint(EverySheet), said + QStringLiteral("¿Imprimir de todos modos?"));
            EXPECT_EQ(CancelledPreview(), said + QStringLiteral("¿Previsualizar de todos modos?"));
            services().messages->expect(platform::vbOK);
        }
        const std::vector<QStringList> pages = PrintToPdf(EverySheet);
        EXPECT_EQ(services().messages->shown.size(), c.said ? 3u : 0u);
        ASSERT_EQ(pages.size(), 4u);
        for (size_t i = 0; i < pages.size(); ++i) {
            if (c.zone == 100)
                EXPECT_EQ(pages[i], Words(kSheets[i])) << "page " << i + 1;
            else
                EXPECT_TRUE(pages[i].contains(QStringLiteral("N00%1").arg(2 * i + 1))) << "page " << i + 1;
        }
        EXPECT_EQ(PicturesPerPage(dir.filePath(QStringLiteral("salida.pdf")), 4), std::vector<int>(4, 2));
        w.Modificado = false;
        ASSERT_TRUE(w.Unload());
        g_active = nullptr;
    }
}

// A PDF file chosen for a print that is one of an open document's files, by its
// name, through a hard or a symbolic link, or spelt another way, is refused as Save
// As refuses it: the document's files stay as they were and nothing is printed.
TEST_F(PrintDocumentWindow, ThePdfOfAPrintNeverReplacesAnOpenDocumentsFile)
{
    frmMain& main = Instance<frmMain>();
    // Opened by Archivo > Abrir: one of the main window's documents, the one it makes last.
    SetActiveDocumentProvider([] { return UltimoDoc; });
    services().files->expectPath(Write(QStringLiteral("sorteo.dv0"), 7, std::vector<Imagen>(1)));
    main.comun(1, 2);
    ASSERT_EQ(main.mdiArea->subWindowList().size(), 1);
    Form3& w = *UltimoDoc;
    ASSERT_EQ(w.Tbl.filas, 7);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("otra")));
    ASSERT_EQ(::link(QFile::encodeName(Path(QStringLiteral("sorteo.dv0"))).constData(),
                     QFile::encodeName(Path(QStringLiteral("duro.pdf"))).constData()),
              0);
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("sorteo.mv0")), Path(QStringLiteral("simbolico.pdf"))));
    const QStringList own = {Path(QStringLiteral("sorteo.dv0")), Path(QStringLiteral("sorteo.mv0")),
                             Path(QStringLiteral("sorteo.tv0"))};
    std::vector<QByteArray> before;
    for (const QString& file : own)
        before.push_back(testsupport::ReadBytes(file));
    for (const char* chosen : {"duro.pdf", "simbolico.pdf", "sorteo.tv0", "otra/../sorteo.mv0"}) {
        SCOPED_TRACE(chosen);
        services().messages->shown.clear();
        services().messages->expect(platform::vbOK);
        services().dialogs->expect([](QWidget* window) { EverySheet(*static_cast<Imprimir*>(window)); });
        services().files->expectPath(Path(QString::fromUtf8(chosen)));
        main.a10_Click();
        ASSERT_EQ(services().messages->shown.size(), 1u);
        EXPECT_EQ(services().messages->shown[0].text, Texto(141));
        for (qsizetype i = 0; i < own.size(); ++i)
            EXPECT_EQ(testsupport::ReadBytes(own[i]), before[size_t(i)]) << own[i].toStdString();
        EXPECT_FALSE(PeekInstance<Progreso>() && PeekInstance<Progreso>()->IsLoaded());
    }
    EXPECT_FALSE(w.Modificado);
    // Another file prints.
    EXPECT_EQ(PrintToPdf(EverySheet).size(), 4u);
}

// A PDF into a folder that is not there (typed into the save dialog, which makes no
// folder): the job's failure names the folder and says that folders are made
// outside the program, with no progress window behind it still saying the job goes
// on. Nothing is made.
TEST_F(PrintDocumentWindow, APdfIntoAFolderNotThereNamesItAndSaysWhereFoldersAreMade)
{
    Open(QStringLiteral("carpeta.dv0"));
    const QString folder = dir.filePath(QStringLiteral("falta/aun"));
    services().messages->shown.clear();
    QStringList behind;
    services().messages->whileShown = [&behind](const testsupport::ScriptedMessages::Shown&) {
        if (Progreso* p = PeekInstance<Progreso>(); p && p->IsLoaded() && p->isVisible())
            behind << p->pages->text();
    };
    services().messages->expect(platform::vbOK);
    services().dialogs->expect([](QWidget* window) { EverySheet(*static_cast<Imprimir*>(window)); });
    services().files->expectPath(QDir(folder).filePath(QStringLiteral("salida.pdf")));
    Instance<frmMain>().a10_Click();
    ASSERT_EQ(services().messages->shown.size(), 1u);
    const QString said = services().messages->shown[0].text;
    for (const QString& part : {QStringLiteral(" 75: No se puede iniciar la impresión en PDF. La carpeta %1 no existe.").arg(folder),
                                QStringLiteral("El programa no crea carpetas: créela fuera de él")})
        EXPECT_TRUE(said.contains(part)) << "no «" << part.toStdString() << "» in: " << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("falta"))));
    EXPECT_FALSE(PeekInstance<Progreso>() && PeekInstance<Progreso>()->IsLoaded());
    services().messages->whileShown = nullptr;
    EXPECT_TRUE(behind.isEmpty()) << "the progress window read «" << behind.join(u'|').toStdString()
                                  << "» behind the failure";
}

// A file whose work block is of negative width (two areas across) put the second
// area off the paper, and its numbers were never printed: the open gives the block
// its default, says so, and every number of the table is printed.
TEST_F(PrintDocumentWindow, ABlockOfNegativeWidthPrintsEveryNumber)
{
    services().messages->expect(platform::vbOK);
    Open(QStringLiteral("bloque.dv0"), 8, std::vector<Imagen>(1), [](Preferencias& p) {
        p.Dh = 1;
        p.H = -210;
        p.x2h = p.x2v = 50; // two clones across each area of 100 mm
    });
    const auto& shown = services().messages->shown;
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(!shown.empty() && shown[0].text.contains(QStringLiteral("«Ancho del bloque»")));
    const std::vector<QStringList> pages = PrintToPdf([](Imprimir& d) { d.Aceptar_Click(); });
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(NumbersOf(pages), "N001 N002 N003 N004 N005 N006 N007 N008");
}

// Negative area margins, with the zones made from them, move only the margin and
// clone lines and the label rows: the file opens in silence and every number of the
// table is printed.
TEST_F(PrintDocumentWindow, NegativeAreaMarginsPrintEveryNumber)
{
    Open(QStringLiteral("margenes.dv0"), 8, std::vector<Imagen>(1), [](Preferencias& p) {
        p.Dh = 1;
        p.CABECERA = p.y1h = p.y1v = -12.5;
        p.MARGENI = p.x1h = p.x1v = -20;
        p.PIE = -7;
        p.MARGEND = -1000;
        p.x2h = p.x2v = 50; // two clones across each area
    });
    EXPECT_TRUE(services().messages->shown.empty()) << services().messages->shown[0].text.toStdString();
    EXPECT_EQ(NumbersOf(PrintToPdf([](Imprimir& d) { d.Aceptar_Click(); })), "N001 N002 N003 N004 N005 N006 N007 N008");
}

TEST_F(PrintDocumentWindow, TheJobRunsAtFullSizeAndPutsTheViewAndThePollBack)
{
    frmMain& main = Instance<frmMain>();
    Form3& w = Open(QStringLiteral("vista.dv0"));
    printtest::JobRecord record;
    auto jobs = printtest::RecordJobs(record, 96);
    std::vector<Integer> zooms;
    record.onNewPage = [&] { zooms.push_back(w.Zoom); };
    auto print = [&] {
        services().dialogs->expect([](QWidget* window) { static_cast<Imprimir*>(window)->Aceptar_Click(); });
        services().files->expectPath(dir.filePath(QStringLiteral("vista.pdf")));
        main.a10_Click();
    };
    print();
    const auto atFullSize = record.pages;

    // The user's own zoom and scroll.
    w.Zoom = 55 - PasoZoom;
    w.AplicaZoom(350, 250, 1);
    ASSERT_EQ(w.Zoom, 55);
    w.HScroll1->setValue(w.HScroll1->maximum() / 2);
    w.VScroll1->setValue(w.VScroll1->maximum() / 3);
    const int hscroll = w.HScroll1->value();
    const int vscroll = w.VScroll1->value();
    ASSERT_GT(hscroll, 0);
    main.Timer1.setEnabled(false);
    record = {};
    record.onNewPage = [&] { zooms.push_back(w.Zoom); };
    print();
    ASSERT_EQ(record.pages.size(), 4u);
    for (size_t page = 0; page < 4; ++page)
        EXPECT_EQ(TextsOf(record.pages[page]), TextsOf(atFullSize[page])) << "page " << page + 1;
    EXPECT_EQ(zooms, std::vector<Integer>(6, 100));
    EXPECT_EQ(w.Zoom, 55);
    EXPECT_EQ(w.HScroll1->value(), hscroll);
    EXPECT_EQ(w.VScroll1->value(), vscroll);
    EXPECT_TRUE(main.Timer1.Enabled());
    EXPECT_FALSE(PeekInstance<Progreso>()->IsLoaded());
}

TEST_F(PrintDocumentWindow, CancellingThePdfFileDrawsNothing)
{
    frmMain& main = Instance<frmMain>();
    Form3& w = Open(QStringLiteral("nada.dv0"));
    const Integer zoom = w.Zoom;
    printtest::JobRecord record;
    auto jobs = printtest::RecordJobs(record);
    main.Timer1.setEnabled(false);
    services().dialogs->expect([](QWidget* window) { static_cast<Imprimir*>(window)->Aceptar_Click(); });
    services().files->expectPath(std::nullopt);
    main.a10_Click();
    EXPECT_TRUE(record.pages.empty());
    EXPECT_TRUE(services().messages->shown.empty());
    EXPECT_EQ(w.Zoom, zoom);
    EXPECT_FALSE(PeekInstance<Progreso>() && PeekInstance<Progreso>()->IsLoaded());
    EXPECT_TRUE(main.Timer1.Enabled());
}

TEST_F(PrintDocumentWindow, WithoutPrintableRowsTheCommandStopsBeforeThePrintWindow)
{
    Form3& empty = Open(QStringLiteral("vacio.dv0"), 0);
    services().messages->expect(platform::vbOK);
    Instance<frmMain>().a10_Click();
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_EQ(services().messages->shown[0].text,
              QStringLiteral("Atención, revise los valores introducidos en la tabla de numeración para ")
                  + empty.Caption() + QStringLiteral(", los parámetros no son correctos."));

    // A preparation that fails is reported once, and no page count of an earlier
    // document is left to print with.
    Form3& broken = Open(QStringLiteral("roto.dv0"));
    broken.Pref.clonesh = -1;
    ImpPaginas = 9;
    services().messages->expect(platform::vbOK);
    Instance<frmMain>().a10_Click();
    ASSERT_EQ(services().messages->shown.size(), 2u);
    EXPECT_TRUE(services().messages->shown[1].text.startsWith(QStringLiteral(" 11:")))
        << services().messages->shown[1].text.toStdString();
    EXPECT_EQ(ImpPaginas, 0);
    EXPECT_TRUE(services().dialogs->shown.empty());
}

TEST_F(PrintDocumentWindow, AFieldInsertedAt12PointsPrintsAt12PointsWhateverTheScreensResolution)
{
    struct Seen {
        double altopx = 0, anchopx = 0;
        double boxToPage = 0; // the box's width on screen to the canvas's
        double openedBoxToPage = 0; // the same for a document written at 96 and opened
        double glyphHeight = 0; // points, in the PDF
    };
    std::vector<Seen> seen;
    std::shared_ptr<void> screenBack(nullptr, [](void*) { platform::OverrideScreenDpi(nullptr); });
    for (double dpi : {96.0, 120.0}) {
        SCOPED_TRACE(dpi);
        const platform::Dpi screen{dpi, dpi};
        platform::OverrideScreenDpi(&screen);
        frmMain& m = Instance<frmMain>();
        m.nuevodoc();
        ASSERT_TRUE(UltimoDoc);
        Form3& w = *UltimoDoc;
        g_active = &w;
        w.Pref.autom = w.Pref.AUTOCLAVE = false;
        w.Pref.fuentnumero = QStringLiteral("Liberation Sans");
        w.Pref.sizenumero = 12;
        w.Pref.cabezanumero = QStringLiteral("N");
        w.Pref.POSTERIOR.clear();
        w.Zoom = 100 - PasoZoom;
        w.AplicaZoom(350, 250, 1);
        m.Text4->setText(QStringLiteral("1"));
        w.InsertaGrupoNumeracion(w.OrigenLienzoX + 20, w.OrigenLienzoY + 20);
        ASSERT_EQ(w.PICTEXT->UBound(), 1);
        const Campo& c = w.Campos[1];
        const FieldBox& box = (*w.PICTEXT)[1];
        w.Tbl = Table(1);
        const QString pdf = PrintPdf([](Imprimir& d) { d.Aceptar_Click(); });
        const QString words = printtest::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        const QRegularExpressionMatch word = QRegularExpression(
            QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">N0*1<")).match(words);
        ASSERT_TRUE(word.hasMatch()) << words.toStdString();
        Form3& opened = Open(QStringLiteral("abierto%1.dv0").arg(dpi));
        const FieldBox& header = (*opened.PICTEXT)[1];
        seen.push_back({c.altopx, c.anchopx, double(box.geometry().width()) / w.Picture2->width(),
                        double(header.geometry().width()) / opened.Picture2->width(),
                        word.captured(2).toDouble() - word.captured(1).toDouble()});
    }
    // Stored as at 96 per inch, printed at 12 points, on screen in the page's proportion
    // (within a pixel of the box's width).
    EXPECT_DOUBLE_EQ(seen[0].altopx, -16);
    EXPECT_DOUBLE_EQ(seen[1].altopx, seen[0].altopx);
    EXPECT_DOUBLE_EQ(seen[1].anchopx, seen[0].anchopx);
    EXPECT_NEAR(seen[1].boxToPage, seen[0].boxToPage, 0.04 * seen[0].boxToPage);
    EXPECT_NEAR(seen[1].openedBoxToPage, seen[0].openedBoxToPage, 0.04 * seen[0].openedBoxToPage);
    EXPECT_NEAR(seen[1].glyphHeight, seen[0].glyphHeight, 0.05);
    EXPECT_GT(seen[0].glyphHeight, 12);
    EXPECT_LT(seen[0].glyphHeight, 14.5);
}

TEST_F(PrintDocumentWindow, ThePreviewShowsThePrintedTextsAtThePrintedPlaces)
{
    frmMain& main = Instance<frmMain>();
    Open(QStringLiteral("previa.dv0"));
    // The job on a recorded device of the preview's resolution and no margin.
    printtest::JobRecord record;
    auto jobs = printtest::RecordJobs(record, 96);
    services().dialogs->expect([](QWidget* window) { static_cast<Imprimir*>(window)->Aceptar_Click(); });
    services().files->expectPath(dir.filePath(QStringLiteral("previa.pdf")));
    main.a10_Click();
    ASSERT_EQ(record.pages.size(), 4u);

    previo& preview = Instance<previo>();
    auto* sheet = new WatchedSheet(preview.Picture1);
    delete preview.hoja.data();
    preview.hoja = sheet;
    main.Timer1.setEnabled(false);
    main.vistapreliminar();
    ASSERT_TRUE(preview.IsLoaded());
    EXPECT_TRUE(main.Timer1.Enabled());
    for (size_t page = 0; page < 4; ++page) {
        if (page > 0) {
            sheet->recorder.calls.clear();
            preview.Command4_Click(0);
        }
        EXPECT_EQ(preview.PAG->text(), QString::number(page + 1));
        std::vector<Drawn> shown = TextsOf(sheet->recorder.calls);
        // The preview adds its marks after the page; the indents' lengths are texts too.
        std::erase_if(shown, [](const Drawn& d) { return d.text.endsWith(QStringLiteral(" mm")); });
        EXPECT_EQ(shown, TextsOf(record.pages[page])) << "page " << page + 1;
        QStringList texts;
        for (const Drawn& d : shown)
            texts << d.text;
        EXPECT_EQ(Words(texts.join(u' ')), Words(kSheets[page])) << "page " << page + 1;
    }
}

TEST_F(PrintDocumentWindow, ThePreviewStaysWithItsDocumentAndClosesWithIt)
{
    frmMain& main = Instance<frmMain>();
    Form3& first = Open(QStringLiteral("uno.dv0"));
    Form3& other = Open(QStringLiteral("otro.dv0"), 20);
    g_active = &first;
    main.vistapreliminar();
    previo* preview = PeekInstance<previo>();
    ASSERT_TRUE(preview && preview->IsLoaded());
    EXPECT_EQ(first.PAGIN, 4);

    // Another document active, or asked for a page: the preview stays with its own.
    g_active = &other;
    other.Deflector(47, 2, 1.0);
    EXPECT_EQ(other.PAGIN, 0);
    preview->Command4_Click(2);
    EXPECT_EQ(preview->PAG->text(), QStringLiteral("4"));
    EXPECT_EQ(other.PAGIN, 0);

    first.Modificado = false;
    ASSERT_TRUE(first.Unload());
    EXPECT_FALSE(preview->IsLoaded());
    EXPECT_EQ(preview->Documento(), nullptr);
}

TEST_F(PrintDocumentWindow, MetafilePicturesAreShownPrintedAndPreviewedAtTheirNaturalSize)
{
    frmMain& main = Instance<frmMain>();
    main.Timer1.setEnabled(false);
    // Both pictures measure 40 x 30 mm and are red on their left half; placed 50 mm
    // across and 60 mm down from the area's corner, clear of the texts.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"logo.wmf", testsupport::RedHalfWmf()}, {"logo.emf", testsupport::RedHalfEmf()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString picture = Path(QString::fromLatin1(c.name));
        {
            QFile f(picture);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        Form3& w = Open(QStringLiteral("logo.dv0"), 2, {Imagen{}, Imagen{picture, 50, 60}});
        ASSERT_EQ(w.IMGS, 1);

        // The picture list shows it at its size, the red half on the left of the fitted box.
        services().dialogs->expect([](QWidget* window) {
            auto& f = *static_cast<Form7*>(window);
            EXPECT_EQ(f.Label2->text(), QStringLiteral("Ancho: 40 mm. Alto: 30 mm"));
            EXPECT_NEAR(f.Picture1->Image1.width(), 40, 1e-9);
            EXPECT_NEAR(f.Picture1->Image1.height(), 30, 1e-9);
            const double sx = f.Picture1->width() / f.Picture1->ScaleWidth();
            const double sy = f.Picture1->height() / f.Picture1->ScaleHeight();
            const QRectF& box = f.Picture1->Image1;
            const QRect red = RedExtent(f.Picture1->grab().toImage());
            EXPECT_NEAR(red.left(), box.left() * sx, 1.5);
            EXPECT_NEAR(red.right() + 1, (box.left() + 20) * sx, 1.5);
            EXPECT_NEAR(red.top(), box.top() * sy, 1.5);
            EXPECT_NEAR(red.bottom() + 1, box.bottom() * sy, 1.5);
            f.Command1_Click(3);
        });
        w.IG_Click();
        const size_t messages = services().messages->shown.size();

        // On the PDF page at 254 dots an inch (10 a millimetre) the red half is 20 x 30 mm
        // at the picture's place.
        const QString pdf = Path(QStringLiteral("logo.pdf"));
        QFile::remove(pdf);
        services().dialogs->expect([](QWidget* window) { static_cast<Imprimir*>(window)->Aceptar_Click(); });
        services().files->expectPath(pdf);
        main.a10_Click();
        const QString png = Path(QStringLiteral("page"));
        printtest::RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-f"),
                                                        QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                        QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, png});
        const QImage page(png + QStringLiteral(".png"));
        ASSERT_FALSE(page.isNull());
        const QRect red = RedExtent(page);
        const double left = (w.Pref.sangriaizq + 50) * 10;
        const double top = (w.Pref.sangriasup + 60) * 10;
        EXPECT_NEAR(red.left(), left, 2);
        EXPECT_NEAR(red.top(), top, 2);
        EXPECT_NEAR(red.width(), 200, 2);
        EXPECT_NEAR(red.height(), 300, 2);

        // The job at the preview's 96 dots an inch and the preview draw the same rectangle.
        printtest::JobRecord record;
        auto jobs = printtest::RecordJobs(record, 96);
        services().dialogs->expect([](QWidget* window) { static_cast<Imprimir*>(window)->Aceptar_Click(); });
        services().files->expectPath(pdf);
        main.a10_Click();
        ASSERT_EQ(record.pages.size(), 1u);
        const QRect natural(int(std::lround((w.Pref.sangriaizq + 50) * 96 / 25.4)),
                            int(std::lround((w.Pref.sangriasup + 60) * 96 / 25.4)), int(std::lround(40 * 96 / 25.4)),
                            int(std::lround(30 * 96 / 25.4)));
        EXPECT_EQ(PicturesOf(record.pages[0]), std::vector<QRect>{natural});
        previo& preview = Instance<previo>();
        auto* sheet = new WatchedSheet(preview.Picture1);
        delete preview.hoja.data();
        preview.hoja = sheet;
        main.vistapreliminar();
        EXPECT_EQ(PicturesOf(sheet->recorder.calls), std::vector<QRect>{natural});
        EXPECT_EQ(services().messages->shown.size(), messages) << "a picture was reported";

        DropInstance<previo>();
        w.Modificado = false;
        ASSERT_TRUE(w.Unload());
        g_active = nullptr;
    }
}

TEST_F(PrintDocumentWindow, ADocumentOfTheMostFieldsOpensShowsEditsSavesReopensPrintsAndCloses)
{
    constexpr int kFields = kMostFields;
    // Three labels that print, at the first, a middle and the last index; every other
    // field an empty label, spread over the page the window shows.
    std::vector<StoredField> fields = MostEmptyLabels();
    const std::pair<int, QString> printed[] = {
        {1, QStringLiteral("PRIMERO")}, {30000, QStringLiteral("MEDIO")}, {kFields, QStringLiteral("ULTIMO")}};
    for (size_t k = 0; k < std::size(printed); ++k)
        fields[size_t(printed[k].first)] = Stored(LabelField(printed[k].second, 15, 10 + 10.0 * k));
    Preferencias p = RoundPreferences();
    p.clonesh = p.clonesv = 0;
    const QString path = WriteDocument(QStringLiteral("grande.dv0"), p, fields, Table(1));
    auto holdsEveryField = [&](const Form3& w, const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(w.PICTEXT->UBound(), kFields);
        ASSERT_EQ(w.Campos.size(), size_t(kFields) + 1);
        for (const auto& [i, text] : printed) {
            EXPECT_EQ((*w.PICTEXT)[i].Tag, text);
            EXPECT_FALSE((*w.PICTEXT)[i].isHidden());
        }
    };

    Form3& w = NewWindow();
    w.AbreDocumento(path);
    holdsEveryField(w, "opened");
    // Scrolled and painted whole: the canvas shows the last box as its picture holds it.
    w.HScroll1->setValue(w.HScroll1->value() + 10);
    const FieldBox& last = (*w.PICTEXT)[kFields];
    EXPECT_EQ(w.Picture2->grab().toImage().copy(last.geometry()).convertToFormat(QImage::Format_RGB32),
              last.Picture().convertToFormat(QImage::Format_RGB32));

    w.e14_Click();
    EXPECT_EQ(w.SelNum(), kFields);
    w.e13_Click();
    EXPECT_EQ(w.PICTEXT->UBound(), 0);
    EXPECT_EQ(w.SelNum(), 0);
    services().messages->expect(platform::vbYes); // the soft limit asks before the fields come back
    w.e1_Click();
    holdsEveryField(w, "deleted and undone");
    EXPECT_EQ(w.SelNum(), kFields);

    const QString copy = Path(QStringLiteral("copia.dv0"));
    w.GuardaDocumento(copy);
    EXPECT_FALSE(w.Modificado);
    Form3& again = NewWindow();
    again.AbreDocumento(copy);
    holdsEveryField(again, "saved and reopened");
    g_active = &again;
    const std::vector<QStringList> pages = PrintToPdf([](Imprimir& d) { d.Aceptar_Click(); });
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], Words(QStringLiteral("PRIMERO MEDIO ULTIMO")));
    EXPECT_EQ(services().messages->shown.size(), 1u) << "only the soft limit's question";

    // Any field, the 30,000th too, is a selection of its own that Backspace deletes.
    again.VISUAL(30000, 0);
    again.BorraSeleccion(8, 0);
    ASSERT_EQ(again.PICTEXT->UBound(), kFields - 1);
    EXPECT_EQ((*again.PICTEXT)[30000].Tag, QString());
    EXPECT_EQ((*again.PICTEXT)[kFields - 1].Tag, QStringLiteral("ULTIMO"));
    again.Modificado = false;
    ASSERT_TRUE(again.Unload());
    g_active = nullptr;
}
