#pragma once
// The main window frmMain: the multiple-document frame that hosts the document
// windows and, around them, the menus, the main toolbar, the field strip, the
// left and right strips, the status bar and two timers. This file builds the
// frame, its load step and its unload step; the commands behind the controls are
// added by the files that own them.

#include "document/records.h"
#include "shell/control_widgets.h"
#include "shell/window_instance.h"
#include "platform/timer.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMdiArea;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;

class frmMain : public QMainWindow, public VbWindow {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    // Public variables, read and written by name by the other windows.
    bool OkG = false;
    bool MEOM = false;
    bool SalDenegate = false;
    bool ShowToolBar = false;
    bool ShowStBar = false;
    bool ShowPropBar = false;
    Integer DDOCU = 0;
    bool COMPENSADO = false;
    bool NIN = false;
    Integer maxpunt = 0;
    Integer maxcampos = 0;
    Integer incx = 0;
    Integer incy = 0;
    Integer docment = 0;

    // The document windows live in this area.
    QPointer<QMdiArea> mdiArea;

    // Menus.
    QPointer<QMenu> mnuFile;
    QPointer<QAction> A1, A2, A8, A11;
    std::array<QPointer<QAction>, 4> mnuFileMRU; // 1..3
    QPointer<QAction> mnuFileBarMRU;             // the hidden separator below them
    QPointer<QMenu> mnuView;
    QPointer<QAction> v1, v2, v4, v5;
    QPointer<QMenu> mnuHelp;
    QPointer<QAction> y1, y3;

    // Main toolbar with the font boxes over its placeholder button 17.
    QPointer<VbToolbar> tbToolBar;
    QPointer<QComboBox> FONT;
    QPointer<QComboBox> Combo1;

    // Field strip and its four bands.
    QPointer<QToolBar> CoolBar2;
    QPointer<QWidget> TBnumber, Picture3, Picture5, Picture6;
    std::array<QPointer<QLabel>, 4> IMGVER;
    QPointer<QLabel> Label10;
    QPointer<QLineEdit> Text4;
    QPointer<UpDownControl> UpDown1;
    QPointer<QToolButton> Check1;
    QPointer<QToolButton> inver;
    QPointer<PictureLabel> Image2;
    QPointer<QLabel> Picture9, Picture8, Label9, Label8;
    QPointer<QLabel> tipo, area, CV, CH, Label11, Label12;
    QPointer<PictureLabel> Image1;
    QPointer<QLabel> Label5, Label1, Label13;
    QPointer<QCheckBox> verseri, CLAVEAUTO;
    std::array<QPointer<PictureLabel>, 2> Image3;
    QPointer<PictureLabel> Label7;

    // Left strip.
    QPointer<QWidget> Picture2;
    QPointer<VbToolbar> Toolbar1, Toolbar2, Toolbar5;
    QPointer<QMenu> Toolbar5Menu; // drop-down list of Toolbar5's button 1
    QPointer<QFrame> Frame5;
    std::array<QPointer<QToolButton>, 4> Command2;
    QPointer<QPushButton> Command1;
    QPointer<QToolButton> Command5;

    // Right strip with the docked zoom and align panels; it scrolls them when the
    // window is low (a scroll area, shown only while a panel is docked).
    QPointer<QWidget> Picture1;
    QPointer<QWidget> pic2;
    std::array<QPointer<QToolButton>, 6> Command3;
    std::array<QPointer<QLabel>, 3> Label2;
    std::array<QPointer<QToolButton>, 2> Command4;
    QPointer<QWidget> pic1;
    std::array<QPointer<QToolButton>, 5> Option1, Option2;
    QPointer<QPushButton> Aceptar;
    std::array<QPointer<QToolButton>, 2> tama;

    // Status bar and its panels 1..4 (panel 2 carries the key "ESC").
    QPointer<QStatusBar> sbStatusBar;
    std::array<QPointer<PictureLabel>, 5> Panels;

    // Interface poll (100 ms) and deferred preferences dialog (10 ms, one shot).
    platform::Timer Timer1;
    platform::Timer Timer2;

    // ---- Document list and document commands (document_commands.cpp) ----
    // Number given to the last untitled document; only grows.
    Long NumeroNuevo = 0;
    void nuevodoc();
    void A1_Click();
    void Timer2_Timer();
    void a2_Click();
    // The one way a document is opened, whatever the way in (Open, the template
    // chooser's Cargar grupo, ...): refuses, with "¡El archivo ya está abierto!",
    // the files of an open document (by name or as files), else opens them through
    // OPFILE.
    void OpenDocumentFile(const QString& path);
    // Opens path in a new window with no check: OpenDocumentFile's last step.
    void OPFILE(const QString& SFILE);
    void guardar();
    void guardarcomo();
    // Runs the welcome window's choice (EleccionAsistente).
    void COGENUEVO();
    void cambia(const QString& nom);
    void QUITE(const QString& nom);
    QString cogenombre(const QString& nom) const;

    // ---- Menu command router and the frame's own menus (menu_router.cpp) ----
    void comun(Integer men, Integer opt);
    void y1_Click();
    void y3_Click();
    void A11_Click();
    void v1_Click();
    void v2_Click();
    void v4_Click();
    void v5_Click();
    void verbarrapropiedades();
    void deshacer();
    void nuevaventana();
    void renovar();
    void cascada();
    void mosaicohorizontal();
    void mosaicovertical();
    void organizaiconos();
    // (1, 3): unloads the active document window, which may ask to save and refuse.
    void CierraDocumentoActivo();
    // (1, 155): closes every document and keeps the main window open.
    void CierraTodosLosDocumentos();
    // One row of the router's table: the pair and the command it runs.
    struct OrdenMenu {
        Integer men;
        Integer opt;
        void (frmMain::*orden)();
    };
    static const std::vector<OrdenMenu>& TablaOrdenMenu();

    // ---- Print and preview of the active document (main_window_print.cpp) ----
    void a10_Click();
    void vistapreliminar();

    // ---- Zoom commands and property sheets (shell/zoom_commands.cpp) ----
    // Index 0 zoom in, 1 zoom out, 2 to the selection, 3 whole page, 4 1:1, 5 work area.
    void Command3_Click(Integer Index);
    void Label7_Click();
    void ajustepropiedades();

    // ---- Document dialogs and the side panel's buttons (shell/document_dialogs.cpp) ----
    // 0 Tabla, 1 Prefs, 2 Guías, 3 Plantillas.
    void Command2_Click(Integer Index);
    // Captura.
    void Command1_Click();
    void importaplantilla();
    void cuadropreferencias();
    void A8_Click();
    void lineasguia();
    void prefsdocumento();
    void editortablas();
    void cargaplantilla();

    // ---- The active document's menus in the frame (document_menu_bar.cpp) ----
    // The menu bar shows the active document's menus, or the frame's own File,
    // View and Help while no document is active.
    void MuestraMenusActivos();

    // Brings the date and time panels up to the clock.
    void RefreshClock();

    // ---- Interface poll, main toolbar, tool strips and field strip ----
    // (interface_poll.cpp, main_toolbar.cpp, field_strip.cpp)
    // One tick of Timer1: which controls the active document's state allows.
    void Timer1_Timer();
    // Clicks of the strips' buttons, by the button's key.
    void tbToolBar_ButtonClick(const QString& key);
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar2_ButtonClick(const QString& key);
    void Toolbar5_ButtonClick(const QString& key);
    // The canvas tools.
    void OPCION1_TB2();
    void OPCION3_TB2();
    void OPCION4_TB2();
    void OPCION5_TB2();
    // The field strip's commands.
    void Text4_Change();
    void UpDown1_Change();
    void Check1_Click();
    void CLAVEAUTO_Click();
    void verseri_Click();
    void FONT_Click();
    void Combo1_Click();
    void Image2_Click();
    void Image3_Click(Integer Index);
    void inver_Click();
    // Shows or hides band i's overflow marker (bands 1..4) for its present width.
    void PlaceBandMarker(Integer band);
    // Style buttons from a field, and the active document's defaults.
    void actual_frmmain(const QString& Fuente, const QString& TAM, Integer NEG, Integer ITA, Integer subr);
    void resetfrmmain();

    // Closes the document windows one by one; false as soon as one refuses, the
    // ones after it left open.
    bool CloseDocuments();

    // ---- Side panels, palettes and the status bar (side_panels.cpp) ----
    // Applies the eight check marks of the panels dialog.
    void persianas();
    // Zoom panel title: 0 floats it into the zoom palette, any other closes it.
    void Command4_Click(Integer Index);
    // Align panel title: 1 floats it into the align palette, any other closes it.
    void tama_Click(Integer Index);
    // Align panel "Ok": the two choices to the active document.
    void Aceptar_Click();
    // A click on status bar panel 1..4.
    void PanelClick(Integer panel);
    // The side strip's "Aling" and "Zoom": the palettes, modeless.
    void MuestraAlinear();
    void MuestraVentZoom();
    // Shows a docked panel and the right strip that holds it.
    void MuestraPanelAlinear();
    void MuestraPanelZoom();

protected:
    void CreateControls() override;
    void Form_Load() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildMainToolbar();
    void BuildFieldStrip();
    void BuildLeftStrip();
    void BuildRightStrip();
    void BuildStatusBar();
    void LoadPictures();
    void ConnectSidePanels();
    // Hides the right strip when neither docked panel is shown.
    void ocultapaneles();
    void LoadPosition();
    void StorePosition();
    // Sends the clicks of the zoom panel, the document buttons, the zoom label and
    // the status bar's step panel to their commands.
    void ConnectDocumentCommands();
    // The template chooser around the active document, or a placeholder one; its
    // answer (Form1.salida).
    Integer EligePlantilla();
    // Connect the strips' controls to their commands (main_toolbar.cpp, field_strip.cpp).
    void WireToolbars();
    void WireFieldStrip();

    // The poll's record that the selection-dependent controls are enabled.
    bool multiseleccion = false;
    bool unloadFailed_ = false;
    QPointer<QTimer> clock_;
};

// Window position settings, in twips, under "Velantrio" / "Settings".
struct MainWindowPlacement {
    double left = 1000, top = 1000, width = 6500, height = 6500;
};
// Reads the four keys; a missing key, one that is not a number, a position or size
// beyond any screen and a size not above 0 take their defaults.
MainWindowPlacement ReadMainWindowPlacement();
void WriteMainWindowPlacement(const MainWindowPlacement& placement);

class Form3;
// Asks for a name with the Save dialog (title: the string titleId) and saves doc
// under it, renaming its entry and caption. Refuses, with string 141, a name whose
// files belong to another open document, and asks before writing over files that
// exist and are not doc's own. False when cancelled, refused, answered No or
// failed; a failed save leaves the caption and entry as they were.
bool SaveUnderNewName(Form3& doc, int titleId);
// True when the files of nom are those of an open document other than doc, by
// name or as files (a link, another spelling of the path).
bool IsAnotherDocumentsName(const QString& nom, const Form3& doc);
// Writes path for doc outside its save (the table panel's Guardar como) with what
// contents gives, under the rule of Save As: a file of another open document, and
// one of doc's own but its table file, is refused with string 141; doc's table
// file and any other existing file are replaced only when the user answers Yes to
// a question naming them (and the open document); a file doc could not read whole
// is kept beside it first, by the same set of files that writes it. Doc's table
// file is written as doc's save writes it (the table and its pictures), any other
// file with contents. False when refused or answered No; a failure to write is
// raised.
bool WriteFileOfDocument(Form3& doc, const QString& path, const std::function<QByteArray()>& contents);
// Has every save's clean-up heed the commit records beside the open documents,
// wherever it writes (SetOpenDocumentsSource).
void HeedRecordsOfOpenDocuments();
// A file written by a command that belongs to no document (a guide file, a start-up
// file): refused with string 141, and true, when path is one of an open document's
// files, by name or as a file, as Save As refuses another document's name.
bool RefusedAsOpenDocumentsFile(const QString& path);

// The windows of a multiple-document area laid out side by side (vertical tiling)
// or one above another (horizontal tiling), each the full height or width.
std::vector<QRect> MosaicoVentanas(const QRect& area, int count, bool horizontal);
// Cascade: each window one step (a title bar) below and right of the one before,
// all of one size that keeps the last one inside the area, and never smaller than
// half the area; a window that would leave the area starts again at the corner.
std::vector<QRect> CascadaVentanas(const QRect& area, int count, int step);
