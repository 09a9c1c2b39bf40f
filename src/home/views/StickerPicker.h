#pragma once

#include "home/HomeStickers.h"
#include "home/views/HomeCollage.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DirectoryModel;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

// The popup in which a sticker of the collage is chosen: a search over emoji, stamps and
// flags in English, Chinese and Japanese words; tabs of emoji packs (the region's first),
// stamps, flags and the user's own pictures; a footer that counts the collage or takes off
// the sticker being changed. A cell adds a sticker on the next free slot, or changes the
// one being changed; the picker stays open. Toasts go to the window's active pane.
class StickerPicker : public QWidget {
    Q_OBJECT
public:
    enum class Tab : quint8 { emoji, stamps, flags, yours };

    StickerPicker(const StickerPick &pick, DirectoryModel *pane, HomeStickers &stickers, QWidget *parent);

    std::function<void()> onClose;
    std::function<void(const QUuid &)> onTakeOff;

    const StickerPick &pick() const { return m_pick; }
    QLineEdit *searchField() const { return m_search; }
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    // The kinds of the cells shown, in order.
    QList<HomeSticker::Kind> cellKinds() const;
    QList<QToolButton *> cells() const { return m_cells; }
    QToolButton *pictureCell() const { return m_pictureCell; }
    QString titleText() const;
    QString footerText() const;
    QPushButton *takeOffButton() const { return m_takeOff; }
    // Redraws from the store (a sticker added, changed or taken off).
    void refresh();

    void pickKind(const HomeSticker::Kind &kind);
    // Makes a sticker of the picture at `path` on a worker; the outcome arrives even when the
    // picker has closed meanwhile.
    static void makeSticker(const QString &path, const StickerPick &pick, QPointer<DirectoryModel> pane, HomeStickers &stickers);

protected:
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill();
    void addHeading(const QString &text);
    void addCell(const HomeSticker::Kind &kind, const QString &help);
    void pickPicture();
    std::optional<HomeSticker> changing() const;

    StickerPick m_pick;
    QPointer<DirectoryModel> m_pane;
    HomeStickers &m_stickers;
    Tab m_tab = Tab::emoji;
    QStringList m_yours;
    QLabel *m_title;
    QLineEdit *m_search;
    QWidget *m_tabs;
    QButtonGroup *m_tabGroup;
    QScrollArea *m_scroll;
    QWidget *m_grid;
    QGridLayout *m_gridLayout;
    int m_gridRow = 0;
    int m_gridColumn = 0;
    QList<QToolButton *> m_cells;
    QList<HomeSticker::Kind> m_kinds;
    QToolButton *m_pictureCell = nullptr;
    QLabel *m_footer;
    QPushButton *m_takeOff;
};
