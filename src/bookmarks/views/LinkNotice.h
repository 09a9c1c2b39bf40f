#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// The notice that comes up when links arrive from another program: what happened to them,
// the collections to put them in with one click, and "New Collection…" for a single link.
// A frameless tool window that never takes the keyboard focus and never activates the
// program.
class LinkNoticeWindow : public QWidget {
    Q_OBJECT
public:
    explicit LinkNoticeWindow(QWidget *parent = nullptr);

    std::function<void()> picked;
    std::function<void(bool inside)> hover;
    std::function<void(const QUuid &link)> newCollection;

    // Rebuilds the content from the inbox's current delivery.
    void refresh();
    QString titleText() const;
    QString detailText() const;
    int collectionRows() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_detail;
    QWidget *m_collections;
    QVBoxLayout *m_content;
};

// Shows the notice for each delivery and hides it: 6 s after it comes up, 2 s after the
// pointer leaves it, 1.2 s after a collection is picked; it stays while the pointer rests
// on it. Placed under the tray icon when the desktop says where it is, else at the top
// right of the screen under the pointer. Main thread.
class LinkNoticeController : public QObject {
    Q_OBJECT
public:
    static LinkNoticeController &shared();
    ~LinkNoticeController() override;
    static constexpr double kShowSeconds = 6;
    static constexpr double kAfterLeaveSeconds = 2;
    static constexpr double kAfterPickSeconds = 1.2;

    // Hooks the controller into the link inbox.
    void start();
    void present();
    void close();
    LinkNoticeWindow *window() const { return m_window; }
    bool isShown() const;

    // Where the tray icon is, when the desktop reports it.
    std::function<std::optional<QRect>()> trayGeometry;
    static QRect noticeFrame(const QSize &size, const QRect &visible, const std::optional<QRect> &anchor);

private:
    void scheduleHide(double seconds);
    void hideIfIdle();

    QPointer<LinkNoticeWindow> m_window;
    quint64 m_hide = 0;
    bool m_hovering = false;
    bool m_picked = false;
};
