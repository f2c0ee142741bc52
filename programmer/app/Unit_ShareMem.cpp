#include "Unit_ShareMem.h"

#include <algorithm>
#include <array>
#include <cstring>

CLASSLIB_IMPLEMENT(TShMem)

std::string HandOverAreaName = "8051-Dare App Mem";
UINT AppMessageId = 0;
std::string SavedCommandLine;
std::string ReceivedCommandLine;

namespace {

void CloseHandleOf(HANDLE& Handle) {
  if (Handle) CloseHandle(Handle);
  Handle = nullptr;
}

// While it lives, the area's mutex is owned (when Owned() says so) and a view is mapped
// (when View() is not null); both are given back when it goes.
class TAreaAccess {
 public:
  TAreaAccess(TShMem& Area, DWORD LockMs) : area_(Area), owned_(Area.Lock(LockMs)) {
    if (owned_) view_ = static_cast<char*>(Area.MapView());
  }
  ~TAreaAccess() {
    if (view_) area_.UnmapView(view_);
    if (owned_) area_.Unlock();
  }
  TAreaAccess(const TAreaAccess&) = delete;
  TAreaAccess& operator=(const TAreaAccess&) = delete;
  char* View() const { return view_; }

 private:
  TShMem& area_;
  bool owned_;
  char* view_ = nullptr;
};

}  // namespace

// ---- TShMem -----------------------------------------------------------------------------------

TShMem::TShMem(TComponent* Owner) : TComponent(Owner) {}

TShMem::~TShMem() { CloseMapping(); }

void TShMem::Publish(TPublisher<TShMem>& p) {
  p.Property("ShareName", &TShMem::ShareName);
  p.Property("Size", &TShMem::Size).Default(0);
  p.Property("ReadOnly", &TShMem::ReadOnly).Default(false);
}

void TShMem::SetName(const std::string& NewName) {
  const bool followsName = ShareName.empty() || ShareName == Name();
  TComponent::SetName(NewName);
  if (ComponentState().Contains(csDesigning) && followsName) ShareName = NewName;
}

bool TShMem::CreateMapping() {
  mapping_ =
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(Size), ShareName.c_str());
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  const bool made = mapping_ && !existed;
  if (!made) CloseHandleOf(mapping_);
  CloseHandleOf(mutex_);
  mutex_ = CreateMutexA(nullptr, FALSE, (ShareName + HandOverMutexSuffix).c_str());
  if (!mutex_) {
    CloseMapping();
    return false;
  }
  return made;
}

bool TShMem::OpenMapping() {
  if (mapping_) return false;
  mapping_ = OpenFileMappingA(FILE_MAP_ALL_ACCESS, TRUE, ShareName.c_str());
  if (!mapping_) return false;
  CloseHandleOf(mutex_);
  mutex_ = OpenMutexA(MUTEX_ALL_ACCESS, TRUE, (ShareName + HandOverMutexSuffix).c_str());
  if (!mutex_) {
    CloseHandleOf(mapping_);
    return false;
  }
  return true;
}

void* TShMem::MapView() {
  if (!mapping_) return nullptr;
  return MapViewOfFile(mapping_, ReadOnly ? FILE_MAP_READ : FILE_MAP_WRITE, 0, 0, static_cast<SIZE_T>(Size));
}

bool TShMem::UnmapView(void* View) {
  if (!mapping_) return false;
  UnmapViewOfFile(View);
  return true;
}

bool TShMem::CloseMapping() {
  CloseHandleOf(mapping_);
  CloseHandleOf(mutex_);
  return true;
}

bool TShMem::Lock(DWORD TimeoutMs) {
  if (!mutex_) return false;
  const DWORD result = WaitForSingleObject(mutex_, TimeoutMs);
  return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void TShMem::Unlock() {
  if (mutex_) ReleaseMutex(mutex_);
}

// ---- The hand-over area -----------------------------------------------------------------------

std::unique_ptr<TShMem> MakeHandOverArea() {
  auto area = std::make_unique<TShMem>(nullptr);
  area->ShareName = HandOverAreaName;
  area->Size = HandOverAreaSize;
  area->ReadOnly = false;
  return area;
}

bool FitsHandOver(const std::string& Text) { return Text.size() < HandOverTextBytes; }

bool WriteHandOverText(TShMem& Area, const std::string& Text, DWORD LockMs) {
  if (!FitsHandOver(Text)) return false;
  std::array<char, HandOverTextBytes> staging{};
  std::copy(Text.begin(), Text.end(), staging.begin());
  const TAreaAccess access(Area, LockMs);
  if (!access.View()) return false;
  std::memcpy(access.View(), staging.data(), staging.size());
  return true;
}

namespace {

std::string TextIn(const char* View) { return std::string(View, strnlen(View, HandOverTextBytes)); }

// Looks at the area's text under its mutex every little while, until Done says so (true) or
// the time is up (false); Done may change the text.
template <class TDone>
bool WaitOnText(TShMem& Area, TClock& Clock, double Seconds, TDone Done) {
  constexpr double LookEverySeconds = 0.02;
  const double end = Clock.Seconds() + Seconds;
  for (;;) {
    {
      const TAreaAccess access(Area, HandOverLockMs);
      if (access.View() && Done(access.View())) return true;
    }
    if (Clock.Seconds() >= end) return false;
    Clock.Idle(LookEverySeconds);
  }
}

}  // namespace

std::string TakeHandOverText() {
  const std::unique_ptr<TShMem> area = MakeHandOverArea();
  if (!area->OpenMapping()) return {};
  const TAreaAccess access(*area, HandOverLockMs);
  if (!access.View()) return {};
  std::string text = TextIn(access.View());
  std::memset(access.View(), 0, HandOverTextBytes);
  return text;
}

bool PutHandOverText(TShMem& Area, const std::string& Text, TClock& Clock, double Seconds) {
  if (!FitsHandOver(Text)) return false;
  return WaitOnText(Area, Clock, Seconds, [&](char* View) {
    if (*View != 0) return false;
    std::memset(View, 0, HandOverTextBytes);
    std::copy(Text.begin(), Text.end(), View);
    return true;
  });
}

bool HandOverTaken(TShMem& Area, const std::string& Text, TClock& Clock, double Seconds) {
  if (WaitOnText(Area, Clock, Seconds, [&](const char* View) { return TextIn(View) != Text; })) return true;
  // Taken back, unless the receiver took it meanwhile.
  bool takenBack = false;
  const bool looked = WaitOnText(Area, Clock, 0, [&](char* View) {
    takenBack = TextIn(View) == Text;
    if (takenBack) std::memset(View, 0, HandOverTextBytes);
    return true;
  });
  return looked && !takenBack;
}
