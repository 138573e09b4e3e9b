// frmMain: the menu bar shows the active document's menus in place of the
// frame's own, as a multiple-document frame does.

#include "shell/main_window.h"

#include "document/form3.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

void frmMain::MuestraMenusActivos()
{
    if (!IsLoaded() || !mdiArea)
        return;
    // The current document, or while none is (the frame is inactive under a
    // modal dialog, or the active one has just closed) the last one active.
    QList<QMdiSubWindow*> frames = mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    if (QMdiSubWindow* current = mdiArea->currentSubWindow())
        frames.append(current);
    QList<QMenu*> menus;
    for (auto it = frames.crbegin(); it != frames.crend() && menus.isEmpty(); ++it) {
        auto* doc = qobject_cast<Form3*>((*it)->widget());
        if (doc && doc->IsLoaded())
            menus = doc->MenusDocumento();
    }
    if (menus.isEmpty())
        menus = {mnuFile.data(), mnuView.data(), mnuHelp.data()};
    QList<QAction*> wanted;
    for (QMenu* m : menus)
        if (m)
            wanted << m->menuAction();
    QMenuBar* bar = menuBar();
    if (bar->actions() == wanted)
        return;
    for (QAction* a : bar->actions())
        bar->removeAction(a);
    bar->addActions(wanted);
}
