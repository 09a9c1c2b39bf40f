#include "tools/phone/PhoneText.h"

#include <QStringList>
#include <QTransform>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <dlfcn.h>

namespace {

// Lines read with less confidence are noise: edges and icons taken for letters.
constexpr float kLeastConfidence = 50.0f;
// Pictures smaller than this on their longer side are enlarged first: the model reads
// letters of some 20 pixels best.
constexpr int kSmallPicture = 1000;

// The library's OpenMP would spread each reading over every core and spin there while it
// waits: on a busy computer one picture then takes seconds instead of a tenth of one. This
// thread's readings run on it alone (a no-op where the library has no OpenMP).
void readOnThisThreadAlone()
{
    using SetLevels = void (*)(int);
    if (const auto set = reinterpret_cast<SetLevels>(::dlsym(RTLD_DEFAULT, "omp_set_max_active_levels")))
        set(0);
}

}

namespace PhoneText {

Reader::Reader()
    : m_api(std::make_unique<tesseract::TessBaseAPI>())
{
    readOnThisThreadAlone();
    // The model of the English language data package, where the library looks for it.
    m_ready = m_api->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) == 0;
    if (m_ready) {
        m_api->SetVariable("debug_file", "/dev/null");
        m_api->SetPageSegMode(tesseract::PSM_AUTO);
    }
}

Reader::~Reader()
{
    if (m_api)
        m_api->End();
}

QString Reader::readUpright(const QImage &grey, int *confidentCharacters)
{
    *confidentCharacters = 0;
    m_api->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    m_api->SetSourceResolution(96);
    if (m_api->Recognize(nullptr) != 0)
        return {};
    QStringList lines;
    std::unique_ptr<tesseract::ResultIterator> line(m_api->GetIterator());
    if (line) {
        do {
            const std::unique_ptr<char[]> text(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text || line->Confidence(tesseract::RIL_TEXTLINE) < kLeastConfidence)
                continue;
            const QString read = QString::fromUtf8(text.get()).simplified();
            if (read.isEmpty())
                continue;
            lines << read;
            for (const QChar c : read)
                *confidentCharacters += c.isLetterOrNumber();
        } while (line->Next(tesseract::RIL_TEXTLINE));
    }
    m_api->Clear();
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
