/*
 * Builds a TablePanel over a Tabla and Preferencias owned by the fixture, with each document
 * callback recording into a counter or vector that tests read. SetUp also zeroes IntervaloCesion,
 * gives the panel a seeded random source and registers it as the active panel. TearDown clears
 * that provider and drops two shared instances before destroying the panel. Load sets pref.dupli
 * and then calls inicializa_modulo, so any setup of tbl or pref must come before it.
 */
#pragma once
// A table panel bound to records held by the test, standing where the document
// window will stand.

#include "printing/generation_progress_window.h"
#include "printing/table_panel.h"
#include "printing/table_wizard.h"
#include "scripted_random.h"
#include "shell/main_window.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <memory>
#include <vector>

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tbl.base = 1;
        TablePanelDocument d;
        d.Tbl = &tbl;
        d.Pref = &pref;
        d.MarcaModificado = [this] { ++modified; };
        d.RedrawFieldsOfKind = [this](Integer tipo) { redrawn.push_back(tipo); };
        d.AnchoInteriorMm = [this] { return innerWidthMm; };
        d.Form_Resize = [this] { ++resizes; };
        d.PlegandoPanel = [this] { return folding; };
        d.EditarTabla = [this] { ++wizardRuns; };
        panel = std::make_unique<TablePanel>(d);
        panel->IntervaloCesion = std::chrono::milliseconds(0);
        // A fixed seed keeps random choices the same on every run.
        panel->Aleatorio = std::make_unique<SeededRandom>(11);
        SetActiveTablePanelProvider([this] { return panel.get(); });
    }

    void TearDown() override
    {
        // The provider captures this, so it is cleared before the panel is reset.
        SetActiveTablePanelProvider(nullptr);
        DropInstance<asistlot2>();
        DropInstance<cprog>();
        panel.reset();
    }

    void Load(bool dupli = false)
    {
        pref.dupli = dupli;
        panel->inicializa_modulo();
    }

    // The next message box is answered OK; its text, style and title are returned.
    testsupport::ScriptedMessages::Shown ExpectMessage(const std::function<void()>& action)
    {
        auto& messages = *testsupport::Services().messages;
        const size_t before = messages.shown.size();
        messages.expect(platform::vbOK);
        action();
        EXPECT_EQ(messages.shown.size(), before + 1);
        // If the action showed nothing, the failed expectation is already recorded and an empty
        // Shown is returned instead of an older entry.
        return messages.shown.size() > before ? messages.shown.back() : testsupport::ScriptedMessages::Shown{};
    }

    size_t MessagesShown() const { return testsupport::Services().messages->shown.size(); }

    Tabla tbl;
    Preferencias pref;
    int modified = 0;
    std::vector<Integer> redrawn;
    double innerWidthMm = 300;
    int resizes = 0;
    bool folding = false;
    int wizardRuns = 0;
    std::unique_ptr<TablePanel> panel;
};
