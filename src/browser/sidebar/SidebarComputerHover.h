#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

class AboutComputerModel;
struct ComputerDetails;

#include <functional>
#include <optional>

// What the computer row's summary card tells about this machine beyond the row itself.
// Each figure is absent when it cannot be read.
struct SidebarComputerDetails {
    std::optional<QDateTime> bootTime;
    std::optional<QDateTime> setUpDate; // when the system was installed
    std::optional<qint64> memory;     // bytes installed
    std::optional<qint64> memoryUsed; // bytes in use (installed less available)
    std::optional<qint64> diskTotal;  // the startup disk
    std::optional<qint64> diskFree;

    // The card's part of the shared computer details.
    static SidebarComputerDetails from(const ComputerDetails &details);
    friend bool operator==(const SidebarComputerDetails &, const SidebarComputerDetails &) = default;
};

// The timing of the computer row's summary card: it opens once the pointer has rested on
// the row or the card for a moment, and closes a moment after the pointer left both, so
// the pointer can travel from the row up to the card. From the pointer's first entry
// until the card closes, the card watches the shared computer details (AboutComputerModel), as
// About This Computer does. Main thread only; delays run on the shared clock.
class SidebarComputerHover : public QObject {
    Q_OBJECT
public:
    // Long enough that passing over the row on the way elsewhere opens nothing.
    static constexpr double kOpensAfter = 0.35;
    // Long enough to cross the gap between the row and the card.
    static constexpr double kClosesAfter = 0.25;

    // The model watched; the shared one unless given (tests).
    explicit SidebarComputerHover(QObject *parent = nullptr);
    SidebarComputerHover(AboutComputerModel &model, QObject *parent);
    ~SidebarComputerHover() override;

    bool shows() const { return m_shows; }
    bool isReading() const { return m_reading; }
    std::optional<SidebarComputerDetails> details() const;

    void setOverLine(bool over);
    void setOverSummary(bool over);
    // Hides the card at once and forgets the pointer (a click, the row leaving the screen).
    void close();

    // How many times the card began watching the details (tests).
    int readsStarted() const { return m_readsStarted; }

Q_SIGNALS:
    void showsChanged();
    void detailsChanged();

private:
    void update();
    void setShows(bool shows);
    void startReading();
    void stopReading();

    bool m_overLine = false;
    bool m_overSummary = false;
    bool m_shows = false;
    bool m_reading = false;
    quint64 m_change = 0;
    int m_readsStarted = 0;
    AboutComputerModel &m_model;
};

// The card's texts.
namespace SidebarComputerTexts {
// "5 days", "1 hour", "12 minutes": the largest whole unit; "less than a minute" below one.
QString sinceText(qint64 seconds);
// "11.2 GB of 16 GB".
QString memoryText(qint64 used, qint64 total);
// The marketing name without its parenthesised ending, and that ending.
std::pair<QString, QString> splitModelName(const QString &name);
}
