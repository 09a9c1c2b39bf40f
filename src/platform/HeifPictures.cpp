// Built on its own (no shared header, no batch): QT_STATICPLUGIN must hold before any Qt
// header, so the plugin below registers itself inside the program.
#include "platform/HeifPictures.h"

#include "platform/LateLibrary.h"

#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QIODevice>
#include <QVariant>
#include <QtPlugin>

#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The list is expanded twice, once to declare a pointer for each function and once to look it up
// by name, so a function added here is both declared and bound. A name the library lacks makes the
// whole set unavailable.
#define QUENDO_HEIF_FUNCTIONS(F)                                                                             \
    F(heif_init) F(heif_check_filetype) F(heif_context_alloc) F(heif_context_free)                           \
    F(heif_context_set_maximum_image_size_limit) F(heif_context_read_from_memory_without_copy)               \
    F(heif_context_get_primary_image_handle) F(heif_image_handle_release) F(heif_image_handle_get_width)     \
    F(heif_image_handle_get_height) F(heif_image_handle_get_number_of_thumbnails)                           \
    F(heif_image_handle_get_list_of_thumbnail_IDs) F(heif_image_handle_get_thumbnail) F(heif_decode_image)   \
    F(heif_image_release) F(heif_image_get_width) F(heif_image_get_height) F(heif_image_get_plane_readonly)

// libheif is opened on the first HEIF file (with its codecs it costs the start of every run
// otherwise) and keeps its decoders registered from then to the end of the program.
struct Heif {
// The type comes from libheif's own declaration, which decltype reads without using the function,
// so nothing here needs the library at link time.
#define QUENDO_HEIF_SLOT(name) decltype(&::name) name = nullptr;
    QUENDO_HEIF_FUNCTIONS(QUENDO_HEIF_SLOT)
#undef QUENDO_HEIF_SLOT
};

// The library's functions; null where it cannot be opened (no HEIF file then reads).
const Heif *heif()
{
    // Runs once, on the first call, while other threads that call meanwhile wait for it. A failure
    // is kept too: the library is not looked for again in this run.
    static const std::optional<Heif> functions = []() -> std::optional<Heif> {
        void *library = LateLibrary::open(QUENDO_HEIF_LIBRARY);
        Heif found;
        bool all = true;
// The bind stands before "&& all", so the names after a failed one are still tried.
#define QUENDO_HEIF_BIND(name) all = LateLibrary::bind(library, #name, found.name) && all;
        QUENDO_HEIF_FUNCTIONS(QUENDO_HEIF_BIND)
#undef QUENDO_HEIF_BIND
        if (!all)
            return std::nullopt;
        found.heif_init(nullptr);
        return found;
    }();
    return functions ? &*functions : nullptr;
}

// The deleters use heif() unchecked: a unique_ptr skips its deleter on null, and a non-null
// pointer can only have come from a library that was opened.
struct ContextFree {
    void operator()(heif_context *context) const { heif()->heif_context_free(context); }
};
struct HandleFree {
    void operator()(heif_image_handle *handle) const { heif()->heif_image_handle_release(handle); }
};
struct ImageFree {
    void operator()(heif_image *image) const { heif()->heif_image_release(image); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;
using Image = std::unique_ptr<heif_image, ImageFree>;

// Counts four bytes a pixel, in 64 bits so that the product cannot overflow an int. With 256 MB,
// 8192 x 8192 is exactly 268435456 bytes and passes, and 8193 x 8192 is refused, as is a zero or
// negative side.
bool withinLimit(const QSize &size)
{
    return size.width() > 0 && size.height() > 0
        && qint64(size.width()) * size.height() * 4 <= qint64(HeifPictures::kAllocationLimitMB) * 1024 * 1024;
}

QSize sizeOf(const heif_image_handle *handle)
{
    return {heif()->heif_image_handle_get_width(handle), heif()->heif_image_handle_get_height(handle)};
}

// The file opened: its bytes, read once, and the primary picture's handle.
struct Opened {
    // The order of the members matters: they are destroyed from the last to the first, so the
    // handle goes before its context, and the context before the bytes it reads without a copy.
    QByteArray bytes;
    Context context;
    Handle primary;
};

std::unique_ptr<Opened> open(QByteArray bytes)
{
    // load() asks for one byte more than the cap, so a file that is too long shows here by its
    // size. looksLikeHeif() also proves that heif() is not null, which the lines below rely on.
    if (bytes.size() > HeifPictures::kMostFileBytes || !HeifPictures::looksLikeHeif(bytes))
        return nullptr;
    const Heif *h = heif();
    auto opened = std::make_unique<Opened>();
    // The bytes reach their final owner before libheif gets a pointer into them, and they must not
    // be changed while the context lives.
    opened->bytes = std::move(bytes);
    opened->context.reset(h->heif_context_alloc());
    if (!opened->context)
        return nullptr;
    // Set before the read, so that it already holds while the file is parsed.
    h->heif_context_set_maximum_image_size_limit(opened->context.get(), 32768);
    if (h->heif_context_read_from_memory_without_copy(opened->context.get(), opened->bytes.constData(),
                                                   size_t(opened->bytes.size()), nullptr).code != heif_error_Ok)
        return nullptr;
    heif_image_handle *primary = nullptr;
    if (h->heif_context_get_primary_image_handle(opened->context.get(), &primary).code != heif_error_Ok || !primary)
        return nullptr;
    opened->primary.reset(primary);
    return opened;
}

// The smallest thumbnail the file carries that covers `wanted`; none when there is none.
Handle thumbnailCovering(const heif_image_handle *primary, const QSize &wanted)
{
    const Heif *h = heif();
    const int count = h->heif_image_handle_get_number_of_thumbnails(primary);
    // A count above 16 is treated like no thumbnail at all, and read() then decodes the primary
    // picture.
    if (count <= 0 || count > 16)
        return nullptr;
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    h->heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    Handle best;
    for (const heif_item_id id : ids) {
        heif_image_handle *thumbnail = nullptr;
        if (h->heif_image_handle_get_thumbnail(primary, id, &thumbnail).code != heif_error_Ok || !thumbnail)
            continue;
        // Owned at once, so a thumbnail that is too small or loses to a better one is released at
        // the end of its turn.
        Handle held(thumbnail);
        const QSize size = sizeOf(thumbnail);
        if (size.width() < wanted.width() || size.height() < wanted.height())
            continue;
        // For a wanted 200 x 150, a thumbnail of 160 x 120 was skipped above, and 320 x 240 (76800
        // pixels) wins over 640 x 480 (307200). Of equal areas the first stays.
        if (!best || qint64(size.width()) * size.height() < qint64(sizeOf(best.get()).width()) * sizeOf(best.get()).height())
            best = std::move(held);
    }
    return best;
}

QImage decode(const heif_image_handle *handle)
{
    // The declared size is checked before the costly decode, and the size of the decoded picture
    // again below, as the copy goes by that one.
    if (!withinLimit(sizeOf(handle)))
        return {};
    const Heif *h = heif();
    heif_image *decoded = nullptr;
    if (h->heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code != heif_error_Ok
        || !decoded)
        return {};
    const Image image(decoded);
    const int width = h->heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = h->heif_image_get_height(decoded, heif_channel_interleaved);
    int stride = 0;
    const uint8_t *plane = h->heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    // A stride shorter than a row of pixels would make the copy below read past the row.
    if (!plane || width <= 0 || height <= 0 || stride < width * 4 || !withinLimit(QSize(width, height)))
        return {};
    QImage picture(width, height, QImage::Format_RGBA8888);
    if (picture.isNull())
        return {};
    // Copied row by row, as libheif may pad its rows: a picture 100 wide takes 400 bytes of each,
    // however far apart they start. The cast keeps the offset from overflowing an int.
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), plane + qsizetype(y) * stride, size_t(width) * 4);
    return picture;
}

// Reads one picture, lazily: the first question for the size or the picture loads the file, and
// only read() decodes. A scaled size has to be set before read() to count.
class HeifHandler : public QImageIOHandler {
public:
    bool canRead() const override
    {
        if (!device() || !canReadFrom(device()))
            return false;
        setFormat("heic");
        return true;
    }

    // Peeking leaves the device where it was, so load() still gets the file from its first byte.
    static bool canReadFrom(QIODevice *device) { return HeifPictures::looksLikeHeif(device->peek(64)); }

    bool read(QImage *image) override
    {
        if (!load())
            return false;
        const QSize full = sizeOf(m_opened->primary.get());
        // A scaled size that is unset or has an empty side means the full size.
        const QSize wanted = m_scaled.isValid() && !m_scaled.isEmpty() ? m_scaled : full;
        QImage picture;
        // A tile asks for a small picture: the thumbnail the file carries does, when it covers it.
        if (wanted.width() < full.width() || wanted.height() < full.height())
            if (const Handle thumbnail = thumbnailCovering(m_opened->primary.get(), wanted))
                picture = decode(thumbnail.get());
        // Also the way out when the thumbnail was chosen but could not be decoded.
        if (picture.isNull())
            picture = decode(m_opened->primary.get());
        if (picture.isNull())
            return false;
        // The result has exactly the size asked for, even where its proportions differ from the
        // picture's.
        if (picture.size() != wanted)
            picture = picture.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        *image = picture;
        return true;
    }

    QVariant option(ImageOption option) const override
    {
        if (option == Size && load())
            return sizeOf(m_opened->primary.get());
        if (option == ScaledSize)
            return m_scaled;
        return {};
    }
    void setOption(ImageOption option, const QVariant &value) override
    {
        if (option == ScaledSize)
            m_scaled = value.toSize();
    }
    bool supportsOption(ImageOption option) const override { return option == Size || option == ScaledSize; }

private:
    // Tries once, even after a failure, because the first read has already consumed the device.
    // The members are mutable because option() is const and loads too.
    bool load() const
    {
        if (!m_tried) {
            m_tried = true;
            if (device())
                m_opened = open(device()->read(HeifPictures::kMostFileBytes + 1));
        }
        return bool(m_opened);
    }

    mutable bool m_tried = false;
    mutable std::unique_ptr<Opened> m_opened;
    QSize m_scaled;
};

}

class QuendoHeifPlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "HeifPictures.json")
public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override
    {
        // A format given by name is answered without touching the device or opening libheif.
        if (format == "heic" || format == "heif")
            return CanRead;
        if (!format.isEmpty() || !device || !device->isOpen() || !device->isReadable())
            return {};
        return HeifHandler::canReadFrom(device) ? CanRead : Capabilities();
    }
    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override
    {
        auto *handler = new HeifHandler;
        handler->setDevice(device);
        handler->setFormat(format.isEmpty() ? QByteArray("heic") : format);
        return handler;
    }
};

namespace HeifPictures {

// The length and "ftyp" tests come before heif(), so a JPEG or PNG never causes the library to be
// opened. At most 64 bytes are passed on, as many as canReadFrom() peeks.
bool looksLikeHeif(const QByteArray &start)
{
    if (start.size() < 12 || start.mid(4, 4) != "ftyp")
        return false;
    const Heif *h = heif();
    return h && h->heif_check_filetype(reinterpret_cast<const uint8_t *>(start.constData()), int(std::min<qsizetype>(start.size(), 64)))
        == heif_filetype_yes_supported;
}

// The size is reported as declared, without withinLimit(), so a size returned here is no promise
// that the picture will decode.
std::optional<QSize> declaredSize(const QByteArray &bytes)
{
    const std::unique_ptr<Opened> opened = open(bytes);
    if (!opened)
        return std::nullopt;
    return sizeOf(opened->primary.get());
}

}

#include "HeifPictures.moc"

// Registers the plugin as the program starts, through the function that the moc file above
// defines. Without it QImageReader would not find the class.
Q_IMPORT_PLUGIN(QuendoHeifPlugin)
