/*
 * Lays out a row of symbol, wrapping note and Restore button, and paints a faint rounded card
 * behind it. The constructor does all the wiring: it writes the note twice, as rich text to show
 * and as plain text for accessibility, and hands the caller's restore function to the button.
 * note() returns the plain version, so callers get the wording without markup.
 */
#include "workspaces/views/ArchivedBanner.h"

#include "platform/Symbols.h"
#include "settings/views/ViewColours.h"
#include "workspaces/views/WorkspaceLook.h"
#include "settings/Shortcuts.h"

#include <QBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

ArchivedBanner::ArchivedBanner(quint32 colour, std::function<void()> restore, QWidget *parent)
    : QWidget(parent)
    , m_note(new QLabel(this))
    , m_restore(new QPushButton(tr("Restore", "The button of an archived workspace's notice that brings it back"), this))
{
    setObjectName(QStringLiteral("archivedBanner"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    auto *symbol = new QLabel(this);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("archivebox"), 15, ViewColours::secondary(this), devicePixelRatioF()));
    symbol->setAccessibleName(QString());
    row->addWidget(symbol, 0, Qt::AlignVCenter);

    const QString bold = tr("Archived. ", "The start, in bold, of an archived workspace's notice");
    // The sidebar's workspace keys as this desktop writes them.
    const QString first = FixedShortcut::workspaceKey(0).toString(QKeySequence::NativeText);
    const QString last = FixedShortcut::workspaceKey(8).toString(QKeySequence::NativeText);
    const QString rest = tr("Out of the sidebar’s list and %1–%2; its folders and files are untouched.",
                            "The rest of an archived workspace's notice; the values are the first and last "
                            "workspace keys")
                             .arg(first, last);
    m_note->setTextFormat(Qt::RichText);
    // Both parts are escaped because the label reads them as HTML; an ampersand or angle bracket
    // in a translation or key name would otherwise be taken as markup.
    m_note->setText(QStringLiteral("<b>%1</b>%2").arg(bold.toHtmlEscaped(), rest.toHtmlEscaped()));
    m_note->setWordWrap(true);
    m_note->setFont(WorkspaceLook::font(12.5));
    QPalette palette = m_note->palette();
    palette.setColor(QPalette::WindowText, ViewColours::secondary(this));
    m_note->setPalette(palette);
    m_note->setAccessibleName(bold + rest);
    row->addWidget(m_note, 1);
    row->addSpacing(8);
    WorkspaceLook::tintButton(m_restore, colour);
    m_restore->setAccessibleName(m_restore->text());
    row->addWidget(m_restore, 0, Qt::AlignVCenter);
    // An empty function is allowed and makes the button do nothing; calling it unchecked would
    // throw.
    connect(m_restore, &QPushButton::clicked, this, [restore = std::move(restore)] {
        if (restore)
            restore();
    });
    // Must come after the label's accessible name is set, since note() reads it back from there.
    setAccessibleName(note());
}

QString ArchivedBanner::note() const
{
    return m_note->accessibleName();
}

void ArchivedBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ViewColours::primary(this);
    // Half a point in on each side, so the 1-point outline isn't cut off at the widget's edge.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(ViewColours::withAlpha(primary, 0.045));
    painter.setPen(QPen(ViewColours::withAlpha(primary, 0.08), 1));
    painter.drawRoundedRect(area, 12, 12);
}
