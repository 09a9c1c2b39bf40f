#pragma once

#include "tools/phone/PhoneLibrary.h"

#include <QAbstractListModel>
#include <QCache>
#include <QPixmap>
#include <QDate>
#include <QHash>
#include <QListView>
#include <QSet>

#include <functional>
#include <memory>

class QPushButton;

// The items the page shows, in shown order: one row per tile. Rows carry the item's name,
// its spoken label ("name, date") and its tooltip; they drag out as phone items.
class PhoneTileModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    // The rows are the sorted items of `index` at the first `count` of `rows` (ascending
    // positions; shared, not copied).
    void setItems(std::shared_ptr<const PhoneLibrary::Index> index, QList<int> rows, int count, QSet<QString> onComputer);
    const PhoneItem &item(int row) const { return m_index->sorted.at(m_rowsOf.at(row)); }
    int size() const { return m_count; }
    bool isOnComputer(int row) const { return m_onComputer.contains(item(row).id); }
    // The row of an item id, or -1.
    int rowOf(const QString &id) const;

    // Records the drag of these items and gives its data; set by the page.
    std::function<QMimeData *(const QStringList &ids)> dragData;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    std::shared_ptr<const PhoneLibrary::Index> m_index = std::make_shared<const PhoneLibrary::Index>();
    QList<int> m_rowsOf;
    int m_count = 0;
    QSet<QString> m_onComputer;
};

// The page's days of tiles: per day a header (title, item count, Select or Deselect) and a
// grid of square tiles. Only what is on screen is drawn, and tiles ask the browser for
// their pictures when they come into view. The view's selection is the page's picks of the
// shown items; clicks follow the page's rules: a click toggles, Shift-click adds the range
// from the last clicked item, a double-click looks at the item.
class PhoneTileGrid : public QListView {
    Q_OBJECT
public:
    struct DaySpan {
        QDate date;
        QString title;
        int first = 0; // the day's first row
        int count = 0;
    };
    struct Geometry {
        int columns = 1;
        int side = 120;
    };
    // Columns and tile side for the width of the day area.
    static Geometry gridLayout(int width);

    explicit PhoneTileGrid(QWidget *parent = nullptr);

    // The model's rows must be the days' items in order.
    void setDays(QList<DaySpan> days);
    const QList<DaySpan> &days() const { return m_days; }
    PhoneTileModel *tiles() const { return qobject_cast<PhoneTileModel *>(model()); }
    // Gives the picture of a row's item when the browser has it (asking for it otherwise);
    // `anew` for a tile come into view since it was last drawn.
    std::function<QImage(const PhoneItem &item, bool anew)> picture;
    // The item of a row was clicked (with Shift or not) or double-clicked.
    std::function<void(int row, bool shift)> clicked;
    std::function<void(int row)> doubleClicked;
    // Return on the keyboard's tile: the larger view of it.
    std::function<void(int row)> lookAt;
    // The day's Select or Deselect was pressed.
    std::function<void(int day)> dayPicked;
    // Starts the drag of the given rows.
    std::function<QList<int>(int pressedRow)> draggedRows;
    // A picture arrived for this item: its tile is drawn again.
    void pictureArrived(const QString &id);
    // Sets the day headers' Select or Deselect after the picks changed.
    void updateHeaders();
    Geometry geometry() const { return m_geometry; }

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Placed {
        int top = 0;      // the header's top, in content coordinates
        int tilesTop = 0; // the first tile row's top
        int bottom = 0;   // one past the last tile row
    };
    void relayout();
    int dayOfRow(int row) const;
    // The days that meet the content rows [top, bottom).
    std::pair<int, int> daysBetween(int top, int bottom) const;
    QRect contentRect(int row) const;
    void placeHeaders();
    // Lets go of the tiles that left the view: they come into view anew when shown again.
    void forgetTilesOutOfView();
    // What every tile of one paint shares: colours, fonts and symbols, made once per paint.
    struct TileLook;
    TileLook tileLook() const;
    void paintTile(QPainter &painter, const TileLook &look, const QRect &rect, int row, bool picked, bool focused) const;
    QPixmap tilePicture(const PhoneItem &item, const QSize &size) const;
    QPixmap wellOf(const QSize &size, const TileLook &look, PhoneItem::Kind kind, bool bare) const;
    // A picked tile's ring and check mark, over a transparent tile of this size.
    QPixmap pickedMark(const QSize &size, const QColor &accent) const;

    QList<DaySpan> m_days;
    QList<Placed> m_placed;
    Geometry m_geometry;
    int m_height = 0;
    QList<QPushButton *> m_headerButtons; // one per day on screen, reused
    QPoint m_pressPoint;
    int m_pressRow = -1;
    bool m_dragging = false;
    mutable QCache<QString, QPixmap> m_scaled{200}; // pictures cut to the tile size, corners rounded
    mutable QSet<QString> m_inView;                 // items drawn since they came into view
    mutable int m_scaledSide = 0;
    mutable QPixmap m_wells[3]; // bare, a video's, a photo's
    mutable QSize m_wellSize;
    mutable QColor m_wellColour;
    mutable qreal m_wellRatio = 0;
    mutable QPixmap m_mark;
    mutable QColor m_markAccent;
};
