#pragma once
// Run-time state shared by every window, and the exchange records that carry data
// between a document window and the dialogs. All of it lives for the whole run and
// is read and written directly by name.

#include "document/records.h"

#include <QString>

#include <vector>

class Form3;

inline Integer Idioma = 0;
inline Integer Herramienta = 0;
inline Integer PasoZoom = 0;
inline Integer DpiPantallaX = 0;
inline Integer DpiPantallaY = 0;
inline Integer DpiDocX = 0;
inline Integer DpiDocY = 0;
inline bool NegritaActual = false;
inline bool CursivaActual = false;
inline bool SubrayadoActual = false;
inline Integer NumTamanos = 0;
inline std::vector<Single> ListaTamanos = std::vector<Single>(11, 0.0f); // entries 1..10
inline double EscalaX = 0;
inline double EscalaY = 0;
inline Integer AnguloRelativo = 0;
// The transformation engine's working angle, taken from CampoActual at each apply.
inline Integer AnguloTrabajo = 0;
inline Form3* UltimoDoc = nullptr;
inline std::vector<QString> NombresDocs = std::vector<QString>(1); // entries 1..frmMain.DDOCU
inline QString ImpresoraInicial;
inline QString TextoDialogo;
inline Integer EleccionAsistente = 0;
inline bool AsistenteCerrado = false;
inline Integer PanelTabla = 0;
inline Integer ZoomAbierto = 0;
inline Integer Form2Abierto = 0;
inline Integer AlinearAbierto = 0;
inline Long ImpDesde = 0;
inline Long ImpHasta = 0;
inline double ImpCosteSerie = 0;
inline double ImpCostePart = 0;
inline Long ImpFracSerie = 0;
inline Long ImpBase = 0;
inline Long ImpCantidad = 0;
inline Long ImpPaginas = 0;
inline bool ImpPrueba = false;
inline Long ImpPaginaPrueba = 0;
inline bool ImpFondoTransp = false;
inline bool ImpConCeros = false;
inline Long ImpDesdePag = 0;
inline Long ImpHastaPag = 0;

// Exchange records.
inline Preferencias Entorno;
inline Preferencias PrefsActivo;
inline Campo CampoActual;
inline Tabla TablaActiva;
inline std::vector<Imagen> ListaImagenes = std::vector<Imagen>(1); // elements 1..n
inline std::vector<FilaPropiedad> Propiedades = std::vector<FilaPropiedad>(1); // rows 0..NumPropiedades - 1
inline QString TituloPropiedades;
inline Integer NumPropiedades = 0;
inline Integer FilaPropSel = 0;

// The document window that is active in the main window, or none. The main window
// installs the provider; until then no document is active.
Form3* ActiveDocument();
void SetActiveDocumentProvider(Form3* (*provider)());

// Puts every variable above back to its start value (tests and a fresh run).
void ResetRunTimeState();
