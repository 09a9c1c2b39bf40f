/*
 * Builds the row under the panes and keeps it in step with them. What the row shows is derived:
 * refresh() reads the panes, their models and the shortcuts anew, then rewrites both buttons and
 * shows or hides the sizes note and the icon size control. Signals from the panes and the
 * shortcuts lead there, while a change in the list of models goes through watchModels(), which
 * connects the new models first. Clicks run the other way, into transferToNextPane().
 */
#include "browser/panes/views/PaneActionBar.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/PaneGeometry.h"
#include "browser/panes/Panes.h"
#include "browser/views/StatusControls.h"
#include "browser/views/ViewLook.h"
#include "platform/Symbols.h"
#include "settings/ShortcutAction.h"
#include "settings/Shortcuts.h"
#include "settings/views/PlainLabels.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The root is returned as it stands because QFileInfo finds no file name in "/", which would leave
// the quotes on the button empty; "/home/docs" gives "docs".
QString displayName(const QString &path)
{
    return path == QLatin1String("/") ? path : QFileInfo(path).fileName();
}

// Mouse events pass through the label to the button beneath it, so the whole row acts as one
// target.
QLabel *passive(QLabel *label)
{
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A button whose label is a row of a text, an arrow symbol and a key hint.
QPushButton *rowButton(QWidget *parent, QLabel *&text, QLabel *&arrow, QLabel *&hint)
{
    // The button gets no text of its own; the three labels are handed back through the reference
    // parameters and refresh() fills them.
    auto *button = new QPushButton(parent);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    text = passive(new QLabel(button));
    arrow = passive(new QLabel(button));
    hint = passive(new QLabel(button));
    hint->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(text);
    row->addWidget(arrow);
    row->addWidget(hint);
    button->setMinimumHeight(26);
    return button;
}

}

PaneActionBar::PaneActionBar(Panes &panes, QWidget *parent) : QWidget(parent), m_panes(panes)
{
    setObjectName(QStringLiteral("paneActionBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(8);

    m_copy = rowButton(this, m_copyLabel, m_copyArrow, m_copyKey);
    m_copy->setObjectName(QStringLiteral("copyToNextPane"));
    m_copy->setDefault(true); // the prominent one
    connect(m_copy, &QPushButton::clicked, this, [this] { m_panes.transferToNextPane(TransferKind::copy); });
    layout->addWidget(m_copy);

    m_move = rowButton(this, m_moveLabel, m_moveArrow, m_moveKey);
    m_move->setObjectName(QStringLiteral("moveToNextPane"));
    connect(m_move, &QPushButton::clicked, this, [this] { m_panes.transferToNextPane(TransferKind::move); });
    layout->addWidget(m_move);

    m_sizesNote = new StatusControls::CalculatingSizesNote(false, this);
    layout->addWidget(m_sizesNote);
    // The stretch takes up the spare width, which keeps the hint and the size control at the right
    // edge.
    layout->addStretch(1);
    layout->addSpacing(12);
    auto *hint = new QLabel(tr("Tab switches pane · drag to move, Ctrl-drag to copy"), this);
    hint->setFont(ViewLook::captionFont());
    hint->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(hint);
    m_iconSizes = new StatusControls::IconSizePicker(this);
    layout->addWidget(m_iconSizes);

    connect(&panes, &Panes::modelsChanged, this, &PaneActionBar::watchModels);
    connect(&panes, &Panes::activeIndexChanged, this, &PaneActionBar::refresh);
    connect(&panes, &Panes::arrangementChanged, this, &PaneActionBar::refresh);
    // The keys named are the ones in force, whatever the user set them to.
    connect(&Shortcuts::shared(), &Shortcuts::changesChanged, this, &PaneActionBar::refresh);
    // Also makes the first refresh(), so it must come after the widgets above are created.
    watchModels();
    PlainLabels::keep(this); // names are shown as typed
}

void PaneActionBar::watchModels()
{
    // A model that stays in the list would otherwise be connected twice and run refresh() twice
    // per signal.
    for (const auto &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    for (DirectoryModel *model : m_panes.models()) {
        m_modelConnections << connect(&model->selection(), &PaneSelection::changed, this, &PaneActionBar::refresh)
                           << connect(&model->history(), &PaneHistory::currentFolderChanged, this,
                                      &PaneActionBar::refresh)
                           << connect(&model->statistics(), &PaneStatistics::isComputingSizesChanged, this, &PaneActionBar::refresh)
                           << connect(model, &DirectoryModel::viewModeChanged, this, &PaneActionBar::refresh);
    }
    refresh();
}

QString PaneActionBar::copyText() const
{
    return m_copyLabel->text();
}

void PaneActionBar::refresh()
{
    // Empty when there is no next pane: the target name is then empty and the arrow falls back to
    // pointing right.
    const auto next = m_panes.nextPaneIndex();
    const QString target = next ? displayName(m_panes.models().at(*next)->currentFolder()) : QString();
    m_arrowName = next ? PaneGeometry::arrowSymbol(m_panes.arrangement(), m_panes.activeIndex(), *next)
                       : QStringLiteral("arrow.right");
    const ViewLook look = ViewLook::current(this);
    // The buttons work only while the panes allow a transfer and a transfer service is set.
    const bool enabled = m_panes.canTransfer() && bool(m_panes.services().transfer);
    m_copyLabel->setText(tr("Copy to “%1”").arg(target));
    m_moveLabel->setText(tr("Move to “%1”").arg(target));
    m_copyArrow->setPixmap(Symbols::pixmap(m_arrowName, 13, look.primary, devicePixelRatioF()));
    m_moveArrow->setPixmap(Symbols::pixmap(m_arrowName, 13, look.primary, devicePixelRatioF()));
    const QString copyKey = ShortcutActions::shortcutText(ShortcutAction::copyToOtherPane);
    const QString moveKey = ShortcutActions::shortcutText(ShortcutAction::moveToOtherPane);
    m_copyKey->setText(copyKey);
    m_moveKey->setText(moveKey);
    // A shortcut without keys has its hint hidden, not just emptied: a hidden label takes neither
    // width nor spacing in the row, so the minimum width measured below shrinks with it.
    m_copyKey->setVisible(!copyKey.isEmpty());
    m_moveKey->setVisible(!moveKey.isEmpty());
    m_copy->setToolTip(PlainLabels::tip(ShortcutActions::withShortcut(tr("Copy the selected items into “%1”").arg(target),
                                                                      ShortcutAction::copyToOtherPane)));
    m_move->setToolTip(PlainLabels::tip(ShortcutActions::withShortcut(tr("Move the selected items into “%1”").arg(target),
                                                                      ShortcutAction::moveToOtherPane)));
    // A screen reader would find no text on the button itself, as the visible words sit in child
    // labels.
    m_copy->setAccessibleName(tr("Copy to “%1”").arg(target));
    m_move->setAccessibleName(tr("Move to “%1”").arg(target));
    m_copy->setEnabled(enabled);
    m_move->setEnabled(enabled);
    // The labels live in the buttons' own rows: the buttons take their size from them.
    for (QPushButton *button : {m_copy, m_move})
        button->setMinimumWidth(button->layout()->sizeHint().width());
    // One model adding up sizes is enough to show the note, whether or not its pane is active.
    bool sizing = false;
    for (DirectoryModel *model : m_panes.models())
        sizing = sizing || model->statistics().isComputingSizes();
    m_sizesNote->setVisible(sizing);
    // May be null; the size control is then hidden.
    DirectoryModel *active = m_panes.active();
    m_iconSizes->setVisible(active && active->viewMode() == ViewMode::icons);
}
