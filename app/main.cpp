#include "app/bundled_classes.h"
#include "platform/qt_services.h"
#include "platform/toolkit_translation.h"
#include "shell/main_window.h"
#include "shell/startup.h"

#include <QApplication>
#include <QByteArray>
#include <QList>

#include <cstdio>
#include <cstdlib>

namespace {

// While the application connects to the display, Qt's complaints are held back: if no
// display can be opened, Qt would abort after several lines of its own; the program
// says so in one line and ends with a failure instead.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

bool connecting = true;
QList<HeldMessage>* held = nullptr;
QtMessageHandler previousHandler = nullptr;

void ConnectionMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!connecting) {
        previousHandler(type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        std::fputs("Velantrio: no se puede abrir ninguna pantalla (revise DISPLAY o WAYLAND_DISPLAY); "
                   "no se puede continuar.\n",
                   stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    held->append({type, QByteArray(context.category ? context.category : "default"), text});
}

// The display is open: what Qt said meanwhile goes out as it would have.
void ReleaseMessages()
{
    connecting = false;
    for (const HeldMessage& m : *held) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        previousHandler(m.type, context, m.text);
    }
    held->clear();
}

} // namespace

int main(int argc, char** argv)
{
    QList<HeldMessage> messages;
    held = &messages;
    previousHandler = qInstallMessageHandler(ConnectionMessages);
    QApplication app(argc, argv);
    ReleaseMessages();

    QApplication::setApplicationName(QStringLiteral("Velantrio"));
    QApplication::setOrganizationName(QStringLiteral("Velantrio"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    platform::InstallToolkitTranslation();
    platform::InstallQtServices();
    app::InstallBundledClasses();
    Main();
    // Without a main window the start-up failed and has said so.
    if (!PeekInstance<frmMain>())
        return 1;
    return app.exec();
}
