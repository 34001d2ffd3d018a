// Worker threads: a queue of jobs under one lock, taken by threads that take no signal, so that
// the break key and the signals that end the program always reach the main thread.
#include "system/workers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform.h"

namespace zarvel::system {

// Each worker waits for work on a wake-up of its own, which no other thread waits on: the
// condition variables of some C libraries now and then lose a signal among several waiters,
// which would leave a job waiting with every worker asleep and the caller waiting for it.
struct Workers {
  std::mutex lock;
  std::condition_variable jobDone;
  std::deque<Job> queue;
  std::deque<Job> lane;  // run one at a time, in order
  bool laneBusy = false;
  uint64_t finished = 0;
  bool stopping = false;
  std::vector<std::condition_variable> wakes;  // by worker, made before any is started
  std::vector<size_t> asleep;                  // workers waiting on their wake-up, not yet woken
  std::vector<std::thread> threads;
};

namespace {

bool laneReady(const Workers& workers) {
  return !workers.laneBusy && !workers.lane.empty();
}

// Wakes one sleeping worker, if any; with the lock held.
void wakeOne(Workers& workers) {
  if (workers.asleep.empty()) return;
  workers.wakes[workers.asleep.back()].notify_one();
  workers.asleep.pop_back();
}

void workLoop(Workers& workers, size_t self) {
  std::unique_lock<std::mutex> held(workers.lock);
  for (;;) {
    while (!workers.stopping && workers.queue.empty() && !laneReady(workers)) {
      workers.asleep.push_back(self);
      workers.wakes[self].wait(held);
      // Woken without a call: no longer counted as asleep.
      std::erase(workers.asleep, self);
    }
    bool fromLane = laneReady(workers);
    // Stopping with nothing to take: a lane job still to run waits for the worker running the
    // lane's current one.
    if (!fromLane && workers.queue.empty()) return;
    std::deque<Job>& from = fromLane ? workers.lane : workers.queue;
    Job job = from.front();
    from.pop_front();
    if (fromLane) workers.laneBusy = true;
    held.unlock();
    job.run(job.context);
    held.lock();
    // The lane's next job, if any, is taken by this worker as it looks for work again.
    if (fromLane) workers.laneBusy = false;
    ++workers.finished;
    workers.jobDone.notify_all();
  }
}

}  // namespace

int64_t jobCount(int64_t asked) {
  static const int64_t kDefault = std::min<int64_t>(platform::processorCount(), 8);
  return asked > 0 ? asked : kDefault;
}

namespace {

struct Start {
  Workers* workers;
  int64_t count;
};

// Starts the threads; stops at the first the platform refuses.
void startThreads(void* context) {
  const Start& start = *static_cast<const Start*>(context);
  for (int64_t i = 0; i < start.count; ++i) {
    try {
      start.workers->threads.emplace_back(workLoop, std::ref(*start.workers),
                                          static_cast<size_t>(i));
    } catch (const std::system_error&) {
      return;  // no more threads to be had: those started do the work, or the caller does
    }
  }
}

}  // namespace

Workers* startWorkers(int64_t count) {
  auto* workers = new Workers;
  workers->wakes =
      std::vector<std::condition_variable>(static_cast<size_t>(std::max<int64_t>(count, 0)));
  workers->asleep.reserve(workers->wakes.size());
  Start start{workers, count};
  platform::startThreadsWithoutSignals(startThreads, &start);
  return workers;
}

namespace {

// With no thread started, a job runs in the caller as it is handed over.
bool runInCaller(Workers& workers, Job job) {
  if (!workers.threads.empty()) return false;
  job.run(job.context);
  std::lock_guard<std::mutex> held(workers.lock);
  ++workers.finished;
  return true;
}

}  // namespace

void handOver(Workers& workers, Job job) {
  if (runInCaller(workers, job)) return;
  std::lock_guard<std::mutex> held(workers.lock);
  workers.queue.push_back(job);
  wakeOne(workers);
}

void handOverInOrder(Workers& workers, Job job) {
  if (runInCaller(workers, job)) return;
  std::lock_guard<std::mutex> held(workers.lock);
  workers.lane.push_back(job);
  wakeOne(workers);
}

uint64_t jobsFinished(Workers& workers) {
  std::lock_guard<std::mutex> held(workers.lock);
  return workers.finished;
}

void waitForJobs(Workers& workers, uint64_t finished) {
  if (workers.threads.empty()) return;
  std::unique_lock<std::mutex> held(workers.lock);
  workers.jobDone.wait(held, [&] { return workers.finished > finished; });
}

void stopWorkers(Workers* workers) {
  if (workers == nullptr) return;
  {
    std::lock_guard<std::mutex> held(workers->lock);
    workers->stopping = true;
    while (!workers->asleep.empty())
      wakeOne(*workers);
  }
  for (std::thread& thread : workers->threads)
    thread.join();
  delete workers;
}

}  // namespace zarvel::system
