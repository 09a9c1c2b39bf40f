#pragma once

#include "settings/IconSize.h"
#include "workspaces/views/WorkspaceFolderCard.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QToolButton;
class WorkspacePill;

// A wide rounded card with an icon on the leading side and three short lines (name,
// detail, place with when), lifted a little under the pointer, with a round More button
// that shows in its top trailing corner on hover. Folders and documents of a workspace
// page are drawn as these. A click calls `tap`, a double click `doubleTap`; the context
// menu and the More button show `menu`.
class SideCard : public PageItem {
    Q_OBJECT
public:
    struct Lines {
        QString name;
        QString detail;
        QString place;
        std::optional<QString> when;
        bool detailWarns = false; // the detail in amber: the item's drive isn't connected
    };
    // The measures of the cards by icon size.
    static double iconColumn(IconSize size);
    static double nameSize(IconSize size);
    static double detailSize(IconSize size);
    static double placeSize(IconSize size);
    static double columnMinimum(IconSize size);
    static double documentIcon(IconSize size);
    static double linkIcon(IconSize size);

    SideCard(std::function<void()> tap, std::function<void()> doubleTap, WorkspaceMenu menu, QWidget *parent = nullptr);

    void set(IconSize size, const QPixmap &icon, const Lines &lines, bool dimmed, bool selected);
    void setSelected(bool selected);
    const Lines &lines() const { return m_lines; }
    const QPixmap &icon() const { return m_icon; }
    bool isDimmed() const { return m_dimmed; }
    bool isSelected() const { return m_selected; }
    QToolButton *moreButton() const { return m_more; }
    // A round pin button left of More, shown while pinned or under the pointer.
    void setPin(bool pinned, const QString &name, std::function<void()> toggle);
    bool isPinned() const { return m_pinned; }
    QToolButton *pinButton() const { return m_pin; }
    // The detail line gives way to a "Can't find it" pill and, with `locate`, a Locate… button.
    void setMissing(std::function<void()> locate);
    WorkspacePill *pill() const { return m_pill; }
    QPushButton *locateButton() const { return m_locate; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void hoverChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QStringList nameLines(double width) const;
    double detailTop() const;
    void updatePin();
    void placeCorner();

    std::function<void()> m_tap;
    std::function<void()> m_doubleTap;
    IconSize m_size = IconSize::medium;
    QPixmap m_icon;
    Lines m_lines;
    bool m_dimmed = false;
    bool m_selected = false;
    QToolButton *m_more = nullptr;
    QToolButton *m_pin = nullptr;
    bool m_pinned = false;
    WorkspacePill *m_pill = nullptr;
    QPushButton *m_locate = nullptr;
};
