#include "browser/views/RenameField.h"

#include "browser/model/DirectoryModel.h"
#include "browser/fileops/FileRename.h"
#include "browser/model/PaneActions.h"
#include "browser/views/ViewLook.h"
#include "platform/Clock.h"
#include "platform/PathText.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace {

// Takes the keys of one window that were meant for a rename field that closed on its own,
// until the user shows they know: Return or Esc (taken too) or a click. Keys for another
// window (the note that says why) pass.
class ClosedFieldKeys : public QObject {
public:
    explicit ClosedFieldKeys(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(kName);
        qApp->installEventFilter(this);
    }

    // Found by name: without its own meta-object, a cast to this class would take any child.
    static void hold(QWidget *window)
    {
        if (window && !window->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly))
            new ClosedFieldKeys(window);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != m_window)
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept(); // no shortcut of the window runs either
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
                release();
            return true;
        }
        case QEvent::KeyRelease:
            return true;
        case QEvent::MouseButtonPress:
            release();
            return false;
        default:
            return false;
        }
    }

private:
    static constexpr QLatin1StringView kName{"ClosedFieldKeys"};

    // The next key is the view's at once, before the deferred delete runs.
    void release()
    {
        qApp->removeEventFilter(this);
        setObjectName(QString());
        deleteLater();
    }

    QPointer<QWidget> m_window;
};

}

RenameField::RenameField(DirectoryModel *pane, const FileItem &item, qreal fontSize, bool centred, QWidget *parent)
    : QLineEdit(parent)
    , m_pane(pane)
    , m_path(item.path())
    , m_folder(pane ? pane->currentFolder() : QString())
    , m_isFolder(item.isFolder)
{
    setObjectName(QStringLiteral("RenameField"));
    setFrame(false);
    // The field draws its own rounded base; the line edit's square one stays clear.
    m_base = palette().color(QPalette::Base);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    setFont(ViewLook::font(fontSize));
    setAlignment(centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    setTextMargins(4, 1, 4, 1);
    setText(QFileInfo(m_path).fileName());
    setAccessibleName(QCoreApplication::translate("RenameField", "Name of %1").arg(QFileInfo(m_path).fileName()));
    selectStem();

    connect(this, &QLineEdit::textEdited, this, [this] {
        if (m_pane && PaneActions::of(m_pane)->renameProblem())
            PaneActions::of(m_pane)->setRenameProblem(std::nullopt);
    });
    connect(this, &QLineEdit::returnPressed, this, [this] { commit(false); });
    if (pane)
        connect(PaneActions::of(pane), &PaneActions::renameProblemChanged, this, &RenameField::updateLook);

    m_keeper = new ClockTimer(this);
    m_keeper->setInterval(kKeeperInterval);
    m_keeper->setRepeating(true);
    connect(m_keeper, &ClockTimer::timeout, this, &RenameField::keeperPass);
    m_keeper->start();
    updateLook();
}

RenameField::~RenameField() = default;

void RenameField::selectStem()
{
    const auto [start, length] = FileRename::nameStemRange(text(), m_isFolder);
    setSelection(start, length);
}

void RenameField::keeperPass()
{
    ++m_passes;
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    if (m_passes >= kKeeperPasses) {
        m_keeper->stop();
        m_settled = true;
    }
}

void RenameField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Until the view settles, every return of the focus selects the stem again.
    if (!m_settled)
        selectStem();
}

void RenameField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A popup (the field's own menu) takes the focus only for a moment, and a window that
    // loses the focus gives it back to the field when it has it again.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (m_settled)
        commit(true);
}

void RenameField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_ownEnd = true;
        if (m_pane)
            m_pane->actions().endRename();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    // Keys the field does not use stay with it while it edits.
    event->accept();
}

void RenameField::commit(bool fromFocusLoss)
{
    if (!m_pane || m_pane->actions().renaming() != m_path)
        return;
    m_ownEnd = true;
    const QString oldName = QFileInfo(m_path).fileName();
    const PaneActions::RenameOutcome outcome = PaneActions::of(m_pane)->commitRename(m_path, text());
    if (m_pane && m_pane->actions().renaming() == m_path)
        m_ownEnd = false; // refused: the field edits on
    if (fromFocusLoss && outcome.kind == PaneActions::RenameOutcome::Kind::problem && m_pane) {
        m_pane->actions().endRename();
        m_pane->actions().setAlertMessage(
            QCoreApplication::translate("RenameField", "“%1” wasn't renamed. %2").arg(oldName, outcome.text));
    }
}

bool RenameField::isListed() const
{
    const QString name = QFileInfo(m_path).fileName();
    const QList<FileItem> all = m_pane->allItems();
    return std::any_of(all.cbegin(), all.cend(), [&](const FileItem &item) { return item.name == name && item.path() == m_path; });
}

void RenameField::hideEvent(QHideEvent *event)
{
    QLineEdit::hideEvent(event);
    // Hidden while it has the keyboard, by no act of the user's, in the folder it opened in,
    // its item gone from the listing: the item left under it (the view drops the field as
    // the row goes, before the pane ends the rename).
    if (!hasFocus() || m_ownEnd || !m_pane || m_pane->currentFolder() != m_folder || isListed())
        return;
    m_ownEnd = true;
    ClosedFieldKeys::hold(window());
    m_pane->actions().setAlertMessage(QCoreApplication::translate("RenameField", "“%1” is no longer here, so it wasn't renamed.")
                                .arg(PathText::shown(QFileInfo(m_path).fileName())));
}

void RenameField::updateLook()
{
    const std::optional<QString> problem = m_pane ? PaneActions::of(m_pane)->renameProblem() : std::nullopt;
    setToolTip(problem ? *problem : QCoreApplication::translate("RenameField", "Return to save, Esc to cancel"));
    update();
}

void RenameField::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_base);
        painter.drawRoundedRect(box, 4, 4);
    }
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool refused = m_pane && PaneActions::of(m_pane)->renameProblem();
    painter.setPen(QPen(refused ? QColor(Qt::red) : ViewLook::current(this).accent, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
}
