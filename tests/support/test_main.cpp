#include <gtest/gtest.h>

#include <QApplication>

#include "app/bundled_classes.h"
#include "support/private_x_server.h"
#include "support/scripted_services.h"

int main(int argc, char** argv)
{
    // Tests never need a display; the offscreen screen is 96 dpi.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velantrio");
    QApplication::setOrganizationName("Velantrio");
    // The program serves its ruler class from the library beside it; so do the tests.
    app::InstallBundledClasses();
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::PreparePrivateXServerTests();
    ::testing::AddGlobalTestEnvironment(new testsupport::ScriptedEnvironment);
    return RUN_ALL_TESTS();
}
