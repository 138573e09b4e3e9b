// frmMain: the list of open documents and the document commands (New with its
// deferred preferences dialog, Open, Save, Save as, the welcome choice).

#include "shell/main_window.h"

#include "document/document_files.h"
#include "document/file_messages.h"
#include "document/form3.h"
#include "platform/cursors.h"
#include "platform/picture_box.h"
#include "platform/services.h"
#include "prefs/preferences_dialog.h"
#include "prefs/preferences_openers.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/active_document_follow.h"
#include "shell/environment_loader.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "tools/template_chooser.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>

namespace {

const QString kApp = QStringLiteral("Velantrio");

void RefuseAFifthDocument()
{
    platform::MsgBox(QStringLiteral("Tiene cuatro documentos abiertos. No se permiten más de cuatro documentos en esta "
                                    "versión."),
                     platform::vbOKOnly, QString());
}

// The chosen path, or nothing when the dialog was cancelled or gave no name.
std::optional<QString> ChosenPath(const std::optional<QString>& chosen)
{
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return chosen;
}

// The resolution the field records keep their pixel font sizes in: that of the
// field boxes, whatever the screen's, since printing reads those sizes so. A size
// stored at the screen's resolution would print too large on a denser desktop.
void RecordFieldResolution()
{
    DpiDocX = DpiDocY = static_cast<Integer>(platform::kDocumentDpi);
}

platform::FileDialogRequest SaveDialogRequest(int titleId)
{
    platform::FileDialogRequest request;
    request.title = Texto(titleId);
    request.filter = Texto(140) + QStringLiteral(" |*.dv0");
    // The save itself asks before writing over any of the three files that is not
    // the document's own, naming them; the dialog's own question, about the typed
    // file alone, would ask twice.
    request.flags = 0;
    return request;
}

// The open document windows.
std::vector<Form3*> OpenDocuments()
{
    std::vector<Form3*> docs;
    if (const frmMain* m = PeekInstance<frmMain>(); m && m->mdiArea)
        for (const QMdiSubWindow* sub : m->mdiArea->subWindowList())
            if (auto* doc = qobject_cast<Form3*>(sub->widget()))
                docs.push_back(doc);
    return docs;
}

// The files of a document: those it was opened from or saved to, and those its
// next Save writes (an untitled document has none).
std::vector<DocumentFileSet> FileSetsOf(const Form3& doc)
{
    std::vector<DocumentFileSet> sets;
    if (!doc.OwnFilesBase().isEmpty())
        sets.push_back(doc.OwnFiles());
    if (doc.Caption().left(5) != Texto(142))
        sets.push_back(doc.FilesToSaveTo(doc.Caption()));
    return sets;
}

// The open document other than except that has the files of path, by their name
// or as files; nullptr when none has.
Form3* DocumentWithFiles(const QString& path, const Form3* except)
{
    const DocumentFileSet files = DocumentFilesAsSpelt(path);
    for (Form3* doc : OpenDocuments()) {
        if (doc == except)
            continue;
        const std::vector<DocumentFileSet> sets = FileSetsOf(*doc);
        if (std::any_of(sets.begin(), sets.end(), [&](const DocumentFileSet& own) { return SameDocumentFiles(files, own); }))
            return doc;
    }
    return nullptr;
}

// The open document one of whose three files path is, by name or as a file, and
// which of them (its extension, in lower case); nullptr when none.
Form3* DocumentOwningFile(const QString& path, QString& extension)
{
    static const char* const kExtensions[] = {".dv0", ".mv0", ".tv0"};
    for (Form3* doc : OpenDocuments())
        for (const DocumentFileSet& files : FileSetsOf(*doc))
            for (size_t k = 0; k < files.size(); ++k)
                if (path == files[k] || SameFile(path, files[k])) {
                    extension = QLatin1String(kExtensions[k]);
                    return doc;
                }
    return nullptr;
}

// Whether a minimised document window was maximised before it was minimised: the
// toolkit forgets it.
constexpr char kMaximisedBeforeMinimised[] = "maximisedBeforeMinimised";

void RememberStateBeforeMinimised(QMdiSubWindow* sub)
{
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub,
                     [sub](Qt::WindowStates before, Qt::WindowStates now) {
                         if (now.testFlag(Qt::WindowMinimized) && !before.testFlag(Qt::WindowMinimized))
                             sub->setProperty(kMaximisedBeforeMinimised, before.testFlag(Qt::WindowMaximized));
                     });
}

// The document is the active one, shown, in front, and holds the focus the main
// window gets back once a dialog that covered it is gone: focus left in another
// document would make that one active again, whatever this one was made. A
// minimised one comes back as it was, or the commands would act on a document the
// user cannot see.
void ShowInFront(QMdiArea& area, Form3& doc)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(doc.parentWidget());
    if (!sub)
        return;
    if (sub->isMinimized()) {
        if (sub->property(kMaximisedBeforeMinimised).toBool())
            sub->showMaximized();
        else
            sub->showNormal();
    }
    area.setActiveSubWindow(sub);
    sub->raise();
    doc.setFocus(Qt::OtherFocusReason);
}

} // namespace

bool IsAnotherDocumentsName(const QString& nom, const Form3& doc)
{
    const QString base = ::cogenombre(nom);
    const frmMain* m = PeekInstance<frmMain>();
    const int count = std::min(m ? int(m->DDOCU) : int(NombresDocs.size()) - 1, int(NombresDocs.size()) - 1);
    int equal = 0;
    for (int i = 1; i <= count; ++i)
        if (NombresDocs[static_cast<size_t>(i)] == base)
            ++equal;
    // The document's own entry never stands in its way.
    if (::cogenombre(doc.Caption()) == base)
        --equal;
    return equal > 0 || DocumentWithFiles(nom, &doc);
}

namespace {

// A save to nom that would write over files that are not doc's own asks first,
// naming them. True when nothing is in the way or the user said Yes.
bool MayReplaceOthersFiles(const Form3& doc, const QString& nom)
{
    const QStringList files = FilesASaveWouldReplace(doc.FilesToSaveTo(nom), doc.OwnFiles());
    if (files.isEmpty())
        return true;
    const QString text = files.size() == 1
        ? QStringLiteral("El archivo %1 ya existe y no es de este documento. ¿Desea reemplazarlo?").arg(files[0])
        : QStringLiteral("Los archivos %1 ya existen y no son de este documento. ¿Desea reemplazarlos?")
              .arg(SpanishList(files));
    return platform::MsgBox(text, platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2, kApp)
        == platform::vbYes;
}

} // namespace

bool SaveUnderNewName(Form3& doc, int titleId)
{
    const std::optional<QString> nom = ChosenPath(platform::Files().save(SaveDialogRequest(titleId)));
    if (!nom)
        return false;
    if (IsAnotherDocumentsName(*nom, doc)) {
        platform::MsgBox(Texto(141), platform::vbInformation, kApp);
        return false;
    }
    // A save to that name cut short is ended first, as an open of it would end it:
    // the question below then sees the files it leaves.
    EndSaveCutShort(doc.FilesToSaveTo(*nom));
    if (!MayReplaceOthersFiles(doc, *nom))
        return false;
    doc.NamePickedForNextSave();
    doc.Deflector(OrdGuardaDocumento, *nom);
    // A save that failed (it has said why) leaves the document with the files it
    // had: its caption and entry keep naming them, also while the failure is said.
    if (!doc.LastSaveDone())
        return false;
    RenameDocumentEntry(doc.Caption(), *nom);
    doc.SetCaption(*nom);
    return true;
}

void HeedRecordsOfOpenDocuments()
{
    SetOpenDocumentsSource([] {
        std::vector<DocumentFileSet> sets;
        for (const Form3* doc : OpenDocuments())
            for (const DocumentFileSet& files : FileSetsOf(*doc))
                sets.push_back(files);
        return sets;
    });
}

bool RefusedAsOpenDocumentsFile(const QString& path)
{
    QString extension;
    if (!DocumentOwningFile(path, extension))
        return false;
    platform::MsgBox(Texto(141), platform::vbInformation, kApp);
    return true;
}

bool WriteFileOfDocument(Form3& doc, const QString& path, const std::function<QByteArray()>& contents)
{
    QString extension;
    const Form3* owner = DocumentOwningFile(path, extension);
    // Another open document's file, or one of this document's that holds no table,
    // is refused as Save As refuses another document's name.
    if (owner && (owner != &doc || extension != QLatin1String(".tv0"))) {
        platform::MsgBox(Texto(141), platform::vbInformation, kApp);
        return false;
    }
    // The folders as they are now, before the question: the save holds itself to them.
    const SeenFolders seen = SeeFolders({path});
    QString question;
    if (owner)
        question = QStringLiteral("El archivo %1 es el archivo de tabla del documento abierto %2. ¿Desea reemplazarlo?")
                       .arg(path, doc.Caption());
    else if (QFileInfo::exists(path))
        question = QStringLiteral("El archivo %1 ya existe. ¿Desea reemplazarlo?").arg(path);
    if (!question.isEmpty()
        && platform::MsgBox(question, platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2, kApp)
            != platform::vbYes)
        return false;
    // Its own table file gets what the document's save writes there, the table and
    // the pictures: the table alone would drop the pictures the file holds.
    doc.WriteKeepingUnreadFiles({path}, seen, [&](AtomicFileSet& set) {
        set.stage(path, owner ? doc.OwnTableFileContents() : contents());
        set.commit();
    }, SavedPart::Table);
    return true;
}

QString frmMain::cogenombre(const QString& nom) const
{
    return ::cogenombre(nom);
}

void frmMain::cambia(const QString& nom)
{
    if (const Form3* doc = ActiveDocument())
        RenameDocumentEntry(doc->Caption(), nom);
}

void frmMain::QUITE(const QString& nom)
{
    RemoveDocumentEntry(::cogenombre(nom));
}

void frmMain::nuevodoc()
{
    Trapped([this] {
        const DocumentBuild building;
        platform::HourglassGuard hourglass;
        NumeroNuevo = rt::CLng(double(NumeroNuevo) + 1);
        DDOCU = rt::CInt(double(DDOCU) + 1);
        docment = rt::CInt(double(docment) + 1);
        CargaEntorno();
        PrefsActivo = Entorno;
        auto* doc = new Form3;
        UltimoDoc = doc;
        NombresDocs.resize(static_cast<size_t>(DDOCU) + 1);
        QMdiSubWindow* sub = mdiArea->addSubWindow(doc);
        RememberStateBeforeMinimised(sub);
        doc->Load();
        sub->show();
        mdiArea->setActiveSubWindow(sub);
        RecordFieldResolution();
        doc->Picture9_MouseUp(0, 1, 0, 0, 0);
        const QString caption = QStringLiteral("Nuevo ") + rt::Str(NumeroNuevo);
        doc->SetCaption(caption);
        NombresDocs[static_cast<size_t>(DDOCU)] = caption;
        sub->showMaximized();
        show();
        PrefsActivo = Entorno;
        doc->Picture1->setVisible(true);
        if (Form3* active = ActiveDocument())
            active->Zoom = 32;
        doc->show();
        // A new page shows as it will once saved and opened again: where the paper is
        // larger than the view (a small screen), from the work area's start, not its middle.
        doc->ShowWorkArea();
        doc->Picture2->update();
        if (Form3* active = ActiveDocument())
            active->Picture8->setVisible(true);
        doc->update();
    });
}

void frmMain::A1_Click()
{
    Trapped([this] {
        if (docment >= 4) {
            RefuseAFifthDocument();
            return;
        }
        nuevodoc();
        Timer2.setEnabled(false);
        Form3* doc = ActiveDocument();
        if (!doc)
            return;
        doc->Deflector(9);
        Instance<frmprefs>().setWindowTitle(Texto(138) + doc->Caption());
        Timer2.setEnabled(true);
    });
}

void frmMain::Timer2_Timer()
{
    const bool done = Trapped([this] {
        Timer2.setEnabled(false);
        Timer1.setEnabled(false);
        platform::ResetPointer();
        MuestraPreferenciasNuevoDocumento();
        Timer2.setEnabled(false);
        // The window may have been closed while the dialog was open.
        const QList<QMdiSubWindow*> open = mdiArea->subWindowList();
        const bool ultimoAbierto = std::any_of(open.begin(), open.end(),
                                               [](const QMdiSubWindow* sub) { return sub->widget() == UltimoDoc; });
        if (UltimoDoc && ultimoAbierto)
            RecordFieldResolution();
    });
    if (done)
        Timer1.setEnabled(true);
}

void frmMain::a2_Click()
{
    Trapped([this] {
        platform::HourglassGuard hourglass;
        if (docment >= 4) {
            platform::ResetPointer();
            RefuseAFifthDocument();
            return;
        }
        platform::FileDialogRequest request;
        request.title = Texto(95);
        request.filter = Texto(140) + QStringLiteral(" (*.dv0) |*.dv0");
        platform::ResetPointer();
        const std::optional<QString> nom = ChosenPath(platform::Files().open(request));
        if (!nom)
            return;
        OpenDocumentFile(*nom);
    });
    platform::ResetPointer();
}

void frmMain::OpenDocumentFile(const QString& path)
{
    Trapped([this, &path] {
        platform::HourglassGuard opening;
        const QString base = ::cogenombre(path);
        if (mdiArea->subWindowList().isEmpty()) {
            DDOCU = 0;
            NombresDocs.assign(1, QString());
        }
        Form3* open = DocumentWithFiles(path, nullptr);
        bool named = false;
        for (int i = 1; i <= DDOCU && i < int(NombresDocs.size()); ++i)
            named = named || NombresDocs[static_cast<size_t>(i)] == base;
        for (Form3* doc : OpenDocuments())
            if (!open && named && ::cogenombre(doc->Caption()) == base)
                open = doc;
        if (open || named) {
            platform::ResetPointer();
            platform::MsgBox(QStringLiteral("¡El archivo ya está abierto!"), platform::vbExclamation, kApp);
            // The user is after that document: it comes to the front.
            if (open)
                ShowInFront(*mdiArea, *open);
            return;
        }
        OPFILE(path);
    });
    platform::ResetPointer();
}

void frmMain::OPFILE(const QString& SFILE)
{
    Trapped([this, &SFILE] {
        const DocumentBuild building;
        platform::HourglassGuard hourglass;
        if (Form1* chooser = PeekInstance<Form1>()) {
            if (rt::Val(chooser->Tag()) == 33 && chooser->salida == 1) {
                if (QMdiSubWindow* placeholder = mdiArea->activeSubWindow())
                    placeholder->close();
            }
            chooser->SetTag(QString());
        }
        nuevodoc();
        QPointer<Form3> doc = ActiveDocument();
        // What the open learns of each file, until the document is shown: one
        // message per file, the modified mark and what the next save keeps.
        OpenRecord record;
        if (doc) {
            doc->BeginOpen(record);
            Trapped([&doc, &SFILE] {
                doc->Deflector(OrdAbreDocumento, SFILE);
                // The new window was brought up to date before it held the document:
                // it now shows the document's own page, bars and labels, as when its
                // preferences are accepted, at the zoom it was saved at.
                doc->PublicaPreferencias();
                doc->AdoptaPreferenciasActivas();
                doc->Form_Activate();
            });
            // Showing the document changed nothing it holds; the open's record then
            // marks it when a file was not read or shown whole, since a save would
            // write something else than that file holds.
            if (doc) {
                doc->Modificado = false;
                doc->FinishOpen();
            }
            if (doc)
                ShowInFront(*mdiArea, *doc);
        }
    });
    platform::ResetPointer();
}

void frmMain::guardar()
{
    Trapped([] {
        if (Form3* doc = ActiveDocument())
            doc->Guardar();
    });
}

void frmMain::guardarcomo()
{
    Trapped([] {
        if (Form3* doc = ActiveDocument())
            SaveUnderNewName(*doc, 139);
    });
}

void frmMain::COGENUEVO()
{
    // A new document with the preferences dialog waiting for the next tick.
    auto nuevoConPreferencias = [this] {
        nuevodoc();
        Timer2.setEnabled(false);
        frmprefs& prefs = Instance<frmprefs>();
        prefs.setWindowTitle(QStringLiteral("Preferencias para ") + (ActiveDocument() ? ActiveDocument()->Caption() : QString()));
        Timer2.setEnabled(true);
    };
    Trapped([&] {
        Timer1.setEnabled(false);
        platform::ResetPointer();
        if (EleccionAsistente == 1) {
            Command2_Click(3);
        } else if (EleccionAsistente == 2) {
            a2_Click();
        } else {
            if (frmprefs* prefs = PeekInstance<frmprefs>())
                prefs->Unload();
            nuevoConPreferencias();
        }
        if (mdiArea->subWindowList().isEmpty())
            nuevoConPreferencias();
    });
    Timer1.setEnabled(true);
}
