#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

// The eight workspace colours as round swatches; the chosen one wears a ring.
class SwatchRow : public QWidget {
    Q_OBJECT
public:
    SwatchRow(quint32 chosen, std::function<void(quint32)> choose, QWidget *parent = nullptr);
    void setChosen(quint32 colour);
    quint32 chosen() const { return m_chosen; }
    QList<QAbstractButton *> swatches() const { return m_swatches; }

private:
    quint32 m_chosen;
    QList<QAbstractButton *> m_swatches;
};
