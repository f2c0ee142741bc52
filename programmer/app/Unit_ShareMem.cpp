#include "Unit_ShareMem.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

CLASSLIB_IMPLEMENT(TShMem)

std::string HandOverAreaName = "8051-Dare App Mem";
UINT AppMessageId = 0;
std::string SavedCommandLine;
std::string ReceivedCommandLine;
std::string SavedWorkingFolder;
std::string SavedProgramPath;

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

namespace {

// Beyond the text: the token of the start whose line it is, the last token given, the mark of
// an instance that is closing (how it leaves the lines it took, TLinesLeft), and the tokens of
// the last line whose run the instance has begun and of the last it has done.
constexpr std::size_t TokenAt = HandOverTextBytes;
constexpr std::size_t LastTokenAt = TokenAt + sizeof(std::uint64_t);
constexpr std::size_t ClosingAt = LastTokenAt + sizeof(std::uint64_t);
constexpr std::size_t BegunAt = ClosingAt + sizeof(std::uint64_t);
constexpr std::size_t DoneAt = BegunAt + sizeof(std::uint64_t);
// The folder the line was typed in and the program it started, each with its NUL; a pair too
// long for the rest of the area is left out, and the line's relative and bare names are then
// refused.
constexpr std::size_t FolderAt = DoneAt + sizeof(std::uint64_t);
constexpr std::size_t FolderBytes = HandOverAreaSize - FolderAt;

std::uint64_t NumberAt(const char* View, std::size_t At) {
  std::uint64_t number;
  std::memcpy(&number, View + At, sizeof number);
  return number;
}

void SetNumberAt(char* View, std::size_t At, std::uint64_t Number) { std::memcpy(View + At, &Number, sizeof Number); }

bool ClosingIn(const char* View) { return NumberAt(View, ClosingAt) != 0; }

// The first mark holds: a close by the user that has dropped lines is not made a quit later.
void MarkClosingIn(char* View, TLinesLeft Left) {
  if (!ClosingIn(View)) SetNumberAt(View, ClosingAt, static_cast<std::uint64_t>(Left));
}

// Lines are begun and done in the order of their tokens.
void RaiseNumberAt(char* View, std::size_t At, std::uint64_t Token) {
  if (NumberAt(View, At) < Token) SetNumberAt(View, At, Token);
}

void PutPlace(char* View, const std::string& Folder, const std::string& Program) {
  std::memset(View + FolderAt, 0, FolderBytes);
  if (Folder.size() + Program.size() + 2 > FolderBytes) return;
  std::copy(Folder.begin(), Folder.end(), View + FolderAt);
  std::copy(Program.begin(), Program.end(), View + FolderAt + Folder.size() + 1);
}

// The line's text, its NUL and zeros up to the 1024th byte, then where it was typed.
void PutLine(char* View, const THandedLine& Line) {
  std::memset(View, 0, HandOverTextBytes);
  std::copy(Line.Text.begin(), Line.Text.end(), View);
  PutPlace(View, Line.Folder, Line.Program);
}

THandedLine LineIn(const char* View) {
  const char* folder = View + FolderAt;
  const std::size_t folderBytes = strnlen(folder, FolderBytes);
  const char* program = folder + std::min(folderBytes + 1, FolderBytes);
  return {std::string(View, strnlen(View, HandOverTextBytes)), std::string(folder, folderBytes),
          std::string(program, strnlen(program, FolderBytes - static_cast<std::size_t>(program - folder)))};
}

// No line, and no token.
void Empty(char* View) {
  std::memset(View, 0, HandOverTextBytes);
  SetNumberAt(View, TokenAt, 0);
  PutPlace(View, {}, {});
}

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

bool WriteHandOverText(TShMem& Area, const THandedLine& Line, DWORD LockMs) {
  if (!FitsHandOver(Line.Text)) return false;
  const TAreaAccess access(Area, LockMs);
  if (!access.View()) return false;
  PutLine(access.View(), Line);
  return true;
}

namespace {

// Changes the program's area, opened by its name, under its mutex; nothing without one.
template <class TChange>
void ChangeProgramArea(TChange Change) {
  const std::unique_ptr<TShMem> area = MakeHandOverArea();
  if (!area->OpenMapping()) return;
  const TAreaAccess access(*area, HandOverLockMs);
  if (access.View()) Change(access.View());
}

}  // namespace

TTakenLine TakeHandedLine() {
  TTakenLine taken;
  ChangeProgramArea([&](char* View) {
    taken = {LineIn(View), NumberAt(View, TokenAt)};
    Empty(View);
  });
  return taken;
}

std::string TakeHandOverText() { return TakeHandedLine().Line.Text; }

void MarkHandOverBegun(std::uint64_t Token) {
  ChangeProgramArea([&](char* View) { RaiseNumberAt(View, BegunAt, Token); });
}

void MarkHandOverDone(std::uint64_t Token) {
  ChangeProgramArea([&](char* View) { RaiseNumberAt(View, DoneAt, Token); });
}

std::uint64_t PutHandOverText(TShMem& Area, const THandedLine& Line, TClock& Clock, double Seconds) {
  if (!FitsHandOver(Line.Text)) return 0;
  std::uint64_t token = 0;
  WaitOnText(Area, Clock, Seconds, [&](char* View) {
    if (ClosingIn(View)) return true;
    if (*View != 0) return false;
    token = NumberAt(View, LastTokenAt) + 1;
    SetNumberAt(View, LastTokenAt, token);
    SetNumberAt(View, TokenAt, token);
    PutLine(View, Line);
    return true;
  });
  return token;
}

bool HandOverTaken(TShMem& Area, std::uint64_t Token, TClock& Clock, double Seconds) {
  WaitOnText(Area, Clock, Seconds,
             [&](const char* View) { return NumberAt(View, TokenAt) != Token || ClosingIn(View); });
  // Taken back, unless the receiver took it meanwhile.
  bool takenBack = false;
  const bool looked = WaitOnText(Area, Clock, 0, [&](char* View) {
    takenBack = NumberAt(View, TokenAt) == Token;
    if (takenBack) Empty(View);
    return true;
  });
  return looked && !takenBack;
}

void MarkInstanceClosing(TShMem& Area, TLinesLeft Left) {
  const TAreaAccess access(Area, HandOverLockMs);
  if (access.View()) MarkClosingIn(access.View(), Left);
}

void MarkHandOverClosing(TLinesLeft Left) {
  ChangeProgramArea([&](char* View) { MarkClosingIn(View, Left); });
}

bool InstanceClosing(TShMem& Area) {
  const TAreaAccess access(Area, HandOverLockMs);
  return access.View() && ClosingIn(access.View());
}

namespace {

std::string InstanceMutexName() { return HandOverAreaName + "_Instance"; }

HANDLE OpenOwnership() { return OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, InstanceMutexName().c_str()); }

// Whether an instance holds the ownership now: one that ended in any way, killed too, does not.
bool InstanceOwns() {
  const HANDLE mutex = OpenOwnership();
  if (!mutex) return false;
  const DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) ReleaseMutex(mutex);
  CloseHandle(mutex);
  return waited == WAIT_TIMEOUT;
}

// What became of the line of that token as the area tells it; none while the instance may
// still do it. An instance writes all it tells before it gives its ownership up, so one that
// has gone without a word (killed) has begun no line it did not mark.
std::optional<THandedLineEnd> HandedLineEnd(const char* View, std::uint64_t Token, bool InstanceGone) {
  if (NumberAt(View, DoneAt) >= Token) return THandedLineEnd::Done;
  const std::uint64_t closing = NumberAt(View, ClosingAt);
  if (!closing && !InstanceGone) return std::nullopt;
  const bool begun = NumberAt(View, BegunAt) >= Token;
  if (!begun && closing != static_cast<std::uint64_t>(TLinesLeft::NotDone)) return THandedLineEnd::GivenBack;
  return THandedLineEnd::NotDone;
}

}  // namespace

THandedLineEnd WaitForHandedLine(TShMem& Area, std::uint64_t Token, TClock& Clock) {
  std::optional<THandedLineEnd> end;
  WaitOnText(Area, Clock, std::numeric_limits<double>::infinity(), [&](const char* View) {
    end = HandedLineEnd(View, Token, !InstanceOwns());
    return end.has_value();
  });
  return end.value_or(THandedLineEnd::NotDone);
}

// Made or opened, then owned: a start waiting for an earlier instance may hold it a moment.
TInstanceOwnership::TInstanceOwnership() : mutex_(CreateMutexA(nullptr, FALSE, InstanceMutexName().c_str())) {
  if (mutex_) WaitForSingleObject(mutex_, INFINITE);
}

TInstanceOwnership::~TInstanceOwnership() {
  if (!mutex_) return;
  ReleaseMutex(mutex_);
  CloseHandle(mutex_);
}

// However long the instance takes to write its files; one that was killed leaves the ownership
// abandoned, which ends the wait as well.
void WaitForInstanceEnd() {
  const HANDLE mutex = OpenOwnership();
  if (!mutex) return;
  const DWORD waited = WaitForSingleObject(mutex, INFINITE);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) ReleaseMutex(mutex);
  CloseHandle(mutex);
}
