#pragma once

#include <QObject>

#include <memory>
#include <optional>

class X11Connection;

// Other programs' drags, on X11: while watched, every change of the owner of the drag
// selection (XdndSelection, told by XFixes) counts one; a drag offers files when the type
// list on its window holds text/uri-list, or, without such a list, when its owner answers a
// request for text/uri-list (the answer is dropped unread). The connection is open only
// while watched. Nothing it sees is logged or kept. Main thread.
class DragWatch : public QObject {
    Q_OBJECT
public:
    explicit DragWatch(QObject *parent = nullptr);
    ~DragWatch() override;

    static bool available();

    void setWatched(bool on);
    bool isWatched() const { return bool(m_connection); }
    // Owner changes seen since watching began.
    quint64 changes() const { return m_changes; }
    // Whether the latest drag offers files; none until its owner answered.
    std::optional<bool> offersFiles() const { return m_offersFiles; }

Q_SIGNALS:
    // The owner changed, or the new owner's types are known.
    void changed();

private:
    void handle(void *event);
    std::optional<bool> typeListOffersFiles(quint32 owner);

    std::unique_ptr<X11Connection> m_connection;
    quint8 m_xfixesEvent = 0;
    quint32 m_selection = 0;
    quint32 m_typeList = 0;
    quint32 m_uriList = 0;
    quint32 m_property = 0;
    quint32 m_window = 0;
    quint64 m_changes = 0;
    std::optional<bool> m_offersFiles;
};
