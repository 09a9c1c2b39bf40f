#pragma once

#include "about/MacGroups.h"

#include <QWidget>

#include <functional>

class MacFigureLabel;
class MacStatusDot;
class MacValueLabel;
class QLabel;
class SteadyLabel;

// One fact group of About This Computer: its heading, a card with the stats strip, the bar
// with its caption and button, and the rows, and the note under the card.
class MacGroupView : public QWidget {
    Q_OBJECT
public:
    MacGroupView(const MacGroup &group, std::function<void()> barAction, QWidget *parent = nullptr);

    const MacGroup &group() const { return m_group; }
    static QColor statusColour(MacStatus status, bool dark);

    // Takes a refreshed group of the same shape (the same stats, bar, rows and note, only
    // their figures changed) by updating its labels in place; false, changing nothing,
    // when the shape differs and the view has to be made anew.
    bool take(const MacGroup &group);

private:
    // The parts a refresh may change.
    struct StatParts {
        QWidget *cell = nullptr;
        SteadyLabel *value = nullptr;
        MacFigureLabel *figure = nullptr;
        MacStatusDot *dot = nullptr;
    };
    struct RowParts {
        QWidget *line = nullptr;
        SteadyLabel *value = nullptr;
        MacValueLabel *text = nullptr;
    };
    static bool sameShape(const MacGroup &a, const MacGroup &b);
    void showStat(const StatParts &parts, const MacStat &stat);
    void showRow(const RowParts &parts, const MacRow &row);

    MacGroup m_group;
    QList<StatParts> m_stats;
    QWidget *m_bar = nullptr;
    SteadyLabel *m_caption = nullptr;
    QList<RowParts> m_rows;
    QLabel *m_note = nullptr;
};

// A 7-point dot in a status's colour; the text beside it carries the meaning.
class MacStatusDot : public QWidget {
public:
    MacStatusDot(MacStatus status, QWidget *parent = nullptr);
    void setStatus(MacStatus status);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MacStatus m_status;
};
