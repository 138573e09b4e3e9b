#pragma once
// The template file chooser Form1: drive, folder and file lists, the file type,
// and the chosen path in `archivo`. It loads nothing: its caller reads `salida`
// (0 Cargar plantilla, 1 Cargar grupo, 2 Cancelar, 3 closed otherwise) and hands
// the answer to the active document. It is only hidden between showings, so the
// folder, type and path carry over; the close box unloads it.

#include "document/records.h"
#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class Form1 : public QDialog, public VbWindow {
    Q_OBJECT
public:
    Form1();

    QString titulo;
    Integer salida = 3;

    QPointer<QComboBox> Drive1;  // the mounted volumes, by their root folder
    QPointer<QListWidget> Dir1;  // the folder's ancestors, then its subfolders
    QPointer<QListWidget> File1; // the folder's files matching the pattern
    QPointer<QLabel> Label1;
    QPointer<QLineEdit> archivo;
    QPointer<QGroupBox> Frame1;
    std::array<QPointer<QRadioButton>, 4> Option1; // 0 layout, 1 table, 2 guides, 3 preferences
    std::array<QPointer<QPushButton>, 3> Command1;  // 0 Cargar plantilla, 1 Cargar grupo, 2 Cancelar

    // "33" while the active document is a placeholder made for the chooser.
    QString Tag() const;
    void SetTag(const QString& tag);

    // The folder the folder list shows and the file list's folder and pattern.
    QString Dir1Path() const { return dirPath_; }
    QString File1Path() const { return filePath_; }
    QString File1Pattern() const { return pattern_; }

    // Shows the folder in the folder list; raises 76 when it does not exist and 75
    // when it cannot be listed, leaving the list where it was.
    void SetDir1Path(const QString& path);

    void Form_Activate();
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void Option1_Click(int Index);
    void Command1_Click(int Index);

protected:
    void CreateControls() override;
    void Form_Load() override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FillFileList();

    QString dirPath_;
    QString filePath_;
    QString pattern_;
};
