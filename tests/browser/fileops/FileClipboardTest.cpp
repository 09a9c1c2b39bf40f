#include "browser/fileops/FileClipboard.h"
#include "support/ByteNames.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {

// A name that is not UTF-8 crosses the clipboard by its bytes, both ways, as drags carry it:
// other programs read the exact bytes, and what they write names that very file, never its
// look-alike whose name holds U+FFFD.
TEST(FileClipboard, NamesThatAreNotUtf8KeepTheirBytesBothWays)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Docs"));
    const QString odd = ByteNames::file(folder, ByteNames::oddName(), "the odd one");
    ByteNames::file(folder, "odd\xef\xbf\xbd\xef\xbf\xbd.txt", "the look-alike");
    const QByteArray url = "file://" + PathText::encode(folder).toPercentEncoding("/") + "/odd%FF%FE.txt";

    const std::unique_ptr<QMimeData> written(FileClipboard::mimeFor({odd}, false));
    ASSERT_EQ(written->urls().size(), 1);
    EXPECT_EQ(written->urls().first().toEncoded(), url);
    EXPECT_EQ(written->data(QStringLiteral("x-special/gnome-copied-files")), "copy\n" + url);

    struct Foreign {
        const char *what;
        QString format;
        QByteArray data;
    };
    const QList<Foreign> foreign {
        {"uri list", QStringLiteral("text/uri-list"), url + "\r\n"},
        {"the desktop file managers' own form", QStringLiteral("x-special/gnome-copied-files"), "copy\n" + url},
    };
    for (const Foreign &f : foreign) {
        SCOPED_TRACE(f.what);
        auto *mime = new QMimeData;
        mime->setData(f.format, f.data);
        QGuiApplication::clipboard()->setMimeData(mime);
        EXPECT_EQ(FileClipboard::shared().filePaths(), QStringList {odd});
    }
    QGuiApplication::clipboard()->clear();
}

}
