/*
 * Shows the model's details of the computer as one scrolling page: picture, name, summary, pills
 * and fact groups in one or two columns. A separate toolbar hides names and copies the text. The
 * model signals the page listens to lead to fill(), which first tries to change values in place
 * and builds a new page only when topSignature(), PillsBox::take() or refreshGroups() finds that
 * more has changed. The stored pointers to pills, groups and their box belong to the page now in
 * the scroll area, so a rebuild resets them. The page has the model watch only while it is shown.
 */
#include "about/views/AboutComputerView.h"

#include "about/ComputerGroups.h"
#include "about/views/ComputerGroupView.h"
#include "browser/sidebar/AboutComputerModel.h"
#include "browser/sidebar/ComputerTexts.h"
#include "browser/views/Spinner.h"
#include "platform/Clock.h"
#include "platform/Symbols.h"
#include "platform/SystemLook.h"
#include "settings/MotionStyle.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "settings/views/ReaderHidden.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// An invalid colour, which callers pass as {}, leaves the label with the palette's own text
// colour. Wrapping starts switched on, so callers that need a single line switch it off again.
QLabel *pageLabel(const QString &text, double points, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(themedFont(points, weight));
    label->setWordWrap(true);
    if (colour.isValid()) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, colour);
        label->setPalette(colours);
    }
    return label;
}

// One capsule: symbol, label, dot and value.
class ComputerPillView : public QWidget {
public:
    // Icon, label and status dot are fixed here; only the value and the tooltip can change later,
    // through setValue(). That is why topSignature() includes each pill's icon, label and status:
    // a change in one of them needs a new pill. The height of 28 is also the line height PillsBox
    // reckons with.
    ComputerPillView(const ComputerGroups::Pill &pill, QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(28);
        setToolTip(pill.help);
        setAccessibleName(pill.label + u' ' + pill.value);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(6);
        auto *icon = new QLabel(this);
        ReaderHidden::mark(icon);
        icon->setPixmap(Symbols::pixmap(pill.icon, 11, ViewColours::accent(), devicePixelRatioF()));
        row->addWidget(icon);
        QLabel *label = pageLabel(pill.label, 12.5, QFont::Normal, ViewColours::secondary(this), this);
        label->setWordWrap(false);
        row->addWidget(label);
        if (pill.status)
            row->addWidget(new ComputerStatusDot(*pill.status, this));
        m_value = pageLabel(pill.value, 12.5, QFont::DemiBold, {}, this);
        m_value->setWordWrap(false);
        row->addWidget(m_value);
        m_label = pill.label;
    }
    // A new value of the same pill (the time since the last restart), in place.
    void setValue(const QString &value, const QString &help)
    {
        if (m_value->text() != value) {
            m_value->setText(value);
            setAccessibleName(m_label + u' ' + value);
            updateGeometry();
        }
        if (toolTip() != help)
            setToolTip(help);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewColours::withAlpha(ViewColours::primary(this), 0.06));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    QLabel *m_value = nullptr;
    QString m_label;
};

// The computer's picture: its symbol in a 220 × 160 frame, shaded from the accent colour at
// the top to 60 % of it at the bottom, over a soft shadow; it may ease in (grow from 94 %,
// rise 6 points and fade in) on a spring.
class ComputerPictureView : public QWidget {
public:
    // m_shown runs from 0, before the ease, to 1, at rest. Without easing it starts at 1 and no
    // animation is made, so m_ease stays null and showEvent() has to test for it.
    ComputerPictureView(const QString &symbol, const QString &name, bool easesIn, QWidget *parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_shown(easesIn ? 0 : 1)
    {
        setProperty("shown", m_shown);
        setFixedHeight(160);
        setMinimumWidth(220);
        setAccessibleName(name);
        if (easesIn) {
            m_ease = new QVariantAnimation(this);
            const MotionAnimation spring = MotionAnimation::spring(0.8, 0.78);
            m_ease->setDuration(spring.durationMs());
            m_ease->setEasingCurve(spring.easingCurve());
            m_ease->setStartValue(0.0);
            m_ease->setEndValue(1.0);
            connect(m_ease, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
                m_shown = value.toDouble();
                setProperty("shown", m_shown); // how far it has eased in (tests)
                update();
            });
        }
    }
protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // Starting on show, not in the constructor, keeps the ease from running out before the
        // page is seen. Once m_shown has reached 1, hiding and showing the page does not play it
        // again.
        if (m_ease && m_ease->state() == QAbstractAnimation::Stopped && m_shown < 1)
            m_ease->start();
    }
    void paintEvent(QPaintEvent *) override
    {
        const double ratio = devicePixelRatioF();
        const bool dark = SystemLook::shared().isDark();
        const QColor accent = ViewColours::accent();
        // The key holds what the two layers depend on: symbol, pixel ratio, dark mode and accent.
        // The frames of the ease reuse the layers and change only opacity, position and scale.
        const QString key = m_symbol + u'|' + QString::number(ratio) + u'|' + QString::number(dark) + u'|' + accent.name();
        if (key != m_key) {
            m_key = key;
            makeLayers(ratio, dark, accent);
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Only the opacity is clamped, since a spring's curve can pass 1 on its way. At 0.5 the
        // scale is 0.97 and the picture sits 3 points low; at 1.05 the scale would be 1.003 and
        // the picture 0.3 points above its resting place.
        const double opacity = std::clamp(m_shown, 0.0, 1.0);
        const double scale = 0.94 + 0.06 * m_shown;
        painter.setOpacity(opacity);
        painter.translate(width() / 2.0, height() / 2.0 + 6 * (1 - m_shown));
        painter.scale(scale, scale);
        const QSizeF size = QSizeF(m_picture.size()) / ratio;
        const QRectF place(-size.width() / 2, -size.height() / 2, size.width(), size.height());
        painter.drawImage(place.translated(0, 12), m_shadow);
        painter.drawImage(place, m_picture);
    }

private:
    void makeLayers(double ratio, bool dark, const QColor &accent)
    {
        // The symbol fits the frame less an inset of 18 on every side.
        const QPixmap mask = Symbols::pixmap(m_symbol, 124, Qt::black, ratio);
        const QSizeF logical = mask.deviceIndependentSize();
        m_picture = QImage(mask.size(), QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        {
            QPainter painter(&m_picture);
            painter.drawPixmap(0, 0, mask);
            // SourceIn keeps new paint only where the symbol has already been drawn, in proportion
            // to its opacity, so the gradient takes the symbol's shape.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QLinearGradient shade(0, 0, 0, logical.height());
            QColor bottom = accent;
            bottom.setAlphaF(0.6f);
            shade.setColorAt(0, accent);
            shade.setColorAt(1, bottom);
            painter.fillRect(QRectF(QPointF(0, 0), logical), shade);
        }
        // The shadow: the symbol's shape in black, blurred by shrinking and growing it again.
        QImage shape(mask.size(), QImage::Format_ARGB32_Premultiplied);
        shape.setDevicePixelRatio(ratio);
        shape.fill(Qt::transparent);
        {
            QPainter painter(&shape);
            painter.drawPixmap(0, 0, mask);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(QRectF(QPointF(0, 0), logical), QColor(0, 0, 0, dark ? 102 : 46));
        }
        // The softness comes from how small the copy is. At ratio 2 the radius is 36, so a shape
        // 248 pixels wide shrinks to 13 and is stretched back; at ratio 1 a width of 124 also
        // shrinks to 13, so the shadow looks equally soft on both. The lower bounds of 1 keep a
        // tiny shape from scaling to an empty image.
        const int radius = std::max(1, int(18 * ratio));
        const QImage small = shape.scaled(std::max(1, shape.width() * 2 / radius), std::max(1, shape.height() * 2 / radius),
                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_shadow = small.scaled(shape.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_shadow.setDevicePixelRatio(ratio);
    }

    QString m_symbol;
    double m_shown;
    QVariantAnimation *m_ease = nullptr;
    QString m_key;
    QImage m_picture;
    QImage m_shadow;
};

// The pills on one row, else uptime and set-up over the battery, else one per line.
class PillsBox : public QWidget {
public:
    PillsBox(const QList<ComputerGroups::Pill> &pills, QWidget *parent)
        : QWidget(parent)
    {
        for (const ComputerGroups::Pill &pill : pills)
            m_pills << new ComputerPillView(pill, this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // The same pills with new values; false when they are other pills.
    bool take(const QList<ComputerGroups::Pill> &pills)
    {
        // Compares only the number of pills; fill() has already matched their icons, labels and
        // statuses through topSignature(). False is returned before anything is changed.
        if (pills.size() != m_pills.size())
            return false;
        // Measured with the old texts, to compare with the height after the change. The pills are
        // placed again in any case, as one wider value shifts its neighbours even on the same
        // line.
        const int height = arrange(width(), false);
        for (qsizetype i = 0; i < pills.size(); ++i)
            static_cast<ComputerPillView *>(m_pills.at(i))->setValue(pills.at(i).value, pills.at(i).help);
        // Only pills that move to another line change the page's layout.
        if (arrange(width(), true) != height)
            updateGeometry();
        return true;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(width, false); }
    QSize sizeHint() const override { return {totalWidth(m_pills), m_pills.isEmpty() ? 0 : 28}; }

protected:
    void resizeEvent(QResizeEvent *) override { arrange(width(), true); }

private:
    static int totalWidth(const QList<QWidget *> &pills)
    {
        int total = 0;
        for (QWidget *pill : pills)
            total += pill->sizeHint().width();
        return total + 10 * std::max<int>(0, int(pills.size()) - 1);
    }
    // Measures and, if place is set, also moves the pills, so that both uses break the lines
    // alike. Pills 120, 150 and 100 wide need 390 with their gaps: a box 400 wide gives one line
    // and a height of 28, 300 gives two pills over one and 64, and 250 gives three lines and 100.
    int arrange(int width, bool place) const
    {
        if (m_pills.isEmpty())
            return 0;
        QList<QList<QWidget *>> lines;
        if (totalWidth(m_pills) <= width)
            lines = {m_pills};
        else if (m_pills.size() == 3 && totalWidth(m_pills.mid(0, 2)) <= width)
            lines = {m_pills.mid(0, 2), {m_pills.at(2)}};
        else
            for (QWidget *pill : m_pills)
                lines << QList<QWidget *>{pill};
        int y = 0;
        for (const QList<QWidget *> &line : lines) {
            int x = (width - totalWidth(line)) / 2;
            for (QWidget *pill : line) {
                if (place)
                    pill->setGeometry(x, y, pill->sizeHint().width(), 28);
                x += pill->sizeHint().width() + 10;
            }
            y += 28 + 8;
        }
        return y - 8;
    }
    QList<QWidget *> m_pills;
};

}

// The model is held by reference and must outlive the view, as the destructor may still call it.
// Reduced motion switches the ease off for this view. fill() runs once here, so that the page or
// its spinner is there before the first signal.
AboutComputerView::AboutComputerView(AboutComputerModel &model, std::function<void()> freeUpSpace, QWidget *parent, bool easesIn)
    : QWidget(parent)
    , m_model(model)
    , m_freeUpSpace(std::move(freeUpSpace))
    , m_scroll(new QScrollArea(this))
    , m_easesIn(easesIn && !SystemLook::shared().reduceMotion())
{
    setAccessibleName(tr("About This Computer"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->verticalScrollBar()->setAccessibleName(tr("Scroll the page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    connect(&m_model, &AboutComputerModel::detailsChanged, this, &AboutComputerView::fill);
    connect(&m_model, &AboutComputerModel::securityChanged, this, &AboutComputerView::fill);
    connect(&m_model, &AboutComputerModel::hidesNamesChanged, this, &AboutComputerView::fill);
    fill();
}

// Stops the watching if the view is destroyed while shown: by the time QWidget's destructor runs,
// this class's hideEvent() can no longer be called.
AboutComputerView::~AboutComputerView()
{
    setWatching(false);
}

// The flag keeps starts and stops in pairs, so a repeated show does not start the model's watching
// twice.
void AboutComputerView::setWatching(bool watching)
{
    if (watching == m_watching)
        return;
    m_watching = watching;
    if (watching)
        m_model.startWatching();
    else
        m_model.stopWatching();
}

void AboutComputerView::showEvent(QShowEvent *event)
{
    setWatching(true);
    QWidget::showEvent(event);
}

void AboutComputerView::hideEvent(QHideEvent *event)
{
    setWatching(false);
    QWidget::hideEvent(event);
}

namespace {

// The fields are joined by a control character, so that "ab" and "c" do not read the same as "a"
// and "bc". A missing status is written as -1. The bar's fraction counts to three places, so a
// move from 0.3761 to 0.3764 alone is no change.
QString groupSignature(const ComputerGroup &group)
{
    QStringList parts{group.title, group.icon, group.note.value_or(QString()), group.help};
    for (const ComputerStat &stat : group.stats)
        parts << stat.label << stat.value << stat.unit << QString::number(stat.status ? int(*stat.status) : -1);
    if (group.bar)
        parts << QString::number(group.bar->fraction, 'f', 3) << group.bar->caption << group.bar->actionTitle;
    for (const ComputerRow &row : group.rows)
        parts << row.id() << QString::number(row.status ? int(*row.status) : -1);
    return parts.join(QChar(0x1F));
}

}

// The top of the page as one text: while it stays, a refresh only remakes the groups that
// changed.
QString AboutComputerView::topSignature() const
{
    const std::optional<ComputerDetails> &details = m_model.details();
    // An empty signature stands for no details, and fill() never takes the in-place path with one.
    if (!details)
        return {};
    QStringList parts{ComputerTexts::modelNameText(*details, m_model.hidesNames()), ComputerGroups::summaryLine(*details),
                      QString::number(details->isPortable)};
    // A pill's value changes in place; a pill's coming or going remakes the top.
    for (const ComputerGroups::Pill &pill : ComputerGroups::pills(*details, QDateTime::currentDateTimeUtc()))
        parts << pill.icon << pill.label << QString::number(pill.status ? int(*pill.status) : -1);
    return parts.join(QChar(0x1F));
}

// False asks for a full rebuild and is returned before any widget is touched: when no groups are
// laid out yet, when one comes or goes, or when one changes its column or position. Past those
// tests, each group view is kept, changed in place or swapped for a new one.
bool AboutComputerView::refreshGroups()
{
    const std::optional<ComputerDetails> &details = m_model.details();
    if (!details || !m_groupsBox || !m_groupsBox->layout())
        return false;
    const ComputerGroups::Columns columns = ComputerGroups::build(*details, m_model.security(), m_model.hidesNames());
    const QList<ComputerGroup> groups = columns.left + columns.right;
    QList<QWidget *> views = m_left + m_right;
    if (groups.size() != views.size() || columns.left.size() != m_left.size())
        return false;
    for (int i = 0; i < groups.size(); ++i)
        if (static_cast<ComputerGroupView *>(views.at(i))->group().kind != groups.at(i).kind)
            return false;
    for (int i = 0; i < groups.size(); ++i) {
        auto *old = static_cast<ComputerGroupView *>(views.at(i));
        // Most refreshes only move figures (memory in use, free space): labels change in place.
        if (groupSignature(old->group()) == groupSignature(groups.at(i)) || old->take(groups.at(i)))
            continue;
        auto *fresh = new ComputerGroupView(groups.at(i), groups.at(i).kind == ComputerGroup::Kind::disk ? m_freeUpSpace : std::function<void()>(),
                                       m_groupsBox);
        // replaceWidget() hands back the old layout item, which is the caller's to delete; the
        // widget does not go with it. The search also enters nested layouts, so it finds a group
        // inside its column.
        delete m_groupsBox->layout()->replaceWidget(old, fresh);
        old->hide();
        old->deleteLater(); // its button may be the one being clicked
        if (i < m_left.size())
            m_left[i] = fresh;
        else
            m_right[i - m_left.size()] = fresh;
        fresh->show();
    }
    return true;
}

void AboutComputerView::fill()
{
    const QString top = topSignature();
    // The order of the tests matters. A non-empty top means that there are details, so they can be
    // dereferenced for the pills. The pills change only when the top matches, and the groups only
    // after the pills were taken. A failure at any point leads to the rebuild below.
    if (m_content && !top.isEmpty() && top == m_signature
        && (!m_pills || static_cast<PillsBox *>(m_pills)->take(ComputerGroups::pills(*m_model.details(), QDateTime::currentDateTimeUtc())))
        && refreshGroups())
        return;
    m_signature = top;
    const int scrolled = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    auto *outer = new QWidget;
    auto *centre = new QHBoxLayout(outer);
    // The side margins of 40 each are the 80 that placeGroups() and resizeEvent() take off the
    // viewport's width.
    centre->setContentsMargins(40, 26, 40, 26);
    m_content = new QWidget(outer);
    m_content->setMaximumWidth(1000);
    centre->addWidget(m_content);
    auto *stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(22);
    // These point into the old content, which setWidget() deletes further down. Clearing them
    // keeps the spinner page from leaving stale pointers and a new page from adding to the old
    // lists.
    m_left.clear();
    m_right.clear();
    m_groupsBox = nullptr;
    m_pills = nullptr;

    const std::optional<ComputerDetails> &details = m_model.details();
    if (!details) {
        // A spinner and, 8 after it, the line, centred in at least 300 points.
        auto *line = new QWidget(m_content);
        line->setMinimumHeight(300);
        auto *row = new QHBoxLayout(line);
        row->setSpacing(8);
        row->addStretch(1);
        auto *spinner = new Spinner(line, 12, 2);
        spinner->setFixedSize(16, 16);
        row->addWidget(spinner);
        QLabel *reading = pageLabel(tr("Reading this computer…"), 12.5, QFont::Normal, ViewColours::secondary(this), line);
        reading->setWordWrap(false);
        row->addWidget(reading);
        row->addStretch(1);
        stack->addWidget(line);
    } else {
        auto *top = new QVBoxLayout;
        top->setSpacing(0);
        const QString symbol = details->isPortable ? QStringLiteral("laptopcomputer") : QStringLiteral("desktopcomputer");
        // The picture eases in once, when the details first show; a later remake of the top shows it at rest.
        auto *picture = new ComputerPictureView(symbol, ComputerTexts::modelNameText(*details, m_model.hidesNames()), m_easesIn, m_content);
        picture->setObjectName(QStringLiteral("macPicture"));
        m_easesIn = false;
        top->addWidget(picture);
        top->addSpacing(14);
        QLabel *name = pageLabel(ComputerTexts::modelNameText(*details, m_model.hidesNames()), 26, QFont::Bold, {}, m_content);
        name->setAlignment(Qt::AlignCenter);
        top->addWidget(name);
        top->addSpacing(4);
        QLabel *summary = pageLabel(ComputerGroups::summaryLine(*details), 13, QFont::Normal, ViewColours::secondary(this), m_content);
        summary->setAlignment(Qt::AlignCenter);
        top->addWidget(summary);
        const QList<ComputerGroups::Pill> pills = ComputerGroups::pills(*details, QDateTime::currentDateTimeUtc());
        if (!pills.isEmpty()) {
            top->addSpacing(12);
            m_pills = new PillsBox(pills, m_content);
            top->addWidget(m_pills);
        }
        stack->addLayout(top);

        m_groupsBox = new QWidget(m_content);
        const ComputerGroups::Columns columns = ComputerGroups::build(*details, m_model.security(), m_model.hidesNames());
        // Only the disk group is given the action that frees up space; the others get an empty
        // function.
        const auto make = [&](const ComputerGroup &group) -> QWidget * {
            return new ComputerGroupView(group, group.kind == ComputerGroup::Kind::disk ? m_freeUpSpace : std::function<void()>(), m_groupsBox);
        };
        for (const ComputerGroup &group : columns.left)
            m_left << make(group);
        for (const ComputerGroup &group : columns.right)
            m_right << make(group);
        stack->addWidget(m_groupsBox);
        placeGroups();

        // The set-up date is explained only where its row shows.
        const QString noteText = details->setUpDate
            ? tr("Read from the system's own files; nothing is sent. “Set up” is when the system's own folder was made, "
                 "as computers keep no date they were made; a new installation starts it again.")
            : tr("Read from the system's own files; nothing is sent.");
        QLabel *note = pageLabel(noteText, 11.5, QFont::Normal,
                                 ViewColours::withAlpha(ViewColours::primary(this), 0.45), m_content);
        note->setObjectName(QStringLiteral("sourceNote"));
        stack->addWidget(note);
    }
    stack->addStretch(1);
    m_scroll->setWidget(outer); // the old content goes
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

void AboutComputerView::placeGroups()
{
    if (!m_groupsBox)
        return;
    // The groups area is the page less its margins; before the page shows, two columns.
    const int available = isVisible() ? m_scroll->viewport()->width() : 1000 + 80;
    // A viewport 800 wide leaves 720 and gives two columns; 799 gives one.
    m_twoColumns = available - 80 >= ComputerGroups::kTwoColumnsFrom;
    // A widget holds only one layout, so the old one has to go first. Its nested columns are
    // deleted with it, but the group widgets are not: they are children of m_groupsBox and are
    // laid out again below.
    delete m_groupsBox->layout();
    if (m_twoColumns) {
        auto *row = new QHBoxLayout(m_groupsBox);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(22);
        for (const QList<QWidget *> *side : {&m_left, &m_right}) {
            auto *column = new QVBoxLayout;
            column->setSpacing(18);
            for (QWidget *group : *side)
                column->addWidget(group);
            column->addStretch(1);
            row->addLayout(column, 1);
        }
    } else {
        auto *column = new QVBoxLayout(m_groupsBox);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(18);
        for (QWidget *group : m_left + m_right)
            column->addWidget(group);
    }
}

void AboutComputerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool two = m_scroll->viewport()->width() - 80 >= ComputerGroups::kTwoColumnsFrom;
    if (m_groupsBox && two != m_twoColumns)
        placeGroups();
}

// Gives the left groups and then the right ones, in the same order for one column and two. The
// list is empty while the page shows its spinner.
QStringList AboutComputerView::groupTitles() const
{
    QStringList titles;
    if (!m_groupsBox || !m_groupsBox->layout())
        return titles;
    for (QWidget *group : m_left + m_right)
        titles << static_cast<ComputerGroupView *>(group)->group().title;
    if (!m_twoColumns)
        return titles;
    return titles;
}

QStringList AboutComputerView::texts() const
{
    QStringList list;
    if (!m_content)
        return list;
    // isVisibleTo() asks whether a label would show if the content did, so the texts can be read
    // before the window is on screen. Labels that hold only a picture have no text and are left
    // out.
    for (const QLabel *label : m_content->findChildren<QLabel *>())
        if (!label->text().isEmpty() && label->isVisibleTo(m_content))
            list << label->text();
    return list;
}

AboutComputerToolbar::AboutComputerToolbar(AboutComputerModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_names(new QToolButton(this))
    , m_copy(new QToolButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(8);
    for (QToolButton *button : {m_names, m_copy}) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        row->addWidget(button);
    }
    m_names->setObjectName(QStringLiteral("hideNames"));
    m_copy->setObjectName(QStringLiteral("copyAsText"));
    connect(m_names, &QToolButton::clicked, this, [this] { m_model.setHidesNames(!m_model.hidesNames()); });
    // The button says Copied for 1.6 seconds. After clicks at 0 and at 1 second it changes back at
    // 1.6, not at 2.6, as the first wait is not called off.
    connect(m_copy, &QToolButton::clicked, this, [this] {
        m_model.copyAsText();
        m_copied = true;
        update();
        // This pointer becomes null when the toolbar is destroyed, so a wait that ends later does
        // nothing.
        QPointer<AboutComputerToolbar> self(this);
        // Each click waits on its own; the first to end puts the label back.
        Clock::shared().after(1.6, this, [self] {
            if (!self)
                return;
            self->m_copied = false;
            self->update();
        });
    });
    connect(&m_model, &AboutComputerModel::hidesNamesChanged, this, &AboutComputerToolbar::update);
    connect(&m_model, &AboutComputerModel::detailsChanged, this, &AboutComputerToolbar::update);
    update();
}

// Hides QWidget's own update(), so inside this class the name sets texts and icons instead of
// asking for a repaint.
void AboutComputerToolbar::update()
{
    const bool hidden = m_model.hidesNames();
    // A refresh of the details every few seconds changes none of this: nothing is set again.
    const int state = int(hidden) | int(m_copied) << 1 | int(m_model.details().has_value()) << 2;
    if (state == m_state)
        return;
    m_state = state;
    m_names->setText(hidden ? tr("Show Names") : tr("Hide Names"));
    m_names->setIcon(Symbols::icon(hidden ? QStringLiteral("eye") : QStringLiteral("eye.slash")));
    m_names->setToolTip((hidden ? tr("Show your name and this computer’s again")
                                                    : tr("Hide your name and this computer’s, for a screenshot")));
    m_names->setAccessibleName(m_names->text());
    m_copy->setText(m_copied ? tr("Copied") : tr("Copy as Text"));
    m_copy->setIcon(Symbols::icon(m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc")));
    m_copy->setAccessibleName(m_copy->text());
    m_copy->setEnabled(m_model.details().has_value());
    m_copy->setToolTip(hidden ? tr("Copies the details as plain text, laid out the way neofetch lists them; your "
                                   "names are left out.")
                              : tr("Copies the details as plain text, laid out the way neofetch lists them."));
}
