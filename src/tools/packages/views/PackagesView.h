#pragma once

#include "tools/packages/views/SaveListSheet.h"

#include <QPointer>
#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <functional>

class ArrivalMotion;
class EasedChange;
class ClockTimer;
class PackageChip;
class PackageDetails;
class PackagesModel;
class PackageTable;
class QLabel;
class QPushButton;
class QScrollArea;
class PackagesShownPart;
class SaveListSheet;
class TidyFilters;
class TidyList;
class ToastView;
class WhyFilters;

// The Installed page: what the developer tools installed, from the shared packages model.
// A loading placeholder until the first scan's packages arrive; then a head card (the count,
// the space they take, a bar of space by tool and the tool chips), a warning of packages left
// behind, the reason filters and Tidy up chips, and the table or a Tidy up list, with the
// picked package's panel at the right. Its own note shows for 3.5 s at its foot. It reads
// the disk only through the model; copying a command is the user's own action.
class PackagesView : public QWidget {
    Q_OBJECT
public:
    // `openFolder` leaves the page and shows the path selected in its folder in the window's
    // active pane.
    PackagesView(PackagesModel &model, std::function<void(const QString &path)> openFolder, QWidget *parent = nullptr);
    ~PackagesView() override;

    // Shows a note at the page's foot for 3.5 s; a failure has the error look.
    void show(const QString &note, bool failed = false);
    // Puts the text on the clipboard as plain text and shows the note.
    void copy(const QString &text, const QString &note);

    // The page's parts, for the window and its tests.
    QString note() const;
    bool noteIsError() const;
    QWidget *placeholder() const { return m_placeholder; }
    QWidget *emptyState() const { return m_empty; }
    QWidget *content() const { return m_content; }
    QLabel *countLabel() const { return m_count; }
    QLabel *subtitle() const { return m_subtitle; }
    // The count's and the subtitle's numbers, and the space bar, ease as moving values.
    const EasedChange *countMotion() const { return m_countMotion; }
    const EasedChange *subtitleMotion() const { return m_subtitleMotion; }
    int spaceBarMoves() const;
    QLabel *busyLabel() const { return m_busyText; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *saveListButton() const { return m_saveList; }
    QWidget *spaceBar() const { return m_spaceBar; }
    QList<PackageChip *> toolChips() const { return m_toolChips; }
    QPushButton *leftBehindButton() const { return m_leftBehind; }
    WhyFilters *whyFilters() const { return m_why; }
    TidyFilters *tidyFilters() const { return m_tidyFilters; }
    PackageTable *table() const { return m_table; }
    TidyList *tidyList() const { return m_tidyList; }
    PackageDetails *details() const { return m_details; }
    SaveListSheet *sheet() const { return m_sheet; }
    // The arrival fade's picture, kept from one arrival to the next while the page shows.
    const QPixmap &arrivalPicture() const { return m_fadePicture; }

    static constexpr double kNoteSeconds = 3.5;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makePlaceholder();
    QWidget *makeEmpty();
    QWidget *makeHead();
    void refreshState();
    void refreshHead();
    void refreshToolChips();
    void refreshLeftBehind();
    void refreshLens();
    void refreshPanel();
    void refreshSheet();
    void placeNote();
    void placeArrival();
    void layOutBeforePicture();

    PackagesModel &m_model;
    std::function<void(const QString &)> m_openFolder;
    QScrollArea *m_scroll;
    PackagesShownPart *m_stack; // shows the placeholder, the empty page or the content
    QWidget *m_placeholder;
    QWidget *m_empty;
    QWidget *m_content;
    QLabel *m_count = nullptr;
    QLabel *m_subtitle = nullptr;
    EasedChange *m_countMotion = nullptr;
    EasedChange *m_subtitleMotion = nullptr;
    QWidget *m_busy = nullptr;
    QLabel *m_busyText = nullptr;
    QPushButton *m_saveList = nullptr;
    QPushButton *m_refresh = nullptr;
    QWidget *m_spaceBar = nullptr;
    QWidget *m_chipRow = nullptr;
    QList<PackageChip *> m_toolChips;
    QHash<PackageChip *, PackageTool> m_toolChipTools;
    QPushButton *m_leftBehind;
    WhyFilters *m_why;
    TidyFilters *m_tidyFilters;
    PackageTable *m_table;
    TidyList *m_tidyList;
    QWidget *m_divider;
    PackageDetails *m_details;
    ToastView *m_toast;
    ClockTimer *m_noteTimer;
    QPointer<SaveListSheet> m_sheet;
    ArrivalMotion *m_arrival;
    QPixmap m_fadePicture; // the arrival's picture, kept for the next while the page shows
    bool m_arrived = false;
};
