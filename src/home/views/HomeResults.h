#pragma once

#include "browser/search/QuickSwitchSection.h"

#include <QWidget>

class HomeSearch;
class HomeTween;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SwitcherCell;
class SwitcherChip;
class QuickSwitchKindChips;

// The results panel laid over the Home page while a search shows: the kind chips with
// their counts, then the found things as rows, cards and tiles by section (or a picked
// quick chip's files), with loading and empty states. A click on a result asks the page
// to open it; the keyboard's highlight is the page's and only drawn here. Main thread.
class HomeResults : public QWidget {
    Q_OBJECT
public:
    explicit HomeResults(HomeSearch &search, QWidget *parent = nullptr);
    // The header over what Home finds before a chip narrows it.
    static QString everythingHeader();

    // Rebuilds from the search's current values (rows are kept while their ids stay).
    void refresh(int highlighted);
    // The greatest height the panel may take.
    void setGreatestHeight(int height);
    const QList<SwitcherCell *> &cells() const { return m_cells; }
    // The empty-state line, when it shows.
    QString stateText() const;
    // The header line's text, and the "Add Search to Home" link when it is offered.
    QString headerText() const;
    QPushButton *addSearchLink() const { return m_addSearch; }
    // Where the list is scrolled, and the ease that follows the highlight there.
    QScrollArea *scrollArea() const { return m_scroll; }
    HomeTween *follow() const { return m_follow; }
    // Ends the entrances of new results at once (the panel is leaving).
    void settleEntrances();

Q_SIGNALS:
    void openRequested(const QuickSwitchItem &item);
    // The pointer came onto the result at `index` of the result list (leaving says nothing).
    void pointedAt(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuild(const QList<QuickSwitchSection> &sections);
    void updateHeader(int shown);
    void addSearch();
    void enter(QWidget *cell);
    // Draws a result that only moved at its old place, then slides it to its new one.
    void slide(QWidget *cell, QPoint from);

    HomeSearch &m_search;
    QLabel *m_header;
    QPushButton *m_addSearch;
    QWidget *m_chipsRow;
    QuickSwitchKindChips *m_kindChips = nullptr;
    QList<SwitcherChip *> m_chips;
    QLabel *m_state;
    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    QList<SwitcherCell *> m_cells;
    QStringList m_shownIds;
    int m_greatestHeight = 400;
    HomeTween *m_follow;
    int m_highlighted = -1;
    bool m_shown = false;
};
