#include "tools/agents/views/LocalhostCard.h"

#include "settings/views/ViewColours.h"
#include "settings/ColourMath.h"

#include "platform/Symbols.h"
#include "tools/agents/AgentsModel.h"
#include "settings/views/PlainLabels.h"
#include "tools/agents/Secrets.h"
#include "tools/usage/DevServers.h"
#include "tools/agents/views/AgentLook.h"
#include "settings/views/ReaderHidden.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QGridLayout>
#include <QKeySequence>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString serverText(const char *text) { return QCoreApplication::translate("Servers", text); }

// The least width of the stop question, so that its message reads in a few lines.
constexpr int kAlertWidth = 420;

// The key that interrupts a program in a terminal, in this desktop's own key names.
QString interruptKey() { return QKeySequence(Qt::CTRL | Qt::Key_C).toString(QKeySequence::NativeText); }

QString rowDetail(const DevServer &server)
{
    QStringList parts;
    if (server.started)
        parts << serverText("running %1").arg(DevServers::runningText(*server.started, QDateTime::currentDateTimeUtc()));
    if (server.openToNetwork)
        parts << serverText("open to your network");
    return parts.join(QStringLiteral(" · "));
}

QString projectName(const std::optional<AgentProject> &project)
{
    if (!project)
        return serverText("not a project");
    if (project->isHome)
        return QCoreApplication::translate("Agents", "Global setup");
    return QFileInfo(project->folder).fileName();
}

QWidget *serverRow(AgentsModel &model, const DevServer &server, const std::optional<AgentProject> &project, bool showsProject,
                   QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("serverRow"));
    row->setToolTip(server.executable);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(9);
    auto *badge = new QLabel(QStringLiteral(":%1").arg(server.port), row);
    QFont mono = AgentLook::mono(11.5);
    mono.setBold(true);
    badge->setFont(mono);
    // The port in the server's green, as dark (or light) as it must be to read on its tint:
    // the tint laid over the card's own fill over the window, made again for a new look.
    const auto tintBadge = [badge, parent] {
        const QColor window = parent->palette().color(QPalette::Window);
        const QColor primary = parent->palette().color(QPalette::WindowText);
        const quint32 card = ColourMath::blendRGB(ColourMath::toRGB(window), ColourMath::toRGB(primary), 0.035);
        const QColor tint = ColourMath::fromRGB(ColourMath::blendRGB(card, ColourMath::toRGB(AgentLook::serverGreen()), 36.0 / 255.0));
        badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 5px; padding: 2px 6px; }")
                                 .arg(AgentLook::readableOn(AgentLook::serverGreen(), tint).name(), tint.name()));
    };
    tintBadge();
    ViewColours::followLook(row, tintBadge);
    line->addWidget(badge);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    // A long name (a whole command line) is cut with "…", never widening the page; a key in it
    // is masked.
    auto *names = new QHBoxLayout;
    names->setSpacing(8);
    names->addWidget(AgentLook::elidedText(Secrets::maskedLine(server.label), AgentLook::font(12.5, QFont::Bold), row), 1);
    if (showsProject)
        names->addWidget(AgentLook::elidedText(projectName(project), AgentLook::font(12.5), row, AgentLook::secondary(row)), 0);
    texts->addLayout(names);
    const bool stopping = model.isStopping(server);
    const QString detail = stopping ? serverText("Stopping…") : rowDetail(server);
    if (!detail.isEmpty())
        texts->addWidget(AgentLook::elidedText(detail, AgentLook::font(11), row, AgentLook::secondary(row)));
    line->addLayout(texts, 1);
    auto *open = new QToolButton(row);
    // A web page opens: the globe, as the card's heading shows (this desktop's icon themes
    // have no arrow out of a box, and the link icon reads as "<·>" at this size).
    open->setIcon(Symbols::icon(QStringLiteral("globe")));
    open->setIconSize(QSize(16, 16));
    open->setAutoRaise(true);
    open->setToolTip(serverText("Open %1 in your browser").arg(server.url().toString()));
    open->setAccessibleName(serverText("Open in Browser"));
    QObject::connect(open, &QToolButton::clicked, row, [&model, server] { model.openServer(server); });
    line->addWidget(open);
    if (project) {
        auto *stop = new QToolButton(row);
        stop->setIcon(Symbols::icon(QStringLiteral("stop.fill")));
        stop->setAutoRaise(true);
        //: the value is the key that interrupts a program in a terminal, as this desktop names it (Ctrl+C)
        stop->setToolTip(serverText("Stop it, as %1 in its terminal would (asks first)").arg(interruptKey()));
        stop->setAccessibleName(serverText("Stop"));
        if (stopping) {
            stop->setEnabled(false);
            stop->setToolTip(serverText("Stopping…"));
        }
        QObject::connect(stop, &QToolButton::clicked, row, [&model, server] { model.setStopAsk(server); });
        line->addWidget(stop);
    }
    return row;
}
} // namespace

LocalhostCard::LocalhostCard(AgentsModel &model, std::optional<AgentProject> project, QWidget *parent)
    : QWidget(parent), m_model(model), m_project(std::move(project))
{
    setObjectName(QStringLiteral("localhostCard"));
    setAccessibleName(serverText("On localhost"));
    m_column = AgentPanel::fill(this, 4);
    connect(&m_model, &AgentsModel::serversChanged, this, &LocalhostCard::rebuild);
    connect(&m_model, &AgentsModel::changed, this, &LocalhostCard::rebuild);
    rebuild();
}

void LocalhostCard::rebuild()
{
    QList<AgentsModel::ServerPair> listed;
    const QString mine = m_project ? QDir::cleanPath(m_project->folder) : QString();
    for (const AgentsModel::ServerPair &pair : m_model.projectServers()) {
        // The home project's setup reaches every project, so its card lists every server, as
        // its tile does.
        if (!m_project || m_project->isHome)
            listed << pair;
        else if (pair.project && QDir::cleanPath(pair.project->folder) == mine)
            listed << pair;
    }
    QStringList key;
    for (const auto &pair : std::as_const(listed))
        key << pair.server.id() + pair.server.label + (pair.project ? pair.project->folder : QString())
                + QString::number(pair.server.openToNetwork) + QString::number(m_model.isStopping(pair.server));
    const QString shown = key.join(QLatin1Char('\n'));
    if (m_body && shown == m_shown)
        return;
    m_shown = shown;
    if (m_body) {
        m_column->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(4);
    m_column->addWidget(m_body);

    auto *header = new QHBoxLayout;
    header->setSpacing(7);
    header->setContentsMargins(0, 0, 0, 2);
    auto *globe = new QLabel(m_body);
    ReaderHidden::mark(globe);
    globe->setPixmap(Symbols::pixmap(QStringLiteral("globe"), 12, AgentLook::serverGreen(), devicePixelRatioF()));
    header->addWidget(globe);
    header->addWidget(AgentLook::text(serverText("On localhost"), AgentLook::font(13.5, QFont::Bold), m_body));
    header->addWidget(AgentLook::text(listed.isEmpty() ? QString()
                                                       : (listed.size() == 1 ? serverText("1 server")
                                                                             : serverText("%1 servers").arg(listed.size())),
                                      AgentLook::font(12), m_body, AgentLook::secondary(m_body)));
    header->addStretch(1);
    body->addLayout(header);
    if (listed.isEmpty()) {
        auto *none = AgentLook::text(m_project ? serverText("No server of this project's is running.")
                                               : serverText("Nothing of yours is listening on a port."),
                                     AgentLook::font(12), m_body, AgentLook::secondary(m_body));
        none->setContentsMargins(0, 6, 0, 6);
        body->addWidget(none);
        return;
    }
    for (const AgentsModel::ServerPair &pair : std::as_const(listed)) {
        // A hairline between rows, in the text's colour at a tenth.
        auto *divider = new QFrame(m_body);
        divider->setObjectName(QStringLiteral("serverDivider"));
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        const auto hairline = [divider, body = m_body] {
            QPalette palette = divider->palette();
            palette.setColor(QPalette::WindowText, ViewColours::withAlpha(ViewColours::primary(body), 0.1));
            divider->setPalette(palette);
        };
        hairline();
        ViewColours::followLook(divider, hairline);
        body->addWidget(divider);
        body->addWidget(serverRow(m_model, pair.server, pair.project, !m_project, m_body));
    }
}

StopQuestion::StopQuestion(AgentsModel &model, QWidget *window) : QObject(window), m_model(model), m_window(window)
{
    connect(&m_model, &AgentsModel::serversChanged, this, &StopQuestion::sync);
    sync();
}

void StopQuestion::sync()
{
    const std::optional<DevServer> &asked = m_model.stopAsk();
    if (!asked) {
        if (m_box)
            m_box->deleteLater();
        return;
    }
    if (m_box)
        return;
    const DevServer server = *asked;
    //: the value is the key that interrupts a program in a terminal, as this desktop names it (Ctrl+C)
    QString message = serverText("It stops at once, as if you pressed %1 in its terminal. Its files stay as they are.")
                          .arg(interruptKey());
    const QStringList peers = m_model.stopPeers(server);
    if (!peers.isEmpty())
        message += QLatin1Char(' ') + serverText("It runs in one group with %1, which stop with it.").arg(QLocale().createSeparatedList(peers));
    const QString question = serverText("Stop “%1” on :%2?").arg(server.label).arg(server.port);
    // The program's alert look: the window's title (never a question cut short in the title
    // bar), the question as its text, names as typed, and room for the message to read.
    m_box = new QMessageBox(QMessageBox::Warning, m_window ? m_window->window()->windowTitle() : QString(), question,
                            QMessageBox::NoButton, m_window);
    m_box->setInformativeText(message);
    if (auto *grid = qobject_cast<QGridLayout *>(m_box->layout()))
        grid->addItem(new QSpacerItem(kAlertWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
    PlainLabels::keep(m_box);
    m_box->setObjectName(QStringLiteral("stopQuestion"));
    m_box->setWindowModality(Qt::WindowModal);
    QPushButton *stop = m_box->addButton(serverText("Stop"), QMessageBox::DestructiveRole);
    QPushButton *cancel = m_box->addButton(serverText("Cancel"), QMessageBox::RejectRole);
    m_box->setDefaultButton(cancel);
    connect(stop, &QPushButton::clicked, this, [this, server] { m_model.stop(server); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_model.setStopAsk(std::nullopt); });
    connect(m_box, &QMessageBox::finished, this, [this] {
        if (m_model.stopAsk())
            m_model.setStopAsk(std::nullopt);
    });
    m_box->open();
}
