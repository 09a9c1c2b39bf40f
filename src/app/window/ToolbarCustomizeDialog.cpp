/*
 * Lets the user edit a toolbar's items and display mode without touching the toolbar itself.
 * fill() turns a list of identifiers into rows, once at the start and again for Default Set, and
 * identifiers() and displayMode() read the result back from the widgets. The rows are the only
 * record of the edit: their order and check marks are the answer, so the caller reads them while
 * the dialog still exists.
 */
#include "app/window/ToolbarCustomizeDialog.h"

#include "app/ToolbarButtons.h"
#include "app/window/MainToolbar.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Items that must stay: the navigation and the search field.
bool isFixed(const QString &id)
{
    return id == QLatin1String("back") || id == QLatin1String("forward") || id == QLatin1String("search");
}
}

ToolbarCustomizeDialog::ToolbarCustomizeDialog(MainToolbar &toolbar, QWidget *parent)
    : QDialog(parent), m_toolbar(toolbar), m_list(new QListWidget(this)), m_mode(new QComboBox(this))
{
    setObjectName(QStringLiteral("toolbarCustomization"));
    setWindowTitle(tr("Customize Toolbar"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(tr("Switch buttons on or off and drag them into the order you like."), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    // Dragging moves a row inside the list instead of copying it, so an identifier keeps its
    // single row.
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setMinimumSize(320, 300);
    layout->addWidget(m_list);

    auto *form = new QFormLayout;
    // The number stored with each entry is the mode, not its position: the first entry has index 0
    // but stands for mode 2.
    m_mode->addItem(tr("Icon Only"), 2);
    m_mode->addItem(tr("Icon and Text"), 1);
    m_mode->addItem(tr("Text Only"), 3);
    // Mode 0 has no entry of its own and is shown as 2, so accepting the dialog unchanged then
    // returns 2. For a mode that is not listed, findData() gives -1, which the max below turns
    // into the first entry.
    const int mode = toolbar.displayMode() == 0 ? 2 : toolbar.displayMode();
    m_mode->setCurrentIndex(std::max(0, m_mode->findData(mode)));
    form->addRow(tr("Show:"), m_mode);
    layout->addLayout(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *defaults = buttons->addButton(tr("Default Set"), QDialogButtonBox::ResetRole);
    // Refills the rows and leaves the display mode alone. The dialog stays open, so Cancel still
    // drops the change.
    connect(defaults, &QPushButton::clicked, this, [this] { fill(m_toolbar.defaultIdentifiers()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    fill(toolbar.identifiers());
}

void ToolbarCustomizeDialog::fill(const QStringList &shown)
{
    m_list->clear();
    // Shown items keep their order and the remaining allowed ones follow unchecked. With b, a
    // shown and a, b, c offered, the rows are b, a, c.
    QStringList order = shown;
    // Offered items that are not shown follow, in their place order.
    QStringList offered = ToolbarButtons::order();
    offered << QStringLiteral("NSToolbarFlexibleSpaceItem") << QStringLiteral("NSToolbarSpaceItem");
    const QSet<QString> allowed = m_toolbar.allowedIdentifiers();
    for (const QString &id : offered)
        if (allowed.contains(id) && !order.contains(id))
            order << id;
    // An identifier that was shown but is no longer allowed is dropped here.
    for (const QString &id : order) {
        if (!allowed.contains(id))
            continue;
        auto *row = new QListWidgetItem(m_toolbar.itemTitle(id), m_list);
        // The row's text is a translated title, so the identifier travels in the user data for
        // identifiers() to read.
        row->setData(Qt::UserRole, id);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
        // A fixed item gets a check mark the user cannot clear, even if it was missing from the
        // shown list, but it can still be dragged. Rows have no drop flag, so a dragged row lands
        // between others and not on one.
        if (!isFixed(id))
            flags |= Qt::ItemIsUserCheckable;
        row->setFlags(flags);
        row->setCheckState(shown.contains(id) || isFixed(id) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList ToolbarCustomizeDialog::identifiers() const
{
    QStringList list;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *row = m_list->item(i);
        if (row->checkState() == Qt::Checked)
            list << row->data(Qt::UserRole).toString();
    }
    return list;
}

int ToolbarCustomizeDialog::displayMode() const
{
    return m_mode->currentData().toInt();
}
