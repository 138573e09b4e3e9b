// frmMain: the field strip's commands (next field number, numbering mode, inverse
// colours, compensation, series, fraction and key fields and where they sit, the
// font boxes) and the two refreshes the document calls, actual_frmmain and
// resetfrmmain. A change the program makes to a check box raises the same command
// as a click; MEOM and NIN keep the document's own writes from coming back to it.

#include "shell/main_window.h"

#include "document/form3.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/error_reporter.h"
#include "shell/required_document.h"
#include "shell/resource_pictures.h"
#include "shell/state.h"
#include "shell/twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace {

Integer CheckValue(const QCheckBox& box)
{
    return box.checkState() == Qt::Checked ? 1 : 0;
}

// Band i (1..4): its child and the width below which its controls do not fit.
constexpr double kBandThresholdTwips[5] = {0, 2750, 4300, 2450, 900};
constexpr size_t kBandMarker[5] = {0, 3, 2, 1, 0};

// Runs a band's marker rule whenever the band is resized.
class BandResizeWatcher : public QObject {
public:
    BandResizeWatcher(frmMain& owner, Integer band, QObject* parent) : QObject(parent), owner_(owner), band_(band) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            owner_.PlaceBandMarker(band_);
        return QObject::eventFilter(watched, event);
    }

private:
    frmMain& owner_;
    Integer band_;
};

// The series box starts grayed ("not set by any document"); once it holds a real
// state a click only turns it on or off.
void LeaveGrayOnFirstUse(QCheckBox& box)
{
    if (box.isTristate() && box.checkState() != Qt::PartiallyChecked)
        box.setTristate(false);
}

} // namespace

void frmMain::WireFieldStrip()
{
    connect(Text4.data(), &QLineEdit::textChanged, this, [this] { Text4_Change(); });
    connect(UpDown1.data(), &UpDownControl::valueChanged, this, [this] { UpDown1_Change(); });
    connect(Check1.data(), &QToolButton::toggled, this, [this] { Check1_Click(); });
    connect(inver.data(), &QToolButton::toggled, this, [this] { inver_Click(); });
    connect(CLAVEAUTO.data(), &QCheckBox::stateChanged, this, [this] { CLAVEAUTO_Click(); });
    connect(verseri.data(), &QCheckBox::pressed, this, [this] { LeaveGrayOnFirstUse(*verseri); });
    connect(verseri.data(), &QCheckBox::stateChanged, this, [this] {
        LeaveGrayOnFirstUse(*verseri);
        verseri_Click();
    });
    // Only a choice from the list is a command; the poll's writes are not.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    connect(FONT.data(), &QComboBox::activated, this, [this] { FONT_Click(); });
    connect(Combo1.data(), &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Image2.data(), &PictureLabel::clicked, this, [this] { Image2_Click(); });
    for (Integer i = 0; i < 2; ++i)
        connect(Image3[static_cast<size_t>(i)].data(), &PictureLabel::clicked, this, [this, i] { Image3_Click(i); });
    const std::array<QWidget*, 5> bands{nullptr, TBnumber.data(), Picture3.data(), Picture5.data(), Picture6.data()};
    for (Long b = 1; b <= 4; ++b)
        bands[static_cast<size_t>(b)]->installEventFilter(new BandResizeWatcher(*this, b, bands[static_cast<size_t>(b)]));
}

void frmMain::Text4_Change()
{
    Trapped([this] {
        const QString text = Text4->text();
        // An empty or half-typed number is left alone while the user types: the
        // spinner keeps its last good value.
        double whole = 0;
        if (!rt::TryParseNumber(text, whole))
            return;
        if (whole > 0) {
            const double wanted = std::min(rt::Val(text), static_cast<double>(UpDown1->maximum()));
            UpDown1->setValue(rt::CLng(wanted));
        } else {
            Text4->setText(QStringLiteral("1"));
        }
    });
}

void frmMain::UpDown1_Change()
{
    Text4->setText(rt::Str(static_cast<Long>(UpDown1->value())));
}

void frmMain::Check1_Click()
{
    Trapped([this] {
        if (MEOM)
            return;
        if (Form3* doc = ActiveDocument())
            doc->Deflector(3, Check1->isChecked() ? 1 : 0);
    });
}

void frmMain::CLAVEAUTO_Click()
{
    Trapped([this] {
        if (Form3* doc = ActiveDocument())
            doc->Deflector(4, CheckValue(*CLAVEAUTO));
    });
}

void frmMain::verseri_Click()
{
    Trapped([this] {
        if (Form3* doc = ActiveDocument())
            doc->Deflector(29, CheckValue(*verseri));
    });
}

void frmMain::FONT_Click()
{
    Trapped([] { RequireActiveDocument().Deflector(38); });
}

void frmMain::Combo1_Click()
{
    Trapped([] { RequireActiveDocument().Deflector(40); });
}

void frmMain::inver_Click()
{
    if (NIN)
        return;
    if (Form3* doc = ActiveDocument())
        doc->Deflector(49, inver->isChecked());
}

void frmMain::Image2_Click()
{
    Trapped([this] {
        Form3& doc = RequireActiveDocument();
        doc.Deflector(14);
        // Without a selection the click turns the document's automatic compensation
        // over; with one it gives or takes the compensation of the selected fields.
        const bool compensatedNow = doc.seleccionado == kNingunoSeleccionado ? PrefsActivo.comp : COMPENSADO;
        Image2->setPixmap(LoadResPicture(compensatedNow ? QStringLiteral("SCOMP") : QStringLiteral("COMP")));
        doc.Deflector(6, compensatedNow ? 1 : 0);
        if (doc.seleccionado != kNingunoSeleccionado)
            COMPENSADO = !compensatedNow;
    });
}

void frmMain::Image3_Click(Integer Index)
{
    Trapped([this, Index] {
        Image3[0]->setVisible(Index == 1);
        Image3[1]->setVisible(Index != 1);
        RequireActiveDocument().Deflector(11);
    });
}

void frmMain::PlaceBandMarker(Integer band)
{
    Trapped([this, band] {
        if (band < 1 || band > 4)
            rt::Raise(rt::ErrSubscriptOutOfRange);
        const std::array<QWidget*, 5> children{nullptr, TBnumber.data(), Picture3.data(), Picture5.data(),
                                               Picture6.data()};
        QWidget* child = children[static_cast<size_t>(band)];
        QLabel* marker = IMGVER[kBandMarker[band]];
        if (!child || !marker)
            return;
        marker->move(child->width() - marker->width() - TwX(child, 5), marker->y());
        marker->raise();
        marker->setVisible(child->width() < TwX(child, kBandThresholdTwips[band]));
    });
}

void frmMain::actual_frmmain(const QString& /*Fuente*/, const QString& /*TAM*/, Integer NEG, Integer ITA, Integer subr)
{
    tbToolBar->Buttons(9)->setChecked(NEG != 0);
    tbToolBar->Buttons(10)->setChecked(ITA != 0);
    tbToolBar->Buttons(11)->setChecked(subr != 0);
}

void frmMain::resetfrmmain()
{
    Trapped([this] {
        Form3* doc = ActiveDocument();
        if (!doc)
            return;
        doc->Deflector(14);
        Image2->setPixmap(LoadResPicture(PrefsActivo.comp ? QStringLiteral("COMP") : QStringLiteral("SCOMP")));
        tbToolBar->Buttons(9)->setChecked(PrefsActivo.negrita);
        tbToolBar->Buttons(10)->setChecked(PrefsActivo.cursiva);
        tbToolBar->Buttons(11)->setChecked(PrefsActivo.subrayado);
        const Integer alignment = PrefsActivo.alineacion;
        if (alignment == 0 || alignment == 6 || alignment == 2) {
            tbToolBar->Buttons(13)->setChecked(alignment == 0);
            tbToolBar->Buttons(14)->setChecked(alignment == 6);
            tbToolBar->Buttons(15)->setChecked(alignment == 2);
        }
    });
}
