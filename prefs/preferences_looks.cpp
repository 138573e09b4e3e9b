// frmprefs: the colour swatches and invert boxes, and the numbering-order
// drawings.

#include "prefs/preferences_dialog.h"

#include "platform/services.h"

#include <QCheckBox>
#include <QToolButton>

namespace {

constexpr Long kWhite = 16777215;
constexpr Long kBlack = 0;

// Text and back swatch of each kind, by invert box.
constexpr std::array<std::pair<int, int>, 5> kKindSwatches = {{{0, 3}, {1, 4}, {2, 5}, {11, 10}, {14, 13}}};

void Show(SketchLine* line, bool on)
{
    line->Visible = on;
}

} // namespace

// A disabled swatch never opens the chooser. The chooser starts from the swatch's current back
// colour, and a chooser that returns no value leaves the swatch as it was.
void frmprefs::PICTURE1_Click(int index)
{
    ColourSwatch* swatch = PICTURE1[static_cast<size_t>(index)];
    if (!swatch->isEnabled())
        return;
    if (const std::optional<int> chosen = platform::Files().colour(static_cast<int>(swatch->BackColor())))
        swatch->setBackColor(*chosen);
}

void frmprefs::inver_Click(int index)
{
    // kKindSwatches pairs each invert box with a text swatch and a back swatch; box 3, for
    // example, sets swatches 11 and 10. The index must be 0 to 4.
    const auto [text, back] = kKindSwatches[static_cast<size_t>(index)];
    const bool on = inver[static_cast<size_t>(index)]->isChecked();
    // Checked gives the text swatch kWhite and the back swatch kBlack; unchecked gives the
    // reverse.
    PICTURE1[static_cast<size_t>(text)]->setBackColor(on ? kWhite : kBlack);
    PICTURE1[static_cast<size_t>(back)]->setBackColor(on ? kBlack : kWhite);
}

void frmprefs::doctrans_Click()
{
    // PICTURE1_Click ignores swatch 7 while doctrans is checked.
    PICTURE1[7]->setEnabled(!doctrans->isChecked());
}

void frmprefs::Option3_Click(int index)
{
    // Index 0 shows the Linev lines and the first two arrow heads and hides the rest; any other
    // index does the reverse. lh and lv trade captions so the numbers follow the direction.
    const bool down = index == 0;
    for (size_t i = 0; i < 3; ++i) {
        Show(Linev[i], down);
        Show(Lineh[i], !down);
    }
    Show(arrowHeads_[0], down);
    Show(arrowHeads_[1], down);
    Show(arrowHeads_[2], !down);
    Show(arrowHeads_[3], !down);
    lh->Caption = down ? QStringLiteral("3") : QStringLiteral("2");
    lv->Caption = down ? QStringLiteral("2") : QStringLiteral("3");
    update();
}

void frmprefs::Option4_Click(int index)
{
    // Six lines and two labels switch sets, and Label25 and Label23 trade captions.
    const bool down = index == 0;
    for (size_t i = 0; i < 6; ++i) {
        Show(Linecv[i], down);
        Show(Linech[i], !down);
    }
    for (size_t i = 0; i < 2; ++i) {
        Labelcv[i]->Visible = down;
        Labelch[i]->Visible = !down;
    }
    Label25->Caption = down ? QStringLiteral("4") : QStringLiteral("1");
    Label23->Caption = down ? QStringLiteral("1") : QStringLiteral("4");
    update();
}

void frmprefs::Option6_Click(int index)
{
    const bool towardsN = index == 0;
    // Only Line18 and Line16 entries 2 and 3 change here; Option5_Click changes entries 0 and 1,
    // so the two choices never overwrite each other.
    for (size_t i = 2; i < 4; ++i) {
        Show(Line18[i], towardsN);
        Show(Line16[i], !towardsN);
    }
    update();
}

void frmprefs::Option5_Click(int index)
{
    const bool normal = index == 0;
    for (size_t i = 0; i < 2; ++i) {
        Show(Line18[i], normal);
        Show(Line16[i], !normal);
    }
    // Label2[0] and Label2[2] trade the first and third captions with the direction.
    Label2[0]->Caption = normal ? QStringLiteral("PRIMERA") : QStringLiteral("TERCERA");
    Label2[2]->Caption = normal ? QStringLiteral("TERCERA") : QStringLiteral("PRIMERA");
    update();
}
