#pragma once

#include "tools/clean/BrushUp.h"

#include <QWidget>

class QLabel;
class QPushButton;
class StorageBarStrip;
class StorageLegend;
class QStackedWidget;

// The card at the top of the Smart Clean page: the free space, a bar of what takes the
// disk (the measured parts and the Trash) with the stripes of what could go, its legend
// with a hover line, and a bottom row with what the suggestions could free and what the
// Trash holds beside its Empty Trash button. Passive: everything comes in through
// setInputs(); its own state is the part under the pointer.
class StorageCard : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        std::optional<BrushUp::Disk> disk;
        std::optional<QList<BrushUp::Part>> parts;
        qint64 trashBytes = 0;
        std::optional<qint64> couldFree;
        bool isLooking = false;
        bool isMeasuring = false;
        bool canEmptyTrash = true;
        bool operator==(const Inputs &) const = default;
    };

    explicit StorageCard(QWidget *parent = nullptr);
    void setInputs(const Inputs &inputs);
    const Inputs &inputs() const { return m_inputs; }

    QList<BrushUp::Part> shownParts() const;
    const std::optional<QString> &focus() const { return m_focus; }
    // The hover rule: entering a part focuses it; leaving clears only its own focus.
    void hoverEntered(const QString &name);
    void hoverLeft(const QString &name);

    QLabel *freeLabel() const { return m_free; }
    QLabel *diskLabel() const { return m_diskLine; }
    QPushButton *emptyTrashButton() const { return m_emptyTrash; }
    QWidget *trashPill() const { return m_trashPill; }
    QWidget *savingPill() const { return m_savingPill; }
    QWidget *savingPlaceholder() const { return m_savingPlaceholder; }
    QWidget *measuringPlaceholder() const { return m_placeholder; }
    StorageBarStrip *bar() const { return m_bar; }
    StorageLegend *legend() const { return m_legend; }
    QString hoverLine() const;

Q_SIGNALS:
    void emptyTrashRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Inputs m_inputs;
    std::optional<QString> m_focus;
    QLabel *m_free;
    QLabel *m_diskLine;
    QWidget *m_barSection;
    StorageBarStrip *m_bar;
    StorageLegend *m_legend;
    QWidget *m_placeholder;
    QWidget *m_savingPlaceholder;
    QWidget *m_savingPill;
    QLabel *m_savingText;
    QWidget *m_trashPill;
    QLabel *m_trashText;
    QPushButton *m_emptyTrash;
};

// The bar of the parts, with the stripes and the caption under it.
class StorageBarStrip : public QWidget {
    Q_OBJECT
public:
    explicit StorageBarStrip(StorageCard *card);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The segment rectangles, one per shown part (empty when a part gets no width).
    QList<QRectF> segments() const;
    std::optional<QRectF> stripes() const;
    bool showsCaption() const;
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    int partAt(const QPointF &point) const;
    StorageCard *m_card;
    int m_hovered = -1;
};

// The legend row (the parts, "Measuring…" and the free space) and the hover line.
class StorageLegend : public QWidget {
    Q_OBJECT
public:
    explicit StorageLegend(StorageCard *card);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void refresh();
    struct Entry {
        QString name;     // a part's name; empty for "Measuring…" and Free
        QString label;
        QString value;
        QColor colour;
        enum Kind { part, measuring, free } kind = part;
        QRectF rect;
    };
    QList<Entry> entries() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    StorageCard *m_card;
    QWidget *m_spinner;
    QString m_hovered;
};
