// Start-up as the user sees it, timed from outside the same way for every program: each is
// started on a screen of its own (a private Xvfb) and the screen is read every few
// milliseconds, from the start of the process to
//   window: the first picture in which 1 % of the screen is no longer black;
//   list:   the first picture in which half the pixels by which the folder's final picture
//           differs from the same program's picture of an empty folder of the same name
//           already look final (the top of the list is drawn as it stays).
// Programs: the `quendo` built beside this benchmark, a bare Qt Widgets window
// (bench/floor/bare_window.cpp: the floor for any Qt program here) and pcmanfm-qt, all on
// a 200-file folder, warm (one unmeasured start each first), run in turn, median of five.
// Each run has a fresh home with every XDG folder inside it, one session bus is shared by
// all runs (as a desktop's would be), and the program's process group is ended after it.
// Goals: Quendo's first window within 1.3 x the bare window's, warm and cold (the page cache,
// dentries and inodes dropped before each cold run of either, as root), its folder on screen
// in under 0.35 x pcmanfm-qt's. Then a folder of 100,000 entries on screen from the start, warm and cold
// (the page cache, dentries and inodes dropped before each run, as root), pcmanfm-qt beside
// it: within 0.3 s warm and 0.5 s cold; its first screen of rows within 0.2 s warm and 0.4 s
// cold; its whole sorted listing (the screen's last change; and the list's region alone, the
// rows and their scroll bar, since what changes last is the folders' sizes beside it) within
// 0.35 s warm and 0.5 s cold. QUENDO_BENCH_STARTUP_RUNS sets the runs;
// QUENDO_BENCH_STARTUP_100K=-1 leaves the large folder out, QUENDO_BENCH_STARTUP_SMALL=-1 the small one,
// QUENDO_BENCH_STARTUP_COLD=-1 its cold runs; QUENDO_PROGRAM names another quendo;
// QUENDO_BENCH_STARTUP_TRACE prints every change of the large folder's runs.
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#if __has_include(<X11/extensions/XShm.h>) && defined(QUENDO_BENCH_XSHM)
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#define STARTUP_XSHM 1
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int kFiles = 200;
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr int kGrabEveryMs = 4;
constexpr double kSettleSeconds = 1.5;
constexpr double kTimeoutSeconds = 40;
constexpr int kNoisePixels = 40;
constexpr double kListShare = 0.5;
constexpr int kFewestListPixels = 2000;
constexpr double kWindowGoalRatio = 1.3;
constexpr double kListGoalRatio = 0.35;
constexpr int kManyFiles = 100000;
constexpr double kManyWarmGoalMs = 300;
constexpr double kManyColdGoalMs = 500;
// The first screen of rows, in whatever order, before the listing ends.
constexpr double kManyRowsWarmGoalMs = 200;
constexpr double kManyWholeWarmGoalMs = 350;
constexpr double kManyRowsColdGoalMs = 400;

double nowSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Whole-screen pictures of the private display, through shared memory where it is built.
class Screen {
public:
    explicit Screen(const QByteArray &display)
    {
        m_display = XOpenDisplay(display.constData());
        if (!m_display)
            return;
        const int screen = DefaultScreen(m_display);
        m_root = RootWindow(m_display, screen);
        m_width = DisplayWidth(m_display, screen);
        m_height = DisplayHeight(m_display, screen);
#ifdef STARTUP_XSHM
        if (XShmQueryExtension(m_display)) {
            m_image = XShmCreateImage(m_display, DefaultVisual(m_display, screen), DefaultDepth(m_display, screen), ZPixmap,
                                      nullptr, &m_shm, m_width, m_height);
            if (m_image && m_image->bits_per_pixel == 32) {
                m_shm.shmid = shmget(IPC_PRIVATE, size_t(m_image->bytes_per_line) * m_height, IPC_CREAT | 0600);
                m_shm.shmaddr = m_image->data = static_cast<char *>(shmat(m_shm.shmid, nullptr, 0));
                m_shm.readOnly = False;
                XShmAttach(m_display, &m_shm);
                XSync(m_display, False);
                shmctl(m_shm.shmid, IPC_RMID, nullptr);
            } else if (m_image) {
                XDestroyImage(m_image);
                m_image = nullptr;
            }
        }
#endif
        m_pixels.resize(size_t(m_width) * m_height);
    }
    ~Screen()
    {
#ifdef STARTUP_XSHM
        if (m_image) {
            XShmDetach(m_display, &m_shm);
            shmdt(m_shm.shmaddr);
            m_image->data = nullptr;
            XDestroyImage(m_image);
        }
#endif
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display != nullptr; }
    size_t pixelCount() const { return m_pixels.size(); }

    // The screen now, one 0x00RRGGBB value a pixel.
    const std::vector<quint32> &grab()
    {
        XImage *image = nullptr;
#ifdef STARTUP_XSHM
        if (m_image && XShmGetImage(m_display, m_root, m_image, 0, 0, AllPlanes))
            image = m_image;
#endif
        XImage *own = image ? nullptr : XGetImage(m_display, m_root, 0, 0, unsigned(m_width), unsigned(m_height), AllPlanes, ZPixmap);
        if (own)
            image = own;
        if (image && image->bits_per_pixel == 32) {
            for (int y = 0; y < m_height; ++y) {
                const auto *row = reinterpret_cast<const quint32 *>(image->data + size_t(y) * image->bytes_per_line);
                quint32 *out = m_pixels.data() + size_t(y) * m_width;
                for (int x = 0; x < m_width; ++x)
                    out[x] = row[x] & 0x00FFFFFFu;
            }
        }
        if (own)
            XDestroyImage(own);
        return m_pixels;
    }

private:
    Display *m_display = nullptr;
    Window m_root = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<quint32> m_pixels;
#ifdef STARTUP_XSHM
    XImage *m_image = nullptr;
    XShmSegmentInfo m_shm{};
#endif
};

// A child process in a process group of its own, ended with its group.
class Child {
public:
    Child() = default;
    Child(const QByteArray &program, const QList<QByteArray> &arguments, const QList<QByteArray> &environment,
          int keepFd = -1)
    {
        std::vector<char *> argv{const_cast<char *>(program.constData())};
        for (const QByteArray &argument : arguments)
            argv.push_back(const_cast<char *>(argument.constData()));
        argv.push_back(nullptr);
        std::vector<char *> envp;
        for (const QByteArray &entry : environment)
            envp.push_back(const_cast<char *>(entry.constData()));
        envp.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            setpgid(0, 0);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            if (!qEnvironmentVariableIsSet("QUENDO_BENCH_STARTUP_STDERR"))
                dup2(null, 2);
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != keepFd)
                    close(fd);
            execve(program.constData(), argv.data(), environment.isEmpty() ? environ : envp.data());
            _exit(127);
        }
        if (m_pid > 0)
            setpgid(m_pid, m_pid);
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child() { end(); }
    pid_t pid() const { return m_pid; }
    bool running()
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            return false;
        }
        return !m_exited;
    }
    void end()
    {
        if (m_pid <= 0)
            return;
        kill(-m_pid, SIGTERM);
        for (int i = 0; i < 300 && running(); ++i)
            usleep(10000);
        kill(-m_pid, SIGKILL);
        if (!m_exited)
            waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
};

// What one start showed: when the window came, and every change of the screen after it.
struct Recording {
    double window = -1;
    std::vector<quint32> first;     // the first picture
    struct Change {
        double at = 0;
        std::vector<std::pair<quint32, quint32>> pixels; // (index, value)
    };
    std::vector<Change> changes;
    std::vector<quint32> last;      // the picture it settled on
    bool settled = false;
};

struct Program {
    QString name;
    QByteArray path;
    QList<QByteArray> arguments;    // the folder is added last
    std::function<void(const QString &home)> prepare;
    // Where its file list and the list's scroll bar are on the bench's screen, at the size
    // its window takes in a fresh home; empty when not known.
    QRect listRegion;
};

class Harness {
public:
    Harness(const QString &base) : m_base(base) {}
    ~Harness()
    {
        m_screen.reset();
        m_bus.reset();
        m_xvfb.reset();
    }

    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            m_error = QStringLiteral("no Xvfb");
            return false;
        }
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return false;
        m_xvfb = std::make_unique<Child>(QFile::encodeName(xvfb),
                                         QList<QByteArray>{"-displayfd", QByteArray::number(pipeFds[1]), "-screen", "0",
                                                           QByteArray::number(kScreenWidth) + 'x'
                                                               + QByteArray::number(kScreenHeight) + "x24",
                                                           "-nolisten", "tcp", "-br", "-noreset"},
                                         QList<QByteArray>{}, pipeFds[1]);
        close(pipeFds[1]);
        QByteArray number;
        char c = 0;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeFds[0]);
        if (number.isEmpty()) {
            m_error = QStringLiteral("Xvfb did not start");
            return false;
        }
        m_display = ':' + number;
        m_screen = std::make_unique<Screen>(m_display);
        if (!m_screen->isOpen()) {
            m_error = QStringLiteral("cannot open the private display");
            return false;
        }
        // One session bus for every run, as a desktop session has.
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        m_busAddress = "disabled:";
        if (!daemon.isEmpty()) {
            int busPipe[2];
            if (pipe(busPipe) == 0) {
                m_bus = std::make_unique<Child>(QFile::encodeName(daemon),
                                                QList<QByteArray>{"--session", "--nofork", "--nopidfile",
                                                                  "--print-address=" + QByteArray::number(busPipe[1])},
                                                QList<QByteArray>{}, busPipe[1]);
                close(busPipe[1]);
                QByteArray address;
                while (read(busPipe[0], &c, 1) == 1 && c != '\n')
                    address += c;
                close(busPipe[0]);
                if (!address.isEmpty())
                    m_busAddress = address;
            }
        }
        return true;
    }
    QString error() const { return m_error; }

    // One start of `program` on `folder`, recorded until it settles.
    Recording run(const Program &program, const QString &folder)
    {
        Recording recording;
        const QString home = m_base + QStringLiteral("/home-") + QString::number(++m_runs);
        for (const char *sub : {"/.config", "/.cache", "/.local/share", "/.local/state", "/run"})
            QDir().mkpath(home + QLatin1String(sub));
        QFile::setPermissions(home + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (program.prepare)
            program.prepare(home);
        const QList<QByteArray> environment{
            "PATH=" + qgetenv("PATH"), "HOME=" + QFile::encodeName(home),
            "XDG_CONFIG_HOME=" + QFile::encodeName(home) + "/.config", "XDG_CACHE_HOME=" + QFile::encodeName(home) + "/.cache",
            "XDG_DATA_HOME=" + QFile::encodeName(home) + "/.local/share",
            "XDG_STATE_HOME=" + QFile::encodeName(home) + "/.local/state", "XDG_RUNTIME_DIR=" + QFile::encodeName(home) + "/run",
            "DISPLAY=" + m_display, "DBUS_SESSION_BUS_ADDRESS=" + m_busAddress, "LANG=C.UTF-8", "QT_QPA_PLATFORM=xcb"};

        waitForBlank();
        std::vector<quint32> previous = m_screen->grab();
        const size_t pixels = previous.size();
        const double start = nowSeconds();
        Child child(program.path, program.arguments + QList<QByteArray>{QFile::encodeName(folder)}, environment);
        double lastChange = start;
        double next = start;
        while (true) {
            next += kGrabEveryMs / 1000.0;
            const double wait = next - nowSeconds();
            if (wait > 0)
                usleep(useconds_t(wait * 1e6));
            const double at = nowSeconds() - start;
            const std::vector<quint32> &now = m_screen->grab();
            if (std::memcmp(now.data(), previous.data(), pixels * sizeof(quint32)) != 0) {
                Recording::Change change;
                change.at = at;
                for (size_t i = 0; i < pixels; ++i)
                    if (now[i] != previous[i])
                        change.pixels.emplace_back(quint32(i), now[i]);
                if (recording.window < 0) {
                    const size_t lit = size_t(std::count_if(now.begin(), now.end(), [](quint32 p) { return p != 0; }));
                    if (lit * 100 >= pixels) {
                        recording.window = at;
                        recording.first = now;
                        change.pixels.clear(); // the first picture stands whole
                    }
                }
                if (recording.window >= 0) {
                    if (int(change.pixels.size()) > kNoisePixels)
                        lastChange = nowSeconds();
                    if (!change.pixels.empty())
                        recording.changes.push_back(std::move(change));
                }
                previous = now;
            }
            const double since = nowSeconds();
            if (recording.window >= 0 && since - lastChange >= kSettleSeconds) {
                recording.settled = true;
                break;
            }
            if (since - start > kTimeoutSeconds || !child.running())
                break;
        }
        recording.last = previous;
        child.end();
        QDir(home).removeRecursively();
        return recording;
    }

private:
    void waitForBlank()
    {
        for (int i = 0; i < 500; ++i) {
            const std::vector<quint32> &now = m_screen->grab();
            if (std::all_of(now.begin(), now.end(), [](quint32 p) { return p == 0; }))
                return;
            usleep(10000);
        }
    }

    QString m_base;
    QString m_error;
    QByteArray m_display;
    QByteArray m_busAddress;
    std::unique_ptr<Child> m_xvfb;
    std::unique_ptr<Child> m_bus;
    std::unique_ptr<Screen> m_screen;
    int m_runs = 0;
};

// When the screen last changed by more than noise: everything the start shows is in by then,
// a long folder's whole listing too (its scroll bar takes the length of the whole).
std::optional<double> settledTime(const Recording &run)
{
    if (run.window < 0 || !run.settled)
        return std::nullopt;
    double at = run.window;
    for (const Recording::Change &change : run.changes)
        if (int(change.pixels.size()) > kNoisePixels)
            at = change.at;
    return at;
}

// When the list's region last changed by more than noise: the rows and the scroll bar, which
// tell the whole sorted listing from the first screenful, stood as they stay from then on.
std::optional<double> listRegionTime(const Recording &run, const QRect &region)
{
    if (run.window < 0 || !run.settled || region.isEmpty())
        return std::nullopt;
    double at = run.window;
    for (const Recording::Change &change : run.changes) {
        const auto inside = std::count_if(change.pixels.begin(), change.pixels.end(), [&](const auto &pixel) {
            return region.contains(int(pixel.first % kScreenWidth), int(pixel.first / kScreenWidth));
        });
        if (inside > kNoisePixels)
            at = change.at;
    }
    return at;
}

// When the folder's list was on screen as it stays: the first moment half the pixels that
// tell this folder from the empty one (the calibration) showed their final colour. With
// `anyRows`, when rows were first on screen at all, in whatever order: the first moment half
// of those pixels no longer showed the empty folder.
std::optional<double> listTime(const Recording &run, const std::vector<quint32> &empty, bool anyRows = false)
{
    if (run.window < 0 || run.last.size() != empty.size())
        return std::nullopt;
    std::vector<char> mask(empty.size(), 0);
    size_t masked = 0;
    for (size_t i = 0; i < empty.size(); ++i)
        if (empty[i] != run.last[i]) {
            mask[i] = 1;
            ++masked;
        }
    if (masked < size_t(kFewestListPixels))
        return std::nullopt;
    const auto shown = [&](size_t i, quint32 value) { return anyRows ? value != empty[i] : value == run.last[i]; };
    std::vector<quint32> state = run.first;
    size_t final = 0;
    for (size_t i = 0; i < state.size(); ++i)
        final += mask[i] && shown(i, state[i]);
    if (double(final) >= kListShare * double(masked))
        return run.window;
    for (const Recording::Change &change : run.changes) {
        for (const auto &[index, value] : change.pixels) {
            if (mask[index]) {
                final -= shown(index, state[index]);
                final += shown(index, value);
            }
            state[index] = value;
        }
        if (double(final) >= kListShare * double(masked))
            return change.at;
    }
    return std::nullopt;
}

// With QUENDO_BENCH_STARTUP_PICTURES naming a folder, the pictures a run settled on are kept
// there, to see what was timed.
void keepPicture(const std::vector<quint32> &pixels, const QString &name)
{
    const QString folder = qEnvironmentVariable("QUENDO_BENCH_STARTUP_PICTURES");
    if (folder.isEmpty() || pixels.size() != size_t(kScreenWidth) * kScreenHeight)
        return;
    QDir().mkpath(folder);
    QImage image(reinterpret_cast<const uchar *>(pixels.data()), kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    image.save(folder + u'/' + QString(name).replace(u' ', u'-') + QStringLiteral(".png"));
}

// With QUENDO_BENCH_STARTUP_TRACE set, each change of a run is printed with its time, its
// size and the box around it, to see what the screen did last.
void traceChanges(const Recording &run, const QString &name, const QRect &listRegion)
{
    if (!qEnvironmentVariableIsSet("QUENDO_BENCH_STARTUP_TRACE"))
        return;
    std::printf("trace %s: window at %.0f ms\n", qPrintable(name), run.window * 1000);
    std::vector<quint32> state = run.first;
    for (const Recording::Change &change : run.changes) {
        int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
        size_t inList = 0;
        for (const auto &pixel : change.pixels) {
            const int x = int(pixel.first % kScreenWidth);
            const int y = int(pixel.first / kScreenWidth);
            inList += listRegion.contains(x, y);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        std::printf("trace %s: %.0f ms, %zu pixels (%zu in the list), x %d-%d, y %d-%d\n", qPrintable(name),
                    change.at * 1000, change.pixels.size(), inList, left, right, top, bottom);
        for (const auto &pixel : change.pixels)
            state[pixel.first] = pixel.second;
        if (int(change.pixels.size()) > kNoisePixels)
            keepPicture(state, QStringLiteral("%1-%2ms").arg(name).arg(int(change.at * 1000), 4, 10, QLatin1Char('0')));
    }
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = qEnvironmentVariableIntValue("QUENDO_BENCH_STARTUP_RUNS") > 0
        ? qEnvironmentVariableIntValue("QUENDO_BENCH_STARTUP_RUNS")
        : 5;
    const QString here = QCoreApplication::applicationDirPath();
    const QString quendo = qEnvironmentVariableIsSet("QUENDO_PROGRAM") ? qEnvironmentVariable("QUENDO_PROGRAM")
                                                                       : here + QStringLiteral("/../quendo");
    const QString bare = here + QStringLiteral("/startup_bare_window");
    if (!QFile::exists(quendo) || !QFile::exists(bare)) {
        BenchReport::skipped(QStringLiteral("startup"), QStringLiteral("quendo or the bare window is not built"));
        return 1;
    }
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("startup"), QStringLiteral("no temporary folder"));
        return 1;
    }
    // The folder, and an empty one of the same name for the calibration.
    const QString folder = dir.path() + QStringLiteral("/fixture/Reports");
    const QString empty = dir.path() + QStringLiteral("/empty/Reports");
    QDir().mkpath(folder);
    QDir().mkpath(empty);
    for (int i = 1; i <= kFiles; ++i) {
        QFile file(folder + QStringLiteral("/file-%1.txt").arg(i, 6, 10, QLatin1Char('0')));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray("file ") + QByteArray::number(i) + '\n');
    }

    Harness harness(dir.path());
    if (!harness.start()) {
        BenchReport::skipped(QStringLiteral("startup"), harness.error());
        return 1;
    }

    QList<Program> programs;
    programs.append({QStringLiteral("quendo"), QFile::encodeName(quendo), {}, [](const QString &home) {
                         // A user past the welcome who has seen this version's news.
                         QDir().mkpath(home + QStringLiteral("/.config/quendo"));
                         QFile defaults(home + QStringLiteral("/.config/quendo/defaults.json"));
                         if (defaults.open(QIODevice::WriteOnly))
                             defaults.write("{\"welcomeFinished\": true, \"whatsNewSeen\": \"999\", "
                                            "\"lastLaunchedVersion\": \"999\"}\n");
                     },
                     // Between the side panel and the insights, below the path bar, above the status bar.
                     QRect(QPoint(212, 96), QPoint(857, 733))});
    programs.append({QStringLiteral("bare Qt window"), QFile::encodeName(bare), {}, {}, {}});
    const QString pcmanfm = QStandardPaths::findExecutable(QStringLiteral("pcmanfm-qt"));
    if (!pcmanfm.isEmpty())
        programs.append({QStringLiteral("pcmanfm-qt"), QFile::encodeName(pcmanfm), {}, [](const QString &home) {
                             // Outside a desktop session it looks for the Oxygen icons; it is given the
                             // icon theme the machine has, so it draws file icons as Quendo does.
                             QDir().mkpath(home + QStringLiteral("/.config/pcmanfm-qt/default"));
                             QFile settings(home + QStringLiteral("/.config/pcmanfm-qt/default/settings.conf"));
                             if (settings.open(QIODevice::WriteOnly))
                                 settings.write("[System]\nFallbackIconThemeName=breeze\nIconThemeName=breeze\n");
                         },
                         {}});

    struct Times {
        std::vector<quint32> emptyPicture;
        std::vector<double> window;
        std::vector<double> list;
        int failed = 0;
    };
    std::vector<Times> times(size_t(programs.size()));
    // The calibration, then one unmeasured start on the folder: the files the program reads
    // are in the page cache for every timed run.
    // QUENDO_BENCH_STARTUP_SMALL=-1 leaves the 200-file folder out, to time the large one alone.
    const bool small = qEnvironmentVariableIntValue("QUENDO_BENCH_STARTUP_SMALL") >= 0;
    for (qsizetype p = 0; small && p < programs.size(); ++p) {
        times[size_t(p)].emptyPicture = harness.run(programs.at(p), empty).last;
        keepPicture(times[size_t(p)].emptyPicture, programs.at(p).name + QStringLiteral("-empty"));
        keepPicture(harness.run(programs.at(p), folder).last, programs.at(p).name + QStringLiteral("-folder"));
    }
    for (int round = 0; small && round < runs; ++round) {
        for (qsizetype p = 0; p < programs.size(); ++p) {
            const Recording recording = harness.run(programs.at(p), folder);
            Times &t = times[size_t(p)];
            if (recording.window < 0) {
                ++t.failed;
                continue;
            }
            t.window.push_back(recording.window * 1000);
            if (const std::optional<double> list = listTime(recording, t.emptyPicture))
                t.list.push_back(*list * 1000);
        }
    }
    for (qsizetype p = 0; p < programs.size(); ++p) {
        const Times &t = times[size_t(p)];
        std::printf("startup %s: first window %.0f ms, folder on screen %.0f ms (median of %zu and %zu runs; %d without "
                    "a window)\n",
                    qPrintable(programs.at(p).name), median(t.window), median(t.list), t.window.size(), t.list.size(),
                    t.failed);
    }
    // Dropping the caches slows every other program on the machine: QUENDO_BENCH_STARTUP_COLD=-1 leaves it out.
    const bool coldAsked = qEnvironmentVariableIntValue("QUENDO_BENCH_STARTUP_COLD") >= 0;
    const bool canDrop = coldAsked && ::access("/proc/sys/vm/drop_caches", W_OK) == 0;
    const auto dropCaches = [] {
        ::sync();
        QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
        if (drop.open(QIODevice::WriteOnly))
            drop.write("3\n");
    };
    const int coldRuns = std::max(3, runs - 2);
    // The first window cold: Quendo and the bare window in turn, each after the caches went.
    std::vector<double> coldWindow[2];
    if (canDrop && small) {
        for (int round = 0; round < coldRuns; ++round) {
            for (int p = 0; p < 2; ++p) {
                dropCaches();
                const Recording recording = harness.run(programs.at(p), folder);
                if (recording.window >= 0)
                    coldWindow[p].push_back(recording.window * 1000);
            }
        }
    }
    const double quendoWindow = median(times[0].window);
    const double bareWindow = median(times[1].window);
    const double quendoList = median(times[0].list);
    const QString note = QStringLiteral("%1 files, warm, median of %2, from outside").arg(kFiles).arg(runs);
    if (quendoWindow > 0 && bareWindow > 0)
        BenchReport::ratio(QStringLiteral("startup-first-window"), quendoWindow, QStringLiteral("bare Qt window"), bareWindow,
                           kWindowGoalRatio, QStringLiteral("ms"), note);
    else
        BenchReport::skipped(QStringLiteral("startup-first-window"), QStringLiteral("no window seen"));
    if (!canDrop)
        BenchReport::skipped(QStringLiteral("startup-first-window-cold"),
                             coldAsked ? QStringLiteral("dropping the page cache needs root")
                                       : QStringLiteral("left out (QUENDO_BENCH_STARTUP_COLD=-1)"));
    else if (median(coldWindow[0]) > 0 && median(coldWindow[1]) > 0)
        BenchReport::ratio(QStringLiteral("startup-first-window-cold"), median(coldWindow[0]), QStringLiteral("bare Qt window"),
                           median(coldWindow[1]), kWindowGoalRatio, QStringLiteral("ms"),
                           QStringLiteral("%1 files, page cache dropped before each, median of %2, from outside")
                               .arg(kFiles)
                               .arg(coldRuns));
    else
        BenchReport::skipped(QStringLiteral("startup-first-window-cold"), QStringLiteral("no window seen"));
    if (programs.size() < 3) {
        BenchReport::skipped(QStringLiteral("startup-200-files"), QStringLiteral("pcmanfm-qt is not installed"));
    } else {
        const double peerList = median(times[2].list);
        if (quendoList > 0 && peerList > 0)
            BenchReport::ratio(QStringLiteral("startup-200-files"), quendoList, QStringLiteral("pcmanfm-qt"), peerList,
                               kListGoalRatio, QStringLiteral("ms"), note);
        else
            BenchReport::skipped(QStringLiteral("startup-200-files"), QStringLiteral("no folder seen on screen"));
    }

    // A folder of 100,000 entries on screen, from the start, warm and with the page cache,
    // dentries and inodes dropped before each run (root only). pcmanfm-qt is timed beside it.
    if (qEnvironmentVariableIntValue("QUENDO_BENCH_STARTUP_100K") < 0)
        return 0;
    const QString many = dir.path() + QStringLiteral("/fixture-100k/Many");
    const QString manyEmpty = dir.path() + QStringLiteral("/empty-100k/Many");
    BenchFixtures::makeFlatFolder(many, kManyFiles);
    QDir().mkpath(manyEmpty);
    const int manyRuns = std::max(3, runs - 2);
    struct Many {
        std::vector<quint32> emptyPicture;
        std::vector<double> warm;
        std::vector<double> cold;
        std::vector<double> warmRows;
        std::vector<double> coldRows;
        std::vector<double> warmWhole;
        std::vector<double> coldWhole;
        std::vector<double> warmListWhole;
        std::vector<double> coldListWhole;
    };
    const qsizetype manyPrograms = programs.size() >= 3 ? 2 : 1; // Quendo, and pcmanfm-qt where installed
    std::vector<Many> manyTimes(static_cast<size_t>(manyPrograms));
    const auto programAt = [&](qsizetype i) -> const Program & { return programs.at(i == 0 ? 0 : 2); };
    for (qsizetype p = 0; p < manyPrograms; ++p) {
        manyTimes[size_t(p)].emptyPicture = harness.run(programAt(p), manyEmpty).last;
        harness.run(programAt(p), many);
    }
    for (int round = 0; round < manyRuns; ++round) {
        for (qsizetype p = 0; p < manyPrograms; ++p) {
            const Recording warm = harness.run(programAt(p), many);
            traceChanges(warm, programAt(p).name + QStringLiteral(" 100k warm %1").arg(round), programAt(p).listRegion);
            if (round == 0)
                keepPicture(warm.last, programAt(p).name + QStringLiteral("-100k"));
            if (const std::optional<double> list = listTime(warm, manyTimes[size_t(p)].emptyPicture))
                manyTimes[size_t(p)].warm.push_back(*list * 1000);
            if (const std::optional<double> rows = listTime(warm, manyTimes[size_t(p)].emptyPicture, true))
                manyTimes[size_t(p)].warmRows.push_back(*rows * 1000);
            if (const std::optional<double> whole = settledTime(warm))
                manyTimes[size_t(p)].warmWhole.push_back(*whole * 1000);
            if (const std::optional<double> listed = listRegionTime(warm, programAt(p).listRegion))
                manyTimes[size_t(p)].warmListWhole.push_back(*listed * 1000);
            if (canDrop) {
                dropCaches();
                const Recording cold = harness.run(programAt(p), many);
                traceChanges(cold, programAt(p).name + QStringLiteral(" 100k cold %1").arg(round), programAt(p).listRegion);
                if (const std::optional<double> list = listTime(cold, manyTimes[size_t(p)].emptyPicture))
                    manyTimes[size_t(p)].cold.push_back(*list * 1000);
                if (const std::optional<double> rows = listTime(cold, manyTimes[size_t(p)].emptyPicture, true))
                    manyTimes[size_t(p)].coldRows.push_back(*rows * 1000);
                if (const std::optional<double> whole = settledTime(cold))
                    manyTimes[size_t(p)].coldWhole.push_back(*whole * 1000);
                if (const std::optional<double> listed = listRegionTime(cold, programAt(p).listRegion))
                    manyTimes[size_t(p)].coldListWhole.push_back(*listed * 1000);
            }
        }
    }
    const QString manyNote = QStringLiteral("%1 entries, from the start, median of %2, from outside")
                                 .arg(BenchFixtures::count(kManyFiles))
                                 .arg(manyRuns);
    const auto reportMany = [&](const QString &name, const std::vector<double> Many::*which, double goal) {
        const double ours = median(manyTimes[0].*which);
        if (ours < 0) {
            BenchReport::skipped(name, QStringLiteral("no folder seen on screen"));
            return;
        }
        BenchReport::Figure figure;
        figure.name = name;
        figure.ours = ours;
        if (manyPrograms > 1 && median(manyTimes[1].*which) > 0) {
            figure.peerName = QStringLiteral("pcmanfm-qt");
            figure.peer = median(manyTimes[1].*which);
        }
        figure.goalValue = goal;
        figure.note = manyNote + (figure.peer > 0 ? QStringLiteral("; the goal is the time alone") : QString());
        BenchReport::report(figure);
    };
    reportMany(QStringLiteral("startup-100k-warm"), &Many::warm, kManyWarmGoalMs);
    reportMany(QStringLiteral("startup-100k-first-rows-warm"), &Many::warmRows, kManyRowsWarmGoalMs);
    // The first screen stands as it stays before the rest of the listing is in: the whole
    // listing is timed by the screen's last change.
    reportMany(QStringLiteral("startup-100k-whole-warm"), &Many::warmWhole, kManyWholeWarmGoalMs);
    // What changes last is the folders' sizes beside the list; the list itself, timed alone.
    reportMany(QStringLiteral("startup-100k-listing-whole-warm"), &Many::warmListWhole, kManyWholeWarmGoalMs);
    if (canDrop) {
        reportMany(QStringLiteral("startup-100k-cold"), &Many::cold, kManyColdGoalMs);
        reportMany(QStringLiteral("startup-100k-first-rows-cold"), &Many::coldRows, kManyRowsColdGoalMs);
        reportMany(QStringLiteral("startup-100k-whole-cold"), &Many::coldWhole, kManyColdGoalMs);
        reportMany(QStringLiteral("startup-100k-listing-whole-cold"), &Many::coldListWhole, kManyColdGoalMs);
    } else {
        const QString why = coldAsked ? QStringLiteral("dropping the page cache needs root")
                                      : QStringLiteral("left out (QUENDO_BENCH_STARTUP_COLD=-1)");
        BenchReport::skipped(QStringLiteral("startup-100k-cold"), why);
        BenchReport::skipped(QStringLiteral("startup-100k-first-rows-cold"), why);
        BenchReport::skipped(QStringLiteral("startup-100k-whole-cold"), why);
        BenchReport::skipped(QStringLiteral("startup-100k-listing-whole-cold"), why);
    }
    return 0;
}
