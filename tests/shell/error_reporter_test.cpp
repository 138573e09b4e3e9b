#include "document/form3.h"
#include "shell/error_reporter.h"
#include "shell/state.h"
#include "shell/window_instance.h"
#include "support/scripted_services.h"

#include <QDialog>

#include <gtest/gtest.h>

using testsupport::Services;

namespace {

// Stand-ins for the floating editing windows the reporter closes.
class Form2 : public QDialog, public VbWindow {
    Q_OBJECT
public:
    Form2() : VbWindow(this) {}
    void CreateControls() override { new QWidget(this); }
};

class frmprefs : public QDialog, public VbWindow {
    Q_OBJECT
public:
    frmprefs() : VbWindow(this) {}
    void CreateControls() override {}
};

Form3* TheDocument()
{
    static Form3 doc;
    return &doc;
}

} // namespace

TEST(GestionErrores, ResourceErrorsCloseOnlyOpenVisibleWindows)
{
    for (int n : {7, 480, 31001}) {
        Instance<Form2>().show();
        Instance<frmprefs>(); // loaded but hidden: stays loaded
        Services().messages->expect(platform::vbOK);
        GestionErrores(rt::RuntimeError(n, "x"));
        ASSERT_EQ(Services().messages->shown.size(), 1u);
        EXPECT_EQ(Services().messages->shown.back().text, QStringLiteral("Está cargando demasiado el sistema, se recomienda cerrar archivos"));
        EXPECT_EQ(Services().messages->shown.back().style, platform::vbOKOnly);
        EXPECT_TRUE(Services().messages->shown.back().title.isEmpty());
        EXPECT_FALSE(PeekInstance<Form2>()->IsLoaded()) << n;
        EXPECT_TRUE(PeekInstance<Form2>()->children().isEmpty()) << "controls destroyed";
        EXPECT_TRUE(PeekInstance<frmprefs>()->IsLoaded()) << n;
        Services().messages->shown.clear();
    }
    DropInstance<Form2>();
    DropInstance<frmprefs>();
    // None of the windows exists: only the warning, and nothing is created.
    Services().messages->expect(platform::vbOK);
    GestionErrores(rt::RuntimeError(7, "x"));
    EXPECT_EQ(PeekInstance<Form2>(), nullptr);
    EXPECT_EQ(Services().messages->shown.size(), 1u);
}

TEST(GestionErrores, OtherErrorsShowNumberAndClearTheSelection)
{
    SetActiveDocumentProvider(&TheDocument);
    TheDocument()->seleccionado = 3;
    Services().messages->expect(platform::vbOK);
    GestionErrores(rt::RuntimeError(9, "Subscript out of range"));
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    const auto& m = Services().messages->shown[0];
    EXPECT_EQ(m.text, QStringLiteral(" 9: Subscript out of range"));
    EXPECT_EQ(m.style, platform::vbCritical);
    EXPECT_EQ(m.title, QStringLiteral("Velantrio"));
    EXPECT_EQ(TheDocument()->seleccionado, kNingunoSeleccionado);

    // With no document the message is all that happens.
    SetActiveDocumentProvider(nullptr);
    Services().messages->expect(platform::vbOK);
    EXPECT_FALSE(Trapped([] { rt::Raise(13); }));
    EXPECT_EQ(Services().messages->shown.back().text, QStringLiteral(" 13: Type mismatch"));
}

#include "error_reporter_test.moc"
