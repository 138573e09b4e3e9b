#include "shell/palette_hooks.h"

namespace palettes {

void SetTransformationInputsEnabled(bool) {}
void SetAlignControlsEnabled(bool) {}
bool AlignPaletteVisible()
{
    return false;
}
void SetZoomButtonsEnabled(bool) {}
void SetZoomToSelectionEnabled(bool) {}

bool ShowTransformationPanel(const QString&)
{
    return false;
}
bool ShowAlignPalette()
{
    return false;
}
bool ShowZoomPalette()
{
    return false;
}

} // namespace palettes
