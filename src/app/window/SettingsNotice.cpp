/*
 * Shows a card over the top of its host when the settings report trouble with their file: a start
 * with default settings, saving that fails, or both. refresh() works out the text from the
 * settings' notice and from what the user has closed, then places and shows the card or hides it.
 * The card lies in no layout of the host, so it follows the host's size through an event filter.
 */
#include "app/window/SettingsNotice.h"

#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/views/ViewColours.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

// The card's widest and its distance from the top of the content.
constexpr int kWidest = 640;
// Also the least room left and right of the card.
constexpr int kTop = 12;
const QColor kErrorRed(0xFF, 0x3B, 0x30);

}

SettingsNotice::SettingsNotice(AppSettings &settings, QWidget *host)
    : QFrame(host)
    , m_settings(settings)
    , m_host(host)
    , m_symbol(new QLabel(this))
    , m_text(new QLabel(this))
    , m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("settingsNotice"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 8, 10);
    row->setSpacing(10);
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    row->addWidget(m_close, 0, Qt::AlignTop);
    m_symbol->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle"), 16, kErrorRed, devicePixelRatioF()));
    // Plain text, so that a "<" in a message is shown and not read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_close->setAutoRaise(true);
    m_close->setAccessibleName(tr("Close", "The close button of the settings file's notice"));
    m_close->setIcon(QIcon(Symbols::pixmap(QStringLiteral("xmark"), 12, ViewColours::secondary(this), devicePixelRatioF())));
    connect(m_close, &QToolButton::clicked, this, [this] {
        // Put away until something new is wrong.
        m_toldClosed = true;
        // Remembers the text, not just the closing: the same message stays away, a different one
        // brings the card back.
        m_dismissed = m_settings.fileNotice().cannotSave;
        hide();
    });
    connect(&m_settings, &AppSettings::fileNoticeChanged, this, &SettingsNotice::refresh);
    host->installEventFilter(this);
    refresh();
}

// Goes by whether the card itself is hidden, so it answers even before the window shows.
QString SettingsNotice::text() const
{
    return isVisibleTo(m_host) ? m_text->text() : QString();
}

void SettingsNotice::refresh()
{
    const AppSettings::FileNotice notice = m_settings.fileNotice();
    if (!notice.startedWithDefaults.isEmpty() && m_told.isEmpty()) {
        // Told here: no other window tells the start with default settings again.
        m_told = notice.startedWithDefaults;
        // m_told is filled before this call, so a change signal sent from within it would not tell
        // the start again.
        m_settings.noteDamageTold();
    }
    QStringList lines;
    if (!m_toldClosed && !m_told.isEmpty())
        lines << m_told;
    if (!notice.cannotSave.isEmpty() && notice.cannotSave != m_dismissed)
        lines << notice.cannotSave;
    if (lines.isEmpty()) {
        hide();
        return;
    }
    const QString text = lines.join(u'\n');
    m_text->setText(text);
    setAccessibleName(text);
    // Placed before it is shown, so it does not appear at an old position first.
    place();
    show();
    raise();
}

void SettingsNotice::place()
{
    // A host 500 wide gives 500 - 24 = 476; one 1000 wide would give 976 and is held to 640.
    const int width = std::min(kWidest, m_host->width() - 2 * kTop);
    if (width <= 0)
        return;
    setFixedWidth(width);
    // The text wraps, so the height depends on the width just set.
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
    setGeometry((m_host->width() - width) / 2, kTop, width, height);
}

bool SettingsNotice::eventFilter(QObject *watched, QEvent *event)
{
    // Placed while explicitly shown, also before the window itself shows.
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::Show) && !isHidden())
        place();
    return QFrame::eventFilter(watched, event);
}

void SettingsNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Window);
    painter.setPen(QPen(kErrorRed, 1));
    painter.setBrush(fill);
    // Half a point inwards, so the 1 point outline is not cut off at the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
