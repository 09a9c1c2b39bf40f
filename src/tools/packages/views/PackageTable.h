#pragma once

#include "tools/packages/PackageReport.h"
#include "tools/packages/views/PackageLook.h"
#include "tools/packages/views/PackageTexts.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class PackagesModel;
class PackageChip;
class QLabel;
class PackageTableRows;

// The reason filters over the table: "All" and one chip per reason that has packages, each
// with its count over the whole report. A chip narrows the table and brings it back in place
// of a Tidy up list.
class WhyFilters : public QWidget {
    Q_OBJECT
public:
    explicit WhyFilters(PackagesModel &model, QWidget *parent = nullptr);

    // The chips shown now, "All" first.
    QList<PackageChip *> chips() const { return m_chips; }

private:
    void rebuild();
    void refreshOn();

    PackagesModel &m_model;
    QList<PackageChip *> m_chips;
    QList<std::optional<PackageWhy>> m_whys;
};

// The package table: a head row of five columns that sort it, then one row per shown
// package, drawn only where visible (it holds no scroll bar: the page scrolls it). A click
// on a row picks its package for the panel; a second click unpicks it. Keys: Up and Down
// move among the rows (the panel, when open, following), Return or Space picks.
class PackageTable : public QWidget {
    Q_OBJECT
public:
    explicit PackageTable(PackagesModel &model, QWidget *parent = nullptr);

    // Column widths, in the head and every row; the name takes the rest.
    static constexpr int kToolWidth = 130;
    static constexpr int kWhyWidth = 170;
    static constexpr int kInstalledWidth = 90;
    static constexpr int kSizeWidth = 140;
    static constexpr int kHeadHeight = 30;

    PackageTableRows *rows() const { return m_rows; }
    QAbstractButton *head(PackageReport::Column column) const;
    QLabel *emptyMessage() const { return m_empty; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    PackagesModel &m_model;
    QList<QAbstractButton *> m_heads;
    PackageTableRows *m_rows;
    QLabel *m_empty;
};

// The rows of the table, painted from the model's rows. Main thread.
class PackageTableRows : public QWidget {
    Q_OBJECT
public:
    explicit PackageTableRows(PackagesModel &model, QWidget *parent = nullptr);

    int rowCount() const { return int(m_tops.size()) - 1; }
    QRect rowRect(int row) const;
    // Where the row's cell of `column` is drawn.
    QRect cellRect(int row, PackageReport::Column column) const;
    int rowAt(int y) const;
    // The row's text as readers hear it: name, tool, reason and size.
    QString rowLabel(int row) const;
    const Package &package(int row) const;
    int cursor() const { return m_cursor; }
    // Picks (or unpicks) the row's package, as a click does.
    void pick(int row);

    QSize sizeHint() const override;

Q_SIGNALS:
    // The keyboard's row moved: the page scrolls it into view.
    void cursorMoved(const QRect &row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Look;
    void relayout();
    void paintRow(QPainter &painter, int row, const Look &look);

    PackagesModel &m_model;
    LaidOutTexts m_texts;
    PackageTexts::TableDates m_dates;
    QList<int> m_tops; // the top of each row, and the bottom of the last
    int m_hovered = -1;
    int m_cursor = -1;
};
