#pragma once

// The pieces the path bar is drawn with: shared by its crumbs, its typing box and its
// suggestions panel. Inside the path bar's own files only.

#include "browser/model/DirectoryModel.h"
#include "browser/panes/GitStatus.h"
#include "browser/panes/views/AddressField.h"
#include "browser/panes/PathField.h"
#include "browser/panes/views/GitChip.h"
#include "browser/search/PaneFind.h"
#include "browser/views/RetroButton.h"
#include "browser/views/StatusControls.h"
#include "browser/views/ViewLook.h"
#include "platform/Clock.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/FolderIcon.h"
#include "settings/ShortcutAction.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include <QApplication>
#include <QFont>
#include <QPointer>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QResizeEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>

namespace PathBarParts {

inline QColor pathBarWithAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

inline QString tilde(const QString &path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

inline QString lastPart(const QString &path)
{
    return path == QLatin1String("/") ? path : QFileInfo(path).fileName();
}

// The box around the typed field: text background, accent border (red on a failure).
class TypingBox : public QWidget {
public:
    using QWidget::QWidget;
    bool failed = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0, (height() - 26) / 2.0, 0, -(height() - 26) / 2.0);
        NameText::fillRounded(painter, box, 6, palette().color(QPalette::Base));
        NameText::strokeRoundedInside(painter, box, 6, 1.5, failed ? QColor(Qt::red) : ViewLook::current(this).accent);
    }
};

// The floating panel under the bar: rows, or the failure with its remedies.
class Panel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ViewLook look = ViewLook::current(this);
        const QRectF box = QRectF(rect()).adjusted(4, 2, -4, -8);
        for (int i = 6; i > 0; --i) // a soft shadow, 6 points down
            NameText::fillRounded(painter, box.translated(0, 6).adjusted(-i, -i, i, i), 10 + i, QColor(0, 0, 0, 5));
        NameText::fillRounded(painter, box, 10, palette().color(QPalette::Window));
        NameText::strokeRoundedInside(painter, box, 10, 1, pathBarWithAlpha(look.primary, 0.12));
    }
};

// One clickable row of the panel.
class RowButton : public QWidget {
public:
    RowButton(bool highlighted, bool enabled, std::function<void()> action, QWidget *parent)
        : QWidget(parent), m_highlighted(highlighted), m_enabled(enabled), m_action(std::move(action))
    {
        setFixedHeight(28);
        if (enabled)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_highlighted)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        NameText::fillRounded(painter, QRectF(rect()), 6, ViewLook::current(this).accent);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_enabled && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
            m_action();
    }

private:
    bool m_highlighted;
    bool m_enabled;
    std::function<void()> m_action;
};

inline QLabel *pathBarPassive(QLabel *label)
{
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// One crumb of the powerline form: an arrow-shaped tab that notches into the one before it.
class PathPowerlineCrumb : public QToolButton {
public:
    // How far a crumb's point reaches over the next one.
    static constexpr int kOverlap = 7;
    PathPowerlineCrumb(const QString &title, bool notched, int leading, const QColor &fill, const QColor &text,
                       const QFont &font, QWidget *parent)
        : QToolButton(parent), m_notched(notched), m_leading(leading), m_fill(fill), m_textColour(text)
    {
        setObjectName(QStringLiteral("powerlineCrumb"));
        setProperty("fill", fill);
        setFont(font);
        setText(title);
        setToolTip(title);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(22);
    }
    QColor fill() const { return m_fill; }
    QSize sizeHint() const override
    {
        ensurePolished(); // the theme's font decides the width
        // A pixel to spare: the advance is rounded, and a title that fits is never cut.
        return {m_leading + fontMetrics().horizontalAdvance(text()) + 1 + kTrailing, 22};
    }
    QSize minimumSizeHint() const override
    {
        ensurePolished();
        return {m_leading + kTrailing + fontMetrics().horizontalAdvance(QStringLiteral("…")), 22};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(StatusControls::powerlineTab(QRectF(rect()), m_notched, false), m_fill);
        if (hasFocus()) {
            painter.setPen(QPen(m_textColour, 1, Qt::DotLine));
            painter.drawPath(StatusControls::powerlineTab(QRectF(rect()).adjusted(2, 2, -2, -2), m_notched, false));
        }
        painter.setPen(m_textColour);
        painter.setFont(font());
        const QRect room = rect().adjusted(m_leading, 0, -kTrailing, 0);
        const QFontMetrics metrics(font(), this);
        const QString shown = metrics.horizontalAdvance(text()) <= room.width() + 1
            ? text()
            : metrics.elidedText(text(), Qt::ElideMiddle, room.width());
        painter.drawText(room.adjusted(0, 0, 2, 0), Qt::AlignVCenter | Qt::AlignLeft, shown);
    }

private:
    static constexpr int kTrailing = 15;
    bool m_notched;
    int m_leading;
    QColor m_fill;
    QColor m_textColour;
};

// A plain crumb: its folder's name, elided in the middle to the room the row gives it
// (never cut mid-letter), at most `room` wide when there is plenty.
class PathPlainCrumb : public QToolButton {
public:
    PathPlainCrumb(const QString &title, int room, QWidget *parent) : QToolButton(parent), m_room(room)
    {
        setObjectName(QStringLiteral("crumb"));
        setAutoRaise(true);
        setText(title);
        setToolTip(title);
        setAccessibleName(title);
    }
    QSize sizeHint() const override
    {
        return {chrome() + std::min(textWidth() + 1, m_room), QToolButton::sizeHint().height()};
    }
    // A few letters of each end stay: a crumb that would show only "…" folds away instead.
    QSize minimumSizeHint() const override
    {
        return {chrome() + measured().least + 1, QToolButton::sizeHint().height()};
    }
    // The text as drawn at the present width.
    QString shownText() const
    {
        const int room = width() - chrome();
        return textWidth() <= room ? text() : fontMetrics().elidedText(text(), Qt::ElideMiddle, room);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text = shownText();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }

private:
    // The title's widths, measured once for each font: the row's layout asks for them many
    // times over, and each measure lays the text out again.
    struct Widths {
        QFont font;
        int dpi = 0;
        int text = 0;
        int least = 0;
    };
    const Widths &measured() const
    {
        if (!m_widths || m_widths->font != font() || m_widths->dpi != logicalDpiY()) {
            const QFontMetrics metrics = fontMetrics();
            const QString least = text().size() <= 5 ? text() : text().left(2) + u'…' + text().right(2);
            const int full = metrics.horizontalAdvance(text());
            m_widths = Widths{font(), logicalDpiY(), full, std::min(full, metrics.horizontalAdvance(least))};
        }
        return *m_widths;
    }
    int textWidth() const { return measured().text; }
    // The button's own margins around its text.
    int chrome() const { return std::max(0, QToolButton::sizeHint().width() - textWidth()); }
    int m_room;
    mutable std::optional<Widths> m_widths;
};

// The crumbs of the path bar side by side. When the row runs short the folders before the
// current one give way first, each down to an ellipsis; when even that is too wide the
// earliest folders fold into one "…" mark at the start, so nothing is cut mid-letter.
// Powerline crumbs overlap, each point lying over the next one's notch.
class PathCrumbRow : public QWidget {
public:
    enum class Role : quint8 { earlier, current, separator };

    PathCrumbRow(int overlap, QWidget *parent) : QWidget(parent), m_overlap(overlap)
    {
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    }
    void add(QWidget *item, Role role)
    {
        item->setParent(this);
        m_items << item;
        m_roles << role;
        updateGeometry();
    }
    // Stands at the start in place of the folders that have no room.
    void setFoldMark(QWidget *mark)
    {
        mark->setParent(this);
        mark->hide();
        m_mark = mark;
        updateGeometry();
    }
    QWidget *foldMark() const { return m_mark; }
    // The items hidden under the fold mark now (tests).
    QList<QWidget *> folded() const
    {
        QList<QWidget *> list;
        for (qsizetype i = 0; i < m_start && i < m_items.size(); ++i)
            list << m_items.at(i);
        return list;
    }
    QSize sizeHint() const override { return {widthFrom(0, &QWidget::sizeHint), 22}; }
    QSize minimumSizeHint() const override { return {widthFrom(lastStart(), &QWidget::minimumSizeHint), 22}; }

protected:
    bool event(QEvent *event) override
    {
        // A crumb grew or shrank (the theme's font arrived): the row asks for its room again.
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    using Hint = QSize (QWidget::*)() const;

    // The width of the items from `start` on (after the fold mark when start > 0).
    int widthFrom(qsizetype start, Hint hint) const
    {
        int total = 0;
        int shown = 0;
        if (start > 0 && m_mark) {
            total += (m_mark->*hint)().width();
            ++shown;
        }
        for (qsizetype i = start; i < m_items.size(); ++i) {
            total += (m_items.at(i)->*hint)().width();
            ++shown;
        }
        return std::max(0, total - m_overlap * std::max(0, shown - 1));
    }
    // Where the row may start: the first item, or an earlier folder's crumb (the separator
    // before it stays, after the fold mark), up to the first current crumb.
    QList<qsizetype> starts() const
    {
        QList<qsizetype> list{0};
        for (qsizetype i = 1; i < m_items.size(); ++i) {
            if (m_roles.at(i) == Role::separator)
                continue;
            const qsizetype start = m_roles.at(i - 1) == Role::separator ? i - 1 : i;
            list << start;
            if (m_roles.at(i) == Role::current)
                break;
        }
        return m_mark ? list : QList<qsizetype>{0};
    }
    qsizetype lastStart() const { return starts().constLast(); }

    void place()
    {
        qsizetype start = lastStart();
        for (const qsizetype candidate : starts())
            if (widthFrom(candidate, &QWidget::minimumSizeHint) <= width()) {
                start = candidate;
                break;
            }
        m_start = start;
        QList<QWidget *> shown;
        QList<int> widths;
        QList<Role> roles;
        if (m_mark) {
            m_mark->setVisible(start > 0);
            if (start > 0) {
                shown << m_mark;
                widths << m_mark->sizeHint().width();
                roles << Role::separator;
                QStringList names;
                for (qsizetype i = 0; i < start; ++i)
                    if (m_roles.at(i) != Role::separator)
                        names << m_items.at(i)->accessibleName();
                m_mark->setToolTip(names.join(QStringLiteral(" › ")));
            }
        }
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            m_items.at(i)->setVisible(i >= start);
            if (i < start)
                continue;
            shown << m_items.at(i);
            widths << m_items.at(i)->sizeHint().width();
            roles << m_roles.at(i);
        }
        int excess = widthFrom(start, &QWidget::sizeHint) - width();
        // Earlier folders first, then the current one.
        for (const Role role : {Role::earlier, Role::current})
            for (qsizetype i = 0; i < shown.size() && excess > 0; ++i) {
                if (roles.at(i) != role)
                    continue;
                const int give = std::min(excess, widths.at(i) - shown.at(i)->minimumSizeHint().width());
                if (give > 0) {
                    widths[i] -= give;
                    excess -= give;
                }
            }
        int x = 0;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const int h = std::min(height(), shown.at(i)->sizeHint().height());
            shown.at(i)->setGeometry(x, (height() - h) / 2, widths.at(i), h);
            x += widths.at(i) - m_overlap;
        }
        // The earlier crumb lies on top, its point over the next one's notch. Crumbs side by
        // side keep their order, which is also the order they are read in.
        if (m_overlap > 0)
            for (auto it = shown.crbegin(); it != shown.crend(); ++it)
                (*it)->raise();
    }

    int m_overlap;
    QList<QWidget *> m_items;
    QList<Role> m_roles;
    QPointer<QWidget> m_mark;
    qsizetype m_start = 0;
};

// The hint after the crumbs: gives way first, elided at its end, never cut mid-letter.
class PathHintLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        // A lone ellipsis says nothing: then the hint is left out.
        if (shown != QStringLiteral("…"))
            painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, shown);
    }
};

inline QLabel *textLabel(const QString &text, const QColor &colour, const QFont &font, QWidget *parent)
{
    auto *label = pathBarPassive(new QLabel(text, parent));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setFont(font);
    return label;
}

inline std::optional<OpenInCatalogue::Installed> chosen(OpenInCatalogue::Role role)
{
    const auto &settings = AppSettings::shared();
    const std::optional<QString> preferred = role == OpenInCatalogue::Role::terminal ? settings.openInTerminal()
                                                                                     : settings.openInEditor();
    return OpenInCatalogue::choose(role, OpenInCatalogue::Store::shared().installed(), preferred);
}

}
