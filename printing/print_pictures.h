#pragma once
// The document's imported pictures as a job paints them: each file decoded once for
// the length of the job, and a file that cannot be read reported once and skipped.

#include "document/records.h"
#include "platform/device_context.h"
#include "runtime/errors.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

// Reads a picture file (regular files only, within a size limit); a metafile comes
// back drawn as a bitmap that measures its frame. Raises 53 when there is no such
// file and 481 when it is not a picture that can be read.
QImage LoadPrintPicture(const QString& path);

class PrintPictureCache {
public:
    explicit PrintPictureCache(std::function<void(const rt::RuntimeError&)> informa) : informa_(std::move(informa)) {}
    // The decoded picture, or nullptr when the file cannot be read (reported on the first try only).
    const QImage* Get(const QString& path);

private:
    std::function<void(const rt::RuntimeError&)> informa_;
    QHash<QString, QImage> pictures_; // a null picture marks a file that failed
};

// Where a picture is painted at its own size with its top-left corner at (x, y)
// device pixels; its own size comes from the resolution recorded in it (96 per inch
// when none is).
QRect PictureRectAt(const QImage& picture, double x, double y, int resolutionX, int resolutionY);
