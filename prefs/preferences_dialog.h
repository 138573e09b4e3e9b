#pragma once
// The document preferences dialog frmprefs. Loaded hidden at start-up and kept
// loaded; its load lists the font faces and the offered sizes while the wait
// window shows the progress, then takes the page format from the current printer.
// It edits PrefsActivo: each activation has the active document copy its
// preferences there and fills every control; "Aceptar" checks every box and then
// stores them all at once.
//
// preferences_dialog.cpp: controls, load, activation, Accept and Cancel.
// preferences_layout.cpp: the zones, margins, divisions and page-size handlers.
// preferences_capture.cpp: the printer capture.
// preferences_looks.cpp: colours and the numbering-order drawings.

#include "document/records.h"
#include "prefs/preferences_controls.h"
#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>
#include <QSizeF>

#include <array>
#include <functional>
#include <optional>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

class frmprefs : public QDialog, public VbWindow {
    Q_OBJECT
public:
    frmprefs();

    // True when the dialog was last closed with "Aceptar".
    bool cok = false;

    // Tabs: SSTab3 outer; SSTab1 the field formats; SSTab2 the document
    // structure (0 COLORES, 1 TAMAÑO, 2 NUMERACIÓN, 3 PÁGINAS); SSTab4 areas/clones.
    QPointer<QTabWidget> SSTab3, SSTab1, SSTab2, SSTab4;
    static constexpr int kTabTamano = 1;

    // CAMPOS DE NUMERACIÓN.
    QPointer<QCheckBox> comp;
    QPointer<QLineEdit> compx, compy, hor, ver;
    QPointer<QLineEdit> cabezanumero, aliasnumero, POSTERIOR;
    std::array<QPointer<QRadioButton>, 2> Option1;
    QPointer<QComboBox> fuentnumero, sizenumero;
    QPointer<QLineEdit> anteriorSerie, aliasserifrac, posteriorserie;
    QPointer<QLineEdit> anteriorFraccion, aliasfrac, posteriorfraccion;
    QPointer<QCheckBox> autom; // "auto"
    QPointer<QComboBox> fuenteserifrac, sizeserifrac;
    QPointer<QLineEdit> canterior, calias, cposterior;
    QPointer<QCheckBox> AUTOCLAVE;
    QPointer<QComboBox> fuenclave, tamclave;
    std::array<QPointer<QRadioButton>, 2> dupli;

    // ESTRUCTURA DEL DOCUMENTO.
    QPointer<QCheckBox> reglas;
    // COLORES.
    std::array<QPointer<ColourSwatch>, 15> PICTURE1;
    std::array<QPointer<QToolButton>, 5> inver;
    QPointer<QCheckBox> fonttransp, doctrans, vgrid, ocultar;
    // TAMAÑO.
    std::array<QPointer<QLineEdit>, 6> Text1;
    QPointer<CaptionLabel> H, V, Tipo;
    QPointer<QPushButton> Command1; // "Capturar.."
    std::array<QPointer<QToolButton>, 2> orient;
    // NUMERACIÓN.
    QPointer<AreaPreview> Picture3;
    QPointer<QLabel> Label8;
    QPointer<QLineEdit> Dh, dV, CABECERA, PIE, MARGENI, MARGEND;
    std::array<QPointer<QRadioButton>, 2> Option3, Option4, Option6, Option2;
    QPointer<QLineEdit> x1h, y1h, x2h, y2h, x1v, y1v, x2v, y2v;
    QPointer<QLineEdit> clonesh, clonesv;
    // PÁGINAS.
    std::array<QPointer<QPushButton>, 2> Option5;

    // The drawings' lines and captions.
    std::array<SketchLine*, 3> Linev{}, Lineh{};
    SketchLabel *Label17 = nullptr, *lh = nullptr, *lv = nullptr;
    std::array<SketchLine*, 6> Linecv{}, Linech{};
    std::array<SketchLabel*, 2> Labelcv{}, Labelch{};
    SketchLabel *Label23 = nullptr, *Label25 = nullptr, *Label26 = nullptr;
    std::array<SketchLine*, 4> Line16{}, Line18{}; // heads: 0..1 pages, 2..3 page block
    std::array<SketchLabel*, 3> Label2{};

    QPointer<QPushButton> cmdOK, cmdCancel;

    // Each time the dialog becomes the active window: the active document copies
    // its preferences into PrefsActivo and every control is filled from it.
    void Form_Activate();
    // Shows the dialog as the openers do: modal (returns when hidden) or modeless.
    // A modeless showing is filled again each time it becomes active while the user
    // has changed nothing in it, and its acceptance has the document take PrefsActivo.
    void MostrarModal();
    void MostrarNoModal();
    // Shown modeless, the window takes the document now active: filled from it and
    // titled for it, so Aceptar applies to it what it shows of it. Changes the user
    // made for that same document stay; changes made for another one are dropped
    // with a message. With no document left it closes, as Cancelar does.
    void FollowDocument();

    void cmdOK_Click();
    void cmdCancel_Click();

    // Page size, indents and orientation.
    void Text1_Change(int index);
    void Text1_Click(int index);
    void Text1_LostFocus(int index);
    void H_Change();
    void V_Change();
    void orient_Click(int index);
    // Divisions, margins and clone zones.
    void Dh_Change();
    void dV_Change();
    void CABECERA_Change();
    void PIE_Change();
    void MARGENI_Change();
    void MARGEND_Change();
    void Option2_Click(int index);
    void ZoneBox_Change(QLineEdit* box);
    void Picture2_Resize();
    // Colours.
    void PICTURE1_Click(int index);
    void inver_Click(int index);
    void doctrans_Click();
    // Numbering order drawings.
    void Option3_Click(int index);
    void Option4_Click(int index);
    void Option5_Click(int index);
    void Option6_Click(int index);
    // Printer capture.
    void Command1_Click();
    void captura_papel();

protected:
    void CreateControls() override;
    void Form_Load() override;
    bool event(QEvent* e) override;

private:
    void BuildFieldPages(QWidget* page);
    // The default font and size boxes of one field page.
    static void FontRows(QWidget* page, QBoxLayout* column, QPointer<QComboBox>& font, const char* fontName,
                         QPointer<QComboBox>& size, const char* sizeName);
    void BuildStructurePages(QWidget* page);
    QWidget* BuildColoursPage();
    QWidget* BuildSizePage();
    QWidget* BuildNumberingPage();
    QWidget* BuildPagesPage();
    QWidget* BuildAreasDrawing();
    QWidget* BuildClonesDrawing();
    void ConnectHandlers();

    // Writes a box's text, running its change handler when the text changes.
    static void Put(QLineEdit* box, const QString& text);
    static void Put(QComboBox* box, const QString& text);
    void SetInvert(int kind, bool on);
    void SetOrientationShown(bool landscape);
    void FillControls(const Preferencias& p);
    // Checks every box; on a box that cannot be stored returns false, and unless
    // quiet reports it and shows its page and box.
    bool CheckBoxes(bool quiet = false);
    // The record as the controls store it, over base; every box must be storable.
    Preferencias Shown(Preferencias base) const;
    // The user has changed a control since the last filling.
    bool Edited();
    // Stores the controls into PrefsActivo. Only the fields the user changed since
    // the filling are taken; every other one keeps the document's value, as the
    // document holds it now when the window is modeless (a guide placed or hidden
    // meanwhile stays). Masks that would leave a field of the document beyond what
    // its record carries back are refused, naming the field, and nothing is stored:
    // false then.
    bool aplica_preferencias();
    // Reports refusal and shows the page and the box it names, its text selected.
    void RefuseBox(QWidget* box, const QString& refusal);
    // Shows the page that holds box and the box, its text selected.
    void PointAt(QWidget* box);
    // The box to correct for a refusal of control: the page box the user changed
    // for a side of the block (the left or top indent when none), else control itself.
    QWidget* TypedBoxFor(QWidget* control) const;
    // The area the margin tests use, from the strict division count; nothing
    // when the count is not a number or is -1.
    std::optional<double> AreaWidth() const;
    std::optional<double> AreaHeight() const;
    bool CustomZones() const;
    void RefuseMargin(QLineEdit* box, int message);
    // down: a top or bottom margin; first and second: the zone boxes written.
    void NearMargin_Change(QLineEdit* margin, QLineEdit* opposite, bool down, int warning, QLineEdit* first,
                           QLineEdit* second);
    void FarMargin_Change(QLineEdit* margin, QLineEdit* opposite, bool down, int warning, QLineEdit* first,
                          QLineEdit* second);
    void recalcula_zonas();
    // The six page boxes Text1(0..5) as numbers.
    std::array<double, 6> PageBoxes() const;
    // Over into (the document's values at the click with the user's changes): when
    // the document's page is no longer the one the window was filled from, the page
    // boxes the user changed over the document's page, and the block and the zones'
    // far corners the window derived, derived again from that page.
    void DerivePageAtClick(Preferencias& into, const Preferencias& document, const Preferencias& edited) const;
    // One area's size, the division counts taken without their sign.
    QSizeF UnsignedArea() const;
    // The caption under the preview states that size.
    void ShowAreaSize();
    // A change of the block's width or height (across) or of its divisions: the
    // preview's side when both have a value, then the zones; a block change does
    // nothing at all without a value.
    void AreaSide_Change(bool across, bool always);
    void ExchangeTexts(QLineEdit* a, QLineEdit* b);

    std::array<SketchLine*, 4> arrowHeads_{}; // the area paths' heads: two down, two across
    bool Rellenando = false;
    bool TamanoTecleado = false;
    void NameActiveDocument();
    // Fills the window from the active document before a showing; left open, it
    // follows the document as FollowDocument does.
    void ShowActiveDocument();
    bool modeless_ = false;
    const void* filledFrom_ = nullptr;
    bool filled_ = false;
    // The controls' values right after the last filling, and the caption of the
    // document they were filled from.
    Preferencias shown_;
    // The document's values the window was filled from, and its page boxes then.
    Preferencias filledDocument_;
    std::array<double, 6> filledPage_{};
    QString filledCaption_;
};
