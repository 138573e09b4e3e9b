/*
 * Sets up each preferences-dialog test with a document installed as the dialog's document link and
 * a printer-setup service whose answers the test scripts. The fixture holds both objects, so a
 * test can still change their fields after they are installed. The document keeps its own
 * Preferencias, trades them with the global PrefsActivo through Deflector, and logs every index it
 * is given. The printer service keeps a current printer, records each preset its dialog is shown
 * with, and can be told to refuse an orientation. SetUp and TearDown both drop the dialog windows,
 * so no window state carries from one test to the next.
 */
#pragma once
// A preferences dialog over a stand-in document and a scripted printer.

#include "platform/printer_setup.h"
#include "prefs/document_link.h"
#include "prefs/environment_options.h"
#include "prefs/font_wait_window.h"
#include "prefs/preferences_dialog.h"
#include "runtime/errors.h"
#include "shell/state.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <functional>
#include <vector>

// The active document as the dialog sees it: its own preferences, copied into
// PrefsActivo by 9 and 14 and taken back by 2.
class StandInDocument : public PrefsDocumentLink {
public:
    // Returns identity only while active is set; identity starts as this object's address, and a
    // test can clear active to model no open document.
    const void* Active() override { return active ? identity : nullptr; }
    void Deflector(Integer index) override
    {
        // Every index is logged, including ones that copy nothing, so a test can check which calls
        // were made and in what order.
        calls.push_back(index);
        if (index == 9 || index == 14)
            PrefsActivo = pref;
        else if (index == 2)
            pref = PrefsActivo;
    }
    QString Caption() override { return caption; }
    Single REPE() override { return repe; }
    Long NUM() override { return num; }
    void SetRepelab(const QString& c) override { repelab = c; }
    void SetORIENTACION(bool landscape) override { ORIENTACION = landscape; }
    // Each attempt counts in created, refused or not; only a successful one makes the document
    // active and resets its preferences to Entorno.
    bool NuevoDocumento() override
    {
        ++created;
        if (canCreate) {
            active = true;
            pref = Entorno;
        }
        return canCreate;
    }

    Preferencias pref;
    bool active = true;
    const void* identity = this;
    QString caption = QStringLiteral("Documento1");
    Single repe = 0;
    Long num = 0;
    QString repelab;
    bool ORIENTACION = false;
    int created = 0;
    bool canCreate = true;
    std::vector<Integer> calls;
};

class ScriptedPrinterSetup : public platform::PrinterSetupService {
public:
    std::optional<platform::PrinterSettings> current() override { return printer; }
    void setPaper(int bin, int paperSize, int orientation) override
    {
        printer->bin = bin;
        printer->paperSize = paperSize;
        // Bin and paper size are stored before this check, so a refused orientation throws error
        // 380 with those two already changed and the orientation left as it was.
        if (refuseOrientation)
            throw rt::RuntimeError(380, QStringLiteral("Valor de propiedad no válido"));
        printer->orientation = orientation;
    }
    std::optional<platform::PrinterSettings> runDialog(const platform::PrinterSettings& preset, QWidget*,
                                                       const std::vector<platform::PaperFormat>& = {}) override
    {
        // Each preset shown is kept for the test to inspect; the answer returned is empty unless
        // the test has set one.
        presets.push_back(preset);
        return answer;
    }

    // The current printer starts named PDF, in portrait.
    std::optional<platform::PrinterSettings> printer =
        platform::PrinterSettings{QStringLiteral("PDF"), QString(), QString(), 0, 9, platform::kPortrait};
    std::optional<platform::PrinterSettings> answer;
    bool refuseOrientation = false;
    std::vector<platform::PrinterSettings> presets;
};

// An A4 portrait document with one division across, margins and zones that fit.
// Its four indents differ (left 9, top 12, right 11, bottom 8), so no exchange of
// two of them goes unseen.
inline Preferencias A4Document()
{
    Preferencias p;
    p.tipo = QStringLiteral("A4");
    p.anchopapel = 210;
    p.altopapel = 297;
    p.sangriaizq = 9;
    p.sangriasup = 12;
    // H and V are the block left by the indents: 210 - 9 - 11 = 190 across and 297 - 12 - 8 = 277
    // down.
    p.H = 190;
    p.V = 277;
    p.Dh = 1;
    p.dV = 0;
    p.CABECERA = 5;
    p.PIE = 7;
    p.MARGENI = 3;
    p.MARGEND = 4;
    p.x1h = 3;
    p.y1h = 5;
    p.x2h = 91;
    p.y2h = 270;
    p.x1v = 3;
    p.y1v = 5;
    p.x2v = 91;
    p.y2v = 270;
    p.clonesh = 2;
    p.clonesv = 5;
    p.ordenareas = true;
    p.ordenclones = false;
    p.ascendente = true;
    p.paginanormal = true;
    p.comp = true;
    p.compx = 0.5f;
    p.compy = -1.25f;
    p.hor = 12;
    p.ver = -3;
    p.cabezanumero = QStringLiteral("Nº ");
    p.aliasnumero = QStringLiteral("00000");
    p.POSTERIOR = QStringLiteral("-");
    p.fuentnumero = QStringLiteral("Arial");
    p.sizenumero = 12;
    p.correlativo = true;
    p.autom = true;
    p.anteriorSerie = QStringLiteral("S:");
    p.posteriorserie = QStringLiteral("ª");
    p.anteriorFraccion = QStringLiteral("F:");
    p.posteriorfraccion = QStringLiteral("ª");
    p.aliasserifrac = QStringLiteral("000");
    p.aliasfrac = QStringLiteral("00");
    p.fuenteserifrac = QStringLiteral("Times New Roman");
    p.sizeserifrac = 9.5;
    p.AUTOCLAVE = true;
    p.canterior = QStringLiteral("Clave ");
    p.calias = QStringLiteral("XXXXX");
    p.cposterior = QStringLiteral(".");
    p.fuenclave = QStringLiteral("Courier New");
    p.tamclave = 8.5;
    p.dupli = false;
    p.colornumero = 255;
    p.fondonumero = 0;
    p.colorserie = 0;
    p.fondoserie = 16777215;
    p.colorfraccion = 65280;
    p.fondofraccion = 16777215;
    p.colorclave = 255;
    p.fondoclave = 0;
    p.coloretiqueta = 0;
    p.fondoetiqueta = 16777215;
    p.colorescritorio = 8421504;
    p.colordocumento = 16777215;
    p.colorguias = 16711680;
    p.colormargenes = 32768;
    p.colorzonas = 128;
    p.fonttransp = true;
    p.doctrans = false;
    p.vgrid = true;
    p.reglas = true;
    p.verguias = true;
    // Carried through untouched.
    p.negrita = true;
    p.alineacion = 6;
    p.etiqueta1 = QStringLiteral("uno");
    p.sizeetiqueta = 10;
    p.nguiash = 1;
    p.guiash = {0, 33.5};
    p.guiasv = {0};
    p.base = 1000;
    p.origenx = 1.5;
    p.zoom = 85;
    return p;
}

class PrefsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Windows are also dropped here, not only in TearDown, so none left by another test
        // carries its state in.
        DropWindows();
        NumTamanos = 10;
        ListaTamanos = {0, 7, 8, 9, 10, 12, 14, 16, 32, 48, 100};
        doc = std::make_shared<StandInDocument>();
        // The document gets its A4 preferences before it is installed, so the dialog's first look
        // at the link already sees them.
        doc->pref = A4Document();
        InstallDocumentLink(doc);
        printer = std::make_shared<ScriptedPrinterSetup>();
        platform::InstallPrinterSetup(printer);
    }
    void TearDown() override
    {
        DropWindows();
        // The links are cleared after the windows are dropped, which leaves no document or printer
        // service for the next test.
        InstallDocumentLink(nullptr);
        platform::InstallPrinterSetup(nullptr);
    }
    static void DropWindows()
    {
        DropInstance<frmOptions>();
        DropInstance<frmprefs>();
        DropInstance<esperar>();
    }

    frmprefs& Dialog() { return Instance<frmprefs>(); }
    // Opens the dialog as the "Prefs" button does, with the user's part played
    // on the shown dialog.
    void OpenModal(std::function<void(frmprefs&)> play)
    {
        // The expectation must be registered before MostrarModal, whose modal show hands the
        // dialog to it; play then acts in place of the user.
        testsupport::Services().dialogs->expect([play](QWidget* w) { play(*static_cast<frmprefs*>(w)); });
        Dialog().MostrarModal();
    }
    // The dialog filled from the document, left open for the test.
    frmprefs& Filled()
    {
        frmprefs& d = Dialog();
        // Form_Activate fills the controls from the linked document without a modal show, so the
        // test can read and edit them directly.
        d.Form_Activate();
        return d;
    }
    std::vector<testsupport::ScriptedMessages::Shown>& Shown() { return testsupport::Services().messages->shown; }

    std::shared_ptr<StandInDocument> doc;
    std::shared_ptr<ScriptedPrinterSetup> printer;
};
