/*
 * Checks GestionErrores, the error reporter. Errors 7, 480, 31001 and a std::bad_alloc caught by
 * Trapped unload whichever of four named windows are loaded and visible, in the order of
 * kFreedWindows, then show one untitled OK warning. Any other error shows its number and Spanish
 * description in a critical box and clears the active document's selection. The fixture registers
 * a FloatingWindow under each name in window_registry, and each Form_Unload appends its name to
 * unloads. TearDown makes the four names find nothing, then maps frmprefs back to the dialog's
 * instance.
 */
#include "document/form3.h"
#include "prefs/preferences_dialog.h"
#include "shell/error_reporter.h"
#include "shell/state.h"
#include "shell/window_instance.h"
#include "support/scripted_services.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>

using testsupport::Services;

namespace {

const QString kResourceWarning = QStringLiteral("Está cargando demasiado el sistema, se recomienda cerrar archivos");
// The reporter closes these windows in this order, as AllFourOpenCloseInTheirOrder checks.
const char* const kFreedWindows[] = {"Form2", "Alinear", "frmprefs", "VentZoom"};

// A stand-in for a floating editing window, found by the reporter under its class name.
class FloatingWindow : public QDialog, public VbWindow {
    Q_OBJECT
public:
    explicit FloatingWindow(std::vector<QString>* unloads) : VbWindow(this), unloads_(unloads) {}
    // The one child lets the tests see the controls destroyed on unload.
    void CreateControls() override { new QWidget(this); }
    void Form_Unload() override { unloads_->push_back(objectName()); }

private:
    std::vector<QString>* unloads_;
};

// The four windows, registered under their names for one test; the real preferences
// dialog is found again afterwards.
class FreedWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kFreedWindows) {
            auto w = std::make_unique<FloatingWindow>(&unloads);
            w->setObjectName(QString::fromLatin1(name));
            w->Load();
            FloatingWindow* raw = w.get();
            // The lambda keeps a raw pointer. The unique_ptr in windows keeps the object alive
            // until the fixture is destroyed, which happens after TearDown has replaced the
            // lookup.
            window_registry::Register(w->objectName(), [raw] { return static_cast<VbWindow*>(raw); });
            windows.push_back(std::move(w));
        }
    }
    void TearDown() override
    {
        for (const char* name : kFreedWindows)
            window_registry::Register(QString::fromLatin1(name), [] { return static_cast<VbWindow*>(nullptr); });
        // The preferences dialog's lookup is restored so later tests find the real dialog rather
        // than nothing.
        window_registry::Register(QStringLiteral("frmprefs"),
                                  [] { return static_cast<VbWindow*>(PeekInstance<frmprefs>()); });
    }
    FloatingWindow& Window(size_t index) { return *windows[index]; }

    std::vector<std::unique_ptr<FloatingWindow>> windows;
    std::vector<QString> unloads;
};

Form3* TheDocument()
{
    // A function-local static, so one document is built on the first call and shared by every
    // later call.
    static Form3 doc;
    return &doc;
}

} // namespace

TEST_F(FreedWindows, ResourceErrorsCloseEachOfTheFourWindowsOnlyWhenOpenAndVisible)
{
    for (int number : {7, 480, 31001}) {
        for (size_t shown = 0; shown < 4; ++shown) {
            SCOPED_TRACE(std::to_string(number) + " " + kFreedWindows[shown]);
            unloads.clear();
            Services().messages->shown.clear();
            for (size_t i = 0; i < 4; ++i) {
                // Reloading all four in each round undoes the previous round's unload.
                Window(i).Load();
                Window(i).setVisible(i == shown); // the others loaded but hidden
            }
            // This queues the answer the scripted message box gives, so the warning returns
            // without waiting.
            Services().messages->expect(platform::vbOK);
            GestionErrores(rt::RuntimeError(number, QStringLiteral("x")));

            EXPECT_EQ(unloads, std::vector<QString>{QString::fromLatin1(kFreedWindows[shown])});
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(Window(i).IsLoaded(), i != shown) << kFreedWindows[i];
            EXPECT_TRUE(Window(shown).children().isEmpty()) << "its controls are destroyed";
            ASSERT_EQ(Services().messages->shown.size(), 1u);
            EXPECT_EQ(Services().messages->shown[0].text, kResourceWarning);
            EXPECT_EQ(Services().messages->shown[0].style, platform::vbOKOnly);
            EXPECT_TRUE(Services().messages->shown[0].title.isEmpty());
        }
    }
}

TEST_F(FreedWindows, AllFourOpenCloseInTheirOrderAndUnloadedOnesStayUnloaded)
{
    for (size_t i = 0; i < 4; ++i)
        Window(i).show();
    Window(1).Unload(); // Alinear not open
    unloads.clear();
    Services().messages->expect(platform::vbOK);
    GestionErrores(rt::RuntimeError(31001, QStringLiteral("x")));
    EXPECT_EQ(unloads, (std::vector<QString>{QStringLiteral("Form2"), QStringLiteral("frmprefs"), QStringLiteral("VentZoom")}));
}

TEST_F(FreedWindows, OutOfMemoryInAHandlerIsReportedAsError7)
{
    Window(0).show();
    Services().messages->expect(platform::vbOK);
    // Trapped returns false when the handler throws, after passing the exception to the reporter,
    // which treats std::bad_alloc as error 7.
    EXPECT_FALSE(Trapped([] { throw std::bad_alloc(); }));
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_EQ(Services().messages->shown[0].text, kResourceWarning);
    EXPECT_FALSE(Window(0).IsLoaded());
}

TEST(GestionErrores, ResourceErrorsWithNoneOfTheWindowsCreateNoneAndOnlyWarn)
{
    // With no dialog instance, the reporter must not create one just to close it.
    DropInstance<frmprefs>();
    Services().messages->expect(platform::vbOK);
    GestionErrores(rt::RuntimeError(7, QStringLiteral("x")));
    EXPECT_EQ(PeekInstance<frmprefs>(), nullptr);
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_EQ(Services().messages->shown[0].text, kResourceWarning);
}

TEST(GestionErrores, OtherErrorsShowNumberAndSpanishDescriptionAndClearTheSelection)
{
    SetActiveDocumentProvider(&TheDocument);
    TheDocument()->seleccionado = 3;
    Services().messages->expect(platform::vbOK);
    EXPECT_FALSE(Trapped([] { rt::Raise(rt::ErrSubscriptOutOfRange); }));
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    const auto& m = Services().messages->shown[0];
    // The text is a space, the number, a colon and the description.
    EXPECT_EQ(m.text, QStringLiteral(" 9: El subíndice está fuera del intervalo"));
    EXPECT_EQ(m.style, platform::vbCritical);
    EXPECT_EQ(m.title, QStringLiteral("Velantrio"));
    EXPECT_EQ(TheDocument()->seleccionado, kNingunoSeleccionado);

    // With no document the message is all that happens.
    SetActiveDocumentProvider(nullptr);
    const std::pair<int, const char*> cases[] = {
        {13, " 13: No coinciden los tipos"},
        {6, " 6: Desbordamiento"},
        {75, " 75: Error de acceso a la ruta o al archivo"},
        {32755, " 32755: Se ha elegido Cancelar"},
        {1234, " 1234: Error definido por la aplicación o por el objeto"},
    };
    for (const auto& [number, text] : cases) {
        Services().messages->expect(platform::vbOK);
        const int raised = number; // clang 14 cannot capture a structured binding
        EXPECT_FALSE(Trapped([raised] { rt::Raise(raised); }));
        EXPECT_EQ(Services().messages->shown.back().text, QString::fromUtf8(text));
    }
}

#include "error_reporter_test.moc"
