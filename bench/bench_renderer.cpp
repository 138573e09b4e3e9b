// A zoom step re-renders every field box of a document. This measures 500 fields of
// mixed faces, sizes and angles rendered at 100 % and 160 % through the field renderer,
// and, as the floor, the same 500 texts drawn into boxes of the same size with bare
// QPainter calls. The goal: the renderer within 1.5 times the floor and under 16 ms
// (one frame at 60 Hz) for the 500 once the font caches are warm.

#include "document/field_renderer.h"
#include "platform/device_context.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kFields = 500;

// The document: 500 fields cycling through the faces, the offered sizes, the angles
// and texts of a numbering sheet.
FieldBoxList& Document()
{
    static FieldBoxList doc = [] {
        FieldBoxList d;
        const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
        const double sizes[] = {7, 8, 9, 10, 12, 14, 16, 10, 12, 24};
        const Integer angles[] = {0, 0, 90, 0, 270, 45, 0, 180, 315, 0, 90};
        const char* texts[] = {"Nº 000123", "Serie 045", "Fracción 07", "Clave K7Q2", "SORTEO EXTRAORDINARIO",
                               "Precio 20 €", "00457", "Nº 12345 - Serie 3"};
        for (int i = 0; i < kFields; ++i) {
            Campo c;
            c.fuente = QString::fromUtf8(faces[i % 3]);
            c.altopx = -sizes[i % 10] * platform::kDocumentDpi / 72;
            c.sindeformar = true;
            c.negrita = i % 4 == 1;
            c.cursiva = i % 7 == 3;
            c.angulo = angles[i % 11];
            c.compx = c.compy = i % 5 == 0 ? 1.0f : 0.0f;
            c.texto = QString::fromUtf8(texts[i % 8]);
            d.Add(c, std::make_unique<platform::PictureBox>());
        }
        // The fields as a document holds them: measured once at 100 %.
        FieldRenderer r(d);
        for (Integer k = 1; k <= kFields; ++k) {
            const Campo& c = d.campos[k];
            r.PintaCampo(true, true, false, k, 0, c.altopx * 72 / platform::kDocumentDpi, c.angulo, c.fuente, c.texto,
                         0, c.compx, c.compy);
        }
        return d;
    }();
    return doc;
}

// The relayout of all fields at a zoom: stretch, no measuring, the stored sizes.
void RenderAll(FieldRenderer& r, FieldBoxList& doc)
{
    for (Integer k = 1; k <= kFields; ++k) {
        const Campo& c = doc.campos[k];
        r.PintaCampo(true, false, false, k, c.anchofuente, c.tamano, c.angulo, c.fuente, c.texto, 0, c.compx, c.compy);
    }
}

void BM_Renderer(benchmark::State& state)
{
    FieldBoxList& doc = Document();
    doc.zoomFactor = static_cast<Single>(state.range(0) / 100.0);
    FieldRenderer r(doc);
    RenderAll(r, doc); // warm the font and glyph caches
    for (auto _ : state)
        RenderAll(r, doc);
    doc.zoomFactor = 1.0f;
}

// What the floor draws for one field: its box, its font and where its text starts.
struct Plain {
    QSize box;
    QFont font;
    QPointF start;
    double ascent;
    qreal rotation;
    QString text;
};

std::vector<Plain> PlainFields(double zoom)
{
    FieldBoxList& doc = Document();
    std::vector<Plain> out;
    for (Integer k = 1; k <= kFields; ++k) {
        const Campo& c = doc.campos[k];
        Plain p;
        p.box = QSize(std::max(1L, std::lround(zoom * c.anchonominal * platform::kDocumentDpi / 25.4)),
                      std::max(1L, std::lround(zoom * c.altonominal * platform::kDocumentDpi / 25.4)));
        p.font = QFont(c.fuente);
        p.font.setPixelSize(std::max(1, static_cast<int>(std::lround(-c.altopx * zoom))));
        p.font.setBold(c.negrita);
        p.font.setItalic(c.cursiva);
        p.font.setKerning(false);
        p.font.setHintingPreference(QFont::PreferNoHinting);
        p.start = QPointF(c.despx * zoom, c.despy * zoom);
        p.ascent = QFontMetricsF(p.font).ascent();
        p.rotation = -c.angulo;
        p.text = c.texto;
        out.push_back(p);
    }
    return out;
}

void DrawPlain(const std::vector<Plain>& fields)
{
    for (const Plain& f : fields) {
        QImage image(f.box, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(f.font);
        p.setPen(Qt::black);
        p.translate(f.start);
        p.rotate(f.rotation);
        p.drawText(QPointF(0, f.ascent), f.text);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_BareQPainter(benchmark::State& state)
{
    const std::vector<Plain> fields = PlainFields(state.range(0) / 100.0);
    DrawPlain(fields); // warm the caches
    for (auto _ : state)
        DrawPlain(fields);
}

BENCHMARK(BM_Renderer)->Arg(100)->Arg(160)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareQPainter)->Arg(100)->Arg(160)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Prints, after the usual table, the renderer's median against the floor's at each zoom.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medians_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char* zoom : {"100", "160"}) {
            const std::string z = std::string("/") + zoom;
            const auto r = medians_.find("BM_Renderer" + z);
            const auto f = medians_.find("BM_BareQPainter" + z);
            if (r == medians_.end() || f == medians_.end())
                continue;
            std::printf("zoom %s %%: renderer %.2f ms, floor %.2f ms, ratio %.2f (goal <= 1.5), %s 16 ms for %d fields\n",
                        zoom, r->second, f->second, r->second / f->second, r->second < 16 ? "under" : "OVER", kFields);
        }
    }

private:
    std::map<std::string, double> medians_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
