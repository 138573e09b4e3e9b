/*
 * Hands out the pixel memory of the RGB32 pictures the platform makes, and enforces size limits on
 * them. MadePicture takes a block from the PixelStore, wraps it in a QImage whose cleanup calls
 * Give, and counts it. Give returns blocks the store keeps to a reuse list, trimmed oldest first
 * to a byte cap, and frees the rest. Each block begins with a header recording its capacity and
 * whether a paint engine was noted on it, which enginesHeld counts. The picture limit is one
 * shared value that ScopedPictureLimit swaps in and restores.
 */
#include "platform/pixel_store_internal.h"

#include "platform/units.h"
#include "runtime/errors.h"
#include "runtime/fresh_pages.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace platform {

namespace {

// Sizes beyond these are refused: no sheet needs them, and they would only exhaust memory.
constexpr int kMaxPictureSide = 32767;
constexpr qint64 kMaxPicturePixels = qint64(1) << 26;

std::atomic<qint64> picturesMade{0};
std::atomic<qint64> pictureBytesMade{0};
std::atomic<qint64> largestPictureMade{0};

std::atomic<qint64> enginesHeld{0};

} // namespace

PictureLimit& Limit()
{
    static PictureLimit limit{kMaxPictureSide, kMaxPicturePixels};
    return limit;
}

// The new limit takes effect at once, and the one it replaced is held for the destructor, so
// nested scopes restore in reverse order.
ScopedPictureLimit::ScopedPictureLimit(PictureLimit limit) : previous_(std::exchange(Limit(), limit)) {}

ScopedPictureLimit::~ScopedPictureLimit()
{
    Limit() = previous_;
}

QSize CheckedPictureSize(QSize size)
{
    // Zero or negative sides count as 1. The product is taken in 64 bits, so two sides within the
    // limit cannot overflow.
    const int w = std::max(size.width(), 1);
    const int h = std::max(size.height(), 1);
    if (w > Limit().side || h > Limit().side || qint64(w) * h > Limit().pixels)
        rt::Raise(rt::ErrCannotCreateImage);
    return QSize(w, h);
}

PixelStore& PixelStore::Get()
{
    // Never destroyed: pictures may be let go after every other static is gone.
    static auto* store = new PixelStore;
    return *store;
}

void* PixelStore::Take(size_t bytes, uchar** pixels)
{
    Block* block = nullptr;
    if (Keeps(bytes)) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto best = kept_.end();
        // Best fit: the smallest kept block that is large enough and about no more than twice the
        // request, so a small picture does not hold a much larger block; e.g. 1000 bytes can reuse
        // a block of 1000 to 2000.
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if ((*it)->capacity >= bytes && (*it)->capacity / 2 <= bytes
                && (best == kept_.end() || (*it)->capacity < (*best)->capacity))
                best = it;
        if (best != kept_.end()) {
            block = *best;
            keptBytes_ -= block->capacity;
            kept_.erase(best);
        }
    }
    if (!block) {
        // The pixels start kHeader bytes into the block, at the block's alignment.
        void* memory = std::aligned_alloc(kHeader, kHeader + RoundUp(bytes));
        if (!memory)
            return nullptr;
        if (Keeps(bytes))
            rt::MakePagesNow(memory, kHeader + RoundUp(bytes));
        // The capacity records the rounded size, which later reuse compares against, and the
        // engine starts unnoted.
        block = new (memory) Block{RoundUp(bytes), false};
    }
    *pixels = reinterpret_cast<uchar*>(block) + kHeader;
    return block;
}

void PixelStore::Give(void* info)
{
    auto* block = static_cast<Block*>(info);
    // The exchange clears the flag, so each noted engine is counted down only once even when the
    // block is reused.
    if (std::exchange(block->engine, false))
        --enginesHeld;
    // Give is a plain cleanup function called by QImage, so it reaches the store through Get.
    if (Keeps(block->capacity))
        Get().Keep(block);
    else
        std::free(block);
}

void PixelStore::NoteEngine(const QImage& picture)
{
    if (!std::exchange(BlockOf(picture).engine, true))
        ++enginesHeld;
}

void PixelStore::Keep(Block* block)
{
    // Blocks trimmed from the list are freed after the lock is released.
    std::vector<Block*> gone;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        kept_.push_back(block);
        keptBytes_ += block->capacity;
        // The longest kept go first.
        while (keptBytes_ > kMostKept) {
            keptBytes_ -= kept_.front()->capacity;
            gone.push_back(kept_.front());
            kept_.erase(kept_.begin());
        }
    }
    for (Block* b : gone)
        std::free(b);
}

QImage MadePicture(QSize size)
{
    const size_t line = size_t(size.width()) * sizeof(QRgb);
    const size_t pixelBytes = line * size_t(size.height());
    uchar* pixels = nullptr;
    void* block = PixelStore::Get().Take(pixelBytes, &pixels);
    if (!block)
        rt::Raise(rt::ErrCannotCreateImage);
    // Rows are packed with no padding. QImage calls Give with the block when its last copy lets go
    // of the pixels.
    QImage image(pixels, size.width(), size.height(), qsizetype(line), QImage::Format_RGB32, &PixelStore::Give, block);
    // When no image was made of the block, it is handed back before the error is raised.
    if (image.isNull())
        PixelStore::Give(block);
    if (image.isNull())
        rt::Raise(rt::ErrCannotCreateImage);
    const qint64 bytes = image.sizeInBytes();
    ++picturesMade;
    pictureBytesMade += bytes;
    qint64 largest = largestPictureMade.load();
    // A lock-free maximum: a failed exchange reloads largest, and the loop ends once the stored
    // value is at least bytes.
    while (bytes > largest && !largestPictureMade.compare_exchange_weak(largest, bytes)) {
    }
    return image;
}

QImage CopyOf(const QImage& picture)
{
    // Other formats are converted first, so each row copies as raw 32-bit pixels.
    const QImage source =
        picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    QImage out = MadePicture(source.size());
    out.setDotsPerMeterX(source.dotsPerMeterX());
    out.setDotsPerMeterY(source.dotsPerMeterY());
    out.setDevicePixelRatio(source.devicePixelRatio());
    out.setOffset(source.offset());
    const size_t line = size_t(source.width()) * sizeof(QRgb);
    uchar* to = out.bits();
    const uchar* from = source.constBits();
    // The copy goes row by row because the two pictures' line lengths may differ.
    for (int y = 0; y < source.height(); ++y, to += out.bytesPerLine(), from += source.bytesPerLine())
        std::memcpy(to, from, line);
    return out;
}

QImage NewPicture(QSize size, int dpiX, int dpiY, double ratio)
{
    QImage image = MadePicture(size);
    // Dots per inch become dots per metre; e.g. 96 becomes 3780.
    image.setDotsPerMeterX(Round(dpiX / 0.0254));
    image.setDotsPerMeterY(Round(dpiY / 0.0254));
    image.setDevicePixelRatio(ratio);
    return image;
}

DrawingSurface& Surface()
{
    // Never destroyed: pictures may be let go after every other static is gone.
    static auto* surface = new DrawingSurface;
    return *surface;
}

qint64 PaintEnginesHeld()
{
    return enginesHeld.load();
}

PicturesMade TakePicturesMade()
{
    // Each counter is read and reset by its own exchange, so the three are not taken as one
    // snapshot.
    return {picturesMade.exchange(0), pictureBytesMade.exchange(0), largestPictureMade.exchange(0)};
}

} // namespace platform
