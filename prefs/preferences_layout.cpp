// frmprefs: the page size and indents, the work block's divisions, the area
// margins and the clone zones with their preview.

#include "prefs/preferences_dialog.h"

#include "document/preferences_file.h"
#include "platform/services.h"
#include "prefs/preference_texts.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/localisation.h"
#include "shell/state.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <cmath>

using prefs::LeadingValue;

using prefs::PlainText;
using prefs::ShortText;

namespace {

double Value(const QLineEdit* box)
{
    return LeadingValue(box->text());
}

QString TwoDecimals(double value)
{
    return rt::Format(value, QStringLiteral("0.00"));
}

// A zone's extent from its near edge to the far corner's value: the distance,
// so a reversed pair still shows a zone of the right size starting at the near edge.
float Extent(float nearEdge, float farEdge)
{
    return farEdge > nearEdge ? farEdge - nearEdge : nearEdge - farEdge;
}

// What the window derives from the block: a zone's far corner, one area less the
// far margin, as recalcula_zonas writes it.
double FarCorner(const Preferencias& p, bool across)
{
    const double area = across ? p.H / (std::fabs(static_cast<double>(p.Dh)) + 1)
                               : p.V / (std::fabs(static_cast<double>(p.dV)) + 1);
    return LeadingValue(TwoDecimals(area - (across ? p.MARGEND : p.PIE)));
}

// One area along a direction and its far margin, all a far corner is derived from.
bool SameArea(const Preferencias& a, const Preferencias& b, bool across)
{
    return across ? a.H == b.H && a.Dh == b.Dh && a.MARGEND == b.MARGEND
                  : a.V == b.V && a.dV == b.dV && a.PIE == b.PIE;
}

// A value the document's preferences hold as it is.
bool Holds(double Preferencias::* field, double value)
{
    return AcceptableReal(field, value) && LimitReadReal(field, value) == value;
}

// Everything the block and the zones' far corners are derived from.
bool SamePageAndAreas(const Preferencias& a, const Preferencias& b)
{
    return a.anchopapel == b.anchopapel && a.altopapel == b.altopapel && a.sangriaizq == b.sangriaizq
        && a.sangriasup == b.sangriasup && SameArea(a, b, true) && SameArea(a, b, false);
}

} // namespace

// Page size and indents.

std::array<double, 6> frmprefs::PageBoxes() const
{
    std::array<double, 6> boxes{};
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = Value(Text1[i]);
    return boxes;
}

void frmprefs::DerivePageAtClick(Preferencias& into, const Preferencias& document, const Preferencias& edited) const
{
    if (SamePageAndAreas(document, filledDocument_))
        return;
    // The boxes: 0 top, 1 left, 2 bottom, 3 right indent, 4 width, 5 height. The
    // user's own edits stand; every other box is the document's page now.
    const std::array<double, 6> typed = PageBoxes();
    const std::array<double, 6> held{document.sangriasup,
                                     document.sangriaizq,
                                     document.altopapel - document.sangriasup - document.V,
                                     document.anchopapel - document.sangriaizq - document.H,
                                     document.anchopapel,
                                     document.altopapel};
    std::array<double, 6> page{};
    std::array<bool, 6> changed{};
    for (size_t i = 0; i < page.size(); ++i) {
        changed[i] = typed[i] != filledPage_[i];
        page[i] = changed[i] ? typed[i] : held[i];
    }
    into.sangriasup = page[0];
    into.sangriaizq = page[1];
    into.anchopapel = page[4];
    into.altopapel = page[5];
    // The block follows the boxes while it stays positive, as it does in the window,
    // and within what a sheet lays out: an indent the document took meanwhile (the
    // origin tool's may be negative) can widen it beyond what the window checked.
    const double across = page[4] - page[1] - page[3];
    const double down = page[5] - page[0] - page[2];
    into.H = (changed[1] || changed[3] || changed[4]) && Holds(&Preferencias::H, across) ? across : document.H;
    into.V = (changed[0] || changed[2] || changed[5]) && Holds(&Preferencias::V, down) ? down : document.V;
    // A far corner the window wrote from its own area, not one the user typed,
    // follows the area the document now takes; where that is the document's own
    // area, the document's corner stands.
    const struct {
        double Preferencias::*field;
        bool across;
    } corners[] = {{&Preferencias::x2h, true}, {&Preferencias::x2v, true}, {&Preferencias::y2h, false},
                   {&Preferencias::y2v, false}};
    for (const auto& c : corners)
        if (edited.*c.field != shown_.*c.field && edited.*c.field == FarCorner(edited, c.across))
            into.*c.field = SameArea(into, document, c.across) ? document.*c.field : FarCorner(into, c.across);
}

void frmprefs::Text1_Change(int index)
{
    if (Rellenando)
        return;
    if (index == 1 || index == 3 || index == 4) {
        const double w = Value(Text1[4]) - Value(Text1[1]) - Value(Text1[3]);
        if (w > 0)
            H->setCaption(PlainText(w));
    }
    if (index == 0 || index == 2 || index == 5) {
        const double h = Value(Text1[5]) - Value(Text1[0]) - Value(Text1[2]);
        if (h > 0)
            V->setCaption(PlainText(h));
    }
}

void frmprefs::Text1_Click(int index)
{
    if (index == 4 || index == 5)
        TamanoTecleado = true;
}

void frmprefs::Text1_LostFocus(int index)
{
    if (index != 4 && index != 5)
        return;
    const double stored = index == 4 ? shown_.anchopapel : shown_.altopapel;
    if (Value(Text1[static_cast<size_t>(index)]) != stored && TamanoTecleado) {
        Tipo->setCaption(QStringLiteral("Definido por el usuario"));
        TamanoTecleado = false;
    }
}

void frmprefs::AreaSide_Change(bool across, bool always)
{
    if (Rellenando)
        return;
    const double block = LeadingValue((across ? H : V)->Caption());
    const double divisions = Value(across ? Dh : dV);
    const bool sized = block > 0 && divisions > -1;
    if (sized) {
        const auto side = static_cast<float>(block / (divisions + 1) / 10);
        if (across)
            Picture3->setPicture2Width(side);
        else
            Picture3->setPicture2Height(side);
    }
    if (sized || always)
        recalcula_zonas();
}

void frmprefs::H_Change()
{
    AreaSide_Change(true, false);
}

void frmprefs::V_Change()
{
    AreaSide_Change(false, false);
}

void frmprefs::ExchangeTexts(QLineEdit* a, QLineEdit* b)
{
    const QString kept = a->text();
    a->setText(b->text());
    b->setText(kept);
}

void frmprefs::orient_Click(int index)
{
    const size_t other = index == 0 ? 1 : 0;
    orient[other]->raise();
    orient[other]->show();
    orient[static_cast<size_t>(index)]->hide();
    Rellenando = true;
    {
        const QString kept = H->Caption();
        H->setCaption(V->Caption());
        V->setCaption(kept);
    }
    ExchangeTexts(Text1[5], Text1[4]);
    ExchangeTexts(Text1[1], Text1[0]);
    ExchangeTexts(Text1[2], Text1[3]);
    Rellenando = false;
    Dh_Change();
    dV_Change();
}

// Divisions and zones.

void frmprefs::Dh_Change()
{
    AreaSide_Change(true, true);
}

void frmprefs::dV_Change()
{
    AreaSide_Change(false, true);
}

void frmprefs::recalcula_zonas()
{
    const QSizeF area = UnsignedArea();
    x2h->setText(TwoDecimals(area.width() - Value(MARGEND)));
    y2h->setText(TwoDecimals(area.height() - Value(PIE)));
    x2v->setText(TwoDecimals(area.width() - Value(MARGEND)));
    y2v->setText(TwoDecimals(area.height() - Value(PIE)));
    ShowAreaSize();
}

QSizeF frmprefs::UnsignedArea() const
{
    return {LeadingValue(H->Caption()) / (std::fabs(Value(Dh)) + 1),
            LeadingValue(V->Caption()) / (std::fabs(Value(dV)) + 1)};
}

void frmprefs::ShowAreaSize()
{
    const QSizeF area = UnsignedArea();
    // Written as the caption first reads ("210 x 297 mm"): a blank each side of the x.
    Label8->setText(QStringLiteral("Documento limitado a:     ") + TwoDecimals(area.width()) + QStringLiteral(" x ") +
                    TwoDecimals(area.height()) + QStringLiteral(" mm."));
}

void frmprefs::Picture2_Resize()
{
    const MmBox& a = Picture3->Picture2();
    Picture3->movePicture2((Picture3->ScaleWidth() - a.Width) / 2, (Picture3->ScaleHeight() - a.Height) / 2);
}

bool frmprefs::CustomZones() const
{
    return Option2[1]->isChecked();
}

namespace {
// The area the margins must fit: the block over the strict division count plus
// one. A count that is not a number, or -1, gives no area and no test.
std::optional<double> AreaOf(double block, const QString& divisions)
{
    double d = 0;
    if (!rt::TryParseNumber(divisions, d) || d + 1 == 0)
        return std::nullopt;
    return block / (d + 1);
}
} // namespace

std::optional<double> frmprefs::AreaWidth() const
{
    return AreaOf(LeadingValue(H->Caption()), Dh->text());
}

std::optional<double> frmprefs::AreaHeight() const
{
    return AreaOf(LeadingValue(V->Caption()), dV->text());
}

void frmprefs::RefuseMargin(QLineEdit* box, int message)
{
    platform::MsgBox(Texto(message), platform::vbOKOnly | platform::vbExclamation, Texto(984));
    box->setText(QStringLiteral("0"));
}

// A top or left margin moves the near edge of both zones to it.
void frmprefs::NearMargin_Change(QLineEdit* margin, QLineEdit* opposite, bool down, int warning, QLineEdit* first,
                                 QLineEdit* second)
{
    if (CustomZones())
        return;
    const auto area = down ? AreaHeight() : AreaWidth();
    if (!area)
        return;
    if (!(*area - Value(opposite) >= Value(margin))) {
        RefuseMargin(margin, warning);
        return;
    }
    const float edge = static_cast<float>(Value(margin) / 10);
    for (MmBox* shape : {&Picture3->Shape4, &Picture3->Shape3})
        (down ? shape->Top : shape->Left) = edge;
    Picture3->update();
    const float placed = down ? Picture3->Shape4.Top : Picture3->Shape4.Left;
    first->setText(TwoDecimals(static_cast<double>(placed) * 10));
    second->setText(first->text());
}

// A bottom or right margin moves the far edge of both zones to it.
void frmprefs::FarMargin_Change(QLineEdit* margin, QLineEdit* opposite, bool down, int warning, QLineEdit* first,
                                QLineEdit* second)
{
    if (CustomZones())
        return;
    const auto area = down ? AreaHeight() : AreaWidth();
    if (!area)
        return;
    if (!(*area - Value(opposite) >= Value(margin))) {
        RefuseMargin(margin, warning);
        return;
    }
    const float edge = static_cast<float>((*area - Value(margin)) / 10);
    for (MmBox* shape : {&Picture3->Shape4, &Picture3->Shape3})
        (down ? shape->Height : shape->Width) = edge - (down ? shape->Top : shape->Left);
    Picture3->update();
    if (down)
        first->setText(TwoDecimals(*area - Value(margin)));
    else
        first->setText(ShortText((Picture3->Shape4.Left + Picture3->Shape4.Width) * 10.0f));
    second->setText(first->text());
}

void frmprefs::CABECERA_Change()
{
    NearMargin_Change(CABECERA, PIE, true, 983, y1v, y1h);
}

void frmprefs::PIE_Change()
{
    FarMargin_Change(PIE, CABECERA, true, 988, y2h, y2v);
}

void frmprefs::MARGENI_Change()
{
    NearMargin_Change(MARGENI, MARGEND, false, 987, x1h, x1v);
}

void frmprefs::MARGEND_Change()
{
    FarMargin_Change(MARGEND, MARGENI, false, 986, x2v, x2h);
}

void frmprefs::Option2_Click(int index)
{
    const std::array<QLineEdit*, 8> boxes = {x1h, y1h, x2h, y2h, x1v, y1v, x2v, y2v};
    auto place = [](MmBox& shape, double x1, double y1, double x2, double y2) {
        shape.Left = static_cast<float>(x1 / 10);
        shape.Top = static_cast<float>(y1 / 10);
        shape.Height = Extent(shape.Top, static_cast<float>(y2 / 10));
        shape.Width = Extent(shape.Left, static_cast<float>(x2 / 10));
    };
    if (index == 1) {
        place(Picture3->Shape4, Value(x1h), Value(y1h), Value(x2h), Value(y2h));
        place(Picture3->Shape3, Value(x1v), Value(y1v), Value(x2v), Value(y2v));
    } else {
        const double areaW = AreaWidth().value_or(LeadingValue(H->Caption()));
        const double areaH = AreaHeight().value_or(LeadingValue(V->Caption()));
        for (MmBox* shape : {&Picture3->Shape4, &Picture3->Shape3})
            place(*shape, Value(MARGENI), Value(CABECERA), areaW - Value(MARGEND), areaH - Value(PIE));
    }
    Picture3->update();
    for (QLineEdit* box : boxes)
        box->setEnabled(index == 1);
}

void frmprefs::ZoneBox_Change(QLineEdit* box)
{
    const bool horizontalZone = box == x1h || box == y1h || box == x2h || box == y2h;
    MmBox& shape = horizontalZone ? Picture3->Shape4 : Picture3->Shape3;
    const bool isX = box == x1h || box == x2h || box == x1v || box == x2v;
    const bool nearCorner = box == x1h || box == y1h || box == x1v || box == y1v;
    if (nearCorner) {
        if (Rellenando)
            return;
        (isX ? shape.Left : shape.Top) = static_cast<float>(Value(box) / 10);
    }
    QLineEdit* farBox = isX ? (horizontalZone ? x2h : x2v) : (horizontalZone ? y2h : y2v);
    const float e = static_cast<float>(Value(farBox) / 10);
    if (isX)
        shape.Width = Extent(shape.Left, e);
    else
        shape.Height = Extent(shape.Top, e);
    Picture3->update();
}
