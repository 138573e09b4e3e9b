/*
 * Implements the scripted and recording platform services and keeps the set for the running test
 * in one file-level Scripted. Each scripted prompt records what was asked, runs the test's
 * callback when one is set, then takes the oldest queued answer; with none queued it adds a
 * failure and answers as cancelled. InstallFresh replaces every service and hands them to the
 * platform. The environment's SetUp installs a set and appends a listener that installs another
 * before each test and checks leftover answers after it.
 */
#include "support/scripted_services.h"

#include "platform/printer_setup.h"

#include "shell/state.h"

#include <QWidget>

namespace testsupport {

int ScriptedMessages::show(const QString& text, int style, const QString& title)
{
    // Recorded before the answer is looked up, so an unexpected box still appears in shown, and
    // whileShown gets that same entry.
    shown.push_back({text, style, title});
    if (whileShown)
        whileShown(shown.back());
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected message box: \"" << text.toStdString() << "\" titled \"" << title.toStdString() << "\"";
        // An unexpected box answers as cancelled.
        return platform::vbCancel;
    }
    const int a = answers_.front();
    answers_.pop_front();
    return a;
}

void ScriptedDialogs::runModal(QWidget* window)
{
    shown.push_back(QString::fromLatin1(window->metaObject()->className()));
    if (plays_.empty()) {
        ADD_FAILURE() << "unexpected modal window: " << window->metaObject()->className();
        // An unexpected window is hidden so it is not left on screen after the failure.
        window->hide();
        return;
    }
    auto play = std::move(plays_.front());
    plays_.pop_front();
    // Shown before the callback runs, so the callback works on a visible window; it is hidden
    // afterwards only if the callback left it visible.
    window->show();
    play(window);
    if (window->isVisible())
        window->hide();
}

std::optional<QString> ScriptedFiles::nextPath(const platform::FileDialogRequest& request, const char* kind)
{
    requests.push_back(request);
    if (whileShown)
        whileShown(request);
    if (paths_.empty()) {
        ADD_FAILURE() << "unexpected " << kind << " dialog: " << request.title.toStdString();
        return std::nullopt;
    }
    // A queued nullopt is a cancelled dialog without a failure, unlike the empty queue, which also
    // gives nullopt but fails the test.
    auto p = paths_.front();
    paths_.pop_front();
    return p;
}

std::optional<QString> ScriptedFiles::open(const platform::FileDialogRequest& request)
{
    return nextPath(request, "open");
}

std::optional<QString> ScriptedFiles::save(const platform::FileDialogRequest& request)
{
    return nextPath(request, "save");
}

// The initial colour is ignored; the answer comes only from the queue.
std::optional<int> ScriptedFiles::colour(int)
{
    if (colours_.empty()) {
        ADD_FAILURE() << "unexpected colour dialog";
        return std::nullopt;
    }
    auto c = colours_.front();
    colours_.pop_front();
    return c;
}

QString MemorySettings::get(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    // Keys join app, section and key with '/'; a key never saved gives defaultValue.
    return values.value(app + u'/' + section + u'/' + key, defaultValue);
}

void MemorySettings::save(const QString& app, const QString& section, const QString& key, const QString& value)
{
    values.insert(app + u'/' + section + u'/' + key, value);
}

bool RecordingLauncher::startProgram(const QString& program, const QStringList& arguments)
{
    // Each start is kept as one list, with the program first.
    started.push_back(QStringList{program} + arguments);
    return result;
}

bool RecordingLauncher::openUrl(const QString& url)
{
    urls.push_back(url);
    return result;
}

bool RecordingHelp::showPage(const QString& helpFile, const QString& page)
{
    pages.emplace_back(helpFile, page);
    return result;
}

namespace {

Scripted g_scripted;

class FreshServicesListener : public ::testing::EmptyTestEventListener {
    // Every test starts from a fresh set, so nothing queued or recorded carries over from the test
    // before.
    void OnTestStart(const ::testing::TestInfo&) override { InstallFresh(); }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        // A test that already failed gets no second failure for answers it left queued.
        if (info.result()->Failed())
            return;
        // Only messages, dialogs and files hold queues; the other services only record.
        if (g_scripted.messages->pending() || g_scripted.dialogs->pending() || g_scripted.files->pending())
            ADD_FAILURE() << "the test queued answers that nothing asked for";
    }
};

} // namespace

Scripted& Services()
{
    return g_scripted;
}

void InstallFresh()
{
    g_scripted.messages = std::make_shared<ScriptedMessages>();
    g_scripted.dialogs = std::make_shared<ScriptedDialogs>();
    g_scripted.files = std::make_shared<ScriptedFiles>();
    g_scripted.settings = std::make_shared<MemorySettings>();
    g_scripted.launcher = std::make_shared<RecordingLauncher>();
    g_scripted.help = std::make_shared<RecordingHelp>();
    platform::InstallServices({g_scripted.messages, g_scripted.dialogs, g_scripted.files, g_scripted.settings,
                               g_scripted.launcher, g_scripted.help});
    g_scripted.printers = std::make_shared<ScriptedPrinters>();
    platform::InstallPrinterCatalogue(g_scripted.printers);
    platform::InstallPrinterSetup(nullptr);
    ResetRunTimeState();
}

void ScriptedEnvironment::SetUp()
{
    // SetUp runs once, before the first test; from then on the listener installs a fresh set at
    // each test's start.
    InstallFresh();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshServicesListener);
}

} // namespace testsupport
