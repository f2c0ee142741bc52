// The named mutex against a second process that holds it and ends without releasing it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "WbrFileUtils.h"
#include "WbrSynch.h"
#include "child_process.h"
#include "temp_names.h"

namespace {
// The event is manual-reset and starts unsignaled, so once set it stays set for later waits. The
// other process finds it by name.
struct NamedEvent {
  explicit NamedEvent(const std::string& name) : Name(name), Handle(CreateEventA(nullptr, TRUE, FALSE, name.c_str())) {}
  ~NamedEvent() { CloseHandle(Handle); }
  std::string Name;
  HANDLE Handle;
};

std::string HolderPath() {
  return (std::filesystem::path(ModuleFileName(nullptr)).parent_path() / "wbr_mutex_holder.exe").string();
}

TEST(Mutex, HeldByAnotherProcessThenAbandoned) {
  // The process id keeps the names of test runs going on at the same time apart.
  std::string tag = std::to_string(test_support::process_id());
  std::string name = "QuillonWbrMutex_" + tag;
  NamedEvent ready("QuillonWbrReady_" + tag), go("QuillonWbrGo_" + tag);
  test_support::ChildProcess holder("\"" + HolderPath() + "\" " + name + " " + ready.Name + " " + go.Name);
  ASSERT_TRUE(holder.Started());
  const HANDLE readyOrEnded[] = {ready.Handle, holder.Handle()};
  // The holder's own handle is in the wait too, so a holder that ends early fails the test at once
  // instead of after the full timeout.
  ASSERT_EQ(WaitForMultipleObjects(2, readyOrEnded, FALSE, test_support::kHangMs), WAIT_OBJECT_0)
      << "the holder did not take the mutex";

  // This handle must be open before the holder ends. It keeps the mutex object alive, so the
  // abandoned state can still be seen.
  TWbrMutex mutex(nullptr, false, name);
  EXPECT_TRUE(mutex.Existed());
  EXPECT_EQ(mutex.Name(), name);
  EXPECT_EQ(mutex.WaitTimed(0), TWbrWaitResult::wrTimeout);
  EXPECT_FALSE(mutex.ReleaseMutexObject()) << "not ours to release";

  SetEvent(go.Handle);
  EXPECT_EQ(holder.Wait(), 0u);
  // An abandoned wait still grants ownership, which is why the release succeeds. The state is
  // reported once, and the next wait is an ordinary one.
  EXPECT_EQ(mutex.WaitUnlimited(), TWbrWaitResult::wrAbandoned);
  EXPECT_TRUE(mutex.ReleaseMutexObject());
  EXPECT_EQ(mutex.WaitTimed(0), TWbrWaitResult::wrSignaled);
  EXPECT_TRUE(mutex.ReleaseMutexObject());
}

TEST(Mutex, NewNamesAndFailures) {
  std::string name = "QuillonWbrFresh_" + std::to_string(test_support::process_id());
  TWbrMutex first(nullptr, true, name);
  EXPECT_FALSE(first.Existed());
  {
    TWbrMutex second(nullptr, false, name);
    EXPECT_TRUE(second.Existed());
  }
  EXPECT_TRUE(first.ReleaseMutexObject());
  // The first release gave up the only ownership, taken at creation, so a second one has nothing
  // to release.
  EXPECT_FALSE(first.ReleaseMutexObject());

  // A name in use by another kind of object cannot be a mutex.
  NamedEvent event("QuillonWbrEventName_" + std::to_string(test_support::process_id()));
  try {
    TWbrMutex clash(nullptr, false, event.Name);
    ADD_FAILURE() << "created";
  } catch (const EWbrMutexError& e) {
    EXPECT_EQ(e.LastError, static_cast<uint32_t>(ERROR_INVALID_HANDLE));
    // The system's own text follows the prefix and depends on the Windows language, so only the
    // start is compared.
    EXPECT_TRUE(e.Message.starts_with("Failed to create mutex\r\nWin32: ")) << e.Message;
  }
}
}  // namespace
