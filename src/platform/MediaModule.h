#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <memory>

class QIODevice;

// Sounds, videos and PDFs are played and drawn by a library of the program's own
// (libquendo_media, beside its other libraries) that the program opens on first use: Qt
// Multimedia, Qt PDF and the codecs, sound server and PDF engine they need are then mapped
// and relocated only in a run that plays or draws one, on a worker, never before the first
// window. Each part of it is a table of functions, null when the library cannot be opened or
// is not the one built with the program: the caller checks it before use and says why the
// feature is unavailable.
namespace MediaModule {

// One interface sound ready to play from a WAV file. Deleted with its parent.
class SoundEffect : public QObject {
public:
    using QObject::QObject;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual float volume() const = 0;
    virtual void setVolume(float level) = 0;
    // Not yet loaded (or not yet asked to load).
    virtual bool isReadying() const = 0;
};

// An opened PDF document.
class PdfDocument {
public:
    virtual ~PdfDocument() = default;
    virtual int pageCount() const = 0;
    virtual QSizeF pagePointSize(int page) const = 0;
    // The page drawn at `size`; null when it cannot be.
    virtual QImage render(int page, QSize size) = 0;
    virtual QString title() const = 0;
    virtual QString author() const = 0;
    virtual QString creator() const = 0;
};

struct Platform {
    // Whether the machine has a default audio output. Main thread.
    bool (*hasAudioOutput)();
    // A sound effect of the WAV file at `wavPath`, a child of `parent`. Main thread.
    SoundEffect *(*newSoundEffect)(const QString &wavPath, QObject *parent);
    // The document read from `device` (kept open by the caller while it is used); null when it
    // is not a readable PDF. `anyThread`: it may be used and freed from whichever worker.
    std::unique_ptr<PdfDocument> (*openPdf)(QIODevice *device, bool anyThread);
    // VorbisSound::wavOf's decoding. Any thread.
    QByteArray (*wavOfVorbis)(const QByteArray &ogg);
};

// Sound and PDF functions; null when the library is missing. Opens it on first use, on the
// media pool (WorkerPools::Pool::MediaFacts; the calling thread waits for it). Any thread.
const Platform *platform();

// The library's own entry `name` (a function returning a pointer to a table of `version`);
// null when it is missing or of another version. Opens it as platform() does. Any thread.
const void *entry(const char *name, int version);

// Starts opening the library on its pool, without waiting: called once the first window is
// painted, so that the first sound or video does not wait for it.
void openSoon();

// Why the library is missing, as the features that need it say it; empty when it is open.
QString problem();

// Tests: the tables all parts answer with from now on (null: the library is missing, with
// `problem` as the reason); restore() answers with the library again.
void replaceForTests(const Platform *platform, const void *preview, const QString &problem);
void restoreForTests();

}

// The library's entries: each returns its table, built with this version of the program.
inline constexpr int kMediaModuleVersion = 2;
