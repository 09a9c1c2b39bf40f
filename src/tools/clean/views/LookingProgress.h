#pragma once

#include <QWidget>

class BrushUpModel;
class QVariantAnimation;

// The one-line progress of a Smart Clean search: a semibold title, the detail beside it and
// a thin bar filling in the accent colour (eased over 0.3 s unless motion is reduced). It
// reads the page model and keeps no state of its own; screen readers hear it as one
// element, the title and the detail.
class LookingProgress : public QWidget {
    Q_OBJECT
public:
    LookingProgress(BrushUpModel &model, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    double shownFraction() const { return m_shown; }
    QString title() const;
    QString detail() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();
    BrushUpModel &m_model;
    QVariantAnimation *m_ease;
    double m_shown = 0;
};
