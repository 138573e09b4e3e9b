/*
 * Keeps the hook through which the active document is found, and puts every shared run-time
 * variable back to its starting value.
 */
#include "shell/state.h"

namespace {
// Null until the main window installs a provider; meanwhile ActiveDocument returns nullptr.
Form3* (*g_activeProvider)() = nullptr;
}

Form3* ActiveDocument()
{
    return g_activeProvider ? g_activeProvider() : nullptr;
}

void SetActiveDocumentProvider(Form3* (*provider)())
{
    g_activeProvider = provider;
}

void ResetRunTimeState()
{
    Idioma = 0;
    Herramienta = 0;
    PasoZoom = 0;
    DpiPantallaX = DpiPantallaY = 0;
    DpiDocX = DpiDocY = 0;
    NegritaActual = CursivaActual = SubrayadoActual = false;
    NumTamanos = 0;
    // Eleven entries are kept, so indexes 1 to 10 stay valid after a reset, as at start.
    ListaTamanos.assign(11, 0.0f);
    EscalaX = EscalaY = 0;
    AnguloRelativo = 0;
    AnguloTrabajo = 0;
    UltimoDoc = nullptr;
    // One empty element stays in each 1-based list, so element 0 is never a real entry.
    NombresDocs.assign(1, QString());
    ImpresoraInicial.clear();
    TextoDialogo.clear();
    EleccionAsistente = 0;
    AsistenteCerrado = false;
    PanelTabla = 0;
    ZoomAbierto = Form2Abierto = AlinearAbierto = 0;
    ImpDesde = ImpHasta = 0;
    ImpCosteSerie = ImpCostePart = 0;
    ImpFracSerie = ImpBase = ImpCantidad = ImpPaginas = 0;
    ImpPrueba = false;
    ImpPaginaPrueba = 0;
    ImpFondoTransp = ImpConCeros = false;
    ImpDesdePag = ImpHastaPag = 0;
    Entorno = Preferencias();
    PrefsActivo = Preferencias();
    CampoActual = Campo();
    TablaActiva = Tabla();
    ListaImagenes.assign(1, Imagen());
    Propiedades.assign(1, FilaPropiedad());
    TituloPropiedades.clear();
    NumPropiedades = 0;
    FilaPropSel = 0;
}
