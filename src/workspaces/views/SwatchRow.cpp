/*
 * Builds one checkable circle for each entry of WorkspaceSwatches::kColours and hands a clicked
 * colour to the `choose` callback. The buttons aren't grouped as exclusive, so setChosen brings
 * their checked states in line with m_chosen, both at construction and after a click. It pairs
 * button and colour by index, so m_swatches must keep the order of kColours.
 */
#include "workspaces/views/SwatchRow.h"

#include "settings/views/ViewColours.h"
#include "workspaces/Workspace.h"
#include "workspaces/views/WorkspaceLook.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

// One swatch: a 20-point circle with a faint white rim, and a ring 3 points out when chosen.
class SwatchButton : public QAbstractButton {
public:
    SwatchButton(quint32 colour, QWidget *parent) : QAbstractButton(parent), m_colour(colour)
    {
        setFixedSize(30, 30);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF dot(5, 5, 20, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(WorkspaceLook::rgb(m_colour));
        painter.drawEllipse(dot);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 255, 255, int(255 * 0.35)), 1));
        painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        if (isChecked() || hasFocus()) {
            QColor ring = ViewColours::withAlpha(ViewColours::primary(this), 0.7);
            if (!isChecked())
                ring = ViewColours::accent();
            painter.setPen(QPen(ring, 2));
            // The stroke's centre runs 13 points from the middle of the button and the dot's edge
            // lies at 10, so the 2-point pen leaves a gap of 2 points and ends 1 point short of
            // the button's edge.
            painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        }
    }

private:
    quint32 m_colour;
};

}

SwatchRow::SwatchRow(quint32 chosen, std::function<void(quint32)> choose, QWidget *parent)
    : QWidget(parent), m_chosen(chosen)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (int i = 0; i < int(WorkspaceSwatches::kColours.size()); ++i) {
        const quint32 colour = WorkspaceSwatches::kColours.at(i);
        auto *swatch = new SwatchButton(colour, this);
        swatch->setToolTip(WorkspaceSwatches::name(i));
        swatch->setAccessibleName(WorkspaceSwatches::name(i));
        connect(swatch, &QAbstractButton::clicked, this, [this, colour, choose] {
            // Qt has already toggled the button by now, so a click on the chosen swatch has just
            // unchecked it; this checks it again before the callback runs.
            setChosen(colour);
            if (choose)
                choose(colour);
        });
        row->addWidget(swatch);
        m_swatches.append(swatch);
    }
    row->addStretch(1);
    setChosen(chosen);
}

// A colour outside kColours is kept in m_chosen but leaves every swatch unchecked.
void SwatchRow::setChosen(quint32 colour)
{
    m_chosen = colour;
    for (int i = 0; i < m_swatches.size(); ++i)
        m_swatches.at(i)->setChecked(WorkspaceSwatches::kColours.at(i) == colour);
}
