#include "platform/HeifPictures.h"
#include "platform/LateLibrary.h"
#include "platform/Sha256.h"
#include "tools/phone/PhoneLockdown.h"
#include "support/MappedLibraries.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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


// The names of an ELF file's sections.
QStringList sectionsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() < qsizetype(sizeof(Elf64_Ehdr)))
        return {};
    const auto *header = reinterpret_cast<const Elf64_Ehdr *>(bytes.constData());
    if (header->e_shstrndx >= header->e_shnum)
        return {};
    const auto *sections = reinterpret_cast<const Elf64_Shdr *>(bytes.constData() + header->e_shoff);
    const char *names = bytes.constData() + sections[header->e_shstrndx].sh_offset;
    QStringList out;
    for (int i = 0; i < header->e_shnum; ++i)
        out << QString::fromLatin1(names + sections[i].sh_name);
    return out;
}

// The symbols the loader binds in an ELF library, each with whether the library defines it
// itself and may share it with the rest of the process (data of vague linkage: one object for
// all), and whether its relative relocations are packed (DT_RELR).
struct Bindings {
    QStringList ownButNotShared;
    int ownShared = 0;
    bool packed = false;
    bool read = false;
};

Bindings bindingsOf(const QString &path)
{
    Bindings out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < qsizetype(sizeof(Elf64_Ehdr)))
        return out;
    const char *base = bytes.constData();
    const auto *header = reinterpret_cast<const Elf64_Ehdr *>(base);
    const auto *sections = reinterpret_cast<const Elf64_Shdr *>(base + header->e_shoff);
    const Elf64_Sym *symbols = nullptr;
    const char *names = nullptr;
    for (int i = 0; i < header->e_shnum; ++i)
        if (sections[i].sh_type == SHT_DYNSYM) {
            symbols = reinterpret_cast<const Elf64_Sym *>(base + sections[i].sh_offset);
            names = base + sections[sections[i].sh_link].sh_offset;
        }
    if (!symbols)
        return out;
    out.read = true;
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type == SHT_DYNAMIC) {
            const auto *entries = reinterpret_cast<const Elf64_Dyn *>(base + sections[i].sh_offset);
            for (size_t n = 0; n < sections[i].sh_size / sizeof(Elf64_Dyn); ++n)
                out.packed = out.packed || entries[n].d_tag == DT_RELR;
        }
        if (sections[i].sh_type != SHT_RELA)
            continue;
        const auto *relocations = reinterpret_cast<const Elf64_Rela *>(base + sections[i].sh_offset);
        for (size_t n = 0; n < sections[i].sh_size / sizeof(Elf64_Rela); ++n) {
            const size_t index = ELF64_R_SYM(relocations[n].r_info);
            if (index == 0 || symbols[index].st_shndx == SHN_UNDEF)
                continue;
            const Elf64_Sym &symbol = symbols[index];
            const QLatin1String name(names + symbol.st_name);
            const int binding = ELF64_ST_BIND(symbol.st_info);
            const bool shared = ELF64_ST_TYPE(symbol.st_info) == STT_OBJECT
                && (binding == STB_WEAK || binding == STB_GNU_UNIQUE) && !name.startsWith(QLatin1String("_ZT"));
            if (shared)
                ++out.ownShared;
            else if (out.ownButNotShared.size() < 5)
                out.ownButNotShared << name;
            else
                out.ownButNotShared.last() = QStringLiteral("...");
        }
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

// The phone libraries (with the TLS libraries they bring) are opened by a look for a phone
// only once the phone daemon's socket is there: a start without the daemon opens none.
TEST(LateLibrary, ThePhoneLibrariesWaitForThePhoneDaemon)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int step = 1;
            QTemporaryDir folder;
            qputenv("USBMUXD_SOCKET_ADDRESS", "UNIX:" + QFile::encodeName(folder.filePath(QStringLiteral("usbmuxd"))));
            if (folder.isValid() && !mappedLibrary("libimobiledevice")) {
                step = 2;
                if (PhoneDaemon::reachable() && !PhoneDaemon::attached() && !mappedLibrary("libimobiledevice"))
                    step = 0;
            }
            std::_Exit(step);
        },
        ::testing::ExitedWithCode(0), "");
}

// The program starts without what its first window does not use: only the program's own
// late libraries need Qt Multimedia, Qt PDF and the Vorbis decoder (with the codecs and sound
// server they bring), Qt Network (with Kerberos, proxies and compression), or Exiv2 (with its
// XMP toolkit); libarchive (with its compression and XML libraries), the crypto library and
// SQLite are opened by their first use.
TEST(LateLibrary, OnlyTheLateLibrariesNeedWhatTheFirstWindowDoesNot)
{
    using Names = std::vector<const char *>;
    const Names media{"libQt6Multimedia.so", "libQt6Pdf.so", "libvorbisfile.so"};
    const Names web{"libQt6Network.so"};
    const Names exif{"libexiv2.so"};
    Names late = media;
    late.insert(late.end(), web.begin(), web.end());
    late.insert(late.end(), exif.begin(), exif.end());
    late.insert(late.end(), {"libarchive.so", "libcrypto.so", "libsqlite3.so"});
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

// The program's libraries bind their own functions, data, vtables and type information inside
// themselves at link time: the loader looks up none of them at start, only the data that
// must be one object in the whole process. Their relative relocations are packed.
TEST(LateLibrary, TheProgramsLibrariesBindTheirOwnSymbolsThemselves)
{
    for (const char *file : {"libquendo_core.so", "libquendo_ui.so", "libquendo_media.so", "libquendo_web.so",
                             "libquendo_exif.so"}) {
        const QString path = LateLibrary::besideProgram(file);
        SCOPED_TRACE(path.toStdString());
        const Bindings bindings = bindingsOf(path);
        ASSERT_TRUE(bindings.read);
        EXPECT_EQ(bindings.ownButNotShared.join(QLatin1Char(' ')).toStdString(), "");
        EXPECT_TRUE(bindings.packed);
    }
}

// A cold start reads each library whole: the two large libraries keep their symbol table,
// which the loader never reads, in a file of its own beside them, found by their debug link.
TEST(LateLibrary, TheLargeLibrariesKeepTheirSymbolTableBesideThem)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' reports read the symbol table inside the library";
#endif
    for (const char *file : {"libquendo_core.so", "libquendo_ui.so"}) {
        const QString path = LateLibrary::besideProgram(file);
        SCOPED_TRACE(path.toStdString());
        const QStringList sections = sectionsOf(path);
        ASSERT_TRUE(sections.contains(QStringLiteral(".dynsym")));
        EXPECT_FALSE(sections.contains(QStringLiteral(".symtab")));
        EXPECT_TRUE(sections.contains(QStringLiteral(".gnu_debuglink")));
        EXPECT_TRUE(sectionsOf(path + QStringLiteral(".debug")).contains(QStringLiteral(".symtab")));
    }
}
