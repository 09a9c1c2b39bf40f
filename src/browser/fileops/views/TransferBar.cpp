/*
 * Shows a pane's running transfer as one row of label, spinner or bar, count and Cancel. The
 * PaneTransfers object of the pane drives it: each statusChanged runs showStatus, which asks for
 * the whole status again and rewrites the row from it. Cancel goes the other way, to the same
 * object. The pane is held weakly and tested before use, so the row may outlive it and then keeps
 * its last text.
 */
#include "browser/fileops/views/TransferBar.h"

#include "browser/model/PaneTransfers.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/SizeText.h"
#include "browser/views/Spinner.h"
#include "browser/views/ViewLook.h"
#include "settings/views/PlainLabels.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace {

// A label that elides its text in the middle to the width it is given.
class MiddleElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The text is stored first because both sizeHint and elide read it. The label's own text holds
    // only the shortened form, so fullText must answer from m_full.
    void setFullText(const QString &text)
    {
        m_full = text;
        setToolTip(PlainLabels::tip(text));
        // sizeHint depends on m_full, so the layout has to be told that the wanted width changed.
        updateGeometry();
        elide();
    }
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }
    // A small fixed minimum lets the layout squeeze the label; QLabel's own minimum would follow
    // the text and push the other widgets out.
    QSize minimumSizeHint() const override { return {40, QLabel::minimumSizeHint().height()}; }
    // Asks for the whole text's width: the layout cuts it only when the row is short.
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(m_full) + 4, QLabel::sizeHint().height()};
    }

private:
    // Calls the base setText so that m_full stays whole and a wider row can show more of it again.
    // The floor of 40 matches minimumSizeHint.
    void elide() { QLabel::setText(fontMetrics().elidedText(m_full, Qt::ElideMiddle, std::max(40, width()))); }
    QString m_full;
};

}

TransferBar::TransferBar(DirectoryModel *pane, QWidget *parent)
    : QWidget(parent)
    , m_pane(pane)
{
    setObjectName(QStringLiteral("TransferBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QFont caption = ViewLook::captionFont();
    auto *label = new MiddleElidedLabel(this);
    label->setFont(caption);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_label = label;
    m_spinner = new Spinner(this, 10, 1.5);
    m_spinner->setFixedSize(14, 14);
    m_bar = new QProgressBar(this);
    m_bar->setFixedWidth(120);
    m_bar->setFixedHeight(6);
    m_bar->setTextVisible(false);
    // Thousandths of the whole: a fraction of 0.25 becomes the value 250.
    m_bar->setRange(0, 1000);
    m_bar->setAccessibleName(tr("Progress"));
    m_count = new QLabel(this);
    m_count->setFont(caption);
    // Room for the longest count, so the line does not jitter as the numbers change.
    m_count->setMinimumWidth(QFontMetrics(caption).horizontalAdvance(QStringLiteral("888.88 MB of 888.88 GB")));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_cancel = new QToolButton(this);
    m_cancel->setText(tr("Cancel"));
    m_cancel->setAutoRaise(true);
    m_cancel->setFont(caption);
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setAccessibleName(tr("Cancel"));
    connect(m_cancel, &QToolButton::clicked, this, [this] {
        if (m_pane)
            PaneTransfers::of(m_pane)->cancel();
    });
    row->addWidget(m_label, 1);
    row->addWidget(m_spinner);
    row->addWidget(m_bar);
    row->addWidget(m_count);
    row->addWidget(m_cancel);
    if (pane)
        connect(PaneTransfers::of(pane), &PaneTransfers::statusChanged, this, &TransferBar::showStatus);
    // The signal tells only of later changes, so a transfer already running is read here once.
    showStatus();
    PlainLabels::keep(this); // names are shown as typed
}

QString TransferBar::statusText() const
{
    // The cast holds because the constructor stores nothing but a MiddleElidedLabel in m_label.
    return static_cast<MiddleElidedLabel *>(m_label)->fullText();
}

QString TransferBar::countText() const
{
    return m_count->text();
}

QString TransferBar::countFor(const TransferStatus &status)
{
    // One text for a transfer's progress wherever it shows.
    return status.countText();
}

void TransferBar::showStatus()
{
    const std::optional<TransferStatus> status = m_pane ? PaneTransfers::of(m_pane)->status() : std::nullopt;
    if (!status)
        return;
    static_cast<MiddleElidedLabel *>(m_label)->setFullText(status->statusText());
    const std::optional<double> fraction = status->fraction();
    // Exactly one of spinner and bar is shown; a status without a fraction gets the spinner.
    m_spinner->setVisible(!fraction);
    m_bar->setVisible(fraction.has_value());
    if (fraction)
        m_bar->setValue(int(*fraction * 1000));
    m_count->setText(countFor(*status));
    setAccessibleName(status->statusText() + QStringLiteral(", ") + m_count->text());
}
