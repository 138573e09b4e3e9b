#pragma once
// What of a sheet would fall beyond its paper, found before a job without drawing:
// each field is placed by the drawer's own placement, so the check and the print
// can never disagree.

#include "printing/clone_drawer.h"
#include "printing/print_numbering.h"

// The fields of a sheet that fall beyond the paper, wholly or in part.
struct BeyondPaper {
    Long fields = 0;    // fields a sheet prints on the pages looked at
    Long beyond = 0;    // of them, those beyond the paper
    Long firstPage = 0; // the first and last of those pages on which any of them prints
    Long lastPage = 0;  // (0 when none is beyond)
    bool operator==(const BeyondPaper&) const = default;
};

// Looks at the pages first..last of the job `orden` numbers; the field records must
// be those of the view at 100 %. Every sheet of a job has the same layout, so one
// sheet is measured (with the texts of the first and the last page each field
// prints on): the work grows with the fields of a sheet, not with the sheets.
BeyondPaper FieldsBeyondPaper(const CloneDocument& doc, const OrdenNumeracion& orden, Long first, Long last);
