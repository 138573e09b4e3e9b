#pragma once
// The toolkit's own texts (file, colour and page dialogs, button boxes, the text
// boxes' context menus) in Spanish, whatever the machine's locale.

#include <QString>

class QFileDialog;
class QTranslator;

namespace platform {

// Where the system keeps the toolkit's catalogues.
QString ToolkitTranslationsFolder();

// Loads the toolkit's Spanish catalogue from folder into the application and returns
// its translator (owned by the application). Without the catalogue it returns nullptr
// and changes nothing: the toolkit then speaks its own language.
QTranslator* InstallToolkitTranslation(const QString& folder = ToolkitTranslationsFolder());

// What the catalogue leaves in English in the file dialog's columns, in Spanish: a
// folder's type "Carpeta", a file's "Archivo" and its extension, sizes and dates as
// Spain writes them. The columns still sort by the files' own values.
void SpanishFileColumns(QFileDialog& dialog);

} // namespace platform
