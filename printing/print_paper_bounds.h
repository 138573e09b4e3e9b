#pragma once
// What of a sheet would fall beyond its paper, found before a job without drawing:
// each field and each picture is placed by the drawer's own placement, so the check
// and the print can never disagree.

#include "printing/clone_drawer.h"
#include "printing/print_numbering.h"

#include <vector>

// Pages first to last, both included.
struct PageRun {
    Long first = 0;
    Long last = 0;
    bool operator==(const PageRun&) const = default;
};

// The fields of a sheet that fall beyond the paper, wholly or in part.
struct BeyondPaper {
    Long fields = 0;            // fields a sheet prints on the pages looked at
    Long beyond = 0;            // of them, those beyond the paper on any of those pages
    std::vector<PageRun> pages; // the pages on which any of them is beyond, in order
    bool operator==(const BeyondPaper&) const = default;
};

// Looks at the pages first..last of the job `orden` numbers, each field with the text
// it prints on each page (a key or a number can be wider on one page than on the
// others); the field records must be those of the view at 100 %. A series, a
// fraction or a label is measured once per value and font, a number or a key on
// each page, and only the texts that decide a field's cell are placed.
BeyondPaper FieldsBeyondPaper(const CloneDocument& doc, const OrdenNumeracion& orden, Long first, Long last);

// The pictures a sheet paints (every picture of the list in every area) and those of
// them beyond the paper, wholly or in part. A picture that cannot be read paints
// nothing (the job says so) and is not counted.
struct PicturesBeyond {
    Long pictures = 0;
    Long beyond = 0;
    bool operator==(const PicturesBeyond&) const = default;
};

PicturesBeyond PicturesBeyondPaper(const Preferencias& pref, const std::vector<Imagen>& imagenes);
