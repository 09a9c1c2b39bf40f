#pragma once

#include <QWidget>

class QLabel;
class MonoDigitsLabel;

// The Today widget: the day of the month large, the weekday and the month with the year
// beside it, and the calendar facts of the user's region and language under them (Japanese
// era, lunar date, or week and day of the year). Redrawn at the start of every minute.
class TodayWidget : public QWidget {
    Q_OBJECT
public:
    explicit TodayWidget(QWidget *parent);

    QString dayText() const;
    QString weekdayText() const;
    QString monthText() const;
    QStringList factTexts() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    MonoDigitsLabel *m_day = nullptr;
    QLabel *m_weekday;
    QLabel *m_month;
    QList<QLabel *> m_facts;
};
