#include "about/views/AboutWindowView.h"

#include "about/AboutCatalogues.h"
#include "about/views/AboutLabel.h"
#include "about/views/AboutLook.h"
#include "app/WhatsNewState.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "settings/views/ReaderHidden.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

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
    bannerRow->addWidget(AboutLook::icon(QStringLiteral("sparkles"), 0x6B56DC, 32, banner));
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
    column->addWidget(AboutLook::pageTitle(QCoreApplication::translate("About", "What’s new in Quendo %1").arg(AboutTexts::appVersionText()),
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
        row->addWidget(AboutLook::icon(items.at(i).symbol, items.at(i).colour, 32, cell), 0, Qt::AlignTop);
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
    // A shade of the look in force, and a highlight white names read on, after every change of look.
    ViewColours::followLook(side, [side, list = m_sidebar] {
        const QPalette look = QApplication::palette();
        QPalette sideColours = side->palette();
        sideColours.setColor(QPalette::Window, look.color(QPalette::Window).darker(104));
        side->setPalette(sideColours);
        const QColor onHighlight = look.color(QPalette::HighlightedText);
        // Beyond the bar: the style lightens the selection of a window in the background.
        const QColor highlight = ViewColours::readable(look.color(QPalette::Highlight), onHighlight, 5.5);
        list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; } QListWidget::item { padding: 5px; }"
                                           " QListWidget::item:selected { background: %1; color: %2; }")
                                .arg(highlight.name(), onHighlight.name()));
    });
    for (AboutSection section : AboutTexts::sections()) {
        auto *item = new QListWidgetItem(QIcon(AboutLook::badge(AboutTexts::symbol(section), AboutTexts::colour(section), 22, devicePixelRatioF())),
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
    // The frame itself is no stop for Tab: the page's own controls are (it brings each into view).
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(m_scroll, 1);

    connect(&m_window, &AboutWindow::sectionChanged, this, &AboutWindowView::showSection);
    showSection();

    // Closed from the keyboard as the program's other windows are.
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)}) {
        auto *close = new QShortcut(keys, this);
        close->setContext(Qt::WindowShortcut);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }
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
    case AboutSection::shortcuts: m_page = new ShortcutsPage(m_actions, holder); column->addWidget(m_page); break;
    }
    m_page->setObjectName(AboutTexts::rawValue(section));
    column->addStretch(1);
    m_scroll->setWidget(holder); // rebuilt for each section, so it starts at the top
}
