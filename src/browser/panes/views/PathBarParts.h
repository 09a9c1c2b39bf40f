#pragma once

// The pieces the path bar is drawn with: shared by its crumbs, its typing box and its
// suggestions panel. Inside the path bar's own files only.

#include "browser/model/DirectoryModel.h"
#include "browser/panes/GitStatus.h"
#include "browser/panes/views/AddressField.h"
#include "browser/panes/PathField.h"
#include "browser/panes/views/GitChip.h"
#include "browser/search/PaneFind.h"
#include "browser/views/ExplorerButton.h"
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

// The powerline crumbs side by side, each point lying over the next one's notch; when the
// row runs short the folders before the current one give way first.
class PathPowerlineRow : public QWidget {
public:
    static constexpr int kOverlap = 7;
    using QWidget::QWidget;
    void add(QWidget *crumb, bool current)
    {
        crumb->setParent(this);
        m_crumbs << crumb;
        m_current << current;
        updateGeometry();
    }
    QSize sizeHint() const override { return {widthFor([](QWidget *w) { return w->sizeHint().width(); }), 22}; }
    QSize minimumSizeHint() const override
    {
        return {widthFor([](QWidget *w) { return w->minimumSizeHint().width(); }), 22};
    }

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
    void place()
    {
        QList<int> widths;
        for (QWidget *crumb : m_crumbs)
            widths << crumb->sizeHint().width();
        int excess = widthFor([](QWidget *w) { return w->sizeHint().width(); }) - width();
        // Earlier folders first, then the current one.
        for (const bool current : {false, true})
            for (int i = 0; i < m_crumbs.size() && excess > 0; ++i) {
                if (m_current.at(i) != current)
                    continue;
                const int give = std::min(excess, widths.at(i) - m_crumbs.at(i)->minimumSizeHint().width());
                if (give > 0) {
                    widths[i] -= give;
                    excess -= give;
                }
            }
        int x = 0;
        for (int i = 0; i < m_crumbs.size(); ++i) {
            m_crumbs.at(i)->setGeometry(x, (height() - 22) / 2, widths.at(i), 22);
            x += widths.at(i) - kOverlap;
        }
    }

    int widthFor(const std::function<int(QWidget *)> &of) const
    {
        int total = 0;
        for (QWidget *crumb : m_crumbs)
            total += of(crumb);
        return std::max(0, total - kOverlap * int(std::max<qsizetype>(0, m_crumbs.size() - 1)));
    }

    QList<QWidget *> m_crumbs;
    QList<bool> m_current;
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
