/*
 * Judges whether a field's texts and values come back unchanged from the document's 8-bit files,
 * and words the refusals. StoredTextRefusal tests length, then the first character with no 8-bit
 * form; StorableFaces and FieldFileKeeps build on it, the latter also writing one field and
 * reading it back.
 */
#include "document/field_limits.h"

#include "document/field_record_file.h"
#include "runtime/cp1252.h"

#include <vector>

QString UnstorableCharacter(QStringView text)
{
    const qsizetype at = rt::FirstWithoutCp1252Form(text);
    // A negative index means every character has an 8-bit form.
    if (at < 0)
        return QString();
    // A character beyond the basic plane is the pair of units that make it.
    const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
    return text.mid(at, pair ? 2 : 1).toString();
}

QString StoredTextRefusal(const QString& name, QStringView text, qsizetype maxLength)
{
    // Length counts UTF-16 units, so a character beyond the basic plane counts as two.
    if (text.size() > maxLength)
        return QStringLiteral("El texto de «%1» no puede tener más de %2 caracteres.").arg(name).arg(maxLength);
    if (const QString c = UnstorableCharacter(text); !c.isEmpty())
        return QStringLiteral("El texto de «%1» no puede contener «%2»: los archivos del documento no guardan ese "
                              "carácter.")
            .arg(name, c);
    return QString();
}

QStringList StorableFaces(const QStringList& faces)
{
    QStringList out;
    for (const QString& face : faces)
        if (StoredTextRefusal(QString(), face, kMaxFontName).isEmpty())
            out << face;
    return out;
}

bool FieldFileKeeps(const Campo& campo, const Preferencias& pref)
{
    // The reader itself judges the record the writer makes of the field.
    for (const QString* text : {&campo.anterior, &campo.posterior})
        if (!StoredTextRefusal(QString(), *text).isEmpty())
            return false;
    if (!StoredTextRefusal(QString(), campo.fuente, kMaxFontName).isEmpty())
        return false;
    // Element 0 is unused, so one field needs two elements; whole turns false once the decoder
    // reports anything.
    std::vector<StoredField> one(2);
    one[1].campo = campo;
    return DecodeFieldFile(EncodeFieldFile(one, ListaCambios()), pref).whole;
}

const QString* ShownMask(const Preferencias& pref, Integer tipo)
{
    switch (tipo) {
    case CampoNumero: return &pref.aliasnumero;
    case CampoSerie: return &pref.aliasserifrac;
    case CampoFraccion: return &pref.aliasfrac;
    case CampoClave: return &pref.calias;
    default: return nullptr;
    }
}

QString MasksRefusalText(Integer k)
{
    return QStringLiteral("Con esas máscaras el texto del campo %1 quedaría mayor de lo que su archivo puede guardar; "
                          "las máscaras se dejan como estaban.")
        .arg(k);
}
