#!/usr/bin/env python3
"""Writes the seed inputs of the wmf and emf fuzz targets: small metafiles built
record by record, together touching every record kind the players draw.

Run from the repository root: tests/fuzz/metafile_seeds.py
"""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def dib_1x1(blue, green, red):
    """A 1 x 1 bitmap, 24 bits a pixel: its info header and its bits."""
    info = struct.pack("<IiiHHIIiiII", 40, 1, 1, 1, 24, 0, 4, 2835, 2835, 0, 0)
    return info, bytes([blue, green, red, 0])


# ---- Windows metafiles: 16-bit words, record size in words ----

def wmf_record(function, *words, tail=b""):
    body = struct.pack("<%dH" % len(words), *[w & 0xFFFF for w in words]) + tail
    if len(body) % 2:
        body += b"\0"
    return struct.pack("<IH", 3 + len(body) // 2, function) + body


def colour(r, g, b):
    value = r | (g << 8) | (b << 16)
    return [value & 0xFFFF, value >> 16]


def wmf(records, placeable=True, objects=8, box=(400, 300)):
    records = b"".join(records) + wmf_record(0x0000)
    largest, at = 0, 0
    while at < len(records):
        (size,) = struct.unpack_from("<I", records, at)
        largest = max(largest, size)
        at += size * 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, 9 + len(records) // 2, objects, largest, 0)
    if not placeable:
        return header + records
    # A 40 x 30 mm frame by default, in tenths of a millimetre (254 units an inch).
    head = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, box[0], box[1], 254, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", head):
        checksum ^= word
    return head + struct.pack("<H", checksum) + header + records


def wmf_seeds():
    frame = [wmf_record(0x020B, 0, 0), wmf_record(0x020C, 300, 400)]
    red_brush = wmf_record(0x02FC, 0, *colour(255, 0, 0), 0)
    blue_pen = wmf_record(0x02FA, 0, 3, 0, *colour(0, 0, 255))
    select = lambda i: wmf_record(0x012D, i)
    shapes = frame + [
        red_brush, select(0), blue_pen, select(1),
        wmf_record(0x041B, 300, 200, 0, 0),                      # rectangle
        wmf_record(0x0418, 280, 380, 150, 220),                  # ellipse
        wmf_record(0x0214, 10, 10), wmf_record(0x0213, 290, 390),  # move, line
        wmf_record(0x0817, 100, 300, 100, 200, 200, 300, 0, 200),  # arc
        wmf_record(0x081A, 250, 300, 250, 200, 300, 300, 200, 200),  # pie
        wmf_record(0x0830, 50, 400, 50, 300, 100, 400, 0, 300),  # chord
        wmf_record(0x0324, 3, 10, 10, 100, 10, 50, 80),          # polygon
        wmf_record(0x0325, 3, 10, 200, 100, 200, 50, 280),       # polyline
        wmf_record(0x0538, 2, 3, 3, 200, 10, 260, 10, 230, 60, 300, 10, 360, 10, 330, 60),  # poly-polygon
        wmf_record(0x041F, *colour(0, 128, 0), 150, 150),        # pixel
        wmf_record(0x01F0, 1),                                   # delete the pen
    ]
    write("wmf", "shapes_placeable", wmf(shapes))
    write("wmf", "shapes_plain", wmf(shapes, placeable=False))

    face = b"Liberation Sans\0"
    font = wmf_record(0x02FB, (-60) & 0xFFFF, 0, 0, 0, 700, 0x0001, 0x0000, 0x0000, tail=face)
    text = frame + [
        font, select(0),
        wmf_record(0x0209, *colour(0, 0, 0)),                    # text colour
        wmf_record(0x0102, 1),                                   # transparent background
        wmf_record(0x0521, 2, tail=b"HH" + struct.pack("<HH", 100, 220)),  # text out
    ]
    write("wmf", "text", wmf(text))

    # Text turned under a frame one unit wide and ten thousand high: its glyphs land
    # on the device thinner than a pixel.
    turned = wmf_record(0x02FB, (-100) & 0xFFFF, 0, 228, 228, 700, 0x0001, 0x0000, 0x0000, tail=face)
    squeezed = [turned, select(0), wmf_record(0x0521, 2, tail=b"HH" + struct.pack("<HH", 1, 1))]
    write("wmf", "text_squeezed", wmf(squeezed, box=(1, 10000)))

    info, bits = dib_1x1(0, 0, 255)
    picture = frame + [
        wmf_record(0x0F43, *[0x0020, 0x00CC], 0, 1, 1, 0, 0, 300, 200, 0, 0, tail=info + bits),  # stretched DIB
    ]
    write("wmf", "bitmap", wmf(picture))


# ---- Enhanced metafiles: 32-bit words, record size in bytes ----

def emr(kind, payload=b""):
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def u32(*values):
    return struct.pack("<%dI" % len(values), *[v & 0xFFFFFFFF for v in values])


def u16(*values):
    return struct.pack("<%dH" % len(values), *[v & 0xFFFF for v in values])


def rgb(r, g, b):
    return r | (g << 8) | (b << 16)


BOUNDS = u32(0, 0, 399, 299)


def emf(records, handles=8, frame=(0, 0, 4000, 3000), device=(400, 300, 40, 30)):
    """frame in 0.01 mm; device: its size in pixels, then in millimetres."""
    records = b"".join(records) + emr(14, u32(0, 16, 20))
    total = 108 + len(records)
    count = 1
    at = 0
    while at < len(records):
        size = struct.unpack_from("<I", records, at + 4)[0]
        count += 1
        at += size
    header = u32(1, 108) + BOUNDS + u32(*frame)
    header += u32(0x464D4520, 0x10000, total, count) + u16(handles, 0)
    header += u32(0, 0, 0) + u32(*device) + u32(0, 0, 0, device[2] * 1000, device[3] * 1000)
    return header + records


def emf_seeds():
    shapes = [
        emr(17, u32(8)),                                         # anisotropic mapping
        emr(9, u32(800, 600)), emr(10, u32(0, 0)),               # window extent, origin
        emr(11, u32(400, 300)), emr(12, u32(0, 0)),              # viewport extent, origin
        emr(33),                                                 # save
        emr(39, u32(1, 0, rgb(255, 0, 0), 0)),                   # brush 1
        emr(37, u32(1)),
        emr(38, u32(2, 0, 4, 0, rgb(0, 0, 255))),                # pen 2
        emr(37, u32(2)),
        emr(43, u32(0, 0, 400, 600)),                            # rectangle
        emr(42, u32(420, 300, 780, 580)),                        # ellipse
        emr(44, u32(420, 20, 780, 280, 40, 40)),                 # rounded rectangle
        emr(27, u32(10, 10)), emr(54, u32(790, 590)),            # move, line
        emr(34, u32(0xFFFFFFFF)),                                # restore
        emr(86, BOUNDS + u32(3) + u16(10, 10, 100, 10, 50, 80)),        # polygon16
        emr(87, BOUNDS + u32(3) + u16(10, 200, 100, 200, 50, 280)),     # polyline16
        emr(85, BOUNDS + u32(4) + u16(200, 200, 250, 100, 300, 300, 350, 200)),  # bezier16
        emr(91, BOUNDS + u32(2, 6, 3, 3) + u16(200, 10, 260, 10, 230, 60, 300, 10, 360, 10, 330, 60)),
        emr(3, BOUNDS + u32(3, 500, 500, 600, 500, 550, 580)),   # polygon
        emr(4, BOUNDS + u32(3, 500, 100, 600, 100, 550, 180)),   # polyline
        emr(95, u32(3, 0, 0, 0, 0) + u32(0x00010000, 3, 0, rgb(0, 128, 0), 0, 0)),  # extended pen 3
        emr(37, u32(3)),
        emr(54, u32(10, 590)),
        emr(40, u32(3)),                                         # delete it
        emr(37, u32(0x80000008)),                                # stock null pen
        emr(37, u32(0x80000004)),                                # stock black brush
    ]
    write("emf", "shapes", emf(shapes))

    face = "Liberation Sans".encode("utf-16-le")
    logfont = u32((-100) & 0xFFFFFFFF, 0, 900, 0, 400) + bytes([0, 1, 0, 0, 0, 0, 0, 0]) + face
    logfont = logfont.ljust(320, b"\0")
    text = [
        emr(82, u32(1) + logfont),                               # font 1, turned 90 degrees
        emr(37, u32(1)),
        emr(24, u32(rgb(0, 0, 0))),                              # text colour
        emr(22, u32(6)),                                         # centred
        emr(84, BOUNDS + u32(1) + struct.pack("<ff", 0, 0)
            + u32(220, 100, 2, 76, 0, 0, 0, 0, 0, 80) + u16(ord("H"), ord("H")) + u32(60, 60)),
    ]
    write("emf", "text", emf(text))

    info, bits = dib_1x1(255, 0, 0)
    stretch = BOUNDS + u32(0, 0, 0, 0, 1, 1, 80, 40, 120, 4, 0, 0x00CC0020, 200, 300)
    blit_fill = BOUNDS + u32(200, 0, 200, 300, 0x00F00021, 0, 0) + struct.pack("<6f", 1, 0, 0, 1, 0, 0)
    blit_fill += u32(0, 0, 0, 0, 0, 0)
    picture = [
        emr(81, stretch + info + bits),                          # stretched DIB
        emr(39, u32(1, 0, rgb(0, 255, 0), 0)),
        emr(37, u32(1)),
        emr(76, blit_fill),                                      # block filled with the brush
    ]
    write("emf", "bitmap", emf(picture))

    # An ellipse two thousand million pixels across on the device, whose right edge
    # crosses the box: a 0.32 mm frame on a device of 100 pixels a millimetre is as
    # wide as the fuzz target's 32-pixel box, and the mapping scales 256 times, so the
    # ellipse lands on whole pixels, where the raster engine would walk its outline.
    far = [
        emr(17, u32(8)),                                         # anisotropic mapping
        emr(9, u32(1, 1)), emr(11, u32(256, 256)),               # window, viewport extent
        emr(12, u32(16, 16)),                                    # viewport origin
        emr(39, u32(1, 0, rgb(255, 0, 0), 0)), emr(37, u32(1)),  # red brush
        emr(42, u32(-7999999, -4000000, 0, 4000000)),            # ellipse
    ]
    write("emf", "ellipse_far_beyond_the_box", emf(far, frame=(0, 0, 32, 32), device=(100, 100, 1, 1)))


if __name__ == "__main__":
    wmf_seeds()
    emf_seeds()
