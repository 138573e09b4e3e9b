#include "shell/active_document_follow.h"

#include "document/form3.h"
#include "prefs/preferences_dialog.h"
#include "shell/error_reporter.h"
#include "shell/main_window.h"
#include "shell/palette_hooks.h"
#include "shell/state.h"

#include <QMdiArea>
#include <QPointer>

namespace {

int g_builds = 0;
// The document the windows were last brought to; null once it has closed.
QPointer<Form3> g_followed;

// rebuilt: the active document may be the one followed, and its values all new
// (a template read into it).
void Follow(bool rebuilt)
{
    if (g_builds > 0)
        return;
    frmMain* main = PeekInstance<frmMain>();
    if (!main || !main->IsLoaded() || !main->mdiArea)
        return;
    Form3* doc = ActiveDocument();
    // With documents open and none active, the program's windows lost the focus
    // for a moment: the document shown is still the active one.
    if (!doc && !main->mdiArea->subWindowList().isEmpty())
        return;
    if (!rebuilt && doc == g_followed.data())
        return;
    g_followed = doc;
    Trapped([doc] {
        if (frmprefs* prefs = PeekInstance<frmprefs>(); prefs && prefs->IsLoaded())
            prefs->FollowDocument();
        // The transformation panel shows the field published last: the document
        // publishes its own selected one, which the panel then shows; without one
        // the panel shows nothing.
        if (Form2Abierto != 0) {
            if (doc && doc->seleccionado != kNingunoSeleccionado)
                doc->Deflector(13, doc->PERSIANA);
            else
                palettes::EmptyTransformationPanel();
        }
    });
}

} // namespace

DocumentBuild::DocumentBuild()
{
    ++g_builds;
}

DocumentBuild::~DocumentBuild()
{
    if (--g_builds > 0)
        return;
    // Also when the build failed: the windows then show what did open.
    try {
        Follow(true);
    } catch (...) {
    }
}

bool DocumentBeingBuilt()
{
    return g_builds > 0;
}

void FollowActiveDocument()
{
    Follow(false);
}
