/*
 * Shows a single muted title, centred across the page, and repeats its text as the label's
 * accessible description.
 */
#include "app/window/EmptyPage.h"

#include "settings/ThemeTypeface.h"

#include <QLabel>
#include <QVBoxLayout>

EmptyPage::EmptyPage(QWidget *parent) : QWidget(parent), m_title(new QLabel(this))
{
    setObjectName(QStringLiteral("emptyPage"));
    auto *layout = new QVBoxLayout(this);
    // Spare height is shared 2 to 3, so of 500 spare pixels 200 go above the title.
    layout->addStretch(2);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addStretch(3);
    m_title->setFont(ThemeFonts::systemFont(TextStyle::title2));
    m_title->setForegroundRole(QPalette::PlaceholderText);
    m_title->setAccessibleName(tr("Page"));
}

void EmptyPage::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setAccessibleDescription(title);
}

QString EmptyPage::title() const
{
    return m_title->text();
}
