// The single-instance hand-over's shared memory: TShMem, a component owning one named
// page-file-backed area and its mutex, and the hand-over area built on it ("8051-Dare App
// Mem", 4096 bytes), whose first 1024 bytes carry the command line a later start hands to
// the running instance, announced by the registered message "8051-Dare App Msg".
//
// The text in the area always ends with its NUL within its 1024 bytes: a longer command line
// is never cut (a cut could name another file or lose a switch's argument). Writers and the
// reader own the mutex while they copy, so nothing is read half-written, and the reader
// empties the text it took, so no command line runs twice. A later start puts its line in
// only once the area is empty, under a token of its own, and waits until the running
// instance has taken it: starts close together never overwrite each other's line, two starts
// with the same line never take each other's for their own, and a line nobody takes is taken
// back, so it is either run or the start says it was not handed over.
//
// A line taken is not yet a line done: the instance may close before it runs it. The area
// says which lines the instance has begun and done (tokens are taken, begun and done in their
// order), and how it closes, so the start of a taken line ends as handed over only once its line
// is done. A quit gives the lines it has not begun back: their starts wait for the instance's
// end and run them, as one that found it closing does. A close by the user (or the session's
// end) drops the lines not done: their starts say so.
//
// The running instance owns the single instance until it has written its last file: from the
// moment it stops taking lines (its close agreed to) the area says it is closing, and a later
// start then waits for it to end (TInstanceOwnership), taking its line back if it was in the
// area, and runs or hands over after it, never beside it.
#pragma once

#include "Classes.h"
#include "Clock.h"
#include "Unit_CmdLine.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

class TShMem : public TComponent {
  CLASSLIB_CLASS(TShMem, TComponent)
  explicit TShMem(TComponent* Owner);
  // Closes both handles.
  ~TShMem() override;
  static void Publish(TPublisher<TShMem>& p);

  // True only when a new area of ShareName and Size bytes and its mutex were made. An area
  // that already existed is closed again (the mutex, opened beside it, is kept).
  bool CreateMapping();
  // Opens the existing area and its mutex; nothing when an area is held already.
  bool OpenMapping();
  // A view of the whole area (for reading only when ReadOnly), or null.
  void* MapView();
  bool UnmapView(void* View);
  // Closes what it holds; always true.
  bool CloseMapping();
  // Owns the mutex for at most TimeoutMs (one its owner left behind is owned as well).
  bool Lock(DWORD TimeoutMs);
  void Unlock();

  bool Holds() const { return mapping_ != nullptr; }

  // At design time a component given a new name takes it as ShareName while ShareName was
  // empty or the old name.
  void SetName(const std::string& NewName) override;

  std::string ShareName;  // the mutex is ShareName + "_SMMutex"
  std::int32_t Size = 0;  // bytes
  bool ReadOnly = false;

 private:
  HANDLE mapping_ = nullptr;
  HANDLE mutex_ = nullptr;
};

inline constexpr const char* HandOverMutexSuffix = "_SMMutex";
inline constexpr const char* AppMessageName = "8051-Dare App Msg";
inline constexpr std::int32_t HandOverAreaSize = 4096;
// The command line and its NUL: a command line has at most 1023 characters.
inline constexpr std::size_t HandOverTextBytes = 1024;
// How long a writer or the reader waits for the other's copy to end.
inline constexpr DWORD HandOverLockMs = 5000;
// How long a later start waits for the area to be empty, and then for its line to be taken.
inline constexpr double HandOverTakeSeconds = 30.0;

// "8051-Dare App Mem"; tests use an area of their own.
extern std::string HandOverAreaName;
// The registered message's identifier (0: not registered, nothing is received).
extern UINT AppMessageId;
// The process's own command line, kept at start, the folder it started in and its own path.
extern std::string SavedCommandLine;
extern std::string SavedWorkingFolder;
extern std::string SavedProgramPath;
// The command line last handed over, read by the main window.
extern std::string ReceivedCommandLine;

// A line taken from the area, under the token of the start that put it (0: put by none).
struct TTakenLine {
  THandedLine Line;
  std::uint64_t Token = 0;
};

// A component for the hand-over area (neither created nor opened yet).
std::unique_ptr<TShMem> MakeHandOverArea();
// Whether the text and its NUL fit the area's text.
bool FitsHandOver(const std::string& Text);
// Puts the line's text (which must fit) into the area: the 1024 bytes are the text, its NUL
// and zeros; beyond them the folder it was typed in and the program it started. False when
// the mutex did not come within the bound or no view could be mapped.
bool WriteHandOverText(TShMem& Area, const THandedLine& Line, DWORD LockMs = HandOverLockMs);
// The receiver's side: opens the area, takes its line (its text cut at the first NUL, at most
// 1024 characters, and where it was typed) with its token, and empties it. Empty when the area
// cannot be opened, owned or mapped.
TTakenLine TakeHandedLine();
std::string TakeHandOverText();
// The running instance has begun the run of a line it took, or that run has ended.
void MarkHandOverBegun(std::uint64_t Token);
void MarkHandOverDone(std::uint64_t Token);

// A later start's side, in two calls around its broadcast. Puts the line (whose text must fit)
// into the area once the area holds no other start's line, waiting at most Seconds on the
// clock, under a token no other start of this area is given; 0 when it could not, or when the
// running instance is closing.
std::uint64_t PutHandOverText(TShMem& Area, const THandedLine& Line, TClock& Clock,
                              double Seconds = HandOverTakeSeconds);
// Waits at most Seconds for the running instance to take the line of that token; when it has
// not, or the instance is closing, takes the line back (false), so it never runs after its
// start has said it was not handed over or has run it itself.
bool HandOverTaken(TShMem& Area, std::uint64_t Token, TClock& Clock, double Seconds = HandOverTakeSeconds);

// What became of a line the running instance took.
enum class THandedLineEnd {
  Done,       // its run ended there
  GivenBack,  // the instance closed, or ended, before it began it: its start runs it
  NotDone,    // the instance was closed, or ended, while the line waited or ran: it was not done
};
// After HandOverTaken: waits, as long as the instance runs, for the line of that token to be
// done there or left.
THandedLineEnd WaitForHandedLine(TShMem& Area, std::uint64_t Token, TClock& Clock);

// How a closing instance leaves the lines it took and has not done.
enum class TLinesLeft : std::uint64_t {
  GivenBack = 1,  // those not begun go back to their starts (a quit)
  NotDone = 2,    // none is done (a close by the user, the session's end)
};
// The running instance takes no more lines: marked in the area it holds, or in the program's
// area opened by its name. The first mark holds.
void MarkInstanceClosing(TShMem& Area, TLinesLeft Left);
void MarkHandOverClosing(TLinesLeft Left);
// Whether the instance that holds the area is closing.
bool InstanceClosing(TShMem& Area);

// The running instance's ownership ("<area name>_Instance"), held from its start until it has
// written its last file.
class TInstanceOwnership {
 public:
  TInstanceOwnership();
  ~TInstanceOwnership();
  TInstanceOwnership(const TInstanceOwnership&) = delete;
  TInstanceOwnership& operator=(const TInstanceOwnership&) = delete;

 private:
  HANDLE mutex_;
};
// Waits until no instance holds the ownership (it gave it up, or it ended in any way).
void WaitForInstanceEnd();
