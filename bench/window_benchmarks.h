#pragma once
// What the benchmarks that open windows share: the built ruler library registered
// as an installer would register it, a message service that prints instead of
// waiting for an answer, and the program's set-up around the runs. A benchmark
// that includes this defines GRADULO_LIBRARY (its bench_<name>.cmake).

#include "document/form3.h"
#include "platform/class_registry.h"
#include "platform/class_registry_file.h"
#include "platform/services.h"
#include "shell/state.h"

#include "median_reporter.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

// Registers the built library in a temporary registry kept in `dir`.
inline void RegisterBuiltLibrary(const QTemporaryDir& dir)
{
    qputenv(platform::kClassRegistryVariable, QFile::encodeName(dir.filePath(QStringLiteral("classes.json"))));
    void* handle = dlopen(GRADULO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    auto registerServer = handle ? reinterpret_cast<int32_t (*)()>(dlsym(handle, "DllRegisterServer")) : nullptr;
    if (!registerServer || registerServer() != platform::kOk)
        qFatal("cannot register %s", GRADULO_LIBRARY);
}

class QuietMessages : public platform::MessageService {
public:
    int show(const QString& text, int, const QString&) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return platform::vbOK;
    }
};

// An A4 numbering sheet: a 200 x 287 mm work block, number, series, fraction and
// key formats, rulers and guides shown.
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

// A document window opened on `path`, laid out and shown as the user sees it.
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

// The program as the window benchmarks run it: an offscreen application with the
// ruler library registered, the printing message service (plus what `addServices`
// installs), 96 dpi, the select tool and `defaults` as the preferences new
// documents take. The application stands while it lives.
class WindowProgram {
public:
    WindowProgram(int& argc, char** argv, const Preferencias& defaults,
                  const std::function<void(platform::ServiceSet&)>& addServices = {})
        : app_(argc, argv)
    {
        RegisterBuiltLibrary(registry_);
        platform::ServiceSet services;
        services.messages = std::make_shared<QuietMessages>();
        if (addServices)
            addServices(services);
        platform::InstallServices(services);
        PasoZoom = 15;
        DpiPantallaX = DpiPantallaY = 96;
        DpiDocX = DpiDocY = 96;
        Herramienta = 1;
        Entorno = defaults;
    }

private:
    static bool OffscreenUnlessTold()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }

    // Before the application is made, which reads it.
    bool offscreen_ = OffscreenUnlessTold();
    QApplication app_;
    QTemporaryDir registry_;
};

// Runs the program's benchmarks, interleaved, in a WindowProgram. `beforeExit`
// runs while the application stands.
inline int RunWindowBenchmarks(int argc, char** argv, const Preferencias& defaults,
                               benchmark::BenchmarkReporter& reporter,
                               const std::function<void(platform::ServiceSet&)>& addServices = {},
                               const std::function<void()>& beforeExit = {})
{
    WindowProgram program(argc, argv, defaults, addServices);
    RunBenchmarks(argc, argv, reporter, true);
    if (beforeExit)
        beforeExit();
    return 0;
}

} // namespace bench
