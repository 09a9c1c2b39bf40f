/*
 * Places a given content widget in an address field that takes one of two forms. Without a look
 * the field is a bare holder with no margins; with one it adds a label and a framed white box
 * holding a folder icon, the content and a drop-down button whose click runs `openList`. Either
 * way the content is reparented, so it is destroyed along with the field.
 */
#include "browser/panes/views/AddressField.h"

#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/ShortcutAction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// The drop-down button: a bold chevron on a small gradient plate, 17 × 18 points.
class DropDownButton : public QToolButton {
public:
    DropDownButton(const RetroLook &look, QWidget *parent) : QToolButton(parent), m_look(look)
    {
        setFixedSize(17, 18);
        setObjectName(QStringLiteral("addressList"));
        setToolTip(ShortcutActions::withShortcut(tr("Places to go"), ShortcutAction::typePath));
        setAccessibleName(tr("Places to go"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, m_look.headerEnd.color());
        QColor bottom = m_look.paneTop.color();
        bottom.setAlphaF(0.6);
        gradient.setColorAt(1, bottom);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 2, 2);
        painter.fillPath(plate, gradient);
        // Drawn for the screen's pixel ratio so that it stays sharp. At 17 × 18 the 9-point
        // chevron lands at (4, 4.5), hence the floating-point division.
        const QPixmap chevron = Symbols::pixmap(QStringLiteral("chevron.down"), 9, m_look.title.color(), devicePixelRatioF());
        painter.drawPixmap(QPointF((width() - 9) / 2.0, (height() - 9) / 2.0), chevron);
    }

private:
    RetroLook m_look;
};


}

AddressField::AddressField(QWidget *content, const std::optional<RetroLook> &look, std::function<void()> openList,
                           QWidget *parent)
    : QWidget(parent), m_content(content)
{
    setObjectName(QStringLiteral("addressField"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The plain form ends here: label, box and button are never made, and `openList` goes unused.
    if (!look) {
        content->setParent(this);
        layout->addWidget(content);
        return;
    }
    m_framed = true;
    layout->setSpacing(6);
    auto *word = new QLabel(tr("Address"), this);
    word->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(word);

    auto *box = new FieldBox(look->field.color(), this);
    box->setFixedHeight(24);
    box->setObjectName(QStringLiteral("addressBox"));
    // Dark words on the white box, whatever the desktop's scheme.
    QPalette colours = box->palette();
    // Child widgets inherit the box's palette, so the content placed in it below takes these
    // colours unless it sets its own.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(role, Qt::black);
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 110));
    box->setPalette(colours);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(5, 0, 2, 0);
    row->setSpacing(5);
    auto *folder = new QLabel(box);
    FolderIcon icon;
    icon.width = 15;
    icon.flat = ThemePalette::current().flatFolders;
    icon.devicePixelRatio = devicePixelRatioF();
    folder->setPixmap(icon.pixmap());
    row->addWidget(folder);
    content->setParent(box);
    row->addWidget(content, 1);
    auto *drop = new DropDownButton(*look, box);
    // The function is captured by value because clicks come long after the constructor has
    // returned. Calling an empty std::function throws, hence the test.
    connect(drop, &QToolButton::clicked, this, [openList] {
        if (openList)
            openList();
    });
    row->addWidget(drop);
    layout->addWidget(box, 1);
}

FieldBox::FieldBox(const QColor &border, QWidget *parent) : QWidget(parent), m_border(border) {}

void FieldBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(m_border);
    // The half-pixel inset centres the one-pixel line on the outermost pixels: a box 100 wide is
    // outlined from 0.5 to 99.5, so no edge is clipped.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
