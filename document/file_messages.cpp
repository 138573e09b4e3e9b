/*
 * Builds the Spanish texts the user reads when a document's files cannot be read whole, when a
 * save was cut short, or when a save is refused, and shows one in an exclamation message box. Each
 * text function only formats the records and counts it is given and returns a string. Several
 * return a fragment that starts with a space, meant to be appended to another text:
 * BasesDisagreeText, AlsoFailedWhenShownText, WillBeKeptText, and CannotBeSavedText when not
 * alone. Long lists are cut to their first few items plus a count of the rest, so a badly damaged
 * file gives as short a message as a slightly damaged one.
 */
#include "document/file_messages.h"

#include "document/commit_record.h"
#include "document/document_files.h"
#include "document/preferences_file.h"
#include "document/table_file.h"
#include "platform/services.h"
#include "runtime/text_format.h"

#include <algorithm>

namespace {

// "ninguna fila", "1 fila", "3 filas": a count as a phrase.
QString Count(qsizetype n, const QString& none, const QString& one, const QString& many)
{
    // Zero or a negative count takes `none` and one takes `one`, both as written; only `many` has
    // its %1 filled. For example, n = 3 with "%1 filas" gives "3 filas".
    return n <= 0 ? none : n == 1 ? one : many.arg(n);
}

// A list as a message gives it: the first few items, then how many more, so that
// a message stays as short for a file damaged all through as for one item.
QString FirstFewText(const QStringList& items, qsizetype count, qsizetype named = FirstFew<QString>::kNamed)
{
    // `count` can exceed the list's size when the caller kept only the first few of a larger
    // total. With 15 items and 12 named, the first 12 are joined with commas and " y 3 más"
    // follows.
    const qsizetype shown = std::min(items.size(), named);
    QString text = items.mid(0, shown).join(u", ");
    // When the count is no more than what is shown, nothing follows the names, so a complete short
    // list reads plainly.
    if (count > shown)
        text += QStringLiteral(" y %1 más").arg(count - shown);
    // An empty list with a count of zero gives an empty string, so callers test their lists before
    // building a sentence around this.
    return text;
}

// A document's preferences are a few score items, each of which the user may want
// to check by name: a list of them names more before it counts.
constexpr qsizetype kNamedPreferences = 12;

// Uses 12 instead of the default number of named items, and the list's own size as the total, so
// up to 12 preferences are named before the rest are counted.
QString PreferencesText(const QStringList& items)
{
    return FirstFewText(items, items.size(), kNamedPreferences);
}

QString FirstFewText(const FirstFew<QString>& items)
{
    // Turns the kept first items of a FirstFew into a list, and passes on its total count, which
    // may be larger than the items kept.
    return FirstFewText(QStringList(items.first.begin(), items.first.end()), items.count);
}

// Numbers with a fraction where a whole number goes: "«1.5» se lee 1".
QString FractionsText(const QString& items)
{
    // Starts with a space because it is appended to the sentence before it; `items` is an already
    // formatted list.
    return QStringLiteral(" Los números con decimales donde va un número entero se leen como enteros: %1.").arg(items);
}

// Texts holding double quotes of their own, which the file cannot hold as written.
QString QuotedTextsText(const QString& items)
{
    // Also an appended sentence; it says the quotes are read back as apostrophes.
    return QStringLiteral(" Los textos con comillas dentro se leen enteros, con un apóstrofo en lugar de cada "
                          "comilla, como se guardan: %1.")
        .arg(items);
}

} // namespace

void ShowFileMessage(const QString& text)
{
    // Every file message uses the exclamation icon and the same fixed title.
    platform::MsgBox(text, platform::vbExclamation, QStringLiteral("Velantrio"));
}

QString FailureText(const rt::RuntimeError& e)
{
    // Gives the error number, trimmed of surrounding blanks, then a colon and the error's
    // description. For error 7 it gives "7: " followed by its description.
    return rt::Str(e.number()).trimmed() + QStringLiteral(": ") + e.description();
}

namespace {

// Why a file was not read at all when it is larger than its reader takes.
QString BeyondBoundText(qint64 bound, const QString& kind)
{
    // Starts with a colon so that it can follow the path directly in "%1%2".
    return QStringLiteral(": ocupa más de %1 bytes, más de lo que el programa lee de un archivo de %2").arg(bound).arg(kind);
}

} // namespace

QString UnreadablePreferencesText(const QString& path, bool ownFile, bool beyondBound)
{
    // Empty unless the file was too large, in which case the path runs straight into the period.
    const QString why = beyondBound ? BeyondBoundText(kMaxPreferencesFileBytes, QStringLiteral("preferencias")) : QString();
    // `ownFile` chooses the consequence: the document falls back to default preferences, or it
    // keeps the preferences it already has.
    return (ownFile ? QStringLiteral("No se pueden leer las preferencias del archivo %1%2. El documento se abre con las "
                                     "preferencias por defecto.")
                    : QStringLiteral("No se pueden leer las preferencias del archivo %1%2. El documento conserva sus "
                                     "preferencias."))
        .arg(path, why);
}

QString DamagedPreferencesText(const QString& path, const PreferencesReading& reading)
{
    // Quotes the preference's label from PreferenceLabel, not its internal name.
    const auto quoted = [](const QString& name) { return QStringLiteral("«%1»").arg(PreferenceLabel(name)); };
    // True when any entry of `list` has that name; both the adjusted and the read-as lists are
    // checked this way.
    const auto named = [&](const auto& list, const QString& name) {
        return std::any_of(list.begin(), list.end(), [&](const auto& a) { return a.name == name; });
    };
    QStringList defaults;
    // A replaced preference is listed under defaults only if no adjusted or read-as entry names
    // it, since those are told in their own sentences. A label already in the list is not added
    // again.
    for (const QString& name : reading.replaced)
        if (!named(reading.adjusted, name) && !named(reading.readAs, name) && !defaults.contains(quoted(name)))
            defaults << quoted(name);
    QStringList adjusted;
    for (const PreferencesReading::Adjusted& a : reading.adjusted)
        adjusted << QStringLiteral("%1 ajustado a %2").arg(quoted(a.name), a.value);
    QStringList readAs, fractions;
    // Read-as entries that involve a fraction go to the fractions sentence; the others go to the
    // decimal-comma sentence.
    for (const PreferencesReading::ReadAs& a : reading.readAs)
        (a.fraction ? fractions : readAs)
            << QStringLiteral("%1 («%2» se lee %3)").arg(quoted(a.name), a.written, a.value);
    QStringList quotedTexts;
    for (const QString& name : reading.quotedTexts)
        quotedTexts << quoted(name);
    QString text = QStringLiteral("Las preferencias del archivo %1 están dañadas.").arg(path);
    // Each sentence is added only when its list is not empty, always in this order: defaults,
    // adjusted, decimal comma, fractions, quotes.
    if (!defaults.isEmpty())
        text += QStringLiteral(" El documento se abre con los valores por defecto de: %1.").arg(PreferencesText(defaults));
    if (!adjusted.isEmpty())
        text += QStringLiteral(" El documento se abre con %1.").arg(PreferencesText(adjusted));
    if (!readAs.isEmpty())
        text += QStringLiteral(" Los números escritos con coma decimal se leen como los números que indican: %1.")
                    .arg(PreferencesText(readAs));
    if (!fractions.isEmpty())
        text += FractionsText(PreferencesText(fractions));
    if (!quotedTexts.isEmpty())
        text += QuotedTextsText(PreferencesText(quotedTexts));
    // Lines out of their places, each told once (noise can make one place found
    // again and again), the first few one by one.
    QList<PreferencesReading::Shift> shifts;
    // Duplicates are dropped by value, so the Shift type needs an equality that `contains` can
    // use.
    for (const PreferencesReading::Shift& s : reading.shifts)
        if (!shifts.contains(s))
            shifts << s;
    // At most three shifts get a sentence each.
    constexpr qsizetype kToldShifts = 3; // each is a sentence of its own
    const qsizetype toldShifts = std::min(shifts.size(), kToldShifts);
    for (const PreferencesReading::Shift& s : shifts.mid(0, toldShifts)) {
        // A resume line of zero means no later line shows where reading could continue.
        if (s.resumesAt == 0) {
            // Among the last lines, where nothing after them tells which it was.
            text += s.extra ? QStringLiteral(" Sobra una de las líneas %1 a %2, y no se puede saber cuál: las "
                                             "preferencias de esas líneas toman sus valores por defecto.")
                                  .arg(s.first)
                                  .arg(s.last)
                            : QStringLiteral(" Falta una línea después de la línea %1, y no se puede saber dónde: las "
                                             "preferencias de las líneas siguientes toman sus valores por defecto.")
                                  .arg(s.first);
            // The resume sentence below applies only to shifts that have a line to resume from.
            continue;
        }
        // An extra line with equal first and last is a single known line. An extra line over a
        // span skips that span's last line. Otherwise a line is missing between first and last.
        if (s.extra && s.first == s.last)
            text += QStringLiteral(" La línea %1 sobra y se pasa por alto").arg(s.last);
        else if (s.extra)
            text += QStringLiteral(" Sobra una de las líneas %1 a %2 (se pasa por alto la %2)").arg(s.first).arg(s.last);
        else
            text += QStringLiteral(" Falta una línea entre las líneas %1 y %2").arg(s.first).arg(s.last);
        // Each of the three cases above ends with the line from which reading resumed.
        text += QStringLiteral(": las preferencias siguientes se leen desde la línea %1.").arg(s.resumesAt);
    }
    // With 5 distinct shifts, 3 are told and the text ends with "otros 2".
    if (const qsizetype more = shifts.size() - toldShifts; more > 0)
        text += QStringLiteral(" Hay otros %1 lugares donde sobra o falta una línea.").arg(more);
    // `lostFrom` names the first preference that no longer matches its line; that preference and
    // all later ones take their defaults.
    if (!reading.lostFrom.isEmpty())
        text += QStringLiteral(" Desde la línea %1 las líneas no corresponden a las preferencias: %2 y las siguientes "
                               "toman sus valores por defecto.")
                    .arg(QString::number(reading.lostLine), quoted(reading.lostFrom));
    // A trailing line number above zero means a line came after the last preference; its text is
    // quoted.
    if (reading.trailingLine > 0)
        text += QStringLiteral(" La línea %1 está después de la última preferencia y no se lee: «%2».")
                    .arg(QString::number(reading.trailingLine), reading.trailingText);
    // Guide positions that disagree with the two count preferences are dropped, and both of those
    // are named.
    if (reading.droppedGuides > 0)
        text += QStringLiteral(" Se descartan %1 posiciones de líneas guía que no corresponden a sus recuentos (%2, %3).")
                    .arg(QString::number(reading.droppedGuides), quoted(QStringLiteral("nguiash")),
                         quoted(QStringLiteral("nguiasv")));
    // `endsBefore` names the first preference the file did not reach.
    if (!reading.endsBefore.isEmpty())
        text += QStringLiteral(" El archivo termina antes de %1: esa preferencia y las siguientes toman sus valores "
                               "por defecto.")
                    .arg(quoted(reading.endsBefore));
    return text;
}

QString PageNotShownText(const QString& path, const QString& firstFailure)
{
    return QStringLiteral("La página que describen las preferencias del archivo %1 no se puede mostrar entera (%2). "
                          "El documento se abre con lo que se puede mostrar.")
        .arg(path, firstFailure);
}

QString UnreadableFieldsText(const QString& path, bool beyondBound)
{
    // The size limit is explained as the largest fields file the program writes, with the field
    // limit filled in twice.
    const QString why = beyondBound ? QStringLiteral(": ocupa más de %1 bytes, lo que ocupa el mayor archivo de campos "
                                                     "que escribe el programa (%2 campos y una lista de %2 cambios)")
                                          .arg(kMaxFieldFileBytes)
                                          .arg(kMaxFields)
                                    : QString();
    return QStringLiteral("No se pueden leer los campos del archivo %1%2. El documento se abre sin campos.").arg(path, why);
}

QString DamagedFieldsText(const QString& path, qsizetype fields, qsizetype held, const QString& firstFailure,
                          const DamagedFields& damaged)
{
    // When fewer fields were opened than the file holds, the text reads, for example, "3 de los 5
    // campos que contiene".
    const QString opened = fields < held ? QStringLiteral("%1 de los %2 campos que contiene").arg(fields).arg(held)
                                         : QStringLiteral("los %1 campos que contiene").arg(fields);
    // The damaged fields by number, the first few, then how many more: the message
    // is as short for thousands as for a few.
    QStringList named;
    // Only the numbers in `damaged.first` are named. If the count is 10 and 4 are kept, the list
    // becomes "1, 2, 3, 4 y otros 6".
    for (const qsizetype field : damaged.first)
        named << QString::number(field);
    if (const qsizetype rest = damaged.count - named.size(); rest > 0)
        named << QStringLiteral("otros %1").arg(rest);
    // A count of zero names no field. A count of one uses the singular, taking the first named
    // entry.
    const QString which = damaged.count == 0 ? QStringLiteral("Los campos del archivo %1 están dañados").arg(path)
                          : damaged.count == 1
                              ? QStringLiteral("El campo %1 del archivo %2 está dañado").arg(named.first(), path)
                              : QStringLiteral("Los campos %1 del archivo %2 están dañados").arg(SpanishList(named), path);
    return QStringLiteral("%1 (%2). El documento se abre con %3; los textos que no se pueden formar quedan vacíos.")
        .arg(which, firstFailure, opened);
}

QString DamagedTableText(const QString& path, const TableFileReading& reading, qsizetype pictures)
{
    const Long rows = reading.table.filas;
    // "48 de sus 96 filas" when the file states more rows than it holds whole.
    const QString rowsKept =
        reading.statedRows > rows
            ? Count(rows, QStringLiteral("ninguna"), QStringLiteral("1"), QStringLiteral("%1"))
                  + QStringLiteral(" de sus %1 filas").arg(reading.statedRows)
            : Count(rows, QStringLiteral("ninguna fila"), QStringLiteral("1 fila"), QStringLiteral("%1 filas"));
    const QString picturesKept =
        Count(pictures, QStringLiteral("ninguna imagen"), QStringLiteral("1 imagen"), QStringLiteral("%1 imágenes"));
    // With a recorded failure the text gives its number and description. Without one, it only says
    // the table is not written in the program's format.
    QString text = reading.failure
                       ? QStringLiteral("La tabla de numeración del archivo %1 está dañada (%2).")
                             .arg(path, FailureText(*reading.failure))
                       : QStringLiteral("La tabla de numeración del archivo %1 no está escrita como la escribe el "
                                        "programa.")
                             .arg(path);
    // The lists held as FirstFew give their first items and the total count of all of them.
    if (!reading.readAround.isEmpty())
        text += QStringLiteral(" Los números escritos con coma decimal se leen como los números que indican: %1.")
                    .arg(FirstFewText(reading.readAround));
    if (!reading.fractions.isEmpty())
        text += FractionsText(FirstFewText(reading.fractions));
    if (!reading.quotedTexts.isEmpty())
        text += QuotedTextsText(FirstFewText(reading.quotedTexts));
    // The kept rows are followed by " de la tabla" and then the kept pictures, such as "1 imagen".
    return text + QStringLiteral(" El documento se abre con lo que se pudo leer: %1 y %2.")
                      .arg(rowsKept + QStringLiteral(" de la tabla"), picturesKept);
}

QString UnreadableTableText(const QString& path, bool beyondBound)
{
    // Empty unless the file was too large, as for preferences.
    const QString why = beyondBound ? BeyondBoundText(kMaxTableFileBytes, QStringLiteral("tabla")) : QString();
    return QStringLiteral("No se puede leer la tabla de numeración del archivo %1%2. El documento se abre sin tabla ni "
                          "imágenes.")
        .arg(path, why);
}

QString BasesDisagreeText(const QString& dv0, Long preferencesBase, const QString& tv0, Long tableBase)
{
    // An appended fragment; the document takes the table's base, not the preferences' base.
    return QStringLiteral(" La base de numeración de las preferencias del archivo %1 (%2) no es la de la tabla de "
                          "numeración del archivo %3 (%4): el documento se abre con la de la tabla.")
        .arg(dv0, QString::number(preferencesBase), tv0, QString::number(tableBase));
}

QString TableNotShownText(const QString& path, const QString& firstFailure)
{
    return QStringLiteral("La tabla de numeración del archivo %1 no se puede mostrar entera (%2). El documento se abre "
                          "con lo que se puede mostrar.")
        .arg(path, firstFailure);
}

QString AlsoFailedWhenShownText(const QString& firstFailure)
{
    return QStringLiteral(" Al mostrar el documento también falló: %1.").arg(firstFailure);
}

QString WillBeKeptText(bool table)
{
    // For a table, the text adds that the file is kept apart unless the table is generated, opened
    // or removed before saving.
    return table ? QStringLiteral(" Al guardarlo, el archivo tal como está se conservará aparte, salvo que antes se "
                                  "genere, se abra o se elimine la tabla.")
                 : QStringLiteral(" Al guardarlo, el archivo tal como está se conservará aparte.");
}

QString CannotBeSavedText(const QString& path, const QString& failure, bool alone)
{
    const QString consequence = QStringLiteral("el documento no se podrá guardar con este nombre, pero sí con otro "
                                               "mediante «Guardar como».");
    // On its own the text names the file. Appended, it starts with "Además" and omits the path.
    return alone ? QStringLiteral("El archivo %1 no se puede escribir (%2): %3").arg(path, failure, consequence)
                 : QStringLiteral(" Además, el archivo no se puede escribir (%1): %2").arg(failure, consequence);
}

QString SpanishList(const QStringList& items)
{
    // No items give an empty string and one item gives that item. Three items give "a, b y c".
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + items.last();
}

namespace {

// Why a record was left alone, as the message says it.
QString DistrustText(const InterruptedCommit& commit)
{
    // A trusted record gives an empty reason; InterruptedSaveText asks for a reason only when the
    // record is not trusted.
    switch (commit.distrust) {
    case InterruptedCommit::TooLarge:
        // The size limit is shown in whole kilobytes, by integer division.
        return QStringLiteral("ocupa más de %1 KB, más que cualquier registro que escriba el programa")
            .arg(kMaxCommitRecordBytes / 1024);
    case InterruptedCommit::Damaged:
        return QStringLiteral("está dañado");
    case InterruptedCommit::OtherFiles:
        return QStringLiteral("es de %1, que no es uno de los archivos de este documento en su carpeta").arg(commit.odd);
    case InterruptedCommit::OddFile:
        return QStringLiteral("%1 no es un archivo normal").arg(commit.odd);
    case InterruptedCommit::Missing:
        return QStringLiteral("el archivo oculto %1 que nombra no está").arg(commit.odd);
    case InterruptedCommit::SizeBeyondBound:
        return QStringLiteral("da al nuevo contenido de %1 un tamaño mayor que el que el programa puede leer de un "
                              "archivo así")
            .arg(commit.odd);
    case InterruptedCommit::FileBeyondBound:
        return QStringLiteral("%1 ocupa más de lo que el programa puede leer de un archivo así").arg(commit.odd);
    case InterruptedCommit::Trusted:
        break;
    }
    return QString();
}

} // namespace

QString InterruptedSaveText(const QString& base, const InterruptedCommit& commit, bool atOpen)
{
    // Files in the way, kept beside; and files the save had made, taken away.
    QString kept, without;
    // Each pair is a file and the name it is kept under. Files listed in `setAside` were made by
    // the interrupted save and go into `without`; the others could not be restored and go into
    // `kept`.
    for (const auto& [file, as] : commit.keptBeside)
        if (commit.setAside.contains(file))
            without += (atOpen ? QStringLiteral(" El archivo %1 no existía antes de aquel guardado: se ha apartado y se "
                                                "conserva como %2, y el documento se abre sin él.")
                               : QStringLiteral(" El archivo %1 no existía antes de aquel guardado: se ha apartado y se "
                                                "conserva como %2."))
                           .arg(file, as);
        else
            kept += QStringLiteral(" El archivo %1, que no se podía reponer de una copia, se conserva aparte como %2.")
                        .arg(file, as);
    const QString cut = QStringLiteral("La última vez que se guardó el documento %1, el guardado se interrumpió mientras "
                                       "se reemplazaban sus archivos.")
                            .arg(base);
    // Completed and rolled-back saves return here. Left and None fall through to the text for a
    // save neither finished nor undone.
    switch (commit.outcome) {
    case InterruptedCommit::Completed:
        return cut
            + (atOpen ? QStringLiteral(" Se ha terminado de guardar: el documento se abre tal como se guardó.")
                      : QStringLiteral(" Antes de guardar de nuevo se ha terminado aquel guardado: sus archivos están "
                                       "enteros."))
            + kept;
    case InterruptedCommit::RolledBack:
        // When new files were set aside, the rollback text tells each of them instead of saying
        // the earlier files came back untouched.
        if (!without.isEmpty())
            return cut + QStringLiteral(" Los archivos nuevos no estaban enteros, así que se ha deshecho aquel guardado.")
                + without + kept;
        return cut
            + (atOpen ? QStringLiteral(" Los archivos nuevos no estaban enteros, así que se han repuesto los anteriores: "
                                       "el documento se abre tal como estaba antes de aquel guardado.")
                      : QStringLiteral(" Los archivos nuevos no estaban enteros, así que se han repuesto los anteriores, "
                                       "tal como estaban antes de aquel guardado."))
            + kept;
    case InterruptedCommit::Left:
    case InterruptedCommit::None:
        break;
    }
    // Nothing is taken on the record's word alone: the mix is what it says.
    const QString mixed = !commit.renewed.isEmpty() && !commit.previous.isEmpty()
        ? QStringLiteral(" Según ese registro, el documento que se muestra está mezclado: del guardado interrumpido, %1; "
                         "de antes, %2.")
              .arg(SpanishList(commit.renewed), SpanishList(commit.previous))
        : QString();
    const QString stays = QStringLiteral(" El registro y los archivos ocultos que nombra se conservan junto al documento; "
                                         "mientras estén, el documento no se podrá guardar con este nombre, pero sí con "
                                         "otro mediante «Guardar como».");
    // An untrusted record gets its own opening that names the record and the reason, and says that
    // no file was touched.
    if (commit.distrust != InterruptedCommit::Trusted)
        return QStringLiteral("Junto al documento %1 hay un registro de un guardado interrumpido, %2, que no se ha seguido: "
                              "%3. No se ha tocado ningún archivo.")
                   .arg(base, commit.record, DistrustText(commit))
            + mixed + stays;
    // Without a failure the parentheses stay empty.
    return cut
        + QStringLiteral(" No se ha podido terminar ni deshacer (%1).")
              .arg(commit.failure ? FailureText(*commit.failure) : QString())
        + mixed + without + kept + stays;
}

QString RecordBlocksSaveText(const QString& record, const QStringList& hidden)
{
    // With no hidden files the clause naming them is left out.
    return QStringLiteral("El documento no se puede guardar con este nombre mientras junto a él quede %1, el registro "
                          "de un guardado interrumpido que no se ha terminado ni deshecho. Guárdelo con otro nombre "
                          "mediante «Guardar como», o elimine ese registro%2 y vuelva a guardarlo.")
        .arg(record, hidden.isEmpty() ? QString()
                                      : QStringLiteral(" y los archivos ocultos que nombra (%1)").arg(SpanishList(hidden)));
}

QString ReplacedBeforeItsPlaceText()
{
    return QStringLiteral("Otro programa ha cambiado la carpeta mientras se guardaba: lo que iba a ocupar el lugar del "
                          "archivo no es lo que se escribió, así que no se ha guardado nada");
}

QString FolderChangedText(const QString& folder)
{
    return QStringLiteral("Otro programa ha cambiado la carpeta %1 mientras se guardaba: ya no es la carpeta en la que "
                          "se empezó a guardar, así que no se ha guardado nada")
        .arg(folder);
}

QString ChangedFolderRefusesSaveText(const QString& folder)
{
    return QStringLiteral("Otro programa ha cambiado la carpeta %1 mientras se guardaba el documento: ya no es la "
                          "carpeta en la que se empezó a guardar, así que el documento no se guarda ahí con este "
                          "nombre. Elija dónde guardarlo con «Guardar como».")
        .arg(folder);
}

QString OddEntryThereText(const QString& kind)
{
    return QStringLiteral("En el lugar del archivo hay %1, no un archivo").arg(kind);
}

QString NotWritableText(const QString& folder, bool readOnly, bool advice)
{
    // An empty folder means the file itself is the obstacle; `readOnly` picks read-only over lack
    // of permission.
    const QString why = folder.isEmpty()
        ? (readOnly ? QStringLiteral("El archivo es de solo lectura")
                    : QStringLiteral("No tiene permiso para escribir en el archivo"))
        : (readOnly ? QStringLiteral("La carpeta %1 es de solo lectura").arg(folder)
                    : QStringLiteral("No tiene permiso para escribir en la carpeta %1").arg(folder));
    // With `advice` the text points to "Guardar como"; without it, it says that nothing was saved.
    return why
        + (advice ? QStringLiteral(", así que el documento no se puede guardar ahí: «Guardar como» lo guarda en otro "
                                   "lugar")
                  : QStringLiteral(", así que no se ha guardado nada"));
}

QString TakenAwayText()
{
    return QStringLiteral("Otro programa ha quitado el archivo mientras se guardaba, así que no se ha guardado nada");
}

QString OddEntryLeftText(const QString& kind)
{
    return QStringLiteral("Otro programa ha puesto %1 en el lugar del archivo mientras se guardaba, así que no se ha "
                          "guardado nada")
        .arg(kind);
}

QString KeptFilesText(const std::vector<KeptFile>& kept, SavedPart saved)
{
    // A copy found kept already is that file, kept by a save cut short: no second one.
    const auto keptAs = [](const KeptFile& k) {
        // A copy kept by an earlier, interrupted save is kept as it is, and no second copy is
        // made.
        return k.already ? QStringLiteral("ya se conservaba como %1, que se mantiene").arg(k.as)
                         : QStringLiteral("se conserva como %1").arg(k.as);
    };
    // A table-only save says the rest of the document remains unsaved.
    const QString written = saved == SavedPart::Table
        ? QStringLiteral("Solo se ha guardado la tabla de numeración del documento, con sus imágenes; el resto del "
                         "documento sigue sin guardar")
        : QStringLiteral("El documento se ha guardado con lo que se pudo leer");
    // A single kept file gets a singular sentence that names it once.
    if (kept.size() == 1)
        return QStringLiteral("El archivo %1 no se pudo leer entero al abrir el documento. %2, y el archivo tal como "
                              "estaba %3.")
            .arg(kept[0].file, written, keptAs(kept[0]));
    // The file names are joined with commas. Each file's fate is joined with semicolons, because
    // each one already contains "como".
    QStringList files, named;
    for (const KeptFile& k : kept) {
        files << k.file;
        named << QStringLiteral("%1 %2").arg(k.file, keptAs(k));
    }
    return QStringLiteral("Los archivos %1 no se pudieron leer enteros al abrir el documento. %2, y cada archivo tal "
                          "como estaba se conserva aparte: %3.")
        .arg(files.join(u", "), written, named.join(u"; "));
}
