#pragma once
// The field renderer: draws one field's text, with its face, size, style, colour and
// rotation, into the field's box, fits the box to the rotated text, and keeps in the
// field's record the measurements printing reuses (the text extent, the rotated box in
// millimetres at 100 % and the start of the text inside the box, in box pixels at 100 %).

#include "document/records.h"
#include "platform/picture_box.h"
#include "runtime/errors.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// What a rendering needs of the document window: the records and boxes of its fields
// and the zoom in force.
class FieldBoxes {
public:
    virtual ~FieldBoxes() = default;
    // The record and the box of a field index; nullptr when there is none.
    virtual Campo* FieldRecord(Integer index) = 0;
    virtual platform::PictureBox* FieldBox(Integer index) = 0;
    // The zoom percentage / 100.
    virtual Single FactorZoom() const = 0;
};

// Records and boxes kept side by side (element 0 unused), for rendering fields
// outside a document window.
class FieldBoxList : public FieldBoxes {
public:
    // Adds a field and its box; returns its index.
    Integer Add(const Campo& campo, std::unique_ptr<platform::PictureBox> box);
    Campo* FieldRecord(Integer index) override;
    platform::PictureBox* FieldBox(Integer index) override;
    Single FactorZoom() const override { return zoomFactor; }

    std::vector<Campo> campos = std::vector<Campo>(1);
    std::vector<std::unique_ptr<platform::PictureBox>> boxes = std::vector<std::unique_ptr<platform::PictureBox>>(1);
    Single zoomFactor = 1.0f;
};

class FieldRenderer {
public:
    // Where a rendering reports the error that ended it (the window's error reporter).
    using ErrorReport = std::function<void(const rt::RuntimeError&)>;

    FieldRenderer(FieldBoxes& fields, ErrorReport report);

    // Draws the field `index` into its box. stretch: afterwards scale the picture to the
    // field's rotated size at the current zoom; measure: first measure the text with the
    // record's 100 % pixel font (altopx, anchopx) and store the results; keepFont: draw
    // with the height and width the measuring left (or the face's default size).
    // width and height are the font's in points at 100 % (width 0 natural, height
    // negative for the character height); angle in whole degrees; compensationX/Y move
    // an unrotated text left and up by that share of the first character's left bearing
    // and of the font's internal leading. `reserved` is not used.
    // An error ends the rendering and goes to the error report, out of memory as 7;
    // the box keeps what it shows then. A font that cannot be made ends it silently.
    void PintaCampo(bool stretch, bool measure, bool keepFont, Integer index, double width, double height,
                    Integer angle, const QString& face, const QString& text, Long reserved, Single compensationX,
                    Single compensationY);

    // Clears the box and fits it to the text rotated by angle (tenths of a degree),
    // measured with the font selected into the box's device context.
    void AjustaCajaTexto(Integer index, const QString& text, Integer angle);

    // Scales the box's picture to width x height millimetres on the canvas.
    void EstiraImagenCampo(Integer index, double width, double height);

private:
    Campo& RecordOf(Integer index);
    platform::PictureBox& BoxOf(Integer index);
    // Clears the box and fits it to a text of that extent turned by angle (tenths).
    void Fit(platform::PictureBox& box, QSize extent, Integer angle);

    FieldBoxes& fields_;
    ErrorReport report_;
    // The hidden buffer a picture is stretched through, at the boxes' resolution.
    std::unique_ptr<platform::PictureBox> COMPRESS;
};
