/*
 * Builds the two pages of the folder check from plain Qt widgets. The waiting page is fixed, while
 * the closed-folders page copies the flow's last report and closed list into labels once, in its
 * constructor. It therefore has to be built after the check has filled them, and a new check needs
 * a new page. Its buttons call straight into the flow, which decides what comes next.
 */
#include "welcome/views/AccessSteps.h"

#include "browser/views/Spinner.h"
#include "platform/Symbols.h"
#include "settings/AccessCheck.h"
#include "settings/views/ViewColours.h"
#include "welcome/WelcomeFlow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A point size of 0 keeps the label's own font size.
QLabel *welcomeCentredLabel(const QString &text, QWidget *parent, double pointSize = 0, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

}

CheckingStep::CheckingStep(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("checkingStep"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 40, 32, 28);
    layout->addStretch(1);
    auto *spinner = new Spinner(this, 28, 3);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    auto *text = welcomeCentredLabel(tr("Checking which folders Quendo can open…"), this);
    text->setObjectName(QStringLiteral("checkingText"));
    layout->addWidget(text);
    layout->addStretch(1);
}

ClosedFoldersStep::ClosedFoldersStep(WelcomeFlow &flow, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("closedFoldersStep"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(12);
    // The texts and their buttons stand together in the window's middle: a short list leaves
    // no band between them.
    layout->addStretch(1);
    auto *symbol = new QLabel(this);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("lock.fill"), 40, ViewColours::secondary(this), devicePixelRatioF()));
    symbol->setAccessibleName(tr("Closed folders"));
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    auto *title = welcomeCentredLabel(tr("Quendo can’t open some folders"), this, 15, true);
    title->setObjectName(QStringLiteral("closedTitle"));
    layout->addWidget(title);
    // The report is optional, so a flow without a finished check gets an empty line here instead
    // of reading an unset value.
    auto *summary = welcomeCentredLabel(flow.report() ? AccessCheck::summaryLine(*flow.report()) : QString(), this);
    summary->setObjectName(QStringLiteral("summaryLine"));
    summary->setAccessibleName(summary->text());
    layout->addWidget(summary);
    for (const AccessCheck::Closed &closed : flow.closed()) {
        // The label shows rich text, so the name and reason are escaped: a folder called R&D or
        // one with angle brackets appears as written. Both values go into one arg() call, which
        // fills the places in a single pass; a name that contains %2 is left alone.
        auto *line = new QLabel(QStringLiteral("<b>%1</b>: %2").arg(closed.name.toHtmlEscaped(),
                                                                      FolderAccess::reasonText(closed.finding).toHtmlEscaped()),
                                this);
        line->setObjectName(QStringLiteral("closedReason"));
        line->setWordWrap(true);
        line->setTextFormat(Qt::RichText);
        // Screen readers get the same words without the tags and escapes of the visible text.
        line->setAccessibleName(closed.name + QStringLiteral(": ") + FolderAccess::reasonText(closed.finding));
        QPalette palette = line->palette();
        palette.setColor(QPalette::WindowText, ViewColours::secondary(this));
        line->setPalette(palette);
        layout->addWidget(line);
    }
    layout->addSpacing(4);
    auto *again = new QPushButton(tr("Check Again"), this);
    again->setObjectName(QStringLiteral("checkAgain"));
    again->setDefault(true);
    again->setAutoDefault(true);
    connect(again, &QPushButton::clicked, &flow, &WelcomeFlow::checkAgain);
    auto *go = new QPushButton(tr("Continue"), this);
    go->setObjectName(QStringLiteral("continue"));
    connect(go, &QPushButton::clicked, &flow, &WelcomeFlow::continueAnyway);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(go);
    buttons->addWidget(again);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    // Focus given to the page lands on Check Again, which is also the default button, so Return
    // repeats the check and does not skip past it.
    setFocusProxy(again);
}
