// The Windows-1252 codec: every byte survives a round trip through text, and every
// character of a text becomes one byte ("?" when it has no 8-bit form).

#include "fuzz/fuzz_target.h"
#include "runtime/cp1252.h"

#include <QList>

FUZZ_TARGET(cp1252)
{
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString text = rt::FromCp1252(bytes);
    FUZZ_CHECK(text.size() == bytes.size());
    FUZZ_CHECK(rt::ToCp1252(text) == bytes);

    // The same bytes as UTF-16 text.
    const QString utf16(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
    const QByteArray encoded = rt::ToCp1252(utf16);
    FUZZ_CHECK(encoded.size() == static_cast<qsizetype>(utf16.toUcs4().size()));
    const QString back = rt::FromCp1252(encoded);
    FUZZ_CHECK(rt::HeldByCp1252(utf16) == back);
    qsizetype k = 0;
    for (qsizetype i = 0; i < utf16.size(); ++i, ++k) {
        const bool pair = utf16[i].isHighSurrogate() && i + 1 < utf16.size() && utf16[i + 1].isLowSurrogate();
        if (pair)
            ++i;
        FUZZ_CHECK(back[k] == (pair ? QChar(u'?') : utf16[i]) || (back[k] == u'?' && rt::ToCp1252Char(utf16[i]) == '?'));
    }
}
