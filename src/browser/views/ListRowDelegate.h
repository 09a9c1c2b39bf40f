#pragma once

#include "browser/views/ListRows.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <optional>
#include <utility>

class FileListView;
struct FileItem;

// Paints the cells of the list table: the icon (a file's thumbnail once it is made) and
// name in the Name column, the secondary
// texts of the others; selected rows (the pane's selection and the picked group rows) in
// the on-accent colour over the accent the view paints behind the row.
class ListRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ListRowDelegate(FileListView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Space between the icon and the name.
    static constexpr int kIconGap = 8;

    // Called before each paint of the table: the date texts read today once.
    void beginPaint() const { m_dates.beginPaint(); }

    // The files whose thumbnails the paints since the last take drew or asked for.
    QSet<QString> takeThumbnailPaths() const { return std::exchange(m_thumbnailPaths, {}); }

private:
    // The thumbnail of a file for an icon of `side` points, when it is in memory (a load
    // starts otherwise); none for a file that has none to show.
    std::optional<QImage> thumbnailOf(const FileItem &item, qreal side, qreal ratio) const;
    // Texts laid out once and drawn many times: dates, sizes and kinds repeat down a list.
    const QStaticText &laidOut(const QString &text, const QFont &font) const;
    // Draws `text` in `rect`, cut to fit, leading or trailing.
    void drawText(QPainter *painter, const QRectF &rect, const QString &text, const QFont &font, bool trailing,
                  Qt::TextElideMode elide) const;

    FileListView *m_view;
    static constexpr qsizetype kTextsPerGeneration = 1024;
    mutable QHash<QString, QStaticText> m_texts;
    mutable QHash<QString, QStaticText> m_olderTexts;
    mutable QFont m_textsFont;
    mutable QSet<QString> m_thumbnailPaths;
    mutable ListRows::DateTexts m_dates;
};
