#pragma once

#include <QPointer>
#include <QWidget>

class HoldingWell;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class SavedFolders;
class ShelfModel;

// The content of the drop shelf: Holding on the left, the pinned folders with the tile that
// pins another on the right, and a footer that says what the keys do, what a drop will do,
// or what the last drop did with its Undo. It sizes itself by the same formula as the panel
// (width 858). Escape hides the shelf and 1 to 9 open the first nine folders; a click on
// its empty space hides it. Main thread.
class ShelfView : public QWidget {
    Q_OBJECT
public:
    ShelfView(ShelfModel &model, SavedFolders &pinned, QWidget *parent = nullptr);

    // The space above the content (the notch's height + 4, else 12).
    double topInset() const;
    QSize contentSize() const;
    HoldingWell *well() const { return m_well; }
    // The footer's text as it reads now (its first line of precedence).
    QString footerText() const;
    QPushButton *undoButton() const { return m_undo; }
    QWidget *grid() const { return m_gridHolder; }

    // Seconds after the shelf opens before its folders and held files are checked again.
    static constexpr double kRecheckDelay = 0.6;

Q_SIGNALS:
    // The content's size changed (the panel follows).
    void sizeChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildTiles();
    void relayout();
    void refreshFooter();
    void refreshHeading();
    void opened();

    ShelfModel &m_model;
    SavedFolders &m_pinned;
    HoldingWell *m_well;
    QLabel *m_heading;
    QLabel *m_hint;
    QScrollArea *m_scroll;
    QWidget *m_gridHolder;
    QGridLayout *m_grid;
    QWidget *m_footer;
    QLabel *m_footerLead;
    QLabel *m_footerText;
    QLabel *m_footerRest;
    QPushButton *m_undo;
    quint64 m_recheck = 0;
};
