#include "browser/fileops/FileTransfer.h"

#include "browser/fileops/FileNames.h"
#include "browser/model/FileCategory.h"
#include "platform/Copier.h"
#include "platform/Mover.h"

#include <QDir>
#include <QSet>

namespace {

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString join(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

}

TransferPlan TransferPlan::make(const QStringList &items, const QString &folder, TransferKind kind)
{
    TransferPlan plan;
    plan.kind = kind;
    plan.folder = QDir::cleanPath(folder);
    QSet<QString> planned; // names given to earlier items of this plan
    bool allInFolder = !items.isEmpty();
    for (const QString &item : items) {
        const QString source = QDir::cleanPath(item);
        const QString name = source.section(QLatin1Char('/'), -1);
        const QString parent = parentOf(source);
        if (parent != plan.folder)
            allInFolder = false;
        if (Mover::isFree(source)) {
            plan.skipped.append({source, TransferSkip::missing});
            continue;
        }
        if (FileCategories::classify(name, QString(), false) == FileCategory::downloading) {
            plan.skipped.append({source, TransferSkip::stillDownloading});
            continue;
        }
        if (source == plan.folder) {
            plan.skipped.append({source, TransferSkip::isDestination});
            continue;
        }
        if (plan.folder.startsWith(source + QLatin1Char('/'))) {
            plan.skipped.append({source, TransferSkip::insideItself});
            continue;
        }
        if (parent == plan.folder) {
            if (kind == TransferKind::move) {
                plan.skipped.append({source, TransferSkip::alreadyThere});
                continue;
            }
            const QString copy = FileNames::copyName(plan.folder, name, planned);
            planned.insert(copy);
            plan.steps.append({source, join(plan.folder, copy)});
            continue;
        }
        const QString destination = join(plan.folder, name);
        if (!Mover::isFree(destination) || planned.contains(name)) {
            plan.clashes.append({source, destination});
            continue;
        }
        planned.insert(name);
        plan.steps.append({source, destination});
    }
    plan.isDuplicate = kind == TransferKind::copy && allInFolder;
    return plan;
}

void TransferPlan::keepBothForClashes()
{
    QSet<QString> planned;
    for (const TransferStep &step : std::as_const(steps))
        planned.insert(step.destination.section(QLatin1Char('/'), -1));
    for (const TransferStep &clash : std::as_const(clashes)) {
        const QString name = FileNames::freeName(folder, clash.destination.section(QLatin1Char('/'), -1), planned);
        planned.insert(name);
        steps.append({clash.source, join(folder, name)});
    }
    clashes.clear();
}

TransferOutcome FileTransfer::run(const TransferPlan &plan, const std::function<void(const TransferProgress &)> &progress,
                                  const std::atomic_bool *cancelled)
{
    TransferOutcome outcome;
    TransferProgress state;
    state.itemsTotal = int(plan.steps.size());
    for (const TransferStep &step : plan.steps) {
        if (cancelled && cancelled->load()) {
            outcome.cancelled = true;
            break;
        }
        state.bytesDone = 0;
        if (progress)
            progress(state);
        int error = 0;
        if (plan.kind == TransferKind::move) {
            error = Mover::move(step.source, step.destination);
            if (error == 0)
                outcome.record.moves.append({step.source, step.destination});
        } else {
            Copier::Options options;
            options.cancelled = cancelled;
            if (progress) {
                options.progress = [&](qint64 bytes) {
                    state.bytesDone = bytes;
                    progress(state);
                };
            }
            error = Copier::copy(step.source, step.destination, options);
            if (error == 0)
                outcome.record.copies.append(step.destination);
        }
        if (error == ECANCELED) {
            outcome.cancelled = true;
            break;
        }
        if (error != 0)
            outcome.failed.append({step.source, error});
        ++state.itemsDone;
    }
    if (progress)
        progress(state);
    return outcome;
}
