/*
 * Builds what explains the sample workspace: a banner with two buttons, a card with one tip, and
 * an outline around the widget a tip speaks of. Banner and card change nothing in the workspace
 * themselves; their buttons call the functions the owner gave them. A card's tip is fixed when it
 * is built, so picking another calls `choose` with its index and leaves it to the owner to show a
 * new card. The ring knows nothing of the card: it watches its target and the widgets between
 * target and host, and works out its place anew when one of them moves, resizes, shows or hides.
 */
#include "workspaces/views/SampleViews.h"

#include "platform/Symbols.h"
#include "settings/MotionStyle.h"
#include "settings/ThemePalette.h"
#include "settings/views/ViewColours.h"
#include "workspaces/SampleWorkspace.h"
#include "workspaces/views/WorkspaceLook.h"

#include <QBoxLayout>
#include <QEvent>
#include <QVariantAnimation>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

quint32 accentRGB()
{
    // Packs the colour as 0xRRGGBB for tintButton, leaving out alpha: red 10, green 132, blue 255
    // give 0x0A84FF.
    const QColor accent = ViewColours::accent();
    return (quint32(accent.red()) << 16) | (quint32(accent.green()) << 8) | quint32(accent.blue());
}

QLabel *secondaryText(const QString &text, double points, QWidget *parent)
{
    // `parent` both owns the label and supplies the palette its secondary colour is taken from.
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(WorkspaceLook::font(points));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ViewColours::secondary(parent));
    label->setPalette(palette);
    return label;
}

}

SampleBanner::SampleBanner(std::function<void()> remove, std::function<void()> makeOwn, QWidget *parent)
    : QWidget(parent)
    , m_remove(new QPushButton(tr("Remove Sample", "The sample workspace banner's button that removes it"), this))
    , m_makeOwn(new QPushButton(tr("Make My Own…", "The sample workspace banner's button that starts a new workspace"), this))
{
    setObjectName(QStringLiteral("sampleBanner"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    auto *symbol = new QLabel(this);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("sparkles"), 14, ViewColours::accent(), devicePixelRatioF()));
    row->addWidget(symbol);
    //: Keep the <b> around the start: the first words are bold
    const QString text = tr("<b>A sample workspace</b> to look around. Its files are made-up ones kept inside Quendo, not yours.");
    auto *note = secondaryText(text, 12.5, this);
    // The format is set outright so that the bold tags are read as markup. The accessible name has
    // them removed, or a screen reader could speak them.
    note->setTextFormat(Qt::RichText);
    note->setAccessibleName(QString(text).remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>")));
    // The stretch gives the note the spare width, which keeps both buttons at the right edge.
    row->addWidget(note, 1);
    row->addSpacing(8);
    row->addWidget(m_remove);
    WorkspaceLook::tintButton(m_makeOwn, accentRGB());
    row->addWidget(m_makeOwn);
    // An empty function is allowed: the click then does nothing.
    connect(m_remove, &QPushButton::clicked, this, [remove = std::move(remove)] {
        if (remove)
            remove();
    });
    connect(m_makeOwn, &QPushButton::clicked, this, [makeOwn = std::move(makeOwn)] {
        if (makeOwn)
            makeOwn();
    });
}

void SampleBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = ViewColours::accent();
    // Fill and border are translucent accents, so the page's background shows through. The half
    // point inset keeps the 1 point border sharp and inside the widget.
    painter.setBrush(ViewColours::withAlpha(accent, 0.09));
    painter.setPen(QPen(ViewColours::withAlpha(accent, 0.22), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

SampleTipCard::SampleTipCard(int tip, std::function<void(int)> choose, std::function<void()> hide, QWidget *parent)
    : QWidget(parent), m_tip(tip), m_next(nullptr)
{
    setObjectName(QStringLiteral("sampleTipCard"));
    setAccessibleName(tr("Sample workspace tips", "Accessibility: the sample workspace's tips card"));
    setFixedWidth(320);
    const QList<SampleWorkspace::Tip> tips = SampleWorkspace::tips();
    const int count = int(tips.size());
    // Wraps an index from either side, since % keeps the sign in C++: with 5 tips, 7 becomes 2,
    // and -1 becomes (-1 + 5) % 5 = 4. The test avoids dividing by zero when there are no tips.
    if (count > 0)
        m_tip = ((tip % count) + count) % count;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->setSpacing(5);
    // `this->` is needed because the local layout `header` hides the method of that name. The
    // method reads m_tip, so the wrapping above must come first.
    auto *title = new QLabel(this->header(), this);
    title->setFont(WorkspaceLook::font(11, QFont::Bold));
    QPalette accent = title->palette();
    accent.setColor(QPalette::WindowText, ViewColours::accent());
    title->setPalette(accent);
    header->addWidget(title);
    header->addStretch(1);
    for (int i = 0; i < count; ++i) {
        auto *dot = new QToolButton(this);
        dot->setAutoRaise(true);
        // The 2 point margin in the style leaves a 7 point dot inside the 11 point button, and the
        // margin still takes clicks.
        dot->setFixedSize(11, 11);
        dot->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 3px; background: %1; margin: 2px; }")
                               .arg((i == m_tip ? ViewColours::accent()
                                                : ViewColours::withAlpha(ViewColours::primary(this), 0.18))
                                        .name(QColor::HexArgb)));
        dot->setToolTip(tips.at(i).title);
        //: Accessibility: a dot of the tips card; the values are the tip's number and title
        dot->setAccessibleName(tr("Tip %1: %2").arg(i + 1).arg(tips.at(i).title));
        // Captures this dot's own index. The colours of the dots aren't changed by the click; they
        // follow m_tip as it was at construction.
        connect(dot, &QToolButton::clicked, this, [choose, i] { choose(i); });
        header->addWidget(dot);
    }
    auto *close = new QToolButton(this);
    close->setAutoRaise(true);
    close->setIcon(Symbols::icon(QStringLiteral("xmark"), ViewColours::secondary(this)));
    close->setIconSize(QSize(9, 9));
    close->setFixedSize(18, 18);
    close->setToolTip(tr("Hide the tips", "The close button of the sample workspace's tips"));
    close->setAccessibleName(close->toolTip());
    // `hide` is the constructor's parameter here, not QWidget::hide(): the click tells the owner,
    // and the card doesn't hide itself.
    connect(close, &QToolButton::clicked, this, [hide] { hide(); });
    header->addSpacing(4);
    header->addWidget(close);
    column->addLayout(header);
    if (count > 0) {
        auto *tipTitle = new QLabel(tips.at(m_tip).title, this);
        tipTitle->setFont(WorkspaceLook::font(14.5, QFont::Bold));
        tipTitle->setWordWrap(true);
        column->addWidget(tipTitle);
        column->addWidget(secondaryText(tips.at(m_tip).text, 12.5, this));
    }
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->addStretch(1);
    const bool last = m_tip == count - 1;
    m_next = new QPushButton(last ? tr("Start Again", "The tips card's button on the last tip")
                                  : tr("Next Tip", "The tips card's button"),
                             this);
    WorkspaceLook::tintButton(m_next, accentRGB());
    // After the last tip the modulo leads back to the first: with 5 tips, index 4 gives (4 + 1) %
    // 5 = 0. Without tips it asks for 0 instead of dividing by zero.
    connect(m_next, &QPushButton::clicked, this, [this, choose, count] { choose(count > 0 ? (m_tip + 1) % count : 0); });
    buttons->addWidget(m_next);
    column->addLayout(buttons);
}

QString SampleTipCard::header() const
{
    //: The tips card's header; the values are the tip's number and the number of tips
    return tr("TIP %1 OF %2").arg(m_tip + 1).arg(SampleWorkspace::tips().size());
}

void SampleTipCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Goes from the widest and faintest shape to the narrowest, with alphas 7, 9, 14 and 28, so
    // the darkness builds up towards the card.
    for (int i = 4; i >= 1; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(255 * 0.22 / (i * 2))));
        painter.drawRoundedRect(card.translated(0, 3).adjusted(-i, -i + 2, i, i), 14 + i, 14 + i);
    }
    painter.setBrush(WorkspaceLook::cardFill());
    painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.1), 1));
    painter.drawRoundedRect(card, 14, 14);
}

SampleRing::SampleRing(QWidget *target, QWidget *host) : QWidget(host), m_target(target), m_host(host)
{
    setObjectName(QStringLiteral("sampleRing"));
    // The ring lies above its target, so without this it would take the clicks meant for the
    // target.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Every move or resize of the target or of an ancestor below the host can move it.
    for (QWidget *w = target; w && w != host; w = w->parentWidget())
        w->installEventFilter(this);
    // The ring is a child of the host, not of the target, so it would otherwise stay behind when
    // the target is destroyed.
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
    follow();
    show();
    raise();
    // With motion reduced, m_opacity keeps its initial 1 and the ring is solid from its first
    // paint.
    if (!MotionStyles::reduceMotion()) {
        auto *fade = new QVariantAnimation(this);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setDuration(200);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_opacity = value.toDouble();
            update();
        });
        // Set before the animation starts, so that no solid frame flashes up first. The animation
        // deletes itself when it ends, or goes with the ring if that is destroyed sooner.
        m_opacity = 0;
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

bool SampleRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // Qt sends move and resize events after the geometry has changed, so the new place can
        // already be read. The event isn't consumed and still reaches the watched widget.
        follow();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void SampleRing::follow()
{
    // Both pointers become null when their widget is deleted, and an event can still arrive from
    // an ancestor after that.
    if (!m_target || !m_host)
        return;
    // Asks whether the target would be visible if the host were, so the answer doesn't depend on
    // the host being on screen yet.
    setVisible(m_target->isVisibleTo(m_host));
    const QPoint at = m_target->mapTo(m_host.data(), QPoint(0, 0));
    // Works in the host's coordinates, which are also the ring's: a target at (100, 40), 200 by
    // 50, gets a ring at (94, 34), 212 by 62.
    setGeometry(QRect(at, m_target->size()).adjusted(-kOutset, -kOutset, kOutset, kOutset));
    raise();
}

void SampleRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    painter.setPen(QPen(ViewColours::withAlpha(ViewColours::accent(), 0.85), 2));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the line's width of 2, so the whole stroke falls inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
}
