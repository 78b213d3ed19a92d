// The job's thread group: waiting has a bound, a thread's belongings are gone once it counts as
// ended, and the group lives on while a thread still runs after its owner let go.
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "app/thread_group.h"

namespace {

TEST(ThreadGroup, WaitIsBoundedAndReleasesWhatThreadsHeld) {
  auto group = ThreadGroup::Create();
  auto belonging = std::make_shared<int>(7);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  ASSERT_TRUE(group->Start([belonging, released] { released.wait(); }));
  belonging.reset();

  EXPECT_FALSE(group->WaitIdle(50)) << "a blocked thread is still running";
  std::weak_ptr<int> watch;
  {
    auto second = std::make_shared<int>(8);
    watch = second;
    ASSERT_TRUE(group->Start([second, released] { released.wait(); }));
  }
  release.set_value();
  ASSERT_TRUE(group->WaitIdle(30000));
  EXPECT_TRUE(watch.expired()) << "the thread's captures outlived its end";
  EXPECT_TRUE(group->WaitIdle(0)) << "an idle group needs no waiting";
}

TEST(ThreadGroup, ThreadOutlivesItsOwnersHold) {
  std::promise<void> release;
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  std::weak_ptr<ThreadGroup> watch;
  {
    auto group = ThreadGroup::Create();
    watch = group;
    ASSERT_TRUE(group->Start([&done, gate = release.get_future().share()] {
      gate.wait();
      done.set_value();
    }));
  }
  EXPECT_FALSE(watch.expired()) << "the running thread keeps its group";
  release.set_value();
  ASSERT_EQ(finished.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

}  // namespace
