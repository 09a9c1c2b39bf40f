#pragma once

#include <QWidget>

#include <functional>

class TrayModel;
class QVBoxLayout;

// The content of the tray panel: the latest downloads as tiles (click to open, drag out),
// a row of places (Quick Access folders, folders opened lately, workspaces, "Add
// Folder…"), the Holding strip, and "Open Quendo" with "Settings…". Everything follows the
// models; 460 points wide, as tall as its content. Main thread.
class TrayView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> close;        // closes the panel
        std::function<void()> bringForward; // closes it and brings a browser window forward
        std::function<void()> showPanel;    // opens the panel again (after a pick from it)
    };
    TrayView(TrayModel &model, Actions actions, QWidget *parent = nullptr);

    static constexpr int kWidth = 460;

Q_SIGNALS:
    // The content's height changed (the panel follows it).
    void resized(const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleRebuild();
    void rebuild();
    QWidget *downloadsSection();
    QWidget *placesSection();
    QWidget *holdingSection();
    QWidget *bottomRow();
    void openDownload(const QString &path);

    TrayModel &m_model;
    Actions m_actions;
    QVBoxLayout *m_column;
    bool m_rebuildQueued = false;
};
