#pragma once
// The platform services the windows call in place of the operating system's
// interfaces. Each is an interface with a Qt implementation (installed by
// app/main.cpp) and, where a test must control it, a scripted implementation in
// tests/support. Everything reaches them through Services().

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace platform {

// Message box styles and answers, with the numeric values the program's callers use.
enum MsgStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

class MessageService {
public:
    virtual ~MessageService() = default;
    // style: buttons + icon + default button. An empty title shows the application title.
    virtual int show(const QString& text, int style, const QString& title) = 0;
};

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Shows the window modally and returns when it has been hidden or closed.
    virtual void runModal(QWidget* window) = 0;
};

struct FileDialogRequest {
    QString title;
    QString filter;   // "Documentos (*.dv0)|*.dv0|Todos (*.*)|*.*"
    QString fileName; // initial name or path
    QString initialDir;
    int filterIndex = 1;
    int flags = 0; // 2 = ask before overwriting
    QString defaultExt; // added to a name typed without an extension ("pdf")
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> open(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> save(const FileDialogRequest& request) = 0;
    // An RGB colour (red in the low byte), or nothing when cancelled.
    virtual std::optional<int> colour(int initialRgb) = 0;
};

// Why no file can be written in folder: it is not there. No file dialog makes a
// folder, so the text says where folders are made.
QString FolderNotThereText(const QString& folder);

// Per-user application settings: application, section, key.
class Settings {
public:
    virtual ~Settings() = default;
    virtual QString get(const QString& app, const QString& section, const QString& key, const QString& defaultValue) = 0;
    virtual void save(const QString& app, const QString& section, const QString& key, const QString& value) = 0;
};

// Starting outside programs and addresses, always with an argument vector.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    virtual bool openUrl(const QString& url) = 0;
};

// The help pages shipped with the program.
class HelpOpener {
public:
    virtual ~HelpOpener() = default;
    // False when the help file or the page is not there.
    virtual bool showPage(const QString& helpFile, const QString& page) = 0;
    // Closes the help window if it is open (at shut-down).
    virtual void closeWindow() {}
};

struct ServiceSet {
    std::shared_ptr<MessageService> messages;
    std::shared_ptr<DialogRunner> dialogs;
    std::shared_ptr<FileDialogs> files;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<Launcher> launcher;
    std::shared_ptr<HelpOpener> help;
};

// The installed services. Reaching a service that was never installed is a
// programming error and aborts with a clear message.
ServiceSet& Services();
void InstallServices(ServiceSet set);

MessageService& Messages();
DialogRunner& Dialogs();
FileDialogs& Files();
Settings& AppSettings();
Launcher& Launch();
HelpOpener& Help();

// MsgBox(text, style, title) through the message service.
int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());

} // namespace platform
