#pragma once

#include <QWidget>

#include <functional>

class AboutComputerModel;
class QAction;
class QLabel;
class QScrollArea;
class QToolBar;
class QVBoxLayout;

// About This Computer, a page of the browser window: the computer's picture, name and
// summary, the pills, the fact groups in one or two columns and a closing note. It watches
// the shared model while it is shown.
class AboutComputerView : public QWidget {
    Q_OBJECT
public:
    // With `easesIn` the computer's picture eases in the first time the details show (never
    // under reduce motion).
    AboutComputerView(AboutComputerModel &model, std::function<void()> freeUpSpace, QWidget *parent = nullptr, bool easesIn = false);
    ~AboutComputerView() override;

    // The titles of the groups shown, in reading order, and whether they stand in two columns (tests).
    QStringList groupTitles() const;
    bool twoColumns() const { return m_twoColumns; }
    // Every text of the page (tests).
    QStringList texts() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fill();
    QString topSignature() const;
    bool refreshGroups();
    void placeGroups();
    void setWatching(bool watching);

    AboutComputerModel &m_model;
    std::function<void()> m_freeUpSpace;
    QScrollArea *m_scroll;
    QWidget *m_content = nullptr;
    QWidget *m_groupsBox = nullptr;
    QWidget *m_pills = nullptr; // the pills under the summary, when there are any
    QList<QWidget *> m_left;
    QList<QWidget *> m_right;
    bool m_twoColumns = true;
    bool m_watching = false;
    bool m_easesIn = false; // the picture has yet to ease in
    QString m_signature;
};

// The page's toolbar buttons: Hide Names and Copy as Text.
class AboutComputerToolbar : public QWidget {
    Q_OBJECT
public:
    AboutComputerToolbar(AboutComputerModel &model, QWidget *parent = nullptr);

private:
    void update();

    AboutComputerModel &m_model;
    class QToolButton *m_names;
    class QToolButton *m_copy;
    bool m_copied = false;
    int m_state = -1; // what the buttons last showed
};
