// The record arithmetic of the seven transformations at 0, 45 and 90 degrees, the
// angle step and the failures that end an apply.

#include "canvas/field_transformation.h"

#include "support/error_of.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A transformed field: sizes in points, pixels and millimetres with every value
// distinct, so a value taken from the wrong member shows.
Campo Field(Integer angle)
{
    // Every member takes a value unlike the others. Only altopx agrees with tamano at 96 pixels
    // per inch (-12 / 72 x 96 = -16); anchopx 6 does not match anchofuente 5 (5 / 72 x 96 =
    // 6.667), so a case that takes the pixel sizes again shows it as an anchopx of 6.667.
    Campo c;
    // The angle is the only thing a case varies, so one record is tried at 0, 45 and 90 degrees,
    // and at 180 in the scale test.
    c.angulo = angle;
    c.tamano = -12;
    c.anchofuente = 5;
    c.altopx = -16;
    c.anchopx = 6;
    c.anchopx0 = 7;
    c.altopx0 = 17;
    c.anchofuente0 = 8;
    c.tamano0 = 12;
    c.tamanooriginal = -10;
    c.anchonominal = 20;
    c.altonominal = 6;
    c.anchotexto = 75;
    c.altotexto = 22;
    c.compx = 1;
    c.compy = 2;
    c.x = 30;
    c.y = 40;
    c.sindeformar = true;
    // Only the BORRAR case expects persiana to change, to its own keyword; every other case keeps
    // COMPENSAR whatever keyword it ran with.
    c.persiana = QStringLiteral("COMPENSAR");
    return c;
}

// The panel's values: compensation 3, 4; box 40 x 9 mm; 24 points; 30 degrees.
Campo Current(const QString& keyword)
{
    // Every value differs from the field's (compx 3 against 1, box 40 x 9 against 75 x 22, -24
    // points against -12), so a member copied from the panel shows. The record is passed by
    // reference and can change; the size test reads it back.
    Campo a;
    a.persiana = keyword;
    a.compx = 3;
    a.compy = 4;
    a.anchotexto = 40;
    a.altotexto = 9;
    a.tamano = -24;
    a.angulo = 30;
    a.x = 50;
    a.y = 60;
    return a;
}

// Unequal factors, 200 across and 50 down, show whether width and height are swapped. The same 96
// dpi everywhere makes points to pixels a factor of 96 / 72. The working angle equals the panel's
// 30, so the absolute rotations here cannot tell the two apart.
TransformInputs Inputs(const QString& keyword)
{
    TransformInputs in;
    in.keyword = keyword;
    in.scaleX = 200;
    in.scaleY = 50;
    in.workingAngle = 30;
    in.dpiDocY = 96;
    in.logPixelsX = 96;
    in.logPixelsY = 96;
    return in;
}

void ExpectRecord(const Campo& got, const Campo& want)
{
    // An absolute tolerance for the members compared as doubles; the worked values in the cases
    // are written to about sixteen digits.
    constexpr double tol = 1e-9;
    EXPECT_EQ(got.angulo, want.angulo);
    EXPECT_NEAR(got.tamano, want.tamano, tol);
    EXPECT_NEAR(got.anchofuente, want.anchofuente, tol);
    EXPECT_NEAR(got.altopx, want.altopx, tol);
    EXPECT_NEAR(got.anchopx, want.anchopx, tol);
    EXPECT_NEAR(got.anchopx0, want.anchopx0, tol);
    EXPECT_NEAR(got.altopx0, want.altopx0, tol);
    // Members compared with EXPECT_EQ must match exactly. tamano0, compx and compy go through
    // EXPECT_FLOAT_EQ, which allows a few units in the last place of a float.
    EXPECT_EQ(got.anchofuente0, want.anchofuente0);
    EXPECT_FLOAT_EQ(got.tamano0, want.tamano0);
    EXPECT_NEAR(got.anchonominal, want.anchonominal, tol);
    EXPECT_NEAR(got.altonominal, want.altonominal, tol);
    EXPECT_NEAR(got.anchotexto, want.anchotexto, tol);
    EXPECT_NEAR(got.altotexto, want.altotexto, tol);
    EXPECT_FLOAT_EQ(got.compx, want.compx);
    EXPECT_FLOAT_EQ(got.compy, want.compy);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.sindeformar, want.sindeformar);
    EXPECT_EQ(got.persiana, want.persiana);
}

struct Case {
    const char* keyword;
    Integer angle;
    // The value TransformField must return: true for BORRAR, REESCALAR and ROTACION, false for the
    // other four keywords.
    bool remeasure;
    std::function<void(Campo&)> expected; // the changes from Field(angle)
};

} // namespace

TEST(FieldTransformation, EachToolAtZeroFortyFiveAndNinetyDegrees)
{
    // Pixel sizes always follow the point sizes at 96 pixels per inch.
    const Case cases[] = {
        // A reset: the size at creation, no explicit width, the panel's angle.
        {"BORRAR", 0, true, [](Campo& e) {
             // The reset takes tamanooriginal -10 as the size, giving altopx -10 / 72 x 96 =
             // -13.333, and altopx0 13.333 from tamano0 10. The widths go to zero, and the angle
             // becomes the panel's 30, the same at every angle the field had.
             e.angulo = 30; e.tamano = -10; e.anchofuente = 0; e.anchopx0 = 0; e.anchofuente0 = 0;
             e.altopx0 = 13.333333333333334; e.tamano0 = 10; e.sindeformar = true; e.persiana = "BORRAR";
             e.anchopx = 0; e.altopx = -13.333333333333334; }},
        {"BORRAR", 45, true, [](Campo& e) {
             e.angulo = 30; e.tamano = -10; e.anchofuente = 0; e.anchopx0 = 0; e.anchofuente0 = 0;
             e.altopx0 = 13.333333333333334; e.tamano0 = 10; e.sindeformar = true; e.persiana = "BORRAR";
             e.anchopx = 0; e.altopx = -13.333333333333334; }},
        {"BORRAR", 90, true, [](Campo& e) {
             e.angulo = 30; e.tamano = -10; e.anchofuente = 0; e.anchopx0 = 0; e.anchofuente0 = 0;
             e.altopx0 = 13.333333333333334; e.tamano0 = 10; e.sindeformar = true; e.persiana = "BORRAR";
             e.anchopx = 0; e.altopx = -13.333333333333334; }},
        // Compensation: the two factors; the angle stays the field's own.
        {"COMPENSAR", 0, false, [](Campo& e) { e.compx = 3; e.compy = 4; e.anchopx = 6.666666666666667; }},
        {"COMPENSAR", 45, false, [](Campo& e) { e.compx = 3; e.compy = 4; e.anchopx = 6.666666666666667; }},
        {"COMPENSAR", 90, false, [](Campo& e) { e.compx = 3; e.compy = 4; e.anchopx = 6.666666666666667; }},
        // Scale 200 % across, 50 % down: at 0 the width doubles and the height halves,
        // at 90 they exchange, at 45 both take (200 + 50) / 2 x sqrt 2 %; the nominal
        // box follows the page axes at every angle.
        {"ESCALA", 0, false, [](Campo& e) {
             // At 0: tamano -12 x 0.5 = -6, so altopx -8; anchofuente 5 x 2 = 10, so anchopx
             // 13.333; anchotexto 75 x 2 = 150, altotexto 22 x 0.5 = 11; nominal 20 x 2 = 40 and 6
             // x 0.5 = 3.
             e.sindeformar = false; e.tamano = -6; e.anchofuente = 10; e.altotexto = 11; e.anchotexto = 150;
             e.anchonominal = 40; e.altonominal = 3; e.anchopx = 13.333333333333334; e.altopx = -8; }},
        {"ESCALA", 45, false, [](Campo& e) {
             // Both factors are 1.25 x 1.41421 = 1.76777. tamano -12 becomes -21.2132 and altopx
             // -28.284; anchofuente 5 becomes 8.8388; anchotexto 75 becomes 132.58 and altotexto
             // 22 becomes 38.89. The nominal box still takes 2 and 0.5.
             e.sindeformar = false; e.tamano = -21.213203435596427; e.anchofuente = 8.838834764831844;
             e.altotexto = 38.890872965260115; e.anchotexto = 132.58252147247766; e.anchonominal = 40;
             e.altonominal = 3; e.anchopx = 11.785113019775793; e.altopx = -28.284271247461902; }},
        {"ESCALA", 90, false, [](Campo& e) {
             // The factors exchange: tamano -12 x 2 = -24 (altopx -32), anchofuente 5 x 0.5 = 2.5,
             // anchotexto 75 x 0.5 = 37.5, altotexto 22 x 2 = 44. The nominal box keeps 40 x 3.
             e.sindeformar = false; e.tamano = -24; e.anchofuente = 2.5; e.altotexto = 44; e.anchotexto = 37.5;
             e.anchonominal = 40; e.altonominal = 3; e.anchopx = 3.3333333333333335; e.altopx = -32; }},
        // Position: the record's part is the box's (the window moves it); sizes stay.
        {"POSICION", 0, false, [](Campo& e) { e.anchopx = 6.666666666666667; }},
        {"POSICION", 45, false, [](Campo& e) { e.anchopx = 6.666666666666667; }},
        {"POSICION", 90, false, [](Campo& e) { e.anchopx = 6.666666666666667; }},
        // Font rescale: the panel's size with the font's own width.
        {"REESCALAR", 0, true, [](Campo& e) {
             // The panel's -24 points give altopx -32, and every width goes to zero, whatever the
             // field's angle.
             e.sindeformar = true; e.tamano = -24; e.anchopx0 = 0; e.anchofuente0 = 0; e.anchofuente = 0;
             e.anchopx = 0; e.altopx = -32; }},
        {"REESCALAR", 45, true, [](Campo& e) {
             e.sindeformar = true; e.tamano = -24; e.anchopx0 = 0; e.anchofuente0 = 0; e.anchofuente = 0;
             e.anchopx = 0; e.altopx = -32; }},
        {"REESCALAR", 90, true, [](Campo& e) {
             e.sindeformar = true; e.tamano = -24; e.anchopx0 = 0; e.anchofuente0 = 0; e.anchofuente = 0;
             e.anchopx = 0; e.altopx = -32; }},
        // Rotation, absolute: the panel's angle whatever the field had.
        {"ROTACION", 0, true, [](Campo& e) { e.angulo = 30; e.anchopx = 6.666666666666667; }},
        {"ROTACION", 45, true, [](Campo& e) { e.angulo = 30; e.anchopx = 6.666666666666667; }},
        {"ROTACION", 90, true, [](Campo& e) { e.angulo = 30; e.anchopx = 6.666666666666667; }},
        // Size 40 x 9 mm from 20 x 6: the width ratio 2 and the height ratio 1.5 at
        // every angle.
        {"TAMAÑO", 0, false, [](Campo& e) {
             // Ratios 40 / 20 = 2 and 9 / 6 = 1.5: tamano -12 x 1.5 = -18 (altopx -24),
             // anchofuente 5 x 2 = 10 (anchopx 13.333), anchotexto 75 x 2 = 150, altotexto 22 x
             // 1.5 = 33.
             e.anchonominal = 40; e.altonominal = 9; e.tamano = -18; e.anchofuente = 10; e.sindeformar = false;
             e.anchotexto = 150; e.altotexto = 33; e.anchopx = 13.333333333333334; e.altopx = -24; }},
        {"TAMAÑO", 45, false, [](Campo& e) {
             e.anchonominal = 40; e.altonominal = 9; e.tamano = -18; e.anchofuente = 10; e.sindeformar = false;
             e.anchotexto = 150; e.altotexto = 33; e.anchopx = 13.333333333333334; e.altopx = -24; }},
        {"TAMAÑO", 90, false, [](Campo& e) {
             e.anchonominal = 40; e.altonominal = 9; e.tamano = -18; e.anchofuente = 10; e.sindeformar = false;
             e.anchotexto = 150; e.altotexto = 33; e.anchopx = 13.333333333333334; e.altopx = -24; }},
    };
    for (const Case& k : cases) {
        const QString keyword = QString::fromUtf8(k.keyword);
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(keyword).arg(k.angle).toStdString());
        // The result and the expectation start from the same record and only the case's changes
        // are applied to the expectation, so any member a case leaves out must come through
        // unchanged.
        Campo c = Field(k.angle);
        Campo want = Field(k.angle);
        k.expected(want);
        // A fresh panel record for each case, because TransformField can write into it and one
        // case would otherwise feed the next.
        Campo current = Current(keyword);
        EXPECT_EQ(TransformField(c, current, Inputs(keyword)), k.remeasure);
        ExpectRecord(c, want);
    }
}

TEST(FieldTransformation, SizeLeavesTheNewSizesInTheExchangeRecord)
{
    Campo c = Field(0);
    Campo current = Current(QStringLiteral("TAMAÑO"));
    TransformField(c, current, Inputs(QStringLiteral("TAMAÑO")));
    // The panel record keeps the size just applied to the field: the 40 x 9 box and the new -18
    // points and width 10.
    EXPECT_EQ(current.anchonominal, 40);
    EXPECT_EQ(current.altonominal, 9);
    EXPECT_EQ(current.tamano, -18);
    EXPECT_EQ(current.anchofuente, 10);
    EXPECT_EQ(current.anchopx, 12); // 6 x 2, before the pixel sizes are taken again
    EXPECT_EQ(current.altopx, -24);
    // The requested box stays the input of the next field.
    EXPECT_EQ(current.anchotexto, 40);
    EXPECT_EQ(current.altotexto, 9);
}

TEST(FieldTransformation, ScaleWithAutomaticCompensationRescalesTheVerticalStep)
{
    TransformInputs in = Inputs(QStringLiteral("ESCALA"));
    Campo current = Current(in.keyword);
    // Without automatic compensation the field keeps its own compy of 2, and 180 degrees takes the
    // 0-degree factors.
    Campo off = Field(180);
    TransformField(off, current, in);
    EXPECT_FLOAT_EQ(off.compy, 2);
    EXPECT_NEAR(off.tamano, -6, 1e-9); // 180 degrees scales as 0, signs kept
    EXPECT_NEAR(off.anchotexto, 150, 1e-9);

    // With it on, the vertical factor is recomputed from the two scale values and the field's
    // compy, so the 0-degree field's 2 is changed.
    in.autoCompensation = true;
    Campo on = Field(0);
    TransformField(on, current, in);
    EXPECT_FLOAT_EQ(on.compy, 1.5f); // 150 / 200 x 2
}

TEST(FieldTransformation, RelativeRotationAddsAndTakesOff360Once)
{
    struct {
        Integer field, working, want;
    } cases[] = {{350, 30, 20}, {350, 360, 350}, {360, 360, 360}, {0, 90, 90}, {300, 60, 360}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.field);
        TransformInputs in = Inputs(QStringLiteral("ROTACION"));
        // A nonzero relativeAngle adds the working angle to the field's own instead of putting it
        // in its place.
        in.relativeAngle = 1;
        in.workingAngle = k.working;
        Campo c = Field(k.field);
        Campo current = Current(in.keyword);
        TransformField(c, current, in);
        EXPECT_EQ(c.angulo, k.want);
    }
}

TEST(FieldTransformation, TheWorkingAngleIsFoldedOnceForTheWholeSelection)
{
    // Folding takes 360 off once, and only above 360: 800 gives 440, not 80, while 360 and -20
    // pass unchanged.
    EXPECT_EQ(FoldWorkingAngle(800), 440);
    EXPECT_EQ(FoldWorkingAngle(361), 1);
    EXPECT_EQ(FoldWorkingAngle(360), 360);
    EXPECT_EQ(FoldWorkingAngle(-20), -20);
}

TEST(FieldTransformation, ZeroDivisorsAndAngleOverflowRaise)
{
    // With a nominal width of 0, the width ratio 40 / 0 raises error 11 for the zero divisor; the
    // test checks the number the lambda raises.
    Campo flat = Field(0);
    flat.anchonominal = 0;
    Campo current = Current(QStringLiteral("TAMAÑO"));
    EXPECT_EQ(testsupport::ErrorOf([&] { TransformField(flat, current, Inputs(current.persiana)); }), 11);

    TransformInputs scale = Inputs(QStringLiteral("ESCALA"));
    scale.autoCompensation = true;
    // A zero horizontal scale is the divisor of the automatic vertical compensation, so it raises
    // the same error 11.
    scale.scaleX = 0;
    Campo c = Field(0);
    EXPECT_EQ(testsupport::ErrorOf([&] { TransformField(c, current, scale); }), 11);

    TransformInputs turn = Inputs(QStringLiteral("ROTACION"));
    turn.relativeAngle = 1;
    turn.workingAngle = 30;
    // Adding 30 to 32760 goes past 32,767, which ends the apply with error 6 for the angle
    // overflow.
    Campo high = Field(32760);
    EXPECT_EQ(testsupport::ErrorOf([&] { TransformField(high, current, turn); }), 6);
}
