// Workers: every job handed over runs once, the lane's in the order handed over, on threads
// beside the caller, and a set without threads runs them in the caller.
#include "system/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace zarvel::system {
namespace {

struct Counted {
  std::atomic<int>* runs = nullptr;
};

void countRun(void* context) {
  static_cast<Counted*>(context)->runs->fetch_add(1);
}

// A lane job notes its number behind the ones before it.
struct Ordered {
  std::vector<int>* seen = nullptr;
  int number = 0;
};

void noteNumber(void* context) {
  auto* job = static_cast<Ordered*>(context);
  job->seen->push_back(job->number);
}

TEST(Workers, EveryJobRunsOnceAndTheLaneInOrder) {
  for (int64_t threads : {0, 1, 4}) {
    SCOPED_TRACE(threads);
    Workers* workers = startWorkers(threads);
    std::atomic<int> runs{0};
    Counted counted{&runs};
    std::vector<int> seen;
    std::vector<Ordered> ordered(500);
    for (int i = 0; i < 500; ++i) {
      handOver(*workers, {countRun, &counted});
      ordered[static_cast<size_t>(i)] = {&seen, i};
      handOverInOrder(*workers, {noteNumber, &ordered[static_cast<size_t>(i)]});
    }
    // Waiting until all are done, as a caller does.
    for (uint64_t done = jobsFinished(*workers); done < 1000; done = jobsFinished(*workers)) {
      waitForJobs(*workers, done);
    }
    stopWorkers(workers);
    EXPECT_EQ(runs.load(), 500);
    ASSERT_EQ(seen.size(), 500u);
    for (int i = 0; i < 500; ++i)
      EXPECT_EQ(seen[static_cast<size_t>(i)], i);
  }
}

// A job of the queue that keeps its worker busy for a moment.
void spin(void* context) {
  volatile uint64_t sum = 0;
  for (uint64_t i = 0; i < reinterpret_cast<uintptr_t>(context); ++i)
    sum = sum + i;
}

void countWrite(void* context) {
  static_cast<std::atomic<int64_t>*>(context)->fetch_add(1, std::memory_order_release);
}

// The caller hands the lane a few jobs at a time and waits until they are done before it goes
// on, while jobs of the queue keep other workers busy, as a chunked pass writes its output:
// every wake-up of an idle worker must reach it, or the caller waits for ever with the job
// still in the lane. A run that does not end within minutes fails instead of hanging.
TEST(Workers, ACallerWaitingForEachLaneJobIsNeverLeftWaiting) {
  struct Run {
    std::atomic<int64_t> written{0};
    std::promise<void> ended;
  };
  auto run = std::make_shared<Run>();
  std::future<void> ended = run->ended.get_future();
  std::thread([run] {
    Workers* workers = startWorkers(4);
    int64_t queued = 0;
    for (int round = 0; round < 40000; ++round) {
      if (round % 64 == 0) {
        for (uintptr_t spins : {20000u, 23000u, 26000u})
          handOver(*workers, {spin, reinterpret_cast<void*>(spins)});
      }
      for (int piece = 0; piece <= round % 3; ++piece, ++queued)
        handOverInOrder(*workers, {countWrite, &run->written});
      for (;;) {
        uint64_t finished = jobsFinished(*workers);
        if (run->written.load(std::memory_order_acquire) == queued) break;
        waitForJobs(*workers, finished);
      }
    }
    stopWorkers(workers);
    run->ended.set_value();
  }).detach();
  // Left behind when it hangs: the run holds what it uses.
  ASSERT_EQ(ended.wait_for(std::chrono::minutes(3)), std::future_status::ready)
      << "a lane job was left waiting with the workers asleep";
}

TEST(Workers, WithoutThreadsAJobHasRunWhenHandedOver) {
  Workers* workers = startWorkers(0);
  std::atomic<int> runs{0};
  Counted counted{&runs};
  handOver(*workers, {countRun, &counted});
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(jobsFinished(*workers), 1u);
  stopWorkers(workers);
}

// The thread a job ran on.
void noteThread(void* context) {
  *static_cast<std::thread::id*>(context) = std::this_thread::get_id();
}

// Started workers are threads of their own on every platform: the jobs handed to them, in the
// lane or not, run beside the caller, never in it.
TEST(Workers, JobsRunOnThreadsBesideTheCaller) {
  Workers* workers = startWorkers(2);
  std::thread::id any;
  std::thread::id inLane;
  handOver(*workers, {noteThread, &any});
  handOverInOrder(*workers, {noteThread, &inLane});
  while (jobsFinished(*workers) < 2)
    waitForJobs(*workers, jobsFinished(*workers));
  stopWorkers(workers);
  EXPECT_NE(any, std::thread::id());
  EXPECT_NE(any, std::this_thread::get_id());
  EXPECT_NE(inLane, std::thread::id());
  EXPECT_NE(inLane, std::this_thread::get_id());
}

TEST(Workers, AJobCountAskedForIsKeptAndNoneAskedGivesOneToEight) {
  EXPECT_EQ(jobCount(3), 3);
  EXPECT_EQ(jobCount(40), 40);
  int64_t chosen = jobCount(0);
  EXPECT_GE(chosen, 1);
  EXPECT_LE(chosen, 8);
  EXPECT_EQ(jobCount(-1), chosen);
}

}  // namespace
}  // namespace zarvel::system
