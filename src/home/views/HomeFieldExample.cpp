/*
 * Runs a chain of one-shot waits on the shared Clock: schedule() arms one, and when it fires
 * advance() steps the example, starts the cross-fade and calls schedule() again. Showing the
 * widget and changes of window activation also go through schedule(), which decides whether the
 * chain goes on. Painting only reads the indices and the fade's value, through drawnLines().
 */
#include "home/views/HomeFieldExample.h"

#include "browser/views/ViewLook.h"
#include "home/views/HomeMotion.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

HomeFieldExample::HomeFieldExample(QWidget *parent) : QWidget(parent), m_fade(new HomeTween(1, this))
{
    setObjectName(QStringLiteral("homeFieldExample"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    connect(m_fade, &HomeTween::changed, this, qOverload<>(&QWidget::update));
}

HomeFieldExample::~HomeFieldExample()
{
    if (m_wait)
        Clock::shared().cancel(m_wait);
}

const QStringList &HomeFieldExample::examples()
{
    static const QStringList list{
        QCoreApplication::translate("HomeView", "Search files and folders"),
        QCoreApplication::translate("HomeView", "Try \u201Cinvoice\u201D", "the word stands for any word"),
        QCoreApplication::translate("HomeView", "Try a folder's name"),
        QCoreApplication::translate("HomeView", "Try words inside a document"),
    };
    return list;
}

void HomeFieldExample::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each appearance starts on the first example with no change counted.
    m_example = 0;
    m_previous = 0;
    m_changes = 0;
    // A fade of 1 means no change is under way, so drawnLines() gives the first example alone at
    // full opacity.
    m_fade->jumpTo(1);
    schedule();
}

void HomeFieldExample::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_wait)
        Clock::shared().cancel(m_wait);
    // Zero means nothing is pending, so a later schedule() does not cancel this handle a second
    // time.
    m_wait = 0;
}

bool HomeFieldExample::event(QEvent *event)
{
    // The window's activation reaches its children as these two.
    const bool activation = event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate;
    const bool handled = QWidget::event(event);
    if (activation)
        schedule();
    return handled;
}

// Cancels before it arms, so at most one wait is pending however often showing or activation calls
// it; each call that arms starts the full pause again.
void HomeFieldExample::schedule()
{
    if (m_wait)
        Clock::shared().cancel(m_wait);
    m_wait = 0;
    // Changes only while shown in the active window, twice through the list.
    if (!isVisible() || !isActiveWindow() || m_changes >= 2 * examples().size())
        return;
    m_wait = Clock::shared().after(kPause, this, [this] {
        m_wait = 0;
        advance();
    });
}

void HomeFieldExample::advance()
{
    if (!isVisible() || !isActiveWindow())
        return;
    m_previous = m_example;
    // Wraps from index 3 to 0. Four examples allow 8 changes, so the last change lands on index 0.
    m_example = (m_example + 1) % examples().size();
    ++m_changes;
    m_fade->jumpTo(0);
    m_fade->animateTo(1, QEasingCurve(QEasingCurve::InOutQuad), kFade);
    schedule();
}

QList<std::pair<QString, double>> HomeFieldExample::drawnLines() const
{
    const double fade = m_fade->value();
    if (fade >= 1)
        return {{text(), 1.0}};
    // The first half of the change takes the old example away, the second brings the new.
    QList<std::pair<QString, double>> lines;
    // At fade 0.25 the old line has opacity 0.5, and at 0.75 the new one has. At exactly 0.5 the
    // new line's opacity is 0 and the list comes back empty.
    if (fade < 0.5)
        lines.append({examples().value(m_previous), 1 - 2 * fade});
    else
        lines.append({text(), 2 * fade - 1});
    if (lines.first().second <= 0)
        lines.clear();
    return lines;
}

void HomeFieldExample::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ViewLook look = ViewLook::current(this);
    painter.setFont(ViewLook::font(18));
    // The field's hint, read as secondary text is.
    painter.setPen(look.secondary);
    const QFontMetricsF metrics(painter.font());
    for (const auto &[line, opacity] : drawnLines()) {
        painter.setOpacity(opacity);
        painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(line, Qt::ElideRight, width()));
    }
}
