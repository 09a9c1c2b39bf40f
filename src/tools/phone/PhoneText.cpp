#include "tools/phone/PhoneText.h"

#include <QStringList>
#include <QTransform>

#include "platform/LateLibrary.h"

#include <tesseract/capi.h>

#include <optional>

namespace {

// Lines read with less confidence are noise: edges and icons taken for letters.
constexpr float kLeastConfidence = 50.0f;
// Pictures smaller than this on their longer side are enlarged first: the model reads
// letters of some 20 pixels best.
constexpr int kSmallPicture = 1000;

#define QUENDO_TESSERACT_FUNCTIONS(F)                                                                        \
    F(TessBaseAPICreate) F(TessBaseAPIDelete) F(TessBaseAPIInit2) F(TessBaseAPIEnd) F(TessBaseAPISetVariable) \
    F(TessBaseAPISetPageSegMode) F(TessBaseAPISetImage) F(TessBaseAPISetSourceResolution)                     \
    F(TessBaseAPIRecognize) F(TessBaseAPIGetIterator) F(TessBaseAPIClear) F(TessResultIteratorDelete)        \
    F(TessResultIteratorNext) F(TessResultIteratorGetUTF8Text) F(TessResultIteratorConfidence) F(TessDeleteText)

// Tesseract is opened on the first reading: it brings some fifty libraries (pictures, the
// network) that every run would load and relocate before its first window otherwise.
struct Tesseract {
#define QUENDO_TESSERACT_SLOT(name) decltype(&::name) name = nullptr;
    QUENDO_TESSERACT_FUNCTIONS(QUENDO_TESSERACT_SLOT)
#undef QUENDO_TESSERACT_SLOT
    void *library = nullptr;
};

// The library's functions; null where it cannot be opened (nothing is read then).
const Tesseract *tesseractLibrary()
{
    static const std::optional<Tesseract> functions = []() -> std::optional<Tesseract> {
        Tesseract found;
        found.library = LateLibrary::open(QUENDO_TESSERACT_LIBRARY);
        bool all = true;
#define QUENDO_TESSERACT_BIND(name) all = LateLibrary::bind(found.library, #name, found.name) && all;
        QUENDO_TESSERACT_FUNCTIONS(QUENDO_TESSERACT_BIND)
#undef QUENDO_TESSERACT_BIND
        if (!all)
            return std::nullopt;
        return found;
    }();
    return functions ? &*functions : nullptr;
}

// The library's OpenMP would spread each reading over every core and spin there while it
// waits: on a busy computer one picture then takes seconds instead of a tenth of one. This
// thread's readings run on it alone (a no-op where the library has no OpenMP).
void readOnThisThreadAlone(const Tesseract &library)
{
    void (*set)(int) = nullptr;
    if (LateLibrary::bind(library.library, "omp_set_max_active_levels", set))
        set(0);
}

}

void PhoneText::Reader::ApiEnd::operator()(tesseract::TessBaseAPI *api) const
{
    const Tesseract *library = tesseractLibrary();
    library->TessBaseAPIEnd(api);
    library->TessBaseAPIDelete(api);
}

namespace PhoneText {

Reader::Reader()
{
    const Tesseract *library = tesseractLibrary();
    if (!library)
        return;
    m_api.reset(library->TessBaseAPICreate());
    if (!m_api)
        return;
    readOnThisThreadAlone(*library);
    // The model of the English language data package, where the library looks for it.
    m_ready = library->TessBaseAPIInit2(m_api.get(), nullptr, "eng", tesseract::OEM_LSTM_ONLY) == 0;
    if (m_ready) {
        library->TessBaseAPISetVariable(m_api.get(), "debug_file", "/dev/null");
        library->TessBaseAPISetPageSegMode(m_api.get(), tesseract::PSM_AUTO);
    }
}

Reader::~Reader() = default;

QString Reader::readUpright(const QImage &grey, int *confidentCharacters)
{
    *confidentCharacters = 0;
    const Tesseract *library = tesseractLibrary();
    TessBaseAPI *api = m_api.get();
    library->TessBaseAPISetImage(api, grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    library->TessBaseAPISetSourceResolution(api, 96);
    if (library->TessBaseAPIRecognize(api, nullptr) != 0)
        return {};
    QStringList lines;
    const auto deleteLine = [library](TessResultIterator *line) { library->TessResultIteratorDelete(line); };
    const std::unique_ptr<TessResultIterator, decltype(deleteLine)> line(library->TessBaseAPIGetIterator(api), deleteLine);
    if (line) {
        do {
            const auto deleteText = [library](char *text) { library->TessDeleteText(text); };
            const std::unique_ptr<char, decltype(deleteText)> text(
                library->TessResultIteratorGetUTF8Text(line.get(), tesseract::RIL_TEXTLINE), deleteText);
            if (!text || library->TessResultIteratorConfidence(line.get(), tesseract::RIL_TEXTLINE) < kLeastConfidence)
                continue;
            const QString read = QString::fromUtf8(text.get()).simplified();
            if (read.isEmpty())
                continue;
            lines << read;
            for (const QChar c : read)
                *confidentCharacters += c.isLetterOrNumber();
        } while (library->TessResultIteratorNext(line.get(), tesseract::RIL_TEXTLINE));
    }
    library->TessBaseAPIClear(api);
    return lines.join(u'\n');
}

QString Reader::read(const QImage &picture)
{
    if (!m_ready || picture.isNull())
        return {};
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    if (std::max(grey.width(), grey.height()) < kSmallPicture)
        grey = grey.scaled(grey.size() * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    int found = 0;
    QString text = readUpright(grey, &found);
    if (found > 0)
        return text;
    for (const int degrees : {90, 270}) {
        const QImage turned = grey.transformed(QTransform().rotate(degrees));
        const QString sideways = readUpright(turned, &found);
        if (found > 0)
            return sideways;
    }
    return {};
}

}
