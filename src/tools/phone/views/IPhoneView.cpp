#include "tools/phone/views/IPhoneView.h"

#include "browser/fileops/FileOperationRecord.h"
#include "browser/model/DirectoryModel.h"
#include "browser/sidebar/SavedFolders.h"
#include "browser/sidebar/SidebarPhones.h"
#include "browser/views/ListRows.h"
#include "browser/views/Spinner.h"
#include "platform/ByteCountText.h"
#include "platform/Counts.h"
#include "platform/Defaults.h"
#include "platform/PlatformWords.h"
#include "platform/Symbols.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ReaderHidden.h"
#include "tools/phone/IPhoneBrowser.h"
#include "tools/phone/views/PhoneTileGrid.h"
#include "workspaces/Workspaces.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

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

QColor secondaryColour(const QWidget *widget)
{
    QColor colour = widget->palette().color(QPalette::Text);
    colour.setAlphaF(0.62);
    return colour;
}

QLabel *textLabel(QWidget *parent, double points, QFont::Weight weight, bool secondary)
{
    auto *label = new QLabel(parent);
    label->setFont(themedFont(points, weight));
    if (secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, secondaryColour(label));
        label->setPalette(palette);
    }
    return label;
}

constexpr PhoneLibrary::Filter kChipOrder[] = {PhoneLibrary::Filter::notOnMac, PhoneLibrary::Filter::photos,
                                               PhoneLibrary::Filter::videos, PhoneLibrary::Filter::screenshots,
                                               PhoneLibrary::Filter::all};

// A filter chip: its title and count on a capsule, the accent's when picked.
class PhoneChip : public QPushButton {
public:
    PhoneChip(const QString &title, QWidget *parent)
        : QPushButton(title, parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title);
        setFocusPolicy(Qt::TabFocus);
    }
    void setCount(int count)
    {
        if (count == m_count)
            return;
        m_count = count;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetrics title(themedFont(12.5, QFont::DemiBold)), count(themedFont(11.5));
        return {10 + title.horizontalAdvance(text()) + 5 + count.horizontalAdvance(countText()) + 10,
                4 + std::max(title.height(), count.height()) + 4};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = ThemePalette::current().accent.color();
        const QColor primary = palette().color(QPalette::Text);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = isChecked() ? accent : primary;
        fill.setAlphaF(isChecked() ? 0.18 : 0.06);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        if (isChecked()) {
            QColor border = accent;
            border.setAlphaF(0.6);
            painter.setPen(QPen(border, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        }
        const QFont titleFont = themedFont(12.5, isChecked() ? QFont::DemiBold : QFont::Medium);
        const QFontMetrics metrics(titleFont);
        painter.setFont(titleFont);
        painter.setPen(primary);
        painter.drawText(QRect(10, 0, metrics.horizontalAdvance(text()) + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        QColor countColour = isChecked() ? accent : primary;
        if (!isChecked())
            countColour.setAlphaF(0.45);
        painter.setFont(themedFont(11.5));
        painter.setPen(countColour);
        painter.drawText(QRect(10 + metrics.horizontalAdvance(text()) + 5, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                         countText());
        if (hasFocus()) {
            painter.setPen(QPen(accent, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), box.height() / 2 - 1, box.height() / 2 - 1);
        }
    }

private:
    QString countText() const { return QLocale().toString(m_count); }
    int m_count = 0;
};

// The larger look at one item: its picture in a 560-point frame, its name and date, Close.
class PhoneLook : public QDialog {
public:
    PhoneLook(IPhoneBrowser &browser, const QString &phone, const PhoneItem &item, QWidget *parent)
        : QDialog(parent)
        , m_browser(browser)
        , m_phone(phone)
        , m_item(item)
    {
        setWindowTitle(item.name);
        setAccessibleName(item.name);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(10);
        m_frame = new QStackedWidget(this);
        m_frame->setFixedSize(560, 560);
        auto *waiting = new QWidget(m_frame);
        auto *waitingLayout = new QVBoxLayout(waiting);
        auto *spinner = new Spinner(waiting, 24, 2.5);
        spinner->setFixedSize(32, 32);
        spinner->setAccessibleName(phonePageText("Loading"));
        waitingLayout->addWidget(spinner, 0, Qt::AlignCenter);
        m_picture = new QLabel(m_frame);
        m_picture->setAlignment(Qt::AlignCenter);
        m_picture->setAccessibleName(item.name);
        m_frame->addWidget(waiting);
        m_frame->addWidget(m_picture);
        layout->addWidget(m_frame, 0, Qt::AlignCenter);
        auto *row = new QHBoxLayout;
        auto *name = textLabel(this, 13, QFont::DemiBold, false);
        name->setText(item.name);
        auto *date = textLabel(this, 12, QFont::Normal, true);
        date->setText(ListRows::listDateText(item.date));
        auto *close = new QPushButton(phonePageText("Close"), this);
        close->setAccessibleName(close->text());
        close->setAutoDefault(false);
        connect(close, &QPushButton::clicked, this, &QDialog::reject); // Escape too
        row->addWidget(name);
        row->addWidget(date);
        row->addStretch();
        row->addWidget(close);
        layout->addLayout(row);
        connect(&m_browser, &IPhoneBrowser::pictureReady, this, [this](const QString &id, int pixels) {
            if (id == m_item.id && pixels == IPhoneBrowser::kLookPixels)
                load();
        });
        load();
    }

private:
    void load()
    {
        const QImage image = m_browser.picture(m_phone, m_item, IPhoneBrowser::kLookPixels);
        if (image.isNull())
            return; // the spinner stays until the picture comes or the look is closed
        const qreal ratio = devicePixelRatioF();
        QPixmap pixmap = QPixmap::fromImage(image.scaled(QSize(560, 560) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        m_picture->setPixmap(pixmap);
        m_frame->setCurrentIndex(1);
    }

    IPhoneBrowser &m_browser;
    QString m_phone;
    PhoneItem m_item;
    QStackedWidget *m_frame = nullptr;
    QLabel *m_picture = nullptr;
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
    for (int row = 0; row < m_tiles->size(); ++row)
        if (wanted.contains(m_tiles->item(row).id))
            drag.items << m_tiles->item(row);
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
    if (const std::optional<ThemeColour> content = ThemePalette::current().content) {
        QPalette background = palette();
        background.setColor(QPalette::Window, content->color());
        setPalette(background);
        setAutoFillBackground(true);
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    // The message page: no phone, or a phone that is locked or does not trust this computer.
    auto *message = new QWidget(m_stack);
    auto *messageLayout = new QVBoxLayout(message);
    messageLayout->setContentsMargins(30, 30, 30, 30);
    messageLayout->setSpacing(10);
    messageLayout->addStretch();
    m_messageSymbol = new QLabel(message);
    ReaderHidden::mark(m_messageSymbol);
    m_messageSymbol->setAlignment(Qt::AlignCenter);
    m_messageTitle = textLabel(message, 17, QFont::DemiBold, false);
    m_messageTitle->setAlignment(Qt::AlignCenter);
    m_messageDetail = textLabel(message, 13, QFont::Normal, true);
    m_messageDetail->setAlignment(Qt::AlignCenter);
    m_messageDetail->setWordWrap(true);
    m_messageDetail->setFixedWidth(420);
    messageLayout->addWidget(m_messageSymbol, 0, Qt::AlignHCenter);
    messageLayout->addWidget(m_messageTitle, 0, Qt::AlignHCenter);
    messageLayout->addWidget(m_messageDetail, 0, Qt::AlignHCenter);
    messageLayout->addStretch();
    m_stack->addWidget(message);

    // The reading page.
    auto *reading = new QWidget(m_stack);
    auto *readingLayout = new QVBoxLayout(reading);
    readingLayout->setSpacing(10);
    readingLayout->addStretch();
    auto *readingSpinner = new Spinner(reading, 22, 2.5);
    readingSpinner->setFixedSize(30, 30);
    readingSpinner->setAccessibleName(phonePageText("Reading"));
    m_readingText = textLabel(reading, 13, QFont::Normal, true);
    m_readingText->setAlignment(Qt::AlignCenter);
    readingLayout->addWidget(readingSpinner, 0, Qt::AlignHCenter);
    readingLayout->addWidget(m_readingText, 0, Qt::AlignHCenter);
    readingLayout->addStretch();
    m_stack->addWidget(reading);

    // The ready page: the phone's header, the chips, the days of tiles and the copy bar.
    auto *ready = new QWidget(m_stack);
    auto *readyLayout = new QVBoxLayout(ready);
    readyLayout->setContentsMargins(0, 0, 0, 0);
    readyLayout->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 16, 20, 12);
    header->setSpacing(14);
    auto *phoneSymbol = new QLabel(ready);
    ReaderHidden::mark(phoneSymbol);
    phoneSymbol->setFixedWidth(40);
    phoneSymbol->setAlignment(Qt::AlignCenter);
    phoneSymbol->setPixmap(Symbols::pixmap(QStringLiteral("iphone"), 40, ThemePalette::current().accent.color(), devicePixelRatioF()));
    header->addWidget(phoneSymbol);
    auto *nameLines = new QVBoxLayout;
    nameLines->setSpacing(3);
    m_name = textLabel(ready, 20, QFont::DemiBold, false);
    m_line = textLabel(ready, 12.5, QFont::Normal, true);
    nameLines->addWidget(m_name);
    nameLines->addWidget(m_line);
    header->addLayout(nameLines);
    header->addStretch();
    m_spanBox = new QComboBox(ready);
    m_spanBox->setAccessibleName(phonePageText("Show"));
    m_spanBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (PhoneLibrary::Span span : {PhoneLibrary::Span::month, PhoneLibrary::Span::quarter, PhoneLibrary::Span::everything})
        m_spanBox->addItem(PhoneLibrary::title(span), int(span));
    m_spanBox->setCurrentIndex(m_spanBox->findData(int(m_span)));
    connect(m_spanBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const auto span = PhoneLibrary::Span(m_spanBox->itemData(index).toInt());
        if (span == m_span)
            return;
        m_span = span;
        m_selected.clear();
        Defaults::shared().setInteger(QLatin1String(PhoneLibrary::kSpanKey), int(m_span));
        rebuildList();
    });
    header->addWidget(m_spanBox);
    readyLayout->addLayout(header);

    auto *chips = new QHBoxLayout;
    chips->setContentsMargins(20, 0, 20, 10);
    chips->setSpacing(6);
    for (PhoneLibrary::Filter filter : kChipOrder) {
        auto *chip = new PhoneChip(PlatformWords::adapt(PhoneLibrary::title(filter)), ready);
        chip->setChecked(filter == m_filter);
        connect(chip, &QPushButton::clicked, this, [this, filter] {
            m_filter = filter;
            for (int i = 0; i < m_chips.size(); ++i)
                m_chips.at(i)->setChecked(kChipOrder[i] == m_filter);
            rebuildList();
        });
        m_chips << chip;
        chips->addWidget(chip);
    }
    chips->addStretch();
    readyLayout->addLayout(chips);
    auto *topLine = new QFrame(ready);
    topLine->setFrameShape(QFrame::HLine);
    topLine->setFrameShadow(QFrame::Plain);
    topLine->setForegroundRole(QPalette::Mid);
    readyLayout->addWidget(topLine);

    m_listStack = new QStackedWidget(ready);
    m_tiles = new PhoneTileModel(this);
    m_tiles->dragData = [this](const QStringList &ids) { return dragData(ids); };
    m_grid = new PhoneTileGrid(m_listStack);
    m_grid->setModel(m_tiles);
    m_grid->setAccessibleName(phonePageText("Photos and videos"));
    m_grid->picture = [this](const PhoneItem &item) { return m_browser.picture(m_phoneID, item, IPhoneBrowser::kTilePixels); };
    m_grid->clicked = [this](int row, bool shift) { click(row, shift); };
    m_grid->doubleClicked = [this](int row) {
        if (row < 0 || row >= m_tiles->size())
            return;
        const PhoneItem item = m_tiles->item(row);
        // The double-click's first click toggled the item: put it back as it was.
        if (m_lastToggled == item.id) {
            const QModelIndex index = m_tiles->index(row, 0);
            m_grid->selectionModel()->select(index, QItemSelectionModel::Toggle);
            m_lastToggled.reset();
            m_lastClicked = m_clickedBefore;
        }
        openLook(item);
    };
    m_grid->dayPicked = [this](int day) { pickDay(day); };
    m_grid->draggedRows = [this](int pressed) {
        // The picked tiles when the pressed one is picked, else the pressed one alone.
        QList<int> rows;
        if (!m_grid->selectionModel()->isSelected(m_tiles->index(pressed, 0)))
            return QList<int>{pressed};
        for (const QModelIndex &index : m_grid->selectionModel()->selectedIndexes())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &picked, const QItemSelection &unpicked) {
                if (m_syncing)
                    return;
                for (const QItemSelectionRange &range : unpicked)
                    for (int row = range.top(); row <= range.bottom(); ++row)
                        m_selected.remove(m_tiles->item(row).id);
                for (const QItemSelectionRange &range : picked)
                    for (int row = range.top(); row <= range.bottom(); ++row)
                        m_selected.insert(m_tiles->item(row).id);
                m_grid->updateHeaders();
                updateCopyBar();
            });
    connect(&m_browser, &IPhoneBrowser::pictureReady, m_grid, [this](const QString &id, int pixels) {
        if (pixels == IPhoneBrowser::kTilePixels)
            m_grid->pictureArrived(id);
    });
    m_listStack->addWidget(m_grid);
    m_empty = textLabel(m_listStack, 13, QFont::Normal, true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(m_empty);
    readyLayout->addWidget(m_listStack, 1);

    auto *bottomLine = new QFrame(ready);
    bottomLine->setFrameShape(QFrame::HLine);
    bottomLine->setFrameShadow(QFrame::Plain);
    bottomLine->setForegroundRole(QPalette::Mid);
    readyLayout->addWidget(bottomLine);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 10, 20, 10);
    bar->setSpacing(10);
    m_pickedText = textLabel(ready, 12.5, QFont::Normal, false);
    m_clear = new QPushButton(phonePageText("Clear"), ready);
    m_clear->setFlat(true);
    m_clear->setFont(themedFont(12.5));
    m_clear->setAccessibleName(m_clear->text());
    connect(m_clear, &QPushButton::clicked, this, [this] { m_grid->selectionModel()->clearSelection(); m_selected.clear(); updateCopyBar(); });
    bar->addWidget(m_pickedText);
    bar->addWidget(m_clear);
    bar->addStretch();
    auto *copyTo = textLabel(ready, 12.5, QFont::Normal, true);
    copyTo->setText(phonePageText("Copy to"));
    bar->addWidget(copyTo);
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
    auto *copySpinner = new Spinner(ready, 14, 2);
    copySpinner->setFixedSize(18, 18);
    copySpinner->setAccessibleName(phonePageText("Copying"));
    m_spinner = copySpinner;
    bar->addWidget(m_spinner);
    readyLayout->addLayout(bar);
    m_stack->addWidget(ready);

    connect(&m_browser, &IPhoneBrowser::phonesChanged, this, &IPhoneView::refresh);
    connect(&m_browser, &IPhoneBrowser::itemsChanged, this, [this](const QString &id) {
        if (id != m_phoneID)
            return;
        sortItems();
        refresh();
    });
    connect(&m_browser, &IPhoneBrowser::onMacChanged, this, [this](const QString &id) {
        if (id == m_phoneID)
            rebuildList();
    });
    setTarget(m_target);
    sortItems();
    refresh();
}

QPushButton *IPhoneView::chip(PhoneLibrary::Filter filter) const
{
    for (int i = 0; i < m_chips.size(); ++i)
        if (kChipOrder[i] == filter)
            return m_chips.at(i);
    return nullptr;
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
    const std::optional<IPhoneBrowser::Phone> phone = m_browser.phone(m_phoneID);
    const auto showMessage = [this](const QString &symbol, const QString &title, const QString &detail) {
        m_messageSymbol->setPixmap(Symbols::pixmap(symbol, 40, secondaryColour(this), devicePixelRatioF()));
        m_messageTitle->setText(title);
        m_messageDetail->setText(detail);
        m_messageDetail->setMinimumHeight(m_messageDetail->heightForWidth(m_messageDetail->width()));
        m_stack->setCurrentIndex(0);
    };
    if (!phone) {
        showMessage(QStringLiteral("cable.connector"), phonePageText("Connect your iPhone with a cable"),
                    phonePageText("It shows under Locations while it's connected. Nothing to install on the phone."));
        return;
    }
    m_name->setText(phone->name);
    m_line->setText(PhoneLibrary::phoneLine(phone->kind, phone->battery) + QStringLiteral(" \u00b7 ")
                    + PhoneLibrary::summary(m_browser.items(m_phoneID)));
    switch (phone->state) {
    case IPhoneBrowser::Phone::State::connected:
        if (!m_opened) {
            m_opened = true;
            m_browser.open(m_phoneID);
            return; // reading now
        }
        [[fallthrough]];
    case IPhoneBrowser::Phone::State::reading:
        m_readingText->setText(phonePageText("Reading %1…").arg(phone->name));
        m_stack->setCurrentIndex(1);
        return;
    case IPhoneBrowser::Phone::State::restricted:
        showMessage(QStringLiteral("lock.iphone"), phonePageText("Unlock %1 to see its photos").arg(phone->name),
                    phonePageText("They show here as soon as it's unlocked. If it asks, tap Trust on your iPhone, "
                                  "then enter your passcode. Quendo can only see its photos and videos, nothing else."));
        return;
    case IPhoneBrowser::Phone::State::ready:
        if (m_stack->currentIndex() != 2) {
            m_stack->setCurrentIndex(2);
            rebuildList();
        }
        return;
    }
}

void IPhoneView::sortItems()
{
    m_sorted = PhoneLibrary::recent(m_browser.items(m_phoneID), PhoneLibrary::Span::everything, QDateTime::currentDateTime());
    // Each item's local day, worked out once: the zone's offset is looked up again only when
    // an item lies outside the span of the last offset found.
    m_dayOf.clear();
    m_dayOf.reserve(m_sorted.size());
    const QTimeZone zone = QTimeZone::systemTimeZone();
    qint64 from = 1, to = 0;
    int offset = 0;
    for (const PhoneItem &item : std::as_const(m_sorted)) {
        const qint64 seconds = item.date.toSecsSinceEpoch();
        if (seconds < from || seconds >= to) {
            offset = zone.offsetFromUtc(item.date);
            // The offset holds within the hour around this item (zones change on the hour or
            // half hour, never twice within it); checked again outside it.
            from = seconds - seconds % 1800;
            to = from + 1800;
        }
        m_dayOf << QDateTime::fromSecsSinceEpoch(seconds + offset, Qt::UTC).date().toJulianDay();
    }
    if (m_stack->currentIndex() == 2)
        rebuildList();
}

void IPhoneView::recomputeLists()
{
    m_onMacNow = m_browser.onMac(m_phoneID);
    const QDateTime now = QDateTime::currentDateTime();
    QDateTime cutOff = PhoneLibrary::distantPast();
    if (m_span == PhoneLibrary::Span::month)
        cutOff = now.addSecs(-2'592'000);
    else if (m_span == PhoneLibrary::Span::quarter)
        cutOff = now.addSecs(-7'776'000);
    // The sorted items are newest first: the span's are the first of them.
    m_spanCount = std::partition_point(m_sorted.cbegin(), m_sorted.cend(), [&](const PhoneItem &item) { return item.date >= cutOff; })
                  - m_sorted.cbegin();
    std::fill(std::begin(m_counts), std::end(m_counts), 0);
    m_shown.clear();
    for (int i = 0; i < m_spanCount; ++i) {
        const PhoneItem &item = m_sorted.at(i);
        const bool notOnMac = !m_onMacNow.contains(item.id);
        const int kind = item.kind == PhoneItem::Kind::photo ? 1 : item.kind == PhoneItem::Kind::video ? 2 : 3;
        m_counts[0] += notOnMac;
        m_counts[kind] += 1;
        m_counts[4] += 1;
        bool keep = true;
        switch (m_filter) {
        case PhoneLibrary::Filter::notOnMac: keep = notOnMac; break;
        case PhoneLibrary::Filter::photos: keep = kind == 1; break;
        case PhoneLibrary::Filter::videos: keep = kind == 2; break;
        case PhoneLibrary::Filter::screenshots: keep = kind == 3; break;
        case PhoneLibrary::Filter::all: break;
        }
        if (keep)
            m_shown << i;
    }
}

void IPhoneView::rebuildList()
{
    recomputeLists();
    for (int i = 0; i < m_chips.size(); ++i)
        static_cast<PhoneChip *>(m_chips.at(i))->setCount(m_counts[i]);
    QList<PhoneTileGrid::DaySpan> days;
    const QDate today = QDate::currentDate();
    const QLocale locale;
    for (int row = 0; row < m_shown.size(); ++row) {
        const qint64 day = m_dayOf.at(m_shown.at(row));
        if (days.isEmpty() || days.constLast().date.toJulianDay() != day) {
            const QDate date = QDate::fromJulianDay(day);
            // Titles are kept for the day they were made on.
            if (m_titlesMadeOn != today) {
                m_titles.clear();
                m_titlesMadeOn = today;
            }
            auto title = m_titles.constFind(day);
            if (title == m_titles.cend()) {
                QString text;
                if (date == today)
                    text = phonePageText("Today");
                else if (date == today.addDays(-1))
                    text = phonePageText("Yesterday");
                else
                    text = locale.toString(date, date.year() == today.year() ? QStringLiteral("ddd d MMM") : QStringLiteral("ddd d MMM yyyy"));
                title = m_titles.insert(day, text);
            }
            days << PhoneTileGrid::DaySpan{date, *title, row, 0};
        }
        ++days.last().count;
    }
    m_syncing = true;
    m_tiles->setItems(m_sorted, m_shown, m_onMacNow);
    // The picks among the shown items, as runs of rows.
    QItemSelection picks;
    int runStart = -1;
    const int count = m_tiles->size();
    for (int row = 0; !m_selected.isEmpty() && row <= count; ++row) {
        const bool picked = row < count && m_selected.contains(m_tiles->item(row).id);
        if (picked && runStart < 0)
            runStart = row;
        if (!picked && runStart >= 0) {
            picks.select(m_tiles->index(runStart, 0), m_tiles->index(row - 1, 0));
            runStart = -1;
        }
    }
    if (!picks.isEmpty())
        m_grid->selectionModel()->select(picks, QItemSelectionModel::Select);
    m_syncing = false;
    m_grid->setDays(std::move(days));
    const bool none = count == 0;
    m_listStack->setCurrentIndex(none ? 1 : 0);
    if (none) {
        if (m_spanCount == 0)
            m_empty->setText(phonePageText("No photos, videos or screenshots from the last 30 days"));
        else if (m_filter == PhoneLibrary::Filter::notOnMac)
            m_empty->setText(phonePageText("Everything here is on this Mac already"));
        else
            m_empty->setText(phonePageText("None here"));
    }
    updateCopyBar();
}

void IPhoneView::click(int row, bool shift)
{
    if (row < 0 || row >= m_tiles->size())
        return;
    const QString id = m_tiles->item(row).id;
    const int anchor = shift && m_lastClicked ? m_tiles->rowOf(*m_lastClicked) : -1;
    QItemSelectionModel *selection = m_grid->selectionModel();
    if (anchor >= 0) {
        // The range from the last clicked item, across days; nothing is unpicked.
        selection->select(QItemSelection(m_tiles->index(std::min(anchor, row), 0), m_tiles->index(std::max(anchor, row), 0)),
                          QItemSelectionModel::Select);
        m_lastToggled.reset();
    } else {
        selection->select(m_tiles->index(row, 0), QItemSelectionModel::Toggle);
        m_lastToggled = id;
    }
    m_clickedBefore = m_lastClicked;
    m_lastClicked = id;
}

void IPhoneView::pickDay(int day)
{
    const QList<PhoneTileGrid::DaySpan> &days = m_grid->days();
    if (day < 0 || day >= days.size())
        return;
    const PhoneTileGrid::DaySpan &span = days.at(day);
    bool all = true;
    for (int row = span.first; all && row < span.first + span.count; ++row)
        all = m_selected.contains(m_tiles->item(row).id);
    m_grid->selectionModel()->select(QItemSelection(m_tiles->index(span.first, 0), m_tiles->index(span.first + span.count - 1, 0)),
                                     all ? QItemSelectionModel::Deselect : QItemSelectionModel::Select);
}

void IPhoneView::openLook(const PhoneItem &item)
{
    if (m_look)
        m_look->close();
    auto *look = new PhoneLook(m_browser, m_phoneID, item, this);
    look->setAttribute(Qt::WA_DeleteOnClose);
    m_look = look;
    look->open();
}

QList<PhoneItem> IPhoneView::picked() const
{
    QList<PhoneItem> list;
    for (int row = 0; row < m_tiles->size(); ++row)
        if (m_selected.contains(m_tiles->item(row).id))
            list << m_tiles->item(row);
    return list;
}

qsizetype IPhoneView::pickedCount() const
{
    // The picks that are shown: hidden ones count nowhere.
    return m_grid->selectionModel()->selectedIndexes().size();
}

QList<PhoneItem> IPhoneView::toCopy() const
{
    const QList<PhoneItem> picks = picked();
    if (!picks.isEmpty())
        return picks;
    QList<PhoneItem> fresh;
    for (qsizetype i = 0; i < m_spanCount; ++i)
        if (!m_onMacNow.contains(m_sorted.at(i).id))
            fresh << m_sorted.at(i);
    return fresh;
}

void IPhoneView::updateCopyBar()
{
    const qsizetype picks = pickedCount();
    const qsizetype copied = picks > 0 ? picks : m_counts[0];
    if (picks > 0) {
        m_pickedText->setFont(themedFont(12.5, QFont::DemiBold));
        m_pickedText->setText(phoneCountText(picks, "%1 selected", "%1 selected"));
        m_clear->show();
        m_copy->setText(phoneCountText(picks, "Copy %1", "Copy %1"));
    } else {
        m_pickedText->setFont(themedFont(12.5));
        m_pickedText->setText(phonePageText("Pick photos to copy to your Mac. Nothing is removed from your iPhone."));
        m_clear->hide();
        m_copy->setText(phoneCountText(copied, "Copy %1 New", "Copy %1 New"));
    }
    m_copy->setAccessibleName(m_copy->text());
    m_copy->setEnabled(!m_copying && copied > 0);
    m_spinner->setVisible(m_copying);
    m_grid->updateHeaders();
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
        if (ran) {
            self->m_selected.clear();
            self->m_grid->selectionModel()->clearSelection();
        }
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
