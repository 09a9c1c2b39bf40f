#pragma once

#include <QList>
#include <QObject>

#include <functional>

// What a view showing the Trash (the home trash's files folder, which is every trash) follows
// besides that folder itself: the drives' trashes its last listing went through, empty ones
// and those not made yet too (Trash::listedFilesFolders), and the drives coming and going
// (the program's Volumes), since a drive mounted or unmounted brings or takes its trash's
// items. `changed` runs on the main thread for each such change; its owner debounces and
// lists again. Main thread only.
class TrashFollower : public QObject {
    Q_OBJECT
public:
    explicit TrashFollower(std::function<void()> changed, QObject *parent = nullptr);
    ~TrashFollower() override;

    // After each listing of the Trash: follows the trashes that listing went through.
    void follow();
    // Follows nothing (the Trash is no longer shown).
    void stop();
    bool isFollowing() const { return m_following; }

private:
    void unwatch();

    std::function<void()> m_changed;
    QList<quint64> m_handles;
    bool m_following = false;
    bool m_drivesFollowed = false;
};
