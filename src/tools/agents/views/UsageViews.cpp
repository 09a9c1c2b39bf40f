/*
 * Draws token usage as a hand-painted bar chart with a hover card, and wraps it in a card of
 * totals, price and share by tool. The model holds the report and the chosen span: a click in the
 * span picker writes the span there, and the model's usageChanged signal makes the card build its
 * body again. Each rebuild cuts the report's entries afresh and hands the slots to a new chart.
 * The chart keeps only its slots, span, time and hovered index, and works out all geometry while
 * painting. Painting and mouse handling share slotWidth(), so the bar under the pointer is the one
 * lit.
 */
#include "tools/agents/views/UsageViews.h"

#include "platform/Symbols.h"
#include "tools/agents/AgentsModel.h"
#include "tools/agents/views/AgentLook.h"
#include "settings/views/ReaderHidden.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Both the chart and the card look their strings up under the one context "UsageCard". Changing
// that context would cut the strings off from translations filed under it.
QString usageViewText(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("UsageCard", text, comment);
}

// Maps a log source to the agent whose icon stands for it. The switch has no default, so a
// compiler can warn when a new source is left out; the return after it only serves values outside
// the enum.
AgentKind agentOf(UsageSource source)
{
    switch (source) {
    case UsageSource::claude: return AgentKind::claude;
    case UsageSource::codex: return AgentKind::codex;
    case UsageSource::gemini: return AgentKind::gemini;
    case UsageSource::copilot: return AgentKind::copilot;
    case UsageSource::opencode: return AgentKind::opencode;
    }
    return AgentKind::claude;
}

// The palette's text colour at a given opacity. It is read from the widget at each paint, so grid
// lines and dashes follow a change between light and dark.
QColor primaryAt(const QWidget *w, double alpha)
{
    QColor c = w->palette().color(QPalette::WindowText);
    c.setAlphaF(alpha);
    return c;
}
} // namespace

// Bars ------------------------------------------------------------------------------------

UsageBars::UsageBars(QWidget *parent, int gutter, int dates) : QWidget(parent), m_gutter(gutter), m_dates(dates)
{
    // Without tracking, move events arrive only while a button is held, and the hover card would
    // never show on plain pointing.
    setMouseTracking(true);
    setMinimumHeight(124);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Replaces the data as a whole and schedules a repaint. The span and time must belong to the same
// cut as the slots: titles depend on the span, and the time decides which slots have begun.
void UsageBars::setSlots(const QList<UsageSlot> &slots, UsageSpan span, const QDateTime &now)
{
    m_slots = slots;
    m_span = span;
    m_now = now;
    setAccessibleName(span == UsageSpan::today
                          ? usageViewText("Tokens by the hour, today")
                          : usageViewText("Tokens by the day, %1").arg(usageSpanWords(span)));
    // The bars are only painted, so a screen reader gets their values from this description.
    setAccessibleDescription(usageBarsValue(slots, span, now));
    update();
}

// The width of one slot, from the widget less the gutter at the right. Both the width and the slot
// count are held to at least 1, so neither a very narrow widget nor an empty list leads to a
// division by zero. With 350 pixels of plot and 7 slots it gives 50.
double UsageBars::slotWidth() const
{
    const double plotWidth = std::max(width() - m_gutter, 1);
    return plotWidth / double(m_slots.isEmpty() ? 1 : m_slots.size());
}

// Where the scale label of a grid line goes, in the right-hand gutter. The y here must be rounded
// as in paintEvent, or label and line drift apart. With a plot 100 high, fraction 0.5 gives y 50
// and a top of 42.5; fraction 1 would give -7.5 and is held at 0.
QRectF UsageBars::scaleLabelRect(double fraction) const
{
    const double plotW = std::max(width() - m_gutter, 1);
    const double plotH = std::max(height() - m_dates, 1);
    const double y = std::round((1 - fraction) * plotH);
    constexpr double kLabelHeight = 16;
    // Centred on its line, moved down only as far as keeps it whole at the chart's top.
    const double top = std::clamp(y + 0.5 - kLabelHeight / 2, 0.0, std::max(0.0, plotH - kLabelHeight));
    return QRectF(plotW + 6, top, m_gutter - 6, kLabelHeight);
}

void UsageBars::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double plotW = std::max(width() - m_gutter, 1);
    const double plotH = std::max(height() - m_dates, 1);
    const double sw = slotWidth();
    // Bars take 62% of their slot, within 3 to 22 pixels: a slot of 10 gives 6.2, while a slot of
    // 50 would give 31 and is cut to 22.
    const double barW = std::clamp(0.62 * sw, 3.0, 22.0);
    qint64 largest = 0;
    for (const UsageSlot &s : std::as_const(m_slots))
        largest = std::max(largest, s.totalTokens());
    const qint64 top = usageScaleTop(largest);
    QFont small = AgentLook::font(10);
    const QColor tertiary = primaryAt(this, 0.45);
    // With no scale there is nothing to label, and the same test below guards the division by top.
    if (top >= 1) {
        for (double fraction : {1.0, 0.5}) {
            const double y = std::round((1 - fraction) * plotH);
            p.fillRect(QRectF(0, y, plotW, 1), primaryAt(this, 0.07));
            p.setFont(small);
            p.setPen(tertiary);
            p.drawText(scaleLabelRect(fraction), Qt::AlignLeft | Qt::AlignVCenter,
                       shortTokenCount(qint64(double(top) * fraction)));
        }
    }
    p.fillRect(QRectF(0, plotH - 1, plotW, 1), primaryAt(this, 0.16));
    const QColor accent = AgentLook::accent();
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        const UsageSlot &slot = m_slots[i];
        const double x = sw * (double(i) + 0.5);
        const qint64 total = slot.totalTokens();
        // The chart can hold slots that lie ahead of now. These get neither a bar for zero nor a
        // hover card, so the future doesn't read as time without use.
        const bool begun = !(slot.start > m_now);
        if (total >= 1 && top >= 1) {
            // Height is the slot's share of the scale, less the baseline's pixel, and at least 3
            // so a tiny count stays visible. With plotH 101 and top 200, a total of 50 gives 25,
            // while a total of 1 gives 0.5 and is raised to 3.
            const double h = std::max(double(total) * (plotH - 1) / double(top), 3.0);
            const QRectF bar(x - barW / 2, plotH - 1 - h, barW, h);
            const double r = std::min(barW / 2, 4.0);
            QPainterPath path;
            // Only the top corners are rounded, each a curve pulled towards the corner point; the
            // bottom stays square to sit on the baseline.
            path.moveTo(bar.bottomLeft());
            path.lineTo(bar.left(), bar.top() + r);
            path.quadTo(bar.topLeft(), QPointF(bar.left() + r, bar.top()));
            path.lineTo(bar.right() - r, bar.top());
            path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + r));
            path.lineTo(bar.bottomRight());
            path.closeSubpath();
            QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
            QColor bottom = accent;
            bottom.setAlphaF(0.8);
            fill.setColorAt(0, accent);
            fill.setColorAt(1, bottom);
            // While one bar is hovered the others fade. The opacity goes back to 1 straight after,
            // or the labels and later drawing would fade too.
            p.setOpacity(!m_hovered || *m_hovered == i ? 1.0 : 0.38);
            p.fillPath(path, fill);
            p.setOpacity(1);
        } else if (total == 0 && begun) {
            p.setPen(Qt::NoPen);
            p.setBrush(primaryAt(this, 0.12));
            // A slot that has begun but has no tokens gets a short dash just above the baseline,
            // telling "nothing used" apart from "not yet".
            p.drawRoundedRect(QRectF(x - barW / 2, plotH - 3.5, barW, 2), 1, 1);
        }
        const QString label = usageSlotLabel(m_slots, i, m_span);
        if (!label.isEmpty()) {
            // Half the label's width, estimated at 6.2 pixels a character rather than measured. It
            // keeps edge labels inside the widget: ten characters give 31, so a label wanted at x
            // 20 is centred at 31 instead.
            const double half = 3.1 * label.size();
            const double cx = std::min(width() - half, std::max(x, half));
            p.setFont(AgentLook::font(10.5));
            p.setPen(m_hovered && *m_hovered == i ? palette().color(QPalette::WindowText) : AgentLook::secondary(this));
            p.drawText(QRectF(cx - 60, plotH + m_dates / 2.0 + 2 - 8, 120, 16), Qt::AlignCenter, label);
        }
    }
    // setSlots leaves the hovered index alone, so after a shorter list it may point past the end.
    // Everything below paints the hover card, last so that it covers the bars.
    if (!m_hovered || *m_hovered >= m_slots.size())
        return;
    // The hover card: title, total, the sources when two or more, the dollars.
    const UsageSlot &slot = m_slots[*m_hovered];
    const qint64 total = slot.totalTokens();
    QStringList lines{usageSlotTitle(slot, m_span, m_now),
                      total == 0 ? usageViewText("No tokens") : usageViewText("%1 tokens").arg(tokenCountInWords(total))};
    QList<QPair<UsageSource, qint64>> sources;
    for (auto it = slot.tokens.cbegin(); it != slot.tokens.cend(); ++it)
        sources << qMakePair(it.key(), it.value());
    // Largest first; the stable sort leaves equal counts in the order the slot's map gave them.
    std::stable_sort(sources.begin(), sources.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    const QFont titleFont = AgentLook::font(11, QFont::DemiBold), totalFont = AgentLook::font(13, QFont::Bold),
                rowFont = AgentLook::font(11);
    const QFontMetrics tm(titleFont), bm(totalFont), rm(rowFont);
    // The card is measured first with the same fonts, gaps and row heights used to draw it below.
    // A change to one pass needs the same change in the other, or text runs over the edge.
    double cardW = std::max(tm.horizontalAdvance(lines[0]), bm.horizontalAdvance(lines[1]));
    double cardH = tm.height() + 4 + bm.height();
    if (sources.size() >= 2)
        for (const auto &s : std::as_const(sources)) {
            // Icon 12, gap 5, the name, at least 8 of space, then the count. The drawing below
            // starts the name at 17 for the same reason.
            cardW = std::max<double>(cardW, 12 + 5 + rm.horizontalAdvance(usageSourceTitle(s.first)) + 8
                                                + rm.horizontalAdvance(shortTokenCount(s.second)));
            cardH += 4 + std::max(rm.height(), 12);
        }
    const QString about = slot.dollars > 0 ? usageViewText("About %1").arg(dollarAmount(slot.dollars)) : QString();
    if (!about.isEmpty()) {
        cardW = std::max<double>(cardW, rm.horizontalAdvance(about));
        cardH += 4 + rm.height();
    }
    // Padding: 10 at each side, 8 above and below.
    cardW += 20;
    cardH += 16;
    const double x = sw * (double(*m_hovered) + 0.5);
    // The card opens to the right of a bar in the left half of the plot and to the left of one in
    // the right half, 8 pixels away, so it doesn't cover the bar it describes. The next line stops
    // it from starting before the left edge.
    const double left = x < plotW / 2 ? x + barW / 2 + 8 : std::max(x - barW / 2 - 8, 0.0) - cardW;
    const QRectF card(std::max(left, 0.0), 0, cardW, cardH);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 46));
    p.drawRoundedRect(card.translated(0, 3), 9, 9);
    p.setBrush(palette().color(QPalette::Base));
    p.setPen(QPen(primaryAt(this, 0.10), 1));
    // The half-pixel inset puts the one-pixel outline on pixel centres, so its straight sides stay
    // sharp.
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    double y = card.top() + 8;
    const double lx = card.left() + 10;
    p.setPen(AgentLook::secondary(this));
    p.setFont(titleFont);
    p.drawText(QPointF(lx, y + tm.ascent()), lines[0]);
    y += tm.height() + 4;
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(totalFont);
    p.drawText(QPointF(lx, y + bm.ascent()), lines[1]);
    y += bm.height();
    if (sources.size() >= 2)
        for (const auto &s : std::as_const(sources)) {
            y += 4;
            const double rowH = std::max(rm.height(), 12);
            // The empty source rectangle means the whole pixmap, which is scaled into 12 by 12
            // whatever its pixel density.
            p.drawPixmap(QRectF(lx, y + (rowH - 12) / 2, 12, 12), AgentLook::icon(agentOf(s.first), 12, devicePixelRatioF()),
                         QRectF());
            p.setFont(rowFont);
            p.setPen(AgentLook::secondary(this));
            p.drawText(QPointF(lx + 17, y + rm.ascent()), usageSourceTitle(s.first));
            QFont semi = rowFont;
            semi.setWeight(QFont::DemiBold);
            p.setFont(semi);
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRectF(lx, y, cardW - 20, rowH), Qt::AlignRight | Qt::AlignVCenter, shortTokenCount(s.second));
            y += rowH;
        }
    if (!about.isEmpty()) {
        y += 4;
        p.setFont(rowFont);
        p.setPen(AgentLook::secondary(this));
        p.drawText(QPointF(lx, y + rm.ascent()), about);
    }
}

// Finds the slot from the horizontal position alone, so pointing above a short bar or at its date
// counts too. The gutter and slots that haven't begun clear the hover.
void UsageBars::mouseMoveEvent(QMouseEvent *event)
{
    const double px = event->position().x();
    const double plotW = std::max(width() - m_gutter, 1);
    // Floor, not a plain cast: a position of -0.4 must give slot -1, which is refused, where
    // truncation would give slot 0.
    const qsizetype i = qsizetype(std::floor(px / slotWidth()));
    std::optional<qsizetype> now;
    if (px < plotW && i >= 0 && i < m_slots.size() && !(m_slots[i].start > m_now))
        now = i;
    // Repaints only when the pointer crosses into another slot, not for each pixel moved.
    if (now != m_hovered) {
        m_hovered = now;
        update();
    }
}

void UsageBars::leaveEvent(QEvent *)
{
    if (m_hovered) {
        m_hovered.reset();
        update();
    }
}

// Card ------------------------------------------------------------------------------------

UsageCard::UsageCard(AgentsModel &model, std::optional<QString> folder, bool compact, QWidget *parent)
    : QWidget(parent), m_model(model), m_folder(std::move(folder)), m_compact(compact)
{
    setObjectName(QStringLiteral("usageCard"));
    setAccessibleName(usageViewText("Usage"));
    // The header goes into this column once and stays; rebuild() replaces only the body beneath
    // it, so the picker survives a change of span.
    m_column = AgentPanel::fill(this, 8);
    QWidget *panel = m_column->parentWidget();

    auto *header = new QHBoxLayout;
    header->setSpacing(7);
    auto *symbol = new QLabel(panel);
    ReaderHidden::mark(symbol);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("chart.bar"), 12, AgentLook::accent(), devicePixelRatioF()));
    header->addWidget(symbol);
    header->addWidget(AgentLook::text(usageViewText("Usage"), AgentLook::font(13.5, QFont::Bold), panel));
    header->addStretch(1);
    if (!m_compact) {
        auto *group = new QButtonGroup(panel);
        auto *picker = new QWidget(panel);
        picker->setAccessibleName(usageViewText("Span"));
        auto *row = new QHBoxLayout(picker);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (UsageSpan span : allUsageSpans()) {
            auto *segment = new QToolButton(picker);
            segment->setText(usageSpanTitle(span));
            segment->setAccessibleName(usageSpanTitle(span));
            segment->setCheckable(true);
            segment->setChecked(span == m_model.usageSpan());
            segment->setAutoRaise(false);
            // The span's enum value doubles as the button's id, and is cast back when clicked and
            // looked up when the model changes.
            group->addButton(segment, int(span));
            row->addWidget(segment);
        }
        connect(group, &QButtonGroup::idClicked, this, [this](int id) { m_model.setUsageSpan(UsageSpan(id)); });
        // Keeps the picker in step when the span changes by another route. setChecked doesn't emit
        // idClicked, so this can't loop back into setUsageSpan.
        connect(&m_model, &AgentsModel::usageChanged, group, [this, group] {
            if (QAbstractButton *b = group->button(int(m_model.usageSpan())))
                b->setChecked(true);
        });
        header->addWidget(picker);
    }
    m_column->addLayout(header);
    connect(&m_model, &AgentsModel::usageChanged, this, &UsageCard::rebuild);
    rebuild();
}

// Throws the old body away and builds a new one from the model's present state. Runs once from the
// constructor, after the header is in place, and then on each usageChanged. The chart is a child
// of the body, so its hover starts afresh too.
void UsageCard::rebuild()
{
    if (m_body) {
        m_column->removeWidget(m_body);
        // Deleted later rather than at once, since the signal may arrive while an event of one of
        // the body's own widgets is still being handled.
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    m_column->addWidget(m_body);
    const QColor secondary = AgentLook::secondary(this);
    QColor tertiary = secondary;
    tertiary.setAlphaF(0.7);

    const std::optional<UsageReport> &report = m_model.usage();
    // No report yet means the logs are still being read, which differs from a report without
    // entries. The body is then just a spinner and a line of text, until the next usageChanged.
    if (!report) {
        auto *loading = new QWidget(m_body);
        loading->setFixedHeight(m_compact ? 40 : 120);
        auto *row = new QHBoxLayout(loading);
        row->setSpacing(6);
        row->addStretch(1);
        auto *spinner = new QProgressBar(loading);
        // An equal minimum and maximum turn the progress bar into a busy indicator with no
        // percentage.
        spinner->setRange(0, 0);
        spinner->setFixedSize(16, 16);
        spinner->setTextVisible(false);
        spinner->setAccessibleName(usageViewText("Reading"));
        row->addWidget(spinner);
        row->addWidget(AgentLook::text(usageViewText("Reading the agents' logs…"), AgentLook::font(12), loading, secondary));
        row->addStretch(1);
        body->addWidget(loading);
        return;
    }
    const UsageSpan span = m_model.usageSpan();
    // One moment is taken for all the cuts below, so total, kinds, tools, price and bars agree on
    // where the span ends even if midnight passes meanwhile.
    const QDateTime now = QDateTime::currentDateTime();
    const UsageEntries &entries = report->entries;
    const qint64 total = UsageCuts::totalTokens(span, m_folder, now, entries);
    const UsageCuts::Kinds kinds = UsageCuts::tokenKinds(span, m_folder, now, entries);
    const QList<SourceTokens> tools = UsageCuts::tokensBySource(span, m_folder, now, entries);
    const std::optional<UsageCuts::Estimate> estimate = UsageCuts::priceEstimate(span, m_folder, now, entries);

    auto *totals = new QWidget(m_body);
    auto *totalsColumn = new QVBoxLayout(totals);
    totalsColumn->setContentsMargins(0, 0, 0, 0);
    totalsColumn->setSpacing(3);
    auto *big = AgentLook::text(tokenCountInWords(total), AgentLook::font(m_compact ? 22 : 28, QFont::Bold), totals);
    big->setObjectName(QStringLiteral("usageTotal"));
    // The label shows a rounded wording; the tooltip gives the exact total in the locale's digits
    // and splits it by kind.
    big->setToolTip(usageViewText("%1 tokens: %2 sent new, %3 written by the models, %4 saved to the cache and %5 read back "
                                  "from it. Reading from the cache costs about a tenth of sending new.")
                        .arg(QLocale().toString(total), tokenCountInWords(kinds.input), tokenCountInWords(kinds.output),
                             tokenCountInWords(kinds.cacheWrite), tokenCountInWords(kinds.cacheRead)));
    auto *words = AgentLook::text(usageViewText("tokens %1").arg(usageSpanWords(span)), AgentLook::font(m_compact ? 12 : 13), totals,
                                  secondary);
    if (m_compact) {
        totalsColumn->addWidget(big);
        totalsColumn->addWidget(words);
    } else {
        auto *line = new QHBoxLayout;
        line->setSpacing(7);
        // The number and its words differ in size, so they are lined up on their text baseline
        // rather than centred.
        line->addWidget(big, 0, Qt::AlignBaseline);
        line->addWidget(words, 0, Qt::AlignBaseline);
        line->addStretch(1);
        totalsColumn->addLayout(line);
    }
    // Without tokens or without an estimate the price line is left out altogether, rather than
    // showing a zero.
    if (total >= 1 && estimate) {
        auto *price = AgentLook::text(apiPriceLine(estimate->unpriced, estimate->dollars), AgentLook::font(12), totals, secondary);
        price->setObjectName(QStringLiteral("usagePrice"));
        price->setWordWrap(true);
        price->setToolTip(usageViewText("At each model's API price as of %1, or what OpenCode recorded. A subscription isn't "
                                        "charged per token.")
                              .arg(QStringLiteral("2026-11-10")));
        totalsColumn->addWidget(price);
    }
    body->addWidget(totals);

    if (!m_compact) {
        m_bars = new UsageBars(m_body);
        m_bars->setFixedHeight(124);
        m_bars->setSlots(UsageCuts::slots(span, m_folder, now, entries), span, now);
        body->addWidget(m_bars);
    }

    auto *toolsBox = new QWidget(m_body);
    toolsBox->setObjectName(QStringLiteral("usageTools"));
    toolsBox->setToolTip(usageSourceNote(report->sources));
    auto *toolsRow = new QHBoxLayout(toolsBox);
    toolsRow->setContentsMargins(0, m_compact ? 4 : 2, 0, 0);
    toolsRow->setSpacing(16);
    // Two kinds of empty: no log source at all on this computer, or sources that hold nothing for
    // this span.
    if (tools.isEmpty()) {
        const QString none = report->sources.isEmpty() ? usageViewText("No agent logs found on this computer.")
                                                       : usageViewText("Nothing %1.").arg(usageSpanWords(span));
        toolsRow->addWidget(AgentLook::text(none, AgentLook::font(11.5), toolsBox, secondary));
    } else {
        for (const SourceTokens &tool : tools) {
            auto *item = new QHBoxLayout;
            item->setSpacing(6);
            item->addWidget(AgentLook::iconLabel(agentOf(tool.source), 15, toolsBox));
            item->addWidget(AgentLook::text(usageSourceTitle(tool.source), AgentLook::font(12), toolsBox, secondary));
            item->addWidget(AgentLook::text(shortTokenCount(tool.tokens), AgentLook::font(12, QFont::DemiBold), toolsBox));
            // A share is shown only beside another tool's; for a lone tool it would tell nothing
            // new.
            if (tools.size() >= 2)
                item->addWidget(AgentLook::text(tokenSharePercent(tool.tokens, total), AgentLook::font(12), toolsBox, tertiary));
            toolsRow->addLayout(item);
        }
    }
    toolsRow->addStretch(1);
    body->addWidget(toolsBox);

    // Shown only on the full card, for the month, and when at least one compressed log was
    // counted. The gap concerns logs older than a week, so it bears on the month's figures.
    if (!m_compact && span == UsageSpan::month && report->compressedCodex >= 1) {
        auto *note = AgentLook::text(usageViewText("Codex compresses its logs after a week; Quendo can't read those %1 yet, so "
                                                   "Codex's count here covers its last 7 days.")
                                         .arg(report->compressedCodex),
                                     AgentLook::font(11), m_body, tertiary);
        note->setWordWrap(true);
        body->addWidget(note);
    }
}
