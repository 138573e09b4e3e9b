#include "prefs/preferences_openers.h"

#include "prefs/document_link.h"
#include "prefs/preferences_dialog.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/main_window.h"

#include <QTabWidget>

namespace {

// A document to work on: the active one, or a new one when none is active.
bool EnsureDocument()
{
    PrefsDocumentLink& doc = DocumentoActivo();
    if (doc.Active())
        return true;
    return doc.NuevoDocumento() && doc.Active();
}

QString TitleFor(PrefsDocumentLink& doc)
{
    return QStringLiteral("Preferencias para ") + doc.Caption();
}

void SetPollTimer(bool on)
{
    if (frmMain* main = PeekInstance<frmMain>(); main && main->IsLoaded())
        main->Timer1.setEnabled(on);
}

} // namespace

bool AbrePreferenciasDocumento()
{
    bool shown = false;
    Trapped([&] {
        SetPollTimer(false);
        if (EnsureDocument()) {
            PrefsDocumentLink& doc = DocumentoActivo();
            doc.Deflector(9);
            frmprefs& dialog = Instance<frmprefs>();
            dialog.setWindowTitle(TitleFor(doc));
            dialog.MostrarModal();
            if (dialog.cok)
                doc.Deflector(2);
            shown = true;
        }
        SetPollTimer(true);
    });
    return shown;
}

bool cuadropreferencias()
{
    bool shown = false;
    Trapped([&] {
        if (!EnsureDocument())
            return;
        PrefsDocumentLink& doc = DocumentoActivo();
        doc.Deflector(9);
        frmprefs& dialog = Instance<frmprefs>();
        dialog.setWindowTitle(Texto(138) + doc.Caption());
        dialog.MostrarModal();
        doc.Deflector(2);
        shown = true;
    });
    return shown;
}

void MuestraPreferenciasNuevoDocumento()
{
    Trapped([] {
        frmprefs& dialog = Instance<frmprefs>();
        dialog.MostrarModal();
        if (DocumentoActivo().Active())
            DocumentoActivo().Deflector(2);
    });
}

bool ConfigurarImpresora()
{
    bool shown = false;
    Trapped([&] {
        // Without a document the dialog still shows the printer's page; it
        // then has nothing to apply to. Its title names the document it works on.
        if (!DocumentoActivo().Active())
            EnsureDocument();
        frmprefs& dialog = Instance<frmprefs>();
        // The size page lies inside the document structure page: the user must see it
        // whichever outer page was chosen last.
        dialog.SSTab3->setCurrentWidget(dialog.SSTab2->parentWidget());
        dialog.SSTab2->setCurrentIndex(frmprefs::kTabTamano);
        dialog.MostrarNoModal();
        shown = true;
    });
    return shown;
}
