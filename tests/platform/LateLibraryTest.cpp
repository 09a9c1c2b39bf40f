#include "platform/HeifPictures.h"
#include "platform/LateLibrary.h"
#include "platform/Sha256.h"
#include "support/MappedLibraries.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <elf.h>

namespace {

// The libraries an ELF file names as needed (its DT_NEEDED entries).
QStringList neededBy(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    const QByteArray bytes = file.readAll();
    if (bytes.size() < qsizetype(sizeof(Elf64_Ehdr)))
        return {QStringLiteral("<short>")};
    const auto *header = reinterpret_cast<const Elf64_Ehdr *>(bytes.constData());
    const auto *sections = reinterpret_cast<const Elf64_Shdr *>(bytes.constData() + header->e_shoff);
    QStringList out;
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNAMIC)
            continue;
        const char *strings = bytes.constData() + sections[sections[i].sh_link].sh_offset;
        const auto *entries = reinterpret_cast<const Elf64_Dyn *>(bytes.constData() + sections[i].sh_offset);
        for (size_t n = 0; n < sections[i].sh_size / sizeof(Elf64_Dyn); ++n)
            if (entries[n].d_tag == DT_NEEDED)
                out << QString::fromLatin1(strings + entries[n].d_un.d_val);
    }
    return out;
}

}

TEST(LateLibrary, OpensALibraryOnceAndBindsItsFunctionsByName)
{
    void *zlib = LateLibrary::open("libz.so.1");
    ASSERT_NE(zlib, nullptr);
    EXPECT_EQ(LateLibrary::open("libz.so.1"), zlib);
    const char *(*version)() = nullptr;
    ASSERT_TRUE(LateLibrary::bind(zlib, "zlibVersion", version));
    EXPECT_STRNE(version(), "");
    int (*missing)() = reinterpret_cast<int (*)()>(&std::abort);
    EXPECT_FALSE(LateLibrary::bind(zlib, "quendoNoSuchFunction", missing));
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(LateLibrary::open("libquendo-no-such-library.so.0"), nullptr);
    EXPECT_FALSE(LateLibrary::bind(nullptr, "zlibVersion", version));
}

// The HEIF decoder (with its codecs) is no part of the program's start: a fresh process has
// it only once a file that looks like HEIF is asked about. Run in a fresh process of its own,
// since another test in this one may have opened it already.
TEST(LateLibrary, TheHeifDecoderIsOpenedOnlyForAFileThatLooksLikeOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int step = 1;
            if (!mappedLibrary("libheif") && !mappedLibrary("libtesseract")) {
                step = 2;
                if (!HeifPictures::looksLikeHeif(QByteArray("a plain text file, not a picture")) && !mappedLibrary("libheif")) {
                    step = 3;
                    const QByteArray heic("\0\0\0\x18" "ftypheic\0\0\0\0" "mif1heic", 24);
                    if (HeifPictures::looksLikeHeif(heic) && mappedLibrary("libheif"))
                        step = 0;
                }
            }
            std::_Exit(step);
        },
        ::testing::ExitedWithCode(0), "");
}

// The crypto library is opened by the first digest, in a fresh process of its own as above.
TEST(LateLibrary, TheCryptoLibraryIsOpenedByTheFirstDigest)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int step = 1;
            if (!mappedLibrary("libcrypto.so")) {
                step = 2;
                Sha256 digest;
                digest.addData("abc");
                if (digest.result().size() == 32 && mappedLibrary("libcrypto.so"))
                    step = 0;
            }
            std::_Exit(step);
        },
        ::testing::ExitedWithCode(0), "");
}

// The program starts without what its first window does not use: only the program's own
// late libraries need Qt Multimedia, Qt PDF and the Vorbis decoder (with the codecs and sound
// server they bring), Qt Network (with Kerberos, proxies and compression), or Exiv2 (with its
// XMP toolkit); libarchive (with its compression and XML libraries) and the crypto library
// are opened by their first use.
TEST(LateLibrary, OnlyTheLateLibrariesNeedWhatTheFirstWindowDoesNot)
{
    using Names = std::vector<const char *>;
    const Names media{"libQt6Multimedia.so", "libQt6Pdf.so", "libvorbisfile.so"};
    const Names web{"libQt6Network.so"};
    const Names exif{"libexiv2.so"};
    Names late = media;
    late.insert(late.end(), web.begin(), web.end());
    late.insert(late.end(), exif.begin(), exif.end());
    late.insert(late.end(), {"libarchive.so", "libcrypto.so"});
    const struct {
        const char *file;
        Names needs;
        Names never;
    } cases[] = {
        {"libquendo_core.so", {}, late},
        {"libquendo_ui.so", {}, late},
        {"libquendo_media.so", media, {}},
        {"libquendo_web.so", web, {}},
        {"libquendo_exif.so", exif, {}},
    };
    for (const auto &[file, needs, never] : cases) {
        const QString path = LateLibrary::besideProgram(file);
        const QStringList needed = neededBy(path);
        SCOPED_TRACE(path.toStdString() + ": " + needed.join(QLatin1Char(' ')).toStdString());
        ASSERT_FALSE(needed.isEmpty());
        const auto names = [&needed](const char *big) {
            return std::any_of(needed.begin(), needed.end(),
                               [big](const QString &name) { return name.startsWith(QLatin1String(big)); });
        };
        for (const char *big : needs)
            EXPECT_TRUE(names(big)) << big;
        for (const char *big : never)
            EXPECT_FALSE(names(big)) << big;
    }
}
