#include "printing/table_grid_model.h"
#include "printing/table_generation.h"
#include "printing/table_panel.h"

#include "document/document_files.h"
#include "document/table_file.h"
#include "platform/cursors.h"
#include "platform/services.h"
#include "runtime/text_format.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>

#include <iterator>
#include <optional>
#include <utility>

namespace {

platform::FileDialogRequest TableFileRequest(int title, bool dialogAsks = true)
{
    platform::FileDialogRequest request;
    request.title = Texto(title);
    request.initialDir = QCoreApplication::applicationDirPath();
    // The filter's description is a blank: the table holds no text for it.
    request.filter = QStringLiteral(" |*.tv0");
    request.flags = dialogAsks ? 2 : 0;
    return request;
}

} // namespace

void TablePanel::Command2_Click(Integer Index)
{
    if (Index == 0) {
        Trapped([this] {
            // The document's rule asks before replacing a file, naming it, and names
            // the open document whose file it is: the dialog's own question would ask
            // twice.
            const std::optional<QString> path = platform::Files().save(TableFileRequest(127, !doc_.WriteFile));
            if (!path || path->isEmpty())
                return;
            const auto contents = [&] { return EncodeTableFile(*doc_.Tbl); };
            if (doc_.WriteFile)
                doc_.WriteFile(*path, contents);
            else
                WriteFileAtomically(*path, contents());
        });
        return;
    }
    if (Index != 1)
        return;
    const std::optional<QString> path = platform::Files().open(TableFileRequest(129));
    if (!path || path->isEmpty())
        return;
    // The whole file is read into a table of its own first, and the masks it sets
    // are judged together: a file that fails, or whose masks are refused, leaves the
    // document's table, masks, boxes and grid as they were.
    Tabla nueva;
    std::optional<platform::HourglassGuard> reloj(std::in_place);
    MSFlexGrid1->hide();
    ProgressBar1->show();
    const bool read = Trapped([&] { ReadTableFile(*path, nueva); });
    ProgressBar1->hide();
    ProgressBar1->setValue(0);
    MSFlexGrid1->show();
    reloj.reset();
    // A refusal is said over the panel as it stands, which it leaves so.
    const TableMasks masks = read ? MasksOfTable(nueva) : TableMasks();
    if (!read || !TableMasksAllowed(masks))
        return;
    reloj.emplace();
    *doc_.Tbl = std::move(nueva);
    MuestraTablaDocumento(masks);
    MarcaModificado();
    NotifyTableReplaced();
}

void TablePanel::FijaRango(const QString& desde, const QString& hasta, bool ordena)
{
    // Both boxes are set before the range is checked, so an old and a new range
    // never mix into an exchange.
    cargandoRango_ = true;
    HASTA->setText(hasta);
    DESDE->setText(desde);
    cargandoRango_ = false;
    if (ordena && NumeroInicial(HASTA->text()) < NumeroInicial(DESDE->text()))
        Desde_Change();
}

TablePanel::TableMasks TablePanel::MasksOfTable(const Tabla& t, MasksFromTable fromTable)
{
    const TableMask all[] = {{t.filas, CampoNumero}, {t.hasta, CampoSerie}, {t.fracserie, CampoFraccion}};
    TableMasks masks;
    for (size_t i = 0; i < std::size(all); ++i)
        if (fromTable[i])
            masks.push_back(all[i]);
    return masks;
}

void TablePanel::MuestraTablaDocumento(const TableMasks& masks)
{
    mostrandoDocumento_ = true;
    Trapped([this, &masks] {
        const Tabla& t = *doc_.Tbl;
        const Long desde = t.desde, hasta = t.hasta;
        Text4->setText(rt::NumberText(t.base));
        COSTEPART->setText(rt::NumberText(t.costepart));
        COSTESERIE->setText(rt::NumberText(t.costeserie));
        FRACSERIE->setText(rt::NumberText(t.fracserie));
        FijaRango(rt::NumberText(desde), rt::NumberText(hasta), false);
        inicializa_grid();
        model_->MuestraFilas(t.filas);
        for (const TableMask& m : masks)
            ajusta_campos_tabla(m.count, m.kind);
        MuestraIndicadorTabla();
    });
    mostrandoDocumento_ = false;
}

void TablePanel::e220_Click()
{
    Trapped([this] {
        // The table goes in memory only; the document's next save writes it empty
        // together with its pictures.
        VaciaFilas(*doc_.Tbl);
        MSFlexGrid1->hide();
        inicializa_grid();
        MarcaModificado();
        NotifyTableReplaced();
        MSFlexGrid1->show();
    });
}
