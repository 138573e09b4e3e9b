#include "app/bundled_classes.h"
#include "platform/qt_services.h"
#include "shell/main_window.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velantrio"));
    QApplication::setOrganizationName(QStringLiteral("Velantrio"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    platform::InstallQtServices();
    app::InstallBundledClasses();
    Main();
    // Without a main window the start-up failed and has said so.
    if (!PeekInstance<frmMain>())
        return 1;
    return app.exec();
}
