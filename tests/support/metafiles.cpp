#include "support/metafiles.h"

#include <QtEndian>

namespace testsupport {

namespace {

// Little-endian words appended to a metafile under construction.
struct Bytes {
    QByteArray data;
    Bytes& u16(quint32 v)
    {
        data += static_cast<char>(v & 0xFF);
        data += static_cast<char>((v >> 8) & 0xFF);
        return *this;
    }
    Bytes& u32(quint32 v) { return u16(v & 0xFFFF).u16(v >> 16); }
};

} // namespace

// A 40 x 30 mm Windows metafile (0.1 mm units) whose left half is a red rectangle.
QByteArray RedHalfWmf()
{
    Bytes records;
    records.u32(5).u16(0x020B).u16(0).u16(0);                          // window origin
    records.u32(5).u16(0x020C).u16(300).u16(400);                      // window extent
    records.u32(7).u16(0x02FC).u16(0).u32(0x0000FF).u16(0);            // red solid brush
    records.u32(4).u16(0x012D).u16(0);                                 // select it
    records.u32(8).u16(0x02FA).u16(5).u16(0).u16(0).u32(0);            // null pen
    records.u32(4).u16(0x012D).u16(1);                                 // select it
    records.u32(7).u16(0x041B).u16(300).u16(200).u16(0).u16(0);        // rectangle 0,0 - 200,300
    return Wmf400x300(records.data);
}

QByteArray Wmf400x300(const QByteArray& body, quint16 unitsPerInch)
{
    Bytes placeable;
    placeable.u32(0x9AC6CDD7).u16(0).u16(0).u16(0).u16(400).u16(300).u16(unitsPerInch).u32(0);
    quint16 checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= static_cast<quint16>(static_cast<unsigned char>(placeable.data[2 * i])
                                         | (static_cast<unsigned char>(placeable.data[2 * i + 1]) << 8));
    placeable.u16(checksum);
    const QByteArray records = body + Bytes().u32(3).u16(0).data; // end
    Bytes header;
    const quint32 words = 9 + static_cast<quint32>(records.size()) / 2;
    header.u16(1).u16(9).u16(0x0300).u32(words).u16(2).u32(8).u16(0);
    return placeable.data + header.data + records;
}

// A 40 x 30 mm enhanced metafile (a 400 x 300 pixel device) whose left half is a red rectangle.
QByteArray RedHalfEmf(bool withText)
{
    Bytes records;
    if (withText) {
        // A 100-pixel Liberation Sans "HH" in black at 220,100 on the white half.
        records.u32(82).u32(332).u32(2).u32(static_cast<quint32>(-100)).u32(0).u32(0).u32(0).u32(400).u32(0).u32(0);
        for (const char ch : QByteArray("Liberation Sans"))
            records.u16(static_cast<unsigned char>(ch));
        while (records.data.size() < 332)
            records.u16(0);
        records.u32(37).u32(12).u32(2);
        records.u32(84).u32(88).u32(0).u32(0).u32(0).u32(0).u32(1).u32(0).u32(0);
        records.u32(220).u32(100).u32(2).u32(76).u32(0).u32(0).u32(0).u32(0).u32(0).u32(80);
        records.u16('H').u16('H').u32(60).u32(60);
    }
    records.u32(39).u32(24).u32(1).u32(0).u32(0x0000FF).u32(0); // brush 1: solid red
    records.u32(37).u32(12).u32(1);                             // select it
    records.u32(37).u32(12).u32(0x80000008);                    // stock null pen
    records.u32(43).u32(24).u32(0).u32(0).u32(200).u32(300);    // rectangle
    return Emf400x300(records.data);
}

QByteArray Emf400x300(const QByteArray& body)
{
    const QByteArray records = body + Bytes().u32(14).u32(20).u32(0).u32(16).u32(20).data; // end
    quint32 count = 1;
    for (qsizetype at = 0; at + 8 <= records.size(); ++count)
        at += qFromLittleEndian<quint32>(records.constData() + at + 4);
    Bytes header;
    const quint32 total = 108 + static_cast<quint32>(records.size());
    header.u32(1).u32(108);
    header.u32(0).u32(0).u32(399).u32(299);   // bounds, device pixels
    header.u32(0).u32(0).u32(4000).u32(3000); // frame, 0.01 mm
    header.u32(0x464D4520).u32(0x10000).u32(total).u32(count).u16(3).u16(0);
    header.u32(0).u32(0).u32(0);              // no description, no palette
    header.u32(400).u32(300).u32(40).u32(30); // device pixels and millimetres
    header.u32(0).u32(0).u32(0).u32(40000).u32(30000);
    return header.data + records;
}

} // namespace testsupport
