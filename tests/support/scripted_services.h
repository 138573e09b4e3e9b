#pragma once
// Scripted platform services: they record what the program showed and answer from
// what the test queued. A prompt nobody expected fails the test.

#include "platform/printer_service.h"
#include "platform/services.h"

#include <gtest/gtest.h>

#include <QMap>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

class ScriptedMessages : public platform::MessageService {
public:
    struct Shown {
        QString text;
        int style = 0;
        QString title;
    };
    // Queues the answer to the next message box.
    void expect(int answer) { answers_.push_back(answer); }
    int show(const QString& text, int style, const QString& title) override;
    size_t pending() const { return answers_.size(); }
    // Drops the answers no message box took.
    void forgetAnswers() { answers_.clear(); }

    std::vector<Shown> shown;
    // Run as each message box shows, for a test that looks at what is on the screen behind it.
    std::function<void(const Shown&)> whileShown;

private:
    std::deque<int> answers_;
};

class ScriptedDialogs : public platform::DialogRunner {
public:
    // Queues a callback that plays the user's part on the next modal window; it must
    // hide or close the window (or leave it for the runner to hide).
    void expect(std::function<void(QWidget*)> play) { plays_.push_back(std::move(play)); }
    void runModal(QWidget* window) override;
    size_t pending() const { return plays_.size(); }

    std::vector<QString> shown; // class names of the windows run modally

private:
    std::deque<std::function<void(QWidget*)>> plays_;
};

class ScriptedFiles : public platform::FileDialogs {
public:
    // Queues the answer of the next open, save or colour dialog (nothing = cancelled).
    void expectPath(std::optional<QString> path) { paths_.push_back(std::move(path)); }
    void expectColour(std::optional<int> rgb) { colours_.push_back(rgb); }
    std::optional<QString> open(const platform::FileDialogRequest& request) override;
    std::optional<QString> save(const platform::FileDialogRequest& request) override;
    std::optional<int> colour(int initialRgb) override;
    size_t pending() const { return paths_.size() + colours_.size(); }

    std::vector<platform::FileDialogRequest> requests;
    // Run as each open or save dialog shows, for a test that looks at what is behind it.
    std::function<void(const platform::FileDialogRequest&)> whileShown;

private:
    std::optional<QString> nextPath(const platform::FileDialogRequest& request, const char* kind);
    std::deque<std::optional<QString>> paths_;
    std::deque<std::optional<int>> colours_;
};

class MemorySettings : public platform::Settings {
public:
    QString get(const QString& app, const QString& section, const QString& key, const QString& defaultValue) override;
    void save(const QString& app, const QString& section, const QString& key, const QString& value) override;

    QMap<QString, QString> values; // "app/section/key" -> value
};

class RecordingLauncher : public platform::Launcher {
public:
    bool startProgram(const QString& program, const QStringList& arguments) override;
    bool openUrl(const QString& url) override;

    std::vector<QStringList> started; // program first, then its arguments
    std::vector<QString> urls;
    bool result = true;
};

class RecordingHelp : public platform::HelpOpener {
public:
    bool showPage(const QString& helpFile, const QString& page) override;
    void closeWindow() override { ++closed; }

    std::vector<std::pair<QString, QString>> pages;
    int closed = 0;
    bool result = true;
};

// The machine's printers as a test sets them (none by default).
class ScriptedPrinters : public platform::PrinterCatalogue {
public:
    QStringList systemPrinterNames() override { return names; }
    QString systemDefaultPrinterName() override { return defaultName; }
    platform::PrinterDetails systemPrinterDetails(const QString& deviceName) override { return details.value(deviceName); }

    QStringList names;
    QString defaultName;
    QMap<QString, platform::PrinterDetails> details;
};

struct Scripted {
    std::shared_ptr<ScriptedMessages> messages;
    std::shared_ptr<ScriptedDialogs> dialogs;
    std::shared_ptr<ScriptedFiles> files;
    std::shared_ptr<MemorySettings> settings;
    std::shared_ptr<RecordingLauncher> launcher;
    std::shared_ptr<RecordingHelp> help;
    std::shared_ptr<ScriptedPrinters> printers;
};

// The scripted services installed for the running test (fresh for every test).
Scripted& Services();
// Installs fresh scripted services and puts the run-time state back to its start.
void InstallFresh();

// Installs fresh services before every test and fails a test that left queued
// answers nobody asked for.
class ScriptedEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
};

} // namespace testsupport
