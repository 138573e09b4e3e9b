#pragma once
// The pixel store and the one shared drawing surface, for the device contexts on
// pictures and the scaler.

#include "platform/pixel_store.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class ImageDeviceContext;

// The limit pictures are made within now.
PictureLimit& Limit();
// A picture's size, at least 1 x 1 pixel; error 480 beyond the limit.
QSize CheckedPictureSize(QSize size);

// The pixels of every picture, each with a note of whether a paint engine was made
// for them (it lives as long as they do, whichever pictures share them). The pixels
// of pictures gone are kept a while for the next ones: fresh memory costs the system
// a fault for each page of it, more than the drawing into it, and a scroll makes and
// drops pictures of some hundred kilobytes at every step.
class PixelStore {
public:
    static PixelStore& Get();

    // Smaller pictures are the allocator's to reuse, and a larger one would put out
    // all the others.
    static bool Keeps(size_t bytes) { return bytes >= kLeast && bytes <= kMost; }

    // Room for `bytes` of pixels, 64-byte aligned, given back by Give(block) once
    // the picture is gone; null when there is no memory for it.
    void* Take(size_t bytes, uchar** pixels);

    static void Give(void* info);

    // Notes that a paint engine was made for the pixels of a picture made here.
    static void NoteEngine(const QImage& picture);
    static bool HasEngine(const QImage& picture) { return BlockOf(picture).engine; }

private:
    struct Block {
        size_t capacity;
        bool engine; // a paint engine was made for these pixels
    };
    static Block& BlockOf(const QImage& picture)
    {
        return *reinterpret_cast<Block*>(const_cast<uchar*>(picture.constBits()) - kHeader);
    }
    static constexpr size_t kHeader = 64;
    static constexpr size_t kLeast = size_t(64) << 10;
    static constexpr size_t kMost = size_t(8) << 20;
    // A few screens' worth.
    static constexpr size_t kMostKept = size_t(24) << 20;

    static size_t RoundUp(size_t bytes) { return (bytes + kHeader - 1) / kHeader * kHeader; }

    void Keep(Block* block);

    std::mutex mutex_;
    std::vector<Block*> kept_;
    size_t keptBytes_ = 0;
};

// A new picture of 32-bit pixels, counted with those made before. Every picture a
// device context holds is made here, so its pixels say whether an engine was made
// for them.
QImage MadePicture(QSize size);
// A picture of pixels of its own, made here, holding what `picture` holds.
QImage CopyOf(const QImage& picture);
// A new picture at that resolution and pixel ratio (its pixels not yet filled).
QImage NewPicture(QSize size, int dpiX, int dpiY, double ratio);

// The one surface small pictures are drawn on (see ImageDeviceContext), made on the
// first drawing and grown as larger pictures come, up to kMostSurfacePixels; with the
// picture drawing there now. Drawing on it is for the thread that made it: pictures
// drawn on another are drawn on their own pixels.
struct DrawingSurface {
    QImage pixels;
    ImageDeviceContext* user = nullptr;
    std::thread::id thread = std::this_thread::get_id();
};

DrawingSurface& Surface();

} // namespace platform
