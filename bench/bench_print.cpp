// Printing a long job. A document of 10 clones a sheet (2 across, 5 down) with 6
// fields each (number, series, fraction, key and two labels, one turned 90 degrees)
// is printed through the built-in PDF printer: 1,000 sheets, 60,000 texts. The floor,
// measured in the same run, is a bare program writing the same 60,000 texts at the
// same places and pages with QPdfWriter, as glyph runs of fonts made once (the
// least work that gives the same pages); the same with QPainter::drawText, which
// shapes every text, is shown beside it.
// Goals: the job within 1.2 times the floor; 10,000 sheets within 10.5 times the
// 1,000-sheet time; the job's memory peak under 100 MB above the idle program
// (measured in a fresh process); a preview page of the document drawn in under
// 30 ms. Every PDF written must hold one page per sheet. The job is also run on a
// sheet picture instead of a PDF file, to tell its own cost per sheet from the PDF
// writer's.
// The check before a job (what of the sheets falls beyond the paper) is measured
// beside the job it checks, on 5,000 sheets of 100 clones with five fields each
// and on a test page of them: the goal is the check under a tenth of the job's own
// laying out and drawing of those sheets to the PDF printer (the drawing on a sheet
// picture is shown beside it).

#include "platform/painter_device_context.h"
#include "platform/printer_service.h"
#include "platform/services.h"
#include "printing/preview_page.h"
#include "printing/preview_window.h"
#include "printing/print_document.h"
#include "printing/print_job.h"
#include "printing/print_page.h"
#include "printing/print_paper_bounds.h"
#include "shell/state.h"

#include "fresh_process.h"
#include "glyph_texts.h"
#include "median_reporter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// The width a text of 16 pixels of Arial measures on the page at 100 %, as the renderer stores it.
double Width(const QString& text)
{
    platform::ImageDeviceContext box(QSize(8, 8), 96, 96);
    platform::LogFont lf;
    lf.height = -16;
    lf.faceName = QStringLiteral("Arial");
    platform::FontHandle font = box.CreateFontIndirect(lf);
    platform::FontHandle previous = box.SelectObject(font);
    const double width = box.GetTextExtentPoint32(text).width();
    box.SelectObject(previous);
    box.DeleteObject(font);
    return width;
}

// A field of the bench documents, in Arial of that many pixels; a number, series,
// fraction or key prints the row of field number 1.
Campo Field(Integer tipo, double x, double y, const QString& antes, Integer altopx)
{
    Campo c;
    c.tipo = tipo;
    c.numcampo = tipo == CampoEtiqueta ? 0 : 1;
    c.x = x;
    c.y = y;
    c.anterior = antes;
    c.fuente = QStringLiteral("Arial");
    c.altopx = altopx;
    return c;
}

class BenchDocument : public PrintableDocument {
public:
    BenchDocument()
    {
        pref.anchopapel = 210;
        pref.altopapel = 297;
        pref.H = 200;
        pref.V = 280;
        pref.clonesh = 1;
        pref.clonesv = 4;
        pref.x1h = pref.x1v = 0;
        pref.y1h = pref.y1v = 0;
        pref.x2h = pref.x2v = 200;
        pref.y2h = pref.y2v = 280;
        pref.ascendente = pref.paginanormal = true;
        pref.aliasnumero = QStringLiteral("00000");
        pref.aliasserifrac = QStringLiteral("000");
        pref.aliasfrac = QStringLiteral("00");
        pref.fonttransp = true;
        auto add = [this](Integer tipo, double x, double y, const QString& antes, Integer angulo = 0) {
            Campo c = Field(tipo, x, y, antes, -16);
            c.angulo = angulo;
            c.anchotexto = Width(antes + (tipo == CampoNumero ? QStringLiteral("00001")
                                          : tipo == CampoSerie ? QStringLiteral("001")
                                          : tipo == CampoFraccion ? QStringLiteral("01")
                                          : tipo == CampoClave ? QStringLiteral("K12345")
                                                               : QString()));
            campos.push_back(c);
        };
        add(CampoNumero, 10, 10, QStringLiteral("Nº "));
        add(CampoSerie, 10, 20, QStringLiteral("Serie "));
        add(CampoFraccion, 50, 20, QStringLiteral("Fracción "));
        add(CampoClave, 10, 30, QStringLiteral("Clave "));
        add(CampoEtiqueta, 10, 40, QStringLiteral("SORTEO EXTRAORDINARIO"));
        add(CampoEtiqueta, 90, 10, QStringLiteral("Velantrio"), 90);
    }

    void Table(Long rows)
    {
        tabla = Tabla();
        tabla.base = 1;
        tabla.filas = rows;
        tabla.fila.resize(size_t(rows) + 1);
        for (Long r = 1; r <= rows; ++r)
            tabla.fila[size_t(r)] = {r, QStringLiteral("K%1").arg(r * 7919 % 100000), 1 + r / 100, r % 100};
    }

    const Preferencias& Pref() const override { return pref; }
    const std::vector<Campo>& Campos() const override { return campos; }
    platform::ColorRef BoxBackColor(Integer) const override { return platform::kWhite; }
    const Tabla& Tbl() const override { return tabla; }
    const std::vector<Imagen>& Imagenes() const override { return imagenes; }
    QString Caption() const override { return QStringLiteral("bench"); }
    QString FilePath() const override { return QString(); }
    PrintViewState LayOutAt100() override { return {}; }
    void RestoreView(const PrintViewState&) override {}
    Long& PAGIN() override { return pagin; }
    QObject* Lifetime() override { return &owner; }

    Preferencias pref;
    std::vector<Campo> campos = std::vector<Campo>(1);
    Tabla tabla;
    std::vector<Imagen> imagenes = std::vector<Imagen>(1);
    Long pagin = 0;
    QObject owner;
};

// The folder of the PDF files, and the file the next job writes.
QString g_pdfFolder;
QString g_pdf;

class ToFile : public platform::FileDialogs {
public:
    std::optional<QString> open(const platform::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> save(const platform::FileDialogRequest&) override { return g_pdf; }
    std::optional<int> colour(int) override { return std::nullopt; }
};

class Complain : public platform::MessageService {
public:
    int show(const QString& text, int, const QString&) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return platform::vbOK;
    }
};

// The pages of the PDF file written last: one page object each; -1 when there is none.
int PdfPages()
{
    QFile file(g_pdf);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (at + 11 >= pdf.size() || pdf[at + 11] != 's')
            ++pages;
    return pages;
}

// Runs `write` once per measured iteration, each time into a PDF file of its own
// that no earlier run wrote; that file's pages are checked after the run, outside
// the timing, and the file removed. A run that wrote nothing, or too few pages,
// fails the benchmark instead of passing on what an earlier run left.
template <class Write>
void MeasurePdfRuns(benchmark::State& state, Long sheets, Write&& write)
{
    static int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_pdf = QDir(g_pdfFolder).filePath(QStringLiteral("run%1.pdf").arg(++runs));
        QFile::remove(g_pdf);
        state.ResumeTiming();
        write();
        state.PauseTiming();
        const int pages = PdfPages();
        state.counters["pages"] = pages;
        state.counters["pdf_MB"] = QFile(g_pdf).size() / 1048576.0;
        QFile::remove(g_pdf);
        state.ResumeTiming();
        if (pages != sheets) {
            state.SkipWithError(("a run's PDF holds " + std::to_string(pages) + " pages").c_str());
            break;
        }
    }
}

// A table for that many sheets, and every sheet to print.
void AllSheets(BenchDocument& doc, Long sheets)
{
    doc.Table(sheets * 10);
    ImpPaginas = sheets;
    ImpDesdePag = 1;
    ImpHastaPag = sheets;
    ImpPrueba = false;
}

void PrintJob(benchmark::State& state)
{
    const Long sheets = Long(state.range(0));
    BenchDocument doc;
    AllSheets(doc, sheets);
    MeasurePdfRuns(state, sheets, [&] { imprime_documento(doc); });
    state.counters["texts"] = double(sheets) * 60;
}

// The job's memory: the peak above the idle program with its document and table,
// in a fresh process.
void PrintJobPeakMemory(benchmark::State& state)
{
    double peakMb = -1;
    for (auto _ : state)
        peakMb = bench::PeakInFreshProcess("job", std::to_string(state.range(0)));
    state.counters["peak_MB_above_idle"] = peakMb;
    if (peakMb < 0)
        state.SkipWithError("the fresh process gave no figure");
}

// The same texts at the same places and pages, written straight with QPdfWriter:
// `draw` puts one text with its cell's top-left corner at a point.
template <class Draw>
void WriteBarePdf(const BenchDocument& doc, Long sheets, QPdfWriter& writer, QPainter& p, Draw&& draw)
{
    const double px = 600 / 25.4;
    Long row = 0;
    for (Long sheet = 1; sheet <= sheets; ++sheet) {
        for (int h = 0; h < 2; ++h) {
            for (int v = 0; v < 5; ++v) {
                ++row;
                const FilaTabla& f = doc.tabla.fila[size_t(row)];
                const double dx = h * 100 * px;
                const double dy = v * 56 * px;
                draw(QPointF(10 * px + dx, 10 * px + dy),
                     QStringLiteral("Nº ") + QString::number(f.numero).rightJustified(5, u'0'));
                draw(QPointF(10 * px + dx, 20 * px + dy),
                     QStringLiteral("Serie ") + QString::number(f.serie).rightJustified(3, u'0'));
                draw(QPointF(50 * px + dx, 20 * px + dy),
                     QStringLiteral("Fracción ") + QString::number(f.fraccion).rightJustified(2, u'0'));
                draw(QPointF(10 * px + dx, 30 * px + dy), QStringLiteral("Clave ") + f.clave);
                draw(QPointF(10 * px + dx, 40 * px + dy), QStringLiteral("SORTEO EXTRAORDINARIO"));
                p.save();
                p.translate(90 * px + dx, 10 * px + dy);
                p.rotate(-90);
                draw(QPointF(0, 0), QStringLiteral("Velantrio"));
                p.restore();
            }
        }
        if (sheet != sheets)
            writer.newPage();
    }
}

QFont PageFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(100); // 16 pixels at 96 per inch, on a 600 per inch page
    return font;
}

void StartPdf(QPdfWriter& writer)
{
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

// The floor: glyph runs of a font made once, as the job draws.
void BarePdfWriter(benchmark::State& state)
{
    const Long sheets = Long(state.range(0));
    BenchDocument doc;
    doc.Table(sheets * 10);
    const bench::GlyphTexts glyphs(PageFont());
    if (!glyphs.valid())
        state.SkipWithError("no raw font for Arial");
    MeasurePdfRuns(state, sheets, [&] {
        QPdfWriter writer(g_pdf);
        StartPdf(writer);
        QPainter p(&writer);
        WriteBarePdf(doc, sheets, writer, p, [&](QPointF at, const QString& text) { glyphs.Draw(p, at, text); });
    });
    state.counters["texts"] = double(sheets) * 60;
}

// The same with QPainter::drawText, which shapes each text again.
void BarePdfWriterDrawText(benchmark::State& state)
{
    const Long sheets = Long(state.range(0));
    BenchDocument doc;
    doc.Table(sheets * 10);
    MeasurePdfRuns(state, sheets, [&] {
        QPdfWriter writer(g_pdf);
        StartPdf(writer);
        QPainter p(&writer);
        p.setFont(PageFont());
        const double ascent = QFontMetricsF(p.font(), &writer).ascent();
        WriteBarePdf(doc, sheets, writer, p, [&](QPointF at, const QString& text) { p.drawText(at + QPointF(0, ascent), text); });
    });
    state.counters["texts"] = double(sheets) * 60;
}

// The same job on a sheet picture instead of a PDF file (96 per inch, cleared at every
// new page): the job's own cost per sheet, without the PDF writer's.
class SheetJob : public platform::PrintJob {
public:
    platform::DeviceContext& dc() override { return sheet_; }
    bool NewPage() override
    {
        sheet_.Fill(platform::kWhite);
        return true;
    }
    bool End() override { return true; }

private:
    platform::ImageDeviceContext sheet_{QSize(794, 1123), 96, 96};
};

void PrintJobOnSheet(benchmark::State& state)
{
    const Long sheets = Long(state.range(0));
    BenchDocument doc;
    AllSheets(doc, sheets);
    platform::InstallPrintJobFactory([](const platform::PrintJobRequest&) { return std::make_unique<SheetJob>(); });
    for (auto _ : state)
        imprime_documento(doc);
    platform::InstallPrintJobFactory({});
    state.counters["texts"] = double(sheets) * 60;
}

// A sheet of 100 clones, 10 across and 10 down, 20 x 28 mm each: a number, its
// series, fraction and key, and a label, in 8 pixels of Arial. The key of every
// 97th row is wide: in the last column of clones it runs past the paper's right
// edge, on about one sheet in ten.
void HundredClones(BenchDocument& doc, Long sheets)
{
    doc.pref.clonesh = doc.pref.clonesv = 9;
    doc.Table(sheets * 100);
    for (Long r = 97; r <= doc.tabla.filas; r += 97)
        doc.tabla.fila[size_t(r)].clave = QStringLiteral("WWWW%1").arg(r);
    // The key reaches the paper's edge half way between the widest narrow key and the
    // wide ones, in the last column of clones; 8 pixels measure half of 16.
    const double narrow = Width(QStringLiteral("K88888")) / 2 * 25.4 / 96;
    const double wide = Width(QStringLiteral("WWWW97")) / 2 * 25.4 / 96;
    doc.campos.resize(1);
    const auto add = [&](Integer tipo, double x, double y, const QString& antes) {
        Campo c = Field(tipo, x, y, antes, -8);
        c.anchotexto = 60;
        doc.campos.push_back(c);
    };
    add(CampoNumero, 1, 1, QStringLiteral("Nº "));
    add(CampoSerie, 1, 6, QStringLiteral("S "));
    add(CampoFraccion, 10, 6, QStringLiteral("F "));
    add(CampoClave, 210 - 180 - (narrow + wide) / 2, 11, QString());
    add(CampoEtiqueta, 1, 16, QStringLiteral("SORTEO"));
}

// The sheets a benchmark looks at: all of them, or the one of a test page half way.
std::pair<Long, Long> SheetsLookedAt(const benchmark::State& state)
{
    const Long sheets = Long(state.range(0));
    if (state.range(1) == sheets)
        return {1, sheets};
    return {sheets / 2, sheets / 2};
}

// The check before a job on the hundred-clone document.
void CheckBeforeJob(benchmark::State& state)
{
    const auto [first, last] = SheetsLookedAt(state);
    BenchDocument doc;
    HundredClones(doc, Long(state.range(0)));
    const std::vector<platform::ColorRef> fondos(doc.campos.size(), platform::kWhite);
    const OrdenNumeracion orden = NumeracionDe(doc.pref, doc.campos, doc.tabla);
    BeyondPaper found;
    for (auto _ : state)
        found = FieldsBeyondPaper({doc.pref, doc.campos, fondos, doc.tabla}, orden, first, last);
    state.counters["fields"] = double(found.fields);
    state.counters["beyond"] = double(found.beyond);
    Long pages = 0;
    for (const PageRun& run : found.pages)
        pages += run.last - run.first + 1;
    state.counters["pages_beyond"] = double(pages);
}

// The job's own work on the hundred-clone document, without the check: the sheets
// laid out and drawn, through the built-in PDF printer into a file, or on a sheet
// picture.
void DrawSheets(const BenchDocument& doc, platform::PrintJob& job, Long first, Long last)
{
    platform::DeviceContext& dc = job.dc();
    const std::vector<platform::ColorRef> fondos(doc.campos.size(), platform::kWhite);
    CloneFontCache fonts(dc);
    CloneTarget target{dc, NumeracionDe(doc.pref, doc.campos, doc.tabla)};
    target.offsetX = dc.GetDeviceCaps(platform::PHYSICALOFFSETX);
    target.offsetY = dc.GetDeviceCaps(platform::PHYSICALOFFSETY);
    target.resolucionX = dc.GetDeviceCaps(platform::LOGPIXELSX);
    target.resolucionY = dc.GetDeviceCaps(platform::LOGPIXELSY);
    target.fuentes = &fonts;
    PrintPictureCache pictures(nullptr);
    const PageDrawing page{{doc.pref, doc.campos, fondos, doc.tabla}, target, doc.imagenes, pictures};
    for (Long u = first; u <= last; ++u) {
        DibujaPagina(page, u);
        if (u != last)
            job.NewPage();
    }
}

void JobSheetsToPdf(benchmark::State& state)
{
    const auto [first, last] = SheetsLookedAt(state);
    BenchDocument doc;
    HundredClones(doc, Long(state.range(0)));
    const Long from = first, to = last; // clang 14 cannot capture a structured binding
    MeasurePdfRuns(state, last + 1 - first, [&] {
        platform::PrintJobRequest request;
        request.deviceName = platform::Printers().CurrentDeviceName();
        request.outputFile = g_pdf;
        const std::unique_ptr<platform::PrintJob> job = platform::StartPrintJob(request);
        DrawSheets(doc, *job, from, to);
        job->End();
    });
}

void JobSheetsOnPicture(benchmark::State& state)
{
    const auto [first, last] = SheetsLookedAt(state);
    BenchDocument doc;
    HundredClones(doc, Long(state.range(0)));
    for (auto _ : state) {
        SheetJob job;
        DrawSheets(doc, job, first, last);
    }
}

void PreviewPage(benchmark::State& state)
{
    auto doc = std::make_shared<BenchDocument>();
    doc->Table(10000);
    vista_previa(doc);
    previo* window = PeekInstance<previo>();
    Long page = 1;
    for (auto _ : state) {
        VistaPreviaPagina(*doc, page, 1.0);
        page = page % 1000 + 1;
    }
    window->Unload();
}

} // namespace

BENCHMARK(BarePdfWriter)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BarePdfWriterDrawText)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(PrintJob)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BarePdfWriter)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PrintJob)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PrintJobPeakMemory)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PrintJobOnSheet)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PrintJobOnSheet)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
// The check before a job and the job it checks: 5,000 sheets of 100 clones, and a test page of them.
BENCHMARK(CheckBeforeJob)->Args({5000, 5000})->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(JobSheetsToPdf)->Args({5000, 5000})->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(JobSheetsOnPicture)->Args({5000, 5000})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CheckBeforeJob)->Args({5000, 1})->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(JobSheetsToPdf)->Args({5000, 1})->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(JobSheetsOnPicture)->Args({5000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewPage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// After the usual table, each figure against its floor and goal.
class GoalReporter : public bench::MedianReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto goal = [](bool met) { return met ? "goal met" : "goal missed"; };
        const double job = Figure("PrintJob", "1000");
        if (Has("PrintJob", "1000") && Has("BarePdfWriter", "1000")) {
            const double floor = Figure("BarePdfWriter", "1000");
            std::printf("print job, 1,000 sheets %.0f ms; floor (glyph runs) %.0f ms, ratio %.2f (goal <= 1.2): %s\n",
                        job, floor, job / floor, goal(job <= 1.2 * floor));
        }
        if (Has("PrintJob", "1000") && Has("BarePdfWriterDrawText", "1000"))
            std::printf("  floor with drawText %.0f ms, ratio %.2f\n", Figure("BarePdfWriterDrawText", "1000"),
                        job / Figure("BarePdfWriterDrawText", "1000"));
        if (Has("PrintJob", "1000") && Has("PrintJob", "10000")) {
            const double job10k = Figure("PrintJob", "10000");
            std::printf("print job, 10,000 sheets %.0f ms, %.2f times 1,000 (goal <= 10.5): %s\n", job10k,
                        job10k / job, goal(job10k <= 10.5 * job));
        }
        const double peakMb = Counter("peak_MB_above_idle", -1);
        if (peakMb != -1 || Has("PrintJobPeakMemory", "10000"))
            std::printf("peak above idle, 10,000 sheets, fresh process %.1f MB (goal < 100 MB): %s\n", peakMb,
                        goal(peakMb >= 0 && peakMb < 100));
        // The check before a job against the job it checks.
        const auto checkAgainstJob = [&](const std::string& args, const char* what) {
            if (!Has("CheckBeforeJob", args) || !Has("JobSheetsToPdf", args))
                return;
            const double check = Figure("CheckBeforeJob", args), job = Figure("JobSheetsToPdf", args);
            std::printf("check before a job, %s %.2f ms; the job's own drawing of them to the PDF printer %.2f ms, "
                        "ratio %.3f (goal < 0.1): %s\n",
                        what, check, job, check / job, goal(check < 0.1 * job));
            if (Has("JobSheetsOnPicture", args))
                std::printf("  drawn on a sheet picture instead %.2f ms, ratio %.3f\n", Figure("JobSheetsOnPicture", args),
                            check / Figure("JobSheetsOnPicture", args));
        };
        checkAgainstJob("5000/5000", "5,000 sheets of 100 clones");
        checkAgainstJob("5000/1", "a test page of them");
        if (Has("PreviewPage")) {
            const double preview = Figure("PreviewPage");
            std::printf("preview page %.2f ms (goal < 30 ms): %s\n", preview, goal(preview < 30));
        }
    }
};


int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_pdfFolder = dir.path();
    g_pdf = dir.filePath(QStringLiteral("bench.pdf"));
    platform::ServiceSet services;
    services.files = std::make_shared<ToFile>();
    services.messages = std::make_shared<Complain>();
    platform::InstallServices(services);
    platform::InstallPrinterCatalogue(nullptr); // the built-in PDF printer alone
    InterfacePollSwitch() = [](bool) {};
    std::string sheets;
    if (bench::PeakRequested(argc, argv, &sheets) == "job") {
        BenchDocument doc;
        AllSheets(doc, std::stol(sheets));
        // A job that printed less than every sheet gives no figure.
        const int status = bench::ReportPeak([&] { imprime_documento(doc); });
        return PdfPages() == std::stol(sheets) ? status : 1;
    }
    GoalReporter reporter;
    return bench::RunBenchmarks(argc, argv, reporter);
}
