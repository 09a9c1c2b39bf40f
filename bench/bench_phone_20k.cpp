// The iPhone page over a fake phone (a multiplexer, lockdown with its TLS step and file
// service in this process, the phone tests' fake) holding 20,000 items: how long until the
// catalogue is read and the page's first tiles are drawn, and the longest main-thread turn
// for a click, a filter chip, a span, a day's Select and a search keystroke. No other
// program shows this page: every figure stands against its goal alone.
// QUENDO_BENCH_PHONE_ITEMS scales the phone.
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "tools/phone/FakePhone.h"

#include "platform/Defaults.h"
#include "tools/phone/IPhoneBrowser.h"
#include "tools/phone/views/IPhoneView.h"
#include "tools/phone/views/PhoneTileGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <time.h>

namespace {
int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int n = qgetenv(name).toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

QByteArray box(const char *type, const QByteArray &body)
{
    QByteArray size(4, '\0');
    qToBigEndian<quint32>(quint32(8 + body.size()), size.data());
    return size + QByteArray(type, 4) + body;
}

QByteArray movie()
{
    QByteArray header(100, '\0');
    qToBigEndian<quint32>(600, header.data() + 12);
    qToBigEndian<quint32>(45'000, header.data() + 16);
    return box("ftyp", "qt  \0\0\0\0qt  ") + box("moov", box("mvhd", header)) + box("mdat", QByteArray(2000, 'v'));
}

// The main thread's own processor time so far, in milliseconds: on a busy machine the
// wall-clock turn also counts the time other programs held the processor.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double cpuMax = 0; // the longest turn in processor time, of the kind being measured

// One action and the events it queued, as one main-thread turn.
double turn(const std::function<void()> &action)
{
    const double cpuStart = threadCpuMs();
    const double wall = BenchFixtures::timedMs([&] {
        action();
        QCoreApplication::processEvents();
    });
    cpuMax = std::max(cpuMax, threadCpuMs() - cpuStart);
    return wall;
}
} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    // The page keeps its span in the program's settings: a home of the bench's own.
    qputenv("HOME", QFile::encodeName(dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + "/.config"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = envInt("QUENDO_BENCH_PHONE_ITEMS", 20'000);

    FakePhone fake;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QByteArray photo(600, 'j'), shot(400, 'p'), video = movie();
    // Numbered as a camera numbers them: the newest last, in the last folder.
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("/DCIM/%1APPLE/").arg(100 + i / 1000);
        const qint64 born = now - qint64(count - 1 - i) * 500; // about four months of items
        if (i % 10 == 0)
            fake.files.insert(folder + QStringLiteral("IMG_%1.MOV").arg(i, 5, 10, QLatin1Char('0')), {video, born});
        else if (i % 7 == 0)
            fake.files.insert(folder + QStringLiteral("IMG_%1.PNG").arg(i, 5, 10, QLatin1Char('0')), {shot, born});
        else
            fake.files.insert(folder + QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0')), {photo, born});
    }
    fake.attach(FakePhone::Device());

    Defaults defaults(dir.path() + "/defaults.json");
    IPhoneBrowser browser(defaults);
    browser.start();
    if (!BenchFixtures::waitFor([&] { return !browser.phones().isEmpty(); }, 10'000)) {
        BenchReport::skipped(QStringLiteral("phone-20k"), QStringLiteral("the fake phone was not seen"));
        return 1;
    }
    const QString id = browser.phones().constFirst().id;
    const auto state = [&] { return browser.phones().constFirst().state; };

    QElapsedTimer timer;
    timer.start();
    IPhoneView view(browser, id, [] { return nullptr; });
    view.resize(1100, 800);
    view.show();
    // The first tiles: the page shows the first items read while the rest are read.
    if (!BenchFixtures::waitFor([&] { return state() == IPhoneBrowser::Phone::State::ready && view.list()->model()->rowCount() > 0; },
                                120'000)) {
        BenchReport::skipped(QStringLiteral("phone-20k"), QStringLiteral("the catalogue was not read"));
        return 1;
    }
    view.list()->viewport()->repaint();
    const double firstRows = timer.nsecsElapsed() / 1e6;
    const int firstItems = int(browser.items(id).size());
    if (!BenchFixtures::waitFor([&] { return !browser.isReading(id) && state() == IPhoneBrowser::Phone::State::ready; }, 120'000)) {
        BenchReport::skipped(QStringLiteral("phone-20k"), QStringLiteral("the catalogue was not read to its end"));
        return 1;
    }
    QCoreApplication::processEvents();
    const double catalogue = timer.nsecsElapsed() / 1e6;
    const QString onPhone = QStringLiteral("%1 items on the phone").arg(browser.items(id).size());
    BenchReport::against(QStringLiteral("phone-20k-first-tiles"), firstRows, 1000, QStringLiteral("ms"),
                         QStringLiteral("no other program shows this page; %1, the first tiles from %2 items read, the whole "
                                        "catalogue read in %3 ms")
                             .arg(onPhone)
                             .arg(firstItems)
                             .arg(catalogue, 0, 'f', 0));
    BenchReport::shown(QStringLiteral("phone-20k-catalogue"), catalogue, QStringLiteral("ms"),
                       QStringLiteral("the whole catalogue read, its tiles shown as it came; %1").arg(onPhone));

    // Chips, spans and clicks, each a turn of its own; the longest of each kind.
    const PhoneLibrary::Filter chips[] = {PhoneLibrary::Filter::all, PhoneLibrary::Filter::photos, PhoneLibrary::Filter::videos,
                                          PhoneLibrary::Filter::screenshots, PhoneLibrary::Filter::notOnComputer};
    QComboBox *spans = view.spanBox();
    double chipMax = 0, spanMax = 0, clickMax = 0, dayMax = 0;
    double chipCpu = 0, spanCpu = 0, clickCpu = 0, dayCpu = 0;
    for (int round = 0; round < 2; ++round)
        for (PhoneLibrary::Filter chip : chips)
            chipMax = std::max(chipMax, turn([&view, chip] { view.chip(chip)->click(); }));
    chipCpu = std::exchange(cpuMax, 0);
    for (int round = 0; round < 2; ++round)
        for (int i : {2, 1, 0})
            spanMax = std::max(spanMax, turn([spans, i] { spans->setCurrentIndex(i); }));
    spanCpu = std::exchange(cpuMax, 0);
    spans->setCurrentIndex(2); // everything: the whole phone on the page
    view.chip(PhoneLibrary::Filter::all)->click();
    QCoreApplication::processEvents();
    PhoneTileGrid *grid = view.list();
    const auto press = [grid](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &event);
    };
    for (int i = 0; i < 20; ++i) {
        const QPoint at = grid->visualRect(grid->model()->index(i * 3 % 30, 0)).center();
        clickMax = std::max(clickMax, turn([&] {
                                press(QEvent::MouseButtonPress, at, Qt::LeftButton);
                                press(QEvent::MouseButtonRelease, at, Qt::NoButton);
                                grid->viewport()->repaint();
                            }));
    }
    clickCpu = std::exchange(cpuMax, 0);
    // A day's Select on a large day, then on the whole list: every tile of the phone picked.
    for (int round = 0; round < 4; ++round)
        for (QPushButton *button : grid->viewport()->findChildren<QPushButton *>())
            if (button->isVisible())
                dayMax = std::max(dayMax, turn([button, grid] {
                                      button->click();
                                      grid->viewport()->repaint();
                                  }));
    dayCpu = std::exchange(cpuMax, 0);
    // A search keystroke: the page's lists made again for the words, the reading of the
    // screenshots' words starting behind it.
    double keyMax = 0;
    QString typed;
    for (const QChar c : QStringLiteral("gate")) {
        typed += c;
        keyMax = std::max(keyMax, turn([&] {
                              browser.setQuery(typed);
                              grid->viewport()->repaint();
                          }));
    }
    const double keyCpu = std::exchange(cpuMax, 0);
    const struct {
        const char *name;
        double wall, cpu;
    } turns[] = {{"chip", chipMax, chipCpu},     {"span", spanMax, spanCpu},          {"click", clickMax, clickCpu},
                 {"day-select", dayMax, dayCpu}, {"search-keystroke", keyMax, keyCpu}};
    // Both figures of each turn: its wall time, and the main thread's own processor time
    // in it, which other programs on a busy machine do not lengthen.
    for (const auto &one : turns) {
        BenchReport::against(QStringLiteral("phone-20k-%1-turn").arg(QLatin1String(one.name)), one.wall, 16, QStringLiteral("ms"),
                             QStringLiteral("no other program shows this page; the longest main-thread turn (%1 ms of it the "
                                            "thread's own processor time); %2")
                                 .arg(one.cpu, 0, 'f', 1)
                                 .arg(onPhone));
        BenchReport::against(QStringLiteral("phone-20k-%1-turn-cpu").arg(QLatin1String(one.name)), one.cpu, 16, QStringLiteral("ms"),
                             QStringLiteral("no other program shows this page; the main thread's own processor time in its "
                                            "longest turn; %1")
                                 .arg(onPhone));
    }
    return 0;
}
