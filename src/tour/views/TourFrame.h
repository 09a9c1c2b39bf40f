#pragma once

#include "tour/TourPage.h"

#include <QSet>
#include <QTimer>
#include <QWidget>

class QPushButton;
class TourPill;
class TourPageDot;

// One page of the tour drawn for one value of the page clock: the picture over the pill,
// headline and line (or the picture's step caption), Continue, the page dots and Skip.
// It owns no time; the tour gives it page and time on every tick.
class TourFrame : public QWidget {
    Q_OBJECT
public:
    // The page pill's words: 13 points in the theme's typeface.
    static QFont pillFont();
    explicit TourFrame(QWidget *parent = nullptr);
    ~TourFrame() override;

    void display(TourPage page, double time, bool reduceMotion);
    TourPage page() const { return m_page; }
    double time() const { return m_time; }

    // The line under the headline at this moment: the page's line, a step caption, or " ".
    QString lineText() const;
    // Opacity of the pill and of letter k of the headline / line.
    double pillOpacity() const;
    double headlineLetter(int k) const;
    double lineLetter(int k) const;
    // The step number shown beside the caption (0: none).
    int stepNumber() const;

    QPushButton *continueButton() const { return m_continue; }
    QPushButton *skipButton() const { return m_skip; }
    TourPill *pill() const { return m_pill; }
    QList<TourPageDot *> dots() const { return m_dots; }
    // The last page's feature grid as readers meet it: a container and one element per tile.
    QWidget *featureGrid() const { return m_features; }
    // Where the picture lies and its scale.
    QRectF pictureRect() const { return pictureRectOf(m_page); }
    // Whether `page`'s views are built and measured for this size and look (made ahead for
    // the next page while this one shows).
    bool isPrepared(TourPage page) const;

Q_SIGNALS:
    void go(TourPage page);
    void next();
    void skip();
    void seek(double seconds);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QRectF pictureRectOf(TourPage page) const;
    void place();
    QString preparedKey(TourPage page) const;
    // Draws `page` at rest off screen, so its views are built and kept; within `budgetMs`
    // when given (false: something was left for another slice).
    bool prepare(TourPage page, qint64 budgetMs = -1);
    void prepareAhead();
    void paintTexts(QPainter &p, double top);
    double textBlockHeight() const;
    bool textsWritten() const; // the pill, headline and line all shown in full

    TourPage m_page = TourPage::home;
    double m_time = 0;
    bool m_reduceMotion = false;
    QPushButton *m_continue;
    QPushButton *m_skip;
    TourPill *m_pill;
    QWidget *m_dotRow;
    QList<TourPageDot *> m_dots;
    QWidget *m_features;
    QList<QWidget *> m_featureTiles;
    QSet<QString> m_prepared; // the pages and looks drawn at rest off screen
    QTimer m_ahead;           // the next page's views, made in slices while this one shows
};
