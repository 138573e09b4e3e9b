/*
 * Both functions take the text from ShownText; TakeShownText writes it to record and tag only when
 * there is one.
 */
#include "canvas/field_text.h"

#include "document/field_record_file.h"

std::optional<QString> TextoCampo(const Campo& campo, const Preferencias& pref)
{
    return ShownText(campo, pref);
}

bool TakeShownText(Campo& campo, QString& tag, const Preferencias& pref)
{
    const std::optional<QString> text = ShownText(campo, pref);
    if (!text)
        return false;
    tag = *text;
    campo.texto = *text;
    return true;
}
