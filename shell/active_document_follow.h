#pragma once
// The modeless windows that show a document's values (the preferences window left
// open by "Configurar impresora", the transformation panel) follow the active
// document: once a document is whole (made and named, or read from its files), and
// each time another one becomes active or the active one closes, they are filled
// from, titled for and applied to the document active then. A window filled while
// a document is still being made or read keeps what that half-made document held,
// and would later apply it to the whole one.

// Held while the main window makes or reads a document. Until the outermost one
// ends the windows stay with the document they show; then they follow.
class DocumentBuild {
public:
    DocumentBuild();
    ~DocumentBuild();
    DocumentBuild(const DocumentBuild&) = delete;
    DocumentBuild& operator=(const DocumentBuild&) = delete;
};

// True while a document is being made or read.
bool DocumentBeingBuilt();

// Brings every open modeless window that shows a document's values to the active
// document when that is another one than they show; does nothing while a
// document is being built. Run whenever the main window's active child changes.
void FollowActiveDocument();
