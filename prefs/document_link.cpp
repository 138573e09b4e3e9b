#include "prefs/document_link.h"

#include "document/form3.h"
#include "shell/state.h"

namespace {

// The document window does not yet offer its command entry, duplicates label or
// landscape flag: the link answers for the active window what it can.
class ActiveDocumentLink : public PrefsDocumentLink {
public:
    const void* Active() override { return ActiveDocument(); }
    void Deflector(Integer) override {}
    QString Caption() override
    {
        const Form3* doc = ActiveDocument();
        return doc ? doc->windowTitle() : QString();
    }
    Single REPE() override { return 0; }
    Long NUM() override { return 0; }
    void SetRepelab(const QString&) override {}
    void SetORIENTACION(bool) override {}
    bool NuevoDocumento() override { return false; }
};

std::shared_ptr<PrefsDocumentLink>& Link()
{
    static std::shared_ptr<PrefsDocumentLink> link = std::make_shared<ActiveDocumentLink>();
    return link;
}

} // namespace

PrefsDocumentLink& DocumentoActivo()
{
    return *Link();
}

void InstallDocumentLink(std::shared_ptr<PrefsDocumentLink> link)
{
    Link() = link ? std::move(link) : std::make_shared<ActiveDocumentLink>();
}
