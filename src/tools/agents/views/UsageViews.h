#pragma once

#include "tools/usage/Usage.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AgentsModel;
class QVBoxLayout;

// The tokens of one span as bars with a two-line scale, labels under them and a card with a
// bar's breakdown while the pointer rests on it. Depends only on its inputs.
class UsageBars : public QWidget {
    Q_OBJECT
public:
    explicit UsageBars(QWidget *parent = nullptr, int gutter = 38, int dates = 18);
    void setSlots(const QList<UsageSlot> &slots, UsageSpan span, const QDateTime &now);
    std::optional<qsizetype> hovered() const { return m_hovered; }
    QSize sizeHint() const override { return {360, 124}; }
    // Where the scale's label for a fraction of the top (1 or 0.5) is drawn: beside its line,
    // and always wholly inside the chart, the top one included.
    QRectF scaleLabelRect(double fraction) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    double slotWidth() const;
    QList<UsageSlot> m_slots;
    UsageSpan m_span = UsageSpan::week;
    QDateTime m_now;
    std::optional<qsizetype> m_hovered;
    int m_gutter;
    int m_dates;
};

// The usage card: the span's tokens in words, the API price line, the bars (full form) and
// the tools with their shares; everything cut from the agents model's report when drawn.
class UsageCard : public QWidget {
    Q_OBJECT
public:
    UsageCard(AgentsModel &model, std::optional<QString> folder, bool compact, QWidget *parent = nullptr);
    UsageBars *bars() const { return m_bars; }

private:
    void rebuild();
    AgentsModel &m_model;
    std::optional<QString> m_folder;
    bool m_compact;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
    QPointer<UsageBars> m_bars;
};
