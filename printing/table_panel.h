#pragma once
// The numbering-table panel docked to the right edge of a document window: the
// boxes describing the tickets bought, the share figures, the key base, the
// numbering base, the grid of the table's rows, table generation, the table file
// buttons and the table menu. It works on the records of its document through
// TablePanelDocument, so it runs and is tested without the document window.
//
// table_panel.cpp: controls, box handlers, figures, grid, folding, menu.
// table_panel_generation.cpp: generation (gen_Click, canceled, ajusta_campos_tabla).
// table_panel_files.cpp: the table file (Command2_Click), loading a table into
// the panel, erasing (e220_Click).

#include "document/records.h"
#include "document/table_figures.h"
#include "printing/control_key.h"
#include "printing/share_figures.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class TableGridModel;
struct LecturaCajasTabla;

// What the panel needs of its document window.
struct TablePanelDocument {
    Tabla* Tbl = nullptr;
    Preferencias* Pref = nullptr;
    // The document's share figures; without them the panel keeps its own.
    CifrasTabla* Cifras = nullptr;
    // Modificado := True.
    std::function<void()> MarcaModificado;
    // The user put new rows in place of the table's: generated a table, opened a
    // table file or erased the table.
    std::function<void()> TableReplaced;
    // Redraws the sample text of every field box of a kind (1 number, 2 series,
    // 3 fraction) after that kind's zero mask changed.
    std::function<void(Integer tipo)> RedrawFieldsOfKind;
    // True when these masks leave every field as its record carries it back;
    // otherwise the refusal, naming the field, has been said. Without it every
    // mask is taken.
    std::function<bool(const Preferencias& masks)> MasksKeepFields;
    // The window's inner width in millimetres, its layout step, and whether the
    // layout itself is folding the panel.
    std::function<double()> AnchoInteriorMm;
    std::function<void()> Form_Resize;
    std::function<bool()> PlegandoPanel;
    // The table wizard, then generation when it was accepted.
    std::function<void()> EditarTabla;
    // Writes a table file the panel saves (contents gives what it holds) under the
    // document's rule for writing over files, which asks before replacing one;
    // false when refused or answered No. Without it the save dialog asks and the
    // file is written at once.
    std::function<bool(const QString& path, const std::function<QByteArray()>& contents)> WriteFile;
};

// A line or round mark the panel paints itself (no window of its own).
struct LineaPanel {
    QColor BorderColor;
};
struct MarcaPanel {
    bool Visible = false;
    QColor FillColor;
};

class TablePanel : public QWidget {
    Q_OBJECT
public:
    explicit TablePanel(TablePanelDocument documento, QWidget* parent = nullptr);
    ~TablePanel() override;

    static constexpr double kAnchoDesplegado = 86.519; // mm
    static constexpr double kAnchoPlegado = 6.79;      // mm

    // Controls (the panel itself is Picture8).
    QPointer<QLabel> Label15, Image1;
    std::array<QPointer<QLabel>, 2> Picture9;
    std::array<LineaPanel, 4> Line11;
    std::array<MarcaPanel, 2> Shape11;
    QPointer<QWidget> Picture17; // the body, which scrolls where the window is too low for it
    QPointer<QLineEdit> DESDE, HASTA, COSTESERIE, FRACSERIE, COSTEPART, BASEAL, Text4;
    QPointer<QLabel> Label1, Label2, Label3, Label5, Label6, Label7, Label8;
    QPointer<QLabel> NUMSERIESlab, COSTEFRAClab, PARTFRAClab, PARTSERIElab, TOTALPARTlab, repelab;
    QPointer<QGroupBox> Frame1;
    QPointer<QTableView> MSFlexGrid1;
    std::array<QPointer<QPushButton>, 2> Command2;
    QPointer<QProgressBar> ProgressBar1;
    QPointer<QPushButton> gen;

    // The table menu, also the panel's right-button menu.
    QPointer<QMenu> mnuarchivo;
    QPointer<QAction> mnuArchivo_Importar, mnuarchivo_export, mnuarchivo_edit, e220, mnuarchivo_ver, mnuarchivo_hide,
        mnuarchivo_generate;

private:
    CifrasTabla propias_;

public:
    // Share figures and the values generation stores: the document's, by name.
    CifrasTabla& Cifras;
    Long& series = Cifras.series;
    double& costefrac = Cifras.costefrac;
    double& partfrac = Cifras.partfrac;
    Long& PARTTOTAL = Cifras.PARTTOTAL;
    Single& REPE = Cifras.REPE;
    Long& NUM = Cifras.NUM;
    Long& seri = Cifras.seri;
    Long& serf = Cifras.serf;
    Long& fracser = Cifras.fracser;
    double& costpar = Cifras.costpar;
    bool CancelaTabla = false;
    bool TablaIniciada = false;

    // Box handlers (also run when code sets a box's text).
    void Desde_Change();
    void Hasta_Change();
    void COSTESERIE_Change();
    void COSTEPART_Change();
    void FRACSERIE_Change();
    void Text4_Change();
    void recalcula_participaciones();

    void inicializa_modulo();
    void inicializa_grid();

    void Picture9_MouseDown(Integer Index, Integer Button, Integer Shift, Single X, Single Y);
    void Picture9_MouseUp(Integer Index, Integer Button, Integer Shift, Single X, Single Y);
    bool Desplegado() const;
    void MenuTabla();

    // Generation.
    void gen_Click();
    void canceled();
    // A zero mask a table sets: as many zeros as count has digits, for the fields
    // of kind (1 number, 2 series, 3 fraction).
    struct TableMask {
        Long count;
        Integer kind;
    };
    using TableMasks = std::vector<TableMask>;
    // Sets one zero mask and redraws its kind's fields; the caller has judged it
    // together with the other masks it sets (TableMasksAllowed).
    void ajusta_campos_tabla(Long count, Integer kind);
    // Every way a table changes masks judges all the masks it sets here, together
    // and before anything changes: true when they leave every field as its record
    // carries it back; otherwise the field that would not be has been named and
    // nothing changed.
    bool TableMasksAllowed(const TableMasks& masks) const;
    // The masks a generation from these boxes sets: the row count, the number of
    // series plus one and the fractions per series plus one; none for no rows.
    static TableMasks GenerationMasks(const LecturaCajasTabla& lectura);
    bool Generando() const { return generando_; }

    // The table file and erasing.
    void Command2_Click(Integer Index);
    void e220_Click();
    // Which masks a table shown rebuilds: number, series, fraction.
    using MasksFromTable = std::array<bool, 3>;
    // The masks a table shown sets, those fromTable names: from its row count, its
    // last series and its fractions per series.
    static TableMasks MasksOfTable(const Tabla& t, MasksFromTable fromTable = {true, true, true});
    // Shows the document's table: the header into the boxes (the range boxes end
    // holding exactly its first and last series), the rows in the grid, the green
    // indicator, and sets masks, judged by the caller (TableMasksAllowed).
    void MuestraTablaDocumento(const TableMasks& masks);
    // Sets the range boxes with the exchange held back until both hold their new
    // texts; with `ordena` the range check then runs once.
    void FijaRango(const QString& desde, const QString& hasta, bool ordena);

    TableGridModel& Modelo() const { return *model_; }
    // Whether the document holds a generated or opened table (any row).
    bool TieneFilas() const { return doc_.Tbl && doc_.Tbl->filas > 0; }

    // Where the keys are drawn from, how the window system is let run during
    // generation, and how often at most.
    std::unique_ptr<RandomSource> Aleatorio;
    std::function<void()> ProcesaEventos;
    std::chrono::milliseconds IntervaloCesion{25};

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CambioRango(bool& bandera, QLineEdit* propia);
    void CambioCoste(QLineEdit* caja, int mensaje);
    CajasParticipacion Cajas() const;
    void MuestraIndicadorTabla();
    void FijaAncho(double mm);
    void ColoresConmutador(bool hundido);
    // The document has changes to save.
    void MarcaModificado();
    void NotifyTableReplaced();

    TablePanelDocument doc_;
    TableGridModel* model_ = nullptr;
    bool desdeCambiando_ = false;
    bool hastaCambiando_ = false;
    bool cargandoRango_ = false;
    // Set while the boxes show the document's own table: a zero cost read from a
    // file is told by that file's message, not by the box's typing check.
    bool mostrandoDocumento_ = false;
    bool generando_ = false;
};

// The table panel of the active document window; none when no document is
// active. A provider, when installed, answers instead (a panel without a window).
TablePanel* ActiveTablePanel();
void SetActiveTablePanelProvider(std::function<TablePanel*()> provider);

// Every box generation reads, as read by it.
struct LecturaCajasTabla {
    Long desde = 0, hasta = 0, fracserie = 0, base = 0;
    double costeserie = 0, costepart = 0, baseal = 0;
    CifrasParticipacion cifras;
};
// Reads and checks the seven boxes before anything is touched: raises 13 or 6 for
// a box that is not a number or is out of range; shows the zero-cost message of a
// cost that is not above 0 and returns false then.
bool LeeCajasTabla(const QString& desde, const QString& hasta, const QString& costeserie, const QString& fracserie,
                   const QString& costepart, const QString& baseal, const QString& text4, LecturaCajasTabla& out);
