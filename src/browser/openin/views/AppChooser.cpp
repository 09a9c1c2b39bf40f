/*
 * Lets the user pick one desktop entry from a sorted, searchable list and hands it to a callback.
 * The entries are sorted once at construction; refilter() then rebuilds the rows whenever the
 * search text changes, giving each row its entry's index into the sorted list. current() follows
 * that index back, and the button's state and the callbacks depend on it. The static functions
 * open the dialog without blocking, so their caller goes on before anything is chosen.
 */
#include "browser/openin/views/AppChooser.h"

#include "platform/SortKeys.h"
#include "settings/views/ClearButton.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString nameOf(const DesktopEntry &app)
{
    return app.name.isEmpty() ? app.id : app.name;
}

}

AppChooser::AppChooser(const QString &title, const QString &buttonText, const QList<DesktopEntry> &apps, QWidget *parent)
    : QDialog(parent), m_apps(apps), m_search(new QLineEdit(this)), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("appChooser"));
    setWindowTitle(title);
    resize(380, 440);
    // Rows keep indexes into m_apps, so ordering it again later without a refilter() would make
    // them name other apps. Entries with equal names stay in the order given.
    std::stable_sort(m_apps.begin(), m_apps.end(), [](const DesktopEntry &a, const DesktopEntry &b) {
        return SortKeys::compareTexts(nameOf(a), nameOf(b)) < 0;
    });
    auto *column = new QVBoxLayout(this);
    m_search->setObjectName(QStringLiteral("appChooserSearch"));
    m_search->setPlaceholderText(tr("Search"));
    m_search->setAccessibleName(tr("Search applications"));
    ClearButton::add(m_search);
    column->addWidget(m_search);
    m_list->setObjectName(QStringLiteral("appChooserList"));
    m_list->setAccessibleName(tr("Applications"));
    m_list->setIconSize(QSize(24, 24));
    m_list->setUniformItemSizes(true);
    column->addWidget(m_list, 1);
    m_always = new QCheckBox(this);
    m_always->setObjectName(QStringLiteral("appChooserAlways"));
    m_always->hide();
    column->addWidget(m_always);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_choose = buttons->addButton(buttonText, QDialogButtonBox::AcceptRole);
    m_choose->setObjectName(QStringLiteral("appChooserChoose"));
    // Return in the search field presses this button, and refilter() makes the first match
    // current, so typing a name and Return is enough.
    m_choose->setDefault(true);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_search, &QLineEdit::textChanged, this, &AppChooser::refilter);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { m_choose->setEnabled(current().has_value()); });
    connect(m_list, &QListWidget::itemActivated, this, [this] {
        if (current())
            accept();
    });
    // Uses m_choose, which the initialiser list leaves unset, so this can't move above the
    // button's creation.
    refilter();
    m_search->setFocus();
}

// The callback runs while the dialog still exists, so current() can be read there. With
// WA_DeleteOnClose the returned pointer is good only until the dialog closes.
AppChooser *AppChooser::ask(QWidget *parent, const QString &title, const QString &buttonText,
                            const QList<DesktopEntry> &apps, std::function<void(const DesktopEntry &)> chosen)
{
    auto *chooser = new AppChooser(title, buttonText, apps, parent);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    connect(chooser, &QDialog::accepted, chooser, [chooser, chosen] {
        if (const std::optional<DesktopEntry> app = chooser->current())
            chosen(*app);
    });
    chooser->open();
    return chooser;
}

AppChooser *AppChooser::askRemembering(QWidget *parent, const QString &title, const QString &buttonText,
                                       const QList<DesktopEntry> &apps, const QString &alwaysText,
                                       std::function<void(const DesktopEntry &, bool always)> chosen)
{
    auto *chooser = new AppChooser(title, buttonText, apps, parent);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    chooser->setAlwaysText(alwaysText);
    connect(chooser, &QDialog::accepted, chooser, [chooser, chosen] {
        if (const std::optional<DesktopEntry> app = chooser->current())
            chosen(*app, chooser->always());
    });
    chooser->open();
    return chooser;
}

void AppChooser::setAlwaysText(const QString &text)
{
    m_always->setText(text);
    m_always->setAccessibleName(text);
    m_always->setVisible(!text.isEmpty());
    if (text.isEmpty())
        m_always->setChecked(false);
}

bool AppChooser::always() const
{
    // Goes by the text rather than isVisible(), which is false whenever the dialog itself is off
    // the screen.
    return !m_always->text().isEmpty() && m_always->isChecked();
}

std::optional<DesktopEntry> AppChooser::current() const
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item || item->isHidden())
        return std::nullopt;
    return m_apps.value(item->data(Qt::UserRole).toInt());
}

void AppChooser::setSearch(const QString &text)
{
    m_search->setText(text);
}

int AppChooser::shownCount() const
{
    return m_list->count();
}

void AppChooser::refilter()
{
    const QString needle = m_search->text().trimmed();
    m_list->clear();
    for (int i = 0; i < m_apps.size(); ++i) {
        const DesktopEntry &app = m_apps.at(i);
        // An app named “Editor” with the id “code.desktop” is found by “ Code ”: the needle is
        // trimmed, case is ignored, and the id counts as well as the name.
        if (!needle.isEmpty() && !nameOf(app).contains(needle, Qt::CaseInsensitive)
            && !app.id.contains(needle, Qt::CaseInsensitive))
            continue;
        const QIcon icon = QDir::isAbsolutePath(app.icon) ? QIcon(app.icon) : QIcon::fromTheme(app.icon);
        auto *item = new QListWidgetItem(icon, nameOf(app), m_list);
        // With only entries 0 and 4 matching, row 1 carries 4: the place in m_apps, not the row.
        item->setData(Qt::UserRole, i);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // Set directly as well, so a search without a match disables the button whether or not the
    // list reported a row change.
    m_choose->setEnabled(current().has_value());
}
