/*
 * Shows MCP server entries in two ways: as cards painted by a single widget, and as a compact list
 * of ordinary widgets. ServerCards turns entries into cards with their texts and chip widths,
 * place() turns cards into rectangles for a given width, and paintEvent() draws from those
 * rectangles. The same pass makes the items for hover, focus and accessibility, and a press on one
 * is traced back to its card and handed to the model. Cards, places and items refer to one another
 * by index, so they must grow and shrink together. A first batch is made in the constructor;
 * buildMore() must then be called until it answers false. MCPGrid holds two sets of cards, the
 * user's own servers and those that came with apps.
 */
#include "tools/agents/views/McpViews.h"


#include "platform/Counts.h"
#include "platform/Symbols.h"
#include "tools/agents/AgentsModel.h"
#include "tools/agents/Secrets.h"
#include "tools/agents/views/AgentLook.h"

#include <algorithm>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QGridLayout>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString mcpText(const char *text) { return QCoreApplication::translate("MCPGrid", text); }

// The names follow the order of Agents::allAgents(), not that of the entry's map, so the warning
// lists agents in the same order as the chips.
QStringList usersNames(const MCPEntry &entry)
{
    QStringList names;
    for (AgentKind agent : Agents::allAgents())
        if (entry.users.count(agent))
            names << Agents::name(agent);
    return names;
}

}

namespace {

// The same fonts measure the cards in addCards() and place() and draw them in paintEvent(). A font
// changed for one and not the other would cut texts short or leave gaps.
struct CardFonts {
    QFont name = AgentLook::font(14, QFont::Bold), kind = AgentLook::font(11, QFont::DemiBold), app = AgentLook::font(11.5),
          how = AgentLook::mono(12), used = AgentLook::font(10.5, QFont::Bold), chipName = AgentLook::font(12, QFont::DemiBold),
          chipPlace = AgentLook::font(12), warning = AgentLook::font(12), give = AgentLook::font(12, QFont::DemiBold);
};

// Made on the first call, not at program start, and kept from then on, so later calls cost
// nothing.
const CardFonts &cardFonts()
{
    static const CardFonts fonts;
    return fonts;
}

// The space between a card's edge and its contents. place() and paintEvent() both work out the
// inner width as the card's width less twice kPadX: a card 400 wide has 372 for its contents.
constexpr int kPadX = 14, kPadY = 12;

}

QString ServerCards::kindText(const MCPServer &server)
{
    switch (MCPEntry::reach(server)) {
    case MCPEntry::Reach::program:
        return mcpText("Runs on your computer");
    case MCPEntry::Reach::localAddress:
        //: an MCP server reached at an address on this computer (localhost); whether it answers is not known
        return mcpText("Local address");
    case MCPEntry::Reach::remoteAddress:
        //: an MCP server reached at an address elsewhere; whether it answers is not known
        return mcpText("Remote");
    }
    // Reached for a value that none of the cases names; the card then has an empty kind, which
    // paintEvent() skips.
    return {};
}

ServerCards::ServerCards(AgentsModel &model, const QList<MCPEntry> &entries, QWidget *parent)
    : PaintedItemsWidget(parent), m_model(model), m_entries(entries)
{
    setAccessibleName(mcpText("MCP servers"));
    // As many cards as a whole screen could show; the rest come a slice at a time.
    const QScreen *shown = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    // With neither a parent's screen nor a primary one, a 1920 by 1080 area stands in, so there is
    // still a first batch.
    const QSize area = shown ? shown->availableSize() : QSize(1920, 1080);
    // Rows are the screen's height over 80, plus two: a height of 1080 gives 13 + 2 = 15 rows.
    // Multiplying by kColumns keeps the batch to whole rows, which buildMore() needs to go on
    // below it.
    addCards(qsizetype(kColumns) * (area.height() / 80 + 2));
    layOut();
}

// Makes cards for the next `count` entries and stops at the last one: with 8 cards made out of 10
// entries, a count of 6 adds 2. Card i is made from entry i, so the number of cards is also the
// place to go on from. It places nothing; the caller does that afterwards.
void ServerCards::addCards(qsizetype count)
{
    // The same agent names and places come back on card after card: each text is measured once.
    const CardFonts &f = cardFonts();
    const QFontMetrics chipName(f.chipName), chipPlace(f.chipPlace);
    const auto widthOf = [](QHash<QString, int> &known, const QFontMetrics &metrics, const QString &text) {
        auto found = known.constFind(text);
        if (found == known.cend())
            found = known.insert(text, metrics.horizontalAdvance(text));
        return *found;
    };
    const qsizetype end = std::min(m_entries.size(), m_cards.size() + count);
    // Room for every entry at once, so later slices don't move the cards already made.
    m_cards.reserve(m_entries.size());
    for (qsizetype i = m_cards.size(); i < end; ++i) {
        const MCPEntry &entry = m_entries.at(i);
        // The command or address on the card and its tooltip come from this masked copy. The
        // card's own entry stays unmasked, as that is what pressed() hands to the model.
        const MCPServer shown = Secrets::masked(entry.server);
        Card card;
        card.entry = entry;
        card.kind = ServerCards::kindText(entry.server);
        if (entry.app)
            card.app = mcpText("inside %1").arg(*entry.app);
        card.how = MCPEntry::shortText(shown);
        card.howTip = shown.how;
        for (AgentKind agent : Agents::allAgents())
            if (entry.users.count(agent)) {
                Card::Chip chip{agent, Agents::name(agent), MCPGrid::placeText(entry, agent), {}, {}, {}};
                const auto names = entry.projects.find(agent);
                // A single project is already named on the chip by placeText(), but two or more
                // are just counted there, so the tooltip gives their names.
                if (names != entry.projects.end() && names->second.size() >= 2)
                    chip.toolTip = mcpText("In %1").arg(Agents::andList(names->second));
                card.chips << chip;
            }
        // One width for each chip, in the same order. The "Give to another agent" chip is not
        // among them: place() adds its width at the end.
        for (const Card::Chip &chip : std::as_const(card.chips))
            card.chipWidths << chipWidth(widthOf(m_nameWidths, chipName, chip.name), widthOf(m_placeWidths, chipPlace, chip.place));
        card.give = MCPGrid::offersMoreAgents(entry);
        if (card.give)
            card.giveTip = mcpText("Add %1 to more agents: Quendo writes each one's own file, and Undo takes it out again").arg(entry.server.name);
        if (entry.missing)
            card.warning = mcpText("Quendo didn't find %1 on this computer, so %2 may not be able to start it.")
                               .arg(*entry.missing, Agents::orList(usersNames(entry)));
        m_cards << card;
    }
}

// place() takes the first new card as the start of a row. With two columns and five cards placed,
// the sixth would open a new row instead of filling the gap beside the fifth.
static_assert(ServerCards::kMoreCards % ServerCards::kColumns == 0, "slices of whole rows");

// Adds one slice and answers whether more remain, so a caller can repeat it until it answers
// false. Called when all is built, it changes nothing.
bool ServerCards::buildMore()
{
    if (isBuilt())
        return false;
    // Cards come in whole rows, so the cards before keep their places and only the new ones
    // are drawn; the page is told it grew.
    const qsizetype firstNew = m_cards.size();
    addCards(kMoreCards);
    // The known heights were measured with fewer cards. They are dropped before placeFrom(), which
    // stores the new height for the current width.
    m_heights.clear();
    placeFrom(firstNew);
    updateGeometry();
    if (isBuilt()) {
        m_nameWidths.clear();
        m_placeWidths.clear();
    }
    return !isBuilt();
}

ServerCards::~ServerCards() = default;

// Takes the widget's records apart from the end, up to `count` cards and entries a call, and
// answers true while some are left. The lookups and caches go on the first call, since they would
// otherwise speak of cards no longer there.
bool ServerCards::freeRecords(qsizetype count)
{
    m_giveOf.clear();
    m_heights.clear();
    // No real width is -1, so a later layOut() can't mistake the remaining places for a finished
    // layout.
    m_laidOutWidth = -1;
    m_nameWidths.clear();
    m_placeWidths.clear();
    m_icons.clear();
    freeLast(m_cards, count);
    // The places go with their cards: none is left naming a card freed.
    qsizetype places = 0;
    // Places are in card order, so those of freed cards are all at the end. With 10 places and 7
    // cards left, the places of cards 9, 8 and 7 are counted and the count stops at card 6.
    while (places < m_placed.size() && m_placed.at(m_placed.size() - 1 - places).card >= m_cards.size())
        ++places;
    freeLast(m_placed, places);
    freeLast(m_entries, count);
    return !m_cards.isEmpty() || !m_entries.isEmpty() || !m_placed.isEmpty();
}

// The parts, left to right, are the margin, the 18 pixel icon, a gap, the name, a gap, the place
// and the right margin: a name of 40 and a place of 60 make 145. paintEvent() steps through the
// same numbers, so change both together.
int ServerCards::chipWidth(int nameWidth, int placeWidth)
{
    // A pixel or two spare: advances of fractional sizes round.
    return 4 + 18 + 6 + nameWidth + 6 + placeWidth + 9 + 2;
}

// Margin, 12 pixel plus sign, gap, text and right margin, as paintEvent() draws them: a text of
// 100 makes a chip of 132.
int ServerCards::giveChipWidth(int textWidth) { return 6 + 12 + 6 + textWidth + 8; }

// Sets chips out two to a row, in order: the one at index 3 goes to the second column of the
// second row. Chips start at fixed columns and are cut to their cell's width, so a long one can't
// run into its neighbour; its text is shortened when drawn.
QList<QRect> ServerCards::chipPlaces(const QList<int> &widths, int left, int top, int inner)
{
    const int cell = std::max(20, (inner - kChipGap) / 2);
    QList<QRect> places;
    places.reserve(widths.size());
    for (int c = 0; c < widths.size(); ++c)
        places << QRect(left + (c % 2) * (cell + kChipGap), top + (c / 2) * (kChipHeight + kChipGap),
                        std::min(widths[c], cell), kChipHeight);
    return places;
}

// An odd chip takes a row of its own: five chips make three rows with two gaps between them. No
// chips take no height, not a negative gap.
int ServerCards::chipsHeight(qsizetype chips)
{
    const int rows = int((chips + 1) / 2);
    return rows > 0 ? rows * kChipHeight + (rows - 1) * kChipGap : 0;
}

// Works out where everything goes at `width`, without changing the widget. Rows in `placed` are
// kept, and must be whole rows laid out at this same width. With `items` null it just measures, as
// heightForWidth() needs; otherwise it also appends the items of the newly placed cards.
QList<ServerCards::Placed> ServerCards::place(int width, QList<PaintedItem> *items, QList<Placed> placed) const
{
    const CardFonts &f = cardFonts();
    const QFontMetrics name(f.name), how(f.how), used(f.used), warning(f.warning), give(f.give);
    const int giveWidth = giveChipWidth(give.horizontalAdvance(mcpText("Give to another agent")));
    const int cardWidth = std::max(60, (width - (kColumns - 1) * kSpacing) / kColumns);
    const int inner = cardWidth - 2 * kPadX;
    // Rows already placed at this width are kept, and the rest placed below them.
    const qsizetype kept = placed.size();
    placed.reserve(m_cards.size());
    // QRect::bottom() is the last row of pixels inside the box, hence the 1: a box from 0 with
    // height 100 has its bottom at 99, and the next row starts at 100 + kSpacing.
    int top = placed.isEmpty() ? 0 : placed.last().box.bottom() + 1 + kSpacing;
    for (int first = int(kept); first < m_cards.size(); first += kColumns) {
        int rowHeight = 0;
        for (int i = first; i < m_cards.size() && i < first + kColumns; ++i) {
            const Card &card = m_cards[i];
            Placed one;
            one.card = i;
            const int left = (i - first) * (cardWidth + kSpacing);
            // From here y runs down the card. In the top row, with text heights of 20, 15 and 13,
            // the title is at 12, the command at 37, "USED BY" at 62 and the chips at 80.
            int y = top + kPadY;
            one.titleTop = y;
            y += std::max(name.height(), 20) + 5;
            one.how = QRect(left + kPadX, y, inner, how.height());
            y += how.height() + 10;
            one.usedTop = y;
            y += used.height() + 5;
            QList<int> widths = card.chipWidths;
            if (card.give)
                widths << giveWidth;
            one.chips = chipPlaces(widths, left + kPadX, y, inner);
            // The give chip flows after the agents' chips as the last of them, then is taken out,
            // so that one.chips matches card.chips index for index. The height below still counts
            // it, through `widths`.
            if (card.give)
                one.give = one.chips.takeLast();
            y += chipsHeight(widths.size());
            if (!card.warning.isEmpty()) {
                y += 9;
                // The warning wraps, so its height depends on the card's width; the very tall
                // rectangle leaves the height free.
                const int h = warning.boundingRect(QRect(0, 0, inner, 100000), Qt::TextWordWrap, card.warning).height();
                one.warning = QRect(left + kPadX, y, inner, h);
                y += h;
            }
            y += kPadY;
            one.box = QRect(left, top, cardWidth, y - top);
            rowHeight = std::max(rowHeight, y - top);
            placed << one;
        }
        // Cards of a row share its height, as cells of a grid do.
        for (int i = first; i < placed.size(); ++i)
            placed[i].box.setHeight(rowHeight);
        top += rowHeight + kSpacing;
    }
    if (items) {
        for (qsizetype p = kept; p < placed.size(); ++p) {
            Placed &one = placed[p];
            const Card &card = m_cards[one.card];
            PaintedItem group;
            group.rect = one.box;
            group.role = QAccessible::Grouping;
            group.name = card.entry.server.name;
            QStringList words{card.kind};
            if (!card.app.isEmpty())
                words << card.app;
            words << card.how << mcpText("USED BY");
            for (const Card::Chip &chip : card.chips)
                words << chip.name + QLatin1Char(' ') + chip.place;
            if (!card.warning.isEmpty())
                words << card.warning;
            group.description = words.join(QLatin1Char('\n'));
            // The group's index is taken before it is appended, and the items that follow name it
            // as their parent. These are indexes into the whole list, so items of cards added
            // later must go after the existing ones.
            const int parent = int(items->size());
            items->append(group);
            PaintedItem howItem;
            howItem.rect = one.how;
            howItem.parent = parent;
            howItem.role = QAccessible::StaticText;
            howItem.name = card.how;
            howItem.toolTip = card.howTip;
            items->append(howItem);
            for (int c = 0; c < one.chips.size(); ++c) {
                PaintedItem chip;
                chip.rect = one.chips[c];
                chip.parent = parent;
                chip.role = QAccessible::StaticText;
                chip.name = card.chips[c].name + QLatin1Char(' ') + card.chips[c].place;
                chip.toolTip = card.chips[c].toolTip;
                items->append(chip);
            }
            if (card.give) {
                PaintedItem button;
                button.rect = one.give;
                button.parent = parent;
                button.role = QAccessible::Button;
                button.name = mcpText("Give to another agent");
                button.toolTip = card.giveTip;
                button.pressable = true;
                // Kept for paintEvent(), which compares it with the hovered and focused item, and
                // for placeFrom(), which maps it back to the card.
                one.giveItem = int(items->size());
                items->append(button);
            }
            if (!card.warning.isEmpty()) {
                PaintedItem warn;
                warn.rect = one.warning;
                warn.parent = parent;
                warn.role = QAccessible::StaticText;
                warn.name = card.warning;
                items->append(warn);
            }
        }
    }
    return placed;
}

// A layout may ask for the same width many times, and each answer means measuring all the cards,
// so answers are kept by width. They hold until the cards change; buildMore() and freeRecords()
// clear them.
int ServerCards::heightForWidth(int width) const
{
    const auto known = m_heights.constFind(width);
    if (known != m_heights.cend())
        return *known;
    const QList<Placed> placed = place(width, nullptr);
    // Dragging a window's edge can ask for a great many widths; past 64 the kept heights are
    // dropped and begun again.
    if (m_heights.size() > 64)
        m_heights.clear();
    const int height = placed.isEmpty() ? 0 : placed.last().box.bottom() + 1;
    m_heights.insert(width, height);
    return height;
}

QSize ServerCards::sizeHint() const { return {640, heightForWidth(640)}; }

QSize ServerCards::minimumSizeHint() const { return {120, 0}; }

// Places everything anew, unless the width is the one last laid out and there are places already.
void ServerCards::layOut()
{
    if (width() == m_laidOutWidth && !m_placed.isEmpty())
        return;
    placeFrom(0);
}

void ServerCards::placeFrom(qsizetype firstNew)
{
    // Cards added below keep what was placed before them, at the same width.
    const bool adding = firstNew > 0 && m_laidOutWidth == width() && m_placed.size() == firstNew;
    m_laidOutWidth = width();
    QList<PaintedItem> items = adding ? this->items() : QList<PaintedItem>();
    m_placed = place(width(), &items, adding ? std::move(m_placed) : QList<Placed>());
    m_heights.insert(width(), m_placed.isEmpty() ? 0 : m_placed.last().box.bottom() + 1);
    m_giveOf.clear();
    // A full layout redraws the whole widget; a slice redraws the area of its new cards.
    QRect changed = firstNew > 0 ? QRect() : rect();
    for (const Placed &one : std::as_const(m_placed)) {
        if (one.giveItem >= 0)
            m_giveOf.insert(one.giveItem, one.card);
        if (firstNew > 0 && one.card >= firstNew)
            changed |= one.box;
    }
    setItems(std::move(items), changed);
}

// The pictures are made for one pixel ratio and dropped when the widget's ratio changes, as on a
// move to another screen. The reference points into the hash, so use it before the next call,
// which may insert and move the pictures.
const QPixmap &ServerCards::agentIcon(AgentKind agent) const
{
    // Each agent's picture is drawn once for all the cards.
    const qreal dpr = devicePixelRatioF();
    if (dpr != m_iconsRatio) {
        m_icons.clear();
        m_iconsRatio = dpr;
    }
    auto found = m_icons.find(int(agent));
    if (found == m_icons.end())
        found = m_icons.insert(int(agent), AgentLook::icon(agent, 18, dpr));
    return *found;
}

// The texts of one card as last drawn, cut short where they didn't fit, so they depend on the last
// paint and not just on the entry.
QStringList ServerCards::shownTexts(int index) const
{
    const Card &card = m_cards.at(index);
    QStringList texts{card.nameLine.shown(), card.kindLine.shown(), card.appLine.shown(), card.howLine.shown()};
    for (const Card::Chip &chip : card.chips)
        texts << chip.nameLine.shown() << chip.placeLine.shown();
    return texts;
}

// `index` is an item's, not a card's. Items other than the give buttons aren't in m_giveOf and do
// nothing.
void ServerCards::pressed(int index)
{
    const int card = m_giveOf.value(index, -1);
    if (card >= 0)
        m_model.beginAdding(m_cards[card].entry);
}

void ServerCards::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const CardFonts &f = cardFonts();
    const QColor primary = palette().color(QPalette::WindowText);
    const QColor secondary = AgentLook::secondary(this);
    const qreal dpr = devicePixelRatioF();
    const QRect region = event->rect();
    for (const Placed &one : std::as_const(m_placed)) {
        // Places run from the top down, so once a card starts below the area to draw, the rest do
        // too.
        if (one.box.top() > region.bottom())
            break;
        if (!one.box.intersects(region))
            continue;
        Card &card = m_cards[one.card];
        drawPanel(p, one.box, 11, AgentLook::withAlpha(primary, 0.035), AgentLook::withAlpha(primary, 0.09));
        const int x0 = one.box.left() + kPadX, inner = one.box.width() - 2 * kPadX;
        // Title line: the name, then its kind and the app it came with, on one baseline.
        const int lineHeight = std::max(QFontMetrics(f.name).height(), 20);
        const QRect line(x0, one.titleTop, inner, lineHeight);
        p.setPen(primary);
        // With 372 pixels inside, a name 150 wide puts the kind at 158 and leaves it 214. A name
        // that fills the line puts x past the end, and the kind and app are left out.
        int x = x0 + card.nameLine.draw(p, line, card.entry.server.name, f.name) + 8;
        p.setPen(secondary);
        for (const auto &[text, font, kept] : {std::tuple{&card.kind, &f.kind, &card.kindLine}, std::tuple{&card.app, &f.app, &card.appLine}}) {
            if (text->isEmpty() || x >= x0 + inner) {
                if (!kept->shown().isEmpty())
                    *kept = {}; // not drawn at this width
                continue;
            }
            x += kept->draw(p, QRect(x, line.top(), x0 + inner - x, lineHeight), *text, *font) + 8;
        }
        card.howLine.draw(p, one.how, card.how, f.how);
        m_usedLine.draw(p, QRect(x0, one.usedTop, inner, QFontMetrics(f.used).height()), mcpText("USED BY"), f.used, Qt::ElideNone);
        for (int c = 0; c < one.chips.size(); ++c) {
            const QRect chip = one.chips[c];
            Card::Chip &shown = card.chips[c];
            drawPanel(p, chip, 8, AgentLook::withAlpha(primary, 0.035), AgentLook::withAlpha(primary, 0.09));
            p.drawPixmap(QPointF(chip.left() + 4, chip.top() + 4), agentIcon(shown.agent));
            int cx = chip.left() + 4 + 18 + 6;
            const int right = chip.left() + chip.width() - 9;
            p.setPen(primary);
            cx += shown.nameLine.draw(p, QRect(cx, chip.top(), std::max(0, right - cx), chip.height()), shown.name, f.chipName) + 6;
            if (cx < right) {
                p.setPen(secondary);
                shown.placeLine.draw(p, QRect(cx, chip.top(), right - cx, chip.height()), shown.place, f.chipPlace);
            } else if (!shown.placeLine.shown().isEmpty()) {
                // A text left out at this width is also forgotten, so shownTexts() doesn't report
                // what an earlier, wider paint drew.
                shown.placeLine = {};
            }
        }
        if (card.give) {
            const int index = one.giveItem;
            const QColor accent = AgentLook::accent();
            // Both hover and keyboard focus tint the chip, but just focus gives it an accent
            // outline, so the two can be told apart.
            if (index >= 0 && (hoveredItem() == index || focusedItem() == index)) {
                drawPanel(p, one.give, 6, AgentLook::withAlpha(primary, 0.06),
                          focusedItem() == index ? AgentLook::withAlpha(accent, 0.6) : QColor(Qt::transparent));
            }
            p.drawPixmap(QPointF(one.give.left() + 6, one.give.top() + 7), Symbols::pixmap(QStringLiteral("plus"), 12, accent, dpr));
            p.setPen(accent);
            const int textLeft = one.give.left() + 6 + 12 + 6;
            m_giveLine.draw(p, QRect(textLeft, one.give.top(), one.give.left() + one.give.width() - textLeft, one.give.height()),
                            mcpText("Give to another agent"), f.give);
        }
        if (!card.warning.isEmpty()) {
            p.setPen(QColor(0xE0, 0x7B, 0x00));
            // A QStaticText is laid out in the painter's font, so this must be set before it is
            // drawn, and be the font place() measured with.
            p.setFont(f.warning);
            QStaticText &text = m_cards[one.card].warningText;
            if (text.text().isEmpty()) {
                text.setText(card.warning);
                // Without this, Qt guesses the format, and a program's name that looks like markup
                // would be read as rich text.
                text.setTextFormat(Qt::PlainText);
            }
            if (text.textWidth() != one.warning.width())
                text.setTextWidth(one.warning.width());
            p.drawStaticText(one.warning.topLeft(), text);
        }
    }
}

// "everywhere" wins over projects when the agent has the server for the whole computer. Otherwise
// one project is named and other numbers are counted; an agent with no projects listed counts as
// zero.
QString MCPGrid::placeText(const MCPEntry &entry, AgentKind agent)
{
    const auto place = entry.users.find(agent);
    if (place != entry.users.end() && place->second == MCPPlace::computer)
        return mcpText("everywhere");
    const auto names = entry.projects.find(agent);
    const QStringList list = names != entry.projects.end() ? names->second : QStringList();
    if (list.size() == 1)
        return mcpText("in %1").arg(list.first());
    return Counts::text(list.size(), mcpText("in 1 project"), mcpText("in %1 projects"));
}

// Three own servers and two from apps give "3 of yours · 2 came with apps"; with none from apps it
// is plainly "3".
QString MCPGrid::countText(const QList<MCPEntry> &entries)
{
    int own = 0, apps = 0;
    for (const MCPEntry &e : entries)
        (e.app ? apps : own)++;
    if (apps > 0)
        return mcpText("%1 of yours · %2 came with apps").arg(own).arg(apps);
    return QString::number(own);
}

// Copilot's absence doesn't count: an entry that every other agent has gets no give chip, even if
// Copilot lacks it.
bool MCPGrid::offersMoreAgents(const MCPEntry &entry)
{
    for (AgentKind agent : Agents::allAgents())
        if (agent != AgentKind::copilot && !entry.users.count(agent))
            return true;
    return false;
}

// One slice a call, the user's own cards first and then those from apps, which are built even
// while hidden. m_apps is null when no server came with an app.
bool MCPGrid::buildMore()
{
    if (!m_own->isBuilt())
        m_own->buildMore();
    else if (m_apps && !m_apps->isBuilt())
        m_apps->buildMore();
    return !isBuilt();
}

MCPGrid::MCPGrid(AgentsModel &model, const QList<MCPEntry> &entries, std::function<void()> addNew, QWidget *parent)
    : QWidget(parent)
{
    auto *column = AgentPanel::fill(this, 0);
    QWidget *panel = column->parentWidget();
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(AgentLook::text(mcpText("MCP servers"), AgentLook::font(14, QFont::Bold), panel));
    heading->addWidget(AgentLook::text(countText(entries), AgentLook::font(12), panel, AgentLook::secondary(panel)));
    heading->addStretch(1);
    // An empty function means no button. The lambda keeps its own copy, since the argument is gone
    // by the time of a click.
    if (addNew) {
        auto *add = AgentLook::button(mcpText("Add a Server…"), QStringLiteral("plus"),
                                      mcpText("Add a server to one or more agents, for every project"), panel);
        connect(add, &QPushButton::clicked, this, [addNew] { addNew(); });
        heading->addWidget(add);
    }
    column->addLayout(heading);
    column->addSpacing(3);
    column->addWidget(AgentLook::text(mcpText("Extra tools your agents can use, like GitHub or a database. Each agent has its own list."),
                                      AgentLook::font(12), panel, AgentLook::secondary(panel)));
    if (entries.isEmpty()) {
        column->addSpacing(12);
        column->addWidget(AgentLook::text(mcpText("No agent has an MCP server set yet."), AgentLook::font(12), panel,
                                          AgentLook::secondary(panel)));
    }
    // Most servers are the user's own: the list is then shared, not copied entry by entry.
    const bool anyFromApps = std::any_of(entries.cbegin(), entries.cend(), [](const MCPEntry &e) { return e.app.has_value(); });
    QList<MCPEntry> own = anyFromApps ? QList<MCPEntry>() : entries, fromApps;
    QStringList apps;
    if (anyFromApps)
        for (const MCPEntry &e : entries) {
            (e.app ? fromApps : own) << e;
            if (e.app && !apps.contains(*e.app))
                apps << *e.app;
        }
    const int appCount = int(fromApps.size());
    m_own = new ServerCards(model, own, panel);
    column->addSpacing(12);
    column->addWidget(m_own);
    if (appCount > 0) {
        column->addSpacing(14);
        auto *toggle = new QPushButton(panel);
        toggle->setFlat(true);
        const QString note = apps.size() > 1
                                 ? mcpText("%1 · programs inside %2, which those apps usually set up for their own features")
                                 : mcpText("%1 · programs inside %2, which that app usually sets up for its own features");
        // The number goes in first and the names last, so a "%1" within an app's name is not taken
        // for a marker.
        toggle->setText(mcpText("Came with apps") + QStringLiteral("  ") + note.arg(appCount).arg(Agents::andList(apps)));
        toggle->setAccessibleName(mcpText("Show the servers that came with apps"));
        column->addWidget(toggle, 0, Qt::AlignLeft);
        column->addSpacing(10);
        m_apps = new ServerCards(model, fromApps, panel);
        m_apps->setAccessibleName(mcpText("Came with apps"));
        m_apps->setVisible(false);
        column->addWidget(m_apps);
        connect(toggle, &QPushButton::clicked, this, [this, toggle] {
            m_showsApps = !m_showsApps;
            m_apps->setVisible(m_showsApps);
            // The name a screen reader speaks tells what the next press does; the visible text
            // stays the same.
            toggle->setAccessibleName(m_showsApps ? mcpText("Hide the servers that came with apps")
                                                  : mcpText("Show the servers that came with apps"));
        });
    }
}

// Five servers, two of them with the computer among their places, give "5 · 2 from your computer".
// On the home page, or with none from there, it is just "5".
QString railCountText(const QList<MCPEntry> &entries, bool isHome)
{
    const int fromHome = int(std::count_if(entries.cbegin(), entries.cend(), [](const MCPEntry &entry) {
        return entry.places.contains(Agents::yourComputer());
    }));
    if (isHome || fromHome == 0)
        return QString::number(entries.size());
    //: beside "MCP servers" in a project's column: all its servers, and how many come from the home folder's set-up
    return QCoreApplication::translate("MCPGrid", "%1 · %2 from your computer")
        .arg(entries.size())
        .arg(fromHome);
}

// Makes all rows at once as plain widgets, owned by the returned panel, which belongs to `parent`.
// Nothing here follows later changes: a new list of entries needs a new panel.
QWidget *makeServerList(AgentsModel &model, const QList<MCPEntry> &entries, bool isHome, QWidget *parent)
{
    Q_UNUSED(model);
    auto *panel = new AgentPanel(parent);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    auto *heading = new QHBoxLayout;
    heading->addWidget(AgentLook::text(QCoreApplication::translate("MCPGrid", "MCP servers"), AgentLook::font(13.5, QFont::Bold), panel));
    heading->addWidget(AgentLook::text(railCountText(entries, isHome), AgentLook::font(12), panel, AgentLook::secondary(panel)));
    heading->addStretch(1);
    column->addLayout(heading);
    if (entries.isEmpty())
        column->addWidget(AgentLook::text(QCoreApplication::translate("MCPGrid", "None"), AgentLook::font(12), panel,
                                          AgentLook::secondary(panel)));
    // Every server, home ones included, as the tile counts them.
    for (const MCPEntry &entry : entries) {
        const MCPServer shown = Secrets::masked(entry.server);
        // A hairline between the heading and each server.
        auto *divider = new QFrame(panel);
        divider->setObjectName(QStringLiteral("serverDivider"));
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        divider->setFixedHeight(1);
        QPalette dividerColours = divider->palette();
        dividerColours.setColor(QPalette::WindowText, AgentLook::withAlpha(panel->palette().color(QPalette::WindowText), 0.12));
        divider->setPalette(dividerColours);
        column->addWidget(divider);
        auto *row = new QWidget(panel);
        auto *line = new QVBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(2);
        auto *top = new QHBoxLayout;
        top->setSpacing(4);
        // The stretch gives the name the spare width, which keeps the agents' icons together at
        // the right edge.
        top->addWidget(AgentLook::elidedText(entry.server.name, AgentLook::font(12.5, QFont::DemiBold), row), 1);
        for (AgentKind agent : Agents::allAgents())
            if (entry.users.count(agent))
                top->addWidget(AgentLook::iconLabel(agent, 15, row));
        line->addLayout(top);
        auto *how = AgentLook::elidedText(MCPEntry::shortText(shown), AgentLook::mono(11), row, AgentLook::secondary(row));
        // The row shows a short form; the tooltip has the full text, also from the masked copy.
        how->setToolTip(shown.how);
        line->addWidget(how);
        if (entry.missing) {
            //: under a server in a project's list: its program was not found; the value is the program's name
            auto *missing = AgentLook::elidedText(QCoreApplication::translate("MCPGrid", "Quendo didn't find %1").arg(*entry.missing),
                                                  AgentLook::font(11), row, QColor(0xF0, 0x8A, 0x00));
            line->addWidget(missing);
        }
        column->addWidget(row);
    }
    return panel;
}
