#include "about/views/AboutWindowView.h"

#include "about/AboutCatalogues.h"
#include "about/views/AboutLabel.h"
#include "app/Feedback.h"
#include "app/WhatsNewState.h"
#include "platform/PlatformWords.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/Shortcuts.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "settings/views/ReaderHidden.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A mail is written only when something can open it and a mail program is set up; a mail
// button is greyed otherwise, saying why.
void enableForMail(QPushButton *button, const AboutActions &actions)
{
    const bool ready = actions.openUrl && (!actions.canMail || actions.canMail());
    button->setEnabled(ready);
    if (!ready && actions.openUrl)
        button->setToolTip(QCoreApplication::translate("About", "No mail program is set up to write the email."));
}

}

namespace {

// A flat button in the accent colour that reads as a link.
QPushButton *accentLink(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(text);
    QPalette colours = button->palette();
    colours.setColor(QPalette::ButtonText, ViewColours::accent());
    button->setPalette(colours);
    return button;
}

// A symbol, white, on a square of the colour with rounded corners.
QPixmap badge(const QString &symbol, quint32 colour, int side, qreal ratio)
{
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = QColor::fromRgb(colour);
    QLinearGradient gradient(0, 0, 0, side);
    gradient.setColorAt(0, base.lighter(115));
    gradient.setColorAt(1, base);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, side, side), side * 0.28, side * 0.28);
    painter.fillPath(path, gradient);
    const int glyph = qRound(side * 0.45);
    painter.drawPixmap(QPointF((side - glyph) / 2.0, (side - glyph) / 2.0), Symbols::pixmap(symbol, glyph, Qt::white, ratio));
    return pixmap;
}

QLabel *aboutIcon(const QString &symbol, quint32 colour, int side, QWidget *parent)
{
    auto *icon = new QLabel(parent);
    ReaderHidden::mark(icon);
    icon->setPixmap(badge(symbol, colour, side, parent->devicePixelRatioF()));
    icon->setFixedSize(side, side);
    return icon;
}

// The card look: a faint fill and a fainter border with round corners.
class CardFrame : public QWidget {
public:
    explicit CardFrame(QWidget *parent, double fill = 0.035, const QColor &tint = QColor())
        : QWidget(parent)
        , m_fill(fill)
        , m_tint(tint)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        const QColor primary = ViewColours::primary(this);
        painter.fillPath(path, ViewColours::withAlpha(m_tint.isValid() ? m_tint : primary, m_fill));
        painter.setPen(QPen(ViewColours::withAlpha(primary, 0.08), 1));
        painter.drawPath(path);
    }

private:
    double m_fill;
    QColor m_tint;
};

// A key as the Keyboard page draws it.
QLabel *keyCap(const QString &text, QWidget *parent)
{
    auto *cap = new QLabel(text, parent);
    cap->setFont(themedFont(11.5, QFont::DemiBold));
    cap->setContentsMargins(7, 2, 7, 2);
    cap->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 5px; background: %2; }")
                           .arg(ViewColours::withAlpha(ViewColours::primary(parent), 0.18).name(QColor::HexArgb),
                                ViewColours::withAlpha(ViewColours::primary(parent), 0.05).name(QColor::HexArgb)));
    cap->setAccessibleName(text);
    cap->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return cap;
}

QWidget *pageTitle(const QString &title, const QString &line, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(aboutLabel(title, 24, QFont::Black, false, box));
    if (!line.isEmpty())
        column->addWidget(aboutLabel(line, 13, QFont::Normal, true, box));
    return box;
}

// A tile button: an icon, a bold title and a line, on the card look.
class TileButton : public QPushButton {
public:
    TileButton(const QString &symbol, quint32 colour, const QString &title, const QString &line, QWidget *parent)
        : QPushButton(parent)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title);
        setMinimumHeight(74);
        // Cells of a row share the width; the text wraps within it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(14, 14, 14, 14);
        row->setSpacing(12);
        row->addWidget(aboutIcon(symbol, colour, 32, this));
        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        QLabel *heading = aboutLabel(title, 13, QFont::Bold, false, this);
        heading->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->addWidget(heading);
        if (!line.isEmpty()) {
            QLabel *sub = aboutLabel(line, 12, QFont::Normal, true, this);
            sub->setAttribute(Qt::WA_TransparentForMouseEvents);
            text->addWidget(sub);
        }
        row->addLayout(text, 1);
        m_row = row;
    }
    QHBoxLayout *row() const { return m_row; }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return std::max(74, layout()->totalHeightForWidth(width)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        const QColor primary = ViewColours::primary(this);
        painter.fillPath(path, ViewColours::withAlpha(primary, underMouse() ? 0.07 : 0.035));
        painter.setPen(QPen(ViewColours::withAlpha(primary, hasFocus() ? 0.3 : 0.08), 1));
        painter.drawPath(path);
    }

private:
    QHBoxLayout *m_row;
};

QWidget *whatsNewPage(const AboutActions &actions, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto *banner = new CardFrame(page, 0.1, ViewColours::accent());
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(12, 12, 12, 12);
    bannerRow->setSpacing(12);
    bannerRow->addWidget(aboutIcon(QStringLiteral("sparkles"), 0x6B56DC, 32, banner));
    auto *bannerText = new QVBoxLayout;
    bannerText->setSpacing(2);
    //: The banner of the About window's What's New; the value is the newest version with news
    bannerText->addWidget(aboutLabel(QCoreApplication::translate("About", "New in Quendo %1").arg(WhatsNewState::featuredVersion()), 13,
                                     QFont::Bold, false, banner));
    QStringList titles;
    for (const WhatsNewItem &item : WhatsNewItem::all())
        titles << item.title;
    bannerText->addWidget(aboutLabel(titles.join(QStringLiteral(" · ")), 12, QFont::Normal, true, banner));
    bannerRow->addLayout(bannerText, 1);
    auto *see = new QPushButton(QCoreApplication::translate("About", "See What’s New"), banner);
    see->setDefault(true);
    see->setAccessibleName(see->text());
    see->setEnabled(bool(actions.seeWhatsNew));
    QObject::connect(see, &QPushButton::clicked, page, [actions] {
        if (actions.seeWhatsNew)
            actions.seeWhatsNew();
    });
    bannerRow->addWidget(see);
    column->addWidget(banner);

    //: The What's New page's title; the value is the program's version
    column->addWidget(pageTitle(QCoreApplication::translate("About", "What’s new in Quendo %1").arg(AboutTexts::appVersionText()),
                                QCoreApplication::translate("About", "The first version. Here’s what it does; after each update, "
                                                                     "this page says what changed."),
                                page));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(16);
    const QList<NewsItem> items = NewsItem::all();
    for (int i = 0; i < items.size(); ++i) {
        auto *cell = new QWidget(page);
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(aboutIcon(items.at(i).symbol, items.at(i).colour, 32, cell), 0, Qt::AlignTop);
        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        text->addWidget(aboutLabel(items.at(i).title, 13, QFont::Bold, false, cell));
        text->addWidget(aboutLabel(items.at(i).line, 12, QFont::Normal, true, cell));
        text->addStretch(1);
        row->addLayout(text, 1);
        grid->addWidget(cell, i / 2, i % 2, Qt::AlignTop);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    return page;
}

QWidget *shortcutsPage(const AboutActions &actions, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *header = new QHBoxLayout;
    header->addWidget(pageTitle(QCoreApplication::translate("About", "Shortcuts"),
                                QCoreApplication::translate("About", "The ones worth knowing. Every one can be changed."), page),
                      1, Qt::AlignBottom);
    auto *change = accentLink(QCoreApplication::translate("About", "Change in Settings…"), page);
    change->setEnabled(bool(actions.openKeyboardSettings));
    QObject::connect(change, &QPushButton::clicked, page, [actions] {
        if (actions.openKeyboardSettings)
            actions.openKeyboardSettings();
    });
    header->addWidget(change, 0, Qt::AlignBottom);
    column->addLayout(header);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    const QList<ShortcutGroup> groups = ShortcutGroup::all();
    for (int g = 0; g < groups.size(); ++g) {
        auto *card = new CardFrame(page);
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *rows = new QVBoxLayout(card);
        rows->setContentsMargins(14, 12, 14, 12);
        rows->setSpacing(2);
        QLabel *title = aboutLabel(groups.at(g).title, 11, QFont::Bold, true, card);
        rows->addWidget(title);
        rows->addSpacing(4);
        for (const ShortcutGroup::Row &row : groups.at(g).rows) {
            auto *line = new QHBoxLayout;
            line->setSpacing(8);
            line->addWidget(aboutLabel(row.label, 13, QFont::Normal, false, card, false));
            line->addStretch(1);
            const std::optional<QString> key = row.key.keyText(Shortcuts::shared(), AppSettings::shared());
            if (key)
                line->addWidget(keyCap(*key, card));
            else
                line->addWidget(aboutLabel(QCoreApplication::translate("About", "None"), 12, QFont::Normal, true, card, false));
            auto *holder = new QWidget(card);
            holder->setMinimumHeight(30);
            holder->setLayout(line);
            line->setContentsMargins(0, 0, 0, 0);
            holder->setAccessibleName(row.label + QStringLiteral(": ") + key.value_or(QCoreApplication::translate("About", "None")));
            rows->addWidget(holder);
        }
        grid->addWidget(card, g / 2, g % 2, Qt::AlignTop);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    return page;
}

}

AboutQuendoPage::AboutQuendoPage(AboutWindow &window, const AboutActions &actions, bool showsMore, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_actions(actions)
{
    // A fixed width lets the wrapped lines settle their heights.
    setFixedWidth(560);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *icon = new QLabel(this);
    ReaderHidden::mark(icon); // the name below says it
    icon->setPixmap(QIcon(QStringLiteral(":/icons/quendo.svg")).pixmap(112, 112));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel *name = aboutLabel(QStringLiteral("Quendo"), 30, QFont::Black, false, this);
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    QLabel *version = aboutLabel(
        QCoreApplication::translate("About", "Version %1 · Simple, clear file management").arg(AboutTexts::appVersionText()), 13,
        QFont::Normal, true, this);
    version->setAlignment(Qt::AlignCenter);
    column->addWidget(version);

    if (showsMore) {
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        buttons->addStretch(1);
        for (AboutSection section : {AboutSection::whatsNew, AboutSection::guide, AboutSection::shortcuts}) {
            auto *button = new QPushButton(Symbols::icon(AboutTexts::symbol(section)), AboutTexts::title(section), this);
            button->setAccessibleName(AboutTexts::title(section));
            button->setEnabled(bool(m_actions.openAboutWindow));
            connect(button, &QPushButton::clicked, this, [this, section] {
                if (m_actions.openAboutWindow)
                    m_actions.openAboutWindow(section);
            });
            buttons->addWidget(button);
        }
        buttons->addStretch(1);
        column->addLayout(buttons);
    }

    column->addSpacing(6);
    column->addWidget(aboutLabel(QCoreApplication::translate("About", "Feedback"), 13, QFont::Bold, true, this));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    const struct {
        Feedback::Kind kind;
        const char *symbol;
        quint32 colour;
        QString line;
    } kTiles[] = {
        {Feedback::Kind::bug, "ladybug.fill", 0xE5484D, QCoreApplication::translate("About", "An email with your versions filled in")},
        {Feedback::Kind::idea, "lightbulb.fill", 0xD97706,
         QCoreApplication::translate("About", "Tell %1 what would help you").arg(AboutTexts::makerName())},
    };
    for (const auto &tile : kTiles) {
        auto *button = new TileButton(QLatin1String(tile.symbol), tile.colour, Feedback::menuTitle(tile.kind), tile.line, this);
        button->setObjectName(tile.kind == Feedback::Kind::bug ? QStringLiteral("reportBug") : QStringLiteral("suggestFeature"));
        enableForMail(button, m_actions);
        const Feedback::Kind kind = tile.kind;
        connect(button, &QPushButton::clicked, this, [this, kind] {
            if (m_actions.openUrl)
                m_actions.openUrl(Feedback::mailUrl(kind, m_actions.versionLine ? m_actions.versionLine() : Feedback::versionLine(),
                                                    Feedback::supportAddress()));
        });
        tiles->addWidget(button, 1);
    }
    column->addLayout(tiles);

    m_card = new CardFrame(this, 0.08, ViewColours::accent());
    m_card->setObjectName(QStringLiteral("reviewCard"));
    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(18, 16, 18, 16);
    m_cardLayout->setSpacing(10);
    column->addWidget(m_card);
    connect(&m_window, &AboutWindow::starsChanged, this, &AboutQuendoPage::fillCard);
    fillCard();

    column->addSpacing(6);
    auto *footer = new QHBoxLayout;
    footer->setSpacing(16);
    footer->addStretch(1);
    const auto link = [this](const QString &text, const QUrl &url) {
        QPushButton *button = accentLink(text, this);
        button->setFont(themedFont(12));
        if (url.scheme() == QLatin1String("mailto"))
            enableForMail(button, m_actions);
        else
            button->setEnabled(bool(m_actions.openUrl));
        connect(button, &QPushButton::clicked, this, [this, url] {
            if (m_actions.openUrl)
                m_actions.openUrl(url);
        });
        return button;
    };
    footer->addWidget(link(AboutTexts::webSite(), QUrl(QStringLiteral("https://") + AboutTexts::webSite())));
    footer->addWidget(link(Feedback::supportAddress(), QUrl(QStringLiteral("mailto:") + Feedback::supportAddress())));
    auto *credits = new QPushButton(QCoreApplication::translate("About", "Credits"), this);
    credits->setFlat(true);
    credits->setFont(themedFont(12));
    credits->setAccessibleName(credits->text());
    connect(credits, &QPushButton::clicked, this, [credits] {
        auto *popup = new QTextBrowser(credits);
        popup->setWindowFlags(Qt::Popup);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->setAccessibleName(QCoreApplication::translate("About", "Credits"));
        popup->setFont(themedFont(11));
        popup->setPlainText(creditsText());
        popup->resize(440, 360);
        popup->move(credits->mapToGlobal(QPoint(0, credits->height())));
        popup->show();
    });
    footer->addWidget(credits);
    footer->addStretch(1);
    column->addLayout(footer);
    QLabel *notice = aboutLabel(PlatformWords::adapt(QCoreApplication::translate("About", "Made by one person · Your files stay on your Mac")), 11,
                                QFont::Normal, true, this);
    notice->setAlignment(Qt::AlignCenter);
    column->addWidget(notice);
}

void AboutQuendoPage::fillCard()
{
    // The old card may hold the star being clicked: it goes once the click is over.
    if (QLayoutItem *item = m_cardLayout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    auto *body = new QWidget(m_card);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(10);
    m_cardLayout->addWidget(body);
    const int stars = m_window.stars();
    const RatingMood mood = AboutTexts::mood(stars);
    bodyLayout->addWidget(aboutLabel(AboutTexts::title(mood), 14, QFont::Bold, false, body));
    bodyLayout->addWidget(aboutLabel(AboutTexts::line(mood), 12, QFont::Normal, true, body));
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    for (int n = 1; n <= 5; ++n) {
        auto *star = new QToolButton(body);
        star->setAutoRaise(true);
        star->setObjectName(QStringLiteral("star%1").arg(n));
        star->setFixedSize(30, 30);
        star->setIconSize(QSize(20, 20));
        const bool filled = stars >= n;
        star->setIcon(Symbols::icon(filled ? QStringLiteral("star.fill") : QStringLiteral("star"),
                                    filled ? QColor(0xF5, 0xB5, 0x44) : ViewColours::secondary(body)));
        //: A star button's name for screen readers
        star->setAccessibleName(QCoreApplication::translate("About", "%n stars", nullptr, n));
        star->setCheckable(true);
        star->setChecked(n == stars);
        connect(star, &QToolButton::clicked, this, [this, n] {
            m_window.setStars(n);
            fillCard(); // the same rating again keeps the card as it is
        });
        row->addWidget(star);
    }
    row->addStretch(1);
    bodyLayout->addLayout(row);
    const auto button = [this, body](const QString &text, bool prominent, std::function<QUrl()> url) {
        auto *b = new QPushButton(text, body);
        b->setDefault(prominent);
        b->setAccessibleName(text);
        if (url().scheme() == QLatin1String("mailto"))
            enableForMail(b, m_actions);
        else
            b->setEnabled(bool(m_actions.openUrl));
        connect(b, &QPushButton::clicked, this, [this, url] {
            if (m_actions.openUrl)
                m_actions.openUrl(url());
        });
        return b;
    };
    if (mood == RatingMood::low) {
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(button(QCoreApplication::translate("About", "Tell %1 What to Fix…").arg(AboutTexts::makerName()), true, [this] {
            return AboutTexts::fixMailUrl(m_window.stars(), Feedback::supportAddress(),
                                          m_actions.versionLine ? m_actions.versionLine() : Feedback::versionLine());
        }));
        buttons->addStretch(1);
        bodyLayout->addLayout(buttons);
    } else if (mood == RatingMood::high) {
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addWidget(button(QCoreApplication::translate("About", "Post on X"), true,
                                  [this] { return AboutTexts::reviewPostUrl(m_window.stars()); }));
        buttons->addWidget(button(QCoreApplication::translate("About", "Write a Short Review…"), false,
                                  [this] { return AboutTexts::reviewMailUrl(m_window.stars(), Feedback::supportAddress()); }));
        buttons->addStretch(1);
        bodyLayout->addLayout(buttons);
    }
    bodyLayout->addWidget(aboutLabel(AboutTexts::smallPrint(mood), 11, QFont::Normal, true, body));
    body->show();
}

QString AboutQuendoPage::creditsText()
{
    QFile file(QStringLiteral(":/about/Credits.html"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.read(1 << 20)));
    return document.toPlainText().trimmed();
}

GuidePage::GuidePage(AboutWindow &window, std::function<void(ShowMe)> showMe, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_showMe(std::move(showMe))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(14);
    connect(&m_window, &AboutWindow::topicChanged, this, &GuidePage::fill);
    connect(&m_window, &AboutWindow::queryChanged, this, [this] {
        if (!m_search)
            fill();
        else
            fill();
    });
    fill();
}

void GuidePage::fill()
{
    const QList<GuideTopic> topics = GuideTopic::all();
    const GuideTopic *open = nullptr;
    if (const std::optional<QString> id = m_window.topic())
        for (const GuideTopic &topic : topics)
            if (topic.id == *id && !open)
                open = &topic;

    // The search field lives as long as the list face, so typing keeps its focus.
    const bool keepSearch = !open && m_search;
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        QWidget *widget = item->widget();
        if (widget && !(keepSearch && widget == m_search->parentWidget())) {
            widget->hide(); // a clicked card goes once its click is over
            widget->deleteLater();
        }
        delete item;
    }
    if (!keepSearch)
        m_search = nullptr;

    if (!open) {
        m_layout->addWidget(pageTitle(QCoreApplication::translate("About", "Guide"), {}, this));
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
            m_search->setText(m_window.query());
            m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
            connect(m_search, &QLineEdit::textEdited, &m_window, &AboutWindow::setQuery);
            row->addWidget(m_search, 1);
        }
        m_layout->addWidget(m_search->parentWidget());
        auto *body = new QWidget(this);
        auto *grid = new QGridLayout(body);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(10);
        const QList<GuideTopic> shown = GuideTopic::matching(topics, m_window.query());
        for (int i = 0; i < shown.size(); ++i) {
            const GuideTopic topic = shown.at(i);
            auto *card = new TileButton(topic.symbol, topic.colour, topic.title, topic.line, body);
            card->setObjectName(topic.id);
            if (topic.key)
                if (const std::optional<QString> key = topic.key->keyText(Shortcuts::shared(), AppSettings::shared()))
                    card->row()->addWidget(keyCap(*key, card), 0, Qt::AlignVCenter);
            connect(card, &QPushButton::clicked, this, [this, id = topic.id] { m_window.setTopic(id); });
            grid->addWidget(card, i / 2, i % 2);
        }
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        m_layout->addWidget(body);
        if (shown.isEmpty()) {
            //: No topic matches; Report a Bug and Suggest a Feature are the About page's tiles
            m_layout->addWidget(aboutLabel(QCoreApplication::translate("About", "Nothing in the guide about “%1”. Report a Bug or Suggest "
                                                                                "a Feature, in About, asks %2.")
                                               .arg(m_window.query().trimmed(), AboutTexts::makerName()),
                                           13, QFont::Normal, true, this));
        }
        m_layout->addStretch(1);
        return;
    }

    auto *back = new QPushButton(Symbols::icon(QStringLiteral("chevron.left")), QCoreApplication::translate("About", "Guide"), this);
    back->setFont(themedFont(12, QFont::DemiBold));
    back->setAccessibleName(QCoreApplication::translate("About", "Back to the guide"));
    connect(back, &QPushButton::clicked, this, [this] { m_window.setTopic(std::nullopt); });
    auto *backRow = new QHBoxLayout;
    backRow->addWidget(back);
    backRow->addStretch(1);
    auto *backBox = new QWidget(this);
    backBox->setLayout(backRow);
    backRow->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(backBox);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    headerRow->addWidget(aboutIcon(open->symbol, open->colour, 40, header));
    auto *headerText = new QVBoxLayout;
    headerText->setSpacing(2);
    headerText->addWidget(aboutLabel(open->title, 20, QFont::Bold, false, header));
    headerText->addWidget(aboutLabel(open->line, 13, QFont::Normal, true, header));
    headerRow->addLayout(headerText, 1);
    m_layout->addWidget(header);

    const QStringList steps = open->filledSteps(Shortcuts::shared(), AppSettings::shared());
    for (int k = 0; k < steps.size(); ++k) {
        auto *step = new QWidget(this);
        auto *row = new QHBoxLayout(step);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        QLabel *number = aboutLabel(QString::number(k + 1), 12, QFont::Bold, false, step, false);
        number->setFixedSize(24, 24);
        number->setAlignment(Qt::AlignCenter);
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
            footerRow->addWidget(aboutLabel(QCoreApplication::translate("About", "Shortcut"), 12, QFont::Normal, true, footer, false));
            footerRow->addWidget(keyCap(*key, footer));
        }
    footerRow->addStretch(1);
    if (open->showMe && m_showMe) {
        const ShowMe action = *open->showMe;
        auto *show = new QPushButton(AboutTexts::title(action), footer);
        show->setDefault(true);
        show->setAccessibleName(show->text());
        connect(show, &QPushButton::clicked, this, [this, action] { m_showMe(action); });
        footerRow->addWidget(show);
    }
    m_layout->addWidget(footer);
    m_layout->addStretch(1);
}

AboutWindowView::AboutWindowView(AboutWindow &window, AboutActions actions, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_actions(std::move(actions))
    , m_sidebar(new QListWidget(this))
    , m_scroll(new QScrollArea(this))
{
    setWindowTitle(QCoreApplication::translate("About", "About Quendo"));
    setFixedSize(980, 700);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *side = new QWidget(this);
    side->setFixedWidth(230);
    side->setAutoFillBackground(true);
    QPalette sideColours = side->palette();
    sideColours.setColor(QPalette::Window, sideColours.color(QPalette::Window).darker(104));
    side->setPalette(sideColours);
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(18, 40, 18, 10);
    header->setSpacing(10);
    auto *appIcon = new QLabel(side);
    ReaderHidden::mark(appIcon);
    appIcon->setPixmap(QIcon(QStringLiteral(":/icons/quendo.svg")).pixmap(30, 30));
    header->addWidget(appIcon);
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(aboutLabel(QStringLiteral("Quendo"), 15, QFont::Bold, false, side));
    names->addWidget(aboutLabel(QCoreApplication::translate("About", "Version %1").arg(AboutTexts::appVersionText()), 11, QFont::Normal, true, side));
    header->addLayout(names, 1);
    sideColumn->addLayout(header);
    m_sidebar->setFrameShape(QFrame::NoFrame);
    m_sidebar->setIconSize(QSize(22, 22));
    m_sidebar->setAccessibleName(QCoreApplication::translate("About", "Sections"));
    m_sidebar->viewport()->setAutoFillBackground(false);
    m_sidebar->setStyleSheet(QStringLiteral("QListWidget { background: transparent; } QListWidget::item { padding: 5px; }"));
    for (AboutSection section : AboutTexts::sections()) {
        auto *item = new QListWidgetItem(QIcon(badge(AboutTexts::symbol(section), AboutTexts::colour(section), 22, devicePixelRatioF())),
                                         AboutTexts::title(section), m_sidebar);
        item->setData(Qt::UserRole, int(section));
        item->setFont(themedFont(13));
    }
    connect(m_sidebar, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) // a deselection is ignored: one section is always chosen
            m_window.show(AboutTexts::sections().at(row));
    });
    sideColumn->addWidget(m_sidebar, 1);
    row->addWidget(side);

    auto *line = new QWidget(this);
    line->setFixedWidth(1);
    line->setAutoFillBackground(true);
    QPalette lineColours = line->palette();
    lineColours.setColor(QPalette::Window, ViewColours::withAlpha(ViewColours::primary(this), 0.08));
    line->setPalette(lineColours);
    row->addWidget(line);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(m_scroll, 1);

    connect(&m_window, &AboutWindow::sectionChanged, this, &AboutWindowView::showSection);
    showSection();
}

void AboutWindowView::showSection()
{
    const AboutSection section = m_window.section();
    const int index = int(AboutTexts::sections().indexOf(section));
    if (m_sidebar->currentRow() != index) {
        const QSignalBlocker block(m_sidebar);
        m_sidebar->setCurrentRow(index);
    }
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(40, 34, 40, 30);
    switch (section) {
    case AboutSection::about: {
        auto *page = new AboutQuendoPage(m_window, m_actions, false, holder);
        // Centred between stretches, so its wrapped lines get their heights.
        auto *centre = new QHBoxLayout;
        centre->addStretch(1);
        centre->addWidget(page);
        centre->addStretch(1);
        column->addLayout(centre);
        m_page = page;
        break;
    }
    case AboutSection::whatsNew: m_page = whatsNewPage(m_actions, holder); column->addWidget(m_page); break;
    case AboutSection::guide: m_page = new GuidePage(m_window, m_actions.showMe, holder); column->addWidget(m_page); break;
    case AboutSection::shortcuts: m_page = shortcutsPage(m_actions, holder); column->addWidget(m_page); break;
    }
    m_page->setObjectName(AboutTexts::rawValue(section));
    column->addStretch(1);
    m_scroll->setWidget(holder); // rebuilt for each section, so it starts at the top
}
