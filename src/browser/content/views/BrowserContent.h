#pragma once

#include <QPointer>
#include <QWidget>

class ArrivalMotion;
class DirectoryModel;
class QGraphicsOpacityEffect;
class ToastOverlay;

// What fills a browser pane under its path bar: the column browser (also while its folder
// loads), a spinner while a folder is read, a page for a folder that cannot be read or
// whose listing failed, the found items of a search inside the folder, the empty-folder
// note, or the list table or the icon grid by the pane's view mode. Plays the folder
// arrival whenever what it shows changes, paints the theme's content colour behind the
// pane, and carries the pane's toasts and its New Folder sheet.
//
// The window hosts one per pane: `new BrowserContent(pane, parent)` in the pane's column,
// under the path bar and above the StatusBar. Both are also offered to the window as its
// browserContent and statusBar pane parts.
class BrowserContent : public QWidget {
    Q_OBJECT
public:
    enum class Page { none, columns, loading, waiting, locked, failed, found, empty, list, icons };

    explicit BrowserContent(DirectoryModel *pane, QWidget *parent = nullptr);
    ~BrowserContent() override;

    DirectoryModel *pane() const { return m_pane; }
    Page page() const { return m_page; }
    QWidget *pageWidget() const { return m_widget; }
    ToastOverlay *toasts() const { return m_toasts; }

    // The key of the arrival motion: arrival, view mode, group mode and what is opened.
    QString arrivalKey() const;
    // In a grid of several panes the list shows its few columns.
    void setInPaneGrid(bool inGrid);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Page wantedPage() const;
    void refreshPage();
    void build(Page page);
    void placePage();
    void presentNewFolderSheet();

    QPointer<DirectoryModel> m_pane;
    Page m_page = Page::none;
    bool m_listGrouped = false;
    bool m_inPaneGrid = false;
    bool m_keysAfterLoading = false; // the page before loading had the keyboard
    QWidget *m_widget = nullptr;
    ArrivalMotion *m_arrival = nullptr;
    QGraphicsOpacityEffect *m_fade = nullptr;
    ToastOverlay *m_toasts = nullptr;
    QPointer<QWidget> m_sheet;
};
