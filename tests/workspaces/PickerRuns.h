#pragma once

#include "platform/WorkerPools.h"
#include "workspaces/picker/PickerSource.h"

#include <atomic>
#include <semaphore>

// A folder listing whose runs come when the test says: the first run at once, each later
// run and then the whole listing after one more next(). Declare it before the model that
// lists through it: it waits for the listing's worker as it goes.
class PickerRuns {
public:
    QList<PickerFolder> runs;
    std::optional<PickerFolder> whole; // none: the folder cannot be read by the end

    ~PickerRuns()
    {
        m_go.release(1000);
        WorkerPools::drainAll(30000);
    }

    std::function<std::optional<PickerFolder>(const QString &, int, const std::atomic_bool *, const PickerBatches &)>
    contents()
    {
        return [this](const QString &, int, const std::atomic_bool *, const PickerBatches &batches) {
            for (qsizetype i = 0; i < runs.size(); ++i) {
                if (i > 0)
                    m_go.acquire();
                batches(runs.at(i));
            }
            m_go.acquire();
            const std::optional<PickerFolder> result = whole;
            m_finished = true;
            return result;
        };
    }
    // Lets the next run, or the whole listing, go.
    void next() { m_go.release(); }
    // The listing has returned (its results may still be on their way to the main thread).
    bool finished() const { return m_finished; }

private:
    std::counting_semaphore<(1 << 20)> m_go{0};
    std::atomic_bool m_finished = false;
};
