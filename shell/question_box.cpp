/*
 * Shows the Yes / No / Cancel question held in TextoDialogo, centred on the primary screen, with
 * the prompt centred vertically in the space above a sunken separator line. CreateControls builds
 * the read-only prompt, the separator and three buttons at fixed twip positions. Form_Load then
 * translates the form, fills the prompt, counts its lines through PromptLineCount and places it.
 * Each button goes through Answer, which records dok and cierra and hides the box. The close box
 * and Esc leave the box open while it is loaded and visible.
 */
#include "shell/question_box.h"

#include "shell/localisation.h"
#include "shell/state.h"
#include "shell/twips.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace {
// Design geometry in twips.
constexpr double kPromptLeft = 210, kPromptTop = 135, kPromptWidth = 4980, kPromptHeight = 1200;
// Top of the separator line; the prompt is centred in the space between the window's top and this
// line.
constexpr double kFrameTop = 1440;
// Height in twips given to each laid-out prompt line when the prompt's height is worked out.
constexpr double kLineHeight = 255;
constexpr double kButtonWidth = 1515, kButtonHeight = 360, kButtonTop = 1575;
} // namespace

dialog::dialog() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("dialog"));
    // A fixed frame with a title and no close box.
    platform::SetFrame(this, platform::FrameKind::Dialog, false);
}

void dialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Velantrio"));
    // Fixed size, scaled from twips at the window's own scale, so the box cannot be resized.
    setFixedSize(TwX(this, 5385), TwY(this, 2010));

    text1 = new QTextEdit(this);
    text1->setObjectName(QStringLiteral("text1"));
    text1->setReadOnly(true);
    text1->setFrameShape(QFrame::NoFrame);
    text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text1->document()->setDocumentMargin(0);
    text1->viewport()->setAutoFillBackground(false);
    platform::PlaceTwips(text1, kPromptLeft, kPromptTop, kPromptWidth, kPromptHeight);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::HLine);
    Frame1->setFrameShadow(QFrame::Sunken);
    platform::PlaceTwips(Frame1, 105, kFrameTop, 5175, 75);

    // Every button gets its object name, a Tag property holding its number as text, and a place on
    // the common button row at its own left edge.
    auto button = [this](const char* name, const char* text, int tag, double left) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("Tag", QString::number(tag));
        platform::PlaceTwips(b, left, kButtonTop, kButtonWidth, kButtonHeight);
        return b;
    };
    OKButton = button("OKButton", "&Sí", 4, 255);
    Command1 = button("Command1", "&No", 5, 1935);
    CancelButton = button("CancelButton", "&Cancelar", 3, 3615);
    // Enter answers Yes.
    OKButton->setDefault(true);
    // Yes sets both dok and cierra, No sets only cierra, and Cancel sets neither.
    connect(OKButton.data(), &QPushButton::clicked, this, [this] { Answer(true, true); });
    connect(Command1.data(), &QPushButton::clicked, this, [this] { Answer(false, true); });
    connect(CancelButton.data(), &QPushButton::clicked, this, [this] { Answer(false, false); });
}

int dialog::PromptLineCount() const
{
    // Laid out on a copy at the box's width: the box itself may not be shown yet.
    std::unique_ptr<QTextDocument> doc(text1->document()->clone());
    // Wrapping at text1's current width makes the line count match what the prompt will show.
    doc->setTextWidth(text1->width());
    // Forces the layout, so every block has its lines counted before they are read.
    doc->documentLayout();
    int lines = 0;
    // A block with no layout, or with zero lines, counts as one line, and an empty prompt still
    // gives 1.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        lines += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
    return std::max(1, lines);
}

void dialog::Form_Load()
{
    TraduceFormulario(this);
    QString prompt = TextoDialogo;
    // "\r\n" is replaced before a lone '\r', so "a\r\nb" gives one break ("a\nb") rather than two.
    prompt.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text1->setPlainText(prompt);
    // Alignment applies to the selected paragraphs, so the whole text is selected first and then
    // the cursor goes back to the start so that nothing stays selected.
    text1->selectAll();
    text1->setAlignment(Qt::AlignHCenter);
    text1->moveCursor(QTextCursor::Start);

    const double dpiY = platform::LogicalDpi(this).y;
    const double promptHeight = PromptLineCount() * kLineHeight;
    // With 3 lines: 765 twips high, top = (1440 - 765) / 2 = 337.5. With 6 lines: 1530 twips, top
    // < 0, so the else branch runs.
    const double top = (kFrameTop - promptHeight) / 2;
    if (top > 0) {
        text1->setGeometry(text1->x(), TwipsToWholePixels(top, dpiY), text1->width(), TwipsToWholePixels(promptHeight, dpiY));
    } else {
        // A prompt too long for the space above the separator fills that space and
        // scrolls.
        text1->setGeometry(text1->x(), TwipsToWholePixels(kPromptTop, dpiY), text1->width(),
                           TwipsToWholePixels(kFrameTop - kPromptTop - 60, dpiY));
    }
    // Without a primary screen the box keeps its position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

void dialog::Answer(bool yes, bool closes)
{
    // The caller reads dok and cierra once the box has hidden.
    dok = yes;
    cierra = closes;
    hide();
}

void dialog::closeEvent(QCloseEvent* event)
{
    // Only the three buttons answer the question.
    if (IsLoaded() && isVisible())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void dialog::reject()
{
    // Esc is not an answer.
}
