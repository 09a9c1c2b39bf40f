/*
 * Shows either a searchable grid of guide topics or the steps of one topic, depending on whether
 * the window's topic id matches a known topic. fill() rebuilds the page from the state held in
 * AboutWindow, Shortcuts and AppSettings, and it runs at construction and on each signal connected
 * there. Clicks and typing do not change the page directly: they set the topic or query on the
 * window, whose change signals lead back to fill(). Only the search field's frame is carried from
 * one rebuild to the next, and only while the grid stays open.
 */
#include "about/views/GuidePage.h"

#include "about/AboutCatalogues.h"
#include "about/views/AboutLabel.h"
#include "about/views/AboutLook.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/KeyNames.h"
#include "settings/Shortcuts.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/KeyCap.h"
#include "settings/views/ReaderHidden.h"
#include "settings/views/ViewColours.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The window is held by reference and must outlive the page. showMe may be empty, in which case
// topics show no action button.
GuidePage::GuidePage(AboutWindow &window, std::function<void(ShowMe)> showMe, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_showMe(std::move(showMe))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(14);
    // Topic and query both lead to a full rebuild, so fill() works out which face to show without
    // being told what changed.
    connect(&m_window, &AboutWindow::topicChanged, this, &GuidePage::fill);
    connect(&m_window, &AboutWindow::queryChanged, this, &GuidePage::fill);
    // Keys and the shelf's switch show as they are now, changed while the page shows too.
    connect(&Shortcuts::shared(), &Shortcuts::changesChanged, this, &GuidePage::fill);
    connect(&AppSettings::shared(), &AppSettings::shelfShortcutChanged, this, &GuidePage::fill);
    connect(&AppSettings::shared(), &AppSettings::shelfEnabledChanged, this, &GuidePage::fill);
    fill();
}

// Picks the face, clears the layout, then builds the face anew. It can run while one of its own
// buttons is still handling a click, which governs how old widgets are removed.
void GuidePage::fill()
{
    // The list must live to the end of the function because open points into it. Lambdas that
    // outlive the call therefore copy what they need.
    const QList<GuideTopic> topics = GuideTopic::all();
    const GuideTopic *open = nullptr;
    // An id that matches no topic leaves open null, so the page falls back to the grid. The first
    // match wins if an id occurs twice.
    if (const std::optional<QString> id = m_window.topic())
        for (const GuideTopic &topic : topics)
            if (topic.id == *id && !open)
                open = &topic;

    // The search field lives as long as the list face, so typing keeps its focus.
    const bool keepSearch = !open && m_search;
    // takeAt() hands over the layout item but leaves its widget a child of the page, so the two
    // are disposed of separately. Spacers have no widget and only their item is deleted.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        QWidget *widget = item->widget();
        // The layout holds the frame around the search field, not the field itself, hence the
        // comparison with its parent.
        if (widget && !(keepSearch && widget == m_search->parentWidget())) {
            widget->hide(); // a clicked card goes once its click is over
            // Deletion waits for the event loop: the click on a card or the back button may be
            // what led here, and deleting the sender at once would pull it away in the middle of
            // its own signal.
            widget->deleteLater();
        }
        delete item;
    }
    // The field goes with its frame, so the pointer is cleared here and the next grid builds a new
    // one.
    if (!keepSearch)
        m_search = nullptr;

    if (!open) {
        m_layout->addWidget(AboutLook::pageTitle(QCoreApplication::translate("About", "Guide"), {}, this));
        if (!m_search) {
            auto *field = new CardFrame(this, 0.05);
            field->setFixedHeight(36);
            auto *row = new QHBoxLayout(field);
            row->setContentsMargins(12, 0, 12, 0);
            row->setSpacing(8);
            auto *glass = new QLabel(field);
            ReaderHidden::mark(glass);
            glass->setPixmap(Symbols::pixmap(QStringLiteral("magnifyingglass"), 14, ViewColours::secondary(this), devicePixelRatioF()));
            row->addWidget(glass);
            m_search = new QLineEdit(field);
            m_search->setFrame(false);
            m_search->setFont(themedFont(14));
            m_search->setPlaceholderText(QCoreApplication::translate("About", "How do I…"));
            m_search->setAccessibleName(QCoreApplication::translate("About", "Search the guide"));
            // The query survives a visit to a topic because the window keeps it; a new field
            // starts with it.
            m_search->setText(m_window.query());
            m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
            // textEdited fires for the user's typing only, so the setText() above does not come
            // back as a query change.
            connect(m_search, &QLineEdit::textEdited, &m_window, &AboutWindow::setQuery);
            row->addWidget(m_search, 1);
        }
        // The loop above emptied the layout, so a kept frame has to be added again, below the new
        // title.
        m_layout->addWidget(m_search->parentWidget());
        auto *body = new QWidget(this);
        auto *grid = new QGridLayout(body);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(10);
        const QList<GuideTopic> shown = GuideTopic::matching(topics, m_window.query());
        // The cards are made anew as the search changes: Tab goes from the field through them.
        QWidget *previous = m_search;
        for (int i = 0; i < shown.size(); ++i) {
            const GuideTopic topic = shown.at(i);
            auto *card = new TileButton(topic.symbol, topic.colour, topic.title, topic.line, body);
            card->setObjectName(topic.id);
            // A key is shown only when the topic has one and keyText() yields a text for it. The
            // caps are drawn for the eye, and the spoken form goes into the card's description.
            if (topic.key)
                if (const std::optional<QString> key = topic.key->keyText(Shortcuts::shared(), AppSettings::shared()))
                    {
                    card->row()->addWidget(new KeyCapRow(*key, KeyCap::Size::small, 3, card), 0, Qt::AlignVCenter);
                    card->setAccessibleDescription(KeyNames::spoken(*key));
                }
            // The id is captured by value because topic and the list it came from end with this
            // call.
            connect(card, &QPushButton::clicked, this, [this, id = topic.id] { m_window.setTopic(id); });
            // Two columns, filled row by row: card 3 lands in row 1, column 1.
            grid->addWidget(card, i / 2, i % 2);
            // Each card is chained to the one before it, starting from the search field, so the
            // order follows the grid.
            QWidget::setTabOrder(previous, card);
            previous = card;
        }
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        m_layout->addWidget(body);
        // Both texts go into a single arg() call, which replaces in one pass, so a query
        // containing "%2" is shown as typed.
        if (shown.isEmpty()) {
            //: No topic matches; Report a Bug and Suggest a Feature are the About page's tiles
            m_layout->addWidget(aboutLabel(QCoreApplication::translate("About", "Nothing in the guide about “%1”. Report a Bug or Suggest "
                                                                                "a Feature, in About, asks %2.")
                                               .arg(m_window.query().trimmed(), AboutTexts::makerName()),
                                           13, QFont::Normal, true, this));
        }
        // Takes up the spare height, so the content stays at the top.
        m_layout->addStretch(1);
        return;
    }

    auto *back = new QPushButton(Symbols::icon(QStringLiteral("chevron.left")), QCoreApplication::translate("About", "Guide"), this);
    back->setFont(themedFont(12, QFont::DemiBold));
    back->setAccessibleName(QCoreApplication::translate("About", "Back to the guide"));
    // Clearing the topic brings the grid back through topicChanged, and that rebuild retires this
    // button too.
    connect(back, &QPushButton::clicked, this, [this] { m_window.setTopic(std::nullopt); });
    auto *backRow = new QHBoxLayout;
    backRow->addWidget(back);
    backRow->addStretch(1);
    // The row is wrapped in a widget because the clearing loop disposes only of widgets found
    // directly in the layout. Widgets in a bare nested layout would stay on the page after a
    // rebuild.
    auto *backBox = new QWidget(this);
    backBox->setLayout(backRow);
    backRow->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(backBox);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    headerRow->addWidget(AboutLook::icon(open->symbol, open->colour, 40, header));
    auto *headerText = new QVBoxLayout;
    headerText->setSpacing(2);
    headerText->addWidget(aboutLabel(open->title, 20, QFont::Bold, false, header));
    headerText->addWidget(aboutLabel(open->line, 13, QFont::Normal, true, header));
    headerRow->addLayout(headerText, 1);
    m_layout->addWidget(header);

    // The steps are filled in from the current shortcuts and settings on every rebuild, so their
    // text keeps up with a changed key.
    const QStringList steps = open->filledSteps(Shortcuts::shared(), AppSettings::shared());
    for (int k = 0; k < steps.size(); ++k) {
        auto *step = new QWidget(this);
        auto *row = new QHBoxLayout(step);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        QLabel *number = aboutLabel(QString::number(k + 1), 12, QFont::Bold, false, step, false);
        // A square of 24 with a corner radius of 12 makes a circle.
        number->setFixedSize(24, 24);
        number->setAlignment(Qt::AlignCenter);
        // The background is named in the form with alpha, #AARRGGBB; the plain name() would drop
        // the 0.14 and paint the full accent behind a number of the same colour.
        number->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 12px; }")
                                  .arg(ViewColours::accent().name(), ViewColours::withAlpha(ViewColours::accent(), 0.14).name(QColor::HexArgb)));
        row->addWidget(number, 0, Qt::AlignTop);
        row->addWidget(aboutLabel(steps.at(k), 14, QFont::Normal, false, step), 1);
        m_layout->addWidget(step);
    }

    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 4, 0, 0);
    footerRow->setSpacing(8);
    if (open->key)
        if (const std::optional<QString> key = open->key->keyText(Shortcuts::shared(), AppSettings::shared())) {
            QLabel *label = aboutLabel(QCoreApplication::translate("About", "Shortcut"), 12, QFont::Normal, true, footer, false);
            //: Read by screen readers: the guide topic's shortcut, then its keys
            label->setAccessibleName(QCoreApplication::translate("About", "Shortcut %1").arg(KeyNames::spoken(*key)));
            footerRow->addWidget(label);
            footerRow->addWidget(new KeyCapRow(*key, KeyCap::Size::small, 3, footer));
        }
    footerRow->addStretch(1);
    // Needs both an action in the topic and a callback to run it.
    if (open->showMe && m_showMe) {
        // Copied because the click comes after topics, and open with it, are gone.
        const ShowMe action = *open->showMe;
        auto *show = new QPushButton(AboutTexts::title(action), footer);
        show->setObjectName(QStringLiteral("showMe"));
        show->setDefault(true);
        show->setAccessibleName(show->text());
        connect(show, &QPushButton::clicked, this, [this, action] { m_showMe(action); });
        footerRow->addWidget(show);
        // The shelf opens only while it is on: the button says why it waits.
        if (action == ShowMe::dropShelf && !AppSettings::shared().shelfEnabled()) {
            const QString why = QCoreApplication::translate("About", "The Drop Shelf is off. Turn it on in Settings › Drop Shelf.");
            // Switching the shelf on emits shelfEnabledChanged, which rebuilds the page with the
            // button enabled.
            show->setEnabled(false);
            show->setToolTip(why);
            show->setAccessibleDescription(why);
            // The footer goes in before the reason so that the text stands under the button. This
            // branch then adds its own stretch and returns, since the shared ending would add the
            // footer again.
            m_layout->addWidget(footer);
            QLabel *reason = aboutLabel(why, 12, QFont::Normal, true, this);
            reason->setObjectName(QStringLiteral("showMeReason"));
            reason->setAlignment(Qt::AlignRight);
            m_layout->addWidget(reason);
            m_layout->addStretch(1);
            return;
        }
    }
    m_layout->addWidget(footer);
    m_layout->addStretch(1);
}
