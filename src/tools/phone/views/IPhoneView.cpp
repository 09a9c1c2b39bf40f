#include "tools/phone/views/IPhoneView.h"

#include "browser/fileops/FileOperationRecord.h"
#include "browser/model/DirectoryModel.h"
#include "platform/ByteCountText.h"
#include "platform/Counts.h"
#include "platform/Defaults.h"
#include "platform/PlatformWords.h"
#include "platform/Symbols.h"
#include "browser/sidebar/SavedFolders.h"
#include "browser/sidebar/SidebarPhones.h"
#include "tools/phone/IPhoneBrowser.h"
#include "workspaces/Workspaces.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString phonePageText(const char *text)
{
    return PlatformWords::adapt(QCoreApplication::translate("IPhoneView", text));
}

QString phoneCountText(qint64 n, const char *one, const char *many)
{
    return Counts::text(n, phonePageText(one), phonePageText(many));
}

QString phoneFolderTitle(const QString &path)
{
    const QString home = QDir::homePath();
    if (QDir::cleanPath(path) == home)
        return QDir(home).dirName();
    return QFileInfo(path).fileName();
}

constexpr int kPhoneIdRole = Qt::UserRole + 1;

// The list of items, whose rows drag out as phone items: only rows of this program take them.
class PhoneItemList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<QMimeData *(const QStringList &)> data;

protected:
    QStringList mimeTypes() const override { return {QLatin1String(SidebarPhones::kItemsMime)}; }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &rows) const override
    {
        QStringList ids;
        for (const QTreeWidgetItem *row : rows)
            if (const QString id = row->data(0, kPhoneIdRole).toString(); !id.isEmpty())
                ids << id;
        return ids.isEmpty() || !data ? nullptr : data(ids);
    }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
};

}

std::optional<IPhoneView::Dragged> &IPhoneView::dragged()
{
    static std::optional<Dragged> pending;
    return pending;
}

QMimeData *IPhoneView::dragData(const QStringList &ids) const
{
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    Dragged drag{m_phoneID, {}};
    for (const PhoneItem &item : shownItems())
        if (wanted.contains(item.id))
            drag.items << item;
    if (drag.items.isEmpty())
        return nullptr;
    QStringList order;
    for (const PhoneItem &item : std::as_const(drag.items))
        order << item.id;
    dragged() = drag;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(SidebarPhones::kItemsMime), order.join(QLatin1Char('\n')).toUtf8());
    return mime;
}

IPhoneView::IPhoneView(IPhoneBrowser &browser, const QString &phoneID, std::function<DirectoryModel *()> pane,
                       QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_phoneID(phoneID)
    , m_pane(std::move(pane))
{
    setAccessibleName(QStringLiteral("iPhone"));
    m_span = PhoneLibrary::storedSpan(Defaults::shared());
    m_target = PhoneCopyTarget::stored(Defaults::shared(), Workspaces::shared());

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(20, 16, 20, 8);
    m_name = new QLabel(header);
    QFont nameFont = m_name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.5);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    m_line = new QLabel(header);
    m_line->setForegroundRole(QPalette::PlaceholderText);
    headerLayout->addWidget(m_name);
    headerLayout->addWidget(m_line);
    outer->addWidget(header);

    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack, 1);

    // The message page: no phone, restricted or reading.
    auto *message = new QWidget(m_stack);
    auto *messageLayout = new QVBoxLayout(message);
    messageLayout->addStretch();
    m_stateTitle = new QLabel(message);
    m_stateTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_stateTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_stateTitle->setFont(titleFont);
    m_stateDetail = new QLabel(message);
    m_stateDetail->setAlignment(Qt::AlignCenter);
    m_stateDetail->setWordWrap(true);
    m_stateDetail->setFixedWidth(460);
    m_stateDetail->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_progress = new QProgressBar(message);
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(240);
    m_progress->setAccessibleName(phonePageText("Reading"));
    messageLayout->addWidget(m_stateTitle, 0, Qt::AlignHCenter);
    messageLayout->addWidget(m_stateDetail, 0, Qt::AlignHCenter);
    messageLayout->addWidget(m_progress, 0, Qt::AlignHCenter);
    messageLayout->addStretch();
    m_stack->addWidget(message);

    // The ready page.
    auto *ready = new QWidget(m_stack);
    auto *readyLayout = new QVBoxLayout(ready);
    readyLayout->setContentsMargins(0, 0, 0, 0);
    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(20, 4, 20, 8);
    m_chips = new QButtonGroup(this);
    m_chips->setExclusive(true);
    const PhoneLibrary::Filter order[] = {PhoneLibrary::Filter::notOnMac, PhoneLibrary::Filter::photos,
                                          PhoneLibrary::Filter::videos, PhoneLibrary::Filter::screenshots,
                                          PhoneLibrary::Filter::all};
    for (PhoneLibrary::Filter filter : order) {
        auto *chip = new QPushButton(PlatformWords::adapt(PhoneLibrary::title(filter)), ready);
        chip->setCheckable(true);
        chip->setChecked(filter == m_filter);
        chip->setAccessibleName(chip->text());
        m_chips->addButton(chip, int(filter));
        filters->addWidget(chip);
    }
    connect(m_chips, &QButtonGroup::idClicked, this, [this](int id) {
        m_filter = PhoneLibrary::Filter(id);
        rebuildList();
    });
    filters->addStretch();
    m_spanBox = new QComboBox(ready);
    m_spanBox->setAccessibleName(phonePageText("Show"));
    for (PhoneLibrary::Span span : {PhoneLibrary::Span::month, PhoneLibrary::Span::quarter, PhoneLibrary::Span::everything})
        m_spanBox->addItem(PhoneLibrary::title(span), int(span));
    m_spanBox->setCurrentIndex(m_spanBox->findData(int(m_span)));
    connect(m_spanBox, &QComboBox::activated, this, [this](int index) {
        m_span = PhoneLibrary::Span(m_spanBox->itemData(index).toInt());
        Defaults::shared().setInteger(QLatin1String(PhoneLibrary::kSpanKey), int(m_span));
        rebuildList();
    });
    filters->addWidget(m_spanBox);
    readyLayout->addLayout(filters);

    auto *list = new PhoneItemList(ready);
    list->data = [this](const QStringList &ids) { return dragData(ids); };
    list->setDragEnabled(true);
    list->setDragDropMode(QAbstractItemView::DragOnly);
    list->setDefaultDropAction(Qt::CopyAction);
    m_list = list;
    m_list->setAccessibleName(phonePageText("Photos and videos"));
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({phonePageText("Name"), phonePageText("Kind"), phonePageText("Size"), phonePageText("Length")});
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformRowHeights(true);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_rebuilding)
            return;
        // A picked day picks all its items.
        for (QTreeWidgetItem *day : m_list->selectedItems())
            if (day->childCount() > 0) {
                m_rebuilding = true;
                day->setSelected(false);
                for (int i = 0; i < day->childCount(); ++i)
                    day->child(i)->setSelected(true);
                m_rebuilding = false;
            }
        for (int d = 0; d < m_list->topLevelItemCount(); ++d) {
            QTreeWidgetItem *day = m_list->topLevelItem(d);
            for (int i = 0; i < day->childCount(); ++i) {
                const QString id = day->child(i)->data(0, kPhoneIdRole).toString();
                if (day->child(i)->isSelected())
                    m_selected.insert(id);
                else
                    m_selected.remove(id);
            }
        }
        updateCopyBar();
    });
    readyLayout->addWidget(m_list, 1);
    m_empty = new QLabel(ready);
    m_empty->setAlignment(Qt::AlignCenter);
    readyLayout->addWidget(m_empty, 1);

    auto *divider = new QFrame(ready);
    divider->setFrameShape(QFrame::HLine);
    readyLayout->addWidget(divider);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 10, 20, 10);
    bar->setSpacing(10);
    m_pickedText = new QLabel(ready);
    m_clear = new QPushButton(phonePageText("Clear"), ready);
    m_clear->setFlat(true);
    m_clear->setAccessibleName(m_clear->text());
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_selected.clear();
        m_list->clearSelection();
        updateCopyBar();
    });
    bar->addWidget(m_pickedText);
    bar->addWidget(m_clear);
    bar->addStretch();
    bar->addWidget(new QLabel(phonePageText("Copy to"), ready));
    m_targetButton = new QToolButton(ready);
    m_targetButton->setPopupMode(QToolButton::InstantPopup);
    m_targetButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_targetButton->setAccessibleName(phonePageText("Copy to"));
    auto *menu = new QMenu(m_targetButton);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (const QString &folder : folderTargets())
            menu->addAction(phoneFolderTitle(folder), this, [this, folder] { setTarget(folder); });
        const QList<PhoneCopyTarget> workspaces = workspaceTargets();
        if (!workspaces.isEmpty()) {
            menu->addSection(QCoreApplication::translate("QuickSwitcher", "Workspaces"));
            for (const PhoneCopyTarget &workspace : workspaces)
                menu->addAction(workspace.title(Workspaces::shared()), this, [this, workspace] { setTarget(workspace); });
        }
        menu->addSeparator();
        menu->addAction(phonePageText("Choose a Folder…"), this, [this] {
            QFileDialog dialog(this);
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            dialog.setLabelText(QFileDialog::Accept, phonePageText("Copy Here"));
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                setTarget(dialog.selectedFiles().constFirst());
        });
    });
    m_targetButton->setMenu(menu);
    bar->addWidget(m_targetButton);
    m_copy = new QPushButton(ready);
    m_copy->setDefault(true);
    m_copy->setMinimumWidth(70);
    connect(m_copy, &QPushButton::clicked, this, &IPhoneView::startCopy);
    bar->addWidget(m_copy);
    m_spinner = new QProgressBar(ready);
    m_spinner->setRange(0, 0);
    m_spinner->setMaximumWidth(60);
    m_spinner->setAccessibleName(phonePageText("Copying"));
    bar->addWidget(m_spinner);
    readyLayout->addLayout(bar);
    m_stack->addWidget(ready);

    connect(&m_browser, &IPhoneBrowser::phonesChanged, this, &IPhoneView::refresh);
    connect(&m_browser, &IPhoneBrowser::itemsChanged, this, [this](const QString &id) {
        if (id == m_phoneID)
            refresh();
    });
    connect(&m_browser, &IPhoneBrowser::onMacChanged, this, [this](const QString &id) {
        if (id == m_phoneID)
            rebuildList();
    });
    setTarget(m_target);
    refresh();
}

QStringList IPhoneView::folderTargets()
{
    const QString home = QDir::homePath();
    QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty())
        downloads = home + QStringLiteral("/Downloads");
    QStringList targets{home + QStringLiteral("/Desktop"), home + QStringLiteral("/Documents"), downloads,
                        home + QStringLiteral("/Pictures")};
    // Then the sidebar's favourites that are there, each folder once.
    QSet<QString> listed;
    for (const QString &folder : std::as_const(targets))
        listed.insert(QDir::cleanPath(folder));
    for (const SavedFolders::Favorite &favourite : SavedFolders::sidebar().favorites()) {
        if (favourite.missing())
            continue;
        const QString folder = QDir::cleanPath(favourite.resolvedPath());
        if (folder.isEmpty() || listed.contains(folder))
            continue;
        listed.insert(folder);
        targets << folder;
    }
    return targets;
}

QList<PhoneCopyTarget> IPhoneView::workspaceTargets()
{
    QList<PhoneCopyTarget> targets;
    for (const Workspace &workspace : Workspaces::shared().active())
        targets << PhoneCopyTarget::ofWorkspace(workspace.id);
    return targets;
}

void IPhoneView::setTarget(const PhoneCopyTarget &target)
{
    m_target = target;
    if (m_target.kind == PhoneCopyTarget::Kind::folder)
        m_target.folder = QDir::cleanPath(m_target.folder);
    if (Defaults::shared().text(QLatin1String(kTargetKey)) != m_target.storedText())
        m_target.store(Defaults::shared());
    m_targetButton->setText(m_target.title(Workspaces::shared()));
    m_targetButton->setIcon(Symbols::icon(m_target.kind == PhoneCopyTarget::Kind::workspace ? QStringLiteral("square.stack")
                                                                                             : QStringLiteral("folder")));
}

void IPhoneView::refresh()
{
    // A wrapped text placed with an alignment gets only its one-line height otherwise.
    const auto fitDetail = qScopeGuard([this] {
        m_stateDetail->setMinimumHeight(m_stateDetail->heightForWidth(m_stateDetail->width()));
    });
    const std::optional<IPhoneBrowser::Phone> phone = m_browser.phone(m_phoneID);
    m_name->setText(phone ? phone->name : QStringLiteral("iPhone"));
    m_progress->hide();
    if (!phone) {
        m_line->clear();
        m_stateTitle->setText(phonePageText("Connect your iPhone with a cable"));
        m_stateDetail->setText(phonePageText("It shows under Locations while it's connected. Nothing to install on the phone."));
        m_stack->setCurrentIndex(0);
        return;
    }
    QString line = PhoneLibrary::phoneLine(phone->kind, phone->battery);
    if (phone->state == IPhoneBrowser::Phone::State::ready)
        line += QStringLiteral(" \u00b7 ") + PhoneLibrary::summary(m_browser.items(m_phoneID));
    m_line->setText(line);
    switch (phone->state) {
    case IPhoneBrowser::Phone::State::connected:
        if (!m_opened) {
            m_opened = true;
            m_browser.open(m_phoneID);
            return; // reading now
        }
        [[fallthrough]];
    case IPhoneBrowser::Phone::State::restricted:
        m_stateTitle->setText(phonePageText("Unlock %1 to see its photos").arg(phone->name));
        m_stateDetail->setText(phonePageText("They show here as soon as it's unlocked. If it asks, tap Trust on your iPhone, "
                                        "then enter your passcode. Quendo can only see its photos and videos, nothing else."));
        m_stack->setCurrentIndex(0);
        return;
    case IPhoneBrowser::Phone::State::reading:
        m_stateTitle->setText(phonePageText("Reading %1…").arg(phone->name));
        m_stateDetail->clear();
        m_progress->setValue(phone->percent);
        m_progress->show();
        m_stack->setCurrentIndex(0);
        return;
    case IPhoneBrowser::Phone::State::ready:
        m_stack->setCurrentIndex(1);
        rebuildList();
        return;
    }
}

QList<PhoneItem> IPhoneView::shownItems() const { return m_shown; }

void IPhoneView::recomputeLists()
{
    const QSet<QString> onMac = m_browser.onMac(m_phoneID);
    m_fresh.clear();
    QList<PhoneItem> shown;
    for (const PhoneItem &item : PhoneLibrary::recent(m_browser.items(m_phoneID), m_span, QDateTime::currentDateTime())) {
        if (!onMac.contains(item.id))
            m_fresh << item;
        bool keep = true;
        switch (m_filter) {
        case PhoneLibrary::Filter::notOnMac: keep = !onMac.contains(item.id); break;
        case PhoneLibrary::Filter::photos: keep = item.kind == PhoneItem::Kind::photo; break;
        case PhoneLibrary::Filter::videos: keep = item.kind == PhoneItem::Kind::video; break;
        case PhoneLibrary::Filter::screenshots: keep = item.kind == PhoneItem::Kind::screenshot; break;
        case PhoneLibrary::Filter::all: break;
        }
        if (keep)
            shown << item;
    }
    m_shown = shown;
}

void IPhoneView::rebuildList()
{
    recomputeLists();
    const QList<PhoneItem> shown = shownItems();
    const QSet<QString> onMac = m_browser.onMac(m_phoneID);
    m_rebuilding = true;
    m_list->clear();
    const QString video = phonePageText("Video"), screenshot = phonePageText("Screenshot"), photo = phonePageText("Photo");
    const QString here = QStringLiteral(" \u00b7 ") + phonePageText("On Mac");
    // The rows are made apart from the list and handed to it at once: one insertion, not
    // one per row.
    QList<QTreeWidgetItem *> days;
    QList<QTreeWidgetItem *> picks;
    QFont bold = m_list->font();
    bold.setBold(true);
    for (const PhoneLibrary::Day &day : PhoneLibrary::days(shown, QDateTime::currentDateTime())) {
        auto *dayRow = new QTreeWidgetItem({day.title, Counts::items(day.items.size())});
        dayRow->setFont(0, bold);
        QList<QTreeWidgetItem *> rows;
        rows.reserve(day.items.size());
        for (const PhoneItem &item : day.items) {
            QString kind = item.kind == PhoneItem::Kind::video ? video : item.kind == PhoneItem::Kind::screenshot ? screenshot : photo;
            if (onMac.contains(item.id))
                kind += here;
            auto *row = new QTreeWidgetItem({item.name, kind, ByteCountText::text(item.size), item.lengthText().value_or(QString())});
            row->setData(0, kPhoneIdRole, item.id);
            if (m_selected.contains(item.id))
                picks << row;
            rows << row;
        }
        dayRow->addChildren(rows);
        days << dayRow;
    }
    m_list->addTopLevelItems(days);
    m_list->expandAll();
    for (QTreeWidgetItem *row : std::as_const(picks))
        row->setSelected(true);
    m_rebuilding = false;
    const bool none = shown.isEmpty();
    m_list->setVisible(!none);
    m_empty->setVisible(none);
    if (none) {
        if (m_filter == PhoneLibrary::Filter::notOnMac && !m_browser.items(m_phoneID).isEmpty())
            m_empty->setText(phonePageText("Everything here is on this Mac already"));
        else if (m_span == PhoneLibrary::Span::month)
            m_empty->setText(phonePageText("No photos, videos or screenshots from the last 30 days"));
        else
            m_empty->setText(phonePageText("None here"));
    }
    updateCopyBar();
}

QList<PhoneItem> IPhoneView::picked() const
{
    QList<PhoneItem> list;
    for (const PhoneItem &item : shownItems())
        if (m_selected.contains(item.id))
            list << item;
    return list;
}

QList<PhoneItem> IPhoneView::toCopy() const
{
    const QList<PhoneItem> picks = picked();
    if (!picks.isEmpty())
        return picks;
    return m_fresh;
}

void IPhoneView::updateCopyBar()
{
    const qsizetype pickedCount = picked().size();
    const qsizetype copied = pickedCount > 0 ? pickedCount : m_fresh.size();
    if (pickedCount > 0) {
        m_pickedText->setText(phoneCountText(pickedCount, "%1 selected", "%1 selected"));
        m_clear->show();
        m_copy->setText(phoneCountText(pickedCount, "Copy %1", "Copy %1"));
    } else {
        m_pickedText->setText(phonePageText("Pick photos to copy to your Mac. Nothing is removed from your iPhone."));
        m_clear->hide();
        m_copy->setText(phoneCountText(copied, "Copy %1 New", "Copy %1 New"));
    }
    m_copy->setAccessibleName(m_copy->text());
    m_copy->setEnabled(!m_copying && copied > 0);
    m_spinner->setVisible(m_copying);
}

void IPhoneView::startCopy()
{
    const QList<PhoneItem> items = toCopy();
    if (items.isEmpty() || m_copying)
        return;
    m_copying = true;
    updateCopyBar();
    QPointer<IPhoneView> self(this);
    copyItems(m_browser, items, m_phoneID, m_target, m_pane, [self](bool ran) {
        if (!self)
            return;
        self->m_copying = false;
        // Nothing was copied to a workspace that is gone: the picks stay for another target.
        if (ran)
            self->m_selected.clear();
        self->rebuildList();
    });
}

void IPhoneView::copyItems(IPhoneBrowser &browser, const QList<PhoneItem> &items, const QString &phone,
                           const PhoneCopyTarget &target, std::function<DirectoryModel *()> paneAtStart,
                           std::function<void(bool ran)> done)
{
    const std::optional<QString> destination = target.destination(Workspaces::shared());
    const QString place = target.title(Workspaces::shared());
    if (!destination) {
        if (DirectoryModel *pane = paneAtStart ? paneAtStart() : nullptr) {
            PaneToast toast = PaneToast::make(phonePageText("The workspace to copy to is gone"));
            toast.detail = phonePageText("Choose another place under Copy to.");
            toast.isError = true;
            pane->showToast(toast);
        }
        if (done)
            done(false);
        return;
    }
    browser.copy(items, phone, *destination, [target, place, paneAtStart, done](const IPhoneBrowser::CopyResult &result) {
        // Copies that went to Pictures for a workspace without a folder join it as files.
        if (!result.copied.isEmpty() && target.addsFiles(Workspaces::shared())) {
            QList<QUrl> urls;
            for (const QString &path : result.copied)
                urls << QUrl::fromLocalFile(path);
            Workspaces::shared().add(urls, target.workspace, true);
        }
        if (DirectoryModel *pane = paneAtStart ? paneAtStart() : nullptr) {
            if (!result.copied.isEmpty()) {
                FileOperationRecord record;
                record.copies = result.copied;
                pane->registerUndo(record, phonePageText("Copy from iPhone"));
            }
            PaneToast toast;
            if (result.copied.isEmpty() && result.failed.isEmpty())
                toast = PaneToast::make(phonePageText("Already on this Mac: nothing to copy"));
            else if (result.copied.isEmpty())
                toast = PaneToast::make(phoneCountText(result.failed.size(), "Couldn't copy %1 item to %2", "Couldn't copy %1 items to %2").arg(place));
            else if (result.skipped == 0)
                toast = PaneToast::make(phoneCountText(result.copied.size(), "Copied %1 item to %2. Still on your iPhone", "Copied %1 items to %2. Still on your iPhone").arg(place));
            else
                toast = PaneToast::make(phoneCountText(result.copied.size(), "Copied %1 item to %2 (%3 already here, skipped). Still on your iPhone",
                                                  "Copied %1 items to %2 (%3 already here, skipped). Still on your iPhone")
                                            .arg(place, QLocale().toString(result.skipped)));
            if (!result.failed.isEmpty())
                toast.detail = phonePageText("Couldn't copy: %1").arg(result.failed.join(QStringLiteral(", ")));
            toast.canUndo = !result.copied.isEmpty();
            toast.isError = result.copied.isEmpty() && !result.failed.isEmpty();
            pane->showToast(toast);
            pane->reload(false);
        }
        if (done)
            done(true);
    });
}
