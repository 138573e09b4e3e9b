// Form3: the numbering-table panel on the window's right edge. The panel works on
// this document's table, preferences and share figures; the document window hands
// it the table steps of its load, open, save and command entry.

#include "canvas/field_text.h"
#include "document/checked_index.h"
#include "document/field_record_file.h"
#include "document/form3.h"
#include "document/table_file.h"
#include "printing/share_figures.h"
#include "printing/table_panel.h"

#include "runtime/text_format.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/window_instance.h"

#include <QLabel>
#include <QLineEdit>

#include <optional>

void Form3::RedrawFieldsOfKind(Integer tipo)
{
    for (Long i = 1; i <= PICTEXT->UBound(); ++i) {
        if (!PICTEXT->Loaded(i))
            continue;
        Campo& record = Elemento(Campos, i);
        QString& tag = (*PICTEXT)[i].Tag;
        // The record's text goes with the box's, so the next save writes the new one.
        if (record.tipo != tipo || !TakeShownText(record, tag, Pref))
            continue;
        const Campo c = record;
        const QString shown = tag;
        PintaCampo(true, tipo == CampoNumero, false, i, c.anchofuente, c.tamano, c.angulo, c.fuente, shown, 0, c.compx,
                   c.compy);
    }
}

void Form3::CreaPanelTabla()
{
    TablePanelDocument d;
    d.Tbl = &Tbl;
    d.Pref = &Pref;
    d.Cifras = this;
    d.MarcaModificado = [this] { Modificado = true; };
    d.TableReplaced = [this] {
        std::erase_if(filesToKeep_, [](const FileToKeep& f) { return f.kind == DocumentFile::Table; });
    };
    d.RedrawFieldsOfKind = [this](Integer tipo) { RedrawFieldsOfKind(tipo); };
    d.MasksKeepFields = [this](const Preferencias& masks) { return MasksKeepFields(masks); };
    d.AnchoInteriorMm = [this] { return ScaleWidth(); };
    d.Form_Resize = [this] { Form_Resize(); };
    d.PlegandoPanel = [this] { return PlegandoPanel; };
    // The table menu's "Editar Tabla" presses the main window's "Tabla" button.
    d.EditarTabla = [] {
        if (frmMain* m = PeekInstance<frmMain>())
            m->Command2_Click(0);
    };
    d.WriteFile = [this](const QString& path, const std::function<QByteArray()>& contents) {
        return WriteFileOfDocument(*this, path, contents);
    };
    auto* panel = new TablePanel(std::move(d), this);
    Picture8 = panel;
    Picture9 = panel->Picture9;
    Picture17 = panel->Picture17;
    // The result captions the window shows until the first box edit.
    panel->PARTFRAClab->setText(QStringLiteral("4 ") + Texto(78));
    panel->PARTSERIElab->setText(QStringLiteral("40 ") + Texto(79));
    panel->TOTALPARTlab->setText(Texto(80) + QStringLiteral(" 40 ") + Texto(81));
    panel->resize(panel->width(), height());
}

TablePanel* Form3::PanelTabla() const
{
    return qobject_cast<TablePanel*>(Picture8.data());
}

void Form3::inicializa_modulo()
{
    if (TablePanel* p = PanelTabla())
        p->inicializa_modulo();
}

void Form3::inicializa_grid()
{
    if (TablePanel* p = PanelTabla())
        p->inicializa_grid();
}

void Form3::mnuarchivo_generate_Click()
{
    if (TablePanel* p = PanelTabla())
        p->gen_Click();
}

bool Form3::MenuTablaPanel()
{
    TablePanel* p = PanelTabla();
    if (p)
        p->MenuTabla();
    return p != nullptr;
}

void Form3::Command2_Click(Integer Index)
{
    if (TablePanel* p = PanelTabla())
        p->Command2_Click(Index);
}

void Form3::e220_Click()
{
    if (TablePanel* p = PanelTabla())
        p->e220_Click();
}

void Form3::PonRepelab(const QString& caption)
{
    if (TablePanel* p = PanelTabla())
        p->repelab->setText(caption);
}

void Form3::Picture9_MouseUp(Integer Index, Integer Button, Integer Shift, Single X, Single Y)
{
    if (TablePanel* p = PanelTabla())
        p->Picture9_MouseUp(Index, Button, Shift, X, Y);
}

void Form3::ShowTableInPanel(const QStringList& fromPreferences)
{
    TablePanel* p = PanelTabla();
    if (!p)
        return;
    // The masks the sheets were printed with are those the preferences file holds:
    // rebuilt from the table, a reopened document would print other texts. Only a
    // mask the file could not give is taken from the table, as the panel's own open
    // takes it; a table of no rows gives none.
    TablePanel::MasksFromTable fromTable{};
    const char* const items[] = {"aliasnumero", "aliasserifrac", "aliasfrac"};
    for (size_t k = 0; k < fromTable.size(); ++k)
        fromTable[k] = Tbl.filas > 0 && !fromPreferences.contains(QLatin1String(items[k]));
    TablePanel::TableMasks masks = TablePanel::MasksOfTable(Tbl, fromTable);
    if (!p->TableMasksAllowed(masks))
        masks.clear();
    p->MuestraTablaDocumento(masks);
}

QByteArray Form3::OwnTableFileContents() const
{
    return EncodeTableFile(TableToSave(), Imagenes, IMGS);
}

Tabla Form3::TableToSave() const
{
    Tabla t = Tbl;
    const TablePanel* p = PanelTabla();
    if (!p)
        return t;
    // A figure the table does not hold yet is saved as its box shows it; a box
    // that holds no number fails the save.
    if (t.costepart == 0)
        t.costepart = Numero(p->COSTEPART->text());
    if (t.costeserie == 0)
        t.costeserie = Numero(p->COSTESERIE->text());
    if (t.fracserie == 0)
        t.fracserie = NumeroEntero(p->FRACSERIE->text());
    if (t.hasta == 0)
        t.hasta = NumeroEntero(p->HASTA->text());
    if (t.desde == 0)
        t.desde = NumeroEntero(p->DESDE->text());
    return t;
}
