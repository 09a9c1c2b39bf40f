#pragma once

#include <QByteArray>
#include <QImage>

#include <libheif/heif.h>

// HEIC files made by the test at run time with libheif's own encoder, as a phone writes them:
// a picture and, when asked, a small thumbnail of it inside the file.
namespace HeicFixture {

inline QByteArray encode(const QImage &picture, bool withThumbnail = false)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    QByteArray bytes;
    if (encoder) {
        heif_encoder_set_logging_level(encoder, 0);
        heif_encoder_set_lossy_quality(encoder, 80);
        heif_image *image = nullptr;
        heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
        heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
        int stride = 0;
        uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
        heif_image_handle *handle = nullptr;
        heif_context_encode_image(context, image, encoder, nullptr, &handle);
        if (withThumbnail && handle)
            heif_context_encode_thumbnail(context, image, handle, encoder, nullptr, 96, nullptr);
        heif_image_handle_release(handle);
        heif_image_release(image);
        heif_encoder_release(encoder);
        heif_writer writer{1, [](heif_context *, const void *data, size_t size, void *into) {
                               static_cast<QByteArray *>(into)->append(static_cast<const char *>(data), qsizetype(size));
                               return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                           }};
        heif_context_write(context, &writer, &bytes);
    }
    heif_context_free(context);
    return bytes;
}

// The same file claiming a size it does not hold: every picture's size box says so.
inline QByteArray declaring(QByteArray bytes, quint32 width, quint32 height)
{
    for (qsizetype at = bytes.indexOf("ispe"); at >= 0; at = bytes.indexOf("ispe", at + 4)) {
        if (at + 16 > bytes.size())
            break;
        for (int i = 0; i < 4; ++i) {
            bytes[at + 8 + i] = char((width >> (24 - 8 * i)) & 0xFF);
            bytes[at + 12 + i] = char((height >> (24 - 8 * i)) & 0xFF);
        }
    }
    return bytes;
}

}
