#pragma once

#include "tools/agents/MCPEntry.h"
#include "tools/agents/views/PaintedItems.h"

#include <QHash>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>

#include <functional>

class AgentsModel;
class QPushButton;
class QVBoxLayout;

// The servers' cards, two a row, drawn as one widget: only the cards in view are painted;
// each card is an accessible group holding its agents and its "Give to another agent"
// button, which clicks, keys and the accessible press all reach.
class ServerCards : public PaintedItemsWidget {
    Q_OBJECT
public:
    ServerCards(AgentsModel &model, const QList<MCPEntry> &entries, QWidget *parent = nullptr);
    ~ServerCards() override;
    static constexpr int kColumns = 2;
    static constexpr int kSpacing = 10;
    static constexpr int kChipHeight = 26;
    static constexpr int kChipGap = 6;
    // A chip's width from its agent's name and its place as laid out; the give chip's from
    // its words.
    static int chipWidth(int nameWidth, int placeWidth);
    static int giveChipWidth(int textWidth);
    // Where a card's chips go, in order (the give chip last): two to a row, each in half the
    // card's `inner` width at its own width up to that, the first row's top left at `left`,
    // `top`.
    static QList<QRect> chipPlaces(const QList<int> &widths, int left, int top, int inner);
    // The height `chips` chips placed so take.
    static int chipsHeight(qsizetype chips);
    // The badge's word: where the server is reached, never a claim that it answers.
    static QString kindText(const MCPServer &server);
    // What card `index` shows now: its name, kind, app, how and each chip's name and place
    // lines after their cuts.
    QStringList shownTexts(int index) const;
    // The cards of a first screen are made at once, the rest a slice at a time, so no turn
    // makes a thousand; buildMore makes the next slice and answers whether more remain.
    static constexpr qsizetype kMoreCards = 60; // whole rows
    bool buildMore();
    bool isBuilt() const { return m_cards.size() == m_entries.size(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void layOut() override;
    void pressed(int index) override;
    bool freeRecords(qsizetype count) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Card {
        struct Chip {
            AgentKind agent;
            QString name, place, toolTip;
            PaintedLine nameLine, placeLine;
        };
        MCPEntry entry;
        QString kind, app, how, howTip, warning, giveTip;
        QList<Chip> chips;
        QList<int> chipWidths; // each chip's own width, measured once
        QStaticText warningText; // wrapped once per width, not at every paint
        PaintedLine nameLine, kindLine, appLine, howLine; // laid out once, not at every paint
        bool give = false;
    };

    struct Placed {
        int card = 0;
        QRect box, how;
        QList<QRect> chips;
        QRect give, warning;
        int titleTop = 0, usedTop = 0;
        int giveItem = -1;
    };
    QList<Placed> place(int width, QList<PaintedItem> *items, QList<Placed> placed = {}) const;
    const QPixmap &agentIcon(AgentKind agent) const;
    void addCards(qsizetype count);
    void placeFrom(qsizetype firstNew);
    PaintedLine m_usedLine, m_giveLine; // the same words on every card
    AgentsModel &m_model;
    QList<MCPEntry> m_entries;
    QList<Card> m_cards;
    QHash<QString, int> m_nameWidths, m_placeWidths; // while cards are still being made
    QList<Placed> m_placed;
    QHash<int, int> m_giveOf; // item index of a card's button -> the card
    int m_laidOutWidth = -1;
    mutable QHash<int, int> m_heights; // by width: layouts ask for a few widths again and again
    mutable QHash<int, QPixmap> m_icons;
    mutable qreal m_iconsRatio = 0;
};

// The MCP servers section: one card per server with the agents that use it and where,
// the warning for a program not found, and "Give to another agent"; servers that came
// with apps are folded under a toggle row. Secrets in commands and addresses are masked.
class MCPGrid : public QWidget {
    Q_OBJECT
public:
    MCPGrid(AgentsModel &model, const QList<MCPEntry> &entries, std::function<void()> addNew, QWidget *parent = nullptr);

    static QString placeText(const MCPEntry &entry, AgentKind agent);
    static QString countText(const QList<MCPEntry> &entries);
    static bool offersMoreAgents(const MCPEntry &entry);

    ServerCards *ownCards() const { return m_own; }
    // Makes the next slice of cards still to be made; answers whether more remain.
    bool buildMore();
    bool isBuilt() const { return m_own->isBuilt() && (!m_apps || m_apps->isBuilt()); }
    ServerCards *appCards() const { return m_apps; }

private:
    ServerCards *m_own = nullptr;
    ServerCards *m_apps = nullptr;
    bool m_showsApps = false;
};

// The rail's list of servers beside one project.
QWidget *makeServerList(AgentsModel &model, const QList<MCPEntry> &entries, bool isHome, QWidget *parent);
// The rail's count: "3", or "3 · 2 from your computer" when some come from the home set-up.
QString railCountText(const QList<MCPEntry> &entries, bool isHome);
