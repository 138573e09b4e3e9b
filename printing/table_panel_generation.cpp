#include "printing/generation_progress_window.h"
#include "document/field_limits.h"
#include "document/table_file.h"
#include "printing/table_generation.h"
#include "printing/table_grid_model.h"
#include "printing/table_panel.h"

#include "platform/cursors.h"
#include "platform/services.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/main_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>

#include <optional>
#include <utility>

bool LeeCajasTabla(const QString& desde, const QString& hasta, const QString& costeserie, const QString& fracserie,
                   const QString& costepart, const QString& baseal, const QString& text4, LecturaCajasTabla& out)
{
    out.desde = NumeroEntero(desde);
    out.hasta = NumeroEntero(hasta);
    out.costeserie = Numero(costeserie);
    out.fracserie = NumeroEntero(fracserie);
    out.costepart = Numero(costepart);
    out.baseal = Numero(baseal);
    ValidaBaseClave(out.baseal);
    out.base = NumeroEntero(text4);
    for (const auto& [coste, mensaje] : {std::pair{out.costeserie, 131}, std::pair{out.costepart, 130}}) {
        if (!(coste > 0)) {
            platform::MsgBox(Texto(mensaje), platform::vbExclamation | platform::vbOKOnly, Texto(984));
            return false;
        }
    }
    out.cifras.series = SeriesEntre(out.desde, out.hasta);
    RecalculaCifras(out.cifras, CajasParticipacion{costeserie, fracserie, costepart});
    // A table the table file cannot hold would save but never open again.
    if (out.cifras.PARTTOTAL > kMaxTableRows) {
        platform::MsgBox(QStringLiteral("La tabla tendría %1 filas; una tabla tiene como mucho %2. Reduzca las series "
                                        "o las participaciones.")
                             .arg(out.cifras.PARTTOTAL).arg(kMaxTableRows),
                         platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Velantrio"));
        return false;
    }
    return true;
}

namespace {

// Keeps the progress window up to date and lets the window system run.
class ProgresoVentana : public ProgresoGeneracion {
public:
    ProgresoVentana(TablePanel& panel, cprog& ventana, Long total) : panel_(panel), ventana_(ventana), total_(total) {}

    bool Cede(Long contador, const FilaTabla* ultima) override
    {
        ventana_.pp->setText(rt::Format(static_cast<double>(contador) / total_, QStringLiteral("0 %")));
        ventana_.ProgressBar1->setValue(contador);
        if (ultima) {
            ventana_.Label6[0]->setText(QString::number(ultima->numero));
            ventana_.Label6[1]->setText(QString::number(ultima->serie));
            ventana_.Label6[2]->setText(QString::number(ultima->fraccion));
            ventana_.Label6[3]->setText(ultima->clave);
        }
        panel_.ProcesaEventos();
        return panel_.CancelaTabla;
    }

    void Repetida(Long rechazadas, Long fila) override
    {
        panel_.repelab->setText(rt::NumberText(rechazadas) + Texto(125) + rt::NumberText(fila) + Texto(126));
    }

private:
    TablePanel& panel_;
    cprog& ventana_;
    Long total_;
};

} // namespace

void TablePanel::gen_Click()
{
    if (generando_)
        return;
    LecturaCajasTabla lectura;
    lectura.cifras.costefrac = costefrac;
    bool valido = false;
    Trapped([&] {
        valido = LeeCajasTabla(DESDE->text(), HASTA->text(), COSTESERIE->text(), FRACSERIE->text(), COSTEPART->text(),
                               BASEAL->text(), Text4->text(), lectura);
    });
    if (!valido)
        return;
    // The masks the new table sets are judged before the table is touched.
    const TableMasks masks = GenerationMasks(lectura);
    if (!TableMasksAllowed(masks))
        return;

    generando_ = true;
    frmMain* main = PeekInstance<frmMain>();
    cprog& ventana = Instance<cprog>();
    ventana.documento = this;
    ventana.show();
    ventana.repaint();
    if (main) {
        main->setEnabled(false);
        main->Timer1.setEnabled(false);
    }
    CancelaTabla = false;
    std::optional<platform::HourglassGuard> reloj(std::in_place);
    MSFlexGrid1->hide();
    inicializa_grid();

    // The figures are those of the boxes just read, so the table and the header
    // stored with it agree.
    series = lectura.cifras.series;
    Trapped([this] {
        recalcula_participaciones();
        NUMSERIESlab->setText(rt::NumberText(series) + Texto(133));
    });

    Tabla& tbl = *doc_.Tbl;
    FinGeneracion fin = FinGeneracion::Completa;
    const bool completo = Trapped([&] {
        if (masks.empty()) {
            VaciaFilas(tbl);
            return;
        }
        ventana.ProgressBar1->setMaximum(PARTTOTAL);
        ventana.ProgressBar1->show();
        const ParametrosGeneracion p{lectura.desde, series, lectura.fracserie, rt::CLng(partfrac), PARTTOTAL,
                                     lectura.baseal, doc_.Pref->dupli};
        ProgresoVentana progreso(*this, ventana, PARTTOTAL);
        fin = GeneraFilas(p, *Aleatorio, tbl, progreso, IntervaloCesion);
        if (fin == FinGeneracion::Cancelada)
            return;
        for (const TableMask& m : masks)
            ajusta_campos_tabla(m.count, m.kind);
        ventana.ProgressBar1->setValue(0);
    });
    model_->MuestraFilas(tbl.filas);
    // Whether it ran to the end or was cancelled, the table has changed.
    MarcaModificado();
    if (completo && fin == FinGeneracion::Completa) {
        tbl.costepart = costpar = lectura.costepart;
        tbl.costeserie = lectura.costeserie;
        tbl.desde = seri = lectura.desde;
        serf = lectura.hasta;
        tbl.fracserie = fracser = lectura.fracserie;
        tbl.hasta = lectura.hasta;
        tbl.base = lectura.base;
        MuestraIndicadorTabla();
        // Run to its end, the generation has replaced the table; a cancelled one may
        // have left it as it was, so only this one counts as the user's new table.
        NotifyTableReplaced();
    }
    MSFlexGrid1->show();
    reloj.reset();
    ventana.Unload();
    if (main) {
        main->setEnabled(true);
        main->Timer1.setEnabled(true);
    }
    generando_ = false;
}

void TablePanel::canceled()
{
    CancelaTabla = true;
    MSFlexGrid1->show();
    Picture17->unsetCursor();
}

namespace {

// Sets the zero mask of kind (1 number, 2 series, 3 fraction) as long as count's
// digits; true when the mask changed (never for any other kind, which has none).
bool SetTableMask(Preferencias& pref, Long count, Integer kind)
{
    const QString mascara(rt::NumberText(count).size(), u'0');
    QString* alias = kind == CampoNumero ? &pref.aliasnumero
                   : kind == CampoSerie  ? &pref.aliasserifrac
                   : kind == CampoFraccion ? &pref.aliasfrac
                                           : nullptr;
    // A mask the fields already show asks for no new drawing: a table generated
    // again with the same figures leaves every field as it is.
    if (!alias || *alias == mascara)
        return false;
    *alias = mascara;
    return true;
}

} // namespace

TablePanel::TableMasks TablePanel::GenerationMasks(const LecturaCajasTabla& lectura)
{
    const CifrasParticipacion& c = lectura.cifras;
    if (!(c.PARTTOTAL > 0 && c.series > 0 && lectura.fracserie > 0 && c.partfrac >= 1))
        return {};
    return {{c.PARTTOTAL, CampoNumero}, {c.series + 1, CampoSerie}, {lectura.fracserie + 1, CampoFraccion}};
}

bool TablePanel::TableMasksAllowed(const TableMasks& masks) const
{
    if (masks.empty() || !doc_.Pref || !doc_.MasksKeepFields)
        return true;
    Preferencias pref = *doc_.Pref;
    for (const TableMask& m : masks)
        SetTableMask(pref, m.count, m.kind);
    return doc_.MasksKeepFields(pref);
}

void TablePanel::ajusta_campos_tabla(Long count, Integer kind)
{
    Trapped([&] {
        if (!SetTableMask(*doc_.Pref, count, kind))
            return;
        if (doc_.RedrawFieldsOfKind)
            doc_.RedrawFieldsOfKind(kind);
    });
}
