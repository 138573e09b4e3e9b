#pragma once
// The plain records a document is held in. They are value types: a copy shares
// nothing observable with its source (QString and std::vector copy on assignment).
// Every array is used from element 1; element 0 exists and is never read.

#include <QString>

#include <cstdint>
#include <vector>

using Integer = int16_t;
using Long = int32_t;
using Single = float;

// The nested groups are flattened into one record with the fields in declaration
// order: every field name is unique across the record, so each is reached by its
// own name (Pref.anchopapel, Pref.colorserie, ...).
struct Preferencias {
    bool negrita = false;
    bool subrayado = false;
    bool cursiva = false;
    Integer alineacion = 0;
    // FormatoPagina
    QString tipo;
    double H = 0;
    Integer Dh = 0;
    double V = 0;
    Integer dV = 0;
    double sangriaizq = 0;
    double sangriasup = 0;
    double anchopapel = 0;
    double altopapel = 0;
    double CABECERA = 0;
    double PIE = 0;
    double MARGEND = 0;
    double MARGENI = 0;
    // ZonaClones (horizontal)
    double x1h = 0, y1h = 0, x2h = 0, y2h = 0;
    // ZonaClones (vertical)
    double x1v = 0, y1v = 0, x2v = 0, y2v = 0;
    bool ordenareas = false;
    bool ordenclones = false;
    bool orient = false;
    bool comp = false;
    Single compx = 0;
    Single compy = 0;
    // FormatoTexto (number)
    QString cabezanumero;
    QString aliasnumero;
    QString POSTERIOR;
    QString fuentnumero;
    double sizenumero = 0;
    Long colornumero = 0;
    Long fondonumero = 0;
    // FormatoSerieFraccion
    bool autom = false; // the field named "auto"; a C++ keyword
    Integer hor = 0;
    Integer ver = 0;
    QString anteriorSerie;
    QString posteriorserie;
    Long colorserie = 0;
    Long fondoserie = 0;
    QString anteriorFraccion;
    QString posteriorfraccion;
    Long colorfraccion = 0;
    Long fondofraccion = 0;
    QString aliasserifrac;
    QString aliasfrac;
    QString fuenteserifrac;
    double sizeserifrac = 0;
    // FormatoClave
    bool AUTOCLAVE = false;
    QString canterior;
    QString calias;
    QString cposterior;
    Long colorclave = 0;
    Long fondoclave = 0;
    QString fuenclave;
    double tamclave = 0;
    bool dupli = false;
    // FormatoTexto (label)
    QString etiqueta1;
    QString etiqueta2;
    QString etiqueta3;
    QString etiqueta4;
    double sizeetiqueta = 0;
    Long coloretiqueta = 0;
    Long fondoetiqueta = 0;
    bool fonttransp = false;
    Long colorescritorio = 0;
    Long colordocumento = 0;
    bool ascendente = false;
    bool paginanormal = false;
    Long colorguias = 0;
    Long colormargenes = 0;
    Long colorzonas = 0;
    bool reglas = false;
    bool verguias = false;
    bool doctrans = false;
    // ListaGuias
    Integer nguiasv = 0;
    Integer nguiash = 0;
    std::vector<double> guiash; // elements 1..nguiash
    std::vector<double> guiasv; // elements 1..nguiasv
    bool correlativo = false;
    bool serieenlinea = false;
    Integer clonesh = 0;
    Integer clonesv = 0;
    bool vgrid = false;
    Long base = 0;
    double origenx = 0;
    double origeny = 0;
    Integer zoom = 0;

    bool operator==(const Preferencias&) const = default;
};

struct Campo {
    Integer alineacion = 0;
    Integer numcampo = 0;
    Integer tipo = 0;
    QString texto;
    QString anterior;
    QString posterior;
    Long base = 0;
    bool negrita = false;
    bool cursiva = false;
    bool subrayado = false;
    bool sindeformar = false;
    double anchopx = 0;
    double altopx = 0;
    Integer reservado1 = 0;
    QString persiana;
    Single compx = 0;
    Single compy = 0;
    Integer angulo = 0;
    double x = 0;
    double y = 0;
    double altotexto = 0;
    double anchotexto = 0;
    double tamano = 0;
    double anchofuente = 0;
    double marcaguiah = 0;
    double marcaguiav = 0;
    bool borradah = false;
    bool borradav = false;
    double anchopx0 = 0;
    double altopx0 = 0;
    Long anchofuente0 = 0;
    Single tamano0 = 0;
    Long reservado2 = 0;
    Long reservado3 = 0;
    double anchomm = 0;
    double altomm = 0;
    double anchonominal = 0;
    double altonominal = 0;
    double tamanooriginal = 0;
    QString fuente;
    Long color = 0;
    Long despx = 0;
    Long despy = 0;

    bool operator==(const Campo&) const = default;
};

// Field kinds.
enum TipoCampo : Integer { CampoNumero = 1, CampoSerie = 2, CampoFraccion = 3, CampoClave = 4, CampoEtiqueta = 5 };

struct FilaTabla {
    Long numero = 0;
    QString clave;
    Long serie = 0;
    Long fraccion = 0;

    bool operator==(const FilaTabla&) const = default;
};

struct Tabla {
    Long desde = 0;
    Long hasta = 0;
    double costeserie = 0;
    Long fracserie = 0;
    double costepart = 0;
    Long base = 0;
    Long filas = 0;
    std::vector<FilaTabla> fila; // elements 1..filas

    bool operator==(const Tabla&) const = default;
};

struct Imagen {
    QString fichero;
    double x = 0;
    double y = 0;

    bool operator==(const Imagen&) const = default;
};

struct Cambio {
    Integer codigo = 0;
    Integer campo = 0;
    Integer propiedad = 0; // 1 text before, 2 text after, 3 X, 4 Y
    QString nombre;
    bool centrar = false;
    QString valor;

    bool operator==(const Cambio&) const = default;
};

struct ListaCambios {
    QString nombre;
    Integer num = 0;
    std::vector<Cambio> items; // elements 1..num

    bool operator==(const ListaCambios&) const = default;
};

// One row of the generic property page.
struct FilaPropiedad {
    QString nombre;
    QString valor;
    Integer tipo = 0;  // 0 text, 1 number
    Integer lista = 0; // 1: edited through a choice box
    QString descripcion;
    Integer numopciones = 0;
    std::vector<QString> opciones; // elements 1..numopciones

    bool operator==(const FilaPropiedad&) const = default;
};

// One selected field: its index and its box rectangle.
struct Seleccion {
    Integer indice = 0;
    double left = 0, top = 0, width = 0, height = 0;
    // A spare value carried with the entry; nothing decides on it.
    Integer valor = 0;

    bool operator==(const Seleccion&) const = default;
};
using ListaSeleccion = std::vector<Seleccion>;

// One undo step: the kind of edit, the selection it acted on and copies of the
// records of the selected fields (elements 1..sel.size() - 1). The back and text
// colours of each field's box go with it, so fields brought back by an undo keep
// their own colours.
struct PuntoDeshacer {
    Integer tipo = 0;
    ListaSeleccion sel = ListaSeleccion(1);
    std::vector<Campo> campos = std::vector<Campo>(1);
    std::vector<Long> fondos = std::vector<Long>(1);
    std::vector<Long> frentes = std::vector<Long>(1);

    bool operator==(const PuntoDeshacer&) const = default;
};

// No field selected: a value no field index takes, since a document may hold
// fields 1 to 32,767.
constexpr Integer kNingunoSeleccionado = -1;

// Canvas tools.
enum HerramientaCanvas : Integer { HerrNinguna = 0, HerrSeleccion = 1, HerrNumero = 3, HerrEtiqueta = 4, HerrZoom = 5, HerrLinea = 6, HerrRectangulo = 7 };
