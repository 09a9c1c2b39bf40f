#include "platform/NameFit.h"

#include "platform/PathText.h"
#include "platform/WorkerPools.h"

#include <QHash>

#include <QTextBoundaryFinder>

#include <climits>
#include <mutex>
#include <unistd.h>

int NameFit::maxBytes(const QString &folder)
{
    // The limit belongs to the file system: asked once per mount, so typing a name asks
    // nothing of the disk.
    static std::mutex lock;
    static auto &byMount = *new QHash<QString, int>; // never destroyed: workers ask it to the end
    const QString mount = WorkerPools::mountOf(folder);
    if (!mount.isEmpty()) {
        const std::lock_guard guard(lock);
        if (const auto found = byMount.constFind(mount); found != byMount.cend())
            return *found;
    }
    const QByteArray path = PathText::encode(folder);
    const long max = path.isEmpty() ? -1 : ::pathconf(path.constData(), _PC_NAME_MAX);
    const int bytes = max > 0 && max < NAME_MAX ? int(max) : NAME_MAX;
    if (!mount.isEmpty() && max > 0) {
        const std::lock_guard guard(lock);
        byMount.insert(mount, bytes);
    }
    return bytes;
}

QString NameFit::cut(const QString &name, int maxBytes)
{
    if (PathText::encode(name).size() <= maxBytes)
        return name;
    // The longest run of whole characters from the start that fits.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype end = 0;
    qsizetype bytes = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        bytes += PathText::encode(QStringView(name).mid(end, next - end)).size();
        if (bytes > maxBytes)
            break;
        end = next;
    }
    return name.left(end);
}

QString NameFit::fitted(const QString &stem, const std::function<QString(const QString &)> &made, int maxBytes)
{
    QString name = made(stem);
    if (PathText::encode(name).size() <= maxBytes)
        return name;
    const qsizetype spare = maxBytes - PathText::encode(made(QString())).size();
    if (spare <= 0)
        return made(QString());
    return made(cut(stem, int(spare)));
}
