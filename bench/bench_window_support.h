#pragma once
// What the benchmarks of the document window share: the built ruler library
// registered as an installer would, an A4 page, a window opened on a document, the
// run-time state of a started program, and the run with interleaved repetitions.
// A program including this defines GRADULO_LIBRARY (its bench_<name>.cmake).

#include "document/form3.h"
#include "platform/class_registry_file.h"
#include "platform/services.h"
#include "shell/state.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <vector>

namespace benchwindow {

inline void RegisterBuiltLibrary(const QTemporaryDir& dir)
{
    qputenv(platform::kClassRegistryVariable, QFile::encodeName(dir.filePath(QStringLiteral("classes.json"))));
    void* handle = dlopen(GRADULO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    auto registerServer = handle ? reinterpret_cast<int32_t (*)()>(dlsym(handle, "DllRegisterServer")) : nullptr;
    if (!registerServer || registerServer() != platform::kOk)
        qFatal("cannot register %s", GRADULO_LIBRARY);
}

inline Preferencias Page()
{
    Preferencias p;
    p.tipo = QStringLiteral("A4");
    p.H = 200;
    p.V = 287;
    p.sangriaizq = 5;
    p.sangriasup = 5;
    p.anchopapel = 210;
    p.altopapel = 297;
    p.aliasnumero = QStringLiteral("00000");
    p.aliasserifrac = QStringLiteral("000");
    p.aliasfrac = QStringLiteral("00");
    p.calias = QStringLiteral(" X X X X");
    p.reglas = true;
    p.verguias = true;
    p.fondonumero = 0xFFFFFF;
    p.zoom = 100;
    return p;
}

inline std::unique_ptr<Form3> OpenWindow(const QString& path)
{
    auto w = std::make_unique<Form3>();
    w->resize(1400, 900);
    w->Load();
    w->show();
    w->AbreDocumento(path);
    QApplication::processEvents();
    return w;
}

// The state a started program has, with the given message service.
inline void StartProgramState(std::shared_ptr<platform::MessageService> messages)
{
    platform::ServiceSet services;
    services.messages = std::move(messages);
    platform::InstallServices(services);
    PasoZoom = 15;
    DpiPantallaX = DpiPantallaY = 96;
    DpiDocX = DpiDocY = 96;
    Herramienta = 1;
    Entorno = Page();
}

// Runs the registered benchmarks with their repetitions interleaved.
inline void RunInterleaved(int argc, char** argv, benchmark::BenchmarkReporter& reporter)
{
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

// The whole program: an offscreen application with the ruler library registered and
// a started program's state; `prepare` runs before the benchmarks.
inline int RunDocumentBenchmarks(int argc, char** argv, std::shared_ptr<platform::MessageService> messages,
                                 benchmark::BenchmarkReporter& reporter, const std::function<void()>& prepare = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir registry;
    RegisterBuiltLibrary(registry);
    StartProgramState(std::move(messages));
    if (prepare)
        prepare();
    RunInterleaved(argc, argv, reporter);
    return 0;
}

} // namespace benchwindow
