#include "app/window/MenuRow.h"

#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {
// The button's own width plus room on both sides, and its fixed height, in points.
constexpr int kExtraWidth = 14;
constexpr int kButtonHeight = 22;
constexpr int kMenuRowRowHeight = 24;

QString plainTitle(const QString &title)
{
    QString text = title;
    return text.remove(QLatin1Char('&'));
}
}

MenuTitleButton::MenuTitleButton(QMenuBar *bar, const QString &menuTitle, QWidget *parent)
    : QPushButton(plainTitle(menuTitle), parent), m_bar(bar), m_menuTitle(menuTitle)
{
    setFlat(true);
    setObjectName(QStringLiteral("menuRow.") + plainTitle(menuTitle));
    const ThemePalette palette = ThemePalette::current();
    QFont font = palette.typeface ? palette.typeface->font(palette.typeface->size(TextStyle::body), QFont::Normal)
                                  : QApplication::font("QMenuBar");
    setFont(font);
    QPalette colours = this->palette();
    colours.setColor(QPalette::ButtonText, Qt::black);
    setPalette(colours);
    setAccessibleName(plainTitle(menuTitle));
    connect(this, &QPushButton::clicked, this, &MenuTitleButton::openMenu);
}

QSize MenuTitleButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + kExtraWidth, kButtonHeight};
}

void MenuTitleButton::openMenu()
{
    QMenu *menu = MenuRow::mainMenuSubmenu(m_menuTitle, m_bar);
    if (!menu)
        return;
    menu->popup(mapToGlobal(QPoint(0, height() + 2)));
}

MenuRow::MenuRow(QMenuBar *bar, QWidget *parent) : QWidget(parent), m_bar(bar), m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("menuRow"));
    m_layout->setContentsMargins(4, 0, 4, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    setFixedHeight(kMenuRowRowHeight);
    if (bar)
        bar->installEventFilter(this);
    refreshTitles();
}

bool MenuRow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The cast first: a bar being destroyed still sends ActionRemoved, and is no QMenuBar by then.
    if ((type == QEvent::ActionAdded || type == QEvent::ActionRemoved || type == QEvent::ActionChanged)
        && !m_refreshQueued && qobject_cast<QMenuBar *>(watched) && watched == m_bar) {
        // Once for a burst of changes, after the bar has taken them.
        m_refreshQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_refreshQueued = false;
            refreshTitles();
        });
    }
    return QWidget::eventFilter(watched, event);
}

QStringList MenuRow::mainMenuTitles(const QMenuBar *bar)
{
    QStringList titles;
    if (!bar)
        return titles;
    // This desktop has no application menu to leave out: every menu of the bar is a button.
    for (QAction *action : bar->actions())
        if (action->menu() && action->isVisible())
            titles << action->text();
    return titles;
}

QMenu *MenuRow::mainMenuSubmenu(const QString &title, const QMenuBar *bar)
{
    if (!bar)
        return nullptr;
    for (QAction *action : bar->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

void MenuRow::refreshTitles()
{
    const QStringList titles = mainMenuTitles(m_bar);
    if (titles == m_titles && !m_buttons.isEmpty())
        return;
    m_titles = titles;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new MenuTitleButton(m_bar, titles.at(i), this);
        m_layout->insertWidget(i, button);
        m_buttons << button;
    }
}

void MenuRow::showEvent(QShowEvent *event)
{
    refreshTitles();
    QWidget::showEvent(event);
}
