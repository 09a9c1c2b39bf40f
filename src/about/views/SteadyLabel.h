#pragma once

#include <QWidget>

class QLabel;

// A label whose refreshed text does not lay out the page again: the label sits in a holder
// without a layout, and the holder reports a new size only when the text needs more room
// (its hints only grow) or another line at its width. A figure that changes every few
// seconds then redraws itself alone.
class SteadyLabel : public QWidget {
public:
    explicit SteadyLabel(QLabel *label, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    void setText(const QString &text);
    // After the label's own setter changed its text: asks for room as setText does.
    void textChanged();

    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_minimum; }
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // How many times a new text made the holder ask its layout for room (tests).
    int geometryRequests() const { return m_requests; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Takes the label's hints; true when the layout around has to hear of them.
    bool takeHints();

    QLabel *m_label;
    QSize m_hint;
    QSize m_minimum;
    int m_heightAtWidth = -1;
    bool m_stale = false; // the text changed while the layout kept its old measures
    int m_requests = 0;
};
