#pragma once
// The print command: prepare, ask for the pages in the print window, print.

#include <QString>

#include <functional>

class PrintableDocument;

// The steps of the command for a document captioned `caption`: `prepara` fills the
// print values and answers false when it failed (it reported why); `imprime` runs
// the job over the pages the print window set.
void OrdenImprimir(const QString& caption, const std::function<bool()>& prepara, const std::function<void()>& imprime);

void OrdenImprimir(PrintableDocument& doc);
