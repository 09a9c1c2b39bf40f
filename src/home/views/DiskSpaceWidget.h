#pragma once

#include "home/WidgetReadings.h"

#include <QWidget>

#include <functional>
#include <optional>

class Defaults;
class QLabel;
class WidgetPlainButton;

// The Disk Space widget: a ring filled by the used share of the home folder's volume with
// the percentage in it, the free space beside it, what Smart Clean last found it could free
// (the "freeUpSpaceCouldFree" value, followed live), and "Free Up Space ›". The whole widget
// is one button that opens Smart Clean. The disk is read off the main thread each time the
// widget comes on screen.
class DiskSpaceWidget : public QWidget {
    Q_OBJECT
public:
    DiskSpaceWidget(std::function<void()> open, std::function<bool()> editing, Defaults &defaults,
                    QWidget *parent = nullptr);

    // Where the disk is read; empty: the start-up disk's reading that the sidebar and About
    // This Computer share (and follow while shown). Tests point it elsewhere.
    void setVolumePath(const QString &path) { m_volumePath = path; }

    std::optional<WidgetReadings::DiskNumbers> disk() const { return m_disk; }
    qint64 couldFree() const;
    QString percentText() const;
    QString freeText() const;      // empty while the disk is unknown
    // The line and the ring's text for a disk's numbers, as the sidebar and About write them.
    static QString freeText(const std::optional<WidgetReadings::DiskNumbers> &disk);
    static QString percentText(const std::optional<WidgetReadings::DiskNumbers> &disk);
    QString couldFreeText() const; // empty while there is nothing to free
    static QString couldFreeText(qint64 bytes);
    static QString freeUpTitle(); // "Free Up Space ›"
    WidgetPlainButton *button() const { return m_button; }
    // The used share shown by the ring; none while unknown.
    std::optional<double> used() const { return WidgetReadings::usedShare(m_disk); }

    // The key Smart Clean writes.
    static QString couldFreeKey();
    // Shows these numbers as a reading would.
    void setDiskForTests(const std::optional<WidgetReadings::DiskNumbers> &disk);
    // The free line's size against its own (1; at least 0.75 where a long figure is set smaller).
    double freeLineScale() const;

Q_SIGNALS:
    void diskRead();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void fitFreeLine();
    void readDisk();

    Defaults &m_defaults;
    QString m_volumePath;
    std::optional<WidgetReadings::DiskNumbers> m_disk;
    std::optional<quint64> m_device; // of the volume at m_volumePath, once read
    int m_reading = 0;
    bool m_awaitsShared = false;
    WidgetPlainButton *m_button;
    QWidget *m_ring;
    QLabel *m_free;
    QLabel *m_couldFree;
    QLabel *m_freeUp;
};
