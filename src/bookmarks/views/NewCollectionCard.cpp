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
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kCardWidth = 460;
constexpr int kGridColumns = 11;
constexpr int kTileSide = 46;
const char *const kHostName = "newCollectionCardHost";

bool isDark()
{
    return SystemLook::shared().isDark();
}

QPalette secondaryText(QWidget *widget)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, ViewColours::secondary(widget));
    return colours;
}

QPixmap tilePixmap(const QString &symbol, qreal ratio)
{
    const ThemePalette palette = ThemePalette::current();
    QPixmap pixmap(QSize(kTileSide, kTileSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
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
    const double radius = 6 * palette.roundness;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    const QColor ink = isChecked() ? palette.onAccent.color(dark) : palette.sidebarIcon.color(dark);
    const int side = 14;
    painter.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side),
                       Symbols::pixmap(m_symbol, side, ink, devicePixelRatioF()));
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

NewCollectionCard::NewCollectionCard(ContentState &window, const SidebarDraft &draft, QWidget *parent)
    : QWidget(parent), m_window(window), m_draft(draft), m_body(new QWidget(this)), m_tile(new QLabel(m_body)),
      m_name(new QLineEdit(m_body)), m_subtitle(new QLabel(m_body)),
      m_create(new QPushButton(tr("Create", "The New Collection card's button"), m_body))
{
    setObjectName(QStringLiteral("newCollectionCard"));
    m_body->setObjectName(QStringLiteral("newCollectionCardBody"));
    m_body->setAccessibleName(tr("New Collection", "Accessibility: the New Collection card"));
    m_body->setFixedWidth(kCardWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(m_body);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);

    auto *rows = new QVBoxLayout(m_body);
    rows->setContentsMargins(24, 22, 24, 18);
    rows->setSpacing(0);

    m_tile->setFixedSize(kTileSide, kTileSide);
    m_tile->setAccessibleName(QString());
    rows->addWidget(m_tile);
    rows->addSpacing(12);

    QFont nameFont = themedFont(24, QFont::Black);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    m_name->setFont(nameFont);
    m_name->setFrame(false);
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_name->setPlaceholderText(tr("Untitled", "Placeholder of a new collection's name"));
    m_name->setAccessibleName(tr("New collection's name", "Accessibility: the New Collection card's name field"));
    m_name->setText(draft.name);
    rows->addWidget(m_name);
    rows->addSpacing(4);

    m_subtitle->setFont(themedFont(13));
    m_subtitle->setPalette(secondaryText(this));
    m_subtitle->setWordWrap(true);
    m_subtitle->setText(subtitle(draft, Bookmarks::shared()));
    rows->addWidget(m_subtitle);
    rows->addSpacing(16);

    auto *symbolRow = new QHBoxLayout;
    symbolRow->setSpacing(0);
    auto *iconLabel = new QLabel(tr("Icon", "The New Collection card's row of symbols"), m_body);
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
        auto *cell = new CollectionSymbolCell(symbols.at(i), m_body);
        const QString symbol = symbols.at(i);
        connect(cell, &QAbstractButton::clicked, this, [this, symbol] {
            edit([symbol](SidebarDraft &d) { d.symbol = symbol; });
        });
        grid->addWidget(cell, i / kGridColumns, i % kGridColumns);
        m_cells.append(cell);
    }
    symbolRow->addLayout(grid);
    symbolRow->addStretch(1);
    rows->addLayout(symbolRow);
    rows->addSpacing(18);

    auto *line = new QFrame(m_body);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::WindowText, ViewColours::withAlpha(ViewColours::primary(this), 0.12));
    line->setPalette(linePalette);
    rows->addWidget(line);
    rows->addSpacing(14);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto *hint = new QLabel(tr("Esc cancels and nothing is made.", "The New Collection card's hint"), m_body);
    hint->setFont(themedFont(11.5));
    hint->setWordWrap(true);
    hint->setPalette(secondaryText(this));
    buttons->addWidget(hint, 1);
    buttons->addSpacing(8);
    auto *cancelButton = new QPushButton(tr("Cancel", "The New Collection card's button"), m_body);
    connect(cancelButton, &QPushButton::clicked, this, &NewCollectionCard::cancel);
    buttons->addWidget(cancelButton);
    m_create->setDefault(true);
    const ThemePalette palette = ThemePalette::current();
    QPalette createColours = m_create->palette();
    // Tinted while it can act; a disabled Create keeps the plain disabled look.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        createColours.setColor(group, QPalette::Button, palette.accent.color(isDark()));
        createColours.setColor(group, QPalette::ButtonText, palette.onAccent.color(isDark()));
    }
    m_create->setPalette(createColours);
    connect(m_create, &QPushButton::clicked, this, &NewCollectionCard::create);
    buttons->addWidget(m_create);
    rows->addLayout(buttons);

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { edit([text](SidebarDraft &d) { d.name = text; }); });
    // Return always tries; the window's save refuses a draft that cannot be saved.
    connect(m_name, &QLineEdit::returnPressed, this, &NewCollectionCard::create);
    refresh();
    m_name->setFocus(Qt::OtherFocusReason);
}

SidebarDraft NewCollectionCard::draft() const
{
    return m_window.draftValue(m_draft);
}

void NewCollectionCard::edit(const std::function<void(SidebarDraft &)> &change)
{
    SidebarDraft next = draft();
    change(next);
    m_window.setDraftValue(m_draft, next);
    refresh();
}

void NewCollectionCard::refresh()
{
    const SidebarDraft current = draft();
    m_create->setEnabled(SidebarDrafts::canSave(current, DraftStores::shared()));
    for (CollectionSymbolCell *cell : std::as_const(m_cells)) {
        const bool chosen = cell->symbol() == current.symbol;
        cell->setChecked(chosen);
        cell->setAccessibleDescription(chosen ? tr("Selected", "Accessibility: the chosen symbol of a new collection")
                                              : QString());
    }
    if (m_tileSymbol != current.symbol) {
        m_tileSymbol = current.symbol;
        m_tile->setPixmap(tilePixmap(current.symbol, devicePixelRatioF()));
    }
}

void NewCollectionCard::create()
{
    m_window.createFromDraft();
}

void NewCollectionCard::cancel()
{
    m_window.cancelDraft();
}

void NewCollectionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The backdrop: a veil of the window colour, then a light dimming.
    QColor veil = palette().color(QPalette::Window);
    veil.setAlphaF(0.45);
    painter.fillRect(rect(), veil);
    painter.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.12)));
    const QRectF body = QRectF(m_body->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    for (int i = 6; i >= 1; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(255 * 0.35 / (i * 3))));
        painter.drawRoundedRect(body.translated(0, 16).adjusted(-i * 2, -i, i * 2, i * 2), 16 + i, 16 + i);
    }
    const auto background = ThemePalette::current().background;
    painter.setBrush(background ? background->color(isDark()) : palette().color(QPalette::Window));
    painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.1), 1));
    painter.drawRoundedRect(body, 16, 16);
}

void NewCollectionCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    // Return anywhere on the card is its Create.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        create();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NewCollectionCard::mousePressEvent(QMouseEvent *event)
{
    // The dimmed content behind the card takes no clicks.
    event->accept();
}

// ---- The toolbar cover

ToolbarCover::ToolbarCover(QMainWindow *window) : QWidget(window)
{
    setObjectName(QStringLiteral("toolbarCover"));
    setAttribute(Qt::WA_NoSystemBackground);
    window->installEventFilter(this);
    place();
    show();
    raise();
}

void ToolbarCover::place()
{
    auto *window = qobject_cast<QMainWindow *>(parentWidget());
    QWidget *content = window ? window->centralWidget() : nullptr;
    if (!content) {
        setGeometry({});
        return;
    }
    // From the window's top to the top of its content: the menu bar and the toolbars.
    setGeometry(0, 0, window->width(), std::max(0, content->geometry().top()));
    raise();
}

bool ToolbarCover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        place();
    return QWidget::eventFilter(watched, event);
}

void ToolbarCover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.12)));
}

void ToolbarCover::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ToolbarCover::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ToolbarCover::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

// ---- The host

NewCollectionCardHost::NewCollectionCardHost(ContentState &window, QWidget *host)
    : QObject(host), m_window(window), m_host(host)
{
    setObjectName(QString::fromLatin1(kHostName));
    host->installEventFilter(this);
    connect(&window, &ContentState::stateChanged, this, &NewCollectionCardHost::update);
    connect(&window.panes(), &Panes::sidebarDraftChanged, this, &NewCollectionCardHost::update);
    update();
}

NewCollectionCardHost *NewCollectionCardHost::ensure(QMainWindow *window, ContentState &state)
{
    QWidget *content = window ? window->centralWidget() : nullptr;
    if (!content)
        return nullptr;
    if (auto *host = content->findChild<NewCollectionCardHost *>(QString::fromLatin1(kHostName), Qt::FindDirectChildrenOnly))
        return host;
    return new NewCollectionCardHost(state, content);
}

void NewCollectionCardHost::update()
{
    const auto draft = m_window.panes().sidebarDraft();
    const bool wanted = draft && draft->kind == SidebarDraft::Kind::collection;
    if (m_card && (!wanted || m_card->draftId() != draft->id)) {
        // The card may be the one that asked for this (Create, Esc): it goes once its
        // handler has returned.
        m_card->hide();
        m_card->deleteLater();
        m_card = nullptr;
    }
    if (!wanted && m_cover) {
        m_cover->hide();
        m_cover->deleteLater();
        m_cover = nullptr;
    }
    if (wanted && !m_card) {
        m_card = new NewCollectionCard(m_window, *draft, m_host);
        m_card->setGeometry(m_host->rect());
        m_card->show();
        m_card->raise();
        m_card->nameField()->setFocus(Qt::OtherFocusReason);
        if (auto *window = qobject_cast<QMainWindow *>(m_host->window()); window && !m_cover)
            m_cover = new ToolbarCover(window);
    }
}

bool NewCollectionCardHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize && m_card)
        m_card->setGeometry(m_host->rect());
    return QObject::eventFilter(watched, event);
}
