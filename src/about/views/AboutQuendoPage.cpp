/*
 * Builds the About page, with its feedback tiles, rating card and footer, and the popover that
 * shows the credits. Link and mail buttons make an address and pass it to the openUrl action; they
 * are greyed without that action, and mail buttons also when no mail program is found. The rating
 * lives in the AboutWindow object: a star writes it there and fillCard() rebuilds the card from
 * it. toggleCredits() opens the popover at the Credits button or closes the one that is open, and
 * the popover sends its web links through the same action.
 */
#include "about/views/AboutQuendoPage.h"

#include "about/AboutCatalogues.h"
#include "about/views/AboutLabel.h"
#include "about/views/AboutLook.h"
#include "app/Feedback.h"
#include "platform/Symbols.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "settings/views/ReaderHidden.h"

#include <QCoreApplication>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A mail is written only when something can open it and a mail program is set up; a mail
// button is greyed otherwise, saying why.
void enableForMail(QPushButton *button, const AboutActions &actions)
{
    // A missing canMail counts as yes. The answer is taken when the button is made and not asked
    // again for that button. The tooltip is set when a mail program is what is lacking, not when
    // there is no way to open addresses at all.
    const bool ready = actions.openUrl && (!actions.canMail || actions.canMail());
    button->setEnabled(ready);
    if (!ready && actions.openUrl)
        button->setToolTip(QCoreApplication::translate("About", "No mail program is set up to write the email."));
}

}

// The page refers to the given AboutWindow for the rating throughout its life, so that object must
// outlive the page. With showsMore it adds the row of buttons to the other sections.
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
            // The section is captured by value, since the loop variable is gone by the time of a
            // click.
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
        // A copy for the click handler: kTiles is local to the constructor and the handler runs
        // long after it has returned.
        const Feedback::Kind kind = tile.kind;
        // The mail is put together at the click, so it carries the version line of that moment.
        // Without a versionLine action the line comes straight from Feedback.
        connect(button, &QPushButton::clicked, this, [this, kind] {
            if (m_actions.openUrl)
                m_actions.openUrl(Feedback::mailUrl(kind, m_actions.versionLine ? m_actions.versionLine() : Feedback::versionLine(),
                                                    Feedback::supportAddress()));
        });
        tiles->addWidget(button, 1);
    }
    column->addLayout(tiles);
    // Greyed tiles say why where they stand, not only under the pointer.
    if (m_actions.openUrl && m_actions.canMail && !m_actions.canMail()) {
        QLabel *why = aboutLabel(QCoreApplication::translate("About", "No mail program is set up to write these emails. "
                                                                      "Write to %1 from your mail instead.")
                                     .arg(Feedback::supportAddress()),
                                 12, QFont::Normal, true, this);
        why->setObjectName(QStringLiteral("mailReason"));
        // Selectable, so the address can be copied into another mail program.
        why->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(why);
    }

    // The accent is read once and handed over as the tint; the card keeps that colour for its
    // later paints.
    m_card = new CardFrame(this, 0.08, ViewColours::accent());
    m_card->setObjectName(QStringLiteral("reviewCard"));
    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(18, 16, 18, 16);
    m_cardLayout->setSpacing(10);
    column->addWidget(m_card);
    connect(&m_window, &AboutWindow::starsChanged, this, &AboutQuendoPage::fillCard);
    // The signal reports later changes, so the first filling is done by hand. It needs
    // m_cardLayout, which is made above.
    fillCard();

    column->addSpacing(6);
    auto *footer = new QHBoxLayout;
    footer->setSpacing(16);
    footer->addStretch(1);
    const auto link = [this](const QString &text, const QUrl &url) {
        QPushButton *button = AboutLook::accentLink(text, this);
        button->setFont(themedFont(12));
        // A mailto link needs a mail program as well as openUrl; a web link needs openUrl alone.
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
    QPushButton *credits = AboutLook::accentLink(QCoreApplication::translate("About", "Credits"), this);
    credits->setObjectName(QStringLiteral("creditsButton"));
    credits->setFont(themedFont(12));
    // The button passes itself along because the popover is placed against it and becomes its
    // child.
    connect(credits, &QPushButton::clicked, this, [this, credits] { toggleCredits(credits); });
    footer->addWidget(credits);
    footer->addStretch(1);
    column->addLayout(footer);
    QLabel *notice = aboutLabel(QCoreApplication::translate("About", "Made by one person · Your files stay on your computer"), 11,
                                QFont::Normal, true, this);
    notice->setAlignment(Qt::AlignCenter);
    column->addWidget(notice);
}

// Replaces the card's whole body with one built from the current rating. The layout holds a single
// item, the body, at index 0; on the first call it is empty and there is nothing to take out.
void AboutQuendoPage::fillCard()
{
    // The old card may hold the star being clicked: it goes once the click is over.
    if (QLayoutItem *item = m_cardLayout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            // Until the event loop deletes it, the old body is still a child of the card and would
            // be drawn together with the new one, so it is hidden at once.
            old->hide();
            old->deleteLater();
        }
        // Taking an item out of a layout passes it to the caller. Deleting it frees the layout's
        // wrapper and not the widget, which has its own deletion above.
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
        // A rating of 3 fills stars 1 to 3, while the checked state below goes to the third alone
        // and so names the rating itself. With a rating of 0 no star is filled or checked.
        const bool filled = stars >= n;
        star->setIcon(Symbols::icon(filled ? QStringLiteral("star.fill") : QStringLiteral("star"),
                                    filled ? QColor(0xF5, 0xB5, 0x44) : ViewColours::secondary(body)));
        //: A star button's name for screen readers
        star->setAccessibleName(QCoreApplication::translate("About", "%n stars", nullptr, n));
        star->setCheckable(true);
        star->setChecked(n == stars);
        // A click toggles a checkable button, so pressing the star already chosen would leave it
        // unchecked. The direct call restores it without depending on starsChanged being sent for
        // an unchanged rating.
        connect(star, &QToolButton::clicked, this, [this, n] {
            m_window.setStars(n);
            fillCard(); // the same rating again keeps the card as it is
        });
        row->addWidget(star);
    }
    row->addStretch(1);
    bodyLayout->addLayout(row);
    // The address comes as a function: it is called once here to learn the scheme and again at
    // each click, so the mail or post carries the rating and version of that moment.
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
    // The low mood offers a mail about what to fix, the high one a post and a review. Another mood
    // gets no buttons, just the title, line, stars and small print.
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
    // A child made while its parent is already on screen starts hidden, so a rebuilt body has to
    // be shown. On the first filling it appears together with the page.
    body->show();
}

QString AboutQuendoPage::creditsDocument()
{
    QFile file(QStringLiteral(":/about/Credits.html"));
    // A resource that cannot be opened gives an empty string, and the popover then shows no text.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 1 << 20 = 1048576 bytes; anything beyond that is left out.
    return QString::fromUtf8(file.read(1 << 20));
}

// Lets a text document parse the markup, so tags and entities are resolved the way they are for
// display, and trims the blank space at both ends.
QString AboutQuendoPage::creditsText()
{
    QTextDocument document;
    document.setHtml(creditsDocument());
    return document.toPlainText().trimmed();
}

void AboutQuendoPage::toggleCredits(QPushButton *anchor)
{
    // Relies on m_credits being null once the popover has deleted itself; an open one is closed
    // and no second one is made.
    if (m_credits) {
        m_credits->close();
        return;
    }
    auto *popover = new CreditsPopover(creditsDocument(), m_actions.openUrl, anchor);
    m_credits = popover;
    popover->showAtAnchor();
}

// The popover is a child of its anchor and goes with it if the page is destroyed first. As a popup
// window it also closes on a press outside, and closing deletes it.
CreditsPopover::CreditsPopover(const QString &html, std::function<void(const QUrl &)> openLink, QWidget *anchor)
    : QFrame(anchor, Qt::Popup | Qt::FramelessWindowHint)
    , m_anchor(anchor)
    , m_text(new QTextBrowser(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground, false);
    setObjectName(QStringLiteral("credits"));
    setAccessibleName(QCoreApplication::translate("About", "Credits"));
    setFixedSize(440, 360);
    auto *column = new QVBoxLayout(this);
    // The margin of 1 leaves the border drawn in paintEvent() uncovered by the text.
    column->setContentsMargins(1, 1, 1, 1);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setAccessibleName(QCoreApplication::translate("About", "Credits"));
    m_text->setFont(themedFont(11));
    m_text->document()->setDefaultFont(themedFont(11));
    // Only the document's words, headings and links: its fonts and colours are the page's.
    QTextDocument source;
    source.setHtml(html);
    QString kept;
    // Each block of the parsed source becomes one paragraph, and a heading of whatever level
    // becomes a bold one with a little space above. Lists, fonts and colours are dropped on the
    // way.
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        const bool heading = block.blockFormat().headingLevel() > 0;
        QString line;
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            // The parser has already resolved entities, so the words are escaped again before they
            // go back into markup: a plain R&D must become R&amp;D.
            const QString words = fragment.text().toHtmlEscaped();
            const QString link = fragment.charFormat().anchorHref();
            // Both values go into one arg() call, which fills the markers in a single pass. With
            // two chained calls, an escape such as %20 in a link could be taken for a marker by
            // the second.
            line += link.isEmpty() ? words : QStringLiteral("<a href=\"%1\">%2</a>").arg(link.toHtmlEscaped(), words);
        }
        kept += heading ? QStringLiteral("<p style=\"margin-top:6px\"><b>%1</b></p>").arg(line) : QStringLiteral("<p>%1</p>").arg(line);
    }
    m_text->setHtml(kept);
    // The browser would otherwise load a clicked link into itself in place of the credits; the
    // handler below gets the click instead.
    m_text->setOpenLinks(false);
    connect(m_text, &QTextBrowser::anchorClicked, this, [openLink](const QUrl &link) {
        // Links other than http and https do nothing, and neither does a click when no openLink
        // function was given.
        if (openLink && (link.scheme() == QLatin1String("https") || link.scheme() == QLatin1String("http")))
            openLink(link);
    });
    // Read, never edited: no text cursor, the keys scroll and walk the links.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->document()->setDocumentMargin(16);
    m_text->viewport()->setAutoFillBackground(false);
    // The transparent background lets the window colour filled in by paintEvent() show behind the
    // words.
    m_text->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    column->addWidget(m_text);
    setFocusProxy(m_text);
}

void CreditsPopover::showAtAnchor()
{
    QWidget *anchor = m_anchor;
    // Without an anchor the popover is placed at the pointer, treated as a button of one point.
    const QRect bounds = anchor ? QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()) : QRect(QCursor::pos(), QSize(1, 1));
    QScreen *screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    // Without a screen, a square reaching 2000 points each way stands in, wide enough that the
    // limits below leave the position as it is.
    const QRect room = screen ? screen->availableGeometry() : QRect(bounds.topLeft() - QPoint(2000, 2000), QSize(4000, 4000));
    const int gap = 6;
    // QRect::bottom() is the last row inside, hence the + 1. A button at y 900 with height 20
    // gives 919 + 1 + 6 = 926; on a screen free to 1079 the 360 points do not fit, and the step
    // below moves the top to 900 - 6 - 360 = 534.
    QPoint at(bounds.center().x() - width() / 2, bounds.bottom() + 1 + gap);
    // No room below: over the button.
    if (at.y() + height() > room.bottom() + 1)
        at.setY(bounds.top() - gap - height());
    // The inner max keeps the upper limit from falling under the lower one when the room is
    // narrower than the popover, as std::clamp requires. On a screen free from 0 to 1919, x ends
    // at 1480 at most.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - height())));
    move(at);
    show();
    // The text takes the focus once the popover is visible, so the keys scroll it straight away.
    m_text->setFocus(Qt::PopupFocusReason);
}

// A popup also receives presses made outside it, and the base class closes it on those. Qt may
// then replay the press to the widget below; on the Credits button that would lead to
// toggleCredits() again, with the popover already closing. The attribute has to be set before the
// base call.
void CreditsPopover::mousePressEvent(QMouseEvent *event)
{
    // A press on the Credits button closes the popover; it must not open it again.
    if (m_anchor && QRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size()).contains(event->globalPosition().toPoint()))
        setAttribute(Qt::WA_NoMouseReplay);
    QFrame::mousePressEvent(event);
}

void CreditsPopover::keyPressEvent(QKeyEvent *event)
{
    // The text has the focus, so Escape arrives here after the text has left it unhandled.
    // Accepting it keeps the key from going on to the window behind.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void CreditsPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor primary = ViewColours::primary(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QPen(ViewColours::withAlpha(primary, 0.25), 1));
    // The half-pixel inset keeps the 1-wide line sharp and within the margin left around the text.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
