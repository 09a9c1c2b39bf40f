/*
 * Builds the settings page where the user picks the program's language, turns opening at login on
 * or off and reads where updates come from. The constructor lays out the groups and leaves an
 * empty, hidden slot under the language group. Picking a language stores it at once, then
 * showBanner compares it with the choice read when the page was made and fills or clears the slot.
 * The login switch goes through the two functions in Login, so the page knows nothing of how login
 * entries are kept.
 */
#include "app/settings/views/GeneralSettingsPage.h"

#include "app/Relaunch.h"
#include "platform/Defaults.h"
#include "settings/ProgramLanguage.h"
#include "settings/views/ViewColours.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Looks texts up under the GeneralSettings context, the one this page's search entries use too; n
// stays -1 for a text without a plural count.
QString generalTr(const char *text, const char *comment = nullptr, int n = -1)
{
    return QCoreApplication::translate("GeneralSettings", text, comment, n);
}

// The banner's tinted background.
class RestartBanner : public QWidget {
public:
    explicit RestartBanner(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("restartBanner")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The temporary painter ends with this statement, so painting on the widget is over before
        // the event returns.
        QPainter(this).fillRect(rect(), ViewColours::withAlpha(ViewColours::accent(), 0.12));
    }
};

}

QString GeneralSettings::updatesLine()
{
    return generalTr("Quendo is updated with your other programs by your system's package manager.");
}

// The argument is moved into m_login, so the body has to read m_login. m_languageAtLaunch copies
// m_language, which works only while the header declares m_language first.
GeneralSettings::GeneralSettings(Defaults &defaults, Login login, QWidget *parent)
    : SettingsForm(generalTr("General"), generalTr("Language, starting with your computer, and updates."),
                   parent),
      m_defaults(defaults), m_login(std::move(login)), m_language(ProgramLanguage::chosen(defaults)),
      m_languageAtLaunch(m_language), m_picker(new QComboBox)
{
    setObjectName(QStringLiteral("generalSettings"));
    const QStringList languages = ProgramLanguage::shipped();

    // Language.
    m_languageGroup = new SettingsGroup(generalTr("Language"), this);
    m_picker->setObjectName(QStringLiteral("languagePicker"));
    m_picker->setAccessibleName(generalTr("Quendo language"));
    if (languages.size() == 1) {
        // One language is no choice: named once, greyed, saying why.
        m_picker->addItem(ProgramLanguage::languageName(languages.first()));
        m_picker->setEnabled(false);
        m_picker->setToolTip(generalTr("Quendo has only %1 so far").arg(ProgramLanguage::languageName(languages.first())));
    } else {
        // This item carries no data, unlike the languages below; that is how the handler tells
        // following the computer from a chosen code.
        m_picker->addItem(generalTr("Same as the computer (%1)", "The language picker's first choice; the "
                                                            "value is the language that means")
                              .arg(ProgramLanguage::languageName(ProgramLanguage::effective(std::nullopt, languages))));
        m_picker->insertSeparator(1);
        for (const QString &code : languages)
            m_picker->addItem(ProgramLanguage::languageMenuTitle(code, ProgramLanguage::current()), code);
    }
    // Item 0 follows the computer and item 1 is the separator, so with two languages the codes sit
    // at 2 and 3. findData gives -1 for a stored code that is not in the list, and the picker then
    // falls back to item 0 while m_language keeps the stored code.
    const int stored = m_language ? m_picker->findData(*m_language) : 0;
    m_picker->setCurrentIndex(stored < 0 ? 0 : stored);
    // activated comes from the user's picking, not from setCurrentIndex. It also comes when the
    // same item is picked again, which brings back a banner put off with Not Now.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const QVariant code = m_picker->itemData(index);
        m_language = code.isValid() ? std::optional<QString>(code.toString()) : std::nullopt;
        ProgramLanguage::setChosen(m_language, m_defaults);
        m_restartLater = false;
        showBanner();
    });
    m_languageGroup->addRow(new SettingsRow(
        generalTr("Quendo language"),
        // With one language there is no "one of" to pick from: name it.
        (languages.size() == 1
                                 ? generalTr("Quendo can follow the computer or use %1, its one language.")
                                       .arg(ProgramLanguage::languageName(languages.first()))
                                 : generalTr("Quendo can follow the computer or use one of its %1 languages.")
                                       .arg(QLocale().toString(languages.size()))),
        m_picker));
    addGroup(m_languageGroup);
    // The slot holds the banner's place between the groups, so showBanner can add and remove a
    // banner without touching the rest of the form.
    m_bannerSlot = new QWidget(this);
    auto *slot = new QVBoxLayout(m_bannerSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    m_bannerSlot->hide();
    addGroup(m_bannerSlot);

    // Start.
    m_startGroup = new SettingsGroup(generalTr("Start"), this);
    // An empty isOn counts as off; calling it unchecked would throw. Without a set function the
    // switch still shows the state but is disabled.
    auto *loginSwitch = new SettingsSwitch(
        generalTr("Open Quendo when you log in"),
        generalTr("So the Drop Shelf and the system tray are there after a restart"),
        m_login.isOn && m_login.isOn(), nullptr);
    loginSwitch->setObjectName(QStringLiteral("openAtLogin"));
    loginSwitch->setEnabled(bool(m_login.set));
    connect(loginSwitch->toggle(), &QAbstractButton::clicked, this, [this, loginSwitch](bool on) {
        const std::optional<QString> note = m_login.set ? m_login.set(on) : std::nullopt;
        // The switch is put back to what isOn reports, not to what was clicked: if turning on
        // fails and isOn still says false, it returns to off with the note below in the error
        // tone. The blocker keeps this correction from sending toggled.
        const QSignalBlocker quiet(loginSwitch->toggle());
        loginSwitch->toggle()->setChecked(m_login.isOn && m_login.isOn());
        m_startGroup->setFooter(note ? new SettingsFooter(*note, SettingsFooter::Tone::error) : nullptr);
    });
    m_startGroup->addRow(loginSwitch);
    addGroup(m_startGroup);

    // Updates: the package manager's.
    auto *updates = new SettingsGroup(generalTr("Updates"), this);
    auto *line = new QLabel(updatesLine());
    line->setObjectName(QStringLiteral("updatesLine"));
    line->setWordWrap(true);
    updates->addRow(settingsRowFrame(line));
    addGroup(updates);
}

void GeneralSettings::showBanner()
{
    // With nothing stored at first, picking "de" shows the banner, Not Now hides it, and going
    // back to following the computer hides it too, since both values are then none.
    const bool shows = m_language != m_languageAtLaunch && !m_restartLater;
    if (!shows) {
        if (m_banner) {
            m_banner->hide();
            m_banner->deleteLater();
            m_banner = nullptr;
        }
        m_bannerSlot->hide();
        return;
    }
    if (m_banner) {
        // Deletion waits for the event loop, so the old banner is hidden first; otherwise it would
        // take up room beside the new one until then.
        m_banner->hide();
        m_banner->deleteLater();
    }
    const QString code = m_language ? *m_language : ProgramLanguage::effective(std::nullopt, ProgramLanguage::shipped());
    m_banner = new RestartBanner(nullptr);
    auto *row = new QHBoxLayout(m_banner);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);
    auto *text = new QLabel(generalTr("Quendo will be in %1 when it starts again.").arg(ProgramLanguage::languageName(code)),
                            m_banner);
    text->setObjectName(QStringLiteral("restartText"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    row->addSpacing(8);
    auto *later = new QPushButton(generalTr("Not Now"), m_banner);
    later->setObjectName(QStringLiteral("notNow"));
    connect(later, &QPushButton::clicked, this, [this] {
        m_restartLater = true;
        // Put off to the next turn of the event loop, so the banner holding this button is not
        // taken down while its click is still being handled.
        QTimer::singleShot(0, this, &GeneralSettings::showBanner);
    });
    row->addWidget(later);
    auto *restart = new QPushButton(generalTr("Restart Quendo"), m_banner);
    restart->setObjectName(QStringLiteral("restartNow"));
    restart->setDefault(true);
    connect(restart, &QPushButton::clicked, this, [this, text] {
        // The choice has to be written out before the new process starts and reads it.
        m_defaults.flush();
        // When the new program cannot start, this one keeps running and says so.
        if (!Relaunch::relaunch()) {
            text->setText(generalTr("Quendo couldn't start again. Quit it and open it yourself."));
            QPalette colours = text->palette();
            colours.setColor(QPalette::WindowText, QColor(0xD7, 0x26, 0x2C));
            text->setPalette(colours);
        }
    });
    row->addWidget(restart);
    m_banner->setMinimumHeight(42);
    // The banner was made without a parent; adding it to the layout gives it to the slot, which
    // owns it from here.
    m_bannerSlot->layout()->addWidget(m_banner);
    m_bannerSlot->show();
}
