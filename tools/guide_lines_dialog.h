#pragma once
// The guide-lines dialog guias: lists the guides of PrefsActivo in millimetres,
// edits a position in place, deletes one or all guides, picks their colour, hides
// them, and exports or imports a guide file. It works on PrefsActivo only; the
// caller fills it from the document before showing the dialog modally, reads cok,
// has the document apply PrefsActivo and unloads the dialog.

#include "document/records.h"
#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

#include <array>

class PictureLabel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class guias : public QDialog, public VbWindow {
    Q_OBJECT
public:
    guias();

    // True once the dialog changed guides the document should take.
    bool cok = false;

    std::array<QPointer<QLabel>, 4> Label1;         // 1..3
    QPointer<QListWidget> horizontal, vertical;
    QPointer<QLineEdit> TE1;                         // the in-place editor
    std::array<QPointer<QPushButton>, 5> Command1;  // 0 Aceptar, 1 Cancelar, 4 Quitar todas
    QPointer<QPushButton> Command2;                  // Eliminar guía
    std::array<QPointer<QPushButton>, 6> Command3;  // 5 Importar plantilla, 2 Exportar como plantilla
    QPointer<QGroupBox> Frame1;
    QPointer<QLabel> Label2;
    QPointer<PictureLabel> Picture1;                 // the colour swatch
    QPointer<QCheckBox> ocultar;

    // The swatch's colour (red in the low byte).
    int SwatchColour() const { return swatch_; }

    // A click on a row of one of the lists: lays the editor over the selected row.
    void horizontal_Click();
    void vertical_Click();
    void TE1_Change();
    void TE1_LostFocus();
    void Command1_Click(int Index);
    void Command2_Click();
    void Command3_Click(int Index);
    void Picture1_Click();
    void ocultar_Click();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EditRow(QListWidget* list, bool isHorizontal);
    void HideEditor();
    // Eliminar guía is usable only straight from the editor.
    void SyncDeleteButton();
    void SetSwatch(int rgb);
    void CommonEnding();
    // Loads or unloads the active document's guide lines to the counts of PrefsActivo.
    void LineasDelDocumento();

    Integer FilaEditada = -1;
    bool EditaHorizontal = false;
    bool CopiaTexto = false;
    int swatch_ = 0;
};
