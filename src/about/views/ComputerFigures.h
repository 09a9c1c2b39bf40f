#pragma once

#include "about/ComputerGroups.h"

#include <QLabel>

#include <optional>

class ClockTimer;

// A stat's figure: the value large and bold with its unit after it, on one line. Short of
// room it shrinks, down to 75 % of its size, before its value is cut with "…". text() keeps
// the figure as rich text for readers and tests; a refresh to the same figure draws nothing.
// A number that changes while shown counts to its new value over kCount seconds (at once
// with reduce motion); value() is the new one from the start.
class ComputerFigureLabel : public QLabel {
    Q_OBJECT
public:
    explicit ComputerFigureLabel(QWidget *parent = nullptr);

    static constexpr double kCount = 0.35;

    // False when it shows that figure already.
    bool setFigure(const QString &value, const QString &unit);
    QString value() const { return m_value; }
    // The value drawn now: while counting, a number on its way to value().
    QString shownValue() const { return m_counting ? m_shown : m_value; }
    // The number on the way from `from` to `to` at `progress` (0 … 1), written with as many
    // decimals as `to`; none when either is no plain number in this locale.
    static std::optional<QString> countingText(const QString &from, const QString &to, double progress);
    QString unit() const { return m_unit; }
    // The scale the figure is drawn at in its width (0.75 … 1), and whether its value is cut.
    double drawnScale() const;
    bool isCut() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont valueFont(double scale) const;
    QFont unitFont(double scale) const;
    double naturalWidth(double scale) const;

    void countFrom(const QString &from);
    void stopCounting();

    QString m_value;
    QString m_unit;
    QString m_from;
    QString m_shown;
    bool m_counting = false;
    double m_countStart = 0;
    ClockTimer *m_frames = nullptr;
};

// A row's value: right-aligned, wrapping onto a second line and cut after it with "…", with
// the status dot before it when there is one.
class ComputerValueLabel : public QLabel {
    Q_OBJECT
public:
    explicit ComputerValueLabel(QWidget *parent = nullptr);

    // False when it shows that value already.
    bool setValue(const QString &value, std::optional<ComputerStatus> status);
    QString value() const { return m_value; }
    // The lines drawn at a width (two at most; the second cut when more would follow).
    QStringList linesAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int dotRoom() const;

    QString m_value;
    std::optional<ComputerStatus> m_status;
};
