#pragma once

#include "tools/clean/BrushUp.h"

#include <QSet>
#include <QWidget>

#include <functional>

class BrushUpModel;
class QListView;
class QPushButton;
class ReviewDelegate;
class ReviewHeader;
class ReviewListModel;

// The review page of one suggestion: its header (the way back, the kind's tile, title,
// safety label and why, the count and size, and the tick buttons) over a lazy list of
// its cards and rows (one painted line per card head and row, no widget per row), first
// what Smart Clean suggests, then under a heading of their own what it holds apart, then
// the note on copies that take no space. Ticks live in the model; the page keeps only
// which cards are folded or opened.
class ReviewPage : public QWidget {
    Q_OBJECT
public:
    using Reveal = std::function<void(const QString &path)>;
    ReviewPage(BrushUpModel &model, BrushUp::Kind kind, Reveal reveal, QWidget *parent = nullptr);

    BrushUp::Kind kind() const { return m_kind; }
    ReviewHeader *header() const { return m_header; }
    QListView *list() const { return m_list; }
    ReviewListModel *lines() const { return m_lines; }
    const QSet<QString> &folded() const { return m_folded; }
    const QSet<QString> &openedAside() const { return m_openedAside; }
    // Opens or folds a card (suggested cards start open, held-apart ones closed).
    void setOpen(const QString &cardId, bool aside, bool open);
    bool isOpen(const QString &cardId, bool aside) const;
    // "Tick These Too": ticks what is held apart and opens its cards.
    void tickTheseToo();
    void reveal(const QString &path) const;
    QPushButton *tickTheseTooButton() const { return m_tickTheseToo; }
    // Where Tab goes after the page's last control (the bar's Move button).
    void setNextInChain(QWidget *next);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Right or Left on the current line; false when the key means nothing there.
    bool foldByKey(bool open);

    void rebuild(bool refreshHeader = true);
    void placeHeadingWidget();
    void chainTabs();

    BrushUpModel &m_model;
    BrushUp::Kind m_kind;
    Reveal m_reveal;
    QSet<QString> m_folded;
    QSet<QString> m_openedAside;
    ReviewHeader *m_header;
    QListView *m_list;
    ReviewListModel *m_lines;
    QWidget *m_heading = nullptr;
    QPushButton *m_tickTheseToo = nullptr;
    ReviewDelegate *m_delegate = nullptr;
    QWidget *m_next = nullptr;
    bool m_rebuildQueued = false;
};
