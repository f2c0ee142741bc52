// Saves through the file seam ended at one of their steps as a killed program's would end: the
// seam's step hook throws there, so the copy's file is closed (its lock let go) and nothing is
// cleaned up. What such a save leaves beside the file carries this process's id; handed over to
// another id, of a process that has ended or of one that runs, it is what the next start of the
// program finds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "WholeFiles.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace test_support {

struct SaveKilled {};

// While one lives, every save ends at the step (none: saves run to their end).
class KillSavesAt {
 public:
  explicit KillSavesAt(TSaveStep step)
      : previous_(SetSaveStepHook([step](TSaveStep done) {
          if (done == step) throw SaveKilled{};
        })) {}
  ~KillSavesAt() { SetSaveStepHook(std::move(previous_)); }
  KillSavesAt(const KillSavesAt&) = delete;
  KillSavesAt& operator=(const KillSavesAt&) = delete;

 private:
  TSaveStepHook previous_;
};

// While one lives, what the file seam tells of the copies such saves left: each notice's file
// name and text, in order.
class ToldLeftovers {
 public:
  struct Notice {
    std::string Name, Text;
  };
  ToldLeftovers()
      : previous_(SetLeftoverNotice([this](const std::string& name, const std::string& text) {
          Told.push_back({name, text});
        })) {}
  ~ToldLeftovers() { SetLeftoverNotice(std::move(previous_)); }
  ToldLeftovers(const ToldLeftovers&) = delete;
  ToldLeftovers& operator=(const ToldLeftovers&) = delete;

  std::vector<Notice> Told;

 private:
  TLeftoverNotice previous_;
};

// While one lives, the action runs at each moment another program may come between two steps
// taken on a copy beside the file, with the copy's name: there the test acts as another
// program might.
class AtCopyMoment {
 public:
  explicit AtCopyMoment(TCopyMomentHook action) : previous_(SetCopyMomentHook(std::move(action))) {}
  ~AtCopyMoment() { SetCopyMomentHook(std::move(previous_)); }
  AtCopyMoment(const AtCopyMoment&) = delete;
  AtCopyMoment& operator=(const AtCopyMoment&) = delete;

 private:
  TCopyMomentHook previous_;
};

#ifdef _WIN32
// While one lives, the action runs each time a save is about to make the file that a link whose
// file is not made yet names, to learn where the link leads: there the test acts as another
// program might in that moment.
class AtLinkLook {
 public:
  explicit AtLinkLook(TLinkLookHook action) : previous_(SetLinkLookHook(std::move(action))) {}
  ~AtLinkLook() { SetLinkLookHook(std::move(previous_)); }
  AtLinkLook(const AtLinkLook&) = delete;
  AtLinkLook& operator=(const AtLinkLook&) = delete;

 private:
  TLinkLookHook previous_;
};
#endif

// The steps in order, for tables of cases.
constexpr TSaveStep kSaveSteps[] = {TSaveStep::Settled, TSaveStep::Created, TSaveStep::HalfWritten,
                                    TSaveStep::Written, TSaveStep::Ready,   TSaveStep::Replaced};

inline const char* SaveStepName(TSaveStep step) {
  constexpr const char* names[] = {"settled", "created", "half written", "written", "ready", "replaced"};
  return names[static_cast<int>(step)];
}

// Another program's process, running until ended: a suspended copy of this program (Windows),
// a child waiting for a signal (POSIX).
class OtherProcess {
 public:
#ifdef _WIN32
  OtherProcess() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string line = "\"" + std::string(self) + "\" --gtest_list_tests";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi))
      return;
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    id_ = pi.dwProcessId;
  }
#else
  OtherProcess() : id_(static_cast<std::uint32_t>(fork())) {
    if (id_ == 0) {
      pause();
      _exit(0);
    }
  }
#endif
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;
  ~OtherProcess() { End(); }
  std::uint32_t Id() const { return id_; }
  // Ended and forgotten by the system: its id names no process any more.
  void End() {
#ifdef _WIN32
    if (!process_) return;
    TerminateProcess(process_, 0);
    WaitForSingleObject(process_, INFINITE);
    CloseHandle(process_);
    process_ = nullptr;
#else
    if (ended_) return;
    kill(static_cast<pid_t>(id_), SIGKILL);
    waitpid(static_cast<pid_t>(id_), nullptr, 0);
    ended_ = true;
#endif
  }

 private:
#ifdef _WIN32
  HANDLE process_ = nullptr;
  std::uint32_t id_ = 0;
#else
  std::uint32_t id_;
  bool ended_ = false;
#endif
};

// The id of a process that has ended and is forgotten by the system.
inline std::uint32_t EndedProcessId() {
  OtherProcess process;
  process.End();
  return process.Id();
}

inline std::uint32_t OwnProcessId() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<std::uint32_t>(getpid());
#endif
}

// The copies this process's saves left in the folder ("<name>.~<id>.<state>"), renamed as the
// ended process's.
inline void HandOverLeftovers(const std::filesystem::path& folder, std::uint32_t endedId) {
  const std::string own = ".~" + std::to_string(OwnProcessId()) + ".";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    const size_t at = name.rfind(own);
    if (at == std::string::npos) continue;
    name.replace(at, own.size(), ".~" + std::to_string(endedId) + ".");
    std::filesystem::rename(entry.path(), folder / name);
  }
}

}  // namespace test_support
