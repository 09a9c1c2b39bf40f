#include "settings/views/ToastView.h"

#include "settings/views/ElidingLabel.h"

#include "platform/Symbols.h"
#include "settings/ImageEffects.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {

// The card's shadow: black at 0.2, radius 16, 6 points down. The widget keeps room for it.
constexpr double kShadowRadius = 16;
constexpr double kShadowDrop = 6;
constexpr int kToastViewSide = 16, kToastViewTop = 10, kBottom = 22;
constexpr double kToastViewCorner = 12;

// An item's name in its curly quotes, split so that it gives way inside while its start
// and its end (its extension, when it has one) stay readable.
struct QuotedName {
    explicit QuotedName(const QString &quoted)
        : open(quoted.left(1))
        , close(quoted.right(1))
    {
        const QString inner = quoted.mid(1, quoted.size() - 2);
        const qsizetype dot = inner.lastIndexOf(u'.');
        extension = dot > 0 && inner.size() - dot <= 8 ? inner.mid(dot) : QString();
        stem = inner.left(inner.size() - extension.size());
    }
    QString whole() const { return open + stem + extension + close; }
    // The least that still tells it: its first letter, "…", its extension or last letter.
    QString least() const
    {
        if (stem.size() <= 2)
            return whole();
        return open + stem.left(1) + u'…' + (extension.isEmpty() ? stem.right(1) : extension) + close;
    }
    QString in(const QFontMetrics &metrics, int width) const
    {
        const QString ends = open + extension + close;
        const QString shown = metrics.elidedText(stem, extension.isEmpty() ? Qt::ElideMiddle : Qt::ElideRight,
                                                 std::max(0, width - metrics.horizontalAdvance(ends)));
        return open + (shown.isEmpty() ? QString(u'…') : shown) + extension + close;
    }
    QString open, close, stem, extension;
};

// `text` in `width`: a sentence that names an item in curly quotes gives way around the
// name first (the words after it, then those before it down to their first letter); when
// the name itself must give way, the words before it (the verb that says what happened)
// stay whole as long as they can.
QString elideAroundName(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const qsizetype open = text.indexOf(u'“');
    const qsizetype close = open < 0 ? -1 : text.indexOf(u'”', open + 1);
    if (close < 0)
        return metrics.elidedText(text, Qt::ElideRight, width);
    const QString before = text.left(open);
    const QString name = text.mid(open, close - open + 1);
    const QString after = text.mid(close + 1);
    const QString ellipsis(u'…');
    const int nameWidth = metrics.horizontalAdvance(name);
    const int beforeWidth = metrics.horizontalAdvance(before);
    if (beforeWidth + nameWidth + metrics.horizontalAdvance(ellipsis) <= width)
        return before + name + metrics.elidedText(after, Qt::ElideRight, width - beforeWidth - nameWidth);
    const QString tail = after.isEmpty() ? QString() : ellipsis;
    const int wholeRoom = width - nameWidth - metrics.horizontalAdvance(tail);
    if (wholeRoom >= (before.isEmpty() ? 0 : metrics.horizontalAdvance(before.left(1) + ellipsis)))
        return metrics.elidedText(before, Qt::ElideRight, std::max(0, wholeRoom)) + name + tail;
    const QuotedName quoted(name);
    const QString least = quoted.least();
    const int tailWidth = metrics.horizontalAdvance(tail);
    if (beforeWidth + metrics.horizontalAdvance(least) + tailWidth <= width)
        return before + quoted.in(metrics, width - beforeWidth - tailWidth) + tail;
    const int beforeRoom = width - metrics.horizontalAdvance(least) - tailWidth;
    return metrics.elidedText(before, Qt::ElideRight, std::max(0, beforeRoom)) + least + tail;
}

// The message: the item it names stays readable as the toast narrows. Where the toast
// gives it the height, a message too long for one line breaks before the name it reports
// on, so the words that say what happened stay whole on the first line.
class NameKeepingLabel : public ElidingLabel {
public:
    using ElidingLabel::ElidingLabel;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int line = fontMetrics().height();
        return fontMetrics().horizontalAdvance(text()) <= width - contentsMargins().left() - contentsMargins().right()
                   ? line
                   : 2 * line;
    }
    QString shown() const override
    {
        const QFontMetrics metrics = fontMetrics();
        const int width = contentsRect().width();
        const qsizetype open = text().indexOf(u'“');
        if (metrics.horizontalAdvance(text()) <= width || contentsRect().height() < 2 * metrics.height() || open <= 0)
            return elideAroundName(text(), metrics, width);
        const QString first = text().left(open).trimmed();
        return metrics.elidedText(first, Qt::ElideRight, width) + u'\n'
               + elideAroundName(text().mid(open), metrics, width);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        const QStringList lines = shown().split(u'\n');
        QRect line = contentsRect();
        line.setHeight(fontMetrics().height());
        if (lines.size() == 1)
            line.moveTop(contentsRect().top() + (contentsRect().height() - line.height()) / 2);
        for (const QString &each : lines) {
            painter.drawText(line, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), each);
            line.translate(0, line.height());
        }
    }
};

}

ToastView::ToastView(QWidget *parent)
    : QWidget(parent)
    , m_check(new QLabel(this))
    , m_message(new NameKeepingLabel(this))
    , m_detail(new ElidingLabel(this))
    , m_undo(new QPushButton(tr("Undo", "A toast's button that undoes what it reports"), this))
    , m_close(new QToolButton(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kToastViewSide + 14, kToastViewTop + 10, kToastViewSide + 14, kBottom + 10);
    row->setSpacing(12);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(1);
    lines->addWidget(m_message);
    lines->addWidget(m_detail);
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    row->addLayout(lines, 1);
    row->addWidget(m_undo, 0, Qt::AlignVCenter);
    row->addWidget(m_close, 0, Qt::AlignVCenter);

    m_message->setTextFormat(Qt::PlainText);
    m_detail->setTextFormat(Qt::PlainText);
    // A click on a toast's buttons leaves the keyboard where it was: the toast goes at once,
    // and the keyboard would fall to whatever field comes next. Tab still reaches them.
    m_undo->setFocusPolicy(Qt::TabFocus);
    m_close->setFocusPolicy(Qt::TabFocus);
    m_close->setAutoRaise(true);
    m_close->setAccessibleName(tr("Close", "The close button of a toast, for accessibility"));
    m_close->setCursor(Qt::ArrowCursor);
    connect(m_undo, &QPushButton::clicked, this, &ToastView::undoRequested);
    connect(m_close, &QToolButton::clicked, this, &ToastView::closeRequested);
    // Hidden until it has a toast: its look and size are made with the first one, so a view
    // made for later (each window has some) costs its window's first frame nothing.
    m_detail->setVisible(false);
    m_undo->setVisible(false);
}

void ToastView::setToast(const Toast &toast)
{
    m_toast = toast;
    m_message->setText(toast.message);
    m_detail->setText(toast.detail.value_or(QString()));
    m_detail->setVisible(toast.detail.has_value());
    m_undo->setVisible(toast.canUndo);
    m_undo->setText(toast.redoes ? tr("Redo", "A toast's button that redoes what an undo took back")
                                 : tr("Undo", "A toast's button that undoes what it reports"));
    applyLook();
    setAccessibleName(toast.detail ? toast.message + QLatin1Char('\n') + *toast.detail : toast.message);
    adjustSize();
    update();
}

QString ToastView::shownMessage() const
{
    return static_cast<ElidingLabel *>(m_message)->shown();
}

QString ToastView::shownDetail() const
{
    return static_cast<ElidingLabel *>(m_detail)->shown();
}

void ToastView::applyLook()
{
    QFont message = themedFont(TextStyle::body);
    message.setWeight(QFont::DemiBold);
    m_message->setFont(message);
    m_detail->setFont(themedFont(TextStyle::caption));
    QPalette detail = m_detail->palette();
    detail.setColor(QPalette::WindowText, ViewColours::secondary(this));
    m_detail->setPalette(detail);

    const QFont title3 = themedFont(TextStyle::title3);
    const int checkSize = int(std::ceil(ThemeFonts::pointsOf(title3) * 1.2));
    // A failure wears the error look; only a success gets the green tick.
    m_check->setPixmap(m_toast.isError ? Symbols::pixmap(QStringLiteral("exclamationmark.triangle"), checkSize,
                                                         QColor(0xFF, 0x3B, 0x30), devicePixelRatioF())
                                       : Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), checkSize,
                                                         QColor(0x34, 0xC7, 0x59), devicePixelRatioF()));
    m_check->setObjectName(m_toast.isError ? QStringLiteral("toastError") : QStringLiteral("toastTick"));
    // A notice of something that did not happen wears no mark: the tick would say it did.
    m_check->setVisible(m_toast.isError || !m_toast.isNotice);
    m_close->setIcon(QIcon(Symbols::pixmap(QStringLiteral("xmark"), 12, ViewColours::secondary(this),
                                           devicePixelRatioF())));
    m_close->setIconSize(QSize(12, 12));
}

void ToastView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyLook();
    QWidget::changeEvent(event);
}

void ToastView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kToastViewSide, kToastViewTop, -kToastViewSide, -kBottom);
    QPainterPath shape;
    shape.addRoundedRect(card, kToastViewCorner, kToastViewCorner);

    // The shadow: the card's shape in black, blurred, drawn below the card.
    const qreal dpr = devicePixelRatioF();
    QImage shadow(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(dpr);
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(shape.translated(0, kShadowDrop), QColor(0, 0, 0, 51));
    }
    painter.drawImage(QPointF(0, 0), ImageEffects::blurred(shadow, kShadowRadius / 2 * dpr));

    // The regular material: the window colour, a little translucent.
    painter.fillPath(shape, ViewColours::withAlpha(palette().color(QPalette::Window), 0.94));
    // The border lies inside the card's edge.
    painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.1), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kToastViewCorner - 0.5, kToastViewCorner - 0.5);
}
