#pragma once
// The share figures a document's table panel computes from its boxes and the
// header values its last generation stored. One copy per document: the document
// window holds it and its panel works on it, so other windows read the figures
// by name on the document window.

#include "document/records.h"

struct CifrasTabla {
    Long series = 0;
    double costefrac = 0;
    double partfrac = 0;
    Long PARTTOTAL = 0;
    // Shown in the duplicates label when the document loads.
    Single REPE = 0;
    Long NUM = 0;
    Long seri = 0, serf = 0, fracser = 0;
    double costpar = 0;
};
