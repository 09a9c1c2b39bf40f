#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class DirectoryModel;
class PeekPanel;
class PeekInfo;
class PeekStage;
class QToolButton;

// Peek over a browser window: a dimmed backdrop over the whole window with a rounded
// panel in the middle holding the shown file's header, its stage and Previous and Next.
// It shows while the pane it is given has its Peek open on a listed file, and takes
// Space, Escape, Return, Enter and the Left and Right arrows of its window meanwhile.
// A click on the backdrop closes Peek.
class PeekOverlay : public QWidget {
    Q_OBJECT
public:
    // Shows items elsewhere, and whether that answers; unset, the file's own folder opens
    // in the pane, offered where the pane lists the file away from it.
    struct Reveal {
        std::function<void(const QStringList &paths)> show;
        std::function<bool()> answers;
    };

    // Lies over `host`; `pane` names the pane whose Peek shows, asked again on refresh().
    PeekOverlay(QWidget *host, std::function<DirectoryModel *()> pane, Reveal reveal = {});
    ~PeekOverlay() override;

    // The pane may have changed.
    void refresh();

    // The panel's rectangle in a space of `space`: 60 points less than the space each way,
    // at most 1,120 wide, at least 320 × 300, centred.
    static QRect panelRect(const QSize &space);

    PeekStage *stage() const;
    // The Info drawer and its switch.
    PeekInfo *info() const;
    QToolButton *infoSwitch() const;
    // Shows the file in the file manager; Peek stays open.
    QToolButton *revealButton() const;
    // Adds the shown file to a workspace, or starts a new one with it; its menu is built
    // as it opens.
    QToolButton *addToWorkspaceButton() const;
    // Shares the shown file through the program's sharing services; greyed with why when none can.
    QToolButton *shareButton() const;
    QWidget *panel() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void update_();
    void setFiltering(bool on);
    PeekPanel *builtPanel() const;

    std::function<DirectoryModel *()> m_pane;
    Reveal m_reveal;
    QPointer<DirectoryModel> m_model;
    QList<QMetaObject::Connection> m_connections;
    mutable PeekPanel *m_panel = nullptr;
    bool m_filtering = false;
};
