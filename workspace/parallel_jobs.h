// Running independent jobs on several threads at once: a batch of designs across the processor's
// cores.
#pragma once

#include <cstddef>
#include <functional>

namespace ondela {

// The threads a batch uses when not told: one per processor the system reports, at least one.
unsigned DefaultWorkers();

// Runs job(i) once for every i below count, on up to workers threads at once (0: DefaultWorkers;
// the calling thread is one of them), each thread taking the next index as it finishes one;
// returns once every job has run. job must not throw.
void RunJobs(std::size_t count, unsigned workers, const std::function<void(std::size_t)>& job);

}  // namespace ondela
