#pragma once
// The transformation panel Form2: a floating tool window listing the seven field
// transformations. For the one chosen it shows the current values of CampoActual
// (and the scale percentages); "Aplicar" turns its boxes into CampoActual and the
// transformation globals and has the active document apply them (Deflector 12).
// It keeps no document data. Loaded, it raises Form2Abierto; unloaded, clears it.

#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class Form2 : public QDialog, public VbWindow {
    Q_OBJECT
public:
    Form2();

    QPointer<QListWidget> List1; // sorted, the seven transformations
    QPointer<QLabel> Label1;     // row 1: caption, value, unit
    QPointer<QLineEdit> Text1;
    QPointer<QLabel> Label3;
    QPointer<QLabel> Label2;     // row 2
    QPointer<QLineEdit> Text2;
    QPointer<QLabel> Label4;
    QPointer<QComboBox> Combo1;  // angle mode, over row 2
    QPointer<QPushButton> Command1; // Cancelar, also Enter and Esc
    QPointer<QPushButton> Command2; // Aplicar
    QPointer<QLabel> Image1;

    // Selects the entry of a keyword ("BORRAR", "COMPENSAR", ...), which shows that
    // tool's values at once; any other text changes nothing.
    void selecciona(const QString& tipo);
    // The active document has published its selected field into CampoActual: the
    // panel shows it for the tool of `key` (or for the tool selected when `key` is
    // none of the seven).
    void ShowPublished(const QString& key);
    // The active document has no field to show: the boxes stay empty and Aplicar
    // applies nothing until a document publishes its selected field again, so the
    // values of one document never reach another.
    void ShowNothing();
    bool ShowsNothing() const { return empty_; }
    // Shows the selected tool's current values again.
    void Form_Activate();
    // A selection in the list: the chosen tool's values, and the document's keyword.
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void Text1_LostFocus();
    void Text2_LostFocus();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload() override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The string id (944..950) of the selected entry; 0 with none selected, -1 for a
    // text that is none of the seven.
    int SelectedEntry() const;
    void SelectEntry(int id);
    // The mode display; a re-display leaves the enabled state and the document's
    // keyword alone.
    void ShowMode(bool redisplay);
    void RefuseDeforming();
    void ShowRow(QLabel* caption, QLineEdit* box, QLabel* unit, int captionId, const QString& value,
                 const QString& unitText);
    void ShowRow1(int captionId, const QString& value, const QString& unit);
    void ShowRow2(int captionId, const QString& value, const QString& unit);
    void HideRow2();
    void Reformat(QLineEdit* box);
    static void FocusMainWindow();
    // True when Aplicar, with the boxes as the panel showed them, would leave the
    // selection as it is: the one selected field given back its own values, a scale
    // of 100 % or an absolute rotation to its own angle.
    bool ChangesNothing(int id) const;

    bool empty_ = false;
};
