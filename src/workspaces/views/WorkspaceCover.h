#pragma once

#include <QWidget>

#include <functional>

class CoverBand;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The top of a workspace's page: its colour as a band of light, the stacked-folder icon
// overlapping the band's lower edge, the name in large heavy type with the action buttons
// at the end of its row, and a line with the description and the statistics. The
// description gives way before the statistics when the line is short of room.
class WorkspaceCover : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBandHeight = 96;

    explicit WorkspaceCover(QWidget *parent = nullptr);

    // `addDescription` is offered in place of an empty description when set.
    void set(const QString &name, quint32 colour, const QString &description, const QString &stats,
             std::function<void()> addDescription);
    // The buttons at the trailing end of the name row; the cover takes them.
    void addAction(QWidget *action);

    QString name() const;
    QString stats() const;
    QString descriptionShown() const;
    QPushButton *addDescriptionButton() const { return m_addDescription; }
    quint32 colour() const { return m_colour; }

    // The stacked-folder icon in a colour, with its shadow; the sheet and the card use it too.
    static QPixmap iconPixmap(quint32 colour, double width, double devicePixelRatio);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOutLine();
    void placeIcon();

    CoverBand *m_band;
    QLabel *m_name;
    QHBoxLayout *m_actions;
    QPushButton *m_addDescription;
    QLabel *m_description;
    QLabel *m_separator;
    QLabel *m_stats;
    QLabel *m_icon;
    quint32 m_colour = 0;
    QString m_iconKey; // what the icon shown was drawn for: it is drawn again only when that changes
    QString m_fullDescription;
    QString m_fullStats;
    std::function<void()> m_onAddDescription;
};
