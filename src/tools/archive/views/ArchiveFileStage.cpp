/*
 * Previews one archive entry from a copy made for it, and removes that copy when destroyed. The
 * constructor builds the page and starts the copier; its finished signal then brings either a
 * failure text or a PeekStage showing the copied file. m_copy keeps the outcome, from which the
 * destructor learns whether there is a copy to remove. A stage serves a single entry, so another
 * pick needs another stage.
 */
#include "tools/archive/views/ArchiveFileStage.h"

#include "browser/model/DirectoryModel.h"
#include "browser/preview/views/PeekStage.h"
#include "browser/views/ListRows.h"
#include "browser/views/SizeText.h"
#include "browser/views/ViewLook.h"
#include "platform/FileItem.h"
#include "platform/PathText.h"
#include "platform/TreeRemover.h"
#include "tools/archive/ArchiveEntryCopy.h"
#include "tools/archive/ArchiveRows.h"
#include "tools/archive/views/ArchiveBrowser.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

ArchiveFileStage::ArchiveFileStage(DirectoryModel *pane, const QString &archive, const Archive::Node &node, QWidget *parent)
    : QWidget(parent)
    , m_pane(pane)
    , m_archive(archive)
    , m_node(node)
    , m_copier(new ArchiveEntryCopy(this))
{
    setObjectName(QStringLiteral("archiveFileStage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_stack = new QStackedWidget(this);
    auto *spinner = new QProgressBar(m_stack);
    spinner->setRange(0, 0); // busy
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(120);
    spinner->setAccessibleName(tr("Making a copy"));
    auto *waiting = new QWidget(m_stack);
    auto *waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addStretch();
    waitingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    waitingLayout->addStretch();
    m_stack->addWidget(waiting);
    m_problem = new QLabel(m_stack);
    m_problem->setAlignment(Qt::AlignCenter);
    m_problem->setWordWrap(true);
    m_problem->setForegroundRole(QPalette::PlaceholderText);
    m_stack->addWidget(m_problem);
    column->addWidget(m_stack, 1);

    // The info line: name, then the size and date when the archive records them.
    auto *info = new QHBoxLayout;
    info->setSpacing(8);
    auto *name = new QLabel(this);
    name->setFont(ViewLook::font(13, QFont::DemiBold));
    name->setText(ArchiveRows::shownName(node.name));
    // With its own width ignored, a long name cannot force the stage wider; it gets what the size
    // and date leave over.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    info->addWidget(name, 1);
    const QFont small = ViewLook::font(11.5);
    // Tests whether a size is recorded, not its value, so an empty file still shows its size of
    // zero.
    if (node.size) {
        auto *size = new QLabel(SizeText::byteCount(*node.size), this);
        size->setFont(small);
        size->setForegroundRole(QPalette::PlaceholderText);
        info->addWidget(size);
    }
    if (node.modified) {
        auto *date = new QLabel(ListRows::listDateText(node.modified), this);
        date->setFont(small);
        date->setForegroundRole(QPalette::PlaceholderText);
        info->addWidget(date);
    }
    column->addLayout(info);

    connect(m_copier, &ArchiveEntryCopy::finished, this, [this](const Archive::Result<QString> &copy) {
        // Kept before anything is shown, as the destructor needs the path to clean up.
        m_copy = copy;
        if (const auto *failure = std::get_if<Archive::Failure>(&copy)) {
            m_problem->setText(failure->description());
            m_stack->setCurrentWidget(m_problem);
        } else {
            // Created only once there is a file to show; until then the stack stays on the busy
            // page.
            m_preview = new PeekStage(m_stack);
            m_preview->setPane(m_pane);
            m_stack->addWidget(m_preview);
            m_stack->setCurrentWidget(m_preview);
            m_preview->setItem(FileItem::fromPath(std::get<QString>(copy)));
        }
        Q_EMIT copyDone();
    });
    // Archives nest only so deep here: each level would copy out up to 500 MB, and an
    // archive that holds itself would never end.
    if (Archive::hasArchiveExtension(node.name) && ArchiveBrowser::nesting(parent) >= ArchiveBrowser::kMostNested) {
        const QString tooDeep = tr("This archive lies too deep inside others to look into here. Open a Copy to see what it holds.");
        m_copy = Archive::Failure::unreadable(tooDeep);
        m_problem->setText(tooDeep);
        m_stack->setCurrentWidget(m_problem);
        return;
    }
    // Started after the signal is connected, so the result cannot be missed.
    m_copier->start(node.id, archive, Archive::kPreviewLimit, true);
}

ArchiveFileStage::~ArchiveFileStage()
{
    // The preview lets go of the copy before its folder goes.
    delete m_preview;
    // Empty while the copy has not finished, and a failure has no path, so in both cases nothing
    // is removed here.
    if (m_copy)
        if (const QString *path = std::get_if<QString>(&*m_copy)) {
            TreeRemover::Options ours;
            ours.opensOwnFolders = true;
            // Cuts the path at its last slash: /tmp/x/a.txt gives /tmp/x. The whole folder goes,
            // so nothing else may be kept beside the copy.
            TreeRemover::remove(PathText::encode(path->left(path->lastIndexOf(u'/'))), ours);
        }
}
