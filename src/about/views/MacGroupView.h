#pragma once

#include "about/MacGroups.h"

#include <QWidget>

#include <functional>

// One fact group of About This Computer: its heading, a card with the stats strip, the bar
// with its caption and button, and the rows, and the note under the card.
class MacGroupView : public QWidget {
    Q_OBJECT
public:
    MacGroupView(const MacGroup &group, std::function<void()> barAction, QWidget *parent = nullptr);

    const MacGroup &group() const { return m_group; }
    static QColor statusColour(MacStatus status, bool dark);

private:
    MacGroup m_group;
};

// A 7-point dot in a status's colour; the text beside it carries the meaning.
class MacStatusDot : public QWidget {
public:
    MacStatusDot(MacStatus status, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MacStatus m_status;
};
