#include "support/private_x_server.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

// Ends a helper process when the run ends, whichever way.
struct Stop {
    QProcess& p;
    ~Stop()
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished();
        }
    }
};

// Reads the process's output until it holds `wanted`; false when it ends or stays
// silent first.
bool ReadUntil(QProcess& p, const QByteArray& wanted, QByteArray& read)
{
    while (!read.contains(wanted) && p.waitForReadyRead(20000))
        read += p.readAllStandardOutput();
    return read.contains(wanted);
}

} // namespace

PrivateXRun RunOnPrivateXServer(const QString& filter, bool windowManager)
{
    PrivateXRun result;
    const QString xvfb = QStringLiteral("/usr/bin/Xvfb");
    if (!QFileInfo(xvfb).isExecutable()) {
        result.skipped = QStringLiteral("Xvfb is not installed (Debian package xvfb)");
        return result;
    }
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (windowManager && openbox.isEmpty()) {
        result.skipped = QStringLiteral("openbox is not installed (Debian package openbox)");
        return result;
    }
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server picks a free display and writes its number on its output.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1600x1200x24")});
    const Stop stopServer{server};
    if (!server.waitForStarted(10000)) {
        result.output = QStringLiteral("Xvfb did not start");
        return result;
    }
    QByteArray display;
    if (!ReadUntil(server, "\n", display)) {
        result.output = QStringLiteral("Xvfb gave no display");
        return result;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(display.trimmed()));

    QProcess manager;
    const Stop stopManager{manager};
    if (windowManager) {
        // The window manager says when it manages the screen: its start-up command runs then.
        manager.setProcessEnvironment(env);
        manager.setProcessChannelMode(QProcess::SeparateChannels);
        manager.start(openbox, {QStringLiteral("--startup"), QStringLiteral("echo managing")});
        QByteArray said;
        if (!ReadUntil(manager, "managing", said)) {
            result.output = QStringLiteral("openbox did not start");
            return result;
        }
    }

    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    if (!run.waitForFinished(240000))
        run.kill();
    result.output = QString::fromLocal8Bit(run.readAll());
    result.exitCode = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    return result;
}
