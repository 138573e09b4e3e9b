#pragma once
// What the benchmarks that open windows share: the built ruler library registered
// as an installer would register it, and a message service that prints instead of
// waiting for an answer. A benchmark that includes this defines GRADULO_LIBRARY
// (its bench_<name>.cmake).

#include "platform/class_registry.h"
#include "platform/class_registry_file.h"
#include "platform/services.h"

#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cstdio>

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

} // namespace bench
