// One tick of the main window's interface poll with four documents of 500 fields
// open, the active one in each selection state. The poll runs ten times a second
// for the whole session, so its cost must stay invisible: goal a median under
// 0.2 ms. The floor is the one piece of work a one-field tick cannot skip, the
// document writing the field's font and size into the font boxes (Deflector 30),
// measured alone in the same run.

#include "median_reporter.h"
#include "window_benchmarks.h"
#include "document/document_files.h"
#include "document/form3.h"
#include "platform/class_registry_file.h"
#include "platform/services.h"
#include "shell/main_window.h"
#include "shell/state.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Settings kept in memory, so the benchmark leaves the user's alone.
class MemorySettings : public platform::Settings {
public:
    QString get(const QString& app, const QString& section, const QString& key, const QString& defaultValue) override
    {
        return values_.value(app + section + key, defaultValue);
    }
    void save(const QString& app, const QString& section, const QString& key, const QString& value) override
    {
        values_[app + section + key] = value;
    }

private:
    QMap<QString, QString> values_;
};

QString WriteDocument(const QTemporaryDir& dir, int index, int fields)
{
    const QString path = dir.filePath(QStringLiteral("doc%1.dv0").arg(index));
    std::vector<StoredField> stored(1);
    for (int i = 0; i < fields; ++i) {
        StoredField f;
        f.campo.tipo = CampoNumero;
        f.campo.numcampo = static_cast<Integer>(1 + i);
        f.campo.fuente = QStringLiteral("Arial");
        f.campo.tamano = -12;
        f.campo.altopx = -16;
        f.campo.anchonominal = 20;
        f.campo.altonominal = 6;
        f.campo.x = (i % 10) * 20;
        f.campo.y = (i / 10 % 28) * 10;
        f.fondo = 0xFFFFFF;
        stored.push_back(f);
    }
    const ListaCambios none;
    SaveDocumentFiles(path, DocumentFilesContents{bench::Page(), stored, none, Tabla{}, std::vector<Imagen>(1), 0});
    return path;
}

// The main window with four documents of 500 fields; the last one opened is active.
struct Session {
    QTemporaryDir dir;
    frmMain* main = nullptr;
    Form3* active = nullptr;

    Session()
    {
        main = &Instance<frmMain>();
        main->resize(1400, 900);
        main->show();
        for (int d = 1; d <= 4; ++d) {
            auto* w = new Form3;
            w->Load();
            w->AbreDocumento(WriteDocument(dir, d, 500));
            QMdiSubWindow* sub = main->mdiArea->addSubWindow(w);
            sub->show();
            main->mdiArea->setActiveSubWindow(sub);
            active = w;
        }
        QApplication::processEvents();
    }
};

Session& TheSession()
{
    static Session session;
    return session;
}

void Select(Form3& w, std::initializer_list<Integer> fields)
{
    w.Sel.assign(1, Seleccion{});
    for (Integer i : fields)
        w.Sel.push_back(Seleccion{i});
    w.seleccionado = fields.size() ? *fields.begin() : kNingunoSeleccionado;
    w.SELECCIONADOS = fields.size() > 1;
}

void Prepare(benchmark::State& state, std::initializer_list<Integer> fields)
{
    Session& s = TheSession();
    Select(*s.active, fields);
    // Past the tick that turns a multiple selection's controls off.
    s.main->Timer1_Timer();
    s.main->Timer1_Timer();
    if (ActiveDocument() != s.active)
        state.SkipWithError("the document is not active");
}

void BM_PollTickOneField(benchmark::State& state)
{
    Prepare(state, {250});
    for (auto _ : state)
        TheSession().main->Timer1_Timer();
}

void BM_PollTickNothingSelected(benchmark::State& state)
{
    Prepare(state, {});
    for (auto _ : state)
        TheSession().main->Timer1_Timer();
}

void BM_PollTickSeveralFields(benchmark::State& state)
{
    Prepare(state, {10, 20, 30});
    for (auto _ : state)
        TheSession().main->Timer1_Timer();
}

// The floor: the font display alone, which every one-field tick asks for.
void BM_FontDisplayAlone(benchmark::State& state)
{
    Prepare(state, {250});
    for (auto _ : state)
        TheSession().active->Deflector(30, 0, 0, 0, 0);
}

BENCHMARK(BM_PollTickOneField)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PollTickNothingSelected)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PollTickSeveralFields)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FontDisplayAlone)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Prints, after the usual table, the figures against the goal and the floor.
class GoalReporter : public bench::MedianReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double floor = Figure("BM_FontDisplayAlone");
        for (const char* name : {"BM_PollTickOneField", "BM_PollTickNothingSelected", "BM_PollTickSeveralFields"})
            std::printf("%s: %.1f us median (goal < 200 us), %.2f times the font display alone (%.1f us)\n", name,
                        Figure(name), Figure(name) / floor, floor);
    }

};

} // namespace

int main(int argc, char** argv)
{
    GoalReporter reporter;
    return bench::RunWindowBenchmarks(
        argc, argv, bench::Page(), reporter,
        [](platform::ServiceSet& services) { services.settings = std::make_shared<MemorySettings>(); },
        // The windows go before the application, without unloading: nothing is saved.
        [] { DropInstance<frmMain>(); });
}
