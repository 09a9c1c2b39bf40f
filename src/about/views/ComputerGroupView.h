#pragma once

#include "about/ComputerGroups.h"

#include <QWidget>

#include <functional>

class ComputerFigureLabel;
class ComputerStatusDot;
class ComputerValueLabel;
class QLabel;
class SteadyLabel;

// One fact group of About This Computer: its heading, a card with the stats strip, the bar
// with its caption and button, and the rows, and the note under the card.
class ComputerGroupView : public QWidget {
    Q_OBJECT
public:
    ComputerGroupView(const ComputerGroup &group, std::function<void()> barAction, QWidget *parent = nullptr);

    const ComputerGroup &group() const { return m_group; }
    static QColor statusColour(ComputerStatus status, bool dark);

    // Takes a refreshed group of the same shape (the same stats, bar, rows and note, only
    // their figures changed) by updating its labels in place; false, changing nothing,
    // when the shape differs and the view has to be made anew.
    bool take(const ComputerGroup &group);

private:
    // The parts a refresh may change.
    struct StatParts {
        QWidget *cell = nullptr;
        SteadyLabel *value = nullptr;
        ComputerFigureLabel *figure = nullptr;
        ComputerStatusDot *dot = nullptr;
    };
    struct RowParts {
        QWidget *line = nullptr;
        SteadyLabel *value = nullptr;
        ComputerValueLabel *text = nullptr;
    };
    static bool sameShape(const ComputerGroup &a, const ComputerGroup &b);
    void showStat(const StatParts &parts, const ComputerStat &stat);
    void showRow(const RowParts &parts, const ComputerRow &row);

    ComputerGroup m_group;
    QList<StatParts> m_stats;
    QWidget *m_bar = nullptr;
    SteadyLabel *m_caption = nullptr;
    QList<RowParts> m_rows;
    QLabel *m_note = nullptr;
};

// A 7-point dot in a status's colour; the text beside it carries the meaning.
class ComputerStatusDot : public QWidget {
public:
    ComputerStatusDot(ComputerStatus status, QWidget *parent = nullptr);
    void setStatus(ComputerStatus status);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ComputerStatus m_status;
};
