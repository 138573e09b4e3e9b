// Enhanced metafile pictures (libuemf): read, sized and drawn within their box.

#include "fuzz/metafile_target.h"

FUZZ_TARGET(emf)
{
    fuzz::CheckMetafile(data, size, platform::PictureFile::Kind::Emf);
}
