/*
 * Keeps a button in step with what the active pane would add to Quick access, and carries out the
 * add or the cancel. Changes in the picker, its list, the window or the active pane lead to
 * refresh(), which asks the picker for an offer and stores its paths; add() later uses those
 * stored paths. Both buttons queue their work on the picker, guarded by weak pointers, so that it
 * runs after the click handler has returned.
 */
#include "shelf/views/QuickAccessBar.h"

#include "app/ContentState.h"
#include "browser/model/DirectoryModel.h"
#include "browser/sidebar/SavedFolders.h"
#include "platform/PathText.h"
#include "settings/views/ViewColours.h"
#include "shelf/QuickAccessPicker.h"

#include <QCoreApplication>
#include <QTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

QString barTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("QuickAccessBar", text, comment);
}

}

QuickAccessBar::QuickAccessBar(QuickAccessPicker &picker, ContentState &window, QWidget *parent)
    : QWidget(parent), m_picker(picker), m_window(window), m_cancel(new QPushButton(this)), m_add(new QPushButton(this))
{
    setObjectName(QStringLiteral("quickAccessBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 9, 14, 9);
    row->setSpacing(10);
    auto *text = new QLabel(barTr("Go to a folder, then add it to Quick access."), this);
    row->addWidget(text);
    row->addSpacing(12);
    row->addStretch(1);
    m_cancel->setObjectName(QStringLiteral("pickCancel"));
    m_cancel->setText(barTr("Cancel"));
    m_cancel->setFlat(true);
    row->addWidget(m_cancel);
    m_add->setObjectName(QStringLiteral("pickAdd"));
    m_add->setDefault(true);
    m_add->setMaximumWidth(280);
    row->addWidget(m_add);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The picker is the context object, not the bar, so the call still arrives if the bar is
        // deleted before the queue gets to it.
        QMetaObject::invokeMethod(&m_picker, [picker = QPointer<QuickAccessPicker>(&m_picker)] {
            if (picker)
                picker->cancel();
        }, Qt::QueuedConnection);
    });
    connect(m_add, &QPushButton::clicked, this, &QuickAccessBar::add);
    connect(&picker, &FolderPick::pickingChanged, this, &QuickAccessBar::refresh);
    connect(&picker.list(), &SavedFolders::favoritesChanged, this, &QuickAccessBar::refresh);
    connect(&window, &ContentState::stateChanged, this, [this] {
        // The active pane may be another one now, so the connections move first and refresh() then
        // reads the same pane that is being watched.
        watchPane();
        refresh();
    });
    watchPane();
    refresh();
}

void QuickAccessBar::watchPane()
{
    // Without dropping the old connections, a pane left behind would go on causing refreshes, and
    // each state change would add another set for the same pane.
    for (const QMetaObject::Connection &c : std::as_const(m_paneConnections))
        disconnect(c);
    m_paneConnections.clear();
    DirectoryModel *pane = m_window.active();
    m_paneConnections << connect(&pane->selection(), &PaneSelection::changed, this, &QuickAccessBar::refresh);
    m_paneConnections << connect(pane, &DirectoryModel::itemsChanged, this, &QuickAccessBar::refresh);
}

void QuickAccessBar::refresh()
{
    // Outside a pick the bar hides and stops here, so changes in the pane cost no walk over its
    // items.
    setVisible(m_picker.isPicking());
    if (!m_picker.isPicking())
        return;
    DirectoryModel *pane = m_window.active();
    const DetailRouting::View view = m_window.detailView();
    const bool showsFolders = view == DetailRouting::View::panes || view == DetailRouting::View::folder;
    // The selection as the pane shows it: folders, links to folders, anything else.
    QList<QuickAccessPicker::Candidate> selection;
    // Going through the items rather than the set gives the candidates the pane's order and their
    // folder and link details; a selected path that is not among the items is left out.
    const QSet<QString> selected = pane->selection().paths();
    if (!selected.isEmpty()) {
        for (const FileItem &item : pane->items())
            if (selected.contains(item.path()))
                selection.append({item.path(), item.isFolder, item.linkedFolder()});
    }
    // The pane's current folder goes along as a second candidate, marked as a folder and with no
    // link target. The picker decides between it and the selection.
    const QuickAccessPicker::Offer offer =
        m_picker.offer(selection, {pane->currentFolder(), true, {}}, showsFolders);
    // Kept together with the title set below, so a click adds what the button was offering.
    m_offered = offer.paths;
    // The text may take 260 of the button's 280 at most, which leaves 20 for its padding; the tool
    // tip has the whole title.
    m_add->setText(m_add->fontMetrics().elidedText(offer.title, Qt::ElideMiddle, 260));
    m_add->setToolTip(offer.title);
    m_add->setEnabled(!offer.paths.isEmpty());
}

void QuickAccessBar::add()
{
    // A copy, since the queued call runs later and a refresh() in between may replace m_offered.
    const QStringList offered = m_offered;
    if (offered.isEmpty())
        return;
    const QString message = offered.size() == 1
        ? barTr("Added “%1” to Quick Access", "Toast after Add Folder… adds one folder to the tray panel's Quick "
                                              "access; the value is the folder's name.")
              .arg(PathText::shown(QFileInfo(offered.first()).fileName()))
        : barTr("Added %1 folders to Quick Access", "Toast after Add Folder… adds folders to the tray panel's Quick "
                                                    "access; the value is how many, 2 or more.")
              .arg(QLocale().toString(offered.size()));
    QPointer<DirectoryModel> pane = m_window.active();
    QPointer<QuickAccessPicker> picker = &m_picker;
    // The bar may go with the pick: the work happens after the click.
    QMetaObject::invokeMethod(&m_picker, [picker, pane, offered, message] {
        if (!picker)
            return;
        const int added = picker->add(offered);
        // No toast when nothing was added, or when the pane has gone in the meantime.
        if (added > 0 && pane)
            pane->actions().showToast(PaneToast::make(
                message, barTr("It's in Quendo's menu in the system tray",
                               "Under the toast after a folder is added to Quick access: "
                               "where to find it.")));
    }, Qt::QueuedConnection);
}

void QuickAccessBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ViewColours::withAlpha(ViewColours::accent(), 0.14));
    // A line one pixel high along the bottom edge, drawn over the tint.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), ViewColours::withAlpha(ViewColours::primary(this), 0.12));
}
