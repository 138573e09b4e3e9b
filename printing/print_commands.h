#pragma once
// The main window's print command for a document: prepare, ask for the pages in the
// print window, print.

class PrintableDocument;

void OrdenImprimir(PrintableDocument& doc);
