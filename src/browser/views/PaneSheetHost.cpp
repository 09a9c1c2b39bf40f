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
    const QPointer<QDialog> guarded(sheet);
    // Closed (finished, or closed before its turn) or gone: the next one's turn.
    const auto ended = [this, guarded] {
        if (m_shown == guarded || !m_shown) {
            m_shown = nullptr;
            QMetaObject::invokeMethod(this, &PaneSheetHost::showNext, Qt::QueuedConnection);
        }
        m_waiting.removeAll(guarded);
    };
    connect(sheet, &QDialog::finished, this, ended);
    connect(sheet, &QObject::destroyed, this, [this] {
        m_waiting.removeAll(nullptr);
        if (!m_shown)
            QMetaObject::invokeMethod(this, &PaneSheetHost::showNext, Qt::QueuedConnection);
    });
    m_waiting.append(guarded);
    if (!m_shown)
        showNext();
}

bool PaneSheetHost::holds(const QDialog *sheet) const
{
    if (!sheet)
        return false;
    if (m_shown == sheet)
        return m_shown->isVisible();
    for (const QPointer<QDialog> &waiting : m_waiting)
        if (waiting == sheet)
            return true;
    return false;
}

int PaneSheetHost::waiting() const
{
    int count = 0;
    for (const QPointer<QDialog> &sheet : m_waiting)
        count += sheet ? 1 : 0;
    return count;
}

void PaneSheetHost::showNext()
{
    if (m_shown && m_shown->isVisible())
        return;
    m_shown = nullptr;
    while (!m_waiting.isEmpty() && !m_shown) {
        QPointer<QDialog> next = m_waiting.takeFirst();
        if (next)
            m_shown = next;
    }
    if (!m_shown)
        return;
    // Modal to the pane's window, over it: the sheets of a pane never stack.
    m_shown->setWindowModality(Qt::WindowModal);
    m_shown->open();
}
