/*
 * Builds a centred page around a reason label whose text arrives later. The constructor puts a
 * placeholder in the label and then has a worker call FolderAccess::explain(). The finding comes
 * back through the main thread's event queue to showFinding(), which writes the label and emits
 * reasonShown(). reason() reads the label itself, so it returns the placeholder until a finding is
 * in.
 */
#include "browser/views/LockedFolderView.h"

#include "platform/Symbols.h"
#include "platform/WorkerPools.h"
#include "settings/views/ViewColours.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>

LockedFolderView::LockedFolderView(const QString &title, const QString &path, std::function<void()> tryAgain,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("lockedFolder"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(14);
    layout->addStretch(1);
    auto *symbol = new QLabel(this);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("lock.fill"), 40, ViewColours::secondary(this), devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setContentsMargins(0, 0, 0, 4);
    symbol->setAccessibleName(tr("Locked"));
    layout->addWidget(symbol);
    auto *heading = new QLabel(tr("Quendo needs access to “%1”").arg(title), this);
    heading->setObjectName(QStringLiteral("title"));
    QFont font = heading->font();
    font.setPointSizeF(15);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    m_reason = new QLabel(tr("Finding out why…"), this);
    m_reason->setObjectName(QStringLiteral("description"));
    m_reason->setAlignment(Qt::AlignCenter);
    m_reason->setWordWrap(true);
    // With the width fixed, a longer reason wraps and changes the label's height only.
    m_reason->setFixedWidth(440);
    m_reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = m_reason->palette();
    palette.setColor(QPalette::WindowText, ViewColours::secondary(this));
    m_reason->setPalette(palette);
    layout->addWidget(m_reason, 0, Qt::AlignHCenter);
    auto *again = new QPushButton(tr("Try Again"), this);
    again->setObjectName(QStringLiteral("tryAgain"));
    connect(again, &QPushButton::clicked, this, [tryAgain] {
        // Calling an empty std::function throws, so a page made without a handler needs this test.
        if (tryAgain)
            tryAgain();
    });
    layout->addSpacing(4);
    layout->addWidget(again, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    // The parents' facts may sit on a slow mount: read them on a worker.
    QPointer<LockedFolderView> self(this);
    (void)QtConcurrent::run(WorkerPools::checks(), [self, path] {
        const FolderAccess::Finding finding = FolderAccess::explain(path, EACCES);
        // The application object receives the call because the page may be deleted while the
        // worker runs. `self` is tested only here, on the thread that deletes widgets, so the page
        // cannot go between the test and the call.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, finding] {
            if (self)
                self->showFinding(finding);
        }, Qt::QueuedConnection);
    });
}

QString LockedFolderView::reason() const
{
    return m_reason->text();
}

void LockedFolderView::showFinding(const FolderAccess::Finding &finding)
{
    m_reason->setText(FolderAccess::reasonText(finding));
    // The accessible name is set along with the text, so a screen reader does not keep announcing
    // an earlier reason.
    m_reason->setAccessibleName(m_reason->text());
    Q_EMIT reasonShown();
}
