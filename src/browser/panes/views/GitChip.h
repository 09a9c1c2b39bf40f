#pragma once

#include "browser/panes/GitInfo.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class DirectoryModel;
class GitStatus;
class QFrame;

// The path bar's capsule for a folder inside a git repository: the branch (tag or commit)
// and, once counted, a dot and the number of uncommitted changes. A click opens the
// details: what is checked out, the counts with the first changed files, why changes were
// not counted, and buttons to open the project in the terminal and copy the name. Draws
// nothing outside a repository. Main thread.
class GitChip : public QWidget {
    Q_OBJECT
public:
    GitChip(GitStatus &status, DirectoryModel &model, bool compact, QWidget *parent = nullptr);

    // The head's name as the chip shows it: long names keep their start and end.
    static QString shortName(const QString &name, bool compact);
    // "3 changes", "No changes", or empty (compact with none, or not counted).
    static QString changesText(const std::optional<GitInfo::ChangesResult> &changes, bool compact);
    // The details' status line and reason.
    static QString statusText(const std::optional<GitInfo::ChangesResult> &changes);
    static QString reasonText(const std::optional<GitInfo::ChangesResult> &changes);

    // Where the details of `size` go: under the chip at `under`, kept inside `screen`, and
    // above the chip (its top at `chipTop`) when there is no room below.
    static QPoint detailsPlace(QPoint under, QSize size, int chipTop, const QRect &screen);

    bool showsDetails() const;
    void setShowsDetails(bool shown);
    QWidget *details() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void rebuildDetails();

    GitStatus &m_status;
    QPointer<DirectoryModel> m_model;
    bool m_compact;
    QPointer<QFrame> m_details; // a child: goes with the chip
    // When the details last closed with the pointer over the chip: the press that closed
    // them is that click's own, and its release must not open them again.
    qint64 m_closedOverChipAt = -1;
};
