// frmMain: the interface poll. Every tick of Timer1 looks at the active document
// (none, nothing selected, one field, several fields) and rewrites which controls
// of the main window, of the floating palettes and of the document's menus are
// shown and usable. It writes its whole state row on every tick without comparing.

#include "shell/main_window.h"

#include "document/form3.h"
#include "platform/cursors.h"
#include "shell/error_reporter.h"
#include "shell/palette_hooks.h"
#include "shell/state.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <array>

namespace {

// The document's menu items the poll writes, found by their names once per
// document (the menus are built with the window and live as long as it).
struct DocumentMenuItems {
    QPointer<Form3> document;
    QPointer<QAction> e12, e13, e14, f1, f8, ver, hide;
};

DocumentMenuItems& MenuItemsOf(Form3& doc)
{
    static DocumentMenuItems cache;
    if (cache.document != &doc) {
        auto find = [&doc](const char* name) { return doc.findChild<QAction*>(QString::fromLatin1(name)); };
        cache.document = &doc;
        cache.e12 = find("e12");
        cache.e13 = find("e13");
        cache.e14 = find("e14");
        cache.f1 = find("f1");
        cache.f8 = find("f8");
        cache.ver = find("mnuarchivo_ver");
        cache.hide = find("mnuarchivo_hide");
    }
    return cache;
}

void SetEnabled(const QPointer<QAction>& item, bool enabled)
{
    if (item)
        item->setEnabled(enabled);
}

// A combo box showing no text, whether or not it can be edited.
void EmptyText(QComboBox& box)
{
    box.setCurrentIndex(-1);
    if (box.isEditable())
        box.setEditText(QString());
}

} // namespace

void frmMain::Timer1_Timer()
{
    Trapped([this] {
        Form3* doc = ActiveDocument();
        if (!doc) {
            // No document: only New and Open stay, the document-only tools are off.
            platform::ResetPointer();
            unsetCursor();
            for (int i = 3; i <= tbToolBar->ButtonCount(); ++i)
                if (i != 18)
                    tbToolBar->Buttons(i)->setVisible(false);
            FONT->setVisible(false);
            Combo1->setVisible(false);
            for (int i = 1; i <= Toolbar1->ButtonCount(); ++i)
                Toolbar1->Buttons(i)->setEnabled(false);
            Command1->setEnabled(false);
            for (size_t i = 0; i <= 2; ++i)
                Command2[i]->setEnabled(false);
            for (int i = 1; i <= 7; ++i)
                Toolbar2->Buttons(i)->setEnabled(false);
            if (!Toolbar5Menu->actions().isEmpty())
                Toolbar5Menu->actions().first()->setEnabled(false);
            for (int i : {2, 3, 4})
                Toolbar5->Buttons(i)->setEnabled(false);
            CoolBar2->setVisible(false);
            for (const auto& b : Command3)
                b->setEnabled(false);
            palettes::SetZoomButtonsEnabled(false);
            palettes::SetTransformationInputsEnabled(false);
            palettes::EmptyTransformationPanel();
            Aceptar->setEnabled(false);
            for (size_t i = 0; i < 5; ++i) {
                Option1[i]->setEnabled(false);
                Option2[i]->setEnabled(false);
            }
            palettes::SetAlignControlsEnabled(false);
            return;
        }

        const DocumentMenuItems& menus = MenuItemsOf(*doc);
        const bool folded = doc->Picture9[0] && !doc->Picture9[0]->isHidden();
        SetEnabled(menus.ver, !folded);
        SetEnabled(menus.hide, folded);

        for (int i = 1; i <= tbToolBar->ButtonCount(); ++i)
            tbToolBar->Buttons(i)->setVisible(true);
        for (int i = 1; i <= Toolbar1->ButtonCount(); ++i)
            Toolbar1->Buttons(i)->setEnabled(true);
        Command1->setEnabled(true);
        FONT->setVisible(true);
        Combo1->setVisible(true);

        if (!Command3[0]->isEnabled()) {
            for (const auto& b : Command3)
                b->setEnabled(true);
            palettes::SetZoomButtonsEnabled(true);
        }

        SetEnabled(menus.e14, doc->PICTEXT && doc->PICTEXT->UBound() > 0);

        const bool selected = doc->seleccionado != kNingunoSeleccionado;
        SetEnabled(menus.e13, selected);
        tbToolBar->Buttons(7)->setEnabled(selected);
        SetEnabled(menus.e12, selected);
        Command3[2]->setEnabled(selected);
        palettes::SetZoomToSelectionEnabled(selected);

        SetEnabled(menus.f1, doc->SELECCIONADOS);
        SetEnabled(menus.f8, doc->SELECCIONADOS);

        auto setAlignControls = [this](bool enabled) {
            palettes::SetAlignControlsEnabled(enabled);
            Aceptar->setEnabled(enabled);
            for (size_t i = 0; i < 5; ++i) {
                Option1[i]->setEnabled(enabled);
                Option2[i]->setEnabled(enabled);
            }
        };

        // A selection made without a click on a field (a frame drawn round fields)
        // is shown by a panel that shows nothing.
        if (selected && doc->SelNum() > 0 && doc->seleccionado > 0 &&
            static_cast<size_t>(doc->seleccionado) < doc->Campos.size() && Form2Abierto != 0 &&
            palettes::TransformationPanelEmpty())
            doc->Deflector(13, doc->PERSIANA);

        if (multiseleccion && !doc->SELECCIONADOS) {
            // A multiple selection has just ended: its controls go off once, and the
            // new state's row applies from the next tick.
            multiseleccion = false;
            Toolbar5->Buttons(4)->setEnabled(false);
            Toolbar5->Buttons(2)->setEnabled(false);
            palettes::SetTransformationInputsEnabled(false);
            if (!selected)
                palettes::EmptyTransformationPanel();
            setAlignControls(false);
            return;
        }
        if (doc->SELECCIONADOS) {
            EmptyText(*FONT);
            EmptyText(*Combo1);
            FONT->setEnabled(true);
            Combo1->setEnabled(true);
            palettes::SetTransformationInputsEnabled(true);
            multiseleccion = true;
            Toolbar5->Buttons(4)->setEnabled(false);
            Toolbar5->Buttons(2)->setEnabled(pic1->isHidden() && !palettes::AlignPaletteVisible());
            setAlignControls(true);
        } else if (selected) {
            Toolbar5->Buttons(4)->setEnabled(true);
            palettes::SetTransformationInputsEnabled(true);
            FONT->setEnabled(true);
            Combo1->setEnabled(true);
            doc->Deflector(30, 0, 0, 0, 0);
        } else {
            palettes::SetTransformationInputsEnabled(false);
            palettes::EmptyTransformationPanel();
            EmptyText(*FONT);
            EmptyText(*Combo1);
            FONT->setEnabled(false);
            Combo1->setEnabled(false);
            Toolbar5->Buttons(4)->setEnabled(false);
        }
    });
}
