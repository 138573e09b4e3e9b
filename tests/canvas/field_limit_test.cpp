// A document at the field limit, taken through the edits that walk every field or
// every selected one, in memory: a loop counting in 16 bits would wrap after field
// 32,767 and go on with field -32,768.

#include "canvas_fixture.h"

#include <QFileInfo>

using canvastest::CanvasTest;

namespace {

class FieldLimitTest : public CanvasTest {};

} // namespace

TEST_F(FieldLimitTest, EditsWalkEveryOneOfTheMostFields)
{
    constexpr int kFields = doctest::kMostFields;
    // Empty labels: nothing to draw, every box still walked.
    Form3& w = Open(doctest::MostEmptyLabels());
    ASSERT_EQ(w.PICTEXT->UBound(), kFields);

    w.e14_Click(); // select all
    ASSERT_EQ(w.SelNum(), kFields);
    EXPECT_EQ(w.Sel.at(kFields).indice, kFields);
    w.PonNegrita(true);
    EXPECT_TRUE(w.Campos.at(kFields).negrita);
    w.alinea_objetos(0, 3); // every left edge on the frame's
    EXPECT_EQ(w.Campos.at(kFields).x, w.Campos.at(1).x);
    EXPECT_EQ((*w.PICTEXT)[kFields].Left(), (*w.PICTEXT)[1].Left());
    w.e1_Click(); // the alignment undone
    const double lastX = 10 + kFields % 180;
    EXPECT_EQ(w.Campos.at(kFields).x, lastX);
    EXPECT_EQ(w.SelNum(), kFields);

    w.e13_Click(); // delete them all
    EXPECT_EQ(w.PICTEXT->UBound(), 0);
    EXPECT_EQ(w.SelNum(), 0);
    services().messages->expect(platform::vbYes); // the soft limit asks before the fields come back
    w.e1_Click();
    ASSERT_EQ(w.PICTEXT->UBound(), kFields);
    EXPECT_EQ(w.SelNum(), kFields);
    EXPECT_TRUE(w.Campos.at(kFields).negrita);
    EXPECT_EQ(w.Campos.at(kFields).x, lastX);

    services().messages->expect(platform::vbOK); // saved without a table
    w.GuardaDocumento(Path(QStringLiteral("copia.dv0")));
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("copia.mv0"))).size(), qint64(kFields) * 1018);
    EXPECT_EQ(Messages().size(), 2u) << "only the soft limit's question and the missing table's note";
    w.Modificado = false;
}
