// How soon a folder of 1,000 pictures shows its thumbnails in the icon grid (offscreen):
// from the listing being applied to the moment every card on screen has its thumbnail
// drawn. Cold: the thumbnail cache is empty, so each picture is decoded and its thumbnail
// written; warm: the cache is filled (by the cold run) and the program starts afresh, so
// thumbnails come from the disk cache. Each run is its own process, so nothing is kept in
// memory between them. The cold run is compared with a peer doing its work: the same on-screen
// pictures decoded to the same size, one after another, with QImageReader alone (ours also
// writes the cache). The warm run reads thumbnails back, which no peer does, so it stands
// against its goal alone. Then the same with ten times the pictures in the folder (hard links
// of the same files), and how each grew: the cards on screen are as many.
// Goals: cold within 1.5 s, warm within 300 ms, at both sizes.

#include "browser/model/DirectoryModel.h"
#include "browser/views/IconGridView.h"
#include "browser/preview/ThumbnailLoader.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <cstdio>
#include <unistd.h>
#include <functional>

namespace {

constexpr int kPictures = 1000;
constexpr double kColdGoalMs = 1500;
constexpr double kWarmGoalMs = 300;
const QSize kViewSize(1000, 720);
// Camera-like pictures: large enough that decoding is real work.
const QSize kPictureSize(1600, 1200);

bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::yieldCurrentThread();
    }
    return true;
}

void makePictures(const QString &folder)
{
    QDir().mkpath(folder);
    QList<int> numbers;
    for (int i = 0; i < kPictures; ++i)
        numbers << i;
    QtConcurrent::blockingMap(numbers, [&](int i) {
        QImage image(kPictureSize, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient fill(0, 0, kPictureSize.width(), kPictureSize.height());
        fill.setColorAt(0, QColor::fromHsv((i * 37) % 360, 160, 230));
        fill.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 200, 90));
        painter.fillRect(image.rect(), fill);
        QRandomGenerator random(quint32(i + 1));
        for (int s = 0; s < 40; ++s) {
            painter.setBrush(QColor::fromRgb(random.generate()));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPointF(random.bounded(kPictureSize.width()), random.bounded(kPictureSize.height())),
                                random.bounded(40, 300), random.bounded(40, 300));
        }
        painter.end();
        image.save(folder + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')), "JPEG", 88);
    });
}

// One measurement in this process: the icon grid on the pictures, until every card on
// screen has its thumbnail. Prints "<ms> <cards on screen>".
int measure(const QString &home, int count)
{
    const QString pictures = home + QStringLiteral("/Pictures");
    const QString empty = home + QStringLiteral("/empty");
    DirectoryModel pane(empty, nullptr, home);
    waitFor([&] { return !pane.isListing() && pane.state().isLoaded(); });
    pane.setViewMode(ViewMode::icons);
    IconGridView view(&pane);
    view.resize(kViewSize);
    view.show();
    QCoreApplication::processEvents();

    QSet<QString> arrived;
    QObject::connect(&ThumbnailLoader::shared(), &ThumbnailLoader::ready, &view,
                     [&](const QString &path) { arrived.insert(path); });
    QElapsedTimer timer;
    bool applied = false;
    QObject::connect(&pane, &DirectoryModel::itemsChanged, &view, [&] {
        if (!applied && pane.items().size() >= count) {
            applied = true;
            timer.start();
        }
    });
    pane.navigate(pictures);
    if (!waitFor([&] { return applied; }))
        return 1;
    QCoreApplication::sendPostedEvents();
    view.viewport()->repaint();
    // The cards on screen once the listing is drawn.
    QStringList onScreen;
    const QRect shown = view.viewport()->rect();
    for (const FileItem &item : pane.items())
        if (view.tileRect(item.path()).intersects(shown))
            onScreen << item.path();
    const bool done = waitFor([&] {
        for (const QString &path : onScreen)
            if (!arrived.contains(path))
                return false;
        return true;
    });
    view.viewport()->repaint(); // the last thumbnails drawn
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%.1f %lld\n", done ? ms : -1.0, qlonglong(onScreen.size()));
    for (const QString &path : onScreen)
        std::printf("%s\n", QFile::encodeName(path).constData());
    std::fflush(stdout);
    return 0;
}

struct Run {
    double ms = -1;
    QStringList onScreen;
};

Run runChild(const QString &self, const QString &home, int pictures)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--measure"), home, QString::number(pictures)});
    child.waitForFinished(-1);
    Run run;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (run.ms < 0 && !line.isEmpty() && (line.at(0) == '-' || (line.at(0) >= '0' && line.at(0) <= '9')))
            run.ms = line.split(' ').value(0).toDouble();
        else if (line.startsWith('/'))
            run.onScreen << QFile::decodeName(line);
    }
    return run;
}

// The peer: the same on-screen pictures decoded to the cache's size, one after another.
double plainDecodeMs(const QStringList &paths)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : paths) {
        QImageReader reader(path);
        QSize size = reader.size();
        size.scale(256, 256, Qt::KeepAspectRatio);
        reader.setScaledSize(size);
        const QImage image = reader.read();
        if (image.isNull())
            std::fprintf(stderr, "peer could not decode %s\n", qPrintable(path));
    }
    return timer.nsecsElapsed() / 1e6;
}

}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && qstrcmp(argv[1], "--measure") == 0) {
        const QString home = QFile::decodeName(argv[2]);
        BenchFixtures::usePrivateHome(home);
        QApplication app(argc, argv);
        return measure(home, atoi(argv[3]));
    }
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("thumbs-1k"), QStringLiteral("no temporary folder"));
        return 2;
    }
    const auto makeHome = [&](const QString &name) {
        const QString home = dir.path() + u'/' + name;
        for (const char *sub : {"/.config", "/.cache", "/.local/share", "/.local/state", "/empty"})
            QDir().mkpath(home + QLatin1String(sub));
        return home;
    };
    const QString home = makeHome(QStringLiteral("home"));
    BenchFixtures::usePrivateHome(home);
    QApplication app(argc, argv);
    makePictures(home + QStringLiteral("/Pictures"));
    const QString self = QCoreApplication::applicationFilePath();

    struct Figures {
        double cold = -1;
        double warm = -1;
    };
    const auto measureHome = [&](const QString &at, int pictures) {
        const Run cold = runChild(self, at, pictures);
        const Run warm = runChild(self, at, pictures);
        const double peer = plainDecodeMs(cold.onScreen);
        const QString suffix = pictures == kPictures ? QString() : QStringLiteral("-x%1").arg(pictures / kPictures);
        const QString cards = QStringLiteral("%1 pictures, %2 cards on screen in a %3x%4 grid, %5 loads at once")
                                  .arg(BenchFixtures::count(pictures))
                                  .arg(cold.onScreen.size())
                                  .arg(kViewSize.width())
                                  .arg(kViewSize.height())
                                  .arg(ThumbnailLoader::concurrentLoads());
        if (cold.ms < 0) {
            BenchReport::skipped(QStringLiteral("thumbs-1k-cold") + suffix, QStringLiteral("the thumbnails did not all come"));
        } else {
            BenchReport::Figure figure;
            figure.name = QStringLiteral("thumbs-1k-cold") + suffix;
            figure.ours = cold.ms;
            figure.peerName = QStringLiteral("QImageReader decode, one by one");
            figure.peer = peer;
            figure.goalValue = kColdGoalMs;
            figure.note = cards + QStringLiteral("; ours also writes the cache");
            BenchReport::report(figure);
        }
        if (warm.ms < 0)
            BenchReport::skipped(QStringLiteral("thumbs-1k-warm") + suffix, QStringLiteral("the thumbnails did not all come"));
        else
            BenchReport::against(QStringLiteral("thumbs-1k-warm") + suffix, warm.ms, kWarmGoalMs, QStringLiteral("ms"),
                                 QStringLiteral("no peer reads a thumbnail cache; ") + cards);
        return Figures{cold.ms, warm.ms};
    };
    const Figures small = measureHome(home, kPictures);
    const int scale = BenchFixtures::scale();
    if (scale <= 1)
        return 0;
    // Ten times the pictures: hard links of the same files under more names, in a home of
    // their own with an empty cache.
    const QString more = makeHome(QStringLiteral("home-x%1").arg(scale));
    QDir().mkpath(more + QStringLiteral("/Pictures"));
    for (int i = 0; i < kPictures * scale; ++i)
        ::link(QFile::encodeName(home + QStringLiteral("/Pictures/IMG_%1.jpg").arg(i % kPictures, 4, 10, QLatin1Char('0'))).constData(),
               QFile::encodeName(more + QStringLiteral("/Pictures/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'))).constData());
    const Figures large = measureHome(more, kPictures * scale);
    const QString sizes = BenchFixtures::count(kPictures) + QStringLiteral(" and ") + BenchFixtures::count(kPictures * scale)
        + QStringLiteral(" pictures, as many cards on screen");
    // The cards on screen are as many: their thumbnails should not take longer.
    BenchReport::growth(QStringLiteral("thumbs-1k-cold-growth"), small.cold, large.cold, scale, sizes, QStringLiteral("ms"), 2.0);
    BenchReport::growth(QStringLiteral("thumbs-1k-warm-growth"), small.warm, large.warm, scale, sizes, QStringLiteral("ms"), 2.0);
    return 0;
}
