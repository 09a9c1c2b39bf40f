#pragma once

#include <QtGlobal>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

// Work on long lists spread over the cores: on the calling thread and short-lived helper
// threads, never the shared pool (it may be busy with listings, and a sort waits on its
// helpers). Any thread.
namespace ParallelSlices {

// Below this many items a list is done on the calling thread alone: spreading the work
// costs more than it saves.
inline constexpr qsizetype kThreshold = 4000;

inline unsigned threadCount()
{
    return std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
}

// Runs `work(begin, end)` over [0, count) in one slice per thread.
template <typename Work>
void forEach(qsizetype count, Work work)
{
    const unsigned threads = threadCount();
    if (count < kThreshold || threads == 1) {
        work(qsizetype(0), count);
        return;
    }
    const qsizetype slice = (count + threads - 1) / threads;
    std::vector<std::thread> helpers;
    for (qsizetype begin = slice; begin < count; begin += slice)
        helpers.emplace_back([=] { work(begin, std::min(count, begin + slice)); });
    work(0, std::min(count, slice));
    for (std::thread &helper : helpers)
        helper.join();
}

// Sorts with a total order (`before` never finds two elements equal): slices sorted in
// parallel, then merged pairwise, also in parallel. Elements are positions or small
// records of a position and its key, so the comparisons read no item.
template <typename T, typename Less>
void sort(std::vector<T> &order, Less before)
{
    const qsizetype count = qsizetype(order.size());
    const unsigned threads = threadCount();
    if (count < kThreshold || threads == 1) {
        std::sort(order.begin(), order.end(), before);
        return;
    }
    const qsizetype slice = (count + threads - 1) / threads;
    std::vector<std::pair<qsizetype, qsizetype>> runs;
    for (qsizetype begin = 0; begin < count; begin += slice)
        runs.push_back({begin, std::min(count, begin + slice)});
    {
        std::vector<std::thread> helpers;
        for (size_t i = 1; i < runs.size(); ++i)
            helpers.emplace_back([&, i] { std::sort(order.begin() + runs[i].first, order.begin() + runs[i].second, before); });
        std::sort(order.begin() + runs[0].first, order.begin() + runs[0].second, before);
        for (std::thread &helper : helpers)
            helper.join();
    }
    std::vector<T> buffer(order.size());
    std::vector<T> *from = &order;
    std::vector<T> *to = &buffer;
    while (runs.size() > 1) {
        std::vector<std::pair<qsizetype, qsizetype>> merged;
        std::vector<std::thread> helpers;
        for (size_t i = 0; i < runs.size(); i += 2) {
            if (i + 1 == runs.size()) {
                std::copy(from->begin() + runs[i].first, from->begin() + runs[i].second, to->begin() + runs[i].first);
                merged.push_back(runs[i]);
                continue;
            }
            const auto left = runs[i];
            const auto right = runs[i + 1];
            helpers.emplace_back([=, &before] {
                std::merge(from->begin() + left.first, from->begin() + left.second, from->begin() + right.first,
                           from->begin() + right.second, to->begin() + left.first, before);
            });
            merged.push_back({left.first, right.second});
        }
        for (std::thread &helper : helpers)
            helper.join();
        std::swap(from, to);
        runs = std::move(merged);
    }
    if (from != &order)
        order = std::move(*from);
}

}
