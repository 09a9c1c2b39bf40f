#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

// One recent file on the Home page: its thumbnail (or type icon) in a rounded well, its name
// in up to two lines and when it was used. Under the pointer the well rises and shows Open
// and Show in Folder; a double-click on the well opens the file; the context menu offers both.
class HomeFilmTile : public QWidget {
    Q_OBJECT
public:
    HomeFilmTile(const QString &path, const std::optional<QDateTime> &used, QWidget *parent = nullptr);
    ~HomeFilmTile() override;

    QString path() const { return m_path; }
    QString timeText() const;
    std::function<void()> open;
    std::function<void()> show;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF well() const;
    void setHovering(bool hovering);

    QString m_path;
    std::optional<QDateTime> m_used;
    bool m_hovering = false;
    QToolButton *m_openButton;
    QToolButton *m_showButton;
};
