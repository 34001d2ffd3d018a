// Worker threads for work that can be split: handed-over jobs run beside the caller.
#pragma once

#include <cstdint>

namespace zarvel::system {

/// One piece of work: run(context) on some worker.
struct Job {
  void (*run)(void* context) = nullptr;
  void* context = nullptr;
};

/// A set of running workers; defined by each platform.
struct Workers;

/// The workers a large input is formatted on: `asked` when it is above 0, else one for each
/// processor the program may run on, at most 8 (beyond eight a large file goes no faster: its
/// output is written by one thread). The processors are counted once, at the first call.
int64_t jobCount(int64_t asked);

/// Starts `count` workers, which never take a signal; fewer when the platform refuses more.
/// Where none is started, a job runs in the caller as it is handed over.
Workers* startWorkers(int64_t count);

/// Hands the job to the next free worker; jobs run in any order and at once.
void handOver(Workers& workers, Job job);

/// Hands the job to the workers' lane: jobs handed over this way run one at a time, in the
/// order they were handed over, beside the others.
void handOverInOrder(Workers& workers, Job job);

/// How many handed-over jobs have finished so far. What a job wrote is seen by the caller once
/// this count includes it.
uint64_t jobsFinished(Workers& workers);

/// Waits until more than `finished` jobs have finished.
void waitForJobs(Workers& workers, uint64_t finished);

/// Waits for every handed-over job, ends the workers and frees the set; null does nothing.
void stopWorkers(Workers* workers);

}  // namespace zarvel::system
