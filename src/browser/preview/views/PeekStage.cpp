/*
 * Shows one file at a time on a rounded card, as an icon with texts, a picture, PDF pages, plain
 * text, a media player or an archive browser, each a page of one stacked layout. setItem() clears
 * the stage, picks the file's kind and calls the matching show or load method. Pictures, PDFs and
 * text are read on the Peek pool and posted back to the main thread, where a result is dropped if
 * m_generation has moved on. A result that still counts ends in finish(), which emits loaded().
 * Files that turn out unreadable as their kind fall back to the icon card.
 */
#include "browser/preview/views/PeekStage.h"

#include "browser/model/DirectoryModel.h"
#include "browser/preview/PdfPages.h"
#include "browser/preview/views/ArchiveViewMakers.h"
#include "browser/preview/PeekTexts.h"
#include "browser/preview/PreviewPlayer.h"
#include "browser/preview/views/PeekPdfView.h"
#include "browser/preview/views/PreviewMediaBar.h"
#include "browser/preview/StageImage.h"
#include "browser/preview/TextPrefix.h"
#include "browser/views/ListRows.h"
#include "platform/PathText.h"
#include "platform/RegularFile.h"
#include "platform/Symbols.h"
#include "platform/WorkerPools.h"
#include "settings/SystemFolderIcon.h"
#include "settings/FolderIcon.h"
#include "settings/ThemePalette.h"
#include "browser/views/TilePainter.h"

#include <QApplication>
#include <QFile>
#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedLayout>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

// A picture drawn to fit the stage, upright, never enlarged past twice its size; a double
// click zooms it to 2.5× and back, a pinch zooms it within 1…8×, and a zoomed picture is
// moved by dragging or scrolling. A new picture starts at 1×.
class PeekPicture : public QWidget {
public:
    explicit PeekPicture(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_AcceptTouchEvents);
        grabGesture(Qt::PinchGesture);
        // The settled zoom as a dynamic property, so code that cannot see this class can read it;
        // a running pinch leaves it alone until it ends.
        setProperty("zoom", 1.0);
    }
    void setImage(const QImage &image)
    {
        // m_folder is not touched here and paintEvent() looks at it first, so a widget that has
        // shown a folder needs reset() before an image appears.
        m_image = image;
        setZoom(1);
        update();
    }
    // The settled zoom times the running pinch. Only the settled part is held to 1…8: at 2× a
    // pinch factor of 5 draws at 10× and settles at 8× when it ends.
    double zoom() const { return m_zoom * m_pinch; }
    void setZoom(double zoom)
    {
        m_zoom = std::clamp(zoom, 1.0, 8.0);
        // The settled zoom now holds the pinch; left in place, its factor would count twice.
        m_pinch = 1;
        // At 1× the picture sits centred, so an old offset must not come back with the next zoom.
        if (m_zoom == 1)
            m_pan = {};
        setProperty("zoom", m_zoom);
        setCursor(m_zoom > 1 ? Qt::OpenHandCursor : Qt::ArrowCursor);
        update();
    }
    // While a pinch runs, its factor; when it ends, the zoom takes it.
    void pinch(double factor, bool ended)
    {
        // The lower bound keeps the factor above zero, so the drawn picture never shrinks to
        // nothing. On ending, the product is worked out before setZoom() puts m_pinch back to 1: 2
        // × 1.5 settles at 3.
        m_pinch = std::clamp(factor, 0.05, 20.0);
        if (ended)
            setZoom(m_zoom * m_pinch);
        else
            update();
    }
    // A folder's picture, drawn instead of an image.
    void setFolder(const FileItem &item)
    {
        m_image = {};
        m_folder = true;
        m_tint = item.pickedColour();
        m_symbol = TilePainter::folderSymbol(item);
        update();
    }
    void reset()
    {
        m_image = {};
        m_folder = false;
        // Besides the zoom this clears the pan, restores the arrow cursor and asks for a repaint.
        setZoom(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_folder) {
            // The folder as the pane draws it: its palette, symbol and the window's look.
            FolderIcon folder;
            folder.width = 150;
            folder.palette = TilePainter::folderPalette(m_tint);
            folder.symbol = m_symbol;
            folder.flat = ThemePalette::current().flatFolders;
            folder.devicePixelRatio = devicePixelRatioF();
            folder.paint(&painter, QPointF((width() - folder.width) / 2, (height() - folder.height()) / 2));
            return;
        }
        if (m_image.isNull())
            return;
        painter.drawImage(pictureRect(), m_image);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (m_image.isNull())
            return QWidget::mouseDoubleClickEvent(event);
        // Any zoom above 1, a pinched one included, goes back to 1; only an unzoomed picture goes
        // to 2.5.
        setZoom(m_zoom > 1 ? 1 : 2.5);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        m_dragFrom = event->position();
        QWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (zoom() > 1 && (event->buttons() & Qt::LeftButton)) {
            panBy(event->position() - m_dragFrom);
            // Moved along with the pointer, so that panBy() gets the step since the last move and
            // not the whole drag again.
            m_dragFrom = event->position();
        }
        QWidget::mouseMoveEvent(event);
    }
    void wheelEvent(QWheelEvent *event) override
    {
        // An unzoomed picture has nothing to move, so the base class gets the event.
        if (zoom() <= 1)
            return QWidget::wheelEvent(event);
        const QPoint pixels = event->pixelDelta();
        // Touchpads give pixels, which are used as they are. A plain wheel gives angle units,
        // which are halved: a usual notch of 120 moves 60 pixels.
        panBy(pixels.isNull() ? QPointF(event->angleDelta()) / 2 : QPointF(pixels));
        event->accept();
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::NativeGesture) {
            auto *gesture = static_cast<QNativeGestureEvent *>(event);
            if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                // Native zoom events carry the change since the last one, so the factors are
                // multiplied up: two steps of 0.1 make 1.21.
                m_nativePinch *= 1 + gesture->value();
                pinch(m_nativePinch, false);
            } else if (gesture->gestureType() == Qt::EndNativeGesture) {
                // The end event follows other native gestures too; the factor is then still 1 and
                // the zoom stays as it was.
                pinch(m_nativePinch, true);
                m_nativePinch = 1;
            } else if (gesture->gestureType() == Qt::BeginNativeGesture) {
                m_nativePinch = 1;
            }
            return true;
        }
        if (event->type() == QEvent::Gesture) {
            auto *gestures = static_cast<QGestureEvent *>(event);
            if (auto *pinching = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
                // totalScaleFactor() already counts from the start of the gesture, so nothing is
                // gathered here. A cancelled pinch keeps the zoom it reached, as a finished one
                // does.
                pinch(pinching->totalScaleFactor(), pinching->state() == Qt::GestureFinished
                                                       || pinching->state() == Qt::GestureCanceled);
                return true;
            }
        }
        return QWidget::event(event);
    }

private:
    // The picture fitted to the stage (never past twice its size), times the zoom, moved by
    // the pan and kept over the stage.
    QRectF pictureRect() const
    {
        const qreal dpr = devicePixelRatioF();
        // Twice the picture's size in the widget's own units: 200 × 100 pixels on a screen with
        // ratio 2 give 200 × 100 here.
        const QSizeF natural = QSizeF(m_image.size()) / dpr * 2;
        QSizeF size = QSizeF(m_image.size()).scaled(rect().size(), Qt::KeepAspectRatio);
        // Both sizes have the picture's proportions, so comparing widths is enough. On a 1000 ×
        // 600 stage that 200 × 100 picture would fit at 1000 × 500 and is held to 200 × 100; at
        // 2.5× it is drawn 500 × 250 from (250, 175).
        if (size.width() > natural.width())
            size = natural;
        size *= zoom();
        QPointF topLeft((width() - size.width()) / 2, (height() - size.height()) / 2);
        topLeft += m_pan;
        return QRectF(topLeft, size);
    }
    void panBy(const QPointF &delta)
    {
        m_pan += delta;
        // Within what the zoomed picture overhangs the stage.
        const QRectF fitted = pictureRect().translated(-m_pan);
        // A picture 1500 wide on a stage 1000 wide may move 250 either way. Along a side where it
        // does not overhang the spare is 0, which holds it centred.
        const qreal spareX = std::max(0.0, (fitted.width() - width()) / 2);
        const qreal spareY = std::max(0.0, (fitted.height() - height()) / 2);
        m_pan.setX(std::clamp(m_pan.x(), -spareX, spareX));
        m_pan.setY(std::clamp(m_pan.y(), -spareY, spareY));
        update();
    }

    QImage m_image;
    double m_zoom = 1;
    // The running pinch's factor, 1 while none runs.
    double m_pinch = 1;
    // What the native zoom events of one gesture have multiplied up to; pinch() gets this total,
    // not the single steps.
    double m_nativePinch = 1;
    // Offset from the centred position, in widget units.
    QPointF m_pan;
    QPointF m_dragFrom;
    bool m_folder = false;
    std::optional<quint32> m_tint;
    QString m_symbol;
};

namespace {

// Room around the PDF's pages, so they clear the card's rounded corners.
constexpr int kPdfMargin = 12;
// The playing video's corners, a step inside the card's.
constexpr qreal kMediaCorner = 8;

QString peekStagePeekText(const char *text)
{
    return QCoreApplication::translate("Peek", text);
}

QColor peekStagePrimary(const QWidget *widget, qreal opacity)
{
    // Taken from the widget's palette, so the shade follows a light or dark look.
    QColor colour = widget->palette().color(QPalette::WindowText);
    colour.setAlphaF(opacity);
    return colour;
}

}

PeekStage::PeekStage(QWidget *parent, PlayerEngine::Maker makeEngine)
    : QWidget(parent)
{
    m_pages = new QStackedLayout(this);
    // One pixel on each side keeps the pages off the outline that paintEvent() draws.
    m_pages->setContentsMargins(1, 1, 1, 1);

    m_card = new QWidget(this);
    auto *card = new QVBoxLayout(m_card);
    card->setSpacing(12);
    card->addStretch();
    m_cardIcon = new QLabel(m_card);
    m_cardIcon->setAccessibleName(peekStagePeekText("File icon"));
    m_cardIcon->setAlignment(Qt::AlignCenter);
    // This one draws folders, inside the card between icon and title; images go to a second
    // PeekPicture that has a page to itself.
    m_picture = new PeekPicture(m_card);
    m_picture->setFixedHeight(130);
    m_picture->setAccessibleName(peekStagePeekText("Folder icon"));
    m_cardTitle = new QLabel(m_card);
    m_cardTitle->setAlignment(Qt::AlignCenter);
    m_cardTitle->setWordWrap(true);
    QFont titleFont = m_cardTitle->font();
    titleFont.setWeight(QFont::DemiBold);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_cardTitle->setFont(titleFont);
    m_cardCaption = new QLabel(m_card);
    m_cardCaption->setAlignment(Qt::AlignCenter);
    m_cardCaption->setForegroundRole(QPalette::PlaceholderText);
    card->addWidget(m_cardIcon);
    card->addWidget(m_picture);
    card->addWidget(m_cardTitle);
    card->addWidget(m_cardCaption);
    card->addStretch();
    m_pages->addWidget(m_card);

    // The picture alone takes the whole stage.
    auto *picturePage = new PeekPicture(this);
    picturePage->setAccessibleName(peekStagePeekText("Picture"));
    // Has to be added right after the card: clear() and loadImage() reach this page by its index,
    // 1.
    m_pages->addWidget(picturePage);

    m_pdfPage = new QWidget(this);
    auto *pdfLayout = new QVBoxLayout(m_pdfPage);
    pdfLayout->setContentsMargins(0, 0, 0, 0);
    // The view draws and frees its pages on the same pool that opens the document.
    m_pdf = new PeekPdfView(pool(), m_pdfPage);
    m_pdf->setMargin(kPdfMargin);
    m_pdf->setAccessibleName(peekStagePeekText("PDF document"));
    pdfLayout->addWidget(m_pdf);
    m_pageLabel = new QLabel(m_pdfPage);
    // The label floats over the pages outside the layout, so clicks have to pass through it and
    // placePageLabel() has to position it.
    m_pageLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pageLabel->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: rgba(0,0,0,153); border-radius: 10px; padding: 4px 10px; }"));
    m_pageLabel->hide();
    connect(m_pdf, &PeekPdfView::currentPageChanged, this, &PeekStage::updatePageLabel);
    m_pages->addWidget(m_pdfPage);

    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFrameShape(QFrame::NoFrame);
    // Focus comes by a click, which selecting by keyboard needs, and not by tabbing through the
    // window.
    m_text->setFocusPolicy(Qt::ClickFocus);
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    m_text->document()->setDocumentMargin(16);
    m_text->setAccessibleName(peekStagePeekText("Text"));
    m_text->verticalScrollBar()->setAccessibleName(peekStagePeekText("Scroll the text"));
    m_text->horizontalScrollBar()->setAccessibleName(peekStagePeekText("Scroll the text sideways"));
    m_pages->addWidget(m_text);

    // A sound or video: its picture (or its icon and name), and the player's controls.
    m_player = new PreviewPlayer(makeEngine ? std::move(makeEngine) : PlayerEngine::Maker(&PlayerEngine::makeMedia),
                                 PlayerCloud::local(), this);
    m_mediaPage = new QWidget(this);
    auto *media = new QVBoxLayout(m_mediaPage);
    media->setContentsMargins(16, 16, 16, 16);
    media->setSpacing(12);
    m_video = new PreviewVideoSurface(m_player, m_mediaPage, kMediaCorner);
    m_mediaIcon = new QLabel(m_mediaPage);
    m_mediaIcon->setAccessibleName(peekStagePeekText("File icon"));
    m_mediaIcon->setAlignment(Qt::AlignCenter);
    m_mediaTitle = new QLabel(m_mediaPage);
    m_mediaTitle->setAlignment(Qt::AlignCenter);
    m_mediaTitle->setWordWrap(true);
    m_mediaTitle->setFont(titleFont);
    m_mediaBar = new PreviewMediaBar(m_player, m_mediaPage);
    // A problem with playing may show up after the file was loaded, so picture or icon is chosen
    // again on each change. The player outlives the item, hence the look at m_kind.
    connect(m_player, &PreviewPlayer::changed, this, [this] {
        if (m_kind == PeekStageKind::media)
            placeMedia();
    });
    media->addStretch();
    // With the only stretch above 0 the video takes the free height. While it is hidden, the two
    // spacers share that room and centre the icon and title above the bar.
    media->addWidget(m_video, 1);
    media->addWidget(m_mediaIcon);
    media->addWidget(m_mediaTitle);
    media->addStretch();
    media->addWidget(m_mediaBar);
    m_pages->addWidget(m_mediaPage);

    // The picture page is the second page: keep a typed pointer to it.
    m_picture->setObjectName(QStringLiteral("folderPicture"));
    picturePage->setObjectName(QStringLiteral("picture"));
}

PeekStage::~PeekStage() = default;

// Out of line: the header only declares DirectoryModel, and QPointer needs the whole type.
void PeekStage::setPane(DirectoryModel *pane)
{
    // Read when an archive browser is made, so it has to be set before setItem() is given an
    // archive.
    m_pane = pane;
}

QThreadPool *PeekStage::pool()
{
    // Called without a stage as well: the dropped result in loadPdf() may arrive after the stage
    // has gone.
    return WorkerPools::pool(WorkerPools::Pool::Peek);
}

void PeekStage::clear()
{
    // Turns away every result still on its way from a worker; without it a slow picture of the
    // last file could land on the next one.
    ++m_generation;
    m_item = {};
    m_kind.reset();
    m_loaded = false;
    // Unlike the other pages, the archive's browser is made for one item and thrown away with it.
    if (m_archive) {
        // It may be the one asking (Unpack closes Peek): it goes once that is over.
        m_pages->removeWidget(m_archive);
        m_archive->hide();
        m_archive->deleteLater();
        m_archive = nullptr;
    }
    m_player->load(QString());
    m_text->clear();
    m_pdf->clear();
    // Emptying the PDF view need not signal a page change, so the label is hidden here as well.
    m_pageLabel->hide();
    static_cast<PeekPicture *>(m_pages->widget(1))->reset();
    m_pages->setCurrentWidget(m_card);
}

void PeekStage::setItem(const FileItem &item)
{
    // An empty name means that nothing has been set since clear(). For the same file a full reload
    // would start a playing sound over and throw a reader back to the top of the text.
    if (!m_item.name.isEmpty() && m_item.path() == item.path() && m_item.contentType == item.contentType
        && m_item.category == item.category) {
        m_item = item; // new facts of the same file: the stage stays, its card texts follow
        // Kinds media and archive may be showing the icon card in place of their own page, so the
        // page or browser at hand is checked before the card is filled again. Pictures, PDFs and
        // text show none of these facts and stay untouched.
        if (m_kind == PeekStageKind::folder)
            showFolder();
        else if (m_kind == PeekStageKind::archive && m_archive)
            m_archive->setItem(m_item); // a new date reads it again
        else if (m_kind == PeekStageKind::media && m_pages->currentWidget() == m_mediaPage)
            m_mediaTitle->setText(PathText::shown(m_item.name));
        else if (m_kind == PeekStageKind::other || m_kind == PeekStageKind::media || m_kind == PeekStageKind::archive)
            showOther();
        return;
    }
    // Comes before the new item is stored, as it empties m_item, and before any loader copies
    // m_generation.
    clear();
    m_item = item;
    setAccessibleName(PathText::shown(item.name));
    // Here the card with the placeholder's text is the whole preview: no loader runs and m_kind
    // stays unset.
    if (const std::optional<QString> placeholder = PeekTexts::placeholderText(item)) {
        showCard(*placeholder);
        finish();
        return;
    }
    m_kind = PeekStages::kind(item);
    switch (*m_kind) {
    case PeekStageKind::folder:
        showFolder();
        finish();
        break;
    case PeekStageKind::image:
        // The loaders for pictures, PDFs and text return at once and call finish() when their
        // result is in; the other kinds are complete when their show method returns.
        loadImage();
        break;
    case PeekStageKind::pdf:
        loadPdf();
        break;
    case PeekStageKind::text:
    case PeekStageKind::monospacedText:
        loadText(*m_kind == PeekStageKind::monospacedText);
        break;
    case PeekStageKind::media:
        // The player's engine looks at the file off the main thread before it opens it.
        if (PreviewPlayer::canPlay(item.path()))
            showMedia();
        else
            showOther();
        finish();
        break;
    case PeekStageKind::archive:
        showArchive();
        finish();
        break;
    case PeekStageKind::other:
        showOther();
        finish();
        break;
    }
}

void PeekStage::finish()
{
    // Set before the signal, so a slot that asks finds the stage loaded.
    m_loaded = true;
    Q_EMIT loaded();
}

void PeekStage::showCard(const QString &caption)
{
    const QIcon icon = SystemFolderIcon::fileIconForName(m_item.name);
    m_cardIcon->setPixmap(icon.pixmap(QSize(128, 128), devicePixelRatioF()));
    m_cardIcon->show();
    m_picture->hide();
    // Left hidden for a placeholder's card; showOther() shows the title again after this call, so
    // the order of the two matters there.
    m_cardTitle->hide();
    m_cardCaption->setText(caption);
    m_pages->setCurrentWidget(m_card);
}

void PeekStage::showFolder()
{
    m_cardIcon->hide();
    m_picture->setFolder(m_item);
    m_picture->show();
    m_cardTitle->hide();
    // Without a known count the caption is the plain word for a folder.
    m_cardCaption->setText(m_item.itemCount() ? PeekTexts::itemCountText(*m_item.itemCount()) : peekStagePeekText("Folder"));
    m_pages->setCurrentWidget(m_card);
}

// The archive's browser; its card while no browser is registered.
void PeekStage::showArchive()
{
    m_archive = ArchiveViewMakers::makePeekView(m_pane, m_item, this);
    // m_kind stays archive; a later setItem() for the same file tells this case by the null
    // m_archive and refreshes the card.
    if (!m_archive) {
        showOther();
        return;
    }
    // Added behind the fixed pages, so the picture page keeps its index of 1.
    m_pages->addWidget(m_archive);
    m_pages->setCurrentWidget(m_archive);
}

// In place of a preview the file's icon, name, kind and size.
void PeekStage::showOther()
{
    showCard(m_item.kind + QStringLiteral(" · ") + ListRows::itemText(m_item, ListRows::Column::size));
    m_cardTitle->setText(PathText::shown(m_item.name));
    m_cardTitle->show();
}

// Plays at once, as the quick look of a sound or video does; a video shows its picture.
void PeekStage::showMedia()
{
    m_mediaIcon->setPixmap(SystemFolderIcon::fileIconForName(m_item.name).pixmap(QSize(128, 128), devicePixelRatioF()));
    m_mediaTitle->setText(PathText::shown(m_item.name));
    m_player->load(m_item.path());
    // toggle() would pause a player that is already running.
    if (!m_player->isPlaying())
        m_player->toggle();
    // Settled before the page comes to the front, so the last file's picture or icon does not show
    // first.
    placeMedia();
    m_pages->setCurrentWidget(m_mediaPage);
}

// A video shows its picture; a sound, or a video that cannot play, its icon and name above
// the bar with the player's note.
void PeekStage::placeMedia()
{
    // Either sign of a video is enough, the category or the content type. A reported problem turns
    // it into the icon and name.
    const bool video = (m_item.category == FileCategory::videos || m_item.contentType.startsWith(QLatin1String("video/")))
        && m_player->problem().isEmpty();
    // Asked relative to the page, since plain visibility would be false while the page is not in
    // front. When nothing would change, the player's frequent signals cause no new layout.
    if (m_video->isVisibleTo(m_mediaPage) == video && m_mediaIcon->isVisibleTo(m_mediaPage) == !video)
        return;
    m_video->setVisible(video);
    m_mediaIcon->setVisible(!video);
    m_mediaTitle->setVisible(!video);
}

void PeekStage::loadImage()
{
    // Copied on the main thread: the worker works from these alone and never reaches into the
    // stage.
    const quint64 generation = m_generation;
    const QString path = m_item.path();
    QPointer<PeekStage> self(this);
    // The page comes up at once and stays blank until the picture arrives, as clear() has emptied
    // it.
    m_pages->setCurrentIndex(1);
    (void)QtConcurrent::run(pool(), [self, generation, path] {
        const QImage image = StageImage::load(path);
        QMetaObject::invokeMethod(qApp, [self, generation, image] {
            // `self` is tested first, since the stage may have been destroyed while the file was
            // read.
            if (!self || self->m_generation != generation)
                return;
            if (image.isNull()) {
                // Not readable as a picture: what any other file shows.
                self->m_kind = PeekStageKind::other;
                // With the kind now other, new facts of the same file refresh this card through
                // setItem().
                self->showOther();
            } else {
                static_cast<PeekPicture *>(self->m_pages->widget(1))->setImage(image);
            }
            self->finish();
        }, Qt::QueuedConnection);
    });
}

void PeekStage::loadPdf()
{
    const quint64 generation = m_generation;
    const QString path = m_item.path();
    QPointer<PeekStage> self(this);
    m_pages->setCurrentWidget(m_pdfPage);
    (void)QtConcurrent::run(pool(), [self, generation, path] {
        std::shared_ptr<PdfPages> pages = PdfPages::open(path);
        QMetaObject::invokeMethod(qApp, [self, generation, pages]() mutable {
            if (!self || self->m_generation != generation) {
                // Even an unwanted document is handed to the pool, or its last share could be
                // dropped on the main thread.
                PdfPages::release(std::move(pages), pool());
                return;
            }
            if (!pages) {
                // Not readable as a PDF: what any other file shows, not an empty page.
                self->m_kind = PeekStageKind::other;
                self->showOther();
                self->finish();
                return;
            }
            self->m_pdf->setPages(std::move(pages));
            self->updatePageLabel();
            self->finish();
        }, Qt::QueuedConnection);
    });
}

void PeekStage::loadText(bool monospaced)
{
    // One text widget serves both kinds, so the font is set afresh for each file: fixed pitch at
    // 12 pixels, or the program's own at 13.
    if (monospaced) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPixelSize(12);
        m_text->setFont(fixed);
    } else {
        QFont font = QApplication::font();
        font.setPixelSize(13);
        m_text->setFont(font);
    }
    // Shown empty right away; the text follows from the worker.
    m_pages->setCurrentWidget(m_text);
    const quint64 generation = m_generation;
    const QString path = m_item.path();
    QPointer<PeekStage> self(this);
    (void)QtConcurrent::run(pool(), [self, generation, path] {
        // A FIFO or device named like text gets the card; a line or a file too long to lay
        // out at once is cut.
        bool regular = RegularFile::is(path);
        if (regular) {
            // A binary property list is no text to show.
            QFile file;
            // The first 8 bytes are enough to tell. A file that fails to open ends up with the
            // card too.
            regular = RegularFile::open(file, path) && !file.read(8).startsWith("bplist");
        }
        // Read and cut on the worker, which leaves only the layout to the main thread.
        const QString text = regular ? TextPrefix::forLayout(TextPrefix::read(path)) : QString();
        QMetaObject::invokeMethod(qApp, [self, generation, text, regular] {
            if (!self || self->m_generation != generation)
                return;
            // Goes by the flag and not by the text being empty: an empty regular file shows an
            // empty page, not the card.
            if (!regular) {
                self->m_kind = PeekStageKind::other;
                self->showOther();
                self->finish();
                return;
            }
            self->m_text->setPlainText(text);
            // Puts the cursor, and with it the view, at the start of the text.
            self->m_text->moveCursor(QTextCursor::Start);
            self->finish();
        }, Qt::QueuedConnection);
    });
}

void PeekStage::updatePageLabel()
{
    const int count = m_pdf->pageCount();
    if (count < 1) {
        m_pageLabel->hide();
        return;
    }
    // currentPage() counts from 0 and gives 0 even with no page, which is why the count is tested
    // above. Index 0 of 3 reads as page 1 of 3.
    const int index = std::clamp(m_pdf->currentPage(), 0, count - 1);
    m_pageLabel->setText(peekStagePeekText("Page %1 of %2").arg(index + 1).arg(count));
    // The label is centred by its own width, which changes with the digits, so it is sized before
    // it is placed.
    m_pageLabel->adjustSize();
    placePageLabel();
    m_pageLabel->show();
    m_pageLabel->raise();
}

void PeekStage::placePageLabel()
{
    // Centred, with its lower edge 12 pixels above the page's.
    m_pageLabel->move((m_pdfPage->width() - m_pageLabel->width()) / 2, m_pdfPage->height() - m_pageLabel->height() - 12);
}

QString PeekStage::text() const
{
    return m_text->toPlainText();
}

QString PeekStage::pageLabel() const
{
    // Asked relative to the stage, so the answer holds while the stage itself is hidden, and is
    // empty while another page is in front.
    return m_pageLabel->isVisibleTo(const_cast<PeekStage *>(this)) ? m_pageLabel->text() : QString();
}

void PeekStage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout holds the label, so it has to be moved by hand with each new size.
    placePageLabel();
}

void PeekStage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Inset by half a pixel, so the pen, 1 wide and centred on the path, fills the outermost
    // pixels instead of being cut off at the edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(card, peekStagePrimary(this, 0.04));
    painter.setPen(QPen(peekStagePrimary(this, 0.08), 1));
    painter.drawPath(card);
}
