#pragma once
// The platform services on Qt, as the program runs them. InstallQtServices() puts
// all of them in the registry; the classes are visible so tests can reach the parts
// that need no user (the message box and the file dialogs as built, settings in a
// temporary folder).

#include "platform/services.h"

#include <QFileDialog>
#include <QPointer>

#include <memory>

class QColorDialog;
class QMessageBox;
class QTextBrowser;

namespace platform {

void InstallQtServices();

// The message box for a style (buttons + icon + default button), not yet shown.
// Its buttons come in the style's order, with Spanish texts; each answers its
// result code through AnswerOf().
std::unique_ptr<QMessageBox> BuildMessageBox(const QString& text, int style, const QString& title);
// The result code of the button the user pressed (cancel when none was).
int AnswerOf(const QMessageBox& box);

// The open or save dialog for a request, as the program shows it, not yet shown.
std::unique_ptr<QFileDialog> BuildFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode);
// The colour dialog with initialRgb chosen, as the program shows it, not yet shown.
std::unique_ptr<QColorDialog> BuildColourDialog(int initialRgb);

class QtMessageService : public MessageService {
public:
    int show(const QString& text, int style, const QString& title) override;
};

// Runs a local event loop until the window is hidden, closed or destroyed; works
// for dialogs and plain widgets alike. The window blocks the whole program, unless
// it has a parent and asks to be modal to that parent only.
class QtDialogRunner : public DialogRunner {
public:
    void runModal(QWidget* window) override;
};

class QtFileDialogs : public FileDialogs {
public:
    std::optional<QString> open(const FileDialogRequest& request) override;
    std::optional<QString> save(const FileDialogRequest& request) override;
    std::optional<int> colour(int initialRgb) override;
};

// One settings file per application name, in the user's configuration folder (or
// in the folder given, which tests use).
class QtSettings : public Settings {
public:
    QtSettings();
    explicit QtSettings(QString folder);
    QString get(const QString& app, const QString& section, const QString& key, const QString& defaultValue) override;
    void save(const QString& app, const QString& section, const QString& key, const QString& value) override;

    QString fileFor(const QString& app) const;

private:
    QString folder_;
};

class QtLauncher : public Launcher {
public:
    bool startProgram(const QString& program, const QStringList& arguments) override;
    bool openUrl(const QString& url) override;
};

// The pages compiled in under ":/help/", shown in one help window.
class QtHelpOpener : public HelpOpener {
public:
    ~QtHelpOpener() override;
    bool showPage(const QString& helpFile, const QString& page) override;
    void closeWindow() override;

    // The resource path of a shipped page (matched without regard to case), or an
    // empty text when the page is not shipped or is not a plain page name.
    static QString PagePath(const QString& page);
    QTextBrowser* window() const;

private:
    QPointer<QTextBrowser> window_;
};

} // namespace platform
