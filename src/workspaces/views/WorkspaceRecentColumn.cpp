/*
 * Shows a titled, fixed-width scrolling column whose contents are rebuilt from scratch on each
 * `set`. One call leads to one of three states: a spinner with no rows known yet, a sentence for
 * an empty list, or a button per row. The state text and row count are updated in the same pass,
 * so they match what is on screen. The open and menu callbacks given at construction are handed on
 * to the row buttons.
 */
#include "workspaces/views/WorkspaceRecentColumn.h"

#include "browser/views/Spinner.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "workspaces/views/WorkspaceLook.h"
#include "workspaces/views/WorkspaceRows.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>

namespace {

QLabel *secondaryLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    // Plain text keeps anything that looks like markup from being interpreted.
    label->setTextFormat(Qt::PlainText);
    ViewColours::setSecondary(label);
    return label;
}

}

WorkspaceRecentColumn::WorkspaceRecentColumn(std::function<void(const WorkspacePage::Row &)> open,
                                             std::function<void(QMenu &, const WorkspacePage::Row &)> menu,
                                             QWidget *parent)
    : QScrollArea(parent), m_open(std::move(open)), m_menu(std::move(menu)), m_body(new QWidget), m_rows(nullptr)
{
    setObjectName(QStringLiteral("workspaceRecentColumn"));
    setAccessibleName(tr("Changed lately", "The title of the column of recently changed files of a workspace"));
    setFixedWidth(kWidth);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area carries the faint tint, and the widgets inside it are transparent so that it
    // shows through.
    setStyleSheet(QStringLiteral("QScrollArea { background: %1; } QScrollArea > QWidget > QWidget { background: transparent; }")
                      .arg(ViewColours::withAlpha(ViewColours::primary(this), 0.025).name(QColor::HexArgb)));
    // The scroll area takes ownership of the body, which was created without a parent.
    setWidget(m_body);
}

void WorkspaceRecentColumn::set(const std::optional<QList<WorkspacePage::Row>> &rows, bool hasItems, const QDateTime &now)
{
    // A widget keeps its first layout until that is deleted, and deleting a layout leaves its
    // widgets alive, so both have to go before rebuilding. Pointers to earlier rows are invalid
    // from here on.
    delete m_body->layout();
    // Direct children only: deleting one also deletes its descendants, which a recursive list
    // would then visit again.
    for (QWidget *child : m_body->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(16);
    auto *header = new QVBoxLayout;
    header->setSpacing(3);
    auto *title = new QLabel(tr("Changed lately", "The title of the column of recently changed files of a workspace"), m_body);
    title->setFont(WorkspaceLook::font(15, QFont::DemiBold));
    header->addWidget(title);
    header->addWidget(secondaryLabel(tr("In this workspace’s folders and files, newest first",
                                        "The subtitle of the changed-lately column of a workspace"),
                                     themedFont(TextStyle::callout), m_body));
    column->addLayout(header);
    m_rowCount = 0;
    // No value means the rows are not known yet; an empty list means the search found none.
    if (!rows) {
        auto *looking = new QHBoxLayout;
        looking->setSpacing(8);
        auto *spinner = new Spinner(m_body, 14, 2);
        looking->addStretch(1);
        looking->addWidget(spinner);
        m_stateText = tr("Looking…", "The changed-lately column while the workspace's folders are read");
        looking->addWidget(secondaryLabel(m_stateText, font(), m_body));
        looking->addStretch(1);
        column->addLayout(looking);
    } else if (rows->isEmpty()) {
        m_stateText = hasItems ? tr("Nothing has changed here lately.", "The changed-lately column with no changes")
                               : tr("Add folders or files to see what changes in them.",
                                    "The changed-lately column of an empty workspace");
        column->addWidget(secondaryLabel(m_stateText, font(), m_body));
    } else {
        m_stateText.clear();
        auto *list = new QVBoxLayout;
        list->setSpacing(2);
        for (const WorkspacePage::Row &row : *rows) {
            // Stays empty when there is no menu callback, because a wrapper around an empty
            // function would look callable and throw when called. The row is captured by copy, as
            // the button outlives `rows`.
            WorkspaceMenu rowMenu;
            if (m_menu)
                rowMenu = [menu = m_menu, row](QMenu &m) { menu(m, row); };
            list->addWidget(new WorkspaceRowButton(WorkspaceRowButton::Look::recent, row, now, m_open, rowMenu, m_body));
            ++m_rowCount;
        }
        column->addLayout(list);
    }
    // Takes up the spare height, so short contents stay at the top of the body.
    column->addStretch(1);
}
