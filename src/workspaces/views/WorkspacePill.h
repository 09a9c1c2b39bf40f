#pragma once

#include <QString>
#include <QWidget>

#include <optional>

// A small capsule with a symbol and a text (and an optional detail kept whole) that says
// how long ago a folder changed, or that it is missing or on a drive that isn't connected.
// A pill may be hidden yet keep its place, so cards with and without one stay as high.
class WorkspacePill : public QWidget {
    Q_OBJECT
public:
    enum class Style : quint8 { git, warning, plain };

    explicit WorkspacePill(QWidget *parent = nullptr);

    void set(const QString &text, const std::optional<QString> &detail, const QString &symbol, Style style);
    // Drawn invisible, but the space stays.
    void setBlank(bool blank);

    QString text() const { return m_text; }
    std::optional<QString> detail() const { return m_detail; }
    QString symbol() const { return m_symbol; }
    Style style() const { return m_style; }
    bool isBlank() const { return m_blank; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kHeight = 18;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    std::optional<QString> m_detail;
    QString m_symbol;
    Style m_style = Style::plain;
    bool m_blank = false;
};
