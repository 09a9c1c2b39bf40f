/*
 * Puts Qt's sound effects and PDF documents behind the interfaces of MediaModule, and tells
 * whether there is an audio output. The two factory functions build the wrapper classes, which
 * stay private to the file, and callers hold them through the base type. A PDF is loaded before
 * its wrapper is made, so a wrapper holds a document that was ready.
 */
#include "media/MediaParts.h"

#include <QAudioDevice>
#include <QIODevice>
#include <QMediaDevices>
#include <QPdfDocument>
#include <QSoundEffect>
#include <QUrl>

namespace {

class MediaSoundEffect final : public MediaModule::SoundEffect {
public:
    MediaSoundEffect(const QString &wavPath, QObject *parent)
        : SoundEffect(parent)
    {
        // Loading starts here and may go on after the constructor returns; isReadying() tells when
        // it is over.
        m_effect.setSource(QUrl::fromLocalFile(wavPath));
    }
    void play() override { m_effect.play(); }
    void stop() override { m_effect.stop(); }
    float volume() const override { return m_effect.volume(); }
    void setVolume(float level) override { m_effect.setVolume(level); }
    // A load that failed has the status Error and is not readying either, so false means the
    // waiting is over, not that the sound can be played.
    bool isReadying() const override
    {
        return m_effect.status() == QSoundEffect::Null || m_effect.status() == QSoundEffect::Loading;
    }

private:
    QSoundEffect m_effect;
};

class MediaPdfDocument final : public MediaModule::PdfDocument {
public:
    explicit MediaPdfDocument(std::unique_ptr<QPdfDocument> document)
        : m_document(std::move(document))
    {
    }
    int pageCount() const override { return m_document->pageCount(); }
    QSizeF pagePointSize(int page) const override { return m_document->pagePointSize(page); }
    QImage render(int page, QSize size) override { return m_document->render(page, size); }
    QString title() const override { return field(QPdfDocument::MetaDataField::Title); }
    QString author() const override { return field(QPdfDocument::MetaDataField::Author); }
    QString creator() const override { return field(QPdfDocument::MetaDataField::Creator); }

private:
    // A field the document lacks comes out as an empty string.
    QString field(QPdfDocument::MetaDataField which) const { return m_document->metaData(which).toString(); }

    std::unique_ptr<QPdfDocument> m_document;
};

}

bool mediaHasAudioOutput()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

MediaModule::SoundEffect *newMediaSoundEffect(const QString &wavPath, QObject *parent)
{
    return new MediaSoundEffect(wavPath, parent);
}

// Gives null unless the document is ready as soon as load() returns. The device is not taken over:
// the caller keeps it alive for as long as the document is used.
std::unique_ptr<MediaModule::PdfDocument> openMediaPdf(QIODevice *device, bool anyThread)
{
    auto document = std::make_unique<QPdfDocument>();
    document->load(device);
    if (document->status() != QPdfDocument::Status::Ready)
        return {};
    // Drawn from whichever worker comes next: it belongs to no thread's events.
    if (anyThread)
        document->moveToThread(nullptr);
    return std::make_unique<MediaPdfDocument>(std::move(document));
}
