#pragma once

#include <QWidget>

class ContentState;
class HomeFilmTile;
class QGridLayout;
class QLabel;
class RecentFiles;

// The Recent section of the Home page: the files used in the last 14 days (at most six) as
// picture tiles with their names and times, opened by a double-click or the tile's Open
// button, shown in their folder by Show in Folder; one line when nothing was used lately.
// Redraws when the store's list changes. Main thread.
class HomeRecentSection : public QWidget {
    Q_OBJECT
public:
    HomeRecentSection(ContentState &window, RecentFiles &recent, QWidget *parent = nullptr);

    QList<HomeFilmTile *> tiles() const;
    QString emptyText() const;

    // The capitalised heading row every Home section starts with.
    static QWidget *heading(const QString &title, QWidget *parent);

private:
    void rebuild();

    ContentState &m_window;
    RecentFiles &m_recent;
    QWidget *m_grid;
    QGridLayout *m_gridLayout;
    QLabel *m_empty;
};
