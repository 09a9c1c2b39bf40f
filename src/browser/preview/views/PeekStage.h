#pragma once

#include "browser/model/DirectoryModel.h" // the pane is held by a QPointer, which needs the whole type
#include "browser/preview/PeekStageKind.h"
#include "platform/FileItem.h"
#include "browser/preview/views/ArchiveViewMakers.h"
#include "browser/preview/PlayerEngine.h"

#include <QPointer>
#include <QWidget>

class PreviewMediaBar;
class PreviewPlayer;
class PreviewVideoSurface;
class PeekPdfView;
class QLabel;
class QPlainTextEdit;
class QThreadPool;
class QStackedLayout;

// The large content area of Peek for one item: a card for a folder, the picture, the PDF
// pages with a page label, the beginning of a text file, or a card with the file's icon,
// name and size for everything else; a sound or video plays at once with its controls; a
// file still downloading gets a card with its placeholder text and is never read. Files are
// read off the main thread, on Peek's own pool, and only regular files are opened (a FIFO
// or device named like a document gets the card); pictures and PDFs are decoded under the
// decoder lock, and text is laid out only as far as TextPrefix::forLayout allows. A result
// for an item that is no longer shown is dropped.
class PeekStage : public QWidget {
    Q_OBJECT
public:
    // `makeEngine` opens sounds and videos (none: Qt Multimedia).
    explicit PeekStage(QWidget *parent = nullptr, PlayerEngine::Maker makeEngine = {});
    ~PeekStage() override;

    // The pane Peek belongs to: an archive's browser opens copies and unpacks through it.
    void setPane(DirectoryModel *pane);
    // Shows `item`; the same file again changes nothing.
    void setItem(const FileItem &item);
    // The archive browser on show; nullptr for anything else.
    ArchiveItemView *archiveView() const { return m_archive; }
    // Shows nothing and drops any load in flight.
    void clear();

    // What shows, for tests: the kind chosen (none while empty or showing a placeholder),
    // whether the content has arrived, the text of the text stage, the PDF page label.
    std::optional<PeekStageKind> shownKind() const { return m_kind; }
    bool isLoaded() const { return m_loaded; }
    QString text() const;
    QString pageLabel() const;
    // The pool Peek reads and draws on.
    static QThreadPool *pool();
    // The player of the media stage; it holds a file only while a sound or video shows.
    PreviewPlayer *player() const { return m_player; }
    PreviewMediaBar *mediaBar() const { return m_mediaBar; }
    PreviewVideoSurface *videoSurface() const { return m_video; }

Q_SIGNALS:
    void loaded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showCard(const QString &caption);
    void showFolder();
    void loadImage();
    void loadPdf();
    void loadText(bool monospaced);
    void showOther();
    void showMedia();
    void placeMedia();
    void finish();
    void updatePageLabel();
    void placePageLabel();

    void showArchive();

    FileItem m_item;
    QPointer<DirectoryModel> m_pane;
    QPointer<ArchiveItemView> m_archive;
    std::optional<PeekStageKind> m_kind;
    bool m_loaded = false;
    quint64 m_generation = 0;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_card = nullptr;
    QLabel *m_cardIcon = nullptr;
    QLabel *m_cardTitle = nullptr;
    QLabel *m_cardCaption = nullptr;
    class PeekPicture *m_picture = nullptr;
    QWidget *m_pdfPage = nullptr;
    PeekPdfView *m_pdf = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QWidget *m_mediaPage = nullptr;
    PreviewPlayer *m_player = nullptr;
    PreviewMediaBar *m_mediaBar = nullptr;
    PreviewVideoSurface *m_video = nullptr;
    QLabel *m_mediaIcon = nullptr;
    QLabel *m_mediaTitle = nullptr;
};
