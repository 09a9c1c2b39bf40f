/*
 * Reads the tools one after another into a single list, which separate passes then complete.
 * read() appends in the enum's tool order, so settle() has nothing to move in such a list before
 * it works out who needs whom; measure() fills absent sizes on several threads. A Parts object
 * passes through read() into the npm scan and paces the early hand-outs.
 */
#include "tools/packages/PackageReport.h"

#include "tools/packages/PackageFiles.h"
#include "tools/packages/PackageSources.h"

#include "platform/WorkerPools.h"

#include <QHash>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

// m_next copies m_wait, which works because the class declares m_wait first. A negative firstMs
// becomes 0 and doubling keeps it 0, so a part is then due at every call.
PackageReport::Parts::Parts(std::function<void(QList<Package>)> hand, qint64 firstMs)
    : m_hand(std::move(hand)), m_wait(std::max<qint64>(0, firstMs)), m_next(m_wait)
{
    m_clock.start();
}

bool PackageReport::Parts::due(qsizetype stillToRead) const
{
    return m_clock.elapsed() >= m_next || (m_handed == 0 && stillToRead >= kLongRead);
}

void PackageReport::Parts::hand(QList<Package> soFar)
{
    // A list that has not grown, or is empty, leaves the wait as it was, so a part that is due
    // stays due until more packages arrive.
    if (soFar.size() <= m_handed)
        return;
    m_handed = soFar.size();
    m_hand(std::move(soFar));
    // Each part costs the page a turn and the reader a digest: they come ever further apart.
    m_wait *= 2;
    // The clock is read after the hand-out, so the time that took does not shorten the wait: with
    // firstMs 300 and a hand-out ending at 320, the next part is due at 320 + 600 = 920.
    m_next = m_clock.elapsed() + m_wait;
}

QList<Package> PackageReport::read(const PackageSources &sources, Parts *parts)
{
    QList<Package> packages;
    const auto handSoFar = [&] {
        if (parts && parts->due())
            parts->hand(packages);
    };
    for (const QString &prefix : sources.homebrew)
        packages += readHomebrew(prefix);
    handSoFar();
    packages += readNpm(sources.npm, parts, packages);
    handSoFar();
    packages += readPip(sources.pip, sources.systemRoot);
    packages += readPipx(sources.pipx);
    handSoFar();
    if (sources.cargo)
        packages += readCargo(*sources.cargo);
    packages += readGems(sources.gems);
    if (sources.goBin)
        packages += readGo(*sources.goBin);
    // Callers compare handed() with this list's length to learn whether the last part was already
    // whole; that holds only while this function does nothing but append.
    return packages;
}

QList<Package> PackageReport::readGo(const QString &goBin)
{
    QList<Package> packages;
    for (const QString &name : PackageFiles::listNames(goBin)) {
        const QString path = PackageFiles::join(goBin, name);
        if (PackageFiles::isFolder(path))
            continue;
        // `installed` is set before `lastRun`, which is read with it. No `needs` are recorded, so
        // settle() derives no dependents for Go programs.
        Package package;
        package.tool = PackageTool::go;
        package.name = name;
        package.size = PackageFiles::allocatedSize(path);
        package.installed = PackageFiles::installedDate(path);
        package.askedFor = true;
        package.location = path;
        package.commands = {PackageCommand{name, true}};
        package.lastRun = Package::LastRun::read({path}, package.installed);
        packages << package;
    }
    return packages;
}

QString PackageReport::nameKey(PackageTool tool, const QString &name)
{
    // Case is folded for every tool, the separators for pip alone: "Foo_Bar.x" becomes "foo-bar-x"
    // there and "foo_bar.x" elsewhere.
    QString key = name.toLower();
    if (tool == PackageTool::pip) {
        key.replace(QLatin1Char('_'), QLatin1Char('-'));
        key.replace(QLatin1Char('.'), QLatin1Char('-'));
    }
    return key;
}

QList<Package> PackageReport::settle(QList<Package> packages)
{
    // The scans hand their packages in tool order already, and a report of 50,000 packages is
    // settled at every phase of a read: they are settled where they lie, moved only when a
    // list comes in another order.
    const auto place = [](PackageTool tool) { return PackageTools::all().indexOf(tool); };
    const auto byTool = [&place](const Package &a, const Package &b) { return place(a.tool) < place(b.tool); };
    if (!std::is_sorted(packages.cbegin(), packages.cend(), byTool))
        std::stable_sort(packages.begin(), packages.end(), byTool);
    for (qsizetype from = 0; from < packages.size();) {
        const PackageTool tool = packages.at(from).tool;
        qsizetype to = from;
        // Maps a needed package's key to the names that need it: if pip's "app" needs "Foo_Bar",
        // the entry "foo-bar" holds "app", and the package "foo-bar" gets it as `neededBy`.
        QHash<QString, QStringList> dependents;
        for (; to < packages.size() && packages.at(to).tool == tool; ++to)
            for (const QString &need : packages.at(to).needs)
                dependents[nameKey(tool, need)] << packages.at(to).name;
        if (!dependents.isEmpty())
            for (qsizetype i = from; i < to; ++i) {
                // A list filled earlier stays, so a report can be settled again after measuring
                // without repeating this work.
                if (!packages.at(i).neededBy.isEmpty())
                    continue;
                QStringList names = dependents.value(nameKey(tool, packages.at(i).name));
                std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a < b; });
                packages[i].neededBy = names;
            }
        from = to;
    }
    return packages;
}

QList<Package> PackageReport::measure(QList<Package> packages, const std::atomic_bool *cancelled)
{
    QList<int> open;
    for (int i = 0; i < packages.size(); ++i)
        if (!packages[i].size)
            open << i;
    if (open.isEmpty())
        return packages;
    // Package folders are many and mostly small: each is walked on one thread, several side by side.
    QThreadPool *const pool = WorkerPools::pool(WorkerPools::Pool::PackageMeasure);
    // Detached once here, so the threads below each write their own element only.
    Package *const data = packages.data();
    // Blocks until every index is done, which keeps `packages` alive under the raw pointer; each
    // index occurs once in `open`, so no two threads share an element.
    QtConcurrent::blockingMap(pool, open, [data, cancelled](int index) {
        // Checked before each folder only: a walk already begun runs to its end.
        if (cancelled && cancelled->load())
            return;
        Package &package = data[index];
        package.size = PackageFiles::folderSize(package.measure.value_or(package.location));
    });
    return packages;
}
