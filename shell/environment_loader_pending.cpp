// Stand-in until the environment reader lands: an empty environment, A4 sheet.
#include "shell/environment_loader.h"

#include "shell/state.h"

QString RutaEntorno()
{
    return QString();
}

void CargaEntorno()
{
    Preferencias fresh;
    fresh.anchopapel = 210;
    fresh.altopapel = 297;
    Entorno = fresh;
    PrefsActivo = Entorno;
}
