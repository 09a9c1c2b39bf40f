#pragma once

#include "settings/IconSize.h"
#include "workspaces/WorkspacePage.h"
#include "workspaces/views/PageItem.h"

#include <QWidget>

#include <functional>

class QMenu;
class QToolButton;
class WorkspacePill;

// One folder of a workspace as a large drawn folder in its colour, with its item count and
// size on its face, its name and where it lives under it, and a pill saying when something
// in it changed, or that it is missing or on a drive that isn't connected (drawn grey and
// faded then). A click on the folder or its name calls `open`; the context menu (and, on
// large cards, the More button) shows `menu`.
class WorkspaceFolderCard : public PageItem {
    Q_OBJECT
public:
    // The folder's drawn width at a size.
    static double folderWidth(IconSize size);
    // The tile is 42 points wider than its folder.
    static double tileWidth(IconSize size);
    static double nameFontSize(IconSize size);

    WorkspaceFolderCard(std::function<void()> open, WorkspaceMenu menu, QWidget *parent = nullptr);

    void set(const WorkspacePage::Card &card, quint32 workspaceColour, IconSize size, const QDateTime &now);
    const WorkspacePage::Card &card() const { return m_card; }

    QString countText() const;
    QString sizeCaption() const;
    WorkspacePill *pill() const { return m_pill; }
    QToolButton *moreButton() const { return m_more; }
    // The colour the folder is drawn in: grey when unreachable, else its own, else the workspace's.
    quint32 drawnColour() const;
    bool usesFixedPurple() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeChildren();
    double w() const { return folderWidth(m_size); }
    bool large() const { return IconSizes::isLarge(m_size); }
    int nameHeight() const;

    WorkspacePage::Card m_card;
    quint32 m_colour = 0;
    IconSize m_size = IconSize::medium;
    bool m_wasSet = false;
    WorkspacePill *m_pill;
    QToolButton *m_more = nullptr;
    QString m_moreIconKey; // what the More button's icon was drawn for
};
