// gradulo-register: registers the Gradulo library that lies beside this program in
// the user's class registry, as an installer would; --unregister removes it.

#include "app/bundled_classes.h"
#include "platform/class_registry.h"
#include "platform/class_registry_file.h"

#include <QCoreApplication>
#include <QTextStream>

// Any argument list other than none or exactly --unregister alone (so --unregister with anything
// after it too) prints the usage to stderr and returns 2. The library path is the ruler class's
// library file placed beside the program, so it matches what InstallBundledClasses registers at
// start-up. A runtime error from registering or unregistering is printed as its number and
// description and returns 1; success prints the registry file used and returns 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const bool unregister = args == QStringList{QStringLiteral("--unregister")};
    if (!args.isEmpty() && !unregister) {
        err << "usage: gradulo-register [--unregister]\n"
               "Registers (or unregisters) the libGradulo.so beside this program in "
            << platform::ClassRegistryFile() << "\n";
        return 2;
    }
    const QString library = platform::BesideProgram(app::RulerClass().libraryFile);
    try {
        if (unregister) {
            platform::UnregisterServer(library);
            out << "Unregistered " << library << " from " << platform::ClassRegistryFile() << "\n";
        } else {
            platform::RegisterServer(library);
            out << "Registered " << library << " in " << platform::ClassRegistryFile() << "\n";
        }
    } catch (const rt::RuntimeError& e) {
        err << e.number() << ": " << e.description() << "\n";
        return 1;
    }
    return 0;
}
