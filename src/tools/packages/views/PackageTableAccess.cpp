/*
 * Presents the painted table rows to screen readers as a list with one child per row. The factory
 * answers Qt's query for the rows widget with a list interface, which makes a row interface when
 * that child is first asked for and keeps its id under the row's index. A row copies nothing about
 * its package: text, place and focus are read from the widget at each call. An index therefore
 * fits just the rows as they stand, and forgetRows drops the made children when the rows change.
 * Installing has to come before the first query for the widget, because Qt caches the interface it
 * gets.
 */
#include "tools/packages/views/PackageTableAccess.h"

#include "tools/packages/views/PackageTable.h"
#include "tools/packages/views/PackageTexts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace {

// One row of the table as readers hear it.
class TableRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TableRowAccessible(PackageTableRows *rows, int row) : m_rows(rows), m_row(row) {}

    // The widget may be gone or the table may have become shorter since this row was made: with 5
    // rows left, index 5 is no longer valid. Methods that read the row's data check this first.
    bool isValid() const override { return m_rows && m_row < m_rows->rowCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_rows ? m_rows->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return m_rows ? QAccessible::queryAccessibleInterface(m_rows) : nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_rows->rowLabel(m_row);
        // A package without a summary gives its shown name as help, so the help is not left out.
        if (t == QAccessible::Help)
            return m_rows->package(m_row).summary.value_or(m_rows->package(m_row).shownName());
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // rowRect is in the widget's own coordinates, while accessibility wants screen ones.
        // Moving the top left corner is enough, as the size stays the same.
        const QRect local = m_rows->rowRect(m_row);
        return QRect(m_rows->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        // Keyboard focus belongs to the rows widget as a whole, so a row counts as focused when
        // the widget has it and the cursor is on this row.
        s.focused = m_rows->hasFocus() && m_rows->cursor() == m_row;
        s.selected = false;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast matters: the class has two bases, and the caller takes the returned void
        // pointer for the action base, whose address differs from that of the object's start.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid())
            m_rows->pick(m_row);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Becomes null by itself when the widget is destroyed, which the null checks above rely on.
    QPointer<PackageTableRows> m_rows;
    int m_row;
};

// The rows as a list whose children are its rows, made when a reader asks.
class TableRowsAccessible : public QAccessibleWidget {
public:
    explicit TableRowsAccessible(PackageTableRows *rows) : QAccessibleWidget(rows, QAccessible::List) {}
    ~TableRowsAccessible() override { clear(); }

    PackageTableRows *rows() const { return static_cast<PackageTableRows *>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return PackageTexts::text("Packages", "Installed: the name of the package table, for screen readers");
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return rows()->rowCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Ids start above zero in Qt, so the 0 that value() gives for an unknown index means that
        // this row has no interface yet.
        if (const QAccessible::Id id = m_children.value(index))
            return QAccessible::accessibleInterface(id);
        auto *made = new TableRowAccessible(rows(), index);
        // Registering hands ownership to Qt's accessibility cache; the list keeps the id and must
        // delete the interface through it.
        m_children.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    // Searches just the children made so far. An interface that this list did not make, or has
    // since cleared, gives -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_children.cbegin(); it != m_children.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = rows()->mapFromGlobal(QPoint(x, y));
        const int row = rows()->rowAt(local.y());
        // Rows span the list, so y alone decides; a negative row means that the point is on none.
        return row < 0 ? nullptr : child(row);
    }
    // Deletes the row interfaces as well as their ids, so a pointer got earlier from child() must
    // not be used afterwards. The destructor calls it too, since the cache would otherwise keep
    // the rows after their list is gone.
    void clear()
    {
        for (const QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
        m_children.clear();
    }

private:
    // Row index to registered id; mutable because the const child() fills it on demand.
    mutable QHash<int, QAccessible::Id> m_children;
};

QAccessibleInterface *tableRowsInterface(const QString &className, QObject *object)
{
    // Qt asks with class names, going up from the object's own class to its bases. A null answer
    // lets it go on to other factories or its standard widget interface.
    if (className == QLatin1String("PackageTableRows"))
        if (auto *rows = qobject_cast<PackageTableRows *>(object))
            return new TableRowsAccessible(rows);
    return nullptr;
}

}

namespace PackageTableAccess {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(tableRowsInterface);
}

void forgetRows(QAccessibleInterface *rows)
{
    if (auto *list = dynamic_cast<TableRowsAccessible *>(rows))
        list->clear();
}

}
