// Windows metafile pictures (libwmf): read, sized and drawn within their box.

#include "fuzz/metafile_target.h"

FUZZ_TARGET(wmf)
{
    fuzz::CheckMetafile(data, size, platform::PictureFile::Kind::Wmf);
}
