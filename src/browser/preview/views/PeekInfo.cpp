/*
 * Builds the drawer once with grey bars in place of its facts, then fills it anew for each item it
 * is given. setItem() swaps the bars in and starts a read on Peek's own thread pool; the finished
 * facts travel back to the main thread as a queued call, where apply() rebuilds the grid and emits
 * loaded(). Widgets are touched on the main thread alone, and a generation number ties each answer
 * to the request that asked for it.
 */
#include "browser/preview/views/PeekInfo.h"

#include "browser/preview/MediaFacts.h"
#include "browser/preview/views/PeekStage.h"
#include "browser/views/ListRows.h"
#include "browser/views/SizeText.h"
#include "browser/views/ViewLook.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// A free function, so that the placeholder, which has no Q_OBJECT of its own, finds its words in
// the same translation context as the drawer.
QString drawerText(const char *text)
{
    return QCoreApplication::translate("PeekInfo", text);
}

// The placeholder's rows: the width of each value bar.
constexpr int kInfoPlaceholderWidths[] = {110, 70, 130, 90, 100};

// Grey bars where the facts will be.
class InfoPlaceholder : public QWidget {
public:
    explicit InfoPlaceholder(QWidget *parent)
        : QWidget(parent)
    {
        // One step of 19 is a bar of 10 and a gap of 9, the same step paintEvent() uses: five rows
        // make 95. A new width in the list makes the widget taller by itself.
        setFixedHeight(int(std::size(kInfoPlaceholderWidths)) * 19);
        setAccessibleName(drawerText("Reading its details"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor bar = palette().color(QPalette::WindowText);
        bar.setAlphaF(0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(bar);
        int y = 0;
        for (int width : kInfoPlaceholderWidths) {
            painter.drawRoundedRect(QRectF(0, y, 64, 10), 4, 4);
            // The value bar starts at 76, which is the label bar's 64 plus 12, the horizontal
            // spacing of the real grid.
            painter.drawRoundedRect(QRectF(76, y, width, 10), 4, 4);
            y += 19;
        }
    }
};

}

PeekInfo::PeekInfo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("peekInfo"));
    setAccessibleName(drawerText("Info"));
    setFixedWidth(kWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAccessibleName(drawerText("Details"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->verticalScrollBar()->setAccessibleName(drawerText("Scroll the details"));
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *heading = new QLabel(drawerText("Info"), content);
    heading->setFont(ViewLook::font(12, QFont::DemiBold));
    column->addWidget(heading);
    m_placeholder = new InfoPlaceholder(content);
    column->addWidget(m_placeholder);
    m_table = new QWidget(content);
    m_grid = new QGridLayout(m_table);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(7);
    m_grid->setColumnStretch(1, 1);
    column->addWidget(m_table);
    column->addStretch();
    scroll->setWidget(content);
    m_table->hide();
}

void PeekInfo::setItem(const FileItem &item, FileInfo::AppVersion appVersion)
{
    // Items are compared by path alone. A repeated call does nothing once the facts are in or
    // while the bars are on screen; with the drawer hidden and no facts yet, isVisible() is false
    // and the read starts again.
    if (item.path() == m_path && (m_info || m_placeholder->isVisible()))
        return;
    m_path = item.path();
    m_info.reset();
    m_table->hide();
    m_placeholder->show();
    // Raised for each read: if file A is read as 1 and file B is then asked for as 2, A's late
    // answer still carries 1 and is dropped.
    const quint64 generation = ++m_generation;
    const std::optional<int> itemCount = item.isFolder ? item.itemCount() : std::nullopt;
    const std::optional<qint64> folderSize = item.isFolder ? item.size : std::nullopt;
    const QString path = m_path;
    const QString home = QDir::homePath();
    // The worker only carries this pointer along. It is tested and followed in the queued call on
    // the main thread, so a drawer deleted during the read is simply skipped.
    const QPointer<PeekInfo> self(this);
    const bool media = !item.isFolder && MediaFacts::isMedia(item.contentType);
    (void)QtConcurrent::run(PeekStage::pool(), [self, generation, path, itemCount, folderSize, home, media,
                                                 appVersion = std::move(appVersion)] {
        FileInfo::Texts texts;
        texts.date = &ListRows::listDateText;
        texts.bytes = &SizeText::byteCount;
        FileInfo info = FileInfo::read(path, itemCount, folderSize, texts, home, appVersion);
        if (media && RegularFile::is(path))
            MediaFacts::read(path).addRows(info);
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, info] {
                // A read for an item no longer shown writes nothing.
                if (self && self->m_generation == generation)
                    self->apply(info);
            },
            Qt::QueuedConnection);
    });
}

void PeekInfo::apply(const FileInfo &info)
{
    m_info = info;
    // takeAt() hands over the layout item but the item does not own its label, so both are
    // deleted. Without this the last file's rows would stay under the new ones.
    while (QLayoutItem *old = m_grid->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    const QFont font = ViewLook::font(12);
    int row = 0;
    auto add = [&](const QString &label, QLabel *value) {
        auto *name = new QLabel(label, m_table);
        name->setFont(font);
        name->setForegroundRole(QPalette::PlaceholderText);
        name->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        value->setFont(font);
        value->setWordWrap(true);
        value->setAccessibleName(label);
        m_grid->addWidget(name, row, 0, Qt::AlignTop);
        m_grid->addWidget(value, row, 1, Qt::AlignTop);
        ++row;
    };
    for (const FileInfo::Row &entry : info.rows) {
        auto *value = new QLabel(m_table);
        if (entry.link.isValid()) {
            // Only an http or https origin becomes a link; the text stays what was recorded.
            value->setTextFormat(Qt::RichText);
            // Both texts go in through one arg() call: in a chained call, an escape such as %20
            // inside the link would be taken for a place marker.
            value->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                               .arg(QString::fromLatin1(entry.link.toEncoded()).toHtmlEscaped(), entry.value.toHtmlEscaped()));
            value->setOpenExternalLinks(true);
            value->setTextInteractionFlags(Qt::TextBrowserInteraction);
        } else {
            value->setTextFormat(Qt::PlainText);
            value->setText(entry.value);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
        add(entry.label, value);
    }
    if (!info.tags.isEmpty()) {
        auto *value = new QLabel(info.tags.join(QStringLiteral(", ")), m_table);
        value->setTextFormat(Qt::PlainText);
        add(drawerText("Tags"), value);
    }
    m_placeholder->hide();
    m_table->show();
    Q_EMIT loaded();
}

// Looks through the rows of the applied facts and gives the first match. The tags line that
// apply() adds comes from a separate list and is not searched.
QString PeekInfo::valueOf(const QString &label) const
{
    if (!m_info)
        return {};
    for (const FileInfo::Row &row : m_info->rows) {
        if (row.label == label)
            return row.value;
    }
    return {};
}
