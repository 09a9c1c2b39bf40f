#include "settings/SoundSynth.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QtEndian>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 44100;

using Samples = std::vector<double>;

Samples silence(double seconds)
{
    return Samples(size_t(seconds * kRate), 0.0);
}

// A sine whose frequency glides from `from` to `to` Hz, shaped by a short attack and an
// exponential decay of time constant `decay` seconds, added into `out` at `start`.
void tone(Samples &out, double start, double seconds, double from, double to, double decay, double level)
{
    double phase = 0;
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(seconds * kRate);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double frequency = from + (to - from) * (t / seconds);
        phase += 2 * M_PI * frequency / kRate;
        const double attack = std::min(1.0, t / 0.002);
        out[first + i] += level * attack * std::exp(-t / decay) * std::sin(phase);
    }
}

// Noise through a one-pole low-pass at `cutoff` Hz, with the same envelope as tone().
void noise(Samples &out, double start, double seconds, double cutoff, double decay, double level, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-1, 1);
    const double a = std::exp(-2 * M_PI * cutoff / kRate);
    double low = 0;
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(seconds * kRate);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = double(i) / kRate;
        low = (1 - a) * uniform(random) + a * low;
        const double attack = std::min(1.0, t / 0.003);
        out[first + i] += level * attack * std::exp(-t / decay) * low;
    }
}

struct Recipe {
    const char *name;
    double seconds;
    std::function<void(Samples &)> make;
};

const std::vector<Recipe> &recipes()
{
    static const std::vector<Recipe> list{
        // A low round tap.
        {"SoundClickSoft", 0.12, [](Samples &s) { tone(s, 0, 0.12, 190, 150, 0.028, 0.8); }},
        // A muffled mouse click: press, then a quieter release.
        {"SoundClickMouse", 0.12,
         [](Samples &s) {
             noise(s, 0, 0.02, 2500, 0.004, 3.0, 7);
             tone(s, 0, 0.02, 1900, 1700, 0.003, 0.25);
             noise(s, 0.065, 0.02, 2200, 0.003, 1.8, 11);
         }},
        // A short dry knock.
        {"SoundClickWood", 0.1,
         [](Samples &s) {
             tone(s, 0, 0.1, 720, 700, 0.018, 0.55);
             tone(s, 0, 0.1, 1510, 1480, 0.009, 0.25);
             noise(s, 0, 0.01, 4000, 0.002, 1.2, 3);
         }},
        // Items moved: a soft rising two-note.
        {"SoundMoved", 0.3,
         [](Samples &s) {
             tone(s, 0, 0.16, 523, 523, 0.06, 0.35);
             tone(s, 0.09, 0.2, 784, 784, 0.07, 0.35);
         }},
        // A drop on the shelf: a falling plop.
        {"SoundShelf", 0.18, [](Samples &s) { tone(s, 0, 0.18, 420, 170, 0.05, 0.6); }},
        // A folder tidied: three quick rising bell notes.
        {"SoundTidied", 0.45,
         [](Samples &s) {
             tone(s, 0, 0.25, 1047, 1047, 0.08, 0.28);
             tone(s, 0.08, 0.25, 1319, 1319, 0.08, 0.28);
             tone(s, 0.16, 0.28, 1568, 1568, 0.1, 0.28);
         }},
        // The window turn: an airy rising sweep under a soft chord, as long as the sweep.
        {"TurnSound", 1.9,
         [](Samples &s) {
             noise(s, 0, 1.7, 900, 0.7, 0.5, 13);
             tone(s, 0.15, 1.6, 330, 660, 0.6, 0.16);
             tone(s, 1.5, 0.4, 1319, 1319, 0.14, 0.16);
             tone(s, 1.6, 0.3, 1760, 1760, 0.12, 0.12);
         }},
        // Get Started: two bright notes.
        {"TurnStartSound", 0.45,
         [](Samples &s) {
             tone(s, 0, 0.3, 880, 880, 0.09, 0.3);
             tone(s, 0.1, 0.35, 1319, 1319, 0.11, 0.3);
         }},
        // Items moved to the Trash: a short paper swoosh.
        {"SoundTrash", 0.3,
         [](Samples &s) {
             noise(s, 0, 0.3, 1800, 0.09, 2.2, 5);
             noise(s, 0.05, 0.2, 600, 0.06, 1.5, 9);
         }},
    };
    return list;
}

QByteArray encode(const Samples &samples)
{
    double peak = 0;
    for (double v : samples)
        peak = std::max(peak, std::abs(v));
    const double gain = peak > 0.9 ? 0.9 / peak : 1.0;
    QByteArray pcm;
    pcm.resize(qsizetype(samples.size() * 2));
    for (size_t i = 0; i < samples.size(); ++i) {
        const qint16 value = qint16(std::lround(std::clamp(samples[i] * gain, -1.0, 1.0) * 32767));
        qToLittleEndian(value, pcm.data() + i * 2);
    }
    QByteArray wav;
    auto put32 = [&](quint32 v) {
        char bytes[4];
        qToLittleEndian(v, bytes);
        wav.append(bytes, 4);
    };
    auto put16 = [&](quint16 v) {
        char bytes[2];
        qToLittleEndian(v, bytes);
        wav.append(bytes, 2);
    };
    wav.append("RIFF");
    put32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    wav.append("data");
    put32(quint32(pcm.size()));
    wav.append(pcm);
    return wav;
}

}

namespace SoundSynth {

QStringList names()
{
    QStringList list;
    for (const Recipe &recipe : recipes())
        list.append(QString::fromLatin1(recipe.name));
    return list;
}

QByteArray wav(const QString &name)
{
    for (const Recipe &recipe : recipes()) {
        if (name == QLatin1String(recipe.name)) {
            Samples samples = silence(recipe.seconds);
            recipe.make(samples);
            // A few milliseconds of fade at the end, so no sound ends in a click.
            const size_t fade = std::min<size_t>(samples.size(), kRate / 200);
            for (size_t i = 0; i < fade; ++i)
                samples[samples.size() - 1 - i] *= double(i) / fade;
            return encode(samples);
        }
    }
    return {};
}

QString file(const QString &name)
{
    static QHash<QString, QString> written;
    const auto found = written.constFind(name);
    if (found != written.constEnd())
        return *found;
    const QByteArray bytes = wav(name);
    if (bytes.isEmpty())
        return {};
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/sounds");
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".wav");
    if (RegularFile::read(path, bytes.size()).bytes != bytes) {
        AtomicFile::Options options;
        options.makeFolders = true;
        if (!AtomicFile::write(path, bytes, options).ok())
            return {};
    }
    written.insert(name, path);
    return path;
}

}
