/*
 * Draws the maker's note as one painted page with a single real button on top. One time value,
 * m_time, sets how far each piece has arrived, and m_fade scales the opacity of the whole page
 * when it leaves. The first show starts a ticker that feeds clock time to setTime(), which updates
 * the button and asks for a repaint; paintEvent() then works out the layout from m_time alone.
 * Without animation the time starts at the end, so the page is complete at once.
 */
#include "welcome/views/CreatorNote.h"

#include "about/AboutBrand.h"
#include "platform/Clock.h"
#include "settings/views/ViewColours.h"
#include "welcome/CreatorNoteText.h"

#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QIcon>
#include <QPainter>
#include <QPushButton>
#include <QKeyEvent>
#include <QTextLayout>
#include <QTimer>

namespace {

// 60 steps a second while pieces arrive.
constexpr int kNoteTickMs = 16;
constexpr double kNoteWidth = 680;
constexpr double kNoteParagraphWidth = 680;

// The secondary text colour stands in for the theme: light text means a dark background, so the
// ink is the pale violet there and the deep one otherwise.
QColor noteInk(const QWidget *widget)
{
    return ViewColours::secondary(widget).lightness() > 128 ? QColor(0xA898F5) : QColor(0x4B3BB0);
}

QFont noteSerif(double points, QFont::Weight weight = QFont::Normal)
{
    QFont font(QStringList{QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif")});
    font.setStyleHint(QFont::Serif);
    // Qt refuses a pixel size of zero or less, hence the floor of 1.
    font.setPixelSize(qMax(1, qRound(points)));
    font.setWeight(weight);
    return font;
}

}

CreatorNote::CreatorNote(bool animate, std::function<void()> start, QWidget *parent)
    : QWidget(parent), m_animate(animate), m_start(std::move(start)), m_time(animate ? 0 : CreatorNoteText::kEnd)
{
    setObjectName(QStringLiteral("creatorNote"));
    setAccessibleName(tr("A Note from the Creator"));
    m_button = new QPushButton(tr("Start using Quendo"), this);
    m_button->setObjectName(QStringLiteral("startUsing"));
    m_button->setDefault(true);
    m_button->setMinimumSize(190, 38);
    m_buttonFade = new QGraphicsOpacityEffect(m_button);
    m_button->setGraphicsEffect(m_buttonFade);
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_start && m_button->isEnabled())
            m_start();
    });
    // Lets the page itself take keyboard focus, so that keyPressEvent() can pass Return on to the
    // button.
    setFocusPolicy(Qt::StrongFocus);
    m_ticker = new QTimer(this);
    m_ticker->setInterval(kNoteTickMs);
    connect(m_ticker, &QTimer::timeout, this, &CreatorNote::tick);
    // Has to come after the button and its effect exist, since setTime() uses both.
    setTime(m_time);
}

// A pair of stars marks words drawn in italics and ink, so translations must keep the stars in
// pairs. A paragraph's place in the list also picks its arrival time.
QStringList CreatorNote::paragraphs()
{
    return {tr("Thank you for choosing Quendo. I made it for people like you, who want the files "
               "on their computer to feel calm, clear and their own."),
            tr("*Smart Downloads* tidies your Downloads and shows you the plan first. *Workspaces* gather a project’s "
               "folders, files and links without moving a thing. *Smart Clean* finds space to free, and nothing "
               "leaves without you."),
            tr("And the little things: *Peek* with Space, the *Drop Shelf* at the top of the screen, *Bookmarks*, "
               "*Markdown* that reads like a page, and for developers, two panes, git, AI agents and packages. Each "
               "one shaped with attention to the details that matter."),
            tr("This is only the start. If something breaks, or you wish Quendo did more, tell me from the Help menu: "
               "Report a Bug, or Suggest a Feature. I read every message, and your ideas shape what comes next.")};
}

QString CreatorNote::makerFirstName()
{
    // The About window's build setting names the maker; the note signs with the first name.
    return QStringLiteral(QUENDO_MAKER_NAME).section(u' ', 0, 0);
}

void CreatorNote::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A negative m_shownAt means the clock has not begun. Hiding and showing the page again
    // therefore keeps the first start and does not replay the arrival.
    if (m_animate && m_shownAt < 0) {
        m_shownAt = Clock::shared().monotonic();
        m_ticker->start();
    }
    placeButton();
}

void CreatorNote::keyPressEvent(QKeyEvent *event)
{
    // Return presses the button once it is there.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_button->isEnabled()) {
        m_button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CreatorNote::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButton();
}

void CreatorNote::tick()
{
    // Measured from the clock, not counted in ticks: a delayed tick makes the pieces jump ahead
    // but does not lengthen the animation.
    setTime(Clock::shared().monotonic() - m_shownAt);
    if (m_time >= CreatorNoteText::kEnd && m_fade >= 1)
        m_ticker->stop();
}

void CreatorNote::setTime(double seconds)
{
    m_time = std::min(seconds, CreatorNoteText::kEnd);
    // The button shares the arrival time of the closing words. It is disabled until that arrival
    // begins, which also holds back Return, and it can be pressed while still fading in.
    const double shown = CreatorNoteText::arrival(m_time, CreatorNoteText::kClosingAt);
    m_buttonFade->setOpacity(shown * m_fade);
    m_button->setEnabled(shown > 0);
    placeButton();
    update();
}

void CreatorNote::leave()
{
    // The page fades out over 0.3 s as the welcome grows into the browser window.
    auto *fade = new QTimer(this);
    const double from = Clock::shared().monotonic();
    fade->setInterval(kNoteTickMs);
    connect(fade, &QTimer::timeout, this, [this, fade, from] {
        const double x = std::clamp((Clock::shared().monotonic() - from) / 0.3, 0.0, 1.0);
        // The square makes the fade start slowly: after 0.15 s x is 0.5 and the opacity is still
        // 0.75.
        m_fade = 1 - x * x;
        // The time stays as it is; the call is there to apply the new m_fade to the button and
        // repaint the page.
        setTime(m_time);
        if (x >= 1)
            fade->stop();
    });
    fade->start();
}

void CreatorNote::placeButton()
{
    // Same left edge as in paintEvent(), so the button's right side lines up with the text column.
    // At a width of 900 the column runs from 110 to 790.
    const double left = (width() - kNoteWidth) / 2;
    const double lift = 10 * (1 - CreatorNoteText::arrival(m_time, CreatorNoteText::kClosingAt));
    m_button->move(int(left + kNoteWidth - m_button->width()), int(height() - 110 + lift));
}

void CreatorNote::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_fade);
    const double left = (width() - kNoteWidth) / 2;
    double y = 36;
    const QColor primary = ViewColours::primary(this);
    const QColor secondary = ViewColours::secondary(this);
    const QColor inkColour = noteInk(this);
    // Sets the painter's opacity as a side effect and returns how far below its final place the
    // piece sits. Call it before drawing each piece, because the opacity holds until the next
    // call. At an arrival of 0.25 the piece has a quarter of the page's opacity and sits 7.5
    // lower.
    auto arrive = [&](double at) {
        const double x = CreatorNoteText::arrival(m_time, at);
        painter.setOpacity(m_fade * x);
        return 10 * (1 - x);
    };

    // The icon.
    double lift = arrive(CreatorNoteText::kIconAt);
    const QPixmap icon = QIcon(QStringLiteral(":/icons/quendo.svg")).pixmap(QSize(54, 54), devicePixelRatioF());
    // The source rectangle is in the pixmap's own pixels, so on a 2x screen 108 pixels are drawn
    // into 54 units and stay sharp.
    painter.drawPixmap(QRectF(left, y + lift, 54, 54), icon, icon.rect());
    y += 54 + 14;

    // The title.
    lift = arrive(CreatorNoteText::kTitleAt);
    painter.setFont(noteSerif(31, QFont::DemiBold));
    painter.setPen(primary);
    painter.drawText(QRectF(left, y + lift, kNoteWidth, 40), Qt::AlignLeft | Qt::AlignVCenter, tr("A Note from the Creator"));
    y += 40 + 18;

    // The paragraphs, their starred words in italics and ink.
    const QStringList texts = paragraphs();
    const QFont letter = noteSerif(17);
    QFont italic = letter;
    italic.setItalic(true);
    for (int i = 0; i < texts.size(); ++i) {
        lift = arrive(CreatorNoteText::paragraphAt(i));
        QString plain;
        QList<QTextLayout::FormatRange> formats;
        for (const CreatorNoteText::Piece &piece : CreatorNoteText::pieces(texts.at(i))) {
            if (piece.italic) {
                QTextCharFormat format;
                format.setFont(italic);
                format.setForeground(inkColour);
                // The range starts at the length gathered so far, so it must be added before the
                // piece's text: after "And " an italic piece starts at 4.
                formats.append({int(plain.size()), int(piece.text.size()), format});
            }
            plain += piece.text;
        }
        QTextLayout layout(plain, letter);
        layout.setFormats(formats);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        double height = 0;
        const double leading = 7;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(kNoteParagraphWidth);
            line.setPosition(QPointF(0, height));
            height += line.height() + leading;
        }
        layout.endLayout();
        painter.setPen(primary);
        layout.draw(&painter, QPointF(left, y + lift));
        // The loop adds leading after the last line too, so it is taken off again. Two lines of 20
        // give 54, then 47, and y moves on by 63 with the gap.
        y += height - leading + 16;
    }
    // Replaces the gap of 16 after the last paragraph with one of 22.
    y += 22 - 16;

    // The portrait's place: the program's icon in a ring (no portrait of a person ships).
    lift = arrive(CreatorNoteText::kPortraitAt);
    const QRectF portrait(left, y + lift, 66, 66);
    QPainterPath circle;
    circle.addEllipse(portrait);
    painter.fillPath(circle.translated(0, 4), QColor(0, 0, 0, 40));
    painter.fillPath(circle, palette().color(QPalette::Window));
    painter.drawPixmap(portrait.adjusted(9, 9, -9, -9), icon, icon.rect());
    painter.setPen(QPen(palette().color(QPalette::Window), 3));
    // Inset by half the pen's width of 3, so the ring's outer edge meets the circle and does not
    // spill over it.
    painter.drawEllipse(portrait.adjusted(1.5, 1.5, -1.5, -1.5));

    // The closing words, the signature and the role.
    const double textLeft = left + 66 + 18;
    lift = arrive(CreatorNoteText::kClosingAt);
    painter.setFont(letter);
    painter.setPen(primary);
    painter.drawText(QRectF(textLeft, y - 6 + lift, 300, 20), Qt::AlignLeft | Qt::AlignVCenter, tr("With care,"));
    // The signature takes only the page's fade, with no lift or arrival opacity: it appears by
    // being drawn along its length.
    painter.setOpacity(m_fade);
    const QRectF signature(textLeft - 8, y + 8, 236, 88.5);
    for (CreatorNoteText::Stroke stroke : {CreatorNoteText::Stroke::name, CreatorNoteText::Stroke::line}) {
        const double drawn = CreatorNoteText::strokeDrawn(stroke, m_time);
        if (drawn <= 0)
            continue;
        const QPainterPath path = CreatorNoteText::signature(stroke, signature);
        QPen pen(inkColour, stroke == CreatorNoteText::Stroke::name ? 2.3 : 1.7, Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        // Trimmed to the drawn share of its length.
        QPainterPath trimmed;
        const int steps = 400;
        // With half of the stroke drawn, last is 200 and the line ends at 0.5 of the path.
        // Dividing by the fixed 400 keeps earlier points in place from frame to frame, so the
        // stroke only grows at its tip.
        const int last = int(steps * drawn);
        for (int s = 0; s <= last; ++s) {
            const QPointF point = path.pointAtPercent(double(s) / steps);
            if (s == 0)
                trimmed.moveTo(point);
            else
                trimmed.lineTo(point);
        }
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(trimmed);
    }
    // Restores an arrival opacity after the signature, which left the painter at the page's own.
    lift = arrive(CreatorNoteText::kRoleAt);
    QFont role = font();
    role.setPixelSize(12);
    painter.setFont(role);
    painter.setPen(secondary);
    painter.drawText(QRectF(textLeft, y + 84 + lift, 300, 18), Qt::AlignLeft | Qt::AlignVCenter, tr("Creator of Quendo"));
}
