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

    // Right strip with the docked zoom and align panels.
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

    // The welcome window's choice (EleccionAsistente). The document commands are
    // not part of this window yet: the choice is recorded for them.
    void COGENUEVO();
    std::vector<Integer> EleccionesRecibidas;

    // The menu command router; the pairs of the help menu are wired here.
    void comun(Integer men, Integer opt);
    void y1_Click();
    void y3_Click();
    void A11_Click();

    // ---- Used by the document's table panel ----
    // The left strip's buttons; 0 "Tabla" runs the table wizard, then generation.
    void Command2_Click(Integer Index);

    // Brings the date and time panels up to the clock.
    void RefreshClock();

    // Closes the document windows one by one; false as soon as one refuses, the
    // ones after it left open.
    bool CloseDocuments();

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
    void LoadPosition();
    void StorePosition();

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
