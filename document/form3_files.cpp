// Form3: opening a document from its three files, saving it into them, loading one
// file of another document as a template, and reading a field file into boxes.

#include "document/checked_index.h"
#include "document/form3.h"

#include "document/document_files.h"
#include "document/field_record_file.h"
#include "document/file_messages.h"
#include "document/preferences_file.h"
#include "document/table_file.h"
#include "platform/cursors.h"
#include "platform/services.h"
#include "runtime/errors.h"
#include "runtime/text_format.h"
#include "shell/error_reporter.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "tools/guide_file.h"
#include "tools/template_chooser.h"

#include <QFile>
#include <QLineEdit>

#include <algorithm>
#include <optional>
#include <utility>

void RenameDocumentEntry(const QString& oldCaption, const QString& newPath)
{
    const QString old = cogenombre(oldCaption);
    const QString renamed = cogenombre(newPath);
    for (size_t i = 1; i < NombresDocs.size(); ++i)
        if (NombresDocs[i] == old)
            NombresDocs[i] = renamed;
}

QString Form3::cogenombre(const QString& nom) const
{
    return ::cogenombre(nom);
}

QString Form3::PILLALO(QString& TEXTO) const
{
    return ::PILLALO(TEXTO, GestionErrores);
}

namespace {

// The failures of one reading: how many, and the first as number and description.
struct FileFailures {
    qsizetype count = 0;
    QString first;
    void add(const rt::RuntimeError& e)
    {
        if (count++ == 0)
            first = FailureText(e);
    }
};

} // namespace

void Form3::BeginOpen(OpenRecord& record)
{
    opening_ = &record;
    openingErrors_ = std::make_unique<GatheredErrors>([&record](const rt::RuntimeError& e) { record.report(e); });
}

void Form3::FinishOpen()
{
    EndOpen();
    if (originRead_)
        openedView_ = OpenedView{Zoom, OrigenLienzoX, OrigenLienzoY, originRead_->first, originRead_->second};
}

void Form3::EndOpen()
{
    OpenRecord* const record = std::exchange(opening_, nullptr);
    openingErrors_.reset();
    if (!record)
        return;
    for (const rt::RuntimeError& e : record->failuresWithoutFile())
        GestionErrores(e);
    for (const QString& message : record->messages())
        ShowFileMessage(message);
    // What a damaged file held is not what a save would write: the document says so.
    if (record->damaged())
        Modificado = true;
    if (record->ownFiles())
        for (const auto& [kind, path] : record->filesToKeep())
            filesToKeep_.push_back({kind, path});
}

void Form3::WithinOpen(bool ownFiles, const std::function<void(OpenRecord&)>& body)
{
    OpenRecord own(ownFiles);
    const bool alone = opening_ == nullptr;
    if (alone)
        BeginOpen(own);
    body(*opening_);
    if (alone)
        EndOpen();
}

void Form3::ReadWithinOpen(DocumentFile kind, const QString& path, bool ownFile,
                           const std::function<void(OpenRecord&)>& read)
{
    WithinOpen(ownFile, [&](OpenRecord& record) {
        record.file(kind).path = path;
        record.setCurrent(kind);
        read(record);
    });
}

void Form3::AbreDocumento(const QString& path)
{
    WithinOpen(true, [&](OpenRecord& record) {
        QString base;
        const bool named = Trapped([&] {
            RenameDocumentEntry(Caption(), path);
            base = ::cogenombre(path);
        });
        if (!named)
            return;
        ownFilesBase_ = base;
        // A save of this document cut short is finished or undone before a file is read.
        const InterruptedCommit interrupted = FinishInterruptedSave(path);
        if (interrupted.outcome != InterruptedCommit::None)
            record.setInterruptedSave(InterruptedSaveText(base, interrupted));
        // The files as they are spelt on disk once that is done (it may have put one in place).
        ownFiles_ = DocumentFilesAsSpelt(path);
        // The preferences come first, so that the field texts are built with this
        // document's own masks and the boxes are placed at its own zoom.
        LeePreferencias(ownFiles_[0]);
        LeeCampos(ownFiles_[1]);
        SetCaption(base);
        ReadTableOfDocument(ownFiles_[2]);
        record.checkSaveTargets();
        // What fails from here on, while the document is first shown, is the page.
        record.setCurrent(DocumentFile::Preferences);
        // The window's own hourglass from its load ends with the document shown.
        unsetCursor();
    });
}

void Form3::ReadTableOfDocument(const QString& path)
{
    ReadWithinOpen(DocumentFile::Table, path, true, [&](OpenRecord& record) {
        platform::HourglassGuard hourglass;
        // A header the file does not give keeps the numbering base the preferences
        // file holds as well.
        Tabla start = Tbl;
        start.base = Pref.base;
        TableFileReading reading;
        try {
            reading = ReadTableFileAsFarAsReadable(path, start);
        } catch (const rt::RuntimeError& e) {
            // No table file: the document simply has no table yet.
            if (e.number() != rt::ErrFileNotFound)
                record.notWhole(DocumentFile::Table,
                                UnreadableTableText(path, rt::TooLargeToRead(e, path, kMaxTableFileBytes)));
            return;
        } catch (const std::bad_alloc&) {
            record.notWhole(DocumentFile::Table, UnreadableTableText(path));
            return;
        }
        // A damaged file gives what was read before the damage.
        Tbl = std::move(reading.table);
        Imagenes = std::move(reading.pictures);
        IMGS = static_cast<Long>(Imagenes.size()) - 1;
        // The panel takes the table's numbering base for the document: preferences
        // that said another would lose theirs at the save, so they are kept and told.
        const Long preferencesBase = Pref.base;
        ShowTableInPanel(record.file(DocumentFile::Preferences).itemsFromFile);
        if (Pref.base != preferencesBase) {
            OpenedFile& preferences = record.file(DocumentFile::Preferences);
            const QString told =
                preferences.reading + BasesDisagreeText(preferences.path, preferencesBase, path, Pref.base);
            record.notWhole(DocumentFile::Preferences, told.trimmed());
        }
        if (!reading.whole()) {
            reading.table = Tbl;
            record.notWhole(DocumentFile::Table, DamagedTableText(path, reading, IMGS));
        }
    });
}

void EndSaveCutShort(const DocumentFileSet& files)
{
    const InterruptedCommit ended = FinishInterruptedSave(files);
    if (ended.outcome == InterruptedCommit::Completed || ended.outcome == InterruptedCommit::RolledBack)
        ShowFileMessage(InterruptedSaveText(::cogenombre(files[0]), ended, false));
}

void Form3::GuardaDocumento(const QString& path)
{
    const bool picked = std::exchange(namePicked_, false);
    lastSaveDone_ = false;
    Trapped([this, &path, picked] {
        const int n = PICTEXT->UBound();
        Pref.zoom = Zoom;
        // The origin is where the layout puts the page: while the view is the one the
        // document opened in, the file's own origin stands, so an untouched document
        // saves as it was read.
        const bool sameView = openedView_ && openedView_->zoom == Zoom && openedView_->x == OrigenLienzoX
            && openedView_->y == OrigenLienzoY;
        Pref.origenx = sameView ? openedView_->origenx : OrigenLienzoX;
        Pref.origeny = sameView ? openedView_->origeny : OrigenLienzoY;
        std::vector<StoredField> fields(1);
        fields.reserve(static_cast<size_t>(std::max(n, 0)) + 1);
        for (Long i = 1; i <= n; ++i) {
            const FieldBox& box = (*PICTEXT)[i];
            StoredField f;
            f.campo = Elemento(Campos, i);
            f.fondo = box.BackColor();
            f.frente = box.ForeColor;
            fields.push_back(std::move(f));
        }
        const Tabla table = TableToSave();
        const DocumentFileSet files = FilesToSaveTo(path);
        // A file this document could not read whole held more than the document
        // does: before the save replaces it, it is kept beside the document.
        const std::vector<QString> targets(files.begin(), files.end());
        const bool keepsTable = MustKeep(targets[2]);
        if (!picked)
            RefuseSaveUnderChangedFolder(files);
        // A save to these files cut short is ended as the open would end it, so that
        // the name can be saved under again.
        EndSaveCutShort(files);
        // A save that cannot write its files says so before it promises anything;
        // the folders it found are those the save then holds itself to.
        const SeenFolders seen = CheckDocumentFilesCanBeSaved(files);
        if (table.filas == 0 && !keepsTable)
            platform::MsgBox(QStringLiteral("No se ha generado ninguna tabla de numeración, no obstante se guardarán "
                                            "los datos actuales para la confección de la tabla."),
                             platform::vbInformation, QStringLiteral("Velantrio"));
        WriteKeepingUnreadFiles(targets, seen, [&](AtomicFileSet& set) {
            SaveDocumentFiles(set, files, DocumentFilesContents{Pref, fields, Cambios, table, Imagenes, IMGS});
            Modificado = false;
            ownFilesBase_ = ::cogenombre(path);
            ownFiles_ = files;
            changedFolder_.reset();
            lastSaveDone_ = true;
        });
    });
}

void Form3::RefuseSaveUnderChangedFolder(const DocumentFileSet& files)
{
    if (!changedFolder_)
        return;
    // Put back as it was: the document's folder again.
    if (changedFolder_->isBack()) {
        changedFolder_.reset();
        return;
    }
    // Its path leads elsewhere now: a save of files there, spelt as the folder was
    // or reached another way (a name's own folder, or one a link at a name leads
    // to), would write over whatever files of these names another program has put
    // in the document's way.
    const QString& folder = changedFolder_->path;
    if (changedFolder_->isOnTheWayOf(std::vector<QString>(files.begin(), files.end())))
        rt::Raise(rt::ErrPathFileAccess, ChangedFolderRefusesSaveText(folder.size() > 1 ? folder.chopped(1) : folder));
}

DocumentFileSet Form3::FilesToSaveTo(const QString& path) const
{
    const bool own = !ownFilesBase_.isEmpty() && ::cogenombre(path) == ownFilesBase_
        && (path == ownFilesBase_ || std::find(ownFiles_.begin(), ownFiles_.end(), path) != ownFiles_.end());
    return own ? ownFiles_ : DocumentFilesAsSpelt(path);
}

bool Form3::MustKeep(const QString& target) const
{
    return std::any_of(filesToKeep_.begin(), filesToKeep_.end(),
                       [&](const FileToKeep& f) { return SameFile(target, f.path); });
}

void Form3::WriteKeepingUnreadFiles(const std::vector<QString>& targets, const SeenFolders& seen,
                                    const std::function<void(AtomicFileSet&)>& write, SavedPart saved)
{
    // Which files are to be kept is settled before the save opens a folder; from
    // then on every file is reached through the set, in the folder it opened.
    std::vector<QString> keep;
    std::vector<bool> replaced(filesToKeep_.size(), false);
    for (const QString& target : targets) {
        bool unread = false;
        for (size_t k = 0; k < filesToKeep_.size(); ++k)
            if (SameFile(target, filesToKeep_[k].path))
                unread = replaced[k] = true;
        if (unread)
            keep.push_back(target);
    }
    std::vector<KeptFile> kept;
    AtomicFileSet set;
    try {
        // Every folder a file is written in, before the first file is.
        set.open(targets, seen);
        for (const QString& target : keep) {
            bool already = false;
            const QString name = set.keepBeside(target, QStringLiteral("-dañada"), &already);
            if (!name.isEmpty())
                kept.push_back({target, name, already});
        }
        write(set);
    } catch (const rt::RuntimeError&) {
        // The copies go with the set, from the folder they were made in.
        if (set.changedFolder())
            changedFolder_ = set.changedFolder();
        throw;
    }
    for (size_t k = filesToKeep_.size(); k-- > 0;)
        if (replaced[k])
            filesToKeep_.erase(filesToKeep_.begin() + static_cast<std::ptrdiff_t>(k));
    if (!kept.empty())
        ShowFileMessage(KeptFilesText(kept, saved));
}

void Form3::ReportFieldFailure(const rt::RuntimeError& e)
{
    if (quietFieldFailures_)
        return;
    if (opening_)
        opening_->report(DocumentFile::Fields, e);
    else
        GestionErrores(e);
}

void Form3::LeeCampos(const QString& path)
{
    ReadWithinOpen(DocumentFile::Fields, path, false, [&](OpenRecord& record) {
        platform::HourglassGuard hourglass;
        // Every failure while the file is read and its boxes are placed makes the
        // file's one message.
        FileFailures failures;
        const rt::ErrorSink gather = [&](const rt::RuntimeError& e) { failures.add(e); };
        const FieldFileContents file = ReadFieldFile(path, Pref, gather);
        const Long n = static_cast<Long>(file.fields.size()) - 1;
        std::vector<bool> measure(static_cast<size_t>(n) + 1, false);
        for (Long i = 1; i <= n; ++i) {
            const StoredField& stored = file.fields[static_cast<size_t>(i)];
            rt::ReportFailure(gather, [&] {
                if (!PICTEXT->Loaded(i))
                    PICTEXT->Load(i);
            });
            if (Campos.size() < static_cast<size_t>(i) + 1)
                Campos.resize(static_cast<size_t>(i) + 1);
            Campo c = stored.campo;
            c.base = 0;
            // The text colour the field is drawn in is the fore colour kept with it.
            c.color = stored.frente;
            rt::ReportFailure(gather, [&] {
                FieldBox& box = (*PICTEXT)[i];
                box.Move(static_cast<Single>(OrigenLienzoX + c.x), static_cast<Single>(OrigenLienzoY + c.y));
                box.SetBackColor(stored.fondo);
                box.ForeColor = stored.frente;
                if (c.tipo >= CampoNumero && c.tipo <= CampoEtiqueta)
                    box.Tag = stored.tag;
            });
            Campos[static_cast<size_t>(i)] = c;
            measure[static_cast<size_t>(i)] = stored.measureAgain;
        }
        if (file.hasChangeList)
            Cambios = file.cambios;
        OpenedFile& opened = record.file(DocumentFile::Fields);
        opened.fields = n;
        opened.recordsHeld = std::max<qsizetype>(file.recordsHeld, n);
        if (file.unreadable)
            record.notWhole(DocumentFile::Fields, UnreadableFieldsText(path, file.beyondBound));
        else if (!file.whole || failures.count > 0)
            record.notWhole(DocumentFile::Fields,
                            DamagedFieldsText(path, n, opened.recordsHeld, failures.first, file.damaged));
        // Their first drawing: what fails is told with the file. A field whose sizes
        // were damaged is measured as it is drawn, so its box is what its text needs.
        PlaceAndDrawFields(measure);
    });
}

void Form3::OpenAsNewDocument(const QString& p)
{
    // A guide file of a template set names the document beside it: x.gv0 opens x.
    const bool guides = p.endsWith(QStringLiteral(".gv0"), Qt::CaseInsensitive);
    if (frmMain* m = PeekInstance<frmMain>(); m && m->IsLoaded())
        m->OpenDocumentFile(guides ? p.chopped(4) : p);
}

void Form3::abre_archivo(Integer modo)
{
    OpenFileAs(modo, ChosenFile());
}

QString Form3::ChosenFile() const
{
    const Form1* chooser = PeekInstance<Form1>();
    return chooser && chooser->IsLoaded() && chooser->archivo ? chooser->archivo->text() : QString();
}

void Form3::OpenFileAs(Integer modo, const QString& p)
{
    Trapped([this, modo, &p] {
        if (p.size() <= 2)
            return;
        const QString ext = p.right(3).toUpper();
        if (modo == 1) {
            OpenAsNewDocument(p);
            return;
        }
        if (modo != 0)
            return;
        // A template's masks are judged against the fields before anything is read
        // into the document; a file that cannot be read is left to the reading to say.
        if (ext == QStringLiteral("DV0")) {
            std::optional<Preferencias> read;
            try {
                read = ReadPreferencesFile(p, Pref).pref;
            } catch (const rt::RuntimeError&) {
            } catch (const std::bad_alloc&) {
            }
            if (read && !MasksKeepFields(*read))
                return;
        }
        Modificado = true;
        if (ext == QStringLiteral("DV0")) {
            Line1->UnloadAbove(0);
            Line2->UnloadAbove(0);
            Line4->UnloadAbove(0);
            Line6->UnloadAbove(0);
            const Preferencias before = Pref;
            LeePreferencias(p);
            // The template's page is taken as accepted preferences are: the fields
            // go with the work block, and their boxes with them.
            if (MoveFieldsWithBlock(before, Pref))
                PlaceFieldBoxes();
            RedrawFieldsWhoseMaskChanged(before);
        } else if (ext == QStringLiteral("MV0")) {
            Campos.assign(1, Campo{});
            LimpiaSeleccion();
            Deshacer.assign(1, PuntoDeshacer{});
            NumDeshacer = 0;
            PosDeshacer = 0;
            PICTEXT->UnloadAbove(0);
            LeeCampos(p);
        } else if (ext == QStringLiteral("GV0")) {
            Preferencias guides = Pref;
            ImportGuideFile(p, guides);
            Line1->UnloadAbove(0);
            Line2->UnloadAbove(0);
            Pref.nguiash = guides.nguiash;
            Pref.guiash = guides.guiash;
            Pref.nguiasv = guides.nguiasv;
            Pref.guiasv = guides.guiasv;
            for (int i = 1; i <= Pref.nguiash; ++i) {
                CanvasLine& g = Line1->Load(i);
                g.BorderColor = Pref.colorguias;
                g.Y1 = g.Y2 = static_cast<Single>(FactorZoom * Elemento(Pref.guiash, i) + OrigenLienzoY);
                g.Tag = rt::Str(Elemento(Pref.guiash, i));
                g.Visible = true;
            }
            for (int i = 1; i <= Pref.nguiasv; ++i) {
                CanvasLine& g = Line2->Load(i);
                g.BorderColor = Pref.colorguias;
                g.X1 = g.X2 = static_cast<Single>(FactorZoom * Elemento(Pref.guiasv, i) + OrigenLienzoX);
                g.Tag = rt::Str(Elemento(Pref.guiasv, i));
                g.Visible = true;
            }
        }
    });
    // Opening as a new document may have closed this window (a placeholder).
    if (Picture2)
        Picture2->update();
}
