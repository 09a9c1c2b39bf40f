/*
 * Fills the crumb row from the model's path components and moves the keyboard within it. The row
 * isn't updated in place: rebuildCrumbs throws the old widgets away, keeps the git chip, and makes
 * either plain or powerline crumbs. Both forms hand their clickable crumbs to addCrumb in path
 * order, which leaves the last one as the Tab stop, while groups are shown but not handed over.
 * Keys reach crumbKey through the bar's event filter, and a click navigates the model, whose
 * folder change brings the next rebuild.
 */
#include "browser/panes/views/PathBar.h"

#include "browser/panes/views/PathBarParts.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/GitStatus.h"
#include "browser/panes/views/AddressField.h"
#include "browser/panes/PathField.h"
#include "browser/panes/views/GitChip.h"
#include "browser/search/PaneFind.h"
#include "browser/views/RetroButton.h"
#include "browser/views/StatusControls.h"
#include "browser/views/ViewLook.h"
#include "platform/Clock.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/FolderIcon.h"
#include "settings/ShortcutAction.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include <QApplication>
#include <QResizeEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

using namespace PathBarParts;

// The crumb row: plain or powerline crumbs, one keyboard stop with arrows between them.

void PathBar::rebuildCrumbs()
{
    // A crumb gone to from the keyboard leaves the keyboard on the new current folder.
    bool hadFocus = false;
    // Asked before anything is hidden, since hiding the focused crumb passes the keyboard on and
    // the answer would be lost.
    for (const QPointer<QAbstractButton> &crumb : std::as_const(m_crumbButtons))
        hadFocus = hadFocus || (crumb && crumb->hasFocus());
    // Emptied before the old crumbs are hidden, so the focus loss this causes finds them unlisted
    // in eventFilter and doesn't touch the Tab stop.
    m_crumbButtons.clear();
    m_currentCrumb = nullptr;
    // takeAt hands over the layout item, which is therefore deleted here. The widgets go later,
    // because this may run inside the click of one of those very crumbs.
    while (QLayoutItem *item = m_crumbRow->takeAt(0)) {
        if (item->widget() && item->widget() != m_chip) {
            item->widget()->hide(); // no longer a keyboard stop while it waits to go
            item->widget()->deleteLater();
        }
        delete item;
    }
    if (!m_model)
        return;
    const ViewLook look = ViewLook::current(this);
    const QList<PathComponent> parts = m_model->pathComponents();
    // An empty colour list counts as none: addPowerlineCrumbs takes the first colour and divides
    // by the count.
    if (look.palette.powerline && !look.palette.powerline->isEmpty()) {
        addPowerlineCrumbs(look, parts);
    } else {
        auto *row = new PathCrumbRow(0, m_crumbs);
        row->setObjectName(QStringLiteral("plainCrumbs"));
        QLabel *mark = textLabel(QStringLiteral("…"), look.secondary, ViewLook::font(13, QFont::Normal), row);
        mark->setObjectName(QStringLiteral("crumbFold"));
        mark->setAccessibleName(tr("Folders before these"));
        mark->setContentsMargins(4, 0, 4, 0);
        // The mark is given to the row apart from the crumbs, as it stands for folders left out
        // and isn't one of the path's parts.
        row->setFoldMark(mark);
        for (int i = 0; i < parts.size(); ++i) {
            const PathComponent &part = parts.at(i);
            const bool last = i == parts.size() - 1;
            // A group has the current role wherever it stands; among folders only the last part
            // has it.
            const PathCrumbRow::Role role = last || part.isGroup ? PathCrumbRow::Role::current : PathCrumbRow::Role::earlier;
            if (i > 0) {
                auto *chevron = new QLabel(row);
                chevron->setPixmap(Symbols::pixmap(QStringLiteral("chevron.right"), 9, look.tertiary, devicePixelRatioF()));
                chevron->setContentsMargins(2, 0, 2, 0);
                //: Spoken between two folders of the path bar, as in a typed path
                chevron->setAccessibleName(tr("/"));
                row->add(chevron, PathCrumbRow::Role::separator);
            }
            QFont font = ViewLook::font(13, last || part.isGroup ? QFont::DemiBold : QFont::Normal);
            if (part.isGroup) {
                QLabel *group = textLabel(part.title, look.primary, font, row);
                group->setAccessibleName(part.title);
                row->add(group, role);
                continue;
            }
            // The folders before the current one give way first.
            const int room = last ? (m_compact ? 200 : 320) : (m_compact ? 70 : 140);
            // In the full bar, Home, Projects and Notes get 140, 140 and 320 of room; in a compact
            // one 70, 70 and 200.
            auto *crumb = new PathPlainCrumb(part.title, room, row);
            crumb->setFont(font);
            QPalette p = crumb->palette();
            p.setColor(QPalette::ButtonText, last ? look.primary : look.secondary);
            crumb->setPalette(p);
            const QString url = part.path;
            // The path is captured by value, as the list of parts is gone by the time of a click.
            connect(crumb, &QToolButton::clicked, this, [this, url] {
                if (m_model)
                    m_model->navigate(url);
            });
            addCrumb(crumb);
            row->add(crumb, role);
        }
        m_crumbRow->addWidget(row);
        // Shown now rather than on the layout's next turn, so a frame drawn before then has it.
        row->show();
    }
    // A path made of groups alone has no crumb to take the keyboard, so none is handed over.
    if (hadFocus && m_currentCrumb)
        // Hiding the old crumbs passed the keyboard on for now; it comes back unless someone
        // has placed it elsewhere meanwhile (a closed card handing it back), to the current
        // crumb of then: the row may have been made again meanwhile.
        QMetaObject::invokeMethod(this,
                                  [bar = QPointer<PathBar>(this), passedTo = QPointer<QWidget>(QApplication::focusWidget())] {
            QWidget *now = QApplication::focusWidget();
            if (bar && bar->m_currentCrumb && (!now || now == passedTo || bar->isAncestorOf(now)))
                bar->m_currentCrumb->setFocus(Qt::OtherFocusReason);
        }, Qt::QueuedConnection); // once the layout has shown it
    // The stretch takes up the spare width, which pushes the chip and the hint to the far end.
    m_crumbRow->addStretch(0);
    m_crumbRow->addSpacing(12);
    m_crumbRow->addWidget(m_chip);
    if (!m_compact) {
        auto *hint = new PathHintLabel(tr("Ctrl+L to type a path"), m_crumbs);
        hint->setObjectName(QStringLiteral("typeHint"));
        hint->setFont(ViewLook::captionFont());
        QPalette p = hint->palette();
        p.setColor(QPalette::WindowText, look.secondary);
        hint->setPalette(p);
        m_crumbRow->addWidget(hint);
        hint->show();
    }
}

// Needs a powerline list with at least one colour, which rebuildCrumbs has tested.
void PathBar::addPowerlineCrumbs(const ViewLook &look, const QList<PathComponent> &parts)
{
    const ThemePalette &palette = look.palette;
    const QList<ThemeColour> &colours = *palette.powerline;
    auto *stack = new PathCrumbRow(PathPowerlineCrumb::kOverlap, m_crumbs);
    stack->setObjectName(QStringLiteral("powerlineCrumbs"));
    // A typeface's scale is applied to the base size: a scale of 1.2 asks for 13.8 instead of
    // 11.5. Without a typeface the system font is used at 11.5.
    const double scale = palette.typeface ? palette.typeface->scale : 1.0;
    const QColor text = palette.powerlineText ? palette.powerlineText->color(look.dark) : look.onAccent;
    const auto fontOf = [&palette, scale](QFont::Weight weight) {
        return palette.typeface ? palette.typeface->font(11.5 * scale, weight) : ThemeFonts::systemFont(11.5, weight);
    };
    auto *mark = new PathPowerlineCrumb(QStringLiteral("…"), false, 10, colours.at(0).color(look.dark), text,
                                        fontOf(QFont::Medium), stack);
    mark->setObjectName(QStringLiteral("crumbFold"));
    mark->setAccessibleName(tr("Folders before these"));
    // The mark is a button by its class but leads nowhere, so it takes neither the keyboard nor
    // the pointing hand.
    mark->setFocusPolicy(Qt::NoFocus);
    mark->setCursor(Qt::ArrowCursor);
    stack->setFoldMark(mark);
    for (int i = 0; i < parts.size(); ++i) {
        const PathComponent &part = parts.at(i);
        const bool current = i == parts.size() - 1 || part.isGroup;
        const QFont font = fontOf(current ? QFont::Bold : QFont::Medium);
        // The colours repeat along the path: with three of them, the fourth folder has the first
        // colour again. The current part steps out of this with the palette's own colour or,
        // failing that, the accent.
        const QColor fill = current ? (palette.powerlineCurrent ? palette.powerlineCurrent->color(look.dark) : look.accent)
                                    : colours.at(i % colours.size()).color(look.dark);
        auto *crumb = new PathPowerlineCrumb(part.title, i > 0, i == 0 ? 10 : 15, fill, text, font, stack);
        if (!part.isGroup) {
            const QString url = part.path;
            connect(crumb, &QToolButton::clicked, this, [this, url] {
                if (m_model)
                    m_model->navigate(url);
            });
            addCrumb(crumb);
        } else {
            // A group is made from the same button class as the folders, so it has to be taken out
            // of the Tab order by hand. Not being registered, it is also skipped by the arrows.
            crumb->setFocusPolicy(Qt::NoFocus);
        }
        stack->add(crumb, current ? PathCrumbRow::Role::current : PathCrumbRow::Role::earlier);
    }
    m_crumbRow->addWidget(stack);
    stack->show();
}

void PathBar::addCrumb(QAbstractButton *crumb)
{
    // Through the filter the bar gets the crumb's keys and hears when it loses the focus.
    crumb->installEventFilter(this);
    m_crumbButtons.append(crumb);
    // The last crumb that goes somewhere is the current folder's (after it may come a group).
    m_currentCrumb = crumb;
    // Each call takes the stop from the crumb before: after Home and then Docs are added, only
    // Docs can be tabbed to.
    makeCrumbStop(crumb);
}

void PathBar::makeCrumbStop(QAbstractButton *stop)
{
    // Setting the policy on the whole list keeps the stop single, whichever crumb had it. Tab
    // focus also means that a mouse click doesn't take the keyboard.
    for (const QPointer<QAbstractButton> &crumb : std::as_const(m_crumbButtons))
        if (crumb)
            crumb->setFocusPolicy(crumb == stop ? Qt::TabFocus : Qt::NoFocus);
}

// Gives true when the key is used up, so the filter keeps it from the button, and false to let it
// go on.
bool PathBar::crumbKey(QAbstractButton *crumb, QKeyEvent *key)
{
    // Combinations such as Alt+Left belong to shortcuts. The keypad modifier isn't among those
    // tested, so arrows on the keypad still work.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
        return false;
    const qsizetype here = m_crumbButtons.indexOf(crumb);
    const qsizetype last = m_crumbButtons.size() - 1;
    qsizetype to = here;
    switch (key->key()) {
    case Qt::Key_Left:
        // Held within the row: Left on the first crumb stays at 0, and Right on the last of four
        // stays at 3, since min(3, 4) is 3.
        to = std::max<qsizetype>(0, here - 1);
        break;
    case Qt::Key_Right:
        to = std::min(last, here + 1);
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = last;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The click navigates and may rebuild the row at once, so the indexes found above are not
        // used after it.
        crumb->click();
        return true;
    default:
        return false;
    }
    if (to >= 0 && to != here && m_crumbButtons.at(to)) {
        // The stop moves before the focus does. When the old crumb then hears of its loss, the
        // filter finds the focus on another listed crumb and leaves the new stop alone.
        makeCrumbStop(m_crumbButtons.at(to));
        m_crumbButtons.at(to)->setFocus(Qt::TabFocusReason);
    }
    // True even when nothing moved: a button left with an arrow key would look for a neighbour to
    // focus by itself, and the keyboard could leave the crumbs.
    return true;
}
