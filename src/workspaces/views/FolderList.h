#pragma once

#include "workspaces/WorkspacePage.h"
#include "workspaces/views/WorkspaceFolderCard.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QToolButton;
class WorkspacePill;

// One folder of the folder list: its icon, name (with its count, or a pill and Locate… when
// it can't be reached), place, when it changed and its size, and a menu button. A click
// opens it; there is no selection.
class FolderRow : public PageItem {
    Q_OBJECT
public:
    static constexpr int kHeight = 50;

    FolderRow(const WorkspacePage::Card &card, quint32 colour, const QDateTime &now, std::function<void()> open,
              std::function<void()> locate, WorkspaceMenu menu, QWidget *parent = nullptr);

    const WorkspacePage::Card &card() const { return m_card; }
    // The same folder's new count, size and last change.
    void setFacts(const WorkspacePage::Card &card, const QDateTime &now);
    QString countText() const;
    QString sizeText() const;
    QString changedText() const { return m_changed; }
    WorkspacePill *pill() const { return m_pill; }
    QPushButton *locateButton() const { return m_locate; }

    QSize sizeHint() const override { return {600, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    WorkspacePage::Card m_card;
    quint32 m_colour;
    QString m_changed;
    WorkspacePill *m_pill = nullptr;
    QPushButton *m_locate = nullptr;
    QToolButton *m_more = nullptr;
};

// A workspace's folders as a list on a card, in the document list's columns.
class FolderList : public QWidget {
    Q_OBJECT
public:
    FolderList(const QList<WorkspacePage::Card> &cards, quint32 colour, const QDateTime &now,
               std::function<void(const WorkspacePage::Card &)> open, std::function<void(const WorkspacePage::Card &)> locate,
               std::function<void(QMenu &, const WorkspacePage::Card &)> menu, QWidget *parent = nullptr);
    QList<FolderRow *> rows() const { return m_rows; }
    // Gives the row of `card`'s folder its new facts.
    void setFacts(const WorkspacePage::Card &card, const QDateTime &now);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<FolderRow *> m_rows;
};
