// Renaming 20,000 files at once (Name and Number), journaled so a kill is put back at the
// next start, against the same renames done one by one with no journal and no order (the
// least any rename of them can cost). Peer: a plain renameat2 loop over the same files. The
// ratio is the price of the journal and the order; no goal is set for it.
#include "browser/fileops/BatchRename.h"
#include "support/BenchReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

constexpr int kItems = 20000;

QStringList makeFiles(const QString &folder)
{
    QStringList names;
    for (int i = 1; i <= kItems; ++i) {
        const QString name = QStringLiteral("doc %1.txt").arg(i, 5, 10, QLatin1Char('0'));
        const int fd = ::open(QFile::encodeName(folder + u'/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ::close(fd);
        names.append(name);
    }
    return names;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir ours;
    QTemporaryDir peers;
    qputenv("XDG_STATE_HOME", QFile::encodeName(ours.path() + QStringLiteral("/state")));
    QDir().mkpath(ours.path() + QStringLiteral("/P"));
    QDir().mkpath(peers.path() + QStringLiteral("/P"));
    const QString folder = ours.path() + QStringLiteral("/P");
    const QStringList names = makeFiles(folder);
    const QStringList peerNames = makeFiles(peers.path() + QStringLiteral("/P"));

    QList<BatchRenameItem> items;
    QSet<QString> listed;
    for (const QString &name : names) {
        items.append({folder + u'/' + name, false});
        listed.insert(name);
    }
    BatchRenameRule rule;
    rule.name = QStringLiteral("Trip"); // every item to a name no other holds
    const QList<BatchRenameRow> rows = BatchRename::rows(rule, items, listed);

    QElapsedTimer timer;
    timer.start();
    const BatchRename::Outcome outcome = BatchRename::perform(rows);
    const double quendo = timer.nsecsElapsed() / 1e6;
    if (outcome.moves.size() != kItems) {
        BenchReport::skipped(QStringLiteral("batch-rename-perform-20k"),
                             QStringLiteral("renamed %1 of %2").arg(outcome.moves.size()).arg(kItems));
        return 1;
    }

    const QByteArray peerFolder = QFile::encodeName(peers.path() + QStringLiteral("/P/"));
    timer.restart();
    for (int i = 0; i < rows.size(); ++i) {
        const QByteArray from = peerFolder + peerNames.at(i).toUtf8();
        const QByteArray to = peerFolder + rows.at(i).newName.toUtf8();
        ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    }
    const double peer = timer.nsecsElapsed() / 1e6;
    BenchReport::Figure figure;
    figure.name = QStringLiteral("batch-rename-perform-20k");
    figure.ours = quendo;
    figure.peerName = QStringLiteral("renameat2 loop");
    figure.peer = peer;
    figure.note = QStringLiteral("the journal's and the order's price; no goal set");
    BenchReport::report(figure);
    return 0;
}
