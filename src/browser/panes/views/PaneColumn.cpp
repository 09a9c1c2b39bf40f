/*
 * Wraps a pane's body in a column and lays a mark over it that shows whether the pane is active.
 * The column stores no active flag: isActive() asks the panes each time, and refresh() only renews
 * the accessible name and repaints the mark. A selection made in the model activates the pane
 * through the panes object, whose signals lead back to refresh().
 */
#include "browser/panes/views/PaneColumn.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/views/ViewLook.h"

#include <QFileInfo>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Outlines the active pane; veils an inactive one to 70 % (as if drawn at opacity 0.7)
// without the cost of an opacity effect on a long list. Takes no clicks.
class ActiveMark : public QWidget {
public:
    explicit ActiveMark(PaneColumn *column) : QWidget(column), m_column(column)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ViewLook look = ViewLook::current(this);
        if (m_column->isActive()) {
            NameText::strokeRoundedInside(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 6, 2, look.accent);
        } else {
            // Covering with 30 % of the window colour leaves 70 % of what lies beneath: a grey of
            // 100 under a window grey of 200 becomes 0.7 × 100 + 0.3 × 200 = 130.
            QColor veil = look.window;
            veil.setAlphaF(0.3);
            painter.fillRect(rect(), veil);
        }
    }

private:
    PaneColumn *m_column;
};

QString folderName(const QString &path)
{
    return path == QLatin1String("/") ? path : QFileInfo(path).fileName();
}

}

PaneColumn::PaneColumn(Panes &panes, DirectoryModel &model, QWidget *body, QWidget *parent)
    : QWidget(parent), m_panes(panes), m_model(&model), m_body(body)
{
    setObjectName(QStringLiteral("paneColumn"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The column becomes the body's parent and so deletes it along with itself.
    body->setParent(this);
    layout->addWidget(body);
    // Kept out of the layout so that it can overlap the body; resizeEvent() sizes it instead.
    m_mark = new ActiveMark(this);
    m_mark->raise();

    // A selection that becomes empty is passed over, so clearing one in an inactive pane leaves
    // the active pane as it is.
    connect(&model.selection(), &PaneSelection::changed, this, [this] {
        if (m_model && !m_model->selection().isEmpty())
            m_panes.activate(m_model.data());
    });
    connect(&model.history(), &PaneHistory::currentFolderChanged, this, &PaneColumn::refresh);
    connect(&panes, &Panes::activeIndexChanged, this, &PaneColumn::refresh);
    connect(&panes, &Panes::modelsChanged, this, &PaneColumn::refresh);
    connect(&panes, &Panes::arrangementChanged, this, &PaneColumn::refresh);
    refresh();
}

bool PaneColumn::isActive() const
{
    // The first test matters once the model is destroyed: the QPointer is then null and would
    // equal a null active().
    return m_model && m_panes.active() == m_model;
}

QString PaneColumn::accessibleLabel(const Panes &panes, const DirectoryModel &model)
{
    // indexOf gives -1 for a model that is not in the list; it is then labelled as the first pane.
    const int i = std::max(0, int(panes.models().indexOf(const_cast<DirectoryModel *>(&model))));
    const int n = int(panes.models().size());
    const QString name = folderName(model.currentFolder());
    const bool active = panes.active() == &model;
    if (panes.arrangement() == PaneArrangement::sideBySide) {
        if (i == 0)
            return active ? tr("Left pane, %1, active").arg(name) : tr("Left pane, %1").arg(name);
        return active ? tr("Right pane, %1, active").arg(name) : tr("Right pane, %1").arg(name);
    }
    // The folder name goes in last, so a name that contains "%2" is not taken for a place to fill.
    QString label = tr("Pane %1 of %2, %3").arg(i + 1).arg(n).arg(name);
    if (active)
        label += QStringLiteral(", ") + tr("active");
    return label;
}

void PaneColumn::refresh()
{
    if (!m_model)
        return;
    setAccessibleName(accessibleLabel(m_panes, *m_model));
    m_mark->update();
}

void PaneColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_mark->setGeometry(rect());
    m_mark->raise();
}
