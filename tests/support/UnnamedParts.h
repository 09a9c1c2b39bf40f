#pragma once

#include <QAccessible>
#include <QSet>
#include <QStringList>
#include <QWidget>

namespace UnnamedParts {

inline void collect(QAccessibleInterface *iface, const QSet<QAccessible::Role> &roles, const QString &where, int depth,
                    QStringList &out)
{
    if (!iface || !iface->isValid() || depth > 30 || iface->state().invisible)
        return;
    const QObject *object = iface->object();
    const QString here = where + QStringLiteral(" / ")
        + (object ? QString::fromLatin1(object->metaObject()->className()) + u':' + object->objectName() : QStringLiteral("?"));
    // Plain containers without a name of their own are passed over by readers.
    const auto *widget = qobject_cast<const QWidget *>(object);
    const bool container = widget && (iface->role() == QAccessible::Client || iface->role() == QAccessible::Pane)
        && widget->metaObject() == &QWidget::staticMetaObject;
    if (roles.contains(iface->role()) && !container && iface->text(QAccessible::Name).trimmed().isEmpty())
        out << here + QStringLiteral(" (role 0x%1)").arg(int(iface->role()), 0, 16);
    for (int i = 0; i < iface->childCount(); ++i)
        collect(iface->child(i), roles, here, depth + 1, out);
}

// The visible parts under `root` that a screen reader reaches with one of `roles` but
// cannot name, each as its path of classes and object names.
inline QStringList under(QAccessibleInterface *root, const QSet<QAccessible::Role> &roles)
{
    QStringList out;
    collect(root, roles, QString(), 0, out);
    return out;
}

// The roles a user acts on or reads as a whole.
inline QSet<QAccessible::Role> controls()
{
    return {QAccessible::PushButton, QAccessible::CheckBox,    QAccessible::Slider,
            QAccessible::ScrollBar,  QAccessible::EditableText, QAccessible::ProgressBar,
            QAccessible::Graphic};
}

// Those and the rest a reader lands on: choices, tabs, links, menus and the items of lists.
inline QSet<QAccessible::Role> readerRoles()
{
    QSet<QAccessible::Role> roles = controls();
    roles += {QAccessible::ComboBox,   QAccessible::RadioButton,    QAccessible::PageTab, QAccessible::Link,
              QAccessible::ButtonMenu, QAccessible::ButtonDropDown, QAccessible::SpinBox, QAccessible::ListItem,
              QAccessible::TreeItem,   QAccessible::MenuItem};
    return roles;
}

// The parts a reader reaches under `widget` with one of the reader roles but cannot name,
// as one text to print when a check fails (empty when every part has a name).
inline QString unnamedIn(QWidget *widget)
{
    return under(QAccessible::queryAccessibleInterface(widget), readerRoles()).join(u'\n');
}

}
