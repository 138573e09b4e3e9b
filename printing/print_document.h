#pragma once
// What printing and the preview need of a document window: its records, the back
// colours of its field boxes, and the two view hooks around a job (the records'
// pixel quantities are those of the view at 100 %, so the view is laid out at 100 %
// for the job and put back after it).

#include "document/records.h"
#include "platform/device_context.h"

#include <QString>

#include <vector>

class QObject;

// The view a job changes and puts back.
struct PrintViewState {
    Integer zoom = 100;
    int hscroll = 0;
    int vscroll = 0;
};

class PrintableDocument {
public:
    virtual ~PrintableDocument() = default;

    virtual const Preferencias& Pref() const = 0;
    // Field records 1..n, n the highest field-box index (element 0 unused).
    virtual const std::vector<Campo>& Campos() const = 0;
    // The back colour of field box i.
    virtual platform::ColorRef BoxBackColor(Integer i) const = 0;
    virtual const Tabla& Tbl() const = 0;
    // Imported pictures 1..IMGS (element 0 unused).
    virtual const std::vector<Imagen>& Imagenes() const = 0;
    // The window's caption and the path of its files (empty until saved).
    virtual QString Caption() const = 0;
    virtual QString FilePath() const = 0;

    // Remembers zoom and scroll and lays the view out at 100 %.
    virtual PrintViewState LayOutAt100() = 0;
    virtual void RestoreView(const PrintViewState& state) = 0;
    // Repaints the window.
    virtual void Refresh() {}

    // The preview's page count (PAGIN), kept by the document.
    virtual Long& PAGIN() = 0;
    // The object whose destruction ends the document (the preview closes with it).
    virtual QObject* Lifetime() = 0;
};

// The back colours of every field box, 1..n, as the drawer reads them.
std::vector<platform::ColorRef> BoxBackColors(const PrintableDocument& doc);
