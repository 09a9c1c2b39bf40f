/*
 * Paints two tour pictures, the agents page and the installed packages page, from sample data.
 * paintAgents and paintInstalled cut the canvas into fixed rectangles and hand each to region(),
 * which eases it in by the page's local time and keeps the drawn result under a key. The drawing
 * callbacks work in canvas coordinates and walk a running x or y, so the heights summed there have
 * to agree with the rectangles chosen by the two painters. Numbered markers go on last, straight
 * onto the canvas, because they depend on the time and must not end up in a kept picture. The
 * functions at the end give button positions and words that the installed picture itself draws
 * with.
 */
#include "tour/views/TourPictures.h"

#include "browser/views/SizeText.h"
#include "tour/TourSamples.h"
#include "tour/TourTimelines.h"
#include "tour/views/TourPaint.h"
#include "tools/agents/views/AgentLook.h"
#include "tools/agents/views/McpViews.h"
#include "tools/agents/views/UsageViews.h"
#include "tools/packages/PackagesModel.h"
#include "tools/packages/views/PackageLook.h"
#include "tools/packages/views/PackageTexts.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QLocale>
#include <QtMath>
#include <QPainter>

#include <tuple>

using namespace TourPaint;

namespace TourPictures {

namespace {

// The agents page's own monogram square of an agent, `side` points.
void agentIcon(QPainter &p, const QRectF &box, AgentKind agent)
{
    // The icon is asked for at the density it will land at: the device ratio times the painter's
    // horizontal scale. A ratio of 2 under a scale of 1.5 gives 3; the clamp keeps a shrunken
    // picture at 1 or more and a strongly enlarged one at 4 or less.
    const qreal ratio = std::clamp<qreal>((TourPaint::deviceRatio(p)) * p.worldTransform().m11(), 1, 4);
    const QPixmap icon = AgentLook::monogramIcon(agent, qRound(box.width()), ratio);
    // The source rectangle is the pixmap's full size in pixels, so the icon fills the box whatever
    // density it was made at.
    p.drawPixmap(box, icon, QRectF(icon.rect()));
}

// The agents page's own panel look behind a region.
void panel(QPainter &p, const QRectF &r, bool dark)
{
    // A temporary widget that lives for this one paint. It has no parent to take colours from, so
    // the palette for `dark` is set before it is painted.
    AgentPanel view;
    view.setPalette(widgetPalette(dark));
    paintView(p, view, r.topLeft(), r.size().toSize());
}

// A drawn button (symbol and title on the control's look) at `at`; returns its width.
double button(QPainter &p, const QPointF &at, const QString &title, const QString &symbolName, bool dark, double height = 24)
{
    // With a symbol and a 50 wide title the width is 10 + 19 + 50 + 10 = 89. Callers that place
    // buttons from the right edge repeat this sum with the same 12.5 font before they draw, and so
    // does installedButton(), so padding, symbol size and font must change together.
    const QFont f = font(12.5);
    const double width = 10 + (symbolName.isEmpty() ? 0 : 14 + 5) + (title.isEmpty() ? 0 : textWidth(title, f)) + 10;
    const QRectF r(at, QSizeF(width, height));
    roundRect(p, r, 6, primary(dark, 0.07), primary(dark, 0.1));
    double x = r.left() + 10;
    if (!symbolName.isEmpty()) {
        symbol(p, symbolName, QRectF(x, r.center().y() - 7, 14, 14), ink(dark));
        x += 14 + 5;
    }
    if (!title.isEmpty())
        text(p, QRectF(x, r.top(), width, height), title, f, ink(dark));
    return width;
}

// The colour of running servers: the globe and port chips in the localhost panel, and the dot and
// port on a project tile.
QColor green(bool dark)
{
    return dark ? rgb(0x30D158) : rgb(0x28A745);
}

// A region rises in whole; what it shows does not change, so it is drawn once and kept.
void region(QPainter &p, const QRectF &r, double local, double start, const QString &key,
            const std::function<void(QPainter &)> &draw)
{
    // `start` delays this region against `local`, which is how the regions of a page arrive one
    // after another. The progress is applied outside the kept layer, so the layer itself holds the
    // finished look.
    popIn(p, r, TourTimelines::regionProgress(local, start), [&] {
        // The key has to name what changes the look, such as dark mode and the accent colour, or
        // an outdated picture would be shown again. The rectangle is grown by 2 on each side so
        // that outlines and soft edges on the border are not cut off.
        layer(p, key, r.adjusted(-2, -2, 2, 2), [&](QPainter &lp, const QRectF &) {
            // Moves canvas coordinates into the layer, past its margin of 2. For a region at (54,
            // 20) the shift is (-52, -18), so its corner lands on (2, 2) and `draw` can go on
            // using canvas positions.
            lp.translate(-r.topLeft() + QPointF(2, 2));
            draw(lp);
        });
    });
}

// Fills the panel from top to bottom with fixed heights. The steps before the legend add up to 227
// and the legend is 18 high, so with the top inset of 14 the content ends 259 below the panel's
// top, inside the 272 that paintAgents gives it.
void usagePanel(QPainter &p, const QRectF &r, bool dark)
{
    panel(p, r, dark);
    const QRectF in = r.adjusted(16, 14, -16, -14);
    double y = in.top();
    symbol(p, QStringLiteral("chart.bar.fill"), QRectF(in.left(), y + 4, 13, 13), accent());
    text(p, QRectF(in.left() + 20, y, 200, 22), tr("Usage"), font(13.5, QFont::Bold), ink(dark));
    // The span picker, fixed on the week.
    double sx = in.right() - 3 * 56;
    // Three segments of 56 start 168 before the inner right edge, so the last one ends exactly on
    // it.
    for (const UsageSpan span : {UsageSpan::today, UsageSpan::week, UsageSpan::month}) {
        const QRectF seg(sx, y, 56, 22);
        if (span == UsageSpan::week)
            roundRect(p, seg, 6, primary(dark, 0.1));
        text(p, seg, usageSpanTitle(span), font(11.5), ink(dark), Qt::AlignCenter);
        sx += 56;
    }
    y += 22 + 8;
    // The total is the headline figure and also the base of the percentages in the legend, which
    // keeps the two consistent.
    const qint64 total = TourSamples::usageTotal();
    const QString words = tokenCountInWords(total);
    const QFont big = font(28, QFont::Bold);
    text(p, QRectF(in.left(), y, in.width(), 36), words, big, ink(dark));
    // The caption starts 7 after the measured headline, so it follows a longer or shorter number.
    // Its box is set 10 lower so that the small words sit near the foot of the big figures and not
    // at mid-height.
    text(p, QRectF(in.left() + textWidth(words, big) + 7, y + 10, in.width(), 22),
         tr("tokens %1").arg(usageSpanWords(UsageSpan::week)), font(13), secondaryInk(dark));
    y += 36 + 3;
    text(p, QRectF(in.left(), y, in.width(), 16), apiPriceLine({}, 3.41), font(12), secondaryInk(dark));
    y += 16 + 8;
    // The usage card's own bars.
    UsageBars bars(nullptr, 38, 18);
    // The bars are a real widget fed with sample slots. The moment they are measured against comes
    // from the same samples and not from the running clock, so the picture does not depend on the
    // day it is drawn.
    bars.setPalette(widgetPalette(dark));
    bars.setSlots(TourSamples::usageSlots(), UsageSpan::week, TourSamples::usageNow());
    // The width is cut down to a whole number because a widget's size is integral; rounding up
    // could push the bars past the inset.
    paintView(p, bars, QPointF(in.left(), y), QSize(int(in.width()), 124));
    y += 124 + 2 + 8;
    double x = in.left();
    const QFont legend = font(12);
    // Both legend entries share one line: x moves on by the measured width of what was just drawn.
    // A text has to be measured with the font it is drawn in, which is why the semibold count is
    // measured with its own font and not with `legend`.
    for (const auto &[source, agent, tokens] : {std::tuple{UsageSource::claude, AgentKind::claude, TourSamples::usageClaude()},
                                                 std::tuple{UsageSource::codex, AgentKind::codex, TourSamples::usageCodex()}}) {
        agentIcon(p, QRectF(x, y + 1.5, 15, 15), agent);
        x += 15 + 6;
        const QString name = usageSourceTitle(source);
        text(p, QRectF(x, y, 300, 18), name, legend, secondaryInk(dark));
        x += textWidth(name, legend) + 6;
        const QString count = shortTokenCount(tokens);
        text(p, QRectF(x, y, 300, 18), count, font(12, QFont::DemiBold), ink(dark));
        x += textWidth(count, font(12, QFont::DemiBold)) + 6;
        const QString share = tokenSharePercent(tokens, total);
        text(p, QRectF(x, y, 300, 18), share, legend, tertiaryInk(dark));
        x += textWidth(share, legend) + 16;
    }
}

void localhostPanel(QPainter &p, const QRectF &r, bool dark)
{
    panel(p, r, dark);
    const QRectF in = r.adjusted(16, 14, -16, -14);
    double y = in.top();
    symbol(p, QStringLiteral("globe"), QRectF(in.left(), y + 4, 13, 13), green(dark));
    const QString title = tr("On localhost");
    text(p, QRectF(in.left() + 20, y, 200, 22), title, font(13.5, QFont::Bold), ink(dark));
    const auto &servers = TourSamples::localServers();
    // The %n form needs the count passed to translate(), which picks the plural form for the
    // language. The offset of 27 is the title's indent of 20 plus a gap of 7.
    text(p, QRectF(in.left() + 27 + textWidth(title, font(13.5, QFont::Bold)), y, 200, 22),
         QCoreApplication::translate("Tour", "%n servers", nullptr, int(servers.size())), font(12), secondaryInk(dark));
    y += 22 + 2 + 4;
    // A row takes 5 for the rule and its gap, then its height, then 8: 47 with a detail line and
    // 35 without. The header uses 28 of the 244 points inside the insets, so four rows with
    // details end at 28 + 188 = 216.
    for (const auto &server : servers) {
        p.fillRect(QRectF(in.left(), y, in.width(), 1), primary(dark, 0.1));
        y += 1 + 4;
        const double rowHeight = server.detail ? 34 : 22;
        const QFont portFont = font(11.5, QFont::Bold, false, true);
        const QString port = QStringLiteral(":%1").arg(server.port);
        // The chip is as wide as its port plus 6 on either side, and the label starts from its
        // right edge. Labels therefore shift with the length of the port number instead of lining
        // up in a column.
        const QRectF chip(in.left(), y + rowHeight / 2 - 9, textWidth(port, portFont) + 12, 18);
        roundRect(p, chip, 5, rgb(green(dark).rgb(), 0.14));
        text(p, chip, port, portFont, green(dark), Qt::AlignCenter);
        const double x = chip.right() + 9;
        const QFont labelFont = font(12.5, QFont::DemiBold);
        // With a detail line the label takes the top 18 points and the detail runs from 19 to 34,
        // the full row height. Without one, the shift of 2 centres the 18 high label in the 22
        // high row.
        const double top = server.detail ? y : y + 2;
        text(p, QRectF(x, top, 300, 18), server.label, labelFont, ink(dark));
        // The gap before the project is two spaces measured in the label's font, so it scales with
        // that font.
        text(p, QRectF(x + textWidth(server.label, labelFont) + textWidth(QStringLiteral("  "), labelFont), top, 260, 18),
             server.project.value_or(tr("not a project")), font(12), secondaryInk(dark));
        if (server.detail)
            text(p, QRectF(x, y + 19, 300, 15), *server.detail, font(11), secondaryInk(dark));
        double right = in.right();
        // A server that belongs to no project gets no stop button, and the globe button then takes
        // the outermost place.
        if (server.project) {
            right -= 30;
            button(p, QPointF(right, y + rowHeight / 2 - 11), QString(), QStringLiteral("stop.fill"), dark, 22);
            right -= 6;
        }
        right -= 30;
        button(p, QPointF(right, y + rowHeight / 2 - 11), QString(), QStringLiteral("globe"), dark, 22);
        y += rowHeight + 4 + 4;
    }
}

// Heading, gap and tiles take 24 + 10 + 96 in the region that paintAgents passes, which is one row
// of tiles.
void projectsGrid(QPainter &p, const QRectF &r, bool dark)
{
    double y = r.top();
    const QString heading = tr("Projects");
    const QFont headingFont = font(14, QFont::Bold);
    text(p, QRectF(r.left(), y, 200, 24), heading, headingFont, ink(dark));
    double right = r.right();
    const QString refresh = tr("Refresh"), add = tr("Add a Project…");
    // The buttons are laid out from the right edge inwards, so their widths are needed before they
    // are drawn. The sum is the one button() makes for a symbol and a title.
    right -= 10 + 19 + textWidth(refresh, font(12.5)) + 10;
    button(p, QPointF(right, y), refresh, QStringLiteral("arrow.clockwise"), dark);
    right -= 8 + 10 + 19 + textWidth(add, font(12.5)) + 10;
    button(p, QPointF(right, y), add, QStringLiteral("plus"), dark);
    const double lineLeft = r.left() + textWidth(heading, headingFont) + 8;
    // The note takes what is left between the heading and the Add button, less a gap of 12. On a
    // narrow canvas that could turn negative, so it is held at zero.
    text(p, QRectF(lineLeft, y + 2, std::max(0.0, right - 12 - lineLeft), 22),
         tr("in your workspaces and Favourites, and where Claude Code was used"), font(12), secondaryInk(dark));
    y += 24 + 10;
    const auto &projects = TourSamples::agentProjects();
    // As many columns as fit at 250 wide with gaps of 10, but no more than there are projects, so
    // that few tiles still fill the row. A width of 800 gives 810 / 260, cut to 3, and tiles of
    // (800 - 20) / 3 = 260. The outer max keeps the count at 1 for an empty list, which the
    // division below needs.
    const int columns = std::max(1, std::min(int(projects.size()), int((r.width() + 10) / (250 + 10))));
    const double w = (r.width() - 10 * (columns - 1)) / columns;
    for (int i = 0; i < projects.size(); ++i) {
        const auto &project = projects.at(i);
        // Tiles fill row by row: with three columns, tile 4 goes to column 1 of row 1, both
        // counted from zero.
        const QRectF tile(r.left() + (i % columns) * (w + 10), y + (i / columns) * (96 + 10), w, 96);
        roundRect(p, tile, 12, project.home ? rgb(accent().rgb(), 0.09) : primary(dark, 0.035), primary(dark, 0.09));
        const QRectF in = tile.adjusted(14, 13, -14, -13);
        symbol(p, project.home ? QStringLiteral("laptopcomputer") : QStringLiteral("folder"),
               QRectF(in.left(), in.top() + 1, 18, 18), accent());
        // The width kept free for the port at the tile's right, zero when there is none. A port
        // text of 35 gives 7 + 4 + 35 = 46: the dot starts 46 before the edge and the text 35
        // before it. The name below is shortened by the same amount, so the two do not meet.
        double badge = 0;
        if (project.port) {
            const QString port = QStringLiteral(":%1").arg(*project.port);
            const QFont portFont = font(11.5, QFont::DemiBold);
            badge = 7 + 4 + textWidth(port, portFont);
            p.setPen(Qt::NoPen);
            p.setBrush(green(dark));
            p.drawEllipse(QRectF(in.right() - badge, in.top() + 6.5, 7, 7));
            text(p, QRectF(in.right() - badge + 11, in.top(), badge, 20), port, portFont, green(dark));
        }
        text(p, QRectF(in.left() + 26, in.top(), in.width() - 26 - badge - 4, 20), project.name, font(13.5, QFont::Bold), ink(dark));
        // Cut in the middle when too long, so that both the beginning and the end of the line stay
        // readable.
        text(p, QRectF(in.left(), in.top() + 23, in.width(), 16), project.line, font(11.5), secondaryInk(dark),
             Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
        double x = in.left();
        for (const AgentKind agent : project.agents) {
            agentIcon(p, QRectF(x, in.bottom() - 20, 20, 20), agent);
            x += 24;
        }
        // The figures get the space to the right of the last agent icon, so more icons leave less
        // room for them.
        text(p, QRectF(x + 2, in.bottom() - 20, in.right() - x - 2, 20), project.stats, font(11.5), secondaryInk(dark),
             Qt::AlignRight | Qt::AlignVCenter);
    }
}

// The widths of an MCP card's user chips and its give chip, in order, as the agents page
// measures its own.
QList<int> mcpChipWidths(const TourSamples::McpCard &card)
{
    // The result has one entry per user and then the give chip, so it is never empty and its last
    // entry is the give chip. mcpPanel relies on that order. Widths are rounded up because the
    // chips are placed in whole points and a text must not lose its last fraction.
    QList<int> widths;
    for (const auto &user : card.users)
        widths.append(ServerCards::chipWidth(qCeil(textWidth(Agents::name(user.agent), font(12, QFont::DemiBold))),
                                             qCeil(textWidth(user.place, font(12)))));
    widths.append(ServerCards::giveChipWidth(qCeil(textWidth(TourPaint::tr("Give to another agent"), font(12, QFont::DemiBold)))));
    return widths;
}

// The narrowest an MCP card may get before the grid drops to fewer columns.
constexpr double kMcpColumnMinimum = 340;

// The MCP cards' height: the card with the most chips decides, two chips to a row.
double mcpCardHeight()
{
    // Starts at 1 and adds 1 to the users because the give chip is present even on a card without
    // users. Cards with one and three users give 4 chips, and both cards take the height for 4, so
    // the grid stays even.
    int chips = 1;
    for (const auto &card : TourSamples::mcpCards())
        chips = std::max(chips, int(card.users.size()) + 1);
    // The terms are the top padding, the name line, the command line, the USED BY heading, the
    // chips and the bottom padding, with the gaps between them. mcpPanel places these parts with
    // its own offsets, so a change to one needs the same change in the other.
    return 12 + 20 + 5 + 16 + 10 + 14 + 5 + ServerCards::chipsHeight(chips) + 12;
}

void mcpPanel(QPainter &p, const QRectF &r, bool dark)
{
    panel(p, r, dark);
    const QRectF in = r.adjusted(16, 14, -16, -14);
    double y = in.top();
    symbol(p, QStringLiteral("puzzlepiece.extension"), QRectF(in.left(), y + 4, 14, 14), accent());
    const QString title = tr("MCP servers");
    const QFont titleFont = font(14, QFont::Bold);
    text(p, QRectF(in.left() + 22, y, 300, 22), title, titleFont, ink(dark));
    const auto &cards = TourSamples::mcpCards();
    // The locale writes the number, so its digits and separators follow the user's language
    // settings.
    text(p, QRectF(in.left() + 30 + textWidth(title, titleFont), y, 100, 22), QLocale().toString(cards.size()), font(12),
         secondaryInk(dark));
    const QString add = tr("Add a Server…");
    button(p, QPointF(in.right() - (10 + 19 + textWidth(add, font(12.5)) + 10), y - 1), add, QStringLiteral("plus"), dark);
    y += 22 + 3;
    text(p, QRectF(in.left(), y, in.width(), 18),
         tr("Extra tools your agents can use, like GitHub or a database. Each agent has its own list."), font(12),
         secondaryInk(dark));
    y += 18 + 12;
    // Same rule as the projects grid, with 340 as the minimum. An inner width of 700 gives 710 /
    // 350, cut to 2, and cards 345 wide; two columns need at least 690.
    const int columns = std::max(1, std::min(int(cards.size()), int((in.width() + 10) / (kMcpColumnMinimum + 10))));
    const double w = (in.width() - 10 * (columns - 1)) / columns;
    // One height for the whole grid. paintAgents calls the same function to size the region, so
    // panel and cards grow together.
    const double cardHeight = mcpCardHeight();
    for (int i = 0; i < cards.size(); ++i) {
        const auto &card = cards.at(i);
        const QRectF c(in.left() + (i % columns) * (w + 10), y + (i / columns) * (cardHeight + 10), w, cardHeight);
        roundRect(p, c, 11, primary(dark, 0.03), primary(dark, 0.08));
        const QRectF cin = c.adjusted(14, 12, -14, -12);
        const QFont nameFont = font(14, QFont::Bold);
        text(p, QRectF(cin.left(), cin.top(), 160, 20), card.name, nameFont, ink(dark));
        const QString status = card.online ? tr("Online") : tr("Runs on your computer");
        const QFont statusFont = font(11, QFont::DemiBold);
        // The 7 + 10 + 4 before the text is the padding, the symbol and a gap, which add up to the
        // 21 by which the text is moved in below.
        const QRectF chip(cin.left() + textWidth(card.name, nameFont) + 8, cin.top(), 7 + 10 + 4 + textWidth(status, statusFont) + 7, 19);
        roundRect(p, chip, 6, primary(dark, 0.07));
        symbol(p, card.online ? QStringLiteral("globe") : QStringLiteral("terminal"), QRectF(chip.left() + 7, chip.top() + 4.5, 10, 10),
               secondaryInk(dark));
        text(p, chip.adjusted(21, 0, 0, 0), status, statusFont, secondaryInk(dark));
        text(p, QRectF(cin.left(), cin.top() + 25, cin.width(), 16), card.how, font(12, QFont::Normal, false, true),
             secondaryInk(dark), Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
        text(p, QRectF(cin.left(), cin.top() + 51, 200, 13), tr("USED BY"), font(10.5, QFont::Bold), tertiaryInk(dark));
        // The users and the give chip, placed as the agents page places its own.
        const QList<QRect> places = ServerCards::chipPlaces(mcpChipWidths(card), qRound(cin.left()), qRound(cin.top() + 69),
                                                            qFloor(cin.width()));
        // The places run parallel to the card's users, with one more at the end for the give chip,
        // so `u` serves as the index into both.
        for (int u = 0; u < card.users.size(); ++u) {
            const auto &user = card.users.at(u);
            const QString name = Agents::name(user.agent);
            const QRectF chip = places.at(u);
            roundRect(p, chip, 8, primary(dark, 0.06));
            agentIcon(p, QRectF(chip.left() + 4, chip.center().y() - 9, 18, 18), user.agent);
            // The words start after 4 of padding, the 18 wide icon and a gap of 6.
            const QRectF words = chip.adjusted(28, 0, -9, 0);
            text(p, words, name, font(12, QFont::DemiBold), ink(dark));
            text(p, words.adjusted(textWidth(name, font(12, QFont::DemiBold)) + 6, 0, 0, 0), user.place, font(12),
                 secondaryInk(dark));
        }
        const QString give = tr("Give to another agent");
        // The give chip's width was appended after the users', so its place is the last one, also
        // when there are no users.
        const QRectF giveChip = places.last();
        // Saved so that the dashed pen and the empty brush do not carry over to what is drawn
        // next.
        p.save();
        QPen dash(rgb(accent().rgb(), 0.55), 1);
        dash.setDashPattern({3, 2});
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        // A stroke 1 wide is centred on its path. Moving the path in by half a point keeps the
        // whole dash inside the chip.
        p.drawRoundedRect(giveChip.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.restore();
        symbol(p, QStringLiteral("plus"), QRectF(giveChip.left() + 10, giveChip.center().y() - 5, 10, 10), accent());
        text(p, giveChip.adjusted(25, 0, 0, 0), give, font(12, QFont::DemiBold), accent());
    }
}

}

// The picture has two panels side by side, then the projects, then the MCP panel. On a canvas 1000
// wide the content is 922 and a panel 454; the second starts at 522 and ends at 976, which leaves
// the right margin of 24.
void paintAgents(QPainter &p, const QSizeF &canvas, double local, int marks, bool dark)
{
    const double left = 54, width = canvas.width() - 54 - 24;
    const double half = (width - 14) / 2;
    const QRectF usage(left, 20, half, 272), servers(left + half + 14, 20, half, 272);
    // The shared end of the four keys: dark mode, accent colour and font. A change in one of them
    // gives new keys, so the regions are drawn afresh.
    const QString look = QStringLiteral("%1|%2|%3").arg(dark).arg(accent().rgb()).arg(font(12).key());
    // The callback's own `p` hides the outer one on purpose: it is the painter of the kept layer,
    // and drawing with the canvas painter here would bypass the layer.
    region(p, usage, local, 0, QStringLiteral("agents-usage|") + look, [&](QPainter &p) { usagePanel(p, usage, dark); });
    region(p, servers, local, 0.08, QStringLiteral("agents-servers|") + look, [&](QPainter &p) { localhostPanel(p, servers, dark); });
    // Each block starts 24 below the one above: the panels end at 292, the projects run from 316
    // to 446 and the MCP panel begins at 470.
    const QRectF projects(left, usage.bottom() + 24, width, 24 + 10 + 96);
    region(p, projects, local, 0.16, QStringLiteral("agents-projects|") + look, [&](QPainter &p) { projectsGrid(p, projects, dark); });
    // The fixed parts are mcpPanel's insets, title line, sentence and gaps, 83 in all, plus one
    // row of cards.
    const QRectF mcp(left, projects.bottom() + 24, width, 14 + 22 + 3 + 18 + 12 + mcpCardHeight() + 14);
    region(p, mcp, local, 0.24, QStringLiteral("agents-mcp|") + look, [&](QPainter &p) { mcpPanel(p, mcp, dark); });
    // Markers sit just inside the panels' corners. The projects have no panel, so theirs goes 28
    // to the left, into the page's margin.
    paintMarker(p, usage.topLeft() + QPointF(4, 4), 1, local, marks);
    paintMarker(p, servers.topLeft() + QPointF(4, 4), 2, local, marks);
    paintMarker(p, projects.topLeft() + QPointF(-28, 10), 3, local, marks);
    paintMarker(p, mcp.topLeft() + QPointF(4, 4), 4, local, marks);
}

// Four blocks stacked 16 apart: summary from 24 to 174, banner from 190 to 230, chips from 246 to
// 306 and the table from 322. Many positions inside are plain canvas numbers, so moving a block
// means moving those too.
void paintInstalled(QPainter &p, const QSizeF &canvas, double local, int marks, bool dark)
{
    const double left = 54, width = canvas.width() - 54 - 28;
    const QRectF summary(left, 24, width, 150);
    region(p, summary, local, 0, QStringLiteral("installed-summary|%1|%2").arg(dark).arg(accent().rgb()), [&](QPainter &p) {
        {
            PackageCard card(16);
            card.setPalette(widgetPalette(dark));
            paintView(p, card, summary.topLeft(), summary.size().toSize());
        }
        const QString count = tr("%1 packages").arg(TourSamples::packageCount());
        text(p, QRectF(left + 22, 36, 300, 40), count, font(30, QFont::Bold), ink(dark));
        text(p, QRectF(left + 34 + textWidth(count, font(30, QFont::Bold)), 44, 500, 30),
             tr("%1 on your computer, from %2 tools")
                 .arg(SizeText::byteCount(TourSamples::packageBytes()))
                 .arg(TourSamples::toolTotals().size()),
             font(15), secondaryInk(dark));
        // The position comes from installedButton(), which the marker at the end uses as well, so
        // marker and button cannot drift apart.
        button(p, installedButton(canvas, true).topLeft(), tr("Refresh"), QStringLiteral("arrow.clockwise"), dark);
        button(p, installedButton(canvas, false).topLeft(), tr("Save List…"), QStringLiteral("square.and.arrow.down"), dark);
        const QRectF bar(left + 22, 90, width - 44, 14);
        // What is left to share out by size once five segments have their minimum of 12 and four
        // gaps of 2 are taken off. A bar 600 wide leaves 532, so a tool with a quarter of the
        // bytes gets 133 + 12 = 145. The minimum keeps a tiny tool visible.
        const double usable = std::max(0.0, bar.width() - 8 - 60);
        double x = bar.left();
        p.save();
        // Keeps the segments inside the bar when the minimum widths alone need more room than it
        // has.
        p.setClipRect(bar);
        for (const auto &tool : TourSamples::toolTotals()) {
            const double w = double(tool.size) * usable / double(TourSamples::packageBytes()) + 12;
            p.fillRect(QRectF(x, bar.top(), w, bar.height()), rgb(TourSamples::toolColour(tool.tool)));
            x += w + 2;
        }
        p.restore();
        x = left + 22;
        for (const auto &tool : TourSamples::toolTotals()) {
            // A swatch, the Installed page's own mark of the tool, its name, and count and size.
            const QString name = TourSamples::toolName(tool.tool);
            const QString figures = tr("%1 · %2").arg(tool.count).arg(SizeText::byteCount(tool.size));
            const QFont nameFont = font(12, QFont::DemiBold);
            // The sum follows the chip from left to right: swatch at 10, mark at 27, name at 50,
            // figures 7 after the name. The fixed offsets in the drawing below are partial sums of
            // it.
            const double w = 10 + 10 + 7 + 16 + 7 + textWidth(name, nameFont) + 7 + textWidth(figures, font(12)) + 10;
            roundRect(p, QRectF(x, 118, w, 26), 7, primary(dark, 0.05));
            roundRect(p, QRectF(x + 10, 126, 10, 10), 3, rgb(TourSamples::toolColour(tool.tool)));
            PackageMark mark(tool.tool, 16);
            paintView(p, mark, QPointF(x + 27, 123), QSize(16, 16));
            text(p, QRectF(x + 50, 118, w, 26), name, nameFont, ink(dark));
            text(p, QRectF(x + 57 + textWidth(name, nameFont), 118, w, 26), figures, font(12), secondaryInk(dark));
            x += w + 8;
        }
    });
    const QRectF banner(left, 190, width, 40);
    region(p, banner, local, 0.08, QStringLiteral("installed-banner|%1|%2").arg(dark).arg(accent().rgb()), [&](QPainter &p) {
        roundRect(p, banner, 10, rgb(0xF0A73A, 0.13));
        symbol(p, QStringLiteral("exclamationmark.circle.fill"), QRectF(left + 14, 202, 16, 16), rgb(0xE08A12));
        text(p, banner.adjusted(38, 0, 0, 0), tr("3 left behind: libyaml, readline, sqlite · nothing needs them now"),
             font(13), rgb(0xC8730A));
    });
    const QRectF chips(left, 246, width, 60);
    region(p, chips, local, 0.16, QStringLiteral("installed-chips|%1|%2").arg(dark).arg(accent().rgb()), [&](QPainter &p) {
        // The Installed page's own filter chips, painted where the page would place them.
        auto chip = [&](double x, double y, const QString &title, const QString &count, bool on, const QString &symbolName = {}) {
            // A temporary widget is set up for each chip, and its width is handed back so that the
            // caller can place the next one.
            PackageChip view;
            view.setPalette(widgetPalette(dark));
            PackageChip::Face face;
            face.title = title;
            face.count = count;
            face.symbol = symbolName;
            view.setFace(face);
            view.setOn(on);
            // The size hint is read after the face is set, since the chip's width depends on its
            // title, count and symbol.
            view.resize(view.sizeHint());
            // The chip is never shown, so the polishing that normally comes with showing a widget
            // is asked for here, before it is rendered.
            view.ensurePolished();
            p.save();
            p.translate(x, y);
            // Leaving out the window background flag keeps the widget from filling its whole
            // rectangle first, so what lies behind its corners stays visible.
            view.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
            p.restore();
            return double(view.width());
        };
        double x = left;
        const QStringList titles = installedFilterTitles();
        // Matched by position with installedFilterTitles(): the whole first, then one count per
        // reason. The parts add up to it, 4 + 32 + 22 + 3 = 61, and should go on doing so when a
        // number is changed.
        const QString counts[] = {QStringLiteral("61"), QStringLiteral("4"), QStringLiteral("32"), QStringLiteral("22"),
                                  QStringLiteral("3")};
        QList<QPair<QString, QString>> filters;
        // Stops at the shorter of the two lists, so a title without a count is left out instead of
        // reading past the array.
        for (int i = 0; i < titles.size() && i < int(std::size(counts)); ++i)
            filters.append({titles.at(i), counts[i]});
        // The first filter, the one for all packages, is drawn as the chosen one.
        for (int i = 0; i < filters.size(); ++i)
            x += chip(x, 246, filters[i].first, filters[i].second, i == 0) + 6;
        x = left;
        text(p, QRectF(x, 280, 80, 26), tr("Tidy up"), font(12, QFont::DemiBold), secondaryInk(dark));
        x += textWidth(tr("Tidy up"), font(12, QFont::DemiBold)) + 8;
        // Titles and symbols come from the packages model, so they follow the real page; the
        // counts are fixed sample words.
        const struct {
            QString title, count, symbol;
        } lenses[] = {{PackagesModel::lensTitle(PackagesModel::Lens::caches), QStringLiteral("2.1 GB"),
                       PackagesModel::lensSymbol(PackagesModel::Lens::caches)},
                      {PackagesModel::lensTitle(PackagesModel::Lens::doubles), QStringLiteral("2"),
                       PackagesModel::lensSymbol(PackagesModel::Lens::doubles)},
                      {PackagesModel::lensTitle(PackagesModel::Lens::notRun), QStringLiteral("7"),
                       PackagesModel::lensSymbol(PackagesModel::Lens::notRun)}};
        for (const auto &lens : lenses)
            x += chip(x, 280, lens.title, lens.count, false, lens.symbol) + 6;
    });
    // A header of 30 and seven rows of 44, 338 in all. The loop below draws as many rows as the
    // samples hold, so the 7 has to follow the length of that list.
    const QRectF table(left, 322, width, 30 + 7 * 44);
    region(p, table, local, 0.24, QStringLiteral("installed-table|%1|%2").arg(dark).arg(accent().rgb()), [&](QPainter &p) {
        roundRect(p, table, 12, Qt::transparent, primary(dark, 0.1));
        // Inset by 1 so that the header's tint does not cover the table's outline.
        p.fillRect(QRectF(table.left() + 1, table.top() + 1, table.width() - 2, 29), primary(dark, 0.035));
        // Columns are placed from the right with fixed widths, and the name column takes the rest.
        // With the table's right edge at 900, size starts at 746, installed at 644, the reason at
        // 462 and the tool at 320.
        const double sizeX = table.right() - 14 - 140, installedX = sizeX - 12 - 90, whyX = installedX - 12 - 170,
                     toolX = whyX - 12 - 130;
        const QFont hf = font(11, QFont::DemiBold);
        text(p, QRectF(table.left() + 14, table.top(), 200, 30), tr("Name"), hf, secondaryInk(dark));
        text(p, QRectF(toolX, table.top(), 130, 30), tr("Tool"), hf, secondaryInk(dark));
        text(p, QRectF(whyX, table.top(), 170, 30), tr("Why it's here"), hf, secondaryInk(dark));
        text(p, QRectF(installedX, table.top(), 90, 30), tr("Installed"), hf, secondaryInk(dark));
        text(p, QRectF(sizeX, table.top(), 130, 30), tr("Size") + QStringLiteral(" ⌄"), hf, ink(dark), Qt::AlignRight | Qt::AlignVCenter);
        // Found in a pass of its own because the size bars are drawn relative to the largest
        // package, which may be in any row.
        qint64 largest = 0;
        for (const auto &row : TourSamples::packageRows())
            largest = std::max(largest, row.size);
        for (int i = 0; i < TourSamples::packageRows().size(); ++i) {
            const auto &row = TourSamples::packageRows().at(i);
            const QRectF r(table.left(), table.top() + 30 + i * 44, table.width(), 44);
            if (i % 2 == 1)
                p.fillRect(r.adjusted(1, 0, -1, 0), primary(dark, 0.018));
            PackageMark nameMark(row.tool, 22);
            paintView(p, nameMark, QPointF(r.left() + 14, r.top() + 11), QSize(22, 22));
            text(p, QRectF(r.left() + 46, r.top() + 4, 300, 20),
                 row.name + QStringLiteral("  ") + row.version, font(13, QFont::DemiBold), ink(dark));
            // Starts at 46 and is 58 narrower than the distance to the tool column, so it stops 12
            // before that column.
            text(p, QRectF(r.left() + 46, r.top() + 22, toolX - r.left() - 58, 18), row.summary, font(11.5), secondaryInk(dark));
            PackageMark toolMark(row.tool, 16);
            paintView(p, toolMark, QPointF(toolX, r.center().y() - 8), QSize(16, 16));
            text(p, QRectF(toolX + 23, r.top(), 107, 44), TourSamples::toolName(row.tool), font(12), secondaryInk(dark));
            // Looked up by row index, which works because installedReasonText() reads the same
            // sample rows in the same order.
            const QString why = installedReasonText(i);
            // The Installed page's own chip colours.
            const PackageLook::ReasonLook colours = PackageLook::reasonLook(row.reason.why);
            // As wide as its text plus 8 on either side, but never wider than the column's 170, so
            // a long translation cannot run into the date.
            const QRectF chip(whyX, r.top() + 12, std::min(170.0, textWidth(why, font(11, QFont::Medium)) + 16), 20);
            capsule(p, chip, colours.fill.color(dark));
            text(p, chip, why, font(11, QFont::Medium), colours.text.color(dark), Qt::AlignCenter);
            text(p, QRectF(installedX, r.top(), 90, 44), row.installed, font(12), secondaryInk(dark));
            // The track takes 56 from the column's start plus 10 and ends at 66; the size text
            // begins 8 later, at 74.
            const QRectF track(sizeX + 10, r.center().y() - 2, 56, 4);
            capsule(p, track, primary(dark, 0.08));
            capsule(p, QRectF(track.left(), track.top(), TourSamples::sizeBarWidth(row.size, largest), 4),
                    rgb(TourSamples::toolColour(row.tool)));
            text(p, QRectF(sizeX + 74, r.top(), 66, 44), SizeText::byteCount(row.size), font(12), ink(dark),
                 Qt::AlignRight | Qt::AlignVCenter);
        }
    });
    {
        // The same sum as in the table's callback, whose columns are out of reach here. If a
        // column width changes there, it must change here too, or the marker leaves its heading.
        const double whyX = table.right() - 14 - 140 - 12 - 90 - 12 - 170;
        paintMarker(p, QPointF(whyX - 22, table.top() + 15), 3, local, marks);
    }
    paintMarker(p, summary.topLeft() + QPointF(4, 4), 1, local, marks);
    // 47 below the block's top is 293, the middle of the second row of chips, which starts at 280
    // and is 26 high.
    paintMarker(p, chips.topLeft() + QPointF(-28, 47), 2, local, marks);
    // Its top-leading corner 46 left of and 9 above the button's.
    paintMarker(p, installedButton(canvas, false).topLeft() + QPointF(-46 + 20, -9 + 20), 4, local, marks);
}

// Works out where a summary button lies from the canvas width alone. On a canvas 1000 wide the
// card ends at 972; a Refresh button 90 wide then starts at 860, and a Save List button 100 wide
// at 860 - 8 - 100 = 752.
QRectF installedButton(const QSizeF &canvas, bool refresh)
{
    // The same margins and card as in paintInstalled; both have to change together.
    const double left = 54, width = canvas.width() - 54 - 28;
    const QRectF summary(left, 24, width, 150);
    // Measured as drawn: from the card's trailing padding, Refresh, then 8 apart Save List….
    const auto buttonWidth = [](const QString &title) { return 10 + 14 + 5 + textWidth(title, font(12.5)) + 10; };
    const double refreshWidth = buttonWidth(tr("Refresh"));
    const double refreshLeft = summary.right() - 22 - refreshWidth;
    if (refresh)
        return QRectF(refreshLeft, 43, refreshWidth, 24);
    const double saveWidth = buttonWidth(tr("Save List…"));
    return QRectF(refreshLeft - 8 - saveWidth, 43, saveWidth, 24);
}

// The title for all packages comes first, then the reasons in the order PackageWhys::all() gives
// them. The painter pairs this list with its counts by position, so the order matters.
QStringList installedFilterTitles()
{
    QStringList titles{PackageTexts::allFilterTitle()};
    for (const PackageWhy why : PackageWhys::all())
        titles << PackageWhys::title(why);
    return titles;
}

// The lenses are in the same order as the tidy-up chips that paintInstalled draws from its own
// list.
QStringList installedLensTitles()
{
    QStringList titles;
    for (const auto lens : {PackagesModel::Lens::caches, PackagesModel::Lens::doubles, PackagesModel::Lens::notRun})
        titles << PackagesModel::lensTitle(lens);
    return titles;
}

// An index below zero or past the last sample row gives an empty string, so a caller need not
// check the range first.
QString installedReasonText(int index)
{
    const auto &rows = TourSamples::packageRows();
    return index >= 0 && index < rows.size() ? PackageTexts::reasonText(rows.at(index).reason) : QString();
}

}
