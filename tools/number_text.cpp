/*
 * Turns numbers into the short texts the tool dialogs show, and shows refusals. The two text
 * functions add a leading zero to the text of rt::NumberText or rt::SingleText, and RefuseNumber
 * passes an error number's default description to RefuseText, which shows it and returns the focus
 * to the box.
 */
#include "tools/number_text.h"

#include "platform/services.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"

#include <QLineEdit>
#include <QWidget>

namespace {

QString WithLeadingZero(QString s)
{
    // ".25" becomes "0.25" and "-.5" becomes "-0.5"; any other text is returned as it was.
    if (s.startsWith(QLatin1Char('.')))
        s.prepend(QLatin1Char('0'));
    else if (s.startsWith(QLatin1String("-.")))
        s.insert(1, QLatin1Char('0'));
    return s;
}

} // namespace

QString ShortNumberText(double value)
{
    return WithLeadingZero(rt::NumberText(value));
}

QString ShortSingleText(float value)
{
    return WithLeadingZero(rt::SingleText(value));
}

bool LeadingNumberText(const QString& text, QString& out)
{
    try {
        // A raise from rt::Val comes before the assignment, so out keeps its value when false is
        // returned.
        out = ShortNumberText(rt::Val(text));
        return true;
    } catch (const rt::RuntimeError&) {
        return false;
    }
}

void RefuseNumber(QWidget* box, int errorNumber)
{
    RefuseText(box, rt::DefaultDescription(errorNumber));
}

void RefuseText(QWidget* box, const QString& why)
{
    platform::MsgBox(why, platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Velantrio"));
    if (!box)
        return;
    box->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
}
