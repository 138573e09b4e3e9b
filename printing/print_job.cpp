/*
 * Prints a document's chosen pages on the current printer, after checking what would not fit the
 * paper. imprime_documento keeps a fixed order: table rows, then printer and paper, then the view
 * laid out at 100 % through PrintViewScope, then the numbering and page range, the beyond-paper
 * question, an optional PDF file, and finally the job under a progress window. PrintViewScope
 * keeps the main window's poll off for its lifetime. It puts the view back before any question or
 * dialog and lays it out again afterwards. Each stage traps and reports its own errors, and the
 * progress window closes before an error is shown and on every return.
 */
#include "printing/print_job.h"

#include "document/document_files.h"
#include "platform/printer_service.h"
#include "platform/printer_setup.h"
#include "platform/services.h"
#include "printing/print_document.h"
#include "printing/print_page.h"
#include "printing/print_paper_bounds.h"
#include "printing/print_progress_window.h"
#include "runtime/text_format.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/state.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>

#include <algorithm>
#include <cmath>

// A function-local static returned by reference, so assigning through it replaces the switch for
// every later job.
std::function<void(bool)>& InterfacePollSwitch()
{
    static std::function<void(bool)> poll = [](bool on) {
        // Only a main window that exists and is loaded has its timer switched; otherwise the call
        // does nothing.
        if (frmMain* main = PeekInstance<frmMain>(); main && main->IsLoaded())
            main->Timer1.setEnabled(on);
    };
    return poll;
}

void AvisoSinTabla()
{
    platform::MsgBox(QStringLiteral("No ha generado la tabla de numeración. Debe generarla mediante la opción de menu: "
                                    "Generar Serie y Fracción"),
                     platform::vbExclamation, QString());
}

std::optional<QString> PideArchivoPdf(const PrintableDocument& doc)
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Imprimir en PDF");
    request.filter = QStringLiteral("PDF (*.pdf)|*.pdf");
    request.flags = 2;
    request.defaultExt = QStringLiteral("pdf");
    const QString path = doc.FilePath();
    if (path.isEmpty()) {
        request.initialDir = QDir::homePath();
    } else {
        const QString base = cogenombre(path);
        request.fileName = base + QStringLiteral(".pdf");
        request.initialDir = QFileInfo(base).absolutePath();
    }
    // A PDF written over a link to an open document's file would replace the document.
    std::optional<QString> file = platform::Files().save(request);
    // A refused file gives nothing, the same as a cancelled dialog, so the job stops without
    // printing.
    if (file && RefusedAsOpenDocumentsFile(*file))
        return std::nullopt;
    return file;
}

namespace {

// A length as the user typed it: whole, or to a tenth.
QString Millimetres(double mm)
{
    // Rounds to one decimal: 210.04 gives "210", and 297.25 gives 2972.5, rounded to 2973, so
    // "297.3".
    return QString::number(std::round(mm * 10) / 10);
}

// A queue with no paper of the document's page that takes no size of the job's own
// prints the sheet on a paper of its choice, where part of the sheet may not fit:
// said before the job starts, and printed only when the user still wants it.
bool PaperGivenOrAccepted(const Preferencias& pref)
{
    const QString printer = platform::Printers().CurrentDeviceName();
    if (platform::GivesPage(platform::Printers().Details(printer), pref.anchopapel, pref.altopapel))
        return true;
    const QString text = QStringLiteral("La impresora «%1» no tiene papel de %2 × %3 mm ni admite ese tamaño: lo que "
                                        "la hoja lleve fuera del papel que la impresora tome no se imprimirá.\n\n"
                                        "¿Imprimir de todos modos?")
                             .arg(printer, Millimetres(pref.anchopapel), Millimetres(pref.altopapel));
    // Any answer but OK stops the job before the view is laid out.
    return platform::MsgBox(text, platform::vbOKCancel | platform::vbExclamation, QString()) == platform::vbOK;
}

// The pages as they are: "En la página 3", "En las páginas 1 a 4", "En las páginas
// 2, 5 y 9 a 12"; past a few runs, how many pages more.
QString PagesSaid(const std::vector<PageRun>& runs)
{
    // At most six runs are named, and the pages of the rest are summed. For example, eight runs
    // whose seventh is 20 a 22 and whose eighth is 30 end in "y 4 páginas más".
    constexpr size_t kRunsSaid = 6;
    // Only a lone single page takes the singular wording; one run of several pages goes down the
    // plural path.
    if (runs.size() == 1 && runs[0].first == runs[0].last)
        return QStringLiteral("En la página %1").arg(runs[0].first);
    QStringList said;
    for (size_t r = 0; r < std::min(runs.size(), kRunsSaid); ++r)
        said << (runs[r].first == runs[r].last ? QString::number(runs[r].first)
                                               : QStringLiteral("%1 a %2").arg(runs[r].first).arg(runs[r].last));
    Long more = 0;
    for (size_t r = kRunsSaid; r < runs.size(); ++r)
        more += runs[r].last - runs[r].first + 1;
    if (more > 0)
        said << (more == 1 ? QStringLiteral("1 página más") : QStringLiteral("%1 páginas más").arg(more));
    // The last item is joined with " y ", the others with commas. runs must hold at least one run.
    const QString last = said.takeLast();
    if (said.isEmpty())
        return QStringLiteral("En las páginas ") + last;
    return QStringLiteral("En las páginas ") + said.join(QStringLiteral(", ")) + QStringLiteral(" y ") + last;
}

// "el campo", "los 9 campos", "4 de los 9 campos" (and so for the pictures).
QString HowMany(Long beyond, Long of, const QString& one, const QString& all, const QString& some)
{
    // beyond equal to of means all of them are beyond; the singular form is used only when there
    // is exactly one.
    if (beyond == of)
        return of == 1 ? one : all.arg(of);
    return some.arg(beyond).arg(of);
}

} // namespace

bool NothingBeyondPaperOrAccepted(PrintViewScope& scope, const PrintableDocument& doc, const OrdenNumeracion& orden,
                                  Long first, Long last, const QString& pregunta)
{
    // Fields are measured with the same preferences, fields, back colours and table that the
    // drawer gets, over the chosen pages in the numbering order.
    const std::vector<platform::ColorRef> fondos = BoxBackColors(doc);
    BeyondPaper f = FieldsBeyondPaper({doc.Pref(), doc.Campos(), fondos, doc.Tbl()}, orden, first, last);
    const PicturesBeyond p = PicturesBeyondPaper(doc.Pref(), doc.Imagenes());
    if (f.beyond == 0 && p.beyond == 0)
        return true;
    // Pictures print on every page.
    if (p.beyond > 0)
        f.pages = {{first, last}};
    QStringList what;
    if (f.beyond > 0)
        what << HowMany(f.beyond, f.fields, QStringLiteral("el campo"), QStringLiteral("los %1 campos"),
                        QStringLiteral("%1 de los %2 campos"));
    if (p.beyond > 0)
        what << HowMany(p.beyond, p.pictures, QStringLiteral("la imagen"), QStringLiteral("las %1 imágenes"),
                        QStringLiteral("%1 de las %2 imágenes"));
    // "queda" is used only for a single item of one kind; one field and one picture give two items
    // and "quedan".
    const bool one = what.size() == 1 && f.beyond + p.beyond == 1;
    const Preferencias& pref = doc.Pref();
    const QString text = QStringLiteral("%1, %2 de la hoja %3 fuera del papel de %4 × %5 mm, del todo o en parte: lo "
                                        "que quede fuera del papel no se imprimirá.\n\n%6")
                             .arg(PagesSaid(f.pages), what.join(QStringLiteral(" y ")),
                                  one ? QStringLiteral("queda") : QStringLiteral("quedan"), Millimetres(pref.anchopapel),
                                  Millimetres(pref.altopapel), pregunta);
    scope.Restore();
    return platform::MsgBox(text, platform::vbOKCancel | platform::vbExclamation, QString()) == platform::vbOK;
}

// The poll goes off at once and stays off until the destructor; the view itself is laid out only
// by LayOut.
PrintViewScope::PrintViewScope(PrintableDocument& doc) : doc_(doc)
{
    InterfacePollSwitch()(false);
}

PrintViewScope::~PrintViewScope()
{
    // The poll comes back only once the view is as the user left it.
    Restore();
    InterfacePollSwitch()(true);
}

bool PrintViewScope::LayOut()
{
    // Repeated calls do nothing more. laidOut_ is set only after LayOutAt100 returns without
    // error, so a failed layout is never restored.
    if (laidOut_)
        return true;
    return Trapped([&] {
        view_ = doc_.LayOutAt100();
        laidOut_ = true;
    });
}

void PrintViewScope::Restore()
{
    if (!laidOut_)
        return;
    // Cleared before RestoreView, so a failing restore is not tried again by the destructor.
    laidOut_ = false;
    Trapped([&] { doc_.RestoreView(view_); });
}

namespace {

void CloseProgress()
{
    if (Progreso* p = PeekInstance<Progreso>(); p && p->IsLoaded())
        p->Unload();
}

// Closes the progress window however the job ends.
struct ProgressScope {
    // Works only through its destructor, so the progress window closes on each return after its
    // declaration, early ones included.
    ~ProgressScope() { CloseProgress(); }
};

// A step of the job with its errors trapped. The progress window goes before a
// failure is shown: behind the message it would still say the job is going on
// ("Permiso concedido..", a page being printed).
template <class F>
bool JobStep(F&& body)
{
    const HandlerScope scope;
    // The result tells the caller whether body completed; on a runtime error the progress window
    // closes first and the error is then reported.
    return rt::ReportFailure(
        [](const rt::RuntimeError& e) {
            CloseProgress();
            GestionErrores(e);
        },
        std::forward<F>(body));
}

void Repaint(Progreso& p)
{
    if (p.IsLoaded())
        p.repaint();
}

} // namespace

void imprime_documento(PrintableDocument& doc)
{
    // Without table rows there is nothing to number, so only the warning is shown and no printer
    // is touched.
    if (doc.Tbl().filas == 0) {
        AvisoSinTabla();
        return;
    }
    // A queue may have gone since it was chosen (deleted, its scheduler stopped).
    if (!platform::CheckCurrentPrinter() || !PaperGivenOrAccepted(doc.Pref()))
        return;

    // From here on, every return puts the view and the poll back through the scope's destructor.
    PrintViewScope scope(doc);
    if (!scope.LayOut())
        return;

    // The counts and the range are settled before the printer is asked for anything.
    OrdenNumeracion orden;
    Long first = 0, last = 0;
    // A test print uses the one test page as both ends; otherwise the window's range is used. For
    // example, pages 3..5 of a 4-page order raise the range error, which is reported, and nothing
    // prints.
    const bool counted = Trapped([&] {
        orden = NumeracionDe(doc.Pref(), doc.Campos(), doc.Tbl());
        first = ImpPrueba ? ImpPaginaPrueba : ImpDesdePag;
        last = ImpPrueba ? ImpPaginaPrueba : ImpHastaPag;
        if (first < 1 || first > last || last > orden.paginas)
            rt::Raise(rt::ErrSubscriptOutOfRange,
                      QStringLiteral("Las páginas %1 a %2 no están entre 1 y %3").arg(first).arg(last).arg(orden.paginas));
    });
    if (!counted
        || !NothingBeyondPaperOrAccepted(scope, doc, orden, first, last, QStringLiteral("¿Imprimir de todos modos?")))
        return;

    platform::PrintJobRequest request;
    request.deviceName = platform::Printers().CurrentDeviceName();
    // The built-in PDF printer needs a file. The dialog is shown over the restored view, and
    // cancelling ends the command before any progress window opens.
    if (platform::Printers().CurrentIsBuiltInPdf()) {
        scope.Restore();
        const auto file = PideArchivoPdf(doc);
        if (!file)
            return;
        request.outputFile = *file;
    }
    // What the user was asked was asked over the view as the user left it.
    if (!scope.LayOut())
        return;

    // Declared before the window is created, so it closes the window on every path from here.
    ProgressScope progressScope;
    Progreso& progreso = Instance<Progreso>();
    JobStep([&] {
        progreso.nombre->setText(Texto(148) + doc.Caption());
        progreso.pages->setText(Texto(149));
        // The bar's maximum starts at ImpPaginas, clamped at 0, and is set to the real page count
        // once drawing begins.
        progreso.progress->setMaximum(std::max<Long>(ImpPaginas, 0));
        progreso.progress->setValue(0);
        progreso.show();
        Repaint(progreso);
        progreso.pages->setText(Texto(150));
        Repaint(progreso);
    });

    const Preferencias& pref = doc.Pref();
    request.documentName = doc.Caption();
    request.paperWidthMm = pref.anchopapel;
    request.paperHeightMm = pref.altopapel;
    if (const std::optional<platform::PrinterTray> tray = platform::CurrentTray()) {
        request.trayKey = tray->key;
        request.trayOption = tray->option;
    }
    std::unique_ptr<platform::PrintJob> job;
    // Only a failed start ends the command here; a failure in the window setup above lets the job
    // go on.
    if (!JobStep([&] { job = platform::StartPrintJob(request); }))
        return;

    JobStep([&] {
        platform::DeviceContext& dc = job->dc();
        const std::vector<platform::ColorRef> fondos = BoxBackColors(doc);
        CloneFontCache fonts(dc);
        CloneTarget target{dc, orden};
        target.offsetX = dc.GetDeviceCaps(platform::PHYSICALOFFSETX);
        target.offsetY = dc.GetDeviceCaps(platform::PHYSICALOFFSETY);
        target.resolucionX = dc.GetDeviceCaps(platform::LOGPIXELSX);
        target.resolucionY = dc.GetDeviceCaps(platform::LOGPIXELSY);
        target.fuentes = &fonts;
        target.informa = [](const rt::RuntimeError& e) { GestionErrores(e); };
        PrintPictureCache pictures(target.informa);
        const PageDrawing page{{pref, doc.Campos(), fondos, doc.Tbl()}, target, doc.Imagenes(), pictures};

        // Progress counts pages within the range: printing 4..6 shows "Procesando página 1 de 3"
        // for page 4.
        const Long total = last + 1 - first;
        if (progreso.IsLoaded()) {
            progreso.progress->setValue(0);
            progreso.progress->setMaximum(total);
        }
        for (Long u = first; u <= last; ++u) {
            const Long n = u + 1 - first;
            if (progreso.IsLoaded()) {
                progreso.pages->setText(QStringLiteral("Procesando página ") + rt::Str(double(n)) + QStringLiteral(" de ")
                                        + rt::Str(double(total)));
                progreso.progress->setValue(n);
                Repaint(progreso);
            }
            DibujaPagina(page, u);
            // No page is started after the last one, so the job holds last-first+1 pages. A
            // refused NewPage raises an error, and the remaining pages are not drawn.
            if (u != last && !job->NewPage())
                rt::Raise(rt::ErrPathFileAccess, QStringLiteral("La impresora no admite una página nueva"));
        }
    });
    Repaint(progreso);
    doc.Refresh();
    // End runs in its own step, so a failed finish is reported even when every page was drawn.
    JobStep([&] {
        if (!job->End())
            rt::Raise(rt::ErrPathFileAccess, QStringLiteral("La impresora no ha terminado el trabajo"));
    });
}
