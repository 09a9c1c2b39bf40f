#pragma once

#include <optional>

#include "tools/clean/BrushUp.h"

#include <QWidget>

class BrushUpModel;
class QLabel;
class QPushButton;

// The top of a review page.
class ReviewHeader : public QWidget {
    Q_OBJECT
public:
    ReviewHeader(BrushUpModel &model, BrushUp::Kind kind, QWidget *parent = nullptr);
    void refresh();
    QPushButton *backButton() const { return m_back; }
    QPushButton *tickButton() const { return m_tick; }
    QPushButton *untickButton() const { return m_untick; }
    QLabel *summary() const { return m_summary; }
    QLabel *title() const { return m_title; }

private:
    BrushUpModel &m_model;
    BrushUp::Kind m_kind;
    QPushButton *m_back;
    QLabel *m_title;
    QLabel *m_why;
    QLabel *m_summary;
    QPushButton *m_tick;
    QPushButton *m_untick;
    // The items the summary line was made from: made again only for other items (a tick
    // changes no word of it, and counting the groups of 100,000 items takes tens of ms).
    std::optional<QList<BrushUp::Item>> m_summarised;
};
