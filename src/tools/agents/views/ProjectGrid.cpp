/*
 * Shows projects as a grid of tiles in a single widget, kept as two lists: the tiles with their
 * texts, and the painted items the base class uses for hits, keys and accessibility. Item i gives
 * the place of tile i, so the two must grow in step. The constructor makes a first batch,
 * refreshTiles fills in ports and counts and has the tiles placed, and buildMore appends further
 * batches by the same route. Signals from the model run refreshTiles again over the tiles made so
 * far. Painting takes the rectangle from the item and the words from the tile.
 */
#include "tools/agents/views/ProjectGrid.h"

#include "platform/Counts.h"
#include "platform/Symbols.h"
#include "tools/agents/AgentsModel.h"
#include "tools/agents/MCPEntry.h"
#include "tools/agents/views/AgentLook.h"
#include "tools/usage/Usage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Looks the words up in the "AgentsView" translation context, which is not this class's name; a
// translation filed under another context is not found here.
QString gridText(const char *text) { return QCoreApplication::translate("AgentsView", text); }

}

ProjectGrid::ProjectGrid(AgentsModel &model, const QList<AgentProject> &projects, QWidget *parent)
    : PaintedItemsWidget(parent), m_model(model), m_projects(projects)
{
    setAccessibleName(gridText("Projects"));
    // As many as a whole screen could show, however the page is scrolled.
    const QScreen *shown = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize area = shown ? shown->availableSize() : QSize(1920, 1080);
    // Two rows are added for those cut by the top and bottom edges. With the fallback of 1920 x
    // 1080: 1930 / 260 gives 7 columns, 1080 / 98 gives 11 rows, plus 2 is 13, so 91 tiles.
    addTiles(qsizetype(columnsFor(area.width())) * (area.height() / (kTileHeight + kSpacing) + 2));
    // Has to follow addTiles, which leaves port and counts empty. As no items exist yet, this call
    // also places the tiles for the first time.
    refreshLive();
    // The servers and this week's tokens change without a new scan: the tiles follow them.
    connect(&m_model, &AgentsModel::serversChanged, this, &ProjectGrid::refreshLive);
    connect(&m_model, &AgentsModel::usageChanged, this, &ProjectGrid::refreshLive);
}

// Only appends, and sets just the title and place; the caller must run refreshTiles from the old
// size to fill in the rest and place the new tiles.
void ProjectGrid::addTiles(qsizetype count)
{
    // The last batch is cut to what is left: with 300 projects and 91 tiles made, asking for 250
    // more ends at 300, not 341.
    const qsizetype end = std::min(m_projects.size(), m_tiles.size() + count);
    m_tiles.reserve(m_projects.size());
    for (qsizetype i = m_tiles.size(); i < end; ++i) {
        const AgentProject &project = m_projects.at(i);
        Tile tile{project, {}, {}, {}, {}, {}, {}, {}, {}};
        tile.title = project.isHome ? Agents::yourComputer() : project.folderName();
        if (project.isHome) {
            tile.place = gridText("What every project gets");
        } else {
            tile.place = Agents::homeShortPath(project.folder, m_model.homePath());
            const QString branch = m_model.branches().value(project.id());
            if (!branch.isEmpty())
                tile.place += QStringLiteral(" · ") + branch;
        }
        m_tiles << tile;
    }
}

// Answers true while projects remain without a tile, so a caller can repeat it until it answers
// false. Once all are built, a further call changes nothing.
bool ProjectGrid::buildMore()
{
    if (isBuilt())
        return false;
    const qsizetype from = m_tiles.size();
    addTiles(kMoreTiles);
    refreshTiles(from);
    return !isBuilt();
}

QString ProjectGrid::countsText(const AgentsModel &model, const AgentProject &project)
{
    // Every tile, the home one too, counts each agent's servers: one named by two agents is two.
    //: on a project's tile, how many MCP servers it has
    QStringList counts{Counts::files(project.fileCount()), gridText("%1 MCP").arg(project.mcpCount())};
    if (!project.isHome)
        if (const qint64 tokens = model.weekTokens(project.folder); tokens > 0)
            //: on a project's tile, its tokens this week, in short form (4.2M)
            counts << gridText("%1 tokens").arg(shortTokenCount(tokens));
    return counts.join(QStringLiteral(" · "));
}

void ProjectGrid::refreshLive() { refreshTiles(0); }

void ProjectGrid::refreshTiles(qsizetype from)
{
    bool changed = false;
    // Fetched once for the whole pass instead of once per tile.
    const QHash<QString, QList<DevServer>> servers = m_model.serversByProject();
    for (qsizetype i = from; i < m_tiles.size(); ++i) {
        Tile &tile = m_tiles[i];
        QString port;
        if (!tile.project.isHome) {
            const QList<DevServer> running = servers.value(tile.project.id());
            if (!running.isEmpty())
                port = QLatin1Char(':') + QString::number(running.first().port);
        }
        const QString counts = countsText(m_model, tile.project);
        // Comparing first lets a signal that alters no shown text end without placing or painting
        // anything.
        if (port != tile.port || counts != tile.counts) {
            tile.port = port;
            tile.counts = counts;
            // Painting skips the port line when there is no port, so the line would keep its old
            // text and shownTexts would still report it. Emptying it here prevents that.
            if (port.isEmpty())
                tile.portLine = {};
            changed = true;
        }
    }
    // The cheap path needs every tile before `from` to be placed already, which equal sizes show.
    // Otherwise all tiles are placed again, as they are when a text changed, because the items
    // carry the counts and port in their descriptions.
    if (from > 0 && from == items().size()) {
        layOutFrom(from);
    } else if (changed || items().isEmpty() || items().size() != m_tiles.size()) {
        layOut();
        update();
    }
}

// The width of 260 counts the gap as well, so 770 pixels give 780 / 260 = 3 columns of 250 each.
// At least one column is answered, so callers can divide by the result.
int ProjectGrid::columnsFor(int width) { return std::max(1, (width + kSpacing) / kTileWidth); }

int ProjectGrid::heightForWidth(int width) const
{
    // The height of every tile, those still to be made too: the page below stays where it is.
    const int rows = (int(m_projects.size()) + columnsFor(width) - 1) / columnsFor(width);
    // Ten projects at a width of 800 make 3 columns and (10 + 2) / 3 = 4 rows, so 4 * 88 + 3 * 10
    // = 382. No projects give 0 rather than a negative gap.
    return rows > 0 ? rows * kTileHeight + (rows - 1) * kSpacing : 0;
}

QSize ProjectGrid::sizeHint() const { return {kTileWidth * 3 + kSpacing * 2, heightForWidth(kTileWidth * 3 + kSpacing * 2)}; }

QSize ProjectGrid::minimumSizeHint() const { return {120, 0}; }

PaintedItem ProjectGrid::tileItem(qsizetype index) const
{
    const int columns = columnsFor(width());
    const double tileWidth = double(width() - (columns - 1) * kSpacing) / columns;
    const int row = int(index / columns), column = int(index % columns);
    // Both edges are cut to whole pixels from the exact position, so rounding does not add up
    // along the row. At a width of 799 a tile is 259.67 wide: the first runs from 0 to 259, the
    // second from 269 to 529, one pixel wider.
    const int left = int(column * (tileWidth + kSpacing));
    const int right = int((column + 1) * (tileWidth + kSpacing) - kSpacing);
    const Tile &tile = m_tiles[index];
    PaintedItem item;
    item.rect = QRect(left, row * (kTileHeight + kSpacing), std::max(1, right - left), kTileHeight);
    item.role = QAccessible::Button;
    item.name = tile.title;
    item.description = tile.place + QLatin1Char('\n') + tile.counts;
    if (!tile.port.isEmpty())
        //: on a project's tile, for screen readers: a local server runs in it on this port (:5173)
        item.description += QLatin1Char('\n') + gridText("A server runs on %1").arg(tile.port);
    item.toolTip = tile.project.folder;
    item.pressable = true;
    return item;
}

void ProjectGrid::layOut()
{
    QList<PaintedItem> items;
    items.reserve(m_tiles.size());
    for (qsizetype i = 0; i < m_tiles.size(); ++i)
        items << tileItem(i);
    setItems(std::move(items));
}

void ProjectGrid::layOutFrom(qsizetype from)
{
    // The tiles before `from` keep their places: only the new ones are placed and drawn.
    QList<PaintedItem> placed = items();
    placed.reserve(m_tiles.size());
    QRect added;
    for (qsizetype i = from; i < m_tiles.size(); ++i) {
        placed << tileItem(i);
        // Uniting with the empty starting rectangle gives the first tile's own, so the area grows
        // from the new tiles alone and not from the widget's corner.
        added |= placed.last().rect;
    }
    setItems(std::move(placed), added);
}

QStringList ProjectGrid::shownTexts(int index) const
{
    const Tile &tile = m_tiles.at(index);
    return {tile.titleLine.shown(), tile.placeLine.shown(), tile.countsLine.shown(), tile.portLine.shown()};
}

void ProjectGrid::pressed(int index) { m_model.open(m_tiles[index].project); }

// Each list gives up as many as `count` entries, so one call may free twice that. The answer stays
// true until both are empty.
bool ProjectGrid::freeRecords(qsizetype count)
{
    freeLast(m_tiles, count);
    freeLast(m_projects, count);
    m_icons.clear();
    return !m_tiles.isEmpty() || !m_projects.isEmpty();
}

void ProjectGrid::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::WindowText);
    const QColor secondary = AgentLook::secondary(this);
    const QFont titleFont = AgentLook::font(13.5, QFont::Bold), smallFont = AgentLook::font(11.5),
                portFont = AgentLook::font(11.5, QFont::DemiBold);
    const QColor serverGreen = AgentLook::serverGreen();
    const qreal dpr = devicePixelRatioF();
    const QColor accent = AgentLook::accent();
    const QList<PaintedItem> &all = items();
    // Each picture is drawn once for all the tiles.
    const QPixmap folder = Symbols::pixmap(QStringLiteral("folder"), 14, accent, dpr);
    const QPixmap laptop = Symbols::pixmap(QStringLiteral("laptopcomputer"), 14, accent, dpr);
    // The kept agent icons were drawn for one pixel ratio; on a screen with another they are
    // dropped and made again as tiles need them.
    if (dpr != m_iconsRatio) {
        m_icons.clear();
        m_iconsRatio = dpr;
    }
    // Only the tiles in the region asked for: the scroll area asks for what is in view.
    const int columns = columnsFor(width());
    // With 3 columns, a region from y 100 to 300 covers rows 1 to 3 (100 / 98 and 300 / 98), so
    // items 3 to 11 are looked at. The loop's bound on the list's size covers a last row that is
    // not full.
    const int firstRow = std::max(0, event->rect().top() / (kTileHeight + kSpacing));
    const int lastRow = event->rect().bottom() / (kTileHeight + kSpacing);
    for (int i = firstRow * columns; i < all.size() && i < (lastRow + 1) * columns; ++i) {
        const QRect box = all[i].rect;
        if (!box.intersects(event->rect()))
            continue;
        Tile &tile = m_tiles[i];
        const QColor fill = tile.project.isHome ? AgentLook::withAlpha(accent, 0.09)
                                                : AgentLook::withAlpha(primary, hoveredItem() == i ? 0.06 : 0.035);
        drawPanel(p, box, 12, fill, AgentLook::withAlpha(primary, focusedItem() == i ? 0.4 : 0.09));
        const int x0 = box.left(), y0 = box.top(), w = box.width();
        p.drawPixmap(QPointF(x0 + 14, y0 + 14), tile.project.isHome ? laptop : folder);
        // A green dot and the port of the first server running in the project.
        int portWidth = 0;
        if (!tile.port.isEmpty()) {
            // The dot takes 7, the gap 4, and the port is never cut. A port text 32 wide makes 43,
            // and the 4 added below keep the title 47 short of where it could otherwise end.
            portWidth = 7 + 4 + tile.portLine.set(tile.port, portFont, 100000, Qt::ElideNone, dpr);
            const int right = x0 + w - 14;
            p.setPen(Qt::NoPen);
            p.setBrush(serverGreen);
            p.drawEllipse(QRectF(right - portWidth, y0 + 10 + 11 - 3.5, 7, 7));
            p.setPen(serverGreen);
            tile.portLine.paint(p, QRect(right - portWidth + 11, y0 + 10, portWidth - 11, 22));
            portWidth += 4;
        }
        p.setPen(primary);
        const int textWidth = w - 14 - 36 - portWidth;
        tile.titleLine.draw(p, QRect(x0 + 36, y0 + 10, textWidth, 22), tile.title, titleFont);
        p.setPen(secondary);
        tile.placeLine.draw(p, QRect(x0 + 14, y0 + 33, w - 28, 18), tile.place, smallFont, Qt::ElideMiddle);
        int x = x0 + 14;
        // At most five icons are drawn, 24 pixels apart, so the counts keep some room however many
        // agents are set up.
        for (qsizetype s = 0; s < tile.project.setups.size() && s < 5; ++s) {
            const AgentKind agent = tile.project.setups[s].agent;
            auto icon = m_icons.find(int(agent));
            if (icon == m_icons.end())
                icon = m_icons.insert(int(agent), AgentLook::icon(agent, 20, dpr));
            p.drawPixmap(QPointF(x, y0 + 58), *icon);
            x += 24;
        }
        // The counts shrink to 80 % of their size before they are cut.
        const int countsWidth = x0 + w - x - 20;
        p.setPen(secondary);
        // Right-aligned to end 14 pixels before the tile's edge. In a tile 260 wide with two
        // icons, x is 62, the box starts at 68 and is 178 wide, ending at 246.
        tile.countsLine.draw(p, QRect(x + 6, y0 + 58, countsWidth, 20), tile.counts, smallFont, Qt::ElideRight, Qt::AlignRight, 0.8);
    }
}
