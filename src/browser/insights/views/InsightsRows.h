#pragma once

#include "browser/insights/Insights.h"
#include "browser/model/DownloadSuggestion.h"

#include <QAbstractButton>
#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

// One row of the insights panel's space list: a folder's icon or a kind's coloured dot,
// the title, the byte count and a bar for the row's share. A click opens the row.
class SpaceRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit SpaceRow(QWidget *parent = nullptr);

    void setEntry(const Insights::Entry &entry, double share);
    const Insights::Entry &entry() const { return m_entry; }
    double share() const { return m_share; }
    // The bar's width in a row `width` wide: the share of it, whole at most, 3 points at least.
    static qreal barWidth(double share, qreal width);
    // The row's colour: the kind's tint, the folders' tint for a folder, else `fallback`.
    static QColor rowColour(const Insights::Entry &entry, const QColor &fallback);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Loads the fonts, metrics and symbols the rows and the switch draw with, so that the
    // first rows shown do not pay for them in the turn that shows them.
    static void warmCaches(qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Insights::Entry m_entry;
    double m_share = 0;
};

// The switch that lists or hides the pane's hidden items, with their size while it is off.
class HiddenItemsSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit HiddenItemsSwitch(QWidget *parent = nullptr);

    void setBytes(qint64 bytes);
    qint64 bytes() const { return m_bytes; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void describe();
    qint64 m_bytes = 0;
};

// One Downloads suggestion: its symbol, title, detail, action button and close button.
class SuggestionCard : public QFrame {
    Q_OBJECT
public:
    SuggestionCard(const DownloadSuggestion &suggestion, std::function<void()> act, std::function<void()> dismiss,
                   QWidget *parent = nullptr);

    const DownloadSuggestion &suggestion() const { return m_suggestion; }
    QPushButton *actionButton() const { return m_action; }
    QToolButton *closeButton() const { return m_close; }
    QLabel *detailLabel() const { return m_detail; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DownloadSuggestion m_suggestion;
    QLabel *m_detail = nullptr;
    QPushButton *m_action = nullptr;
    QToolButton *m_close = nullptr;
};
