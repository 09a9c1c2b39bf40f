#pragma once

#include "browser/views/ColumnFitting.h"
#include "browser/views/ColumnPanel.h"
#include "browser/views/ColumnsController.h"
#include "browser/views/PaneController.h"

#include <QPointer>
#include <QScrollArea>

#include <optional>

class ArrivalFrame;
class ColumnListings;
class DirectoryModel;
class QHBoxLayout;
class RenameField;

// The column view of a pane: the folders from the column root down to the pane's folder
// side by side, each listing its folder (the folder open in the next column highlighted),
// then a column for a selected folder or an opened group, then the window's preview pane for
// a single selected file (BrowserHooks::columnPreviewMaker). The row of columns scrolls sideways and shows its right end whenever the
// folder, the selection or the opened group changes. Keys act on the current column
// (PaneController and ColumnsController); the other columns' listings are read and
// watched by ColumnListings.
class ColumnsView : public QScrollArea {
    Q_OBJECT
public:
    ColumnsView(DirectoryModel *pane, const QString &home, QWidget *parent = nullptr);
    ~ColumnsView() override;

    DirectoryModel *pane() const { return m_pane; }
    ColumnsController &columnLogic() { return m_columns; }
    PaneController &controller() { return m_controller; }
    ColumnListings *listings() const { return m_listings; }
    void setFitsNamesOverride(std::optional<bool> fits);

    // The columns in order (the preview column is not among them).
    QList<Columns::Column *> columns() const { return m_panels; }
    Columns::Column *column(const QString &key) const;
    // The preview pane shown as the last column while one file is picked; else nullptr.
    QWidget *preview() const { return m_previewShown ? m_preview : nullptr; }
    // The frame the preview arrives in, as the side pane does beside a folder.
    ArrivalFrame *previewFrame() const { return m_previewFrame; }
    static constexpr int kPreviewWidth = 280;
    // Where a row of a panel is, in this view's coordinates.
    QRect rowRect(const QString &panelKey, const QString &path) const;
    RenameField *renameField() const { return m_renameField; }
    // The width a column takes for its key and names.
    qreal columnWidth(const QString &key, const std::function<QStringList()> &names);
    void setColumnWidth(const QString &key, qreal width);
    static qreal fitColumnWidth(const QStringList &names);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void syncListings();
    void syncRenameField();
    void scrollToEnd();
    // Scrolls the current column to show the row at `path`.
    void showInCurrentColumn(const QString &path);
    // Typed letters while the columns are grouped; whether they were taken.
    bool typeAheadGrouped(QKeyEvent *event);
    void syncAccessibility();
    Columns::Column *takePanel(Columns::Column::Role role, const QString &key);
    // Fills a column with a folder's listing as the listings know it.
    void showListing(Columns::Column *panel, const QString &folder);
    Columns::ColumnCallbacks callbacksFor(Columns::Column *panel);
    Columns::Highlight highlightFor(const Columns::Column *panel, const Columns::Row &row) const;
    void menuFor(const Columns::Row *row, Columns::Column *panel, const QPoint &globalPos);
    bool fitting() const;

    QPointer<DirectoryModel> m_pane;
    ColumnListings *m_listings = nullptr;
    ColumnsController m_columns;
    PaneController m_controller;
    ColumnFitting::ColumnWidths m_widths;
    std::optional<bool> m_fitsOverride;

    QWidget *m_strip = nullptr;
    QHBoxLayout *m_layout = nullptr;
    QList<Columns::Column *> m_panels;
    QWidget *m_preview = nullptr; // made once, by the window's maker; follows the selection itself
    ArrivalFrame *m_previewFrame = nullptr;
    bool m_previewShown = false;
    QString m_listingKey;
    QString m_scrollKey;
    bool m_appeared = false;
    bool m_refreshing = false;
    RenameField *m_renameField = nullptr;
    QString m_announcedCursor; // the row readers were last told has the focus
};
