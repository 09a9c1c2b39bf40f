#pragma once

#include "browser/model/PaneTransfers.h"

#include <QPointer>
#include <QWidget>

class DirectoryModel;
class QHBoxLayout;
class QLabel;

// The strip under a browser pane: how many items it shows and how many are selected, the
// free space on the folder's disk, whether folder sizes are being added up, whether hidden
// files show, the running copy or move, and the size control of the view (icon sizes in
// the icon view, row sizes in the list). Three looks, by the theme palette: one line of
// text, the retro look's panels, or powerline segments. Redrawn from the pane on every
// change; keeps no state of its own.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    enum class Look { modern, retro, powerline };

    // `inGrid`: a pane of a window of several, whose action bar holds the window's one icon
    // size slider.
    explicit StatusBar(DirectoryModel *pane, QWidget *parent = nullptr, bool inGrid = false);

    Look look() const { return m_look; }
    static Look lookFor(bool hasPowerline, bool hasRetroLook);
    // The texts shown now (for tests and accessibility).
    QString countsText() const;
    QStringList texts() const;
    QWidget *sizeControl() const { return m_sizeControl; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    // The pane's running transfer where this bar shows it.
    std::optional<TransferStatus> shownTransfer() const;
    void clear();
    QLabel *label(const QString &text, const QFont &font, const QColor &colour = {});

    QPointer<DirectoryModel> m_pane;
    Look m_look = Look::modern;
    bool m_showsTransfer = false;
    QHBoxLayout *m_row = nullptr;
    QWidget *m_sizeControl = nullptr;
    bool m_rebuildQueued = false;
    bool m_inGrid = false;
};
