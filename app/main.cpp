#include "platform/qt_services.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velantrio"));
    QApplication::setOrganizationName(QStringLiteral("Velantrio"));
    platform::InstallQtServices();
    return 0;
}
