/*
 * A modal message box with an OK, Yes/No or Yes/No/Cancel set of buttons, laid out in the units
 * Twips converts to and from pixels. setType must come before setMessage, because setMessage sizes
 * the label, asks computeLayout for positions based on the current type, and fixes the window
 * size. run first asks ModalAnswers for a preset answer and clicks the matching button without
 * showing the box; otherwise it runs the dialog. Every answer goes through press, which stores
 * m_keyword plus the English word and ends the dialog. Closing is refused until an answer exists.
 */
#include "SimpleMessageBox.h"

#include "framework/JapaneseFonts.h"
#include "framework/Twips.h"
#include "shared/ModalAnswers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <cmath>

namespace velmoro {

namespace {
constexpr int ButtonWidth = 1400;
constexpr int ButtonHeight = 375;
constexpr int Margin = 200;
constexpr int LabelLeft = 300;
constexpr int Gap = 100;

const QString WordOK = QStringLiteral("OK");
const QString WordYes = QStringLiteral("Yes");
const QString WordNo = QStringLiteral("No");
const QString WordCancel = QStringLiteral("Cancel");
} // namespace

// The width is the larger of the type's minimum and the label width, plus 600. For YesNo with
// labelWidth 2000: width 3500, yesLeft (3400/2) − 1400 = 300, noLeft 3600/2 = 1800, leaving a 100
// gap centred. For YesNoCancel with labelWidth 1000: width 5000, noLeft 1800, yesLeft 300,
// cancelLeft 3300.
SimpleMessageBox::Layout
SimpleMessageBox::computeLayout(int type, int labelWidth, int labelHeight, int buttonHeight, int titleBarHeight)
{
    Layout l;
    l.labelLeft = LabelLeft;
    l.labelTop = Margin;
    l.buttonTop = l.labelTop + labelHeight + Margin;
    l.buttonWidth = ButtonWidth;
    const int minimum = type == YesNo ? 2900 : type == YesNoCancel ? 4400 : 1400;
    l.width = (minimum > labelWidth ? minimum : labelWidth) + 600;
    // The height includes the title bar. With labelHeight 400, buttonTop is 200 + 400 + 200 = 800,
    // so the height is titleBar + 800 + 375 + 200.
    l.height = titleBarHeight + l.buttonTop + buttonHeight + Margin;
    l.okLeft = (l.width - ButtonWidth) / 2;
    if (type == YesNoCancel) {
        l.yesLeft = (l.width - ButtonWidth) / 2 - Gap - ButtonWidth;
        l.noLeft = (l.width - ButtonWidth) / 2;
        l.cancelLeft = (l.width + ButtonWidth) / 2 + Gap;
    } else {
        l.yesLeft = (l.width - Gap) / 2 - ButtonWidth;
        l.noLeft = (l.width + Gap) / 2;
    }
    return l;
}

int SimpleMessageBox::titleBarHeight()
{
    // Converts the style's title bar height in pixels to layout units and rounds it to the nearest
    // whole unit.
    const int pixels = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return static_cast<int>(std::lround(pixels * Twips::perPixel()));
}

SimpleMessageBox::SimpleMessageBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_message(new QLabel(QStringLiteral("Message"), this))
    , m_ok(new QPushButton(WordOK, this))
    , m_yes(new QPushButton(QStringLiteral("はい(&Y)"), this))
    , m_no(new QPushButton(QStringLiteral("いいえ(&N)"), this))
    , m_cancel(new QPushButton(QStringLiteral("キャンセル"), this))
{
    // Every button is created here and then shown or hidden by setMessage according to the type.
    // The initial resize only lasts until setMessage fixes the size.
    setFont(JapaneseFonts::font(JapaneseFonts::gothic(), 9));
    setModal(true);
    m_message->setObjectName(QStringLiteral("LMessage"));
    m_message->setAttribute(Qt::WA_TranslucentBackground);
    m_ok->setObjectName(QStringLiteral("BTOK"));
    m_yes->setObjectName(QStringLiteral("BTYes"));
    m_no->setObjectName(QStringLiteral("BTNo"));
    m_cancel->setObjectName(QStringLiteral("BTCancel"));
    connect(m_ok, &QPushButton::clicked, this, [this] { press(WordOK); });
    connect(m_yes, &QPushButton::clicked, this, [this] { press(WordYes); });
    connect(m_no, &QPushButton::clicked, this, [this] { press(WordNo); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { press(WordCancel); });
    resize(Twips::toPixels(4080), Twips::toPixels(2970));
}

void SimpleMessageBox::setType(int type)
{
    // Any value other than YesNo or YesNoCancel becomes OkOnly.
    m_type = (type == YesNo || type == YesNoCancel) ? type : OkOnly;
}

void SimpleMessageBox::setMessage(const QString& message)
{
    m_message->setText(message);
    // adjustSize must run before the layout, because the label's new width and height drive the
    // window width and the button row's top.
    m_message->adjustSize();
    const Layout l = computeLayout(m_type,
                                   Twips::fromPixels(m_message->width()),
                                   Twips::fromPixels(m_message->height()),
                                   ButtonHeight,
                                   titleBarHeight());
    m_message->move(Twips::toPixels(l.labelLeft), Twips::toPixels(l.labelTop));
    const auto place = [&](QPushButton* button, bool shown, int left) {
        button->setVisible(shown);
        button->setGeometry(Twips::toPixels(left),
                            Twips::toPixels(l.buttonTop),
                            Twips::toPixels(l.buttonWidth),
                            Twips::toPixels(ButtonHeight));
    };
    // Each button is positioned even when hidden; only the buttons for the current type become
    // visible.
    place(m_ok, m_type == OkOnly, l.okLeft);
    place(m_yes, m_type != OkOnly, l.yesLeft);
    place(m_no, m_type != OkOnly, l.noLeft);
    place(m_cancel, m_type == YesNoCancel, l.cancelLeft);
    // Qt sizes the inside of a window; the caption is not part of it.
    setFixedSize(Twips::toPixels(l.width), Twips::toPixels(l.height - titleBarHeight()));
}

QStringList SimpleMessageBox::choiceWords() const
{
    switch (m_type) {
    case YesNo:
        return {WordYes, WordNo};
    case YesNoCancel:
        return {WordYes, WordNo, WordCancel};
    default:
        return {WordOK};
    }
}

QString SimpleMessageBox::run()
{
    // The request carries the current title, text and choice words, so the title and message must
    // be set before run.
    const ModalRequest request{ModalRequest::Kind::MessageBox, windowTitle(), m_message->text(), choiceWords()};
    if (const auto preset = ModalAnswers::preset(request)) {
        // A box always answers: a word it has no button for presses the first one.
        QPushButton* button = buttonFor(*preset);
        (button ? button : buttonFor(choiceWords().first()))->click();
        // The click runs press synchronously, so m_reply is already set here without the dialog
        // ever being shown.
        return m_reply;
    }
    exec();
    return m_reply;
}

// An OkOnly box ignores Escape and stays open.
void SimpleMessageBox::reject()
{
    // Escape answers the box's way out, キャンセル or いいえ; a box with only OK waits for it.
    if (m_type == YesNoCancel)
        press(WordCancel);
    else if (m_type == YesNo)
        press(WordNo);
}

// Refusing a close while m_reply is empty means the window's close control cannot dismiss an
// unanswered box.
void SimpleMessageBox::closeEvent(QCloseEvent* event)
{
    if (m_reply.isEmpty())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void SimpleMessageBox::press(const QString& word)
{
    // The reply is set before done so that closeEvent, which checks m_reply, lets the dialog
    // close.
    m_reply = m_keyword + word;
    Q_EMIT formUnloaded();
    done(Accepted);
}

// Returns nullptr for any word outside the current type's choices, so run falls back to the first
// choice, Yes or OK.
QPushButton* SimpleMessageBox::buttonFor(const QString& word) const
{
    if (!choiceWords().contains(word))
        return nullptr;
    if (word == WordYes)
        return m_yes;
    if (word == WordNo)
        return m_no;
    if (word == WordCancel)
        return m_cancel;
    return m_ok;
}

} // namespace velmoro
