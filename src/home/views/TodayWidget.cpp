/*
 * Builds the Today card once in the constructor and afterwards only rewrites its texts in
 * refresh(), which runs as the last step of construction and again on each minute signal of the
 * shared ticker. The fact labels are made up front, and refresh() shows or hides them according to
 * how many facts come back. The text accessors read the labels themselves, so they report what the
 * card holds since the last refresh.
 */
#include "home/views/TodayWidget.h"

#include <QEvent>

#include "browser/views/ViewLook.h"
#include "home/MinuteTicker.h"
#include "home/TodayFacts.h"
#include "platform/Clock.h"
#include "platform/LocaleDates.h"
#include "settings/ThemeTypeface.h"
#include "home/views/WidgetViewKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The colour is written in the #AARRGGBB form, so a translucent colour keeps its alpha in the
// style sheet.
QLabel *todayLabel(const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
    return label;
}

} // namespace

// m_day is null until the constructor has made the label, so a palette change that comes earlier
// is only passed on to QWidget.
void TodayWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The day is drawn in the look's text colour, which it keeps itself.
    if (event->type() == QEvent::PaletteChange && m_day)
        m_day->setColour(ViewLook::current(this).primary);
}

TodayWidget::TodayWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("todayWidget"));
    const ViewLook look = ViewLook::current(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(9);
    QFont dayFont = QFont();
    // At the text scale in force, as every other size of the card.
    dayFont.setPointSizeF(44 * ThemeFonts::scale());
    dayFont.setWeight(QFont::Light);
    // Monospaced digits: the day does not jiggle from one date to the next.
    m_day = new MonoDigitsLabel(this);
    m_day->setFont(dayFont);
    m_day->setColour(look.primary);
    m_day->setObjectName(QStringLiteral("todayDay"));
    top->addWidget(m_day, 0, Qt::AlignBottom);
    auto *side = new QVBoxLayout;
    side->setSpacing(1);
    side->setContentsMargins(0, 0, 0, 6);
    m_weekday = todayLabel(ViewLook::font(12.5), look.primary, this);
    m_weekday->setObjectName(QStringLiteral("todayWeekday"));
    m_month = todayLabel(ViewLook::font(12), look.secondary, this);
    m_month->setObjectName(QStringLiteral("todayMonth"));
    // The stretch above and the bottom margin of 6 set the two lines low, beside the foot of the
    // large day.
    side->addStretch(1);
    side->addWidget(m_weekday);
    side->addWidget(m_month);
    top->addLayout(side, 1);
    layout->addLayout(top);
    const QFont factFont = ViewLook::font(12);
    // Two labels are the most the card can show: a third fact from TodayFacts would be left out by
    // refresh().
    for (int i = 0; i < 2; ++i) {
        QLabel *fact = todayLabel(factFont, look.secondary, this);
        fact->setObjectName(QStringLiteral("todayFact"));
        layout->addWidget(fact);
        m_facts << fact;
    }
    connect(&MinuteTicker::shared(), &MinuteTicker::minuteStarted, this, &TodayWidget::refresh);
    // Fills the card before the first tick. It comes last because refresh() uses every label made
    // above.
    refresh();
}

QString TodayWidget::dayText() const
{
    return m_day->text();
}

QString TodayWidget::weekdayText() const
{
    return m_weekday->text();
}

QString TodayWidget::monthText() const
{
    return m_month->text();
}

QStringList TodayWidget::factTexts() const
{
    QStringList texts;
    for (QLabel *fact : m_facts) {
        // isHidden() reads the label's own flag, so facts are reported even while the card or its
        // window is off screen.
        if (!fact->isHidden())
            texts << fact->text();
    }
    return texts;
}

void TodayWidget::refresh()
{
    // One reading of the clock serves the date and the facts, so they cannot fall on different
    // days around midnight.
    const QDateTime now = Clock::shared().now().toLocalTime();
    const QDate date = now.date();
    m_day->setText(LocaleDates::fromSkeleton(date, QStringLiteral("d")));
    m_weekday->setText(LocaleDates::fromSkeleton(date, QStringLiteral("EEEE")));
    m_month->setText(LocaleDates::fromSkeleton(date, QStringLiteral("yMMM")));
    const QStringList facts = TodayFacts::todayFacts(now, TodayFacts::localeRegion(), TodayFacts::localeLanguage());
    // With one fact, label 0 is shown with it and label 1 is hidden and emptied; with none, both
    // are hidden.
    for (int i = 0; i < m_facts.size(); ++i) {
        m_facts[i]->setVisible(i < facts.size());
        m_facts[i]->setText(i < facts.size() ? facts.at(i) : QString());
    }
    // Joins the texts just set, so it must follow them: a screen reader gets the whole date as one
    // name.
    setAccessibleName(QStringList{m_weekday->text(), m_day->text(), m_month->text()}.join(QLatin1Char(' ')));
}
