#pragma once

#include "workspaces/WorkspacePage.h"
#include "workspaces/views/DocumentList.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QToolButton;
class WorkspacePill;

// One document as a small 58-point tile: its kind icon, name, and where it lives with when
// it changed (or that its drive isn't connected, or a pill and Locate… when it is missing),
// a pin button while pinned or hovered and the menu button while hovered. A click selects,
// a double click opens, dragging hands over the file.
class DocumentTile : public DocumentItem {
    Q_OBJECT
public:
    static constexpr int kHeight = 58;

    DocumentTile(const WorkspacePage::FileEntry &entry, bool selected, bool pinned, const QDateTime &now,
                 DocumentRow::Actions actions, std::function<void()> locate, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    QString detailText() const { return m_detail; }
    // New facts (when it changed) of the same found file, taken where the tile stands.
    void setFacts(const WorkspacePage::FileEntry &entry, const QDateTime &now);
    QToolButton *pinButton() const { return m_pin; }
    QToolButton *menuButton() const { return m_more; }
    QPushButton *locateButton() const { return m_locate; }

    QSize sizeHint() const override { return {220, kHeight}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return kHeight; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hoverChanged() override;

private:
    void updateButtons();

    bool m_selected;
    bool m_pinned;
    QString m_detail;
    QToolButton *m_pin = nullptr;
    QToolButton *m_more = nullptr;
    WorkspacePill *m_pill = nullptr;
    QPushButton *m_locate = nullptr;
};
