#pragma once

#include <QHash>
#include <QPixmap>

#include "tools/agents/AgentRecords.h"
#include "tools/agents/views/PaintedItems.h"

class AgentsModel;

// The listing's project tiles (the home set-up first), drawn as one widget: only the tiles
// in view are painted, clicks and keys open a tile's project, each tile is an accessible
// button named by its folder.
class ProjectGrid : public PaintedItemsWidget {
    Q_OBJECT
public:
    ProjectGrid(AgentsModel &model, const QList<AgentProject> &projects, QWidget *parent = nullptr);

    static constexpr int kTileWidth = 260;
    static constexpr int kTileHeight = 88;
    static constexpr int kSpacing = 10;
    static int columnsFor(int width);
    // The tiles of a first screen are made at once, the rest a slice at a time, so no turn
    // makes thousands; buildMore makes the next slice and answers whether more remain.
    static constexpr qsizetype kMoreTiles = 250;
    bool buildMore();
    bool isBuilt() const { return m_tiles.size() == m_projects.size(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // "2 files · 0 MCP · 1.2M tokens": the tile's counts, this week's tokens for a project.
    static QString countsText(const AgentsModel &model, const AgentProject &project);
    // What tile `index` shows now: its title, place, counts and port lines after their cuts.
    QStringList shownTexts(int index) const;

protected:
    void layOut() override;
    void pressed(int index) override;
    bool freeRecords(qsizetype count) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Tile {
        AgentProject project;
        QString title, place, counts;
        QString port; // ":5173" when a server runs in the project
        PaintedLine titleLine, placeLine, countsLine, portLine; // laid out once, not at every paint
    };
    void refreshLive();
    void refreshTiles(qsizetype from);
    void addTiles(qsizetype count);
    PaintedItem tileItem(qsizetype index) const;
    void layOutFrom(qsizetype from);
    AgentsModel &m_model;
    QList<AgentProject> m_projects;
    QList<Tile> m_tiles;
    QHash<int, QPixmap> m_icons;
    qreal m_iconsRatio = 0;
};
