#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <mutex>

// Stands in for the desktop's opener for `schemes`: it keeps each link the program hands over,
// on whichever thread hands it, and whether that was the main thread.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    explicit LinkRecorder(QStringList schemes);
    ~LinkRecorder() override;

    QList<QUrl> opened() const;
    bool anyOnTheMainThread() const;
    void clear();
    // Waits until every link asked for before this call has been handed over.
    bool settle();

public Q_SLOTS:
    void open(const QUrl &url);

private:
    QStringList m_schemes;
    mutable std::mutex m_lock;
    QList<QUrl> m_opened;
    bool m_onMainThread = false;
    int m_settled = 0;
    int m_asked = 0;
};
