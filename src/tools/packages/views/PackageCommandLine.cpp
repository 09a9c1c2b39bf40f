/*
 * Builds the two widgets that show terminal commands: a row with a selectable text and a Copy
 * button, and a small chip with one command name. Both texts are labels over a translucent rounded
 * box, and their plain text format keeps a command with < or & from being read as markup. The row
 * hands a click on to the function it was given; the chip takes its colour and tooltip from
 * whether the name is in the path.
 */
#include "tools/packages/views/PackageCommandLine.h"

#include "platform/Symbols.h"
#include "tools/packages/views/PackageLook.h"
#include "tools/packages/views/PackageTexts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace {

// A box that paints the tinted rounded background behind its text.
class CommandText : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before QLabel paints, as a widget can have only
            // one active painter at a time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(PackageLook::withAlpha(PackageLook::primary(this), 0.06));
            painter.drawRoundedRect(QRectF(rect()), 7, 7);
        }
        QLabel::paintEvent(event);
    }
};

}

PackageCommandLine::PackageCommandLine(const QString &command, std::function<void()> copy, QWidget *parent)
    : QWidget(parent), m_command(command)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *text = new CommandText(command, this);
    text->setFont(PackageLook::monospaced(11.5));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // The 6 above and 6 below are the 12 added to the height limit: a line spacing of 15 gives 15
    // * 2 + 12 = 42.
    text->setContentsMargins(9, 6, 9, 6);
    // Two lines at most: a longer command is cut off at its end.
    text->setMaximumHeight(QFontMetrics(text->font()).lineSpacing() * 2 + 12);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    text->setAccessibleName(command);
    row->addWidget(text, 1);
    m_copy = new QPushButton(Symbols::icon(QStringLiteral("doc.on.doc")),
                             PackageTexts::text("Copy", nullptr), this);
    m_copy->setToolTip(PackageTexts::text("Copy “%1”", nullptr).arg(command));
    m_copy->setAccessibleDescription(m_copy->toolTip());
    // The function moves into the lambda and lives as long as the connection; with an empty one
    // the click does nothing.
    connect(m_copy, &QPushButton::clicked, this, [copy = std::move(copy)] {
        if (copy)
            copy();
    });
    row->addWidget(m_copy, 0, Qt::AlignVCenter);
}

PackageCommandChip::PackageCommandChip(const QString &name, bool inPath, QWidget *parent)
    : QLabel(name, parent), m_inPath(inPath)
{
    setFont(PackageLook::monospaced(11.5));
    setTextFormat(Qt::PlainText);
    setContentsMargins(7, 3, 7, 3);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, inPath ? PackageLook::primary(this) : PackageLook::secondary(this));
    setPalette(colours);
    setToolTip(inPath ? PackageTexts::text("In a terminal: type %1", nullptr).arg(name)
                      : PackageTexts::text("Not in the terminal's path", nullptr));
    setAccessibleName(name);
    // The tooltip has to be set first, because the description is read back from it.
    setAccessibleDescription(toolTip());
}

void PackageCommandChip::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PackageLook::withAlpha(PackageLook::primary(this), 0.07));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    QLabel::paintEvent(event);
}
