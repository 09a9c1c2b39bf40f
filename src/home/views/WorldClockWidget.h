#pragma once

#include <QStringList>
#include <QWidget>

// The World Clock widget: one row per city (sun or moon for day or night there, the city's
// name, the time and, in 12-hour locales, AM or PM), redrawn at the start of every minute.
// Keeps no state but its cities.
class WorldClockWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowSpacing = 7;

    WorldClockWidget(const QStringList &cities, QWidget *parent);
    QStringList cities() const { return m_cities; }
    QSize sizeHint() const override;
    // The texts of each row as drawn now: name, time, marker, "sun" or "moon".
    struct Row {
        QString name;
        QString time;
        QString marker;
        bool day = true;
    };
    QList<Row> rows() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_cities;
    QStringList m_shown; // those with a zone the platform knows
};
