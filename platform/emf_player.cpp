// Enhanced metafiles, read with libuemf's record layouts and checks and drawn
// onto a QPainter. The drawing records of the common kinds are played; EMF+
// comments are skipped, so a dual file shows its plain drawing.

#include "platform/metafile_players.h"

#include <uemf.h>
#include <uemf_safe.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <vector>

namespace platform::metafile {

namespace {

// Records are read in place; the header is the largest fixed layout the player reads.
constexpr uint32_t kMinHeaderSize = 88;
// Font heights in logical units and glyph heights on the device.
constexpr int64_t kMaxFontPixels = 1 << 20;
// Text whose em square, mapped through the painter's world transform, is wider or taller than this
// is skipped.
constexpr double kMaxGlyphPixels = 4096;

template <class T>
const T* At(const char* record)
{
    // Has no bounds check of its own: records only reach it after Walk has passed them through
    // U_emf_record_safe and CountsFit, and ReadHeader copies instead.
    return reinterpret_cast<const T*>(record);
}

QColor Colour(const U_COLORREF& c)
{
    // The record's reserved byte is not read, so every colour is opaque.
    return QColor(c.Red, c.Green, c.Blue);
}

// Set only by ReadHeader; when ok is true, both frames have positive width and height.
struct Header {
    QRectF frameMm; // millimetres
    QRectF frameDevice;
    bool ok = false;
};

// Whether `count` items of `each` bytes from `offset` lie inside a record of
// `size` bytes, counted in 64 bits.
bool Holds(uint32_t size, uint64_t offset, uint64_t count, uint64_t each)
{
    // Dividing instead of multiplying keeps count * each from overflowing, and testing offset
    // first keeps size - offset from wrapping; with size 100, offset 28 and each 4, up to 18 items
    // fit.
    return offset <= size && count <= (size - offset) / each;
}

// The point counts of the records the player reads: libuemf's own checks
// multiply them in 32 bits, where a huge count wraps around to a small size.
bool CountsFit(uint32_t type, const char* rec, uint32_t size)
{
    // Other record types rely on U_emf_record_safe alone.
    switch (type) {
    case U_EMR_POLYGON16:
    case U_EMR_POLYLINE16:
    case U_EMR_POLYBEZIER16:
        return Holds(size, offsetof(U_EMRPOLYLINE16, apts), At<U_EMRPOLYLINE16>(rec)->cpts, sizeof(U_POINT16));
    case U_EMR_POLYGON:
    case U_EMR_POLYLINE:
        return Holds(size, offsetof(U_EMRPOLYLINE, aptl), At<U_EMRPOLYLINE>(rec)->cptl, sizeof(U_POINTL));
    case U_EMR_POLYPOLYGON16: {
        const auto* r = At<U_EMRPOLYPOLYGON16>(rec);
        const uint64_t counts = offsetof(U_EMRPOLYPOLYGON16, aPolyCounts);
        // The points start right after the nPolys counts; with nPolys = 2 they begin 8 bytes past
        // aPolyCounts.
        return Holds(size, counts, r->nPolys, sizeof(uint32_t))
               && Holds(size, counts + uint64_t{sizeof(uint32_t)} * r->nPolys, r->cpts, sizeof(U_POINT16));
    }
    default:
        return true;
    }
}

// Walks the records; `visit` sees each checked record (type, bytes, size).
template <class Visit>
bool Walk(const QByteArray& data, Visit&& visit)
{
    const char* begin = data.constData();
    const qsizetype total = data.size();
    qsizetype at = 0;
    // The loop needs 8 bytes at each step for the type and size, which are copied out because a
    // record can sit at any address in the buffer.
    while (at + 8 <= total) {
        uint32_t type = 0, size = 0;
        std::memcpy(&type, begin + at, 4);
        std::memcpy(&size, begin + at + 4, 4);
        // A size below 8 would be 0 or too short and could stall the walk; a size larger than what
        // is left would run past the data.
        if (size < 8 || size % 4 != 0 || size > static_cast<uint64_t>(total - at))
            return false;
        // libuemf's checks read the record's own counts and offsets against its size.
        if (!U_emf_record_safe(begin + at) || !CountsFit(type, begin + at, size))
            return false;
        // A visitor returning false ends the walk as a success.
        if (!visit(type, begin + at, size))
            return true;
        // The EOF record ends the walk even if bytes follow it.
        if (type == U_EMR_EOF)
            return true;
        at += size;
    }
    // The data ran out before an EOF record, or fewer than 8 bytes were left.
    return false;
}

Header ReadHeader(const QByteArray& data)
{
    Header h;
    if (data.size() < static_cast<qsizetype>(kMinHeaderSize))
        return h;
    U_EMRHEADER header;
    // Copies no more than the data holds.
    std::memcpy(&header, data.constData(), std::min<size_t>(sizeof header, static_cast<size_t>(data.size())));
    if (header.emr.iType != U_EMR_HEADER || header.dSignature != U_ENHMETA_SIGNATURE)
        return h;
    const auto& f = header.rclFrame;
    const double wMm = (static_cast<double>(f.right) - f.left) / 100.0;
    const double hMm = (static_cast<double>(f.bottom) - f.top) / 100.0;
    // Rejects empty or inverted frames (right <= left) and any reference device with a zero or
    // negative size.
    if (!(wMm > 0) || !(hMm > 0) || header.szlDevice.cx <= 0 || header.szlDevice.cy <= 0
        || header.szlMillimeters.cx <= 0 || header.szlMillimeters.cy <= 0)
        return h;
    // Device pixels per 0.01 mm of the reference device.
    const double kx = static_cast<double>(header.szlDevice.cx) / (header.szlMillimeters.cx * 100.0);
    // With a 1920-pixel, 320-mm-wide device, kx = 1920 / 32000 = 0.06, so a 100 mm frame (10000
    // units) is 600 device pixels wide.
    const double ky = static_cast<double>(header.szlDevice.cy) / (header.szlMillimeters.cy * 100.0);
    h.frameMm = QRectF(f.left / 100.0, f.top / 100.0, wMm, hMm);
    h.frameDevice = QRectF(f.left * kx, f.top * ky, wMm * 100 * kx, hMm * 100 * ky);
    h.ok = true;
    return h;
}

// The drawing state of one playback.
class Player {
public:
    Player(QPainter& painter, const QTransform& deviceToTarget) : p_(painter), deviceToTarget_(deviceToTarget)
    {
        // Width 0 is Qt's one-pixel cosmetic pen.
        s_.pen = QPen(Qt::black, 0);
        s_.brush = QBrush(Qt::white);
        // Puts the starting pen, brush and identity mapping on the painter before the first
        // record.
        Apply();
    }

    bool Play(uint32_t type, const char* rec, uint32_t size);

private:
    // A created pen, brush or font stored by its handle; kind picks the member that Select copies
    // into the state.
    struct Object {
        enum Kind { Pen, Brush, Font } kind;
        QPen pen;
        QBrush brush;
        QFont font;
        int escapement = 0;
    };
    // Everything a SaveDC snapshot holds; the object table is not part of it, so RestoreDC does
    // not bring back deleted objects.
    struct State {
        uint32_t mapMode = U_MM_TEXT;
        QPointF winOrg, vpOrg;
        QSizeF winExt{1, 1}, vpExt{1, 1};
        QPen pen;
        QBrush brush;
        QFont font;
        int escapement = 0;
        QColor textColour = Qt::black;
        uint32_t textAlign = 0;
        QPointF current;
    };

    QTransform LogicalToDevice() const
    {
        const State& s = s_;
        double sx = 1, sy = 1;
        switch (s.mapMode) {
        // Only these two modes read the extents; every other mode keeps a scale of 1 and uses the
        // origins alone.
        case U_MM_ANISOTROPIC:
        case U_MM_ISOTROPIC:
            if (s.winExt.width() == 0 || s.winExt.height() == 0)
                return QTransform();
            sx = s.vpExt.width() / s.winExt.width();
            sy = s.vpExt.height() / s.winExt.height();
            if (s.mapMode == U_MM_ISOTROPIC) {
                // Isotropic keeps both signs but uses the smaller magnitude: window 1000x1000 with
                // viewport 500x-250 gives sx 0.5 and sy -0.25, hence 0.25 and -0.25.
                const double m = std::min(std::abs(sx), std::abs(sy));
                sx = sx < 0 ? -m : m;
                sy = sy < 0 ? -m : m;
            }
            break;
        default:
            break;
        }
        // The point is shifted by -winOrg, scaled, then shifted by vpOrg.
        QTransform t;
        t.translate(s.vpOrg.x(), s.vpOrg.y());
        t.scale(sx, sy);
        t.translate(-s.winOrg.x(), -s.winOrg.y());
        return t;
    }
    void Apply()
    {
        // In Qt's product the logical mapping applies first and deviceToTarget_ second; the
        // mapping records only change s_, so each drawing record calls this first.
        p_.setWorldTransform(LogicalToDevice() * deviceToTarget_);
        p_.setPen(s_.pen);
        p_.setBrush(s_.brush);
    }
    void Select(uint32_t handle);
    template <class P>
    static QPolygonF Points(const P* pts, uint32_t count)
    {
        QPolygonF poly;
        poly.reserve(static_cast<int>(count));
        for (uint32_t i = 0; i < count; ++i)
            poly << QPointF(pts[i].x, pts[i].y);
        return poly;
    }
    // Normalised so that a box written right to left or bottom to top still draws.
    static QRectF Rect(const U_RECTL& r) { return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)).normalized(); }
    void Text(const char* rec, uint32_t size);
    void Dib(const char* rec, uint32_t size, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits,
             const QRectF& dest, const QRectF& src);

    // A bit block copy: its own bitmap, or the brush where it has none.
    template <class R>
    void Blit(const char* rec, uint32_t size, const R* r, const QRectF& src)
    {
        Apply();
        const QRectF dest(r->Dest.x, r->Dest.y, r->cDest.x, r->cDest.y);
        // A zero-sized bitmap info means the record has no source, so the destination is filled
        // with the current brush.
        if (r->cbBmiSrc == 0)
            p_.fillRect(dest, s_.brush);
        else
            Dib(rec, size, r->offBmiSrc, r->cbBmiSrc, r->offBitsSrc, r->cbBitsSrc, dest, src);
    }

    // A reference: the painter must outlive the player.
    QPainter& p_;
    QTransform deviceToTarget_;
    State s_;
    // SaveDC snapshots, capped at 1024 by Play.
    std::vector<State> saved_;
    // Keyed by record handle; creating an object on a handle already in use replaces the old one.
    std::map<uint32_t, Object> objects_;
};

void Player::Select(uint32_t handle)
{
    // Stock handles carry the U_STOCK_OBJECT bit; stock handles other than these brushes and pens
    // change nothing.
    if (handle & U_STOCK_OBJECT) {
        switch (handle) {
        case U_WHITE_BRUSH: s_.brush = QBrush(Qt::white); break;
        case U_LTGRAY_BRUSH: s_.brush = QBrush(QColor(0xC0, 0xC0, 0xC0)); break;
        case U_GRAY_BRUSH: s_.brush = QBrush(QColor(0x80, 0x80, 0x80)); break;
        case U_DKGRAY_BRUSH: s_.brush = QBrush(QColor(0x40, 0x40, 0x40)); break;
        case U_BLACK_BRUSH: s_.brush = QBrush(Qt::black); break;
        case U_NULL_BRUSH: s_.brush = QBrush(Qt::NoBrush); break;
        case U_WHITE_PEN: s_.pen = QPen(Qt::white, 0); break;
        case U_BLACK_PEN: s_.pen = QPen(Qt::black, 0); break;
        case U_NULL_PEN: s_.pen = QPen(Qt::NoPen); break;
        default: break;
        }
        return;
    }
    const auto it = objects_.find(handle);
    // An unknown or deleted handle leaves the state unchanged.
    if (it == objects_.end())
        return;
    // Only s_ changes here; the painter sees it at the next Apply, or, for the font, when Text
    // reads it.
    switch (it->second.kind) {
    case Object::Pen: s_.pen = it->second.pen; break;
    case Object::Brush: s_.brush = it->second.brush; break;
    case Object::Font:
        s_.font = it->second.font;
        s_.escapement = it->second.escapement;
        break;
    }
}

void Player::Text(const char* rec, uint32_t size)
{
    const auto* r = At<U_EMREXTTEXTOUTW>(rec);
    const U_EMRTEXT& t = r->emrtext;
    // Summed in 64 bits so that a huge offset plus 2 * nChars cannot wrap below size.
    const uint64_t end = static_cast<uint64_t>(t.offString) + 2ULL * t.nChars;
    if (t.nChars == 0 || end > size)
        return;
    std::vector<char16_t> chars(t.nChars);
    // Copied out because the string can be unaligned in the record.
    std::memcpy(chars.data(), rec + t.offString, 2ULL * t.nChars);
    const QString text = QString::fromUtf16(chars.data(), static_cast<qsizetype>(chars.size()));
    // Glyphs are rasterised at their size on the device: a height beyond any
    // page is not drawn (the font engine cannot make such glyphs).
    const double em = s_.font.pixelSize();
    // Maps the em square through the transform Apply set: a 12-pixel font under a scale of 500 is
    // 6000 device pixels, over the limit.
    const QRectF glyph = p_.worldTransform().mapRect(QRectF(0, 0, em, em));
    if (!(glyph.width() <= kMaxGlyphPixels && glyph.height() <= kMaxGlyphPixels))
        return;
    p_.save();
    p_.setFont(s_.font);
    p_.setPen(s_.textColour);
    const QFontMetricsF m(s_.font);
    QPointF at(t.ptlReference.x, t.ptlReference.y);
    // Places the reference point at the origin so that rotation and alignment are taken around it.
    p_.translate(at);
    if (s_.escapement != 0)
        p_.rotate(-(s_.escapement / 10.0)); // negated as a Double: the lowest Long has no negative
    double x = 0;
    const double width = m.horizontalAdvance(text);
    // The centre value contains the right bit, so it is tested whole and first.
    if ((s_.textAlign & U_TA_CENTER) == U_TA_CENTER)
        x = -width / 2;
    else if (s_.textAlign & U_TA_RIGHT)
        x = -width;
    // The default (top) alignment puts the top of the text at the reference point, so the baseline
    // sits one ascent below it.
    double y = m.ascent();
    if ((s_.textAlign & U_TA_BASELINE) == U_TA_BASELINE)
        y = 0;
    else if (s_.textAlign & U_TA_BOTTOM)
        y = -m.descent();
    // Filled as outlines: the font engine's glyph cache fails on some of the
    // stretched and turned transforms a metafile can set.
    QPainterPath outline;
    outline.addText(QPointF(x, y), s_.font, text);
    p_.fillPath(outline, s_.textColour);
    p_.restore();
}

void Player::Dib(const char* rec, uint32_t size, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits,
                 const QRectF& dest, const QRectF& src)
{
    // 40 bytes is the smallest bitmap info header; both offset ranges are checked in 64 bits
    // against the record.
    if (cbBmi < 40 || static_cast<uint64_t>(offBmi) + cbBmi > size || static_cast<uint64_t>(offBits) + cbBits > size)
        return;
    // A bitmap file around the record's bitmap info and bits.
    QByteArray file;
    // The 14-byte file header is followed by info and bits: with cbBmi 40 and cbBits 1024 the file
    // is 1078 bytes and the bits start at 54.
    const uint32_t fileSize = 14 + cbBmi + cbBits;
    file.reserve(static_cast<qsizetype>(fileSize));
    auto put32 = [&file](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    file.append("BM", 2);
    put32(fileSize);
    put32(0);
    put32(14 + cbBmi);
    file.append(rec + offBmi, cbBmi);
    file.append(rec + offBits, cbBits);
    QImage image;
    // A bitmap Qt cannot decode is not drawn.
    if (!image.loadFromData(file, "BMP"))
        return;
    // An empty source rectangle draws the whole image.
    const QRectF source = src.isEmpty() ? QRectF(image.rect()) : src;
    p_.drawImage(dest, image, source);
}

bool Player::Play(uint32_t type, const char* rec, uint32_t size)
{
    switch (type) {
    // The mapping records only update s_; drawing records pick them up through Apply.
    case U_EMR_SETMAPMODE: s_.mapMode = At<U_EMRSETMAPMODE>(rec)->iMode; break;
    case U_EMR_SETWINDOWEXTEX: {
        const auto& e = At<U_EMRSETWINDOWEXTEX>(rec)->szlExtent;
        s_.winExt = QSizeF(e.cx, e.cy);
        break;
    }
    case U_EMR_SETWINDOWORGEX: {
        const auto& o = At<U_EMRSETWINDOWORGEX>(rec)->ptlOrigin;
        s_.winOrg = QPointF(o.x, o.y);
        break;
    }
    case U_EMR_SETVIEWPORTEXTEX: {
        const auto& e = At<U_EMRSETVIEWPORTEXTEX>(rec)->szlExtent;
        s_.vpExt = QSizeF(e.cx, e.cy);
        break;
    }
    case U_EMR_SETVIEWPORTORGEX: {
        const auto& o = At<U_EMRSETVIEWPORTORGEX>(rec)->ptlOrigin;
        s_.vpOrg = QPointF(o.x, o.y);
        break;
    }
    case U_EMR_SAVEDC:
        // SaveDC records past 1024 are dropped, yet each RestoreDC still pops one level.
        if (saved_.size() < 1024)
            saved_.push_back(s_);
        break;
    case U_EMR_RESTOREDC:
        // Pops one level; the record's relative level is not read.
        if (!saved_.empty()) {
            s_ = saved_.back();
            saved_.pop_back();
        }
        break;
    case U_EMR_CREATEPEN: {
        const auto* r = At<U_EMRCREATEPEN>(rec);
        Object o{Object::Pen, {}, {}, {}, 0};
        if ((r->lopn.lopnStyle & U_PS_STYLE_MASK) == U_PS_NULL)
            o.pen = QPen(Qt::NoPen);
        else
            o.pen = QPen(Colour(r->lopn.lopnColor), std::max(0, r->lopn.lopnWidth.x));
        objects_[r->ihPen] = o;
        break;
    }
    case U_EMR_EXTCREATEPEN: {
        const auto* r = At<U_EMREXTCREATEPEN>(rec);
        Object o{Object::Pen, {}, {}, {}, 0};
        if ((r->elp.elpPenStyle & U_PS_STYLE_MASK) == U_PS_NULL)
            o.pen = QPen(Qt::NoPen);
        else
            o.pen = QPen(Colour(r->elp.elpColor), r->elp.elpWidth);
        objects_[r->ihPen] = o;
        break;
    }
    case U_EMR_CREATEBRUSHINDIRECT: {
        const auto* r = At<U_EMRCREATEBRUSHINDIRECT>(rec);
        Object o{Object::Brush, {}, {}, {}, 0};
        // Every style other than null is drawn as a solid brush of lbColor.
        o.brush = r->lb.lbStyle == U_BS_NULL ? QBrush(Qt::NoBrush) : QBrush(Colour(r->lb.lbColor));
        objects_[r->ihBrush] = o;
        break;
    }
    case U_EMR_EXTCREATEFONTINDIRECTW: {
        const auto* r = At<U_EMREXTCREATEFONTINDIRECTW>(rec);
        const U_LOGFONT& lf = r->elfw.elfLogFont;
        int n = 0;
        // The face name ends at the first NUL or after U_LF_FACESIZE units.
        while (n < U_LF_FACESIZE && lf.lfFaceName[n])
            ++n;
        std::vector<char16_t> face(lf.lfFaceName, lf.lfFaceName + n);
        QFont font(QString::fromUtf16(face.data(), n));
        // The height is in logical units: the painter's transform scales it.
        font.setPixelSize(static_cast<int>(std::clamp<int64_t>(std::abs(int64_t{lf.lfHeight}), 1, kMaxFontPixels)));
        font.setWeight(lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
        font.setItalic(lf.lfItalic != 0);
        font.setUnderline(lf.lfUnderline != 0);
        font.setStrikeOut(lf.lfStrikeOut != 0);
        // The escapement is in tenths of a degree, as Text divides it.
        Object o{Object::Font, {}, {}, font, lf.lfEscapement};
        objects_[r->ihFont] = o;
        break;
    }
    case U_EMR_SELECTOBJECT: Select(At<U_EMRSELECTOBJECT>(rec)->ihObject); break;
    // The state keeps its own copy of a selected object, so deleting it does not change what is
    // drawn.
    case U_EMR_DELETEOBJECT: objects_.erase(At<U_EMRDELETEOBJECT>(rec)->ihObject); break;
    case U_EMR_SETTEXTCOLOR: s_.textColour = Colour(At<U_EMRSETTEXTCOLOR>(rec)->crColor); break;
    case U_EMR_SETTEXTALIGN: s_.textAlign = At<U_EMRSETTEXTALIGN>(rec)->iMode; break;
    case U_EMR_MOVETOEX: {
        const auto& pt = At<U_EMRMOVETOEX>(rec)->ptl;
        s_.current = QPointF(pt.x, pt.y);
        break;
    }
    case U_EMR_LINETO: {
        const auto& pt = At<U_EMRLINETO>(rec)->ptl;
        Apply();
        p_.drawLine(s_.current, QPointF(pt.x, pt.y));
        // LineTo moves the current point to its end, so the next line starts there.
        s_.current = QPointF(pt.x, pt.y);
        return true;
    }
    case U_EMR_RECTANGLE: Apply(); p_.drawRect(Rect(At<U_EMRRECTANGLE>(rec)->rclBox)); return true;
    case U_EMR_ELLIPSE: Apply(); DrawEllipse(p_, Rect(At<U_EMRELLIPSE>(rec)->rclBox)); return true;
    case U_EMR_ROUNDRECT: {
        const auto* r = At<U_EMRROUNDRECT>(rec);
        Apply();
        // The corner size is a full ellipse, halved into radii.
        p_.drawRoundedRect(Rect(r->rclBox), r->szlCorner.cx / 2.0, r->szlCorner.cy / 2.0);
        return true;
    }
    case U_EMR_POLYGON16:
    case U_EMR_POLYLINE16:
    case U_EMR_POLYBEZIER16: {
        const auto* r = At<U_EMRPOLYLINE16>(rec);
        const QPolygonF poly = Points(r->apts, r->cpts);
        Apply();
        if (type == U_EMR_POLYGON16) {
            p_.drawPolygon(poly);
        } else if (type == U_EMR_POLYLINE16) {
            p_.drawPolyline(poly);
        } else if (poly.size() >= 4) {
            QPainterPath path(poly[0]);
            for (int i = 1; i + 2 < poly.size(); i += 3)
                path.cubicTo(poly[i], poly[i + 1], poly[i + 2]);
            p_.strokePath(path, s_.pen);
        }
        return true;
    }
    case U_EMR_POLYGON:
    case U_EMR_POLYLINE: {
        const auto* r = At<U_EMRPOLYLINE>(rec);
        const QPolygonF poly = Points(r->aptl, r->cptl);
        Apply();
        if (type == U_EMR_POLYGON)
            p_.drawPolygon(poly);
        else
            p_.drawPolyline(poly);
        return true;
    }
    case U_EMR_POLYPOLYGON16: {
        const auto* r = At<U_EMRPOLYPOLYGON16>(rec);
        // The points begin right after the nPolys counts, where CountsFit checked them.
        const auto* pts = reinterpret_cast<const U_POINT16*>(r->aPolyCounts + r->nPolys);
        QPainterPath path;
        uint32_t start = 0;
        for (uint32_t i = 0; i < r->nPolys; ++i) {
            // CountsFit only checked that cpts points fit, so a count that would pass cpts ends
            // the loop: counts {3, 4} with cpts 5 keep only the first polygon.
            if (static_cast<uint64_t>(start) + r->aPolyCounts[i] > r->cpts)
                break;
            path.addPolygon(Points(pts + start, r->aPolyCounts[i]));
            // Each polygon is closed as its own subpath.
            path.closeSubpath();
            start += r->aPolyCounts[i];
        }
        Apply();
        p_.drawPath(path);
        return true;
    }
    // Apply comes first because Text sizes glyphs through the painter's world transform.
    case U_EMR_EXTTEXTOUTW: Apply(); Text(rec, size); return true;
    case U_EMR_STRETCHDIBITS: {
        const auto* r = At<U_EMRSTRETCHDIBITS>(rec);
        Apply();
        Dib(rec, size, r->offBmiSrc, r->cbBmiSrc, r->offBitsSrc, r->cbBitsSrc,
            QRectF(r->Dest.x, r->Dest.y, r->cDest.x, r->cDest.y), QRectF(r->Src.x, r->Src.y, r->cSrc.x, r->cSrc.y));
        return true;
    }
    case U_EMR_BITBLT: {
        const auto* r = At<U_EMRBITBLT>(rec);
        // A plain block copy has no source size of its own, so the source rectangle takes the
        // destination's size.
        Blit(rec, size, r, QRectF(r->Src.x, r->Src.y, r->cDest.x, r->cDest.y));
        return true;
    }
    case U_EMR_STRETCHBLT: {
        const auto* r = At<U_EMRSTRETCHBLT>(rec);
        Blit(rec, size, r, QRectF(r->Src.x, r->Src.y, r->cSrc.x, r->cSrc.y));
        return true;
    }
    // Any other record, EMF+ comments included, passes without drawing.
    default: break;
    }
    return true;
}

} // namespace

bool LooksLikeEmf(const QByteArray& data)
{
    if (data.size() < static_cast<qsizetype>(kMinHeaderSize))
        return false;
    uint32_t type = 0, signature = 0;
    std::memcpy(&type, data.constData(), 4);
    // The signature sits at byte 40 of the header, after the 8-byte record head and the two
    // 16-byte rectangles.
    std::memcpy(&signature, data.constData() + 40, 4);
    return type == U_EMR_HEADER && signature == U_ENHMETA_SIGNATURE;
}

bool EmfSizeMm(const QByteArray& data, double& widthMm, double& heightMm)
{
    const Header h = ReadHeader(data);
    // The visitor never stops, so every record is checked and a file without a clean EOF fails.
    if (!h.ok || !Walk(data, [](uint32_t, const char*, uint32_t) { return true; }))
        return false;
    widthMm = h.frameMm.width();
    heightMm = h.frameMm.height();
    return true;
}

bool PlayEmf(const QByteArray& data, QPainter& painter, const QRectF& target)
{
    const Header h = ReadHeader(data);
    if (!h.ok)
        return false;
    QTransform toTarget;
    toTarget.translate(target.x(), target.y());
    // Maps the frame onto target: frame (0,0,600,400) onto target (10,20,300,200) scales by 0.5,
    // so device (600,400) lands at (310,220); ReadHeader keeps the frame widths above zero.
    toTarget.scale(target.width() / h.frameDevice.width(), target.height() / h.frameDevice.height());
    toTarget.translate(-h.frameDevice.x(), -h.frameDevice.y());
    painter.save();
    const QTransform base = painter.worldTransform();
    // Clipping to target keeps drawing outside the frame off the page.
    painter.setClipRect(target, Qt::IntersectClip);
    // The caller's transform applies after toTarget, so the metafile follows whatever transform
    // the painter already had.
    Player player(painter, toTarget * base);
    const bool ok = Walk(data, [&player](uint32_t type, const char* rec, uint32_t size) { return player.Play(type, rec, size); });
    painter.restore();
    // Records before a malformed one have already been drawn when this returns false.
    return ok;
}

} // namespace platform::metafile
