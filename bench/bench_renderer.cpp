// A zoom step re-renders every field box of a document. This measures 500 fields of
// mixed faces, sizes and angles rendered into their boxes at 100 % and 160 % through
// the field renderer and, as the floor, the same 500 texts drawn into 500 boxes of
// the same sizes with bare QPainter calls (fill the box, turn, draw the text as a
// glyph run of a font made once: the least work that gives the same boxes). The
// same with QPainter::drawText, which shapes each text again, is shown beside it.
// All keep their 500 pictures from pass to pass, as the page's boxes do.
// Goals: the renderer within 1.5 times the floor, and under 16 ms (one frame at
// 60 Hz) for the 500 once the font caches are warm.
//
// Two documents: "typical" holds the sizes numbering sheets use (7 to 24 points);
// "all sizes" cycles through every size the program offers (7 to 100 points), where
// Qt draws every glyph above 64 pixels as an outline on each pass, renderer and floor alike.

#include "document/field_renderer.h"
#include "platform/device_context.h"

#include "median_reporter.h"
#include "plain_fields.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kFields = 500;
enum Mix { Typical = 0, AllSizes = 1 };
const char* const kMixNames[] = {"typical", "all sizes"};

// No field of these documents can fail to render: any error spoils the figures.
void Abort(const rt::RuntimeError& e)
{
    qFatal("rendering failed: %d %s", e.number(), qPrintable(e.description()));
}

// 500 fields cycling through the faces, sizes, styles, angles and texts of a numbering sheet,
// measured once at 100 % as a document holds them.
FieldBoxList& Document(int mix)
{
    static std::map<int, FieldBoxList> documents;
    auto [it, added] = documents.try_emplace(mix);
    FieldBoxList& d = it->second;
    if (!added)
        return d;
    const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
    const double typical[] = {7, 8, 9, 10, 12, 14, 16, 10, 12, 24};
    const double offered[] = {7, 8, 9, 10, 12, 14, 16, 32, 48, 100};
    const Integer angles[] = {0, 0, 90, 0, 270, 45, 0, 180, 315, 0, 90};
    const char* texts[] = {"Nº 000123", "Serie 045", "Fracción 07", "Clave K7Q2", "SORTEO EXTRAORDINARIO",
                           "Precio 20 €", "00457", "Nº 12345 - Serie 3"};
    const double* sizes = mix == Typical ? typical : offered;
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
    FieldRenderer r(d, Abort);
    for (Long k = 1; k <= kFields; ++k) {
        const Campo& c = d.campos[k];
        r.PintaCampo(true, true, false, k, 0, c.altopx * 72 / platform::kDocumentDpi, c.angulo, c.fuente, c.texto, 0,
                     c.compx, c.compy);
    }
    return d;
}

// The relayout of all fields at a zoom: stretch, no measuring, the stored sizes.
void RenderAll(FieldRenderer& r, FieldBoxList& doc)
{
    for (Long k = 1; k <= kFields; ++k) {
        const Campo& c = doc.campos[k];
        r.PintaCampo(true, false, false, k, c.anchofuente, c.tamano, c.angulo, c.fuente, c.texto, 0, c.compx, c.compy);
    }
}

void BM_Renderer(benchmark::State& state)
{
    FieldBoxList& doc = Document(static_cast<int>(state.range(0)));
    doc.zoomFactor = static_cast<Single>(state.range(1) / 100.0);
    FieldRenderer r(doc, Abort);
    RenderAll(r, doc); // warm the font and glyph caches
    for (auto _ : state)
        RenderAll(r, doc);
    doc.zoomFactor = 1.0f;
}

std::vector<bench::PlainField> PlainFields(int mix, double zoom)
{
    FieldBoxList& doc = Document(mix);
    std::vector<bench::PlainField> out;
    for (Long k = 1; k <= kFields; ++k)
        out.push_back(bench::MakePlainField(doc.campos[k], doc.campos[k].texto, zoom));
    return out;
}

void BM_BareQPainter(benchmark::State& state)
{
    std::vector<bench::PlainField> fields = PlainFields(static_cast<int>(state.range(0)), state.range(1) / 100.0);
    bench::DrawPlain(fields); // warm the caches
    for (auto _ : state)
        bench::DrawPlain(fields);
}

void BM_BareQPainterDrawText(benchmark::State& state)
{
    std::vector<bench::PlainField> fields = PlainFields(static_cast<int>(state.range(0)), state.range(1) / 100.0);
    bench::DrawPlainText(fields); // warm the caches
    for (auto _ : state)
        bench::DrawPlainText(fields);
}

void Arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"mix", "zoom"})->Args({Typical, 100})->Args({Typical, 160})->Args({AllSizes, 100})->Args({AllSizes, 160});
    b->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_Renderer)->Apply(Arguments);
BENCHMARK(BM_BareQPainter)->Apply(Arguments);
BENCHMARK(BM_BareQPainterDrawText)->Apply(Arguments);

// Prints, after the usual table, the renderer's median against the floor's for each case.
class RatioReporter : public bench::MedianReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::map<std::string, double> floors = ByArgs("BM_BareQPainter");
        for (const auto& [args, renderer] : ByArgs("BM_Renderer")) {
            const auto floor = floors.find(args);
            if (floor == floors.end())
                continue;
            const bool typical = args.rfind("mix:0", 0) == 0;
            const double ratio = renderer / floor->second;
            std::printf("%-9s %s: renderer %6.2f ms, floor (glyph runs) %6.2f ms, ratio %.2f (goal <= 1.5: %s), %s 16 ms; "
                        "drawText floor %6.2f ms\n",
                        kMixNames[typical ? 0 : 1], args.substr(args.find("zoom:")).c_str(), renderer, floor->second,
                        ratio, ratio <= 1.5 ? "met" : "missed", renderer < 16 ? "under" : "over",
                        Figure("BM_BareQPainterDrawText", args));
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RatioReporter reporter;
    return bench::RunBenchmarks(argc, argv, reporter, true);
}
