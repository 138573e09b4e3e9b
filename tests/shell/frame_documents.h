#pragma once
// The main window with document windows in its area, for the tests of the
// commands it runs on the active document.

#include "document/document_window_fixture.h"
#include "document/form3.h"
#include "printing/table_wizard.h"
#include "tools/guide_lines_dialog.h"
#include "tools/property_page.h"
#include "tools/template_chooser.h"
#include "window_fixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

class FrameWithDocuments : public StartupWindows {
protected:
    void SetUp() override
    {
        StartupWindows::SetUp();
        DropDialogs();
        PasoZoom = 15;
        DpiPantallaX = DpiPantallaY = 96;
        DpiDocX = DpiDocY = 96;
        Herramienta = 1;
        Entorno = doctest::RoundPreferences();
        main_ = &Instance<frmMain>();
        main_->resize(1400, 1000);
        main_->show();
    }
    void TearDown() override
    {
        DropDialogs();
        StartupWindows::TearDown();
    }

    frmMain& main() { return *main_; }

    // A document window in the frame's area, made the active one.
    Form3& OpenDocument(const QString& caption)
    {
        auto* doc = new Form3;
        QMdiSubWindow* sub = main_->mdiArea->addSubWindow(doc);
        doc->Load();
        doc->SetCaption(caption);
        sub->showMaximized();
        main_->mdiArea->setActiveSubWindow(sub);
        EXPECT_EQ(ActiveDocument(), doc);
        return *doc;
    }

    testsupport::Scripted& services() { return testsupport::Services(); }

private:
    static void DropDialogs()
    {
        DropInstance<Props>();
        DropInstance<guias>();
        DropInstance<Form1>();
        DropInstance<asistlot2>();
    }

    frmMain* main_ = nullptr;
};
