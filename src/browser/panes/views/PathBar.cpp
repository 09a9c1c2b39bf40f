#include "browser/panes/views/PathBar.h"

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

namespace {

QColor pathBarWithAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

QString tilde(const QString &path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

QString lastPart(const QString &path)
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

QLabel *pathBarPassive(QLabel *label)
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

QLabel *textLabel(const QString &text, const QColor &colour, const QFont &font, QWidget *parent)
{
    auto *label = pathBarPassive(new QLabel(text, parent));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setFont(font);
    return label;
}

std::optional<OpenInCatalogue::Installed> chosen(OpenInCatalogue::Role role)
{
    const auto &settings = AppSettings::shared();
    const std::optional<QString> preferred = role == OpenInCatalogue::Role::terminal ? settings.openInTerminal()
                                                                                     : settings.openInEditor();
    return OpenInCatalogue::choose(role, OpenInCatalogue::Store::shared().installed(), preferred);
}

}

PathBar::PathBar(DirectoryModel &model, bool compact, QWidget *parent)
    : QWidget(parent), m_model(&model), m_compact(compact), m_field(new PathField(this)),
      m_git(new GitStatus([] { return GitInfo::standardTools(); }, this))
{
    setObjectName(QStringLiteral("pathBar"));
    setAcceptDrops(true);
    setFixedHeight(34);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 0, 10, 0);
    m_stack = new QStackedLayout;
    if (const auto look = ThemePalette::current().explorer) {
        // The retro look frames the path as its address box and adds a Go button.
        auto *host = new QWidget(this);
        auto *hostRow = new QHBoxLayout(host);
        hostRow->setContentsMargins(0, 0, 0, 0);
        hostRow->addLayout(m_stack);
        auto *address = new AddressField(host, look, [this] {
            if (m_model)
                m_model->setEditingPath(true);
        }, this);
        outer->setSpacing(8);
        outer->addWidget(address, 1);
        m_go = new ExplorerButton(this);
        m_go->setObjectName(QStringLiteral("pathGo"));
        m_go->setLabel(tr("Go"), QStringLiteral("arrow.right.circle.fill"), look->go, 17);
        m_go->setAccessibleName(tr("Go"));
        connect(m_go, &QToolButton::clicked, this, [this] {
            if (!m_model)
                return;
            if (m_model->isEditingPath())
                go();
            else
                m_model->setEditingPath(true);
        });
        outer->addWidget(m_go);
    } else {
        outer->addLayout(m_stack);
    }

    m_crumbs = new QWidget(this);
    m_crumbs->setObjectName(QStringLiteral("crumbs"));
    m_crumbs->setToolTip(tr("Click to type a path"));
    m_crumbRow = new QHBoxLayout(m_crumbs);
    m_crumbRow->setContentsMargins(4, 0, 4, 0);
    m_crumbRow->setSpacing(4);
    m_stack->addWidget(m_crumbs);
    m_chip = new GitChip(*m_git, model, compact, m_crumbs);

    auto *typing = new TypingBox(this);
    m_typing = typing;
    auto *typingRow = new QHBoxLayout(m_typing);
    typingRow->setContentsMargins(8, 0, 8, 0);
    typingRow->setSpacing(6);
    m_fieldSymbol = new QLabel(m_typing);
    typingRow->addWidget(m_fieldSymbol);
    m_edit = new QLineEdit(m_typing);
    m_edit->setObjectName(QStringLiteral("pathField"));
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(tr("Type a path, like ~/Documents"));
    m_edit->setAccessibleName(tr("Path"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    m_edit->setFont(mono);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_edit->installEventFilter(this);
    typingRow->addWidget(m_edit, 1);
    m_tabHint = new QLabel(tr("Tab to complete"), m_typing);
    m_tabHint->setFont(ViewLook::captionFont());
    m_tabHint->setForegroundRole(QPalette::PlaceholderText);
    typingRow->addWidget(m_tabHint);
    m_stack->addWidget(m_typing);

    m_panel = new Panel(this);
    m_panel->setObjectName(QStringLiteral("pathSuggestions"));
    m_panel->hide();

    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_field->setContext(m_model->currentFolder(), m_model->showHidden());
        m_field->setText(text);
    });
    connect(m_field, &PathField::textChanged, this, [this] {
        if (m_edit->text() != m_field->text())
            m_edit->setText(m_field->text());
    });
    connect(m_field, &PathField::rowsChanged, this, &PathBar::rebuildPanel);
    connect(m_field, &PathField::failureChanged, this, [this] {
        updateFieldLook();
        rebuildPanel();
    });
    connect(m_field, &PathField::goRequested, this, &PathBar::act);
    connect(&model, &DirectoryModel::isEditingPathChanged, this, &PathBar::editingChanged);
    connect(&model, &DirectoryModel::currentFolderChanged, this, [this] {
        rebuildCrumbs();
        if (m_model)
            m_git->show(m_model->currentFolder());
    });
    connect(&model, &DirectoryModel::openedChanged, this, &PathBar::rebuildCrumbs);
    connect(&AppSettings::shared(), &AppSettings::themeChanged, this, &PathBar::rebuildCrumbs);
    connect(&model, &DirectoryModel::servicesChanged, this, &PathBar::rebuildCrumbs);
    connect(&model, &DirectoryModel::itemsChanged, m_git, &GitStatus::recountSoon);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_git->recountSoon();
    });
    connect(&OpenInCatalogue::Store::shared(), &OpenInCatalogue::Store::changed, this, [this] {
        if (m_model && m_model->isEditingPath())
            rebuildPanel();
    });
    rebuildCrumbs();
    m_git->show(model.currentFolder());
    editingChanged();
}

PathBar::~PathBar()
{
    delete m_panel;
}

void PathBar::rebuildCrumbs()
{
    // A crumb gone to from the keyboard leaves the keyboard on the new current folder.
    bool hadFocus = false;
    for (const QPointer<QAbstractButton> &crumb : std::as_const(m_crumbButtons))
        hadFocus = hadFocus || (crumb && crumb->hasFocus());
    m_crumbButtons.clear();
    m_currentCrumb = nullptr;
    while (QLayoutItem *item = m_crumbRow->takeAt(0)) {
        if (item->widget() && item->widget() != m_chip) {
            item->widget()->hide(); // no longer a keyboard stop while it waits to go
            item->widget()->deleteLater();
        }
        delete item;
    }
    if (!m_model)
        return;
    const ViewLook look = ViewLook::current(this);
    const QList<PathComponent> parts = m_model->pathComponents();
    if (look.palette.powerline && !look.palette.powerline->isEmpty())
        addPowerlineCrumbs(look, parts);
    for (int i = 0; i < parts.size() && !(look.palette.powerline && !look.palette.powerline->isEmpty()); ++i) {
        const PathComponent &part = parts.at(i);
        if (i > 0) {
            auto *chevron = new QLabel(m_crumbs);
            chevron->setPixmap(Symbols::pixmap(QStringLiteral("chevron.right"), 9, look.tertiary, devicePixelRatioF()));
            //: Spoken between two folders of the path bar, as in a typed path
            chevron->setAccessibleName(tr("/"));
            m_crumbRow->addWidget(chevron);
        }
        const bool last = i == parts.size() - 1;
        QFont font = ViewLook::font(13, last || part.isGroup ? QFont::DemiBold : QFont::Normal);
        if (part.isGroup) {
            m_crumbRow->addWidget(textLabel(part.title, look.primary, font, m_crumbs));
            continue;
        }
        auto *crumb = new QToolButton(m_crumbs);
        crumb->setObjectName(QStringLiteral("crumb"));
        crumb->setAutoRaise(true);
        // The folders before the current one give way first.
        const int room = last ? (m_compact ? 200 : 320) : (m_compact ? 70 : 140);
        crumb->setText(QFontMetrics(font).elidedText(part.title, Qt::ElideMiddle, room));
        crumb->setToolTip(part.title);
        crumb->setFont(font);
        crumb->setAccessibleName(part.title);
        QPalette p = crumb->palette();
        p.setColor(QPalette::ButtonText, last ? look.primary : look.secondary);
        crumb->setPalette(p);
        const QString url = part.path;
        connect(crumb, &QToolButton::clicked, this, [this, url] {
            if (m_model)
                m_model->navigate(url);
        });
        addCrumb(crumb);
        m_crumbRow->addWidget(crumb, last ? 1 : 0);
    }
    if (hadFocus && m_currentCrumb)
        // Hiding the old crumbs passed the keyboard on for now; it comes back unless someone
        // has placed it elsewhere meanwhile (a closed card handing it back).
        QMetaObject::invokeMethod(m_currentCrumb.data(),
                                  [crumb = m_currentCrumb, bar = QPointer<PathBar>(this),
                                   passedTo = QPointer<QWidget>(QApplication::focusWidget())] {
            QWidget *now = QApplication::focusWidget();
            if (crumb && bar && (!now || now == passedTo || bar->isAncestorOf(now)))
                crumb->setFocus(Qt::OtherFocusReason);
        }, Qt::QueuedConnection); // once the layout has shown it
    m_crumbRow->addStretch(0);
    m_crumbRow->addSpacing(12);
    m_crumbRow->addWidget(m_chip);
    if (!m_compact) {
        auto *hint = new QLabel(tr("Ctrl+L to type a path"), m_crumbs);
        hint->setFont(ViewLook::captionFont());
        QPalette p = hint->palette();
        p.setColor(QPalette::WindowText, look.tertiary);
        hint->setPalette(p);
        m_crumbRow->addWidget(hint);
    }
}

void PathBar::addPowerlineCrumbs(const ViewLook &look, const QList<PathComponent> &parts)
{
    const ThemePalette &palette = look.palette;
    const QList<ThemeColour> &colours = *palette.powerline;
    auto *stack = new PathPowerlineRow(m_crumbs);
    stack->setObjectName(QStringLiteral("powerlineCrumbs"));
    const double scale = palette.typeface ? palette.typeface->scale : 1.0;
    const QColor text = palette.powerlineText ? palette.powerlineText->color(look.dark) : look.onAccent;
    QList<QWidget *> crumbs;
    for (int i = 0; i < parts.size(); ++i) {
        const PathComponent &part = parts.at(i);
        const bool current = i == parts.size() - 1 || part.isGroup;
        const QFont::Weight weight = current ? QFont::Bold : QFont::Medium;
        const QFont font = palette.typeface ? palette.typeface->font(11.5 * scale, weight)
                                            : ThemeFonts::systemFont(11.5, weight);
        const QColor fill = current ? (palette.powerlineCurrent ? palette.powerlineCurrent->color(look.dark) : look.accent)
                                    : colours.at(i % colours.size()).color(look.dark);
        auto *crumb = new PathPowerlineCrumb(part.title, i > 0, i == 0 ? 10 : 15, fill, text, font, stack);
        if (!part.isGroup) {
            const QString url = part.path;
            connect(crumb, &QToolButton::clicked, this, [this, url] {
                if (m_model)
                    m_model->navigate(url);
            });
            addCrumb(crumb);
        } else {
            crumb->setFocusPolicy(Qt::NoFocus);
        }
        stack->add(crumb, current);
        crumbs << crumb;
    }
    // The earlier crumb lies on top, its point over the next one's notch.
    for (auto it = crumbs.crbegin(); it != crumbs.crend(); ++it)
        (*it)->raise();
    m_crumbRow->addWidget(stack);
}

void PathBar::addCrumb(QAbstractButton *crumb)
{
    crumb->installEventFilter(this);
    m_crumbButtons.append(crumb);
    // The last crumb that goes somewhere is the current folder's (after it may come a group).
    m_currentCrumb = crumb;
    makeCrumbStop(crumb);
}

void PathBar::makeCrumbStop(QAbstractButton *stop)
{
    for (const QPointer<QAbstractButton> &crumb : std::as_const(m_crumbButtons))
        if (crumb)
            crumb->setFocusPolicy(crumb == stop ? Qt::TabFocus : Qt::NoFocus);
}

bool PathBar::crumbKey(QAbstractButton *crumb, QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
        return false;
    const qsizetype here = m_crumbButtons.indexOf(crumb);
    const qsizetype last = m_crumbButtons.size() - 1;
    qsizetype to = here;
    switch (key->key()) {
    case Qt::Key_Left:
        to = std::max<qsizetype>(0, here - 1);
        break;
    case Qt::Key_Right:
        to = std::min(last, here + 1);
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = last;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        crumb->click();
        return true;
    default:
        return false;
    }
    if (to >= 0 && to != here && m_crumbButtons.at(to)) {
        makeCrumbStop(m_crumbButtons.at(to));
        m_crumbButtons.at(to)->setFocus(Qt::TabFocusReason);
    }
    return true;
}

void PathBar::editingChanged()
{
    if (!m_model)
        return;
    if (m_go)
        m_go->setToolTip(m_model->isEditingPath() ? tr("Go to this path")
                                                  : ShortcutActions::withShortcut(tr("Type a path"), ShortcutAction::typePath));
    if (m_model->isEditingPath()) {
        m_stack->setCurrentWidget(m_typing);
        m_field->setContext(m_model->currentFolder(), m_model->showHidden());
        const auto terminal = chosen(OpenInCatalogue::Role::terminal);
        m_field->setApps(OpenInCatalogue::Store::shared().installed(), terminal);
        m_field->setText(PathField::startText(m_model->currentFolder(), QDir::homePath()));
        m_edit->setText(m_field->text());
        updateFieldLook();
        QPointer<QLineEdit> edit(m_edit);
        QMetaObject::invokeMethod(this, [edit] {
            if (edit) {
                // The whole path is selected: typing replaces it, an arrow key keeps it.
                edit->setFocus(Qt::ShortcutFocusReason);
                edit->end(false);
                edit->selectAll();
            }
        }, Qt::QueuedConnection);
    } else {
        m_field->cancelGo();
        m_field->setFailure(std::nullopt);
        m_stack->setCurrentWidget(m_crumbs);
        m_panel->hide();
        if (m_edit->hasFocus())
            m_edit->clearFocus();
    }
}

void PathBar::updateFieldLook()
{
    const bool failed = m_field->failure().has_value();
    static_cast<TypingBox *>(m_typing)->failed = failed;
    m_fieldSymbol->setPixmap(Symbols::pixmap(failed ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("folder"),
                                             14, failed ? QColor(Qt::red) : ViewLook::current(this).secondary,
                                             devicePixelRatioF()));
    m_tabHint->setVisible(!failed && !m_field->rows().isEmpty());
    m_typing->update();
}

void PathBar::rebuildPanel()
{
    updateFieldLook();
    delete m_panel->layout();
    const auto children = m_panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
    const bool typing = m_model && m_model->isEditingPath();
    const auto &rows = m_field->rows();
    const auto &failure = m_field->failure();
    if (!typing || (!failure && rows.isEmpty())) {
        m_panel->hide();
        return;
    }
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(10, 8, 10, 14);
    column->setSpacing(2);
    const ViewLook look = ViewLook::current(this);
    const QFont medium = ViewLook::font(13, QFont::Medium);
    const QFont caption = ViewLook::captionFont();
    if (failure) {
        auto *box = new QVBoxLayout;
        box->setContentsMargins(8, 8, 8, 8);
        box->setSpacing(8);
        box->addWidget(textLabel(tr("There's no folder called “%1” in %2").arg(failure->missingName, lastPart(failure->existingAncestor)),
                                 look.primary, ViewLook::font(13, QFont::DemiBold), m_panel));
        auto *buttons = new QHBoxLayout;
        if (failure->suggestion) {
            box->addWidget(textLabel(tr("Did you mean %1?").arg(tilde(*failure->suggestion)), look.secondary, ViewLook::font(12), m_panel));
            auto *goButton = new QPushButton(tr("Go to %1").arg(lastPart(*failure->suggestion)), m_panel);
            goButton->setDefault(true);
            const QString target = *failure->suggestion;
            connect(goButton, &QPushButton::clicked, this, [this, target] {
                if (m_model)
                    m_model->goTo(target);
            });
            buttons->addWidget(goButton);
        }
        auto *create = new QPushButton(tr("Create This Folder"), m_panel);
        const QString typed = failure->typed;
        connect(create, &QPushButton::clicked, this, [this, typed] {
            if (m_model)
                m_model->createFolderAndOpen(typed);
        });
        buttons->addWidget(create);
        buttons->addStretch(1);
        box->addLayout(buttons);
        column->addLayout(box);
    } else {
        const auto returnRow = m_field->returnRow();
        bool anyCommand = false;
        for (int i = 0; i < rows.size() && i < 21; ++i) {
            const PathBarRow &row = rows.at(i);
            const bool highlighted = i == m_field->highlighted();
            const bool enabled = row.kind != PathBarRow::Kind::command || row.match.run.has_value();
            anyCommand = anyCommand || row.kind == PathBarRow::Kind::command;
            auto *button = new RowButton(highlighted, enabled, [this, i] { actOnRow(i); }, m_panel);
            button->setObjectName(QStringLiteral("pathRow"));
            button->setAccessibleName(row.id());
            auto *line = new QHBoxLayout(button);
            line->setContentsMargins(8, 0, 8, 0);
            line->setSpacing(10);
            const QColor text = highlighted ? look.onAccent : look.primary;
            const QColor secondary = highlighted ? pathBarWithAlpha(Qt::white, 0.85) : look.secondary;
            auto *icon = pathBarPassive(new QLabel(button));
            icon->setFixedWidth(18);
            switch (row.kind) {
            case PathBarRow::Kind::named: {
                FolderIcon folder;
                folder.width = 18;
                folder.flat = ThemePalette::current().flatFolders;
                folder.devicePixelRatio = devicePixelRatioF();
                icon->setPixmap(folder.pixmap());
                line->setSpacing(6);
                line->addWidget(icon);
                // The place, cut at its head when long, then the name, which keeps its room first.
                const QString parent = QFileInfo(row.suggestion.path).path();
                auto *place = textLabel(tilde(parent) + QLatin1Char('/'), secondary, medium, button);
                place->setMinimumWidth(1);
                place->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                QFont semibold = medium;
                semibold.setWeight(QFont::DemiBold);
                auto *name = textLabel(lastPart(row.suggestion.path), text, semibold, button);
                line->setSpacing(0);
                line->addSpacing(6);
                line->addWidget(place);
                line->addWidget(name);
                break;
            }
            case PathBarRow::Kind::path:
                if (row.suggestion.isFolder) {
                    FolderIcon folder;
                    folder.width = 18;
                    folder.flat = ThemePalette::current().flatFolders;
                    folder.devicePixelRatio = devicePixelRatioF();
                    icon->setPixmap(folder.pixmap());
                } else {
                    icon->setPixmap(Symbols::pixmap(QStringLiteral("doc"), 16, text, devicePixelRatioF()));
                }
                line->addWidget(icon);
                line->addWidget(textLabel(lastPart(row.suggestion.path), text, medium, button));
                if (!row.suggestion.isFolder)
                    line->addWidget(textLabel(tr("opens its folder with the file selected"), secondary, caption, button));
                break;
            case PathBarRow::Kind::command: {
                if (row.match.run) {
                    const QIcon appIcon = QIcon::fromTheme(row.match.run->app.app.id);
                    icon->setPixmap(appIcon.isNull()
                                        ? Symbols::pixmap(QStringLiteral("terminal"), 16, text, devicePixelRatioF())
                                        : appIcon.pixmap(18, 18));
                } else {
                    icon->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 16,
                                                    highlighted ? look.onAccent : QColor(0xF5, 0x9E, 0x0B), devicePixelRatioF()));
                }
                line->addWidget(icon);
                line->addWidget(textLabel(row.match.title, text, medium, button));
                QFont code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
                if (caption.pixelSize() > 0)
                    code.setPixelSize(caption.pixelSize());
                else
                    code.setPointSizeF(caption.pointSizeF());
                line->addWidget(textLabel(row.match.word + QLatin1Char(' ') + row.match.argument.value_or(QStringLiteral(".")),
                                          secondary, code, button));
                break;
            }
            case PathBarRow::Kind::searchInside: {
                const QColor colour = highlighted ? look.onAccent : look.accent;
                icon->setPixmap(Symbols::pixmap(QStringLiteral("doc.text.magnifyingglass"), 16, colour, devicePixelRatioF()));
                line->addWidget(icon);
                line->addWidget(textLabel(tr("Search inside files for “%1”").arg(row.words), colour, medium, button));
                break;
            }
            }
            // A reader hears what the row shows, not its id.
            QStringList spoken;
            for (const QLabel *label : button->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                if (!label->text().isEmpty())
                    spoken.append(label->text());
            if (!spoken.isEmpty())
                button->setAccessibleName(spoken.join(row.kind == PathBarRow::Kind::named ? QString() : QStringLiteral(", ")));
            line->addStretch(1);
            if (returnRow == i)
                line->addWidget(textLabel(QStringLiteral("↵"), secondary, caption, button));
            column->addWidget(button);
        }
        auto *rule = new QFrame(m_panel);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Plain);
        rule->setForegroundRole(QPalette::Mid);
        column->addSpacing(4);
        column->addWidget(rule);
        column->addSpacing(4);
        auto *keys = new QHBoxLayout;
        keys->setContentsMargins(8, 0, 8, 2);
        keys->setSpacing(14);
        for (const QString &hint : {tr("Tab complete"), tr("↑↓ choose"), tr("↵ go"), tr("esc cancel")})
            keys->addWidget(textLabel(hint, look.secondary, caption, m_panel));
        keys->addStretch(1);
        keys->addWidget(textLabel(tr("Drop a file here to jump to it"), look.secondary, caption, m_panel));
        column->addLayout(keys);
        if (!anyCommand) {
            QStringList words, names;
            if (const auto terminal = chosen(OpenInCatalogue::Role::terminal)) {
                words << QStringLiteral("terminal");
                names << terminal->app.name;
            }
            if (const auto editor = chosen(OpenInCatalogue::Role::editor); editor && !editor->app.words.isEmpty()) {
                words << editor->app.words.first() + QStringLiteral(" .");
                names << editor->app.name;
            }
            QString sentence;
            if (words.size() == 1)
                sentence = tr("Type “%1” to open this folder in %2").arg(words.at(0), names.at(0));
            else if (words.size() == 2)
                sentence = tr("Type “%1” or “%2” to open this folder in %3 or %4").arg(words.at(0), words.at(1), names.at(0), names.at(1));
            if (!sentence.isEmpty()) {
                auto *appLine = textLabel(sentence, look.secondary, caption, m_panel);
                appLine->setContentsMargins(8, 0, 8, 2);
                column->addWidget(appLine);
            }
        }
    }
    placePanel();
    m_panel->show();
    m_panel->raise();
}

void PathBar::placePanel()
{
    QWidget *host = window();
    if (m_panel->parentWidget() != host) {
        m_panel->setParent(host);
    }
    const QPoint at = mapTo(host, QPoint(10, 34));
    const int width = std::min(620 + 8, std::max(280, this->width() - 20 + 8));
    m_panel->setFixedWidth(width);
    m_panel->adjustSize();
    m_panel->move(at - QPoint(4, 2));
}

void PathBar::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_panel->isVisible())
        placePanel();
}

void PathBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_panel->isVisible())
        placePanel();
}

void PathBar::go()
{
    if (m_model && m_model->isEditingPath())
        m_field->go();
}

void PathBar::actOnRow(int index)
{
    if (index < 0 || index >= m_field->rows().size())
        return;
    act(m_field->rows().at(index).returnAction());
}

void PathBar::endTyping()
{
    if (m_model)
        m_model->setEditingPath(false);
}

void PathBar::act(const ReturnAction &action)
{
    if (!m_model)
        return;
    switch (action.kind) {
    case ReturnAction::Kind::open:
        m_model->goTo(action.path);
        endTyping();
        break;
    case ReturnAction::Kind::run: {
        const PathCommand::Run run = *action.run;
        QString error;
        if (!OpenInCatalogue::start(OpenInCatalogue::launchFor(run.app, run.path, run.isFolder), &error))
            m_model->setAlertMessage(tr("Couldn't open “%1” in %2: %3").arg(lastPart(run.path), run.app.app.name, error));
        endTyping();
        break;
    }
    case ReturnAction::Kind::explain: {
        m_field->setFailure(action.failure);
        QPointer<QLineEdit> edit(m_edit);
        QMetaObject::invokeMethod(this, [edit] {
            if (edit)
                edit->setFocus();
        }, Qt::QueuedConnection);
        break;
    }
    case ReturnAction::Kind::search: {
        QPointer<DirectoryModel> model(m_model);
        endTyping();
        if (model)
            PaneFind::of(model)->findInContents(action.words, std::nullopt);
        break;
    }
    case ReturnAction::Kind::refuse:
        QApplication::beep();
        break;
    case ReturnAction::Kind::close:
        endTyping();
        break;
    }
}

void PathBar::mousePressEvent(QMouseEvent *event)
{
    // A click on the crumb row beside the crumbs starts typing.
    if (m_model && !m_model->isEditingPath() && event->button() == Qt::LeftButton)
        m_model->setEditingPath(true);
    QWidget::mousePressEvent(event);
}

void PathBar::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void PathBar::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile() || !m_model) {
        event->ignore();
        return;
    }
    m_model->goTo(QDir::cleanPath(urls.first().toLocalFile()));
    event->acceptProposedAction();
}

bool PathBar::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *crumb = qobject_cast<QAbstractButton *>(watched); crumb && watched != m_edit
        && m_crumbButtons.contains(crumb)) {
        if (event->type() == QEvent::KeyPress && crumbKey(crumb, static_cast<QKeyEvent *>(event)))
            return true;
        // Leaving the crumbs: the next Tab into them lands on the current folder again.
        // (The focus has already moved on when the old crumb hears of it.)
        if (event->type() == QEvent::FocusOut && m_currentCrumb) {
            const QWidget *focus = QApplication::focusWidget();
            const bool stillHere = std::any_of(m_crumbButtons.cbegin(), m_crumbButtons.cend(),
                                               [focus](const QPointer<QAbstractButton> &each) { return each && each == focus; });
            if (!stillHere)
                makeCrumbStop(m_currentCrumb);
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Tab:
            m_field->completeHighlighted();
            return true;
        case Qt::Key_Backtab:
            return true;
        case Qt::Key_Down:
            m_field->moveHighlight(1);
            return true;
        case Qt::Key_Up:
            m_field->moveHighlight(-1);
            return true;
        case Qt::Key_Escape:
            endTyping();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            go();
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Typing ends when the focus stays away for a moment (a click on a row keeps it).
        QPointer<PathBar> self(this);
        Clock::shared().after(kFocusGrace, this, [self] {
            if (self && self->m_model && !self->m_edit->hasFocus() && self->m_model->isEditingPath()
                && !(self->m_panel->isVisible() && self->m_panel->underMouse()))
                self->endTyping();
        });
    }
    return QWidget::eventFilter(watched, event);
}
