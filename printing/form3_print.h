#pragma once
// The print and preview members of Form3 are defined in form3_print.cpp; they hand
// the document's records and view to the print job and the preview through this.

#include "printing/print_document.h"

#include <memory>

class Form3;

// The document of a window as printing reads it. It reads the window only while the
// window lives; the preview holding it closes when the window unloads.
std::shared_ptr<PrintableDocument> DocumentoImprimible(Form3& form);
