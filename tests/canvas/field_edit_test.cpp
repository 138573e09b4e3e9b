// Editing one field in the field editor by double click or command 22.

#include "canvas_fixture.h"

#include "tools/field_editor_dialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

using namespace canvastest;

namespace {

class FieldEditTest : public CanvasTest {
protected:
    // Plays the editor: the kind chosen by its list text, then Aceptar.
    void ExpectEdit(const QString& kind, const QString& number = QString())
    {
        services().dialogs->expect([kind, number](QWidget* d) {
            auto* f = static_cast<Form4*>(d);
            const auto items = f->tipo->findItems(kind, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            f->tipo->setCurrentItem(items.first());
            if (!number.isEmpty())
                f->campo->setText(number);
            f->Command2->click();
        });
    }
};

} // namespace

TEST_F(FieldEditTest, AnAcceptedEditRebuildsTheTextByTheNewKindAndRefitsTheSelection)
{
    Form3& w = OpenNumbered(2);
    w.Campos.at(1).posterior = QStringLiteral(" fin");
    w.Campos.at(1).anchopx = 7;
    w.Campos.at(1).sindeformar = false;
    w.VISUAL(1, 0);
    const Single left = (*w.PICTEXT)[1].Left();
    const Single widthBefore = (*w.PICTEXT)[1].Width();
    w.Modificado = false;

    // A number turned into a label: its text before and an emptied text after.
    ExpectEdit(QStringLiteral("ETIQUETA"));
    Integer index = 1;
    w.PICTEXT_DblClick(index);
    const Campo& c = w.Campos.at(1);
    EXPECT_EQ(c.tipo, CampoEtiqueta);
    EXPECT_EQ(c.numcampo, 0);
    EXPECT_TRUE(c.posterior.isEmpty());
    EXPECT_EQ((*w.PICTEXT)[1].Tag, QStringLiteral("Nº "));
    EXPECT_TRUE(c.sindeformar);
    EXPECT_GT(c.anchopx, 0); // measured afresh at its natural width
    EXPECT_TRUE(w.Modificado);
    const FieldBox& box = (*w.PICTEXT)[1];
    EXPECT_FLOAT_EQ(box.Left(), left);
    EXPECT_LT(box.Width(), widthBefore);
    EXPECT_FLOAT_EQ((*w.Shape8)[1].Width, box.Width() + 2);
    EXPECT_FLOAT_EQ((*w.Shape8)[1].Left, left - 1);
    EXPECT_DOUBLE_EQ(w.Sel.at(1).width, box.Width());
    EXPECT_NEAR(GripFrame(w).Width, box.Width(), 1e-4);

    // Back to a number with a number longer than the mask.
    ExpectEdit(QStringLiteral("NÚMERO"), QStringLiteral("1234"));
    w.Deflector(22, 1);
    EXPECT_EQ(w.Campos.at(1).tipo, CampoNumero);
    EXPECT_EQ((*w.PICTEXT)[1].Tag, QStringLiteral("Nº 1234"));
}

TEST_F(FieldEditTest, CancelOrAnythingButOneSelectedFieldChangesNothing)
{
    Form3& w = OpenNumbered(3);
    w.VISUAL(2, 0);
    const Campo before = w.Campos.at(2);
    services().dialogs->expect([](QWidget* d) { static_cast<Form4*>(d)->Command1->click(); });
    services().messages->expect(platform::vbOK);
    w.Deflector(22, 2);
    EXPECT_EQ(w.Campos.at(2), before);
    EXPECT_EQ(Messages().back(), QStringLiteral("Se ha cancelado la edición de este campo."));

    // Two selected, or none: no editor at all.
    w.VISUAL(3, 1);
    w.Deflector(22, 2);
    w.LimpiaSeleccion();
    w.Deflector(22, 2);
    EXPECT_EQ(services().dialogs->shown.size(), 1u);

    // One selected but the index names no field: reported, nothing read past the records.
    w.VISUAL(1, 0);
    services().messages->expect(platform::vbOK);
    w.Deflector(22, kNingunoSeleccionado);
    EXPECT_EQ(services().dialogs->shown.size(), 1u);
    EXPECT_TRUE(Messages().back().startsWith(QStringLiteral(" 9:")));
    EXPECT_EQ(w.seleccionado, kNingunoSeleccionado);
}

TEST_F(FieldEditTest, ARealDoubleClickOpensTheEditor)
{
    Form3& w = OpenNumbered(2);
    w.VISUAL(2, 0);
    ExpectEdit(QStringLiteral("SERIE"), QStringLiteral("4"));
    FieldBox& box = (*w.PICTEXT)[2];
    // The canvas paints the boxes and takes their events.
    const QPointF at = QPointF(box.pos()) + QPointF(2, 2);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w.Picture2->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(w.Picture2, &dbl);
    EXPECT_EQ(w.Campos.at(2).tipo, CampoSerie);
    EXPECT_EQ(box.Tag, QStringLiteral("Nº 04"));
}
