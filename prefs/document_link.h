#pragma once
// What the preferences dialog asks of the active document window: the copy of
// its preferences into PrefsActivo (commands 9 and 14), taking them back
// (command 2), its caption, its duplicates label, its landscape flag, and a new
// document when none is open. The program's link reaches ActiveDocument();
// tests install their own.

#include "document/records.h"

#include <QString>

#include <memory>

class PrefsDocumentLink {
public:
    virtual ~PrefsDocumentLink() = default;
    // The active document, or null; only compared, never used.
    virtual const void* Active() = 0;
    // The document's command entry, with the four further arguments 0.
    virtual void Deflector(Integer index) = 0;
    virtual QString Caption() = 0;
    virtual Single REPE() = 0;
    virtual Long NUM() = 0;
    virtual void SetRepelab(const QString& caption) = 0;
    virtual void SetORIENTACION(bool landscape) = 0;
    // Creates a new document (it becomes the active one); false when none could be made.
    virtual bool NuevoDocumento() = 0;
    // True when masks leave every field of the document as its record carries it
    // back; otherwise the document has said which field would not be.
    virtual bool MasksKeepFields(const Preferencias& /*masks*/) { return true; }
};

PrefsDocumentLink& DocumentoActivo();
// Installs a link; none puts the program's own back.
void InstallDocumentLink(std::shared_ptr<PrefsDocumentLink> link);
