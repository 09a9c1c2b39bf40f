/*
 * Builds the card in which a new collection is named and given a symbol, and the host that shows
 * it over a main window's content. The draft holds the choices: clicking a symbol changes the
 * draft through edit(), and refresh() reads the draft and brings the Create button, the symbol
 * cells and the large tile into line with it. The name field, the buttons and the showing of the
 * card come from the shared draft card classes. A window gets its host through ensure(), which
 * finds an existing one by its object name before making another.
 */
#include "bookmarks/views/NewCollectionCard.h"

#include "app/ContentState.h"
#include "bookmarks/Bookmarks.h"
#include "browser/sidebar/SidebarDrafts.h"
#include "platform/Symbols.h"
#include "platform/SystemLook.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kCardWidth = 460;
// Eleven cells of 26 with gaps of 4 are 326 wide; with the label's 56 beside them the row takes
// 382 of the card's 460.
constexpr int kGridColumns = 11;
constexpr int kTileSide = 46;
// The constructor sets this name and ensure() searches for it, so both must go on using the one
// constant.
const char *const kHostName = "newCollectionCardHost";

bool isDark()
{
    return SystemLook::shared().isDark();
}

// Changes only WindowText, the role a QLabel draws its text with, in a copy of the widget's
// palette.
QPalette secondaryText(QWidget *widget)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, ViewColours::secondary(widget));
    return colours;
}

// The pixmap is made in device pixels but painted in points: at a ratio of 2 it holds 92 by 92
// pixels, while the drawing below still counts 46 by 46.
QPixmap tilePixmap(const QString &symbol, qreal ratio)
{
    const ThemePalette palette = ThemePalette::current();
    QPixmap pixmap(QSize(kTileSide, kTileSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, and the corners outside the rounded square are not
    // painted over, so it has to be cleared first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.accent.color(isDark()));
    painter.drawRoundedRect(QRectF(0, 0, kTileSide, kTileSide), 12, 12);
    const int side = 24;
    painter.drawPixmap(QRect((kTileSide - side) / 2, (kTileSide - side) / 2, side, side),
                       Symbols::pixmap(symbol, side, palette.onAccent.color(isDark()), ratio));
    return pixmap;
}

}

// ---- A symbol cell

CollectionSymbolCell::CollectionSymbolCell(const QString &symbol, QWidget *parent)
    : QAbstractButton(parent), m_symbol(symbol)
{
    setCheckable(true);
    setFixedSize(26, 26);
    // A click leaves the typing in the name; Tab still reaches the cells.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(symbol);
    // Dots become spaces, so a screen reader gets words: "star.fill" is read as "star fill".
    setAccessibleName(QString(symbol).replace(QLatin1Char('.'), QLatin1Char(' ')));
}

void CollectionSymbolCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = ThemePalette::current();
    const bool dark = isDark();
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? palette.accent.color(dark) : ViewColours::withAlpha(ViewColours::primary(this), 0.05));
    // The corners follow the theme: a roundness of 0 gives square cells, 1 a radius of 6.
    const double radius = 6 * palette.roundness;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    const QColor ink = isChecked() ? palette.onAccent.color(dark) : palette.sidebarIcon.color(dark);
    const int side = 14;
    painter.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side),
                       Symbols::pixmap(m_symbol, side, ink, devicePixelRatioF()));
    // The ring is moved in by half its pen's width, as a widget cannot paint outside its own rect.
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette.accent.color(dark), 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    }
}

// ---- The card

QString NewCollectionCard::subtitle(const SidebarDraft &draft, const Bookmarks &store)
{
    if (draft.link) {
        // Links are compared by key and not by URL, so an address written differently matches if
        // it yields the same key. The first match is used; a draft whose link is not in the store
        // gets the general sentence below.
        const QString key = Bookmarks::linkKey(*draft.link);
        for (const Bookmark &link : store.links())
            if (Bookmarks::linkKey(link.url) == key)
                return QCoreApplication::translate(
                           "NewCollectionCard", "“%1” goes in it.",
                           "The New Collection card, under the name: the saved link it was made from goes in the new "
                           "collection; the value is the link's title.")
                    .arg(link.title());
    }
    return QCoreApplication::translate("NewCollectionCard", "A collection of links, like a folder in Bookmarks.",
                                       "The New Collection card, under the name: what a collection is.");
}

// The base class is constructed before the members, which is why body() can already serve as
// parent of the two labels. The rows are added from top to bottom, and that order is the card's
// layout.
NewCollectionCard::NewCollectionCard(ContentState &window, const SidebarDraft &draft, QWidget *parent)
    : DraftCard(window, draft, Look{kCardWidth, kCardWidth, 22, true, 16, true}, parent), m_tile(new QLabel(body())),
      m_subtitle(new QLabel(body()))
{
    setObjectName(QStringLiteral("newCollectionCard"));
    QWidget *cardBody = body();
    cardBody->setObjectName(QStringLiteral("newCollectionCardBody"));
    cardBody->setAccessibleName(tr("New Collection", "Accessibility: the New Collection card"));
    QVBoxLayout *rows = this->rows();

    m_tile->setFixedSize(kTileSide, kTileSide);
    m_tile->setAccessibleName(QString());
    rows->addWidget(m_tile);
    rows->addSpacing(12);

    addNameField({24, tr("Untitled", "Placeholder of a new collection's name"),
                  tr("New collection's name", "Accessibility: the New Collection card's name field")});
    rows->addSpacing(4);

    m_subtitle->setFont(themedFont(13));
    m_subtitle->setPalette(secondaryText(this));
    m_subtitle->setWordWrap(true);
    // Set once, here: refresh() does not touch this line.
    m_subtitle->setText(subtitle(draft, Bookmarks::shared()));
    rows->addWidget(m_subtitle);
    rows->addSpacing(16);

    auto *symbolRow = new QHBoxLayout;
    symbolRow->setSpacing(0);
    auto *iconLabel = new QLabel(tr("Icon", "The New Collection card's row of symbols"), cardBody);
    iconLabel->setFont(themedFont(12));
    iconLabel->setPalette(secondaryText(this));
    iconLabel->setFixedWidth(56);
    iconLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    iconLabel->setContentsMargins(0, 5, 0, 0);
    symbolRow->addWidget(iconLabel, 0, Qt::AlignTop);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    const QStringList &symbols = BookmarkCollection::symbols();
    for (int i = 0; i < symbols.size(); ++i) {
        auto *cell = new CollectionSymbolCell(symbols.at(i), cardBody);
        const QString symbol = symbols.at(i);
        // The symbol is captured by value, as the loop's variable is gone by the time of a click.
        // The signal is clicked and not toggled, because refresh() calls setChecked(), which emits
        // toggled but not clicked; the draft is thus edited by clicks alone.
        connect(cell, &QAbstractButton::clicked, this, [this, symbol] {
            edit([symbol](SidebarDraft &d) { d.symbol = symbol; });
        });
        // Fills row by row: symbol 11 starts the second row, and symbol 25 lands in the third row,
        // fourth column.
        grid->addWidget(cell, i / kGridColumns, i % kGridColumns);
        m_cells.append(cell);
    }
    symbolRow->addLayout(grid);
    symbolRow->addStretch(1);
    rows->addLayout(symbolRow);
    rows->addSpacing(18);

    addButtons(tr("Esc cancels and nothing is made.", "The New Collection card's hint"),
               tr("Cancel", "The New Collection card's button"), tr("Create", "The New Collection card's button"));
    QPushButton *create = createButton();
    create->setDefault(true);
    const ThemePalette palette = ThemePalette::current();
    QPalette createColours = create->palette();
    // Tinted while it can act; a disabled Create keeps the plain disabled look.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        createColours.setColor(group, QPalette::Button, palette.accent.color(isDark()));
        createColours.setColor(group, QPalette::ButtonText, palette.onAccent.color(isDark()));
    }
    create->setPalette(createColours);
    // Must come after the cells and buttons are made, since it works on them. m_tileSymbol is
    // still empty here, so a draft with a symbol gets its tile drawn now.
    refresh();
    nameField()->setFocus(Qt::OtherFocusReason);
}

// Takes the state from the draft, not from the widgets, so it can run after any change and running
// it twice does no harm.
void NewCollectionCard::refresh()
{
    const SidebarDraft current = draft();
    createButton()->setEnabled(SidebarDrafts::canSave(current, DraftStores::shared()));
    for (CollectionSymbolCell *cell : std::as_const(m_cells)) {
        const bool chosen = cell->symbol() == current.symbol;
        // Set on every cell, not just the chosen one: the cells are not exclusive, so a click
        // checks one without clearing the one before.
        cell->setChecked(chosen);
        cell->setAccessibleDescription(chosen ? tr("Selected", "Accessibility: the chosen symbol of a new collection")
                                              : QString());
    }
    // The tile is drawn again only when the symbol has changed, so an edit to the name does not
    // render it anew.
    if (m_tileSymbol != current.symbol) {
        m_tileSymbol = current.symbol;
        m_tile->setPixmap(tilePixmap(current.symbol, devicePixelRatioF()));
    }
}

// ---- The host

NewCollectionCardHost::NewCollectionCardHost(ContentState &window, QWidget *host)
    : DraftCardHost(
          window, host, SidebarDraft::Kind::collection,
          [](ContentState &w, const SidebarDraft &draft, QWidget *parent) { return new NewCollectionCard(w, draft, parent); },
          true)
{
    setObjectName(QString::fromLatin1(kHostName));
}

// Gives null for a null window or one without a central widget, so callers have to check. An
// existing host is returned as it is, and `state` is used only when a new one is made. The search
// covers direct children only, as the host sits right on the central widget.
NewCollectionCardHost *NewCollectionCardHost::ensure(QMainWindow *window, ContentState &state)
{
    QWidget *content = window ? window->centralWidget() : nullptr;
    if (!content)
        return nullptr;
    if (auto *host = content->findChild<NewCollectionCardHost *>(QString::fromLatin1(kHostName), Qt::FindDirectChildrenOnly))
        return host;
    return new NewCollectionCardHost(state, content);
}
