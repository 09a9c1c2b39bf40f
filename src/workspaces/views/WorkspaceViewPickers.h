#pragma once

#include <QWidget>

#include <initializer_list>

class AppSettings;
class QButtonGroup;
class QToolButton;

// How every workspace page looks, chosen in the window's toolbar while a workspace page
// shows: the size of folders and cards (only while they are tiles or cards), folders and
// documents as a list, tiles or cards, and whether the changed-lately column shows. They are
// app-wide settings; the controls show them as they are and follow changes from other
// windows. Each toolbar item holds one part.
class WorkspaceViewPickers : public QWidget {
    Q_OBJECT
public:
    enum class Look : quint8 { list, tiles, cards };
    enum class Part : quint8 { sizes = 1, looks = 2, changedLately = 4 };

    // Every part, side by side.
    WorkspaceViewPickers(AppSettings &settings, quint32 colour, QWidget *parent = nullptr);
    // Only the parts named.
    WorkspaceViewPickers(AppSettings &settings, quint32 colour, std::initializer_list<Part> parts, QWidget *parent = nullptr);

    // The look the settings give: list without tiles, else cards or tiles.
    static Look lookOf(const AppSettings &settings);
    // Writes a look as the picker does: documents and links together, cards only for tiles or cards.
    static void choose(AppSettings &settings, Look look);

    // The buttons of a part left out are none.
    QList<QToolButton *> sizeButtons() const;
    QList<QToolButton *> lookButtons() const;
    QToolButton *changedLatelyButton() const { return m_changedLately; }
    QWidget *sizePicker() const { return m_sizes; }
    // Tints the controls with a workspace's colour (it may change while the page shows).
    void setColour(quint32 colour);
    quint32 colour() const { return m_colour; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    AppSettings &m_settings;
    QWidget *m_sizes = nullptr;
    QButtonGroup *m_sizeGroup;
    QButtonGroup *m_lookGroup;
    QToolButton *m_changedLately = nullptr;
    quint32 m_colour = 0;
    bool m_tinted = false;
};
