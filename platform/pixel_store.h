#pragma once
// The pixels of the pictures device contexts draw on: how large a picture may be,
// and what making them costs.

#include <QtGlobal>

namespace platform {

// The largest picture a device context on a picture is made for: longer sides or
// more pixels are refused (480), as the memory they would take is not there.
struct PictureLimit {
    int side;
    qint64 pixels;
};
// A lower limit while it lives, so that a test can make a picture fail as one
// beyond the real limit would.
class ScopedPictureLimit {
public:
    explicit ScopedPictureLimit(PictureLimit limit);
    ~ScopedPictureLimit();
    ScopedPictureLimit(const ScopedPictureLimit&) = delete;
    ScopedPictureLimit& operator=(const ScopedPictureLimit&) = delete;

private:
    PictureLimit previous_;
};

// What the device contexts on pictures have made: how many pictures, their bytes
// in all and the bytes of the largest. What drawing costs, measured the same on
// any machine.
struct PicturesMade {
    qint64 count = 0;
    qint64 bytes = 0;
    qint64 largest = 0;
};
// What was made since the last call (or since the program started), counting anew.
PicturesMade TakePicturesMade();
// How many paint engines the pictures' pixels keep now, some kilobytes each: the
// pixels of a picture take one when they are first drawn on, and it goes with
// them, whichever pictures share them. Pictures of up to kMostSurfacePixels are
// drawn on one surface the program keeps with its engine (see ImageDeviceContext),
// not on their own pixels, so they take none.
qint64 PaintEnginesHeld();
// The most pixels of the one surface small pictures are drawn on.
constexpr qint64 kMostSurfacePixels = qint64(1) << 20;

} // namespace platform
