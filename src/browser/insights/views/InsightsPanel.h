#pragma once

#include <QPointer>
#include <QWidget>

class DirectoryModel;
class HiddenItemsSwitch;
class InsightsPanelModel;
class QLabel;
class QMessageBox;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class Spinner;
class SpaceRow;
class SuggestionCard;

// The insights panel beside a pane's folder view: the folder's name and size, how much of
// it is stored here, what it holds, the disk's use at the top of a disk, the biggest
// folders and kinds with their share, the hidden items' switch, the Downloads suggestions
// as cards and the tidy button. It draws what its InsightsPanelModel gives and hands every
// click back to it; an update touches only the labels and the few rows that changed.
// The host gives it its width. Main thread.
class InsightsPanel : public QWidget {
    Q_OBJECT
public:
    explicit InsightsPanel(DirectoryModel *model, QWidget *parent = nullptr);

    InsightsPanelModel *panelModel() const { return m_model; }

    // The pieces, for tests and the accessibility checks.
    QLabel *titleLabel() const { return m_title; }
    QLabel *sizeLabel() const { return m_size; }
    QLabel *addingLabel() const { return m_adding; }
    QLabel *onThisComputerLabel() const { return m_onThisComputer; }
    QLabel *countsLabel() const { return m_counts; }
    QLabel *diskLabel() const { return m_disk; }
    QLabel *moreLabel() const { return m_more; }
    QWidget *spaceSection() const { return m_spaceSection; }
    QWidget *suggestionSection() const { return m_suggestionSection; }
    HiddenItemsSwitch *hiddenSwitch() const { return m_hidden; }
    QPushButton *tidyButton() const { return m_tidy; }
    QList<SpaceRow *> shownRows() const;
    QList<SuggestionCard *> cards() const { return m_cards; }
    // The Trash question while it shows.
    QMessageBox *trashQuestion() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The rows are one Tab stop: the one that takes Tab; the arrows move between them.
    void makeRowStop(SpaceRow *stop);
    void apply();
    void applyCards();
    void askBeforeTrash();
    void restyle();
    void warmUp();

    InsightsPanelModel *m_model = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_title = nullptr;
    Spinner *m_spinner = nullptr;
    QLabel *m_adding = nullptr;
    QLabel *m_size = nullptr;
    QLabel *m_inAll = nullptr;
    QLabel *m_onThisComputer = nullptr;
    QLabel *m_counts = nullptr;
    QLabel *m_disk = nullptr;
    QWidget *m_spaceSection = nullptr;
    QVBoxLayout *m_rowsBox = nullptr;
    QList<SpaceRow *> m_rows;
    QLabel *m_more = nullptr;
    HiddenItemsSwitch *m_hidden = nullptr;
    QWidget *m_suggestionSection = nullptr;
    QVBoxLayout *m_cardsBox = nullptr;
    QList<SuggestionCard *> m_cards;
    QWidget *m_tidyBox = nullptr;
    QPushButton *m_tidy = nullptr;
    QList<QLabel *> m_secondaryLabels;
    QPointer<QMessageBox> m_question;
};
