#pragma once

#include <QImage>
#include <QString>

#include <memory>

namespace tesseract {
class TessBaseAPI;
}

// The words in a picture, read with Tesseract's English model. Slow (a second or so a
// picture): off the main thread, one Reader per thread.
namespace PhoneText {

// Screenshots are read from pictures of at most this many pixels on their longer side.
inline constexpr int kPixels = 1600;

class Reader {
public:
    Reader();
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // Each line read with confidence, top to bottom, joined by "\n"; "" for a null picture,
    // one without text, or when the English model cannot be loaded. A picture whose upright
    // reading finds nothing is read turned a quarter each way (text set sideways).
    QString read(const QImage &picture);
    // Whether the library and its English model are there: without them nothing is read.
    bool ready() const { return m_ready; }

private:
    QString readUpright(const QImage &grey, int *confidentCharacters);
    struct ApiEnd {
        void operator()(tesseract::TessBaseAPI *api) const;
    };
    std::unique_ptr<tesseract::TessBaseAPI, ApiEnd> m_api;
    bool m_ready = false;
};

}
