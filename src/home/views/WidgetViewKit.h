#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

#include <functional>

class QLabel;

// Small pieces the file and disk widgets share.
namespace WidgetViewKit {

// A one-line (or wrapping) label in the themed font, in the secondary colour when asked.
QLabel *label(const QString &text, double points, QFont::Weight weight, bool secondary, QWidget *parent);
void setColour(QLabel *label, const QColor &colour);

}

// A button without chrome whose whole rectangle takes clicks; labels inside it pass their
// clicks through. While `editing` answers true it does nothing.
class WidgetPlainButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit WidgetPlainButton(QWidget *parent = nullptr);
    std::function<bool()> editing;
    std::function<void()> action;

protected:
    void paintEvent(QPaintEvent *event) override;
};
