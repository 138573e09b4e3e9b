/*
 * Gives the preferences dialog its default PrefsDocumentLink, which forwards each call to
 * ActiveDocument() at the moment of the call. The link lives in a function-local shared pointer
 * that DocumentoActivo reads and InstallDocumentLink replaces. With no active document, queries
 * give an empty caption or 0, setters do nothing and MasksKeepFields says true.
 */
#include "prefs/document_link.h"

#include "document/form3.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace {

// The active document window, reached by name like every window reaches it; a new
// document comes from the main window's document commands.
class ActiveDocumentLink : public PrefsDocumentLink {
public:
    const void* Active() override { return ActiveDocument(); }
    void Deflector(Integer index) override
    {
        // The document is looked up afresh on each call, so a switch of active window between
        // calls is followed.
        if (Form3* doc = ActiveDocument())
            doc->Deflector(index, 0, 0, 0, 0);
    }
    QString Caption() override
    {
        const Form3* doc = ActiveDocument();
        return doc ? doc->Caption() : QString();
    }
    Single REPE() override
    {
        const Form3* doc = ActiveDocument();
        return doc ? doc->REPE : 0;
    }
    Long NUM() override
    {
        const Form3* doc = ActiveDocument();
        return doc ? doc->NUM : 0;
    }
    void SetRepelab(const QString& caption) override
    {
        if (Form3* doc = ActiveDocument())
            doc->PonRepelab(caption);
    }
    void SetORIENTACION(bool landscape) override
    {
        if (Form3* doc = ActiveDocument())
            doc->ORIENTACION = landscape;
    }
    bool MasksKeepFields(const Preferencias& masks) override
    {
        const Form3* doc = ActiveDocument();
        return !doc || doc->MasksKeepFields(masks);
    }
    bool NuevoDocumento() override
    {
        // Only a loaded main window can make a document. Success is judged by whether one is
        // active afterwards, not by nuevodoc.
        frmMain* main = PeekInstance<frmMain>();
        if (!main || !main->IsLoaded())
            return false;
        main->nuevodoc();
        return ActiveDocument() != nullptr;
    }
};

std::shared_ptr<PrefsDocumentLink>& Link()
{
    // Made on first use; the returned reference lets InstallDocumentLink replace it in place.
    static std::shared_ptr<PrefsDocumentLink> link = std::make_shared<ActiveDocumentLink>();
    return link;
}

} // namespace

PrefsDocumentLink& DocumentoActivo()
{
    // The reference stays good only until the next InstallDocumentLink, which may release the link
    // it points to.
    return *Link();
}

void InstallDocumentLink(std::shared_ptr<PrefsDocumentLink> link)
{
    Link() = link ? std::move(link) : std::make_shared<ActiveDocumentLink>();
}
