#include "tools/label_text_dialog.h"

#include "document/field_limits.h"
#include "document/form3.h"
#include "platform/services.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "shell/twips.h"
#include "tools/number_text.h"
#include "tools/tool_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

EDETI::EDETI() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("EDETI"));
    // A fixed frame with a title and no system menu or close box.
    platform::SetFrame(this, platform::FrameKind::Dialog, false);
}

void EDETI::CreateControls()
{
    setProperty("Tag", QStringLiteral("93"));
    setWindowTitle(QStringLiteral("Edición de texto"));
    setFixedSize(TwX(this, 6585), TwY(this, 1650));

    auto place = [](QWidget* w, const char* name, double left, double top, double width, double height, double points) {
        w->setObjectName(QString::fromLatin1(name));
        w->setFont(ArialFont(points));
        platform::PlaceTwips(w, left, top, width, height);
    };
    Label1 = new QLabel(QStringLiteral("Introduzca el texto que desea para la etiqueta:"), this);
    Label1->setProperty("Tag", QStringLiteral("94"));
    place(Label1, "Label1", 105, 135, 5220, 300, 9.75);
    Text1 = new QLineEdit(this);
    Text1->setAlignment(Qt::AlignHCenter);
    place(Text1, "Text1", 135, 540, 6375, 330, 8.25);

    auto button = [this, &place](int index, const char* text, int tag, double left) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setProperty("Tag", QString::number(tag));
        place(b, "Command1", left, 1065, 1815, 495, 8.25);
        b->setProperty("Index", index);
        connect(b, &QPushButton::clicked, this, [this, index] { Command1_Click(index); });
        return b;
    };
    Command1[1] = button(1, "&Cancelar", 3, 1095);
    Command1[0] = button(0, "&Aceptar", 1, 3945);
    Command1[1]->setAutoDefault(false);
    Command1[0]->setDefault(true);
    setTabOrder(Text1, Command1[1]);
    setTabOrder(Command1[1], Command1[0]);
}

void EDETI::Form_Load()
{
    TraduceFormulario(this);
    Text1->setText(CampoActual.anterior);
    // The proposed word stands selected, so the user's first key types the label
    // instead of adding to the word.
    Text1->selectAll();
    CentreOnScreen(this);
}

void EDETI::DropLabel()
{
    if (Form3* doc = ActiveDocument())
        doc->suprimir = true;
}

void EDETI::Command1_Click(int Index)
{
    if (Index == 1) {
        DropLabel();
        Unload();
        return;
    }
    if (Index != 0)
        return;
    // A text of blanks is a text; only an empty box asks before the label goes.
    if (Text1->text().isEmpty()) {
        if (platform::MsgBox(Texto(963), platform::vbYesNo, Texto(964)) != platform::vbYes)
            return;
        DropLabel();
        Unload();
        return;
    }
    // A text the label's record cannot hold as it stands is refused, and the dialog
    // stays for another: too long, a character the files cannot hold, or too long
    // for the size the document gives its labels.
    QString refusal = StoredTextRefusal(QStringLiteral("Etiqueta"), Text1->text());
    if (Form3* doc = ActiveDocument(); refusal.isEmpty() && doc) {
        Campo label = CampoActual;
        label.anterior = Text1->text();
        if (!doc->NewFieldStorable(label))
            refusal = Form3::NewLabelRefusal();
    }
    if (!refusal.isEmpty()) {
        RefuseText(Text1, refusal);
        return;
    }
    CampoActual.anterior = Text1->text();
    Unload();
}

void EDETI::reject()
{
    Command1_Click(1);
}

void EDETI::closeEvent(QCloseEvent* event)
{
    // The system's close keystroke: the document keeps the label with the text it
    // proposed.
    event->accept();
    if (IsLoaded())
        Unload();
}
