#pragma once

#include <QWidget>

class QPainter;

// One drawn key, the one look of keys wherever the program shows them: a rounded cap with a
// faint fill, a thin border and a line along its foot. Readers pass over it: the element
// around it says the keys (KeyNames::spoken).
class KeyCap : public QWidget {
    Q_OBJECT
public:
    enum class Size { small, normal };

    explicit KeyCap(const QString &key, Size size = Size::normal, QWidget *parent = nullptr);

    QString key() const { return m_key; }
    void setKey(const QString &key);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // One cap's measure and drawing, for views that lay caps out themselves.
    static QFont font(Size size);
    static QSize capSize(const QString &key, Size size);
    static void paint(QPainter &painter, const QRectF &rect, const QString &key, Size size, const QColor &primary);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_key;
    Size m_size;
};

// A keys text as a row of caps, each modifier a cap of its own ("Ctrl", "Shift", "N"), as the
// Keyboard settings and its legend show keys.
class KeyCapRow : public QWidget {
    Q_OBJECT
public:
    explicit KeyCapRow(const QString &keys, KeyCap::Size size = KeyCap::Size::normal, int spacing = 3, QWidget *parent = nullptr);

    QString keys() const { return m_keys; }
    QStringList labels() const { return m_labels; }
    void setKeys(const QString &keys);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The row's measure and drawing, for views that draw it themselves.
    static QSize rowSize(const QStringList &labels, KeyCap::Size size, int spacing);
    static void paintRow(QPainter &painter, QPointF topLeft, const QStringList &labels, KeyCap::Size size, int spacing,
                         const QColor &primary);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_keys;
    QStringList m_labels;
    KeyCap::Size m_size;
    int m_spacing;
};
