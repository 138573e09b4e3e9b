#pragma once
// The document window: one instance per open document. It owns the document's
// preferences, fields, table, pictures and selection, shows its page, and takes
// the commands of every other window through Deflector.
//
// One class split over files by concern:
//   form3_lifecycle.cpp   controls, load step, activation, key preview, unload
//   form3_page_view.cpp   the zoom step, placing and redrawing the field boxes, guides
//   form3_viewport.cpp    the resize step, scrolling, rulers, the corner button
//   form3_commands.cpp    Deflector, its argument conversions and the small setters
//   form3_preferences.cpp applying preferences, orientation, reading and writing them
//   form3_files.cpp       opening, saving, template loads, reading the field file
//   form3_style.cpp       font, size, style, colour and inversion commands
//   form3_menus.cpp       the menu tree and its items' handlers
// printing/form3_table.cpp builds the table panel and hands the table operations to it,
// printing/form3_print.cpp prepares, prints and previews.
// Canvas editing adds its members in canvas/:
//   canvas/form3_selection.cpp   selection, outlines, grips, select all, field click,
//                                tool assignment
//   canvas/form3_undo.cpp        the undo history, undo and redo
//   canvas/form3_delete_duplicate.cpp  delete, duplicate, the field limit
//   canvas/form3_insertion.cpp   inserting number field groups and labels
//   canvas/form3_field_edit.cpp  editing a field by double click
//   canvas/form3_mouse_routing.cpp  which handler a mouse event on the page reaches
//   canvas/form3_canvas_mouse.cpp   the page canvas's press, move and release, guides,
//                                   the zoom rectangle, the band, the origin, auto-scroll
//   canvas/form3_field_mouse.cpp    a field box's press, move and release
//   canvas/form3_resize.cpp         resizing with the grips

#include "document/document_files.h"
#include "document/field_renderer.h"
#include "document/file_messages.h"
#include "document/open_record.h"
#include "document/page_canvas.h"
#include "document/page_geometry.h"
#include "document/records.h"
#include "document/table_figures.h"
#include "platform/class_registry.h"
#include "ruler/ruler_interface.h"
#include "shell/error_reporter.h"
#include "shell/window_instance.h"

#include <QCursor>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QRadioButton;
class QScrollBar;
class QToolButton;
class TablePanel;

// The command codes of Deflector.
enum OrdenDocumento : Integer {
    OrdAplicaPreferencias = 2,
    OrdAbreDocumento = 18,
    OrdLeePreferencias = 19,
    OrdGuardaDocumento = 20,
    OrdRecolocaCampos = 23,
    OrdAplicaZoom = 24,
};

// The share figures (CifrasTabla) are the document's own; its table panel works on them.
class Form3 : public QWidget, public VbWindow, public CifrasTabla {
    Q_OBJECT
public:
    explicit Form3(QWidget* parent = nullptr);
    ~Form3() override;

    // ---- Public members, set and read by name by other windows ----
    bool ok = false;
    Long IMGS = 0;
    QString FicheroGrafico;
    bool suprimir = false;
    QString PERSIANA;
    Integer alargar = 0;
    bool ORIENTACION = false;
    Integer seleccionado = kNingunoSeleccionado;
    bool SELECCIONADOS = false;
    Integer Zoom = 0;
    bool reglas = false;
    Long PAGIN = 0;
    Integer IDEN = 0;
    bool generate = false;

    // ---- The document (one set per window) ----
    Preferencias Pref;
    Tabla Tbl;
    std::vector<Campo> Campos = std::vector<Campo>(1);     // 1..highest PICTEXT index
    std::vector<Imagen> Imagenes = std::vector<Imagen>(1); // 1..IMGS
    ListaCambios Cambios;
    ListaSeleccion Sel = ListaSeleccion(1); // entries 1..SelNum()
    Integer SelNum() const { return static_cast<Integer>(Sel.size() - 1); }
    Integer NumDeshacer = 0;
    Integer PosDeshacer = 0;
    bool Modificado = false;

    // ---- View state ----
    Single FactorZoom = 0;
    Single OrigenLienzoX = 0, OrigenLienzoY = 0;
    Single OrigenAreaX = 0, OrigenAreaY = 0;
    // The same origin under the name the canvas editing uses.
    Single& OrigenBloqueX = OrigenAreaX;
    Single& OrigenBloqueY = OrigenAreaY;
    Integer ZoomAnterior = 0;
    bool PrimeraDisposicion = false;
    bool PlegandoPanel = false;
    Integer MaxAnteriorH = 0, MaxAnteriorV = 0;
    double MmPorPixelX = 0, MmPorPixelY = 0;
    double Pi = 0;
    // Canvas states (the canvas editing drives them).
    bool ZoomMarco = false;
    bool GuiaHCogida = false, GuiaVCogida = false;
    bool FijandoOrigen = false;
    bool CreandoGuia = false;
    Integer CampoArrastrado = kNingunoSeleccionado;
    Integer GuiaHActual = 0, GuiaVActual = 0;
    // The rubber band and the zoom rectangle, from the press that started them.
    bool BandaActiva = false;
    Single AnclaBandaX = 0, AnclaBandaY = 0;
    bool ZoomMarcoMovido = false;
    Single AnclaZoomX = 0, AnclaZoomY = 0;
    // The last pointer position over the canvas.
    Single UltimoX = 0, UltimoY = 0;
    // Moving the selection with the right button from a field box.
    bool MoviendoSel = false;
    Single AgarreX = 0, AgarreY = 0;
    Integer EntradaArrastrada = 0;
    // Resizing with a grip: the pointer in the grip at the press (twips) and the
    // frame as it was then (canvas millimetres).
    Single AgarreTiradorX = 0, AgarreTiradorY = 0;
    double MarcoIzq = 0, MarcoArriba = 0, MarcoAncho = 0, MarcoAlto = 0;

    // ---- Controls ----
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    QPointer<QWidget> Picture1;   // viewport
    QPointer<PageCanvas> Picture2; // page canvas, 700 x 500 mm
    std::unique_ptr<FieldBoxArray> PICTEXT;
    CanvasShape* Shape1 = nullptr;  // work area
    CanvasShape* Shape14 = nullptr; // paper
    CanvasShape* Shape2 = nullptr;  // right shadow
    CanvasShape* Shape3 = nullptr;  // bottom shadow
    CanvasLine* Line3 = nullptr;    // margins: top, bottom, left, right
    CanvasLine* Line5 = nullptr;
    CanvasLine* Line7 = nullptr;
    CanvasLine* Line8 = nullptr;
    std::unique_ptr<ItemArray<CanvasLine>> Line1, Line2; // guides; 0 is the cross-hair
    std::unique_ptr<ItemArray<CanvasLine>> Line4, Line6; // clone lines
    std::unique_ptr<ItemArray<CanvasShape>> Shape12;     // 0 vertical, 1 horizontal clone zone
    std::unique_ptr<ItemArray<CanvasShape>> Shape8;      // selection outlines
    std::unique_ptr<ItemArray<CanvasShape>> Shape9;      // resize outlines, shown while the grips drag
    std::array<CanvasShape*, 8> Picture7{};              // the eight grips
    CanvasShape* Shape4 = nullptr;  // selection frame
    CanvasShape* Shape5 = nullptr;
    CanvasShape* Shape6 = nullptr;  // guide hover bars
    CanvasShape* Shape7 = nullptr;
    CanvasShape* Shape13 = nullptr; // zoom rectangle
    CanvasShape* GRID = nullptr;    // rubber band
    QPointer<QLineEdit> labelx;

    // The sinks are declared before the rulers so the rulers go first.
    ruler::UserControl1Events REGHEvents, REGVEvents;
    platform::ComPtr<ruler::IUserControl1> REGH, REGV;
    QPointer<QToolButton> SITO;
    QPointer<QScrollBar> HScroll1, VScroll1;
    QPointer<QLabel> Image2;
    QPointer<QWidget> Picture8; // the table panel on the right edge
    std::array<QPointer<QLabel>, 2> Picture9; // the panel's fold and unfold buttons
    QPointer<QWidget> Picture17;              // the panel's body
    QPointer<QRadioButton> Option3;
    QPointer<QLabel> Imagine; // hidden; printing loads pictures into it

    // ---- Document menus (form3_menus.cpp) ----
    // The whole menu tree, on a bar of its own that stays hidden: the main window
    // shows these menus in its own bar while this document is active. Every item
    // is an action named after it (a submenu's item is its menu's action); these
    // are the ones other steps set, the rest are found by name.
    QPointer<QMenuBar> BarraMenus;
    QPointer<QAction> e1, E11, e12, e13, e14, v1, v2, v3, e21, e22, e23, f1, f8;
    QPointer<QAction> w0, mnuarchivo, mnuarchivo_ver, mnuarchivo_hide;
    // The item named `name`, or none.
    QAction* ElementoMenu(const QString& name) const;
    // The bar's menus, in order (Archivo .. Ayuda).
    QList<QMenu*> MenusDocumento() const;
    // The table panel's pop-up: "&Ver" or "&Ocultar" as the panel is folded or
    // open, then the table menu at the pointer.
    void MenuTabla();
    // Items whose handler is the window's own (reached through the items).
    void IG_Click();
    void LoadPic_Click();
    void h1_Click();
    // Zoom in (1) or out (2) about the view's centre; "&Zoom 1:1".
    void ZoomCentroVista(Integer mode);
    void mnueditar_zoom_1_Click();

    // ---- Lifecycle (form3_lifecycle.cpp) ----
    void Form_Activate();
    // The key handler: the delete keys go to the selection's deletion.
    void Form_KeyDown(Integer& KeyCode, Integer& Shift);
    // Saves this window, whether or not it is the active one: a named document to
    // its files, an untitled one through the Save dialog. False when nothing was
    // saved (dialog cancelled or save failed).
    bool Guardar();

    // ---- Command entry (form3_commands.cpp) ----
    void Deflector(Integer Index, const QVariant& opt1 = 0, const QVariant& opt2 = 0, const QVariant& opt3 = 0,
                   const QVariant& opt4 = 0);
    void DetieneNumeracion(bool valor);
    void VerClave(bool valor);
    void CopiaTablaGlobal();
    void Autocompensa(Integer valor);
    void CopiaPreferenciasGlobal();
    void OrientacionSerie();
    void PublicaPreferencias();
    void PonSerieFraccion(bool valor);
    void VuelcaPreferenciasDocumento();
    void ColorArea();

    // ---- Page view (form3_page_view.cpp) ----
    void AplicaZoom(Single x, Single y, Integer mode);
    // The main window's zoom label shows this document's zoom.
    void MuestraZoom();
    void RecolocaCampos();
    void MuestraGuias();
    void OcultaGuias();
    // Draws a field's text into its box (the field renderer over this window's boxes).
    void PintaCampo(bool stretch, bool measure, bool keepFont, Integer index, double width, double height,
                    Integer angle, const QString& face, const QString& text, Long reserved, Single compensationX,
                    Single compensationY);

    // ---- Viewport (form3_viewport.cpp) ----
    void Form_Resize();
    void HScroll1_Change();
    void VScroll1_Change();
    // Scrolls the view to the work area, in its middle, and to the whole paper where it
    // fits: how a document shows its page once its preferences are read. The view
    // keeps showing the page so through later sizes of the window until it is moved.
    void ShowWorkArea();
    void REGH_MouseDown(Integer Button, Integer Shift, Single X, Single Y);
    void REGV_MouseDown(Integer Button, Integer Shift, Single X, Single Y);
    void OcultaReglas();
    void MuestraReglas();
    void SITO_Click();
    // Folds (0) or opens (1) the table panel (printing/form3_table.cpp).
    void Picture9_MouseUp(Integer Index, Integer Button, Integer Shift, Single X, Single Y);
    // The client area's inner size in millimetres.
    double ScaleWidth() const;
    double ScaleHeight() const;

    // ---- Preferences (form3_preferences.cpp) ----
    void ActualizaDocumento();
    // The main window's bars (page size, area, clones, style buttons) show Pref.
    void ShowPreferencesInBars();
    // Rebuilds the guide lines 1..n of both directions for the counts of p, hidden
    // until the preferences are next applied.
    void RecargaGuias(const Preferencias& p);
    void AplicaPreferenciasActivas();
    // The same without marking the document modified, for a document that takes
    // back preferences it already holds (one just opened from its files).
    void AdoptaPreferenciasActivas();
    // The boxes of each kind whose mask differs between before and Pref show, and
    // their records carry, the texts Pref's masks make.
    void RedrawFieldsWhoseMaskChanged(const Preferencias& before);
    void CambiaOrientacion(Integer valor);
    void LeePreferencias(const QString& path);
    void GuardaEntorno(const QString& nom);

    // ---- Files (form3_files.cpp) ----
    void AbreDocumento(const QString& path);
    // From BeginOpen to FinishOpen a document is opened from its files and first
    // shown; whatever fails meanwhile goes into the open's record (record), which
    // the open command owns, instead of being shown at once. FinishOpen then gives
    // one message per file, naming it, marks the document modified when a file was
    // not read or shown whole, and has the next save keep those files beside the
    // document before replacing them.
    void BeginOpen(OpenRecord& record);
    void FinishOpen();
    void GuardaDocumento(const QString& path);
    // The base of the files this document was opened from or last saved to (empty
    // before it has any): a save over them replaces nobody else's.
    const QString& OwnFilesBase() const { return ownFilesBase_; }
    // Those files, as they are spelt on disk (empty texts before it has any).
    const DocumentFileSet& OwnFiles() const { return ownFiles_; }
    // The files a save to path writes: the document's own, spelt as they are, when
    // path names them (their base or one of them), else those of path as they are
    // spelt on disk.
    DocumentFileSet FilesToSaveTo(const QString& path) const;
    // Runs write, which stages the contents of targets in the set given and commits
    // it (the document's save, the table panel's save): each target this document
    // could not read whole is first kept beside it by that same set, in the folder
    // it writes in, and the user told once write has succeeded. When write raises,
    // the set removes the copies from that folder and the files are still to be
    // kept; a folder the set found changed refuses the next save of files there
    // under the document's name (GuardaDocumento). Every folder the targets are
    // written in is opened, and held to seen (what the checks before the save
    // found), before anything is written. saved: what write writes, as the message
    // of files kept says it.
    void WriteKeepingUnreadFiles(const std::vector<QString>& targets, const SeenFolders& seen,
                                 const std::function<void(AtomicFileSet&)>& write,
                                 SavedPart saved = SavedPart::Document);
    // The next GuardaDocumento saves under a name the user has just picked in a save
    // dialog: a name refused since a save found its folder changed is taken again.
    void NamePickedForNextSave() { namePicked_ = true; }
    // The last GuardaDocumento wrote the document's files.
    bool LastSaveDone() const { return lastSaveDone_; }
    void abre_archivo(Integer modo);
    // The same for a path given: 1 opens it as a new document, 0 loads it into this
    // one by its extension (.dv0 preferences, .mv0 fields, .gv0 guides).
    void OpenFileAs(Integer modo, const QString& p);
    void LeeCampos(const QString& path);
    QString cogenombre(const QString& nom) const;
    QString PILLALO(QString& TEXTO) const;
    // Fills the table panel from Tbl once a document's table has been read
    // (printing/form3_table.cpp, like TableToSave). The masks stay as the
    // preferences file gave them (fromPreferences: the items it gave), so an
    // untouched document prints and saves back as it did; a mask it did not give
    // is taken from a table of rows.
    void ShowTableInPanel(const QStringList& fromPreferences);
    // This document's own table file as its save writes it: the table as
    // TableToSave gives it, then the pictures.
    QByteArray OwnTableFileContents() const;
    // The path chosen in the file chooser.
    QString ChosenFile() const;
    // Opens a path as a new document window.
    void OpenAsNewDocument(const QString& p);
    // The table as the save writes it: a figure of 0 in Tbl is taken from the
    // panel's box.
    Tabla TableToSave() const;

    // ---- Font, size, style, colour, inversion (form3_style.cpp) ----
    void PonNegrita(bool valor);
    void PonCursiva(bool valor);
    void PonSubrayado(bool valor);
    void PonColor(Long color);
    void PonAlineacion(Integer valor);
    void aplica_fuente();
    void aplica_tamano_fuente();
    void PonNegritaDefecto(bool valor);
    void PonCursivaDefecto(bool valor);
    void PonSubrayadoDefecto(bool valor);
    void PonAlineacionDefecto(Integer valor);
    void aplica_alineacion_predet();
    void MuestraFuenteSeleccion();
    void AplicaEstiloDefecto(Integer n);
    void AplicaCompensacionDefecto(Integer n);
    void AplicaAlineacionDefecto(Integer n);
    void ColorFondoSeleccion();
    void ColorTextoSeleccion();
    void form3_invert(bool valor);

    // ---- Transformations and alignment of the selection (canvas/form3_transform.cpp,
    //      canvas/form3_align.cpp) ----
    // Applies the tool named by CampoActual.persiana to every selected field.
    void AplicaTransformacion();
    // The first selected field that the tool `current` names, with these scales and
    // angle mode, would leave beyond what its record carries back (as the tool sets
    // it, before any measuring of its text); 0 when none would be.
    Integer FieldBeyondFileAfter(const Campo& current, double scaleX, double scaleY, Integer relative);
    // What the user is told when a value of the transformation panel would leave
    // field k beyond what its record carries back: the field, and that a value
    // nearer 0 (smaller when the value typed is positive, larger when negative) is
    // taken.
    static QString TransformRefusal(Integer k, bool typedPositive);
    // Aligns (0, 1, 2) or distributes (4) the selected boxes across by h and down by v.
    void alinea_objetos(Integer h, Integer v);

    // ---- Fields kept within what their records carry back (canvas/form3_field_bounds.cpp) ----
    // True when the field file reads field k back as it stands, its text shown with
    // this document's masks.
    bool FieldStorable(Integer k) const;
    // Runs edit, which changes the given fields; when it leaves one of them beyond
    // what the field file reads back as it stands, each gets its record and text back
    // and is drawn again, the selection is framed again, and that field is returned
    // (0 when the edit stands).
    Integer EditWithinFieldFile(const std::vector<Integer>& fields, const std::function<void()>& edit);
    // As EditWithinFieldFile, for an edit the user can undo: an undo point of kind is
    // stored and the document marked modified before the edit, and both are taken
    // back when the edit is given back, so a refused edit leaves nothing to undo or save.
    Integer UndoableEditWithinFieldFile(Integer kind, const std::vector<Integer>& fields,
                                        const std::function<void()>& edit);
    // The refusal (6) of an edit that would leave field k beyond what its record carries back.
    static rt::RuntimeError BeyondFieldFile(Integer k);
    // The first field that the field file reads back as it stands with this
    // document's masks and key placeholder but not with those of masks (its text
    // would grow beyond what its record carries back); 0 when none would. Every
    // change of masks asks this before it changes anything.
    Integer FieldBeyondWithMasks(const Preferencias& masks) const;
    // The one judge of every change of masks (the preferences window, a template,
    // the table panel's generation and table file): true when masks, every kind of
    // them at once, leave every field as the field file reads it back; otherwise
    // the refusal, naming the field, is said.
    bool MasksKeepFields(const Preferencias& masks) const;
    std::vector<Integer> SelectedFields() const;

    // ---- Canvas editing (canvas/) ----
    void BorraSeleccion(Integer KeyCode, Integer Shift);
    void AsignaHerramienta(const QString& key);
    // Opens the field editor on the one selected field; an accepted change is taken,
    // drawn and measured again, an Aceptar that changed nothing leaves the field be.
    void PICTEXT_DblClick(Integer& Index);
    // The field the editor's record c gives, as the document takes it before drawing
    // and measuring it again: its width and deformation cleared.
    static Campo EditedInEditor(Campo c);
    void guarda_deshacer(Integer kind);
    void restaura_deshacer(const QString& message);
    void OcultaTiradores();
    void ColocaTiradores(Integer index);
    void ColocaTiradoresSeleccion();
    // ---- The numbering-table panel (printing/form3_table.cpp) ----
    // Builds the panel Picture8 over this document's table, preferences and figures.
    void CreaPanelTabla();
    TablePanel* PanelTabla() const;
    void inicializa_modulo();
    void inicializa_grid();
    void mnuarchivo_generate_Click();
    // The panel's duplicates label, written by the preferences dialog.
    void PonRepelab(const QString& caption);
    // Rebuilds the shown text of every field of a kind (1 number, 2 series,
    // 3 fraction, 4 key) from the masks, into its box and its record, and draws it
    // again; number boxes are measured again, their sizes follow the text.
    void RedrawFieldsOfKind(Integer tipo);
    // The panel's own table menu at the pointer; false when there is no panel.
    bool MenuTablaPanel();
    // The panel's file buttons (0 save, 1 open) and the erase item.
    void Command2_Click(Integer Index);
    void e220_Click();

    // ---- Print preparation, print job, preview (printing/form3_print.cpp) ----
    void PreparaImpresion();
    void imprime_documento();
    void vista_previa();
    // Draws a page in this document's own preview; nothing when the preview shows another.
    void VistaPreviaPagina(Long page, double zoom);
    // The last PreparaImpresion succeeded (a failed one was reported and must stop the print).
    bool ImpresionPreparada = false;

    // ---- Canvas editing: selection, grips, undo, delete, duplicate, insertion,
    //      double-click editing (canvas/) ----
    std::vector<PuntoDeshacer> Deshacer = std::vector<PuntoDeshacer>(1); // points 1..NumDeshacer
    bool DeshacerOk = false;
    void VISUAL(Integer Index, Integer shift);
    void MuestraTiradores();
    void MarcaSeleccion();
    void LimpiaSeleccion();
    void e14_Click();
    void PICTEXT_Click(Integer Index);
    void e1_Click();
    void E11_Click();
    void e12_Click();
    void e13_Click();
    void DuplicaSeleccion();
    bool ConfirmaRecursos(Integer count, const QString& question);
    void InsertaGrupoNumeracion(Single X, Single Y);
    void InsertaEtiqueta(Single X, Single Y);
    // True when a new field with campo's kind, number and texts, sized and faced as
    // the insertion does from this document's preferences, reads back from the field
    // file as it stands (its text not yet measured).
    bool NewFieldStorable(const Campo& campo) const;
    // Why the label dialog refuses a text too long for the labels' size.
    static QString NewLabelRefusal();

    // ---- Mouse gestures on the page (canvas/form3_canvas_mouse.cpp,
    //      canvas/form3_field_mouse.cpp, canvas/form3_resize.cpp,
    //      canvas/form3_mouse_routing.cpp) ----
    // Button 1 left, 2 right, 4 middle (a move: the buttons held, summed); Shift the
    // key mask 1 Shift, 2 Ctrl, 4 Alt. The page canvas reports X, Y in canvas
    // millimetres; a field box the pointer inside the box in millimetres; a grip the
    // pointer inside the grip in twips.
    void Picture2_MouseDown(Integer Button, Integer Shift, Single X, Single Y);
    void Picture2_MouseMove(Integer Button, Integer Shift, Single X, Single Y);
    void Picture2_MouseUp(Integer Button, Integer Shift, Single X, Single Y);
    void PICTEXT_MouseDown(Integer Index, Integer Button, Integer Shift, Single X, Single Y);
    void PICTEXT_MouseMove(Integer Index, Integer Button, Integer Shift, Single X, Single Y);
    void PICTEXT_MouseUp(Integer Index, Integer Button, Integer Shift, Single X, Single Y);
    void Picture7_MouseDown(Integer Index, Integer Button, Integer Shift, Single X, Single Y);
    void Picture7_MouseMove(Integer Index, Integer Button, Integer Shift, Single X, Single Y);
    void Picture7_MouseUp(Integer Index, Integer Button, Integer Shift, Single X, Single Y);
    // Scrolls the view a step towards an edge the pointer (canvas millimetres) is near.
    void AutoScroll(Single X, Single Y);
    // The marks a horizontal (vertical) guide at canvas position g leaves in the
    // field boxes it crosses, and clearing them all when the guide is dropped.
    void MarcasGuiaH(Single g);
    void MarcasGuiaV(Single g);
    void BorraMarcasGuiaH();
    void BorraMarcasGuiaV();
    // The grabbed guides and the origin cross-hair at the pointer (canvas
    // millimetres), and dropping the grabbed guides where their lines stand.
    void SigueGuias(Single cx, Single cy);
    void SigueCruz(Single cx, Single cy);
    void SueltaGuias();
    // The rulers' pointer marks for a canvas position, and status panel 1.
    void MarcaReglas(double cx, double cy);
    void TextoEstado(const QString& text);

    // True when a key pressed while `focus` has the focus may delete fields: the
    // delete keys stay with a text box that edits its own text.
    static bool KeyReachesDeletion(const QWidget* focus, int key);

protected:
    void CreateControls() override;
    void Form_Load() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    class Boxes : public FieldBoxes {
    public:
        explicit Boxes(Form3& form) : form_(form) {}
        Campo* FieldRecord(Integer index) override;
        platform::PictureBox* FieldBox(Integer index) override;
        Single FactorZoom() const override { return form_.FactorZoom; }

    private:
        Form3& form_;
    };

    void CreateRulers();
    void PlaceRuler(ruler::IUserControl1* r, double leftMm, double topMm);
    double RulerThickness(ruler::IUserControl1* r, bool horizontal) const;
    void SetRulerLength(ruler::IUserControl1* r, Long twips);
    void PlaceField(Integer i);
    // Every box where its field's position puts it at the view's origin and zoom
    // (redraw: each drawn again for the zoom first), with the selection's
    // rectangles, outlines and grips.
    void PlaceFieldBoxes(bool redraw = false);
    // The selection's outlines and grips around the boxes as they stand.
    void PlaceSelectionMarks();
    // The page going from `from` to `to`: every field's stored position keeps its
    // place on the work block, so it moves on the sheet by the top and left indents'
    // differences, and by nothing else the page holds. True when a field moved.
    bool MoveFieldsWithBlock(const Preferencias& from, const Preferencias& to);
    // measure: measured again first, as a new field is.
    void RenderField(Integer i, bool fullPrecision, bool measure = false);
    // Every box placed, drawn and shown, as RecolocaCampos does; a box whose element
    // of measure is true is measured as it is drawn.
    void PlaceAndDrawFields(const std::vector<bool>& measure);
    // The selection entries (numbers) of each box, so that a pass over every box
    // visits each entry once however large the selection.
    std::vector<std::vector<Long>> SelectionEntriesByBox() const;
    // Entries (of one box) take the box's rectangle as it now stands.
    void ApplyViewToSelection(Integer i, const std::vector<Long>& entries);
    void PlaceShape(CanvasShape& s, const RectMm& r);
    // The page items for a zoom factor, from the work area as it stands.
    RectMm AreaNow() const;
    void PlacePaper(const RectMm& area, double z);
    void PlaceMargins(const RectMm& area, double z);
    // Every loaded clone line; restyle also colours them and brings them to the front.
    void PlaceCloneLines(const RectMm& area, double z, bool restyle);
    void PlaceCloneZones(const RectMm& area, double z);
    void HideCloneLines();
    // A ruler press: a new guide that follows the pointer.
    void StartGuide(bool horizontal);
    void ReadTableOfDocument(const QString& path);
    // The document's files that were not read or shown whole when it was opened:
    // the next save to one of them first keeps it beside the document. The table
    // file's stays only until the user replaces the table.
    struct FileToKeep {
        DocumentFile kind;
        QString path;
    };
    std::vector<FileToKeep> filesToKeep_;
    // True when target is one of filesToKeep_, by name or as a file.
    bool MustKeep(const QString& target) const;
    // Runs a reader of the file kind at path within the open under way, or, read on
    // its own (a template), within an open of its own whose messages are shown at
    // once; ownFile: the file is this document's own, kept at its next save.
    void ReadWithinOpen(DocumentFile kind, const QString& path, bool ownFile,
                        const std::function<void(OpenRecord&)>& read);
    // Runs body within the open under way, or within one of its own whose messages
    // are shown when body ends; ownFiles: what it reads is this document's own.
    void WithinOpen(bool ownFiles, const std::function<void(OpenRecord&)>& body);
    void EndOpen();
    QString ownFilesBase_;
    // The folder a save of this document found changed by another program: a save
    // under a name whose files are there is refused (75) until the user picks a name
    // again or the folder's path leads to the folder the save opened.
    std::optional<AtomicFileSet::ChangedFolder> changedFolder_;
    bool namePicked_ = false;
    bool lastSaveDone_ = false;
    void RefuseSaveUnderChangedFolder(const DocumentFileSet& files);
    DocumentFileSet ownFiles_;
    // Canvas editing helpers (canvas/).
    void CreateSelectionItems();
    void ReleaseSelectionItems();
    // Mouse events on the page canvas, its field boxes and its grips, sent to their
    // handlers; a drag goes on reaching the target it started on, hidden or not.
    bool CanvasMouseEvent(QObject* watched, QEvent* event);
    struct CapturaRaton {
        enum class Destino { Ninguno, Lienzo, Campo, Tirador };
        Destino destino = Destino::Ninguno;
        Integer indice = 0;
    };
    CapturaRaton captura_;
    // The grip under the pointer (-1 none) and the canvas's own pointer meanwhile.
    int tiradorBajoPuntero_ = -1;
    QCursor cursorLienzo_;
    // Frames a box with outline `entry` (loading the pair when missing) and shows it.
    void FrameOutline(Integer entry, Integer box, bool toFront = true);
    void PlaceGrips(double left, double top, double width, double height);
    Seleccion EntryOf(Integer box) const;
    Integer EntryIndexOf(Integer box) const;
    // A new field box k = the count + 1 with an empty record; its index.
    Integer LoadNewField();
    void CreateGroupBox(Integer kind, Integer number, Single X, Single Y, Integer previous);
    void FinishNewBox(Integer k, double size, const QString& face);
    // Unloads the new field boxes from first on, and their records.
    void DropNewFields(Integer first);
    double MmX(int px) const;
    double MmY(int px) const;
    int PxX(double mm) const;
    int PxY(double mm) const;

    // Document menus.
    void CreaMenus();
    // The frame this window stands in (framed before or after its menus were made)
    // leaves the keys of these menus to them.
    void DropFrameKeysTakenByMenus();
    // Fills the Window menu's list of the frame's document windows.
    void ListaVentanas();

    // Where the fields' drawing failures go: the error reporter, or, while the
    // document is opened, the open's record, against the field file.
    void ReportFieldFailure(const rt::RuntimeError& e);
    // While the canvas draws a box again as it paints: failures go unsaid there.
    bool quietFieldFailures_ = false;
    // The open under way, and its hold on the error reporter.
    OpenRecord* opening_ = nullptr;
    std::unique_ptr<GatheredErrors> openingErrors_;
    // The view a document was first shown in and the origin its file held: while
    // the view stays there, a save writes that origin back as it was read.
    struct OpenedView {
        Integer zoom = 0;
        Single x = 0, y = 0;
        double origenx = 0, origeny = 0;
    };
    std::optional<OpenedView> openedView_;
    // Where ShowWorkArea last put the scroll bars, and the work area's place on the
    // canvas then: while the view stays there (nothing scrolled or zoomed since), a
    // new size of the window shows the page the same way again.
    struct PageStartView {
        Integer h = 0, v = 0;
        Single left = 0, top = 0;
    };
    std::optional<PageStartView> pageStartView_;
    // Each scroll bar's value as the user or the program last set it, and its
    // maximum then: a new size of the window keeps the bar's relative place from
    // there, so sizes that come and go (a switch between maximised windows) bring the
    // view back where it was rather than each rounding it further down.
    struct ScrollAnchor {
        Integer value = 0, max = 0;
    };
    std::optional<ScrollAnchor> hAnchor_, vAnchor_;
    // The resize step is setting the bars from their anchors.
    bool rescalingScroll_ = false;
    void KeepScrollAnchor(std::optional<ScrollAnchor>& anchor, const QScrollBar* bar) const;
    // The origin the preferences file held, when it could be read.
    std::optional<std::pair<double, double>> originRead_;
    // Zoom := zoom less the zoom step, so that a step in lands on zoom; false when
    // the step cannot be taken, a failure of the step, not of the document's files.
    bool TakeZoomLessStep(Integer zoom);

    Boxes boxes_{*this};
    FieldRenderer renderer_{boxes_, [this](const rt::RuntimeError& e) { ReportFieldFailure(e); }};
    // The main window's child frame whose activation activates this document.
    QPointer<QWidget> activationSource_;

public:
    // The viewport Picture1 in millimetres of the window, as the last layout set it.
    Single Picture1Left = 0, Picture1Top = 0, Picture1Width = 0, Picture1Height = 0;
    // The canvas's position in the viewport (minus the scroll values).
    Single Picture2Left() const;
    Single Picture2Top() const;
};

// A field's size (Campo::tamano, negative points) as the size box shows it.
QString TextoTamanoFuente(double tamano);
// The longest texts the size box shows: the largest size a field keeps, with a
// decimal, either sign.
QStringList TextosTamanoMasAnchos();

// Finishes or undoes a save to files that was cut short after its record was in
// place, as an open of those files does, and says what it did: a save to that name
// then goes ahead. One that cannot be finished is left for the save to refuse,
// saying why.
void EndSaveCutShort(const DocumentFileSet& files);
// Renames a document's entry in NombresDocs: every entry equal to the base name of
// oldCaption becomes the base name of newPath.
void RenameDocumentEntry(const QString& oldCaption, const QString& newPath);
// Removes the first entry of NombresDocs equal to key; true when one was removed.
bool RemoveDocumentEntry(const QString& key);
