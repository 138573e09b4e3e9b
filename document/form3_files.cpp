// Form3: opening a document from its three files, saving it into them, loading one
// file of another document as a template, and reading a field file into boxes.

#include "document/checked_index.h"
#include "document/form3.h"

#include "document/document_files.h"
#include "document/field_record_file.h"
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

void RenombraEntradaDocumento(const QString& oldCaption, const QString& newPath)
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

// A failure as a message quotes it: "62: description".
QString FailureText(const rt::RuntimeError& e)
{
    return rt::Str(e.number()).trimmed() + QStringLiteral(": ") + e.description();
}

// The failures of one file: how many, and the first as number and description.
struct FileFailures {
    qsizetype count = 0;
    QString first;
    void add(const rt::RuntimeError& e)
    {
        if (count++ == 0)
            first = FailureText(e);
    }
};

// The field file's one message; empty when it was read and drawn whole.
QString TextoCampos(const QString& path, bool unreadable, qsizetype fields, const FileFailures& failures)
{
    if (unreadable)
        return TextoCamposIlegibles(path);
    return failures.count > 0 ? TextoCamposDanados(path, fields, failures.first) : QString();
}

} // namespace

struct Form3::Apertura {
    // The page's failures: whatever the error reporter is given meanwhile.
    std::optional<GatheredErrors> page;
    FileFailures pageFailures;
    std::optional<rt::RuntimeError> firstPageFailure;
    QString base;
    // Each file's message (file, text), in the order the files were read.
    std::vector<std::pair<QString, QString>> avisos;
    // The field file, once read: its failures go on counting while its fields are
    // first drawn; its message takes its place among the others at the end.
    QString campos;
    qsizetype camposAt = -1;
    qsizetype numCampos = 0;
    bool camposIlegibles = false;
    FileFailures camposFailures;
};

void Form3::EmpiezaApertura()
{
    auto a = std::make_shared<Apertura>();
    a->page.emplace([a = a.get()](const rt::RuntimeError& e) {
        a->pageFailures.add(e);
        if (!a->firstPageFailure)
            a->firstPageFailure = e;
    });
    apertura_ = std::move(a);
}

void Form3::TerminaApertura()
{
    const std::shared_ptr<Apertura> a = std::exchange(apertura_, nullptr);
    if (!a)
        return;
    a->page.reset();
    std::vector<std::pair<QString, QString>> avisos = a->avisos;
    if (a->camposAt >= 0) {
        const QString texto = TextoCampos(a->campos, a->camposIlegibles, a->numCampos, a->camposFailures);
        if (!texto.isEmpty())
            avisos.insert(avisos.begin() + std::min<qsizetype>(a->camposAt, qsizetype(avisos.size())), {a->campos, texto});
    }
    if (a->firstPageFailure) {
        // The page is laid out from the preferences: its failures belong to their file,
        // which says nothing more when it has already given its message.
        const QString dv0 = a->base + QStringLiteral(".dv0");
        const bool told = std::any_of(avisos.begin(), avisos.end(), [&](const auto& m) { return m.first == dv0; });
        if (a->base.isEmpty())
            GestionErrores(*a->firstPageFailure);
        else if (!told)
            avisos.insert(avisos.begin(), {dv0, TextoPaginaNoPresentable(dv0, a->pageFailures.first)});
    }
    for (const auto& m : avisos)
        AvisaArchivoDocumento(m.second);
    if (origenLeido_)
        vistaAbierta_ = VistaAbierta{Zoom, OrigenLienzoX, OrigenLienzoY, origenLeido_->first, origenLeido_->second};
}

void Form3::AvisaArchivo(const QString& path, const QString& texto)
{
    if (apertura_)
        apertura_->avisos.emplace_back(path, texto);
    else
        AvisaArchivoDocumento(texto);
}

void Form3::AbreDocumento(const QString& path)
{
    QString base;
    const bool named = Trapped([&] {
        RenombraEntradaDocumento(Caption(), path);
        base = ::cogenombre(path);
    });
    if (!named)
        return;
    ownFilesBase_ = base;
    if (apertura_)
        apertura_->base = base;
    // The preferences come first, so that the field texts are built with this
    // document's own masks and the boxes are placed at its own zoom.
    LeePreferencias(base + QStringLiteral(".dv0"));
    LeeCampos(base + QStringLiteral(".mv0"));
    SetCaption(base);
    ReadTableOfDocument(base);
    // The window's own hourglass from its load ends with the document shown.
    unsetCursor();
}

void Form3::ReadTableOfDocument(const QString& base)
{
    const QString path = base + QStringLiteral(".tv0");
    platform::HourglassGuard hourglass;
    TableFileReading reading;
    try {
        reading = ReadTableFileAsFarAsReadable(path, Tbl);
    } catch (const rt::RuntimeError& e) {
        // No table file: the document simply has no table yet.
        if (e.number() == rt::ErrFileNotFound)
            return;
        MarkTableUnread(path);
        AvisaArchivo(path, TextoTablaIlegible(path));
        return;
    } catch (const std::bad_alloc&) {
        MarkTableUnread(path);
        AvisaArchivo(path, TextoTablaIlegible(path));
        return;
    }
    // A damaged file gives what was read before the damage.
    Tbl = std::move(reading.table);
    Imagenes = std::move(reading.pictures);
    IMGS = static_cast<Long>(Imagenes.size()) - 1;
    RellenaPanelTabla();
    if (!reading.whole()) {
        MarkTableUnread(path);
        AvisaArchivo(path, TextoTablaDanada(path, FailureText(*reading.failure), Tbl.filas, reading.statedRows, IMGS));
    }
}

void Form3::MarkTableUnread(const QString& path)
{
    unreadTableFile_ = path;
    Modificado = true;
}

void Form3::GuardaDocumento(const QString& path)
{
    Trapped([this, &path] {
        const int n = PICTEXT->UBound();
        Pref.zoom = Zoom;
        // The origin is where the layout puts the page: while the view is the one the
        // document opened in, the file's own origin stands, so an untouched document
        // saves as it was read.
        const bool sameView = vistaAbierta_ && vistaAbierta_->zoom == Zoom && vistaAbierta_->x == OrigenLienzoX
            && vistaAbierta_->y == OrigenLienzoY;
        Pref.origenx = sameView ? vistaAbierta_->origenx : OrigenLienzoX;
        Pref.origeny = sameView ? vistaAbierta_->origeny : OrigenLienzoY;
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
        const Tabla table = TablaParaGuardar();
        // A table file this document could not read whole held more than the
        // document does: until the user replaces the table, it is kept beside.
        const QString tv0 = ::cogenombre(path) + QStringLiteral(".tv0");
        const bool keepsOld = !unreadTableFile_.isEmpty() && SameFile(tv0, unreadTableFile_);
        if (table.filas == 0 && !keepsOld)
            platform::MsgBox(QStringLiteral("No se ha generado ninguna tabla de numeración, no obstante se guardarán "
                                            "los datos actuales para la confección de la tabla."),
                             platform::vbInformation, QStringLiteral("Velantrio"));
        const QString kept = keepsOld ? KeepFileBeside(tv0, QStringLiteral("-dañada")) : QString();
        try {
            SaveDocumentFiles(path, DocumentFilesContents{Pref, fields, Cambios, table, Imagenes, IMGS});
        } catch (...) {
            // The old file is still in place: the copy beside it is not needed.
            if (!kept.isEmpty())
                QFile::remove(kept);
            throw;
        }
        Modificado = false;
        ownFilesBase_ = ::cogenombre(path);
        if (keepsOld) {
            unreadTableFile_.clear();
            if (!kept.isEmpty())
                AvisaArchivoDocumento(TextoTablaConservada(tv0, kept));
        }
    });
}

void Form3::InformaError(const rt::RuntimeError& e)
{
    if (gatherFailures_)
        gatherFailures_(e);
    else if (apertura_ && apertura_->camposAt >= 0)
        apertura_->camposFailures.add(e);
    else
        GestionErrores(e);
}

void Form3::LeeCampos(const QString& path)
{
    platform::HourglassGuard hourglass;
    // Every failure while the file is read and its boxes are placed is gathered into
    // one message that names the file: a damaged file never shows a box per record.
    FileFailures failures;
    const rt::ErrorSink gather = [&](const rt::RuntimeError& e) { failures.add(e); };
    gatherFailures_ = gather;
    const struct Restore {
        Form3& w;
        ~Restore() { w.gatherFailures_ = nullptr; }
    } restore{*this};
    const FieldFileContents file = ReadFieldFile(path, Pref, gather);
    const Long n = static_cast<Long>(file.fields.size()) - 1;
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
    }
    if (file.hasChangeList)
        Cambios = file.cambios;
    RecolocaCampos();
    // What a damaged file held is not what a save would write: the document says so.
    if (file.unreadable || failures.count > 0)
        Modificado = true;
    if (apertura_) {
        // The fields are drawn again when the document is first shown: the message
        // waits for that.
        apertura_->campos = path;
        apertura_->camposAt = static_cast<qsizetype>(apertura_->avisos.size());
        apertura_->numCampos = n;
        apertura_->camposIlegibles = file.unreadable;
        apertura_->camposFailures = failures;
        return;
    }
    if (const QString texto = TextoCampos(path, file.unreadable, n, failures); !texto.isEmpty())
        AvisaArchivoDocumento(texto);
}

void Form3::AbreComoDocumentoNuevo(const QString& p)
{
    // A guide file of a template set names the document beside it: x.gv0 opens x.
    const bool guides = p.endsWith(QStringLiteral(".gv0"), Qt::CaseInsensitive);
    if (frmMain* m = PeekInstance<frmMain>(); m && m->IsLoaded())
        m->OPFILE(guides ? p.chopped(4) : p);
}

void Form3::abre_archivo(Integer modo)
{
    CargaArchivo(modo, ArchivoElegido());
}

QString Form3::ArchivoElegido() const
{
    const Form1* chooser = PeekInstance<Form1>();
    return chooser && chooser->IsLoaded() && chooser->archivo ? chooser->archivo->text() : QString();
}

void Form3::CargaArchivo(Integer modo, const QString& p)
{
    Trapped([this, modo, &p] {
        if (p.size() <= 2)
            return;
        const QString ext = p.right(3).toUpper();
        if (modo == 1) {
            AbreComoDocumentoNuevo(p);
            return;
        }
        if (modo != 0)
            return;
        Modificado = true;
        if (ext == QStringLiteral("DV0")) {
            Line1->UnloadAbove(0);
            Line2->UnloadAbove(0);
            Line4->UnloadAbove(0);
            Line6->UnloadAbove(0);
            LeePreferencias(p);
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
