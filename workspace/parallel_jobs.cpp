/*
 * Spreads independent jobs over threads that each take the next unclaimed index from one shared
 * atomic counter, with the calling thread working alongside the helpers.
 */
#include "workspace/parallel_jobs.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace ondela {

unsigned DefaultWorkers() {
    return std::max(1u, std::thread::hardware_concurrency());
}

void RunJobs(std::size_t count, unsigned workers, const std::function<void(std::size_t)>& job) {
    if (workers == 0) workers = DefaultWorkers();
    // There are never more threads than jobs; with count 0 no helper starts and the caller's loop
    // ends at once.
    const std::size_t threads = std::min<std::size_t>(workers, count);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) job(i);
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads > 0 ? threads - 1 : 0);
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace ondela
