#pragma once
// What the main window's document commands share: the active document, which a
// command that needs one and finds none reports as error 91, and a modal showing.

class Form3;
class QWidget;

// The active document window; raises 91 when no document is open.
Form3& RequireActiveDocument();

// Shows a dialog modally through the dialog service and returns when it hides.
void ShowModal(QWidget& dialog);
