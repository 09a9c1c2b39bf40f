#include "TempHome.h"

#include "browser/preview/PreviewMedia.h"
#include "platform/FileInfo.h"
#include "platform/MediaModule.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <dlfcn.h>
#include <elf.h>

namespace {

// The file of the loaded library that holds `symbol`.
QString libraryHolding(const void *symbol)
{
    Dl_info info{};
    if (::dladdr(symbol, &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
}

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

QString writePdf(TempHome &home)
{
    const QString path = home.path(QStringLiteral("two pages.pdf"));
    QPdfWriter pdf(path);
    QPainter painter(&pdf);
    painter.drawText(100, 100, QStringLiteral("one"));
    pdf.newPage();
    painter.drawText(100, 100, QStringLiteral("two"));
    return path;
}

QString pagesOf(const QString &path)
{
    FileInfo info;
    info.addPdfRows(path);
    for (const FileInfo::Row &row : info.rows)
        if (row.label == QStringLiteral("Pages"))
            return row.value;
    return QStringLiteral("<none>");
}

}

TEST(MediaModule, TheLibraryBesideTheProgramIsOpenedAndItsTablesCheckedByVersion)
{
    ASSERT_NE(MediaModule::platform(), nullptr);
    EXPECT_TRUE(MediaModule::problem().isEmpty());
    EXPECT_NE(PreviewMedia::functions(), nullptr);
    EXPECT_NE(MediaModule::entry("quendo_media_preview", kMediaModuleVersion), nullptr);
    // A table of another version, or a name the library does not have, is never used.
    EXPECT_EQ(MediaModule::entry("quendo_media_preview", kMediaModuleVersion + 1), nullptr);
    EXPECT_EQ(MediaModule::entry("quendo_media_no_such_table", kMediaModuleVersion), nullptr);
    EXPECT_EQ(libraryHolding(MediaModule::entry("quendo_media_preview", kMediaModuleVersion)).section(QLatin1Char('/'), -1),
              QStringLiteral("libquendo_media.so"));
}

// The program's own libraries start without Qt Multimedia, Qt PDF and the Vorbis decoder
// (and the codecs and sound server they bring): only the media library needs them.
TEST(MediaModule, OnlyTheMediaLibraryNeedsTheMediaAndPdfLibraries)
{
    const QString core = libraryHolding(reinterpret_cast<const void *>(&MediaModule::platform));
    ASSERT_FALSE(core.isEmpty());
    const QString folder = QFileInfo(core).absolutePath();
    const struct {
        const char *file;
        bool needsThem;
    } cases[] = {{"libquendo_core.so", false}, {"libquendo_ui.so", false}, {"libquendo_media.so", true}};
    for (const auto &[file, needsThem] : cases) {
        const QStringList needed = neededBy(folder + QLatin1Char('/') + QString::fromLatin1(file));
        SCOPED_TRACE(std::string(file) + ": " + needed.join(QLatin1Char(' ')).toStdString());
        ASSERT_FALSE(needed.isEmpty());
        for (const char *big : {"libQt6Multimedia.so", "libQt6Pdf.so", "libvorbisfile.so"}) {
            const bool found = std::any_of(needed.begin(), needed.end(),
                                           [big](const QString &name) { return name.startsWith(QLatin1String(big)); });
            EXPECT_EQ(found, needsThem) << big;
        }
    }
}

TEST(MediaModule, WithoutTheLibraryAPdfHasNoPagesAndNothingBreaks)
{
    TempHome home;
    const QString pdf = writePdf(home);
    EXPECT_EQ(pagesOf(pdf), QStringLiteral("2"));
    const QString reason = QStringLiteral("the media library is missing here");
    MediaModule::replaceForTests(nullptr, nullptr, reason);
    EXPECT_EQ(MediaModule::problem(), reason);
    EXPECT_EQ(PreviewMedia::functions(), nullptr);
    EXPECT_EQ(pagesOf(pdf), QStringLiteral("<none>"));
    MediaModule::restoreForTests();
    EXPECT_EQ(pagesOf(pdf), QStringLiteral("2"));
}
