#include "platform/HeifPictures.h"
#include "platform/LateLibrary.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>

namespace {

// Whether a library whose file name holds `name` is mapped into this process now.
bool mapped(const char *name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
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
            if (!mapped("libheif") && !mapped("libtesseract")) {
                step = 2;
                if (!HeifPictures::looksLikeHeif(QByteArray("a plain text file, not a picture")) && !mapped("libheif")) {
                    step = 3;
                    const QByteArray heic("\0\0\0\x18" "ftypheic\0\0\0\0" "mif1heic", 24);
                    if (HeifPictures::looksLikeHeif(heic) && mapped("libheif"))
                        step = 0;
                }
            }
            std::_Exit(step);
        },
        ::testing::ExitedWithCode(0), "");
}
