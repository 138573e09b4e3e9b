#pragma once
// The print job: the pages chosen in the print window, on the current printer, with
// a progress window. The interface poll is off while it runs and on again after it,
// on every path.

#include <QString>

#include <functional>
#include <optional>

#include "printing/print_document.h"
#include "printing/print_numbering.h"

// Around a job or a preview page: the interface poll off and the document's view laid
// out at 100 %; both put back when the scope ends, however it ends.
class PrintViewScope {
public:
    explicit PrintViewScope(PrintableDocument& doc);
    ~PrintViewScope();
    PrintViewScope(const PrintViewScope&) = delete;
    PrintViewScope& operator=(const PrintViewScope&) = delete;
    // Lays the view out at 100 % (again, after a Restore); false (reported) when it cannot.
    bool LayOut();
    // Puts the view back as the user left it, now: a window that waits for the user
    // (a question, a file dialog) has the page behind it as the user sees it.
    void Restore();

private:
    PrintableDocument& doc_;
    PrintViewState view_;
    bool laidOut_ = false;
};

// Switches the main window's interface poll on or off (replaceable by tests).
std::function<void(bool)>& InterfacePollSwitch();

// The warning shown instead of printing or previewing a document without table rows.
void AvisoSinTabla();

// The PDF file of a job on the built-in PDF printer, asked through the save dialog
// (the document's base name with ".pdf", or the home folder for an unsaved
// document); nothing when the user cancels.
std::optional<QString> PideArchivoPdf(const PrintableDocument& doc);

// Fields and pictures that would fall beyond the paper on the pages first..last,
// wholly or in part, are said (how many, on which pages) with the question given;
// true when none is beyond or the user answers Aceptar. The view must be laid out at
// 100 % by scope; before the question it is put back as the user left it (scope's
// LayOut lays it out again for the job).
bool NothingBeyondPaperOrAccepted(PrintViewScope& scope, const PrintableDocument& doc, const OrdenNumeracion& orden,
                                  Long first, Long last, const QString& pregunta);

void imprime_documento(PrintableDocument& doc);
