// Workers: every job handed over runs once, the lane's in the order handed over, and a set
// without threads runs them in the caller.
#include "system/workers.h"

#include <gtest/gtest.h>

#include <atomic>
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

TEST(Workers, WithoutThreadsAJobHasRunWhenHandedOver) {
  Workers* workers = startWorkers(0);
  std::atomic<int> runs{0};
  Counted counted{&runs};
  handOver(*workers, {countRun, &counted});
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(jobsFinished(*workers), 1u);
  stopWorkers(workers);
}

}  // namespace
}  // namespace zarvel::system
