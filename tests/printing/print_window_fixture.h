#pragma once
// Documents in windows of their own that the main window's print and preview
// commands act on, printed through the built-in "PDF" printer alone.

#include "print_test_document.h"

#include "document/document_window_fixture.h"
#include "printing/preview_window.h"
#include "printing/print_parameters_window.h"
#include "printing/print_progress_window.h"
#include "shell/state.h"

namespace printtest {

// The document the main window's commands act on.
inline Form3* g_active = nullptr;

class PrintWindowTest : public doctest::DocumentWindowTest {
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // The main window installs its own provider of the active document when it is made.
        Instance<frmMain>();
        SetActiveDocumentProvider([] { return g_active; });
        platform::InstallPrinterCatalogue(services().printers); // the built-in PDF printer alone
    }
    void TearDown() override
    {
        DropInstance<previo>();
        DropInstance<Imprimir>();
        DropInstance<Progreso>();
        g_active = nullptr;
        DocumentWindowTest::TearDown();
    }

    // The rows with the share figures a saved table holds: the panel the open fills
    // would warn of a zero price.
    static Tabla Table(Long rows)
    {
        Tabla t = Rows(rows);
        t.costepart = doctest::DesignTable().costepart;
        t.costeserie = doctest::DesignTable().costeserie;
        return t;
    }
};

} // namespace printtest
