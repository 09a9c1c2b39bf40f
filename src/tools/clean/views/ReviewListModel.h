#pragma once

#include "tools/clean/BrushUp.h"
#include "tools/clean/ReviewLines.h"

#include <QAbstractListModel>

#include <functional>

class BrushUpModel;

// The review page's lines as a list model: the layout of ReviewLines, each line's text
// for screen readers and its tick state; ticking through setData reaches the page model.
class ReviewListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { LineRole = Qt::UserRole + 1, TickRole, OpenRole };
    enum class Tick { on, some, off, none };

    ReviewListModel(BrushUpModel &model, BrushUp::Kind kind, QObject *parent = nullptr);
    void setLayout(BrushUp::ReviewLayout layout);
    const BrushUp::ReviewLayout &layout() const { return m_layout; }
    BrushUp::Kind kind() const { return m_kind; }
    BrushUpModel &model() const { return m_model; }
    const BrushUp::ReviewLine &line(int row) const { return m_layout.lines.at(row); }
    Tick tickOf(int row) const;
    // Ticks or unticks a line: a row flips; a card ticks every row unless all are ticked.
    void toggle(int row);
    void ticksChanged();
    std::function<bool(const QString &cardId, bool aside)> isOpen;
    // A card's tick ticked all its rows: the page opens it.
    std::function<void(const QString &cardId, bool aside)> onCardTicked;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    BrushUpModel &m_model;
    BrushUp::Kind m_kind;
    BrushUp::ReviewLayout m_layout;
};
