/*
 * Flags a widget with a dynamic property, which an accessibility factory looks for to report that
 * widget as an invisible graphic.
 */
#include "settings/views/ReaderHidden.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char kHidden[] = "quendoReaderHidden";

class HiddenPicture : public QAccessibleWidget {
public:
    explicit HiddenPicture(QWidget *picture) : QAccessibleWidget(picture, QAccessible::Graphic) {}
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

// The class name is ignored because the property alone decides, so any kind of widget can be
// marked; null leaves the others to Qt's remaining factories.
QAccessibleInterface *hiddenPictures(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(kHidden).toBool())
        return new HiddenPicture(static_cast<QWidget *>(object));
    return nullptr;
}

}

namespace ReaderHidden {

void mark(QWidget *picture)
{
    static const bool installed = [] {
        QAccessible::installFactory(hiddenPictures);
        return true;
    }();
    Q_UNUSED(installed);
    picture->setProperty(kHidden, true);
}

}
