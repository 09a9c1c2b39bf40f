#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// The facts of one file or folder that Peek's Info drawer lists: labelled texts read from
// the file system and from the file itself (a picture's size and camera through Exif, a
// PDF's pages and document attributes, a text's words and lines, where a download came
// from). A fact that cannot be read is left out, never shown empty. Reading is blocking
// and touches the file: call read() off the main thread. Every file read is capped.
struct FileInfo {
    struct Row {
        QString label;
        QString value;
        // A download's origin that may be followed (http or https only); empty otherwise.
        QUrl link;
        bool operator==(const Row &) const = default;
    };
    QList<Row> rows;
    QStringList tags;

    bool operator==(const FileInfo &) const = default;

    // How dates and byte counts are written (the views' shared wording).
    struct Texts {
        std::function<QString(const std::optional<QDateTime> &)> date;
        std::function<QString(qint64)> bytes;
    };

    // Text files larger than this get no word and line counts.
    static constexpr qint64 kTextLimit = 5LL * 1024 * 1024;
    // Pictures and PDFs larger than this are not opened for their facts.
    static constexpr qint64 kDocumentLimit = 512LL * 1024 * 1024;

    // The version of an application file as the user knows it, or none; blocking.
    using AppVersion = std::function<std::optional<QString>(const QString &path)>;

    // The facts of `path`. For a folder, `itemCount` and `folderSize` are what the pane has
    // counted (none: not counted, no row). `home` writes the place with a "~". An
    // application file (a desktop entry, an AppImage) gets its version from `appVersion`
    // (unset: no version row).
    static FileInfo read(const QString &path, std::optional<int> itemCount, std::optional<qint64> folderSize,
                         const Texts &texts, const QString &home, const AppVersion &appVersion = {});

    // Steps of read(), each appending its rows.
    void addRow(const QString &label, const QString &value, const QUrl &link = {});
    void addPictureRows(const QString &path, const Texts &texts);
    void addPdfRows(const QString &path);
    void addTextRows(const QString &path);
    void addAppRows(const QString &path, const AppVersion &appVersion);
    // The value of the "Where from" row for the recorded origin of a download: the host
    // without "www." for an address with a host, else the text as recorded.
    static QString whereFromText(const QString &recorded);
    // The origin recorded on a downloaded file (the user.xdg.origin.url attribute).
    static std::optional<QString> recordedOrigin(const QString &path);
};
