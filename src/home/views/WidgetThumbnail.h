#pragma once

#include "home/WidgetReadings.h"

#include <QImage>
#include <QWidget>

#include <optional>

// The small rounded tile of a file in the Downloads Inbox and Pinned Folder widgets: its
// thumbnail from the shared thumbnail cache (asked at 1.5 times the tile), or the "doc"
// symbol while there is none. Its tooltip is the file's name.
class WidgetThumbnail : public QWidget {
    Q_OBJECT
public:
    // `height` absent: 1.2 × side.
    WidgetThumbnail(const WidgetFile &file, int side, std::optional<int> height, QWidget *parent = nullptr);
    ~WidgetThumbnail() override;

    const WidgetFile &file() const { return m_file; }
    // Shows another file; the old thumbnail stays until the new one arrives.
    void setFile(const WidgetFile &file);
    bool hasImage() const { return !m_image.isNull(); }
    // The size of the "doc" symbol drawn without a thumbnail.
    qreal symbolSize() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load();
    void readModified();

    WidgetFile m_file;
    int m_side;
    int m_height;
    QImage m_image;
    std::optional<qint64> m_modified; // read off the main thread before the loader is asked
    int m_reading = 0;
};
