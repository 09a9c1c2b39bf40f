/*
 * Queues the dialogs of one pane and opens them one at a time. present() adds a sheet and opens it
 * if none is up; when a sheet finishes or is destroyed, showNext() is queued to open the next in
 * order. The host is a child of its pane, found again by object name, and dies with it.
 */
#include "browser/views/PaneSheetHost.h"

#include "browser/model/DirectoryModel.h"

#include <QDialog>

PaneSheetHost::PaneSheetHost(DirectoryModel *pane) : QObject(pane)
{
    setObjectName(QStringLiteral("PaneSheetHost"));
}

PaneSheetHost *PaneSheetHost::of(DirectoryModel *pane)
{
    if (!pane)
        return nullptr;
    if (auto *existing = pane->findChild<PaneSheetHost *>(QStringLiteral("PaneSheetHost"), Qt::FindDirectChildrenOnly))
        return existing;
    return new PaneSheetHost(pane);
}

void PaneSheetHost::present(QDialog *sheet)
{
    if (!sheet || holds(sheet))
        return;
    // Kept as a plain QObject address, because the QDialog part is already gone when destroyed()
    // arrives.
    QObject *const object = sheet;
    // Closed (finished, or closed before its turn) or gone: the next one's turn.
    const auto ended = [this, object] {
        if (m_shown == object || !m_shown) {
            m_shown = nullptr;
            QMetaObject::invokeMethod(this, &PaneSheetHost::showNext, Qt::QueuedConnection);
        }
        m_waiting.removeAll(object);
    };
    connect(sheet, &QDialog::finished, this, ended);
    connect(sheet, &QObject::destroyed, this, [this, object] {
        m_waiting.removeAll(object);
        // Guarded pointers to a sheet already read null when it reports its destruction, so its
        // entry is found as null and not by address.
        m_waiting.removeAll(nullptr);
        if (m_shown == object)
            m_shown = nullptr;
        if (!m_shown)
            QMetaObject::invokeMethod(this, &PaneSheetHost::showNext, Qt::QueuedConnection);
    });
    m_waiting.append(object);
    if (!m_shown)
        showNext();
}

bool PaneSheetHost::holds(const QDialog *sheet) const
{
    if (!sheet)
        return false;
    // A sheet that was shown but is now hidden does not count as held, so it can be presented
    // again.
    if (m_shown == sheet)
        return sheet->isVisible();
    for (const QPointer<QObject> &waiting : m_waiting)
        if (waiting == sheet)
            return true;
    return false;
}

QDialog *PaneSheetHost::shown() const
{
    // Only live sheets are held (a destroyed one leaves at once), so the cast is sound.
    return static_cast<QDialog *>(m_shown.data());
}

int PaneSheetHost::waiting() const
{
    int count = 0;
    for (const QPointer<QObject> &sheet : m_waiting)
        count += sheet ? 1 : 0;
    return count;
}

void PaneSheetHost::showNext()
{
    // Several queued calls can arrive for one ending; the first opens a sheet and the rest stop
    // here.
    if (shown() && shown()->isVisible())
        return;
    m_shown = nullptr;
    while (!m_waiting.isEmpty() && !m_shown) {
        QPointer<QObject> next = m_waiting.takeFirst();
        if (next)
            m_shown = next;
    }
    QDialog *const sheet = shown();
    if (!sheet)
        return;
    // Modal to the pane's window, over it: the sheets of a pane never stack.
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}
