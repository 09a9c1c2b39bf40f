/*
 * Builds the two-page What's New dialog and the zero-sized host widget that opens and closes it in
 * a window. The host registers its window's token with the shared state, claims the news for it,
 * and in follow() creates or closes the sheet as the state's holder changes. Clicks in the sheet
 * either switch its page or go back to the host through a callback, which ends the news first and
 * then acts. The controls for Markdown files and sidebar tools write to AppSettings and redraw
 * from its change signals, so they also follow changes made elsewhere. A page switch has to go
 * through setSecondPage, because the dialog's fixed height and its default button are worked out
 * again after it.
 */
#include "about/views/WhatsNewSheet.h"

#include "about/views/AboutLabel.h"
#include "about/views/WhatsNewArt.h"
#include "app/ContentState.h"
#include "app/window/WindowParts.h"
#include "browser/panes/Panes.h"
#include "platform/Clock.h"
#include "platform/Opener.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/SidebarTool.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "settings/window/SettingsKit.h"
#include "settings/window/SettingsWindow.h"
#include "browser/openin/views/AppChooser.h"
#include "settings/views/ReaderHidden.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The free functions and the classes without Q_OBJECT here have no tr() context of their own, so
// the sheet's strings share the context "WhatsNew". Changing that name would detach them from
// their translations.
QString sheetText(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("WhatsNew", text, comment);
}

// The buttons arrive as children of the caller's page; adding them to the row makes box their
// parent. The text column alone has a stretch, so it takes the spare width and pushes the buttons
// to the right end in list order.
QWidget *header(const QString &title, const QString &subtitle, const QList<QPushButton *> &buttons, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto *icon = new QLabel(box);
    ReaderHidden::mark(icon);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/quendo.svg")).pixmap(48, 48));
    row->addWidget(icon);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(aboutLabel(title, 22, QFont::Bold, false, box));
    text->addWidget(aboutLabel(subtitle, 12.5, QFont::Normal, true, box));
    row->addLayout(text, 1);
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return box;
}

// A card: the whole of it is one button.
class WhatsNewCard : public QPushButton {
public:
    // `wide` chooses the whole arrangement: picture beside the text with a NEW tag, or a narrower
    // column with the picture on top. Everything is built once from `item`, which isn't kept.
    WhatsNewCard(const WhatsNewItem &item, bool wide, QWidget *parent)
        : QPushButton(parent)
        , m_radius(wide ? 14 : 12)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the card when the pointer enters or leaves, which paintEvent relies on
        // because it reads underMouse() only while painting.
        setAttribute(Qt::WA_Hover);
        setObjectName(WhatsNewItem::rawValue(item.kind));
        // A button is announced by its name, and this one has no text of its own, so the parts are
        // joined into one: title "A", line "B" and details "C" and "D" give "A. B. C. D".
        setAccessibleName(QStringList{item.title, item.line, item.details.join(QStringLiteral(". "))}.join(QStringLiteral(". ")));
        setAccessibleDescription(item.action);
        // The picture beside the text (wide) or above it (column).
        auto *outer = wide ? static_cast<QBoxLayout *>(new QHBoxLayout(this)) : new QVBoxLayout(this);
        const int pad = wide ? 12 : 10;
        outer->setContentsMargins(pad, pad, pad, pad);
        outer->setSpacing(wide ? 18 : 10);
        // The scale applies to the 560 × 300 canvas: 0.96 gives about 538 × 288 points for the
        // wide card, 0.54 about 302 × 162 for a column card.
        auto *art = new WhatsNewArt(item.kind, wide ? 0.96 : 0.54, this);
        outer->addWidget(art, 0, wide ? Qt::AlignTop : Qt::AlignHCenter);
        auto *column = new QVBoxLayout;
        column->setContentsMargins(wide ? 4 : 0, wide ? 6 : 0, wide ? 4 : 0, wide ? 6 : 0);
        column->setSpacing(5);
        outer->addLayout(column, 1);
        if (wide) {
            QLabel *tag = aboutLabel(sheetText("NEW"), 10.5, QFont::Bold, false, this);
            tag->setWordWrap(false);
            // The plain name() is #rrggbb and would lose the transparency; HexArgb puts the alpha
            // first, as #aarrggbb, which Qt style sheets understand.
            tag->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; padding: 3px 8px; }")
                                   .arg(ViewColours::accent().name(), ViewColours::withAlpha(ViewColours::accent(), 0.16).name(QColor::HexArgb)));
            auto *tagRow = new QHBoxLayout;
            tagRow->addWidget(tag);
            tagRow->addStretch(1);
            column->addLayout(tagRow);
        }
        auto *titleRow = new QHBoxLayout;
        // The title has the stretch and may wrap, while the action beside it is kept on one line,
        // so a long title grows downwards instead of squeezing the action.
        titleRow->addWidget(aboutLabel(item.title, wide ? 20 : 14, QFont::Bold, false, this), 1);
        QLabel *action = aboutLabel(item.action + QStringLiteral(" →"), 12, QFont::DemiBold, false, this);
        action->setWordWrap(false);
        QPalette colours = action->palette();
        colours.setColor(QPalette::WindowText, ViewColours::accent());
        action->setPalette(colours);
        titleRow->addWidget(action, 0, Qt::AlignTop);
        column->addLayout(titleRow);
        column->addWidget(aboutLabel(item.line, wide ? 12.5 : 12, QFont::Normal, true, this));
        column->addSpacing(2);
        for (const QString &detail : item.details) {
            auto *line = new QHBoxLayout;
            line->setSpacing(6);
            auto *check = new QLabel(this);
            ReaderHidden::mark(check);
            check->setPixmap(Symbols::pixmap(QStringLiteral("checkmark"), 10, ViewColours::accent(), devicePixelRatioF()));
            line->addWidget(check, 0, Qt::AlignTop);
            line->addWidget(aboutLabel(detail, 11.5, QFont::Normal, false, this), 1);
            column->addLayout(line);
        }
        column->addStretch(1);
        // Labels would otherwise be the widgets under the pointer; this lets clicks and hovering
        // fall through to the button. The search covers the labels that exist now, so it has to
        // stay after the last one is added.
        for (QLabel *label : findChildren<QLabel *>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // QPushButton works out its size from its text and icon, and this one has neither. Both size
    // overrides ask the layout instead, so the card is given room for its contents.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The outline is one unit wide and centred on the path. Moving the path in by half a unit
        // keeps the whole stroke inside the widget; on the bare rectangle its outer half would be
        // cut off.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        const bool hovering = underMouse();
        const QColor primary = ViewColours::primary(this);
        painter.fillPath(path, ViewColours::withAlpha(primary, hovering ? 0.07 : 0.04));
        painter.setPen(QPen(hovering ? ViewColours::withAlpha(ViewColours::accent(), 0.6) : ViewColours::withAlpha(primary, 0.1), 1));
        painter.drawPath(path);
    }

private:
    int m_radius;
};

// Segments of which one is picked, drawn in the accent colour.
QWidget *choiceRow(const QStringList &labels, int picked, std::function<void(int)> pick, QWidget *parent)
{
    auto *box = new QWidget(parent);
    // With the three labels fill() passes, 330 less two margins of 3 and two gaps of 2 leaves 320,
    // so equal stretches give each segment about 107.
    box->setFixedWidth(330);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    // The selector names this one box. A rule without it would be inherited by the buttons inside,
    // and each would paint the ground again.
    box->setStyleSheet(QStringLiteral("QWidget#choices { background: %1; border-radius: 8px; }")
                           .arg(ViewColours::withAlpha(ViewColours::primary(parent), 0.07).name(QColor::HexArgb)));
    box->setObjectName(QStringLiteral("choices"));
    for (int i = 0; i < labels.size(); ++i) {
        auto *button = new QPushButton(labels.at(i), box);
        button->setFlat(true);
        button->setCheckable(true);
        button->setChecked(i == picked);
        button->setMinimumHeight(26);
        button->setFont(themedFont(12.5, i == picked ? QFont::DemiBold : QFont::Normal));
        button->setAccessibleName(labels.at(i));
        // Weight and fill are decided from `picked` while the row is built, not from the button's
        // checked state, so showing another choice takes a new row. MarkdownChange::fill makes
        // one.
        if (i == picked)
            button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; }").arg(ViewColours::accent().name()));
        // Each button keeps its own copy of `pick` and its index, as both parameters are gone by
        // the time of a click. With box as the context, the connection ends with the row.
        QObject::connect(button, &QPushButton::clicked, box, [pick, i] { pick(i); });
        row->addWidget(button, 1);
    }
    return box;
}

// Markdown files now open in the desktop's own app for them; the choice to go back.
class MarkdownChange : public QWidget {
public:
    // For an update it tells of a change; for a first version there was no "before".
    MarkdownChange(bool isUpdate, QWidget *parent)
        : QWidget(parent)
        , m_row(new QHBoxLayout(this))
    {
        setObjectName(QStringLiteral("markdownChange"));
        m_row->setContentsMargins(14, 11, 14, 11);
        m_row->setSpacing(14);
        if (isUpdate) {
            QLabel *tag = aboutLabel(sheetText("CHANGED"), 10.5, QFont::Bold, false, this);
            tag->setWordWrap(false);
            tag->setStyleSheet(QStringLiteral("QLabel { color: #d97706; background: rgba(217,119,6,0.2); border-radius: 6px; padding: 3px 8px; }"));
            m_row->addWidget(tag, 0, Qt::AlignVCenter);
        }
        QLabel *message = new QLabel(this);
        message->setWordWrap(true);
        message->setFont(themedFont(13));
        message->setObjectName(QStringLiteral("markdownMessage"));
        const QString said = isUpdate ? sheetText("Markdown files now open in your computer’s own app for them.")
                                      : sheetText("Markdown files open in your computer’s own app for them.");
        const QString asked = isUpdate ? sheetText("Rather see them in Quendo, as before?")
                                       : sheetText("Rather see them in Quendo?");
        // QLabel reads this as rich text, so the translated sentences are escaped: a "&" or "<" in
        // them must not be taken for markup. Passing all three values to one arg() call also keeps
        // a "%2" inside a translation from being replaced.
        message->setText(QStringLiteral("<b>%1</b> <span style=\"color:%2\">%3</span>")
                             .arg(said.toHtmlEscaped(), ViewColours::secondary(this).name(), asked.toHtmlEscaped()));
        m_row->addWidget(message, 1);
        // The same slot builds the first row and every later one, so a change made outside this
        // sheet shows here too.
        connect(&AppSettings::shared(), &AppSettings::markdownOpenerChanged, this, &MarkdownChange::fill);
        fill();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const QColor orange(0xF5, 0x9E, 0x0B);
        painter.fillPath(path, ViewColours::withAlpha(orange, 0.1));
        painter.setPen(QPen(ViewColours::withAlpha(orange, 0.45), 1));
        painter.drawPath(path);
    }

private:
    // Replaces the whole segment row with one that matches the current setting. It can run inside
    // a click on the old row: the click calls the choice function, that sets the opener, and the
    // change signal leads back here. The old row must therefore outlive this call.
    void fill()
    {
        if (m_choices) {
            // The old row may be the one being clicked: it goes once its click is over.
            m_choices->hide();
            // The old row stays in the layout until the event loop deletes it. Since it is hidden
            // it takes no space, so the two rows never stand side by side.
            m_choices->deleteLater();
        }
        const MarkdownOpener opener = AppSettings::shared().markdownOpener();
        // The numbers are the segments' positions and must match the list given to choiceRow and
        // the tests on `choice` below: 0 for the default app, 1 for Quendo, 2 for any other app.
        const int picked = opener.kind() == MarkdownOpener::Kind::desktopDefault ? 0 : opener.kind() == MarkdownOpener::Kind::quendo ? 1 : 2;
        QString third = sheetText("Another App…");
        const QString appPath = opener.applicationUrl().toLocalFile();
        // A chosen app whose file has since gone still counts as segment 2, but that segment keeps
        // the label "Another App…" and clicking it asks again. If the file exists, its name is
        // shown: "/apps/editor.desktop" gives "editor".
        const bool appExists = opener.kind() == MarkdownOpener::Kind::app && QFileInfo::exists(appPath);
        if (appExists)
            third = QFileInfo(appPath).completeBaseName();
        QPointer<MarkdownChange> self(this);
        m_choices = choiceRow({sheetText("Default app"), QStringLiteral("Quendo"), third}, picked,
                              [self, appExists](int choice) {
                                  // With an existing app in the third segment, that segment is
                                  // already the setting in force and a click on it changes
                                  // nothing. Picking either of the other two rebuilds the row, and
                                  // the third becomes "Another App…" again.
                                  if (!self)
                                      return;
                                  if (choice == 0)
                                      AppSettings::shared().setMarkdownOpener(MarkdownOpener::desktopDefault());
                                  else if (choice == 1)
                                      AppSettings::shared().setMarkdownOpener(MarkdownOpener::quendo());
                                  else if (!appExists)
                                      AppChooser::ask(self, sheetText("Markdown files"), sheetText("Choose"),
                                                      Opener::shared().shownApplications(), [](const DesktopEntry &app) {
                                                          // This captures nothing from the widget, so the
                                                          // setting is stored even if the sheet has closed by
                                                          // then. What is stored is the desktop entry's own
                                                          // file as a URL, which fill() turns back into a
                                                          // path.
                                                          AppSettings::shared().setMarkdownOpener(
                                                              MarkdownOpener::app(QUrl::fromLocalFile(app.filePath)));
                                                      });
                              },
                              this);
        m_row->addWidget(m_choices, 0, Qt::AlignVCenter);
    }

    QHBoxLayout *m_row;
    QPointer<QWidget> m_choices;
};

// A rounded panel on the accent's gradient, as the pictures' ground.
class AccentPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Made anew on each paint from the current size, so the fade always runs from the top left
        // corner to the bottom right one, however the panel is resized.
        QLinearGradient ground(QPointF(0, 0), QPointF(width(), height()));
        ground.setColorAt(0, ViewColours::withAlpha(ViewColours::accent(), 0.22));
        ground.setColorAt(1, ViewColours::withAlpha(ViewColours::accent(), 0.04));
        painter.setPen(Qt::NoPen);
        painter.setBrush(ground);
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
    }
};

// Each page's own margin: a stack lays its pages over its whole rectangle, margins or not.
constexpr int kPageMargin = 24;

// The sheet's pages, as tall as the page shown: the scroll area asks its widget's height for
// its width, which a plain stack answers with its tallest page, so a short page scrolled.
class ShownPageStack : public QStackedWidget {
public:
    using QStackedWidget::QStackedWidget;
    // Answers for the current page alone, at the width left inside the margins, and never less
    // than that page's minimum. With no margins, a page that answers 640 but needs at least 700
    // gives 700. fitPage uses this result as the height it wants.
    int heightForWidth(int width) const override
    {
        QWidget *page = currentWidget();
        if (!page)
            return QStackedWidget::heightForWidth(width);
        const QMargins margins = contentsMargins();
        const int inner = width - margins.left() - margins.right();
        const int height = page->hasHeightForWidth() ? page->heightForWidth(inner) : page->sizeHint().height();
        return std::max(height, page->minimumSizeHint().height()) + margins.top() + margins.bottom();
    }
};

// Builds the second page. Switches and picture don't know each other: a switch writes the setting,
// and the settings' signal refreshes the switches and the count, while the picture draws from the
// settings by itself.
QWidget *sidebarToolsPage(std::function<void()> back, std::function<void()> done, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    column->setSpacing(16);
    auto *backButton = new QPushButton(QStringLiteral("← ") + sheetText("What’s New"), page);
    backButton->setAccessibleName(sheetText("What’s New"));
    QObject::connect(backButton, &QPushButton::clicked, page, back);
    auto *doneButton = new QPushButton(sheetText("Done"), page);
    doneButton->setMinimumWidth(70);
    // fitPage finds the button to make default by this name, so each page needs exactly one button
    // that carries it.
    doneButton->setObjectName(QStringLiteral("pageDefault"));
    doneButton->setAccessibleName(doneButton->text());
    QObject::connect(doneButton, &QPushButton::clicked, page, done);
    column->addWidget(header(sheetText("Keep only the tools you use"),
                             sheetText("The sidebar’s Tools, each shown or hidden. Later: Settings › Window › Sidebar Tools."),
                             {backButton, doneButton}, page));
    auto *panel = new QWidget(page);
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(14, 14, 14, 14);
    panelColumn->setSpacing(10);
    auto *heading = new QHBoxLayout;
    heading->addWidget(aboutLabel(sheetText("Sidebar Tools"), 15, QFont::Bold, false, panel), 1);
    QLabel *count = aboutLabel({}, 11.5, QFont::Normal, true, panel);
    count->setObjectName(QStringLiteral("shownCount"));
    count->setWordWrap(false);
    heading->addWidget(count);
    panelColumn->addLayout(heading);
    panelColumn->addWidget(aboutLabel(sheetText("A hidden tool still works: Home’s shortcuts open it, and right-click an app › "
                                                "Uninstall… opens Applications."),
                                      12, QFont::Normal, true, panel));
    // The order here is the order of the rows. `switches` is filled in the same loop, so the same
    // index in both lists means the same tool, which refresh depends on.
    const QList<SidebarTool> tools = {SidebarTool::freeUpSpace, SidebarTool::installed, SidebarTool::agents, SidebarTool::applications};
    // One switch per tool, as Settings › Window › Sidebar Tools shows them, labelled with the
    // tool's symbol in the accent and its name.
    QList<SettingsToggle *> switches;
    panelColumn->addSpacing(2);
    for (SidebarTool tool : tools) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        auto *symbol = new QLabel(panel);
        symbol->setPixmap(Symbols::pixmap(SidebarTools::symbol(tool), 16, ViewColours::accent(), panel->devicePixelRatioF()));
        ReaderHidden::mark(symbol);
        line->addWidget(symbol);
        QLabel *name = aboutLabel(SidebarTools::title(tool), 13, QFont::Normal, false, panel);
        name->setWordWrap(false);
        line->addWidget(name, 1);
        auto *toggle = new SettingsToggle(panel);
        toggle->setObjectName(SidebarTools::rawValue(tool));
        toggle->setAccessibleName(SidebarTools::title(tool));
        name->setBuddy(toggle);
        // The switch says "shown" and the setting says "hidden", hence the negation here and again
        // in refresh.
        QObject::connect(toggle, &SettingsToggle::toggled, panel, [tool](bool shown) { AppSettings::shared().setToolHidden(tool, !shown); });
        line->addWidget(toggle);
        panelColumn->addLayout(line);
        switches << toggle;
    }
    // Captured by value because this runs long after the function has returned. The pointers
    // belong to children of `panel`, and the connection below uses `panel` as its context, so it
    // ends along with them.
    const auto refresh = [tools, switches, count] {
        int shown = 0;
        for (int i = 0; i < tools.size(); ++i) {
            const bool on = !AppSettings::shared().isToolHidden(tools.at(i));
            shown += on ? 1 : 0;
            // Without the blocker, setChecked would emit toggled and write the setting back while
            // its own change is being handled.
            const QSignalBlocker block(switches.at(i));
            switches.at(i)->setChecked(on);
        }
        // With one of the four tools hidden this reads "3 of 4 shown".
        count->setText(sheetText("%1 of %2 shown").arg(shown).arg(tools.size()));
    };
    QObject::connect(&AppSettings::shared(), &AppSettings::hiddenToolsChanged, panel, refresh);
    // The signal tells only of changes, so the starting state has to be read once by hand.
    refresh();
    // Beside the switches, the live picture of the sidebar's Tools.
    auto *picture = new AccentPanel(page);
    auto *pictureColumn = new QVBoxLayout(picture);
    pictureColumn->setContentsMargins(12, 12, 12, 12);
    pictureColumn->setSpacing(8);
    pictureColumn->addWidget(new ArtToolsView(picture), 0, Qt::AlignHCenter | Qt::AlignTop);
    QLabel *caption = aboutLabel(sheetText("The sidebar"), 11, QFont::Normal, true, picture, false);
    pictureColumn->addWidget(caption, 0, Qt::AlignHCenter);
    auto *panels = new QWidget(page);
    auto *panelRow = new QHBoxLayout(panels);
    panelRow->setContentsMargins(0, 0, 0, 0);
    panelRow->setSpacing(18);
    panelRow->addWidget(panel, 1, Qt::AlignTop);
    panelRow->addWidget(picture, 0, Qt::AlignTop);
    panels->setObjectName(QStringLiteral("sidebarToolsPanels"));
    panels->setMaximumWidth(680);
    // Bounded in a row, not by the column: a column asks a child's height at the column's
    // whole width, and the narrower panel would be given too little and cut.
    auto *bounded = new QHBoxLayout;
    bounded->setContentsMargins(0, 0, 0, 0);
    bounded->addWidget(panels, 1);
    // The sheet's 1060 less two page margins of 24 leaves 1012. The panels stop at 680 and this
    // empty stretch takes the other 332, which keeps them at the left edge.
    bounded->addStretch(0);
    column->addLayout(bounded);
    column->addStretch(1);
    return page;
}

}

// `updatedFrom` is empty when there was no earlier version to tell of, which changes the subtitle
// and the Markdown notice. `show` is called for items other than the sidebar tools and may be
// empty; such cards then do nothing.
WhatsNewSheet::WhatsNewSheet(const std::optional<QString> &updatedFrom, std::function<void(WhatsNewItem::Kind)> show, QWidget *parent)
    : QDialog(parent)
    , m_pages(new ShownPageStack(this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(sheetText("What’s New"));
    // fitPage asks for the page's height at width(), so the width must be settled before the call
    // at the end of this constructor.
    setFixedWidth(1060);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // On a short screen the page scrolls; its buttons stand at its top.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("whatsNewScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the scroll area stretch the stack to its viewport's width. The pages then wrap to the
    // sheet, and with the horizontal bar off nothing else would bring a wider page into view.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_pages);
    outer->addWidget(m_scroll);

    auto *first = new QWidget(m_pages);
    auto *column = new QVBoxLayout(first);
    column->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    column->setSpacing(16);
    auto *next = new QPushButton(sheetText("Next: Sidebar Tools") + QStringLiteral(" →"), first);
    next->setObjectName(QStringLiteral("pageDefault"));
    next->setAccessibleName(sheetText("Next: Sidebar Tools"));
    connect(next, &QPushButton::clicked, this, [this] { setSecondPage(true); });
    //: The sheet's title; the value is the version whose news it tells
    column->addWidget(header(sheetText("What’s new in Quendo %1").arg(WhatsNewState::featuredVersion()),
                             updatedFrom ? sheetText("Updated from %1").arg(*updatedFrom) : sheetText("Three things to try first"),
                             {next}, first));
    column->addWidget(new MarkdownChange(updatedFrom.has_value(), first));
    const QList<WhatsNewItem> items = WhatsNewItem::all();
    // The sidebar tools have their page within the sheet, so that kind only switches pages. For
    // the others `show` takes over, and the host's version ends What's New.
    const auto act = [this, show](WhatsNewItem::Kind kind) {
        if (kind == WhatsNewItem::Kind::sidebarTools)
            setSecondPage(true);
        else if (show)
            show(kind);
    };
    // The first item gets the wide card and the loop below starts at 1 for the rest, so the list
    // must hold at least one item.
    auto *wide = new WhatsNewCard(items.first(), true, first);
    // The kind is copied into the lambda because `items` is local to this constructor.
    connect(wide, &QPushButton::clicked, this, [act, kind = items.first().kind] { act(kind); });
    column->addWidget(wide);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    for (int i = 1; i < items.size(); ++i) {
        auto *card = new WhatsNewCard(items.at(i), false, first);
        connect(card, &QPushButton::clicked, this, [act, kind = items.at(i).kind] { act(kind); });
        row->addWidget(card, 1);
    }
    column->addLayout(row);
    auto *foot = new QHBoxLayout;
    foot->setSpacing(36);
    for (const auto &[title, lines] : {std::make_pair(sheetText("Improved"), WhatsNewItem::improvements()),
                                       std::make_pair(sheetText("Fixed"), WhatsNewItem::fixes())}) {
        auto *list = new QVBoxLayout;
        list->setSpacing(5);
        list->addWidget(aboutLabel(title, 12, QFont::Bold, false, first));
        for (const QString &line : lines)
            list->addWidget(aboutLabel(QStringLiteral("✓ ") + line, 12, QFont::Normal, true, first));
        foot->addLayout(list);
    }
    foot->addStretch(1);
    column->addLayout(foot);
    // The order of these two calls fixes the indexes: 0 is the news, 1 the sidebar tools.
    // showsSecondPage and setSecondPage count on it.
    m_pages->addWidget(first);
    // Done rejects the dialog, as Escape does, so both reach the host through the same finished
    // signal.
    m_pages->addWidget(sidebarToolsPage([this] { setSecondPage(false); }, [this] { reject(); }, m_pages));
    // Return presses the page's default button, not whichever card or choice has the focus.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // Comes last because it needs both pages in the stack and their default buttons named.
    fitPage();
}

void WhatsNewSheet::fitPage()
{
    // Each page takes its own height, not the taller one's, and no more than the screen has.
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                          i == m_pages->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    QWidget *page = m_pages->currentWidget();
    // A dialog has one default button: the shown page's.
    if (auto *pageDefault = page->findChild<QPushButton *>(QStringLiteral("pageDefault")))
        pageDefault->setDefault(true);
    const int wanted = m_pages->heightForWidth(width());
    // The parent's screen is asked first, as the sheet itself may not have been placed on one yet.
    QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    // Room for the window's own frame and title above it.
    const int room = screen ? screen->availableGeometry().height() - 48 : wanted;
    // With 1080 points available the room is 1032: a page that wants 900 gets 900, and one that
    // wants 1300 gets 1032 and scrolls. The floor of 200 holds even if the screen offers less.
    setFixedHeight(std::max(200, std::min(wanted, room)));
    // Both pages share one scroll bar, so without this a page would open at the position the other
    // was left at.
    m_scroll->verticalScrollBar()->setValue(0);
}

bool WhatsNewSheet::showsSecondPage() const
{
    return m_pages->currentIndex() == 1;
}

// The index has to change before fitPage runs, since that measures whichever page is current.
void WhatsNewSheet::setSecondPage(bool second)
{
    m_pages->setCurrentIndex(second ? 1 : 0);
    fitPage();
}

WhatsNewHost::WhatsNewHost(ContentState &window, WhatsNewState &state, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_state(state)
    , m_token(window.windowToken())
{
    // The host draws nothing and takes no room. It is a widget so that it receives the window's
    // show event and shares its lifetime.
    setFixedSize(0, 0);
    connect(&m_state, &WhatsNewState::isWantedChanged, this, [this] {
        // Before the first show event the token hasn't been added to the state, so no claim is
        // made for it; showEvent makes that claim itself.
        if (m_state.isWanted() && m_added)
            m_state.claim(m_token, m_window.isKey());
    });
    connect(&m_state, &WhatsNewState::shownInChanged, this, &WhatsNewHost::follow);
}

// The sheet is a child of the window, not of the host, so it has to be deleted here. Disconnecting
// first keeps its signals from reaching a host that is being destroyed.
WhatsNewHost::~WhatsNewHost()
{
    if (m_sheet) {
        m_sheet->disconnect(this);
        delete m_sheet;
    }
    m_state.removeWindow(m_token);
}

void WhatsNewHost::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times, for instance after being hidden, but the window is added
    // once. The claim comes after addWindow so that the state already has the token.
    if (m_added)
        return;
    m_added = true;
    m_state.addWindow(m_token);
    m_state.claim(m_token, m_window.isKey());
}

// Brings the sheet in line with the state: it opens one if this window holds the news and has
// none, and closes it if the window no longer does. In the other two cases nothing happens, so
// repeated signals do no harm.
void WhatsNewHost::follow()
{
    const bool mine = m_state.shownIn() == m_token;
    if (mine && !m_sheet) {
        QPointer<WhatsNewHost> self(this);
        m_sheet = new WhatsNewSheet(m_state.updatedFrom(), [self](WhatsNewItem::Kind kind) {
            if (self)
                self->show(kind);
        }, window());
        // Closed from outside (Escape, Done, the window's close): What's New ends.
        connect(m_sheet, &QDialog::finished, this, [this] {
            // By the time the dialog finishes, the news may already have left this window.
            // Dismissing then would end it for whichever window holds it now.
            if (m_state.shownIn() == m_token)
                m_state.dismiss();
        });
        m_sheet->open();
    } else if (!mine && m_sheet) {
        // The order matters. The member is cleared first, so a nested call finds no sheet, and the
        // signals are cut before close(), whose finished signal would otherwise run the dismissal
        // above. Deletion is deferred because this can run inside a click on one of the sheet's
        // own cards.
        WhatsNewSheet *sheet = m_sheet;
        m_sheet.clear();
        sheet->disconnect(this);
        sheet->close();
        sheet->deleteLater();
    }
}

// Runs for a card other than the sidebar tools. The news ends in every case; only the apps item
// leads further, and only if the window has a page for that view.
void WhatsNewHost::show(WhatsNewItem::Kind kind)
{
    m_state.dismiss();
    if (kind != WhatsNewItem::Kind::apps || !WindowParts::page(DetailRouting::View::apps))
        return;
    // The window's state may be gone when the 0.35 seconds are over, so the lambda holds a guarded
    // pointer and checks it instead of using m_window.
    QPointer<ContentState> window(&m_window);
    Clock::shared().after(0.35, this, [window] {
        if (window)
            window->panes().setPage(PanesPage::of(PanesPage::Kind::apps));
    });
}
