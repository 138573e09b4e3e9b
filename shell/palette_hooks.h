#pragma once
// The main window's reach into the floating palettes: the transformation panel
// Form2, the align palette Alinear and the zoom palette VentZoom. Each hook creates
// its palette hidden on first touch, so its controls already carry the poll's
// states when it is first shown, and writes or shows it as its name says.

#include <QString>

namespace palettes {

// Form2: List1, Text1..Text3, Combo1, Command1 and Command2 usable or not.
void SetTransformationInputsEnabled(bool enabled);
// Alinear: Aceptar, Option1(0..4) and Option2(0..4) usable or not.
void SetAlignControlsEnabled(bool enabled);
bool AlignPaletteVisible();
// VentZoom: the six zoom buttons Command3(0..5), or only Command3(2).
void SetZoomButtonsEnabled(bool enabled);
void SetZoomToSelectionEnabled(bool enabled);

// The openers, modeless above the main window. Each returns true when it showed its palette.
// Form2: selects the edit tool `key` in the panel's list, then shows it modeless.
bool ShowTransformationPanel(const QString& key);
bool ShowAlignPalette();
bool ShowZoomPalette();
// Form2, when it exists: the active document has published its selected field;
// selects the edit tool `key` in the panel's list, which shows that tool's values
// for the field. Never creates the panel.
void SelectInOpenTransformationPanel(const QString& key);
// Form2, when it exists: the active document has no field selected, so the panel
// shows nothing (and applies nothing).
void EmptyTransformationPanel();
// True when the panel exists and shows nothing.
bool TransformationPanelEmpty();

} // namespace palettes
