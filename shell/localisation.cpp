#include "shell/localisation.h"

#include "runtime/errors.h"
#include "shell/state.h"

// Placeholder until the string table lands: every lookup fails.
bool TryLoadResString(int, QString&)
{
    return false;
}

QString LoadResString(int id)
{
    QString text;
    if (!TryLoadResString(id, text))
        rt::Raise(326, QStringLiteral("Resource with identifier '%1' not found").arg(id));
    return text;
}

QString Texto(int id)
{
    return LoadResString(Idioma + id);
}

void TraduceFormulario(QWidget*) {}
