// Runs a program and plays its user for unattended end-to-end runs: every message box the
// program shows is printed ("box: caption: text", line breaks as " / ") and answered as a user
// answers it: Enter, to the control that has the focus (the box's default button), or, for a
// box whose text holds a given text, another key a user may press (Escape, Alt+F4, the X, Space
// on the focused button, or Tab to the next one and Space), printed as "answered by KEY".
// Optionally, once a box of a given caption has been answered, it saves the FLASH image as a
// user does (File "Save HEX" by its key, Ctrl+S, then the save dialog filled in, and filled in
// again while it stays), and once the dialog has closed and the file is there, starts another
// program (a later start that hands over) and waits for it. Optionally too, it starts other
// programs (later starts, side by side) at given times after the program started, or after a
// given number of the programs it started have ended (a start that hands its line over ends
// once the running instance has done it), or after a given number of later starts have handed
// their lines over (each start's broadcast of the program's message, which it sends once its
// line is in the hand-over area, is heard by a hidden window of the driver's), or once the
// program's main window has gone while the program still runs (it writes its last files),
// printing each one's exit status ("later exit N: COMMAND"); it may hold the first box whose
// text holds a given text open until every later start has handed its line over or ended (a
// line handed to a run whose box is held waits for that run), the later starts then timed from
// that box's showing, and for as long as a given file is there (--hold-while: a script does
// meanwhile what another program might, and removes the file), or time them from the
// main window's showing (--from-show: a later start comes at a given moment of the program's
// run, whatever its start cost); and it closes the main window once a box whose caption or text
// holds a given text shows ("Read Time", a time box's caption, as well as "Differences found"),
// the moment the main window shows, or a given time after it shows (--close-after MS):
// by a WM_CLOSE posted (while a box waits: the default), or as a user does once the box is
// answered, by the title bar's X (its SC_CLOSE) or by Alt+F4 (the key the window gets), each
// arriving before whatever the program does after the box; or by the session's end, as the
// system ends it (WM_QUERYENDSESSION, then WM_ENDSESSION, sent to the main window).
//
// Once a box whose caption or text holds a given text has been answered, it may press a key with
// Alt on the main window as the keyboard gives it (--alt-after TEXT LETTER: Alt+W, a Write by
// hand after a start's box), or keys one after another (--keys-after TEXT KEYS: "alt+d home
// enter" drops the chip list and takes its first chip, "f10 enter f 2" chooses the FLASH
// history's second entry), each once the window is enabled again, in the order their boxes
// came. The save below waits for them. (Another process's menu cannot be read under Wine: its
// items are chosen by the keys a user would press.)
//
// The save dialog's name box is printed as it first shows ("the save dialog offers: NAME"). A
// dialog that stays after a box answered over it (the question before a file is replaced,
// answered No) is cancelled, not filled in again.
//
// For saves that do not finish: --hold-file keeps a file open for the program's run, so its
// move over that file waits; --kill-at ends the program (status 9) the moment a file matching
// the pattern appears, and prints the name and the program's id; --driver-id (again for each
// pattern) gives the copies matching the pattern ("<name>.~<id>.ready") the id of the driver,
// a program that runs while the program does, as Wine hands a dead program's id to another.
//
//   box_driver [--save FILE --after CAPTION [--then COMMAND]] [--hold TEXT [--hold-while FILE]] [--answer KEY TEXT]
//              [--later MS COMMAND]...
//              [--once-ended N COMMAND]... [--once-handed N COMMAND]... [--from-show] [--when-closed COMMAND]
//              [--close-at TEXT | --close-at-show | --close-after MS]
//              [--close-by message|x|alt-f4|session] [--alt-after TEXT LETTER]... [--keys-after TEXT KEYS]...
//              [--hold-file FILE] [--kill-at PATTERN] [--driver-id PATTERN]... -- PROGRAM [ARGS...]
//
// The program's command line is the arguments after "--", joined by blanks; a %NAME% in it, or
// in a later start's, is the environment variable's text in its own letters. The exit status
// is the program's, or 2 when nothing has happened for five minutes (it is ended then): the
// limit counts from the last box, save or later start, so a busy machine's slow starts and
// dialogs add up without tripping it, and only a program that hangs meets it.
#include "box_keys.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr DWORD QuietLimitMs = 300000;
constexpr DWORD LookEveryMs = 50;
// The program's move over a held file is tried again for a second: well within that.
constexpr DWORD LookForKillEveryMs = 5;
constexpr UINT KilledStatus = 9;
constexpr int MessageTextId = 0xFFFF;          // the static control holding a message box's text
constexpr int SaveNameIds[] = {0x47C, 0x480};  // the save dialog's file name: combo, or edit

// The keys the user presses on the main window once a box whose caption or text holds After has
// been answered.
struct TUserAction {
  std::string After, Keys;
};

// A later start: due once AfterMs have passed, AfterEnded of the programs started before it
// have ended and AfterHanded later starts have handed their lines over.
struct TLater {
  DWORD AfterMs;
  int AfterEnded;
  std::string Command;
  int AfterHanded = 0;
};

struct TOptions {
  std::string SaveFile, After, Then, Program;
  std::string Hold, HoldWhile, CloseAt, CloseBy = "message", WhenClosed;
  std::vector<TUserAction> Actions;
  test_support::TBoxKey Answer = test_support::TBoxKey::Enter;
  std::string AnswerAt;
  bool CloseAtShow = false;
  bool FromShow = false;
  std::optional<DWORD> CloseAfterMs;
  std::vector<TLater> Later;
  std::string HoldFile, KillAt;
  std::vector<std::string> DriverId;
};

// The arguments after "--" joined by blanks as they stand: quotes inside them stay, so
// "-F\"name\"" reaches the program as -F"name".
std::string ProgramLine(int First, int argc, char** argv) {
  std::string line;
  for (int i = First; i < argc; ++i) line += (line.empty() ? "" : " ") + std::string(argv[i]);
  return line;
}

DWORD Milliseconds(const char* Text) { return static_cast<DWORD>(std::strtoul(Text, nullptr, 10)); }

test_support::TBoxKey BoxKeyNamed(const std::string& Name) {
  for (const test_support::TBoxKeyName& key : test_support::BoxKeyNames)
    if (Name == key.Name) return key.Key;
  std::printf("box_driver: no key to answer a box named %s\n", Name.c_str());
  std::exit(2);
}

// Each option and the arguments it takes.
struct TOptionRow {
  const char* Name;
  int Arguments;
  void (*Take)(TOptions& Options, char** Argument);
};
const TOptionRow OptionRows[] = {
    {"--save", 1, [](TOptions& o, char** a) { o.SaveFile = a[0]; }},
    {"--after", 1, [](TOptions& o, char** a) { o.After = a[0]; }},
    {"--then", 1, [](TOptions& o, char** a) { o.Then = a[0]; }},
    {"--hold", 1, [](TOptions& o, char** a) { o.Hold = a[0]; }},
    {"--hold-while", 1, [](TOptions& o, char** a) { o.HoldWhile = a[0]; }},
    {"--answer", 2,
     [](TOptions& o, char** a) {
       o.Answer = BoxKeyNamed(a[0]);
       o.AnswerAt = a[1];
     }},
    {"--later", 2,
     [](TOptions& o, char** a) {
       o.Later.push_back({Milliseconds(a[0]), 0, a[1]});
     }},
    {"--once-ended", 2,
     [](TOptions& o, char** a) {
       o.Later.push_back({0, std::atoi(a[0]), a[1]});
     }},
    {"--once-handed", 2,
     [](TOptions& o, char** a) {
       o.Later.push_back({0, 0, a[1], std::atoi(a[0])});
     }},
    {"--close-at", 1, [](TOptions& o, char** a) { o.CloseAt = a[0]; }},
    {"--alt-after", 2,
     [](TOptions& o, char** a) {
       o.Actions.push_back({a[0], std::string("alt+") + a[1]});
     }},
    {"--keys-after", 2,
     [](TOptions& o, char** a) {
       o.Actions.push_back({a[0], a[1]});
     }},
    {"--close-at-show", 0, [](TOptions& o, char**) { o.CloseAtShow = true; }},
    {"--close-after", 1, [](TOptions& o, char** a) { o.CloseAfterMs = Milliseconds(a[0]); }},
    {"--from-show", 0, [](TOptions& o, char**) { o.FromShow = true; }},
    {"--when-closed", 1, [](TOptions& o, char** a) { o.WhenClosed = a[0]; }},
    {"--close-by", 1, [](TOptions& o, char** a) { o.CloseBy = a[0]; }},
    {"--hold-file", 1, [](TOptions& o, char** a) { o.HoldFile = a[0]; }},
    {"--kill-at", 1, [](TOptions& o, char** a) { o.KillAt = a[0]; }},
    {"--driver-id", 1, [](TOptions& o, char** a) { o.DriverId.push_back(a[0]); }},
};

TOptions ReadOptions(int argc, char** argv) {
  TOptions options;
  int i = 1;
  while (i < argc && std::string(argv[i]) != "--") {
    const TOptionRow* row = nullptr;
    for (const TOptionRow& r : OptionRows)
      if (argv[i] == std::string(r.Name)) row = &r;
    if (!row || i + row->Arguments >= argc) {
      std::printf("box_driver: unknown option or missing argument: %s\n", argv[i]);
      std::exit(2);
    }
    row->Take(options, argv + i + 1);
    i += 1 + row->Arguments;
  }
  options.Program = ProgramLine(i + 1, argc, argv);
  return options;
}

std::string TextOf(HWND Window) {
  char text[4096] = {};
  SendMessageA(Window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

std::string ClassOf(HWND Window) {
  char name[256] = {};
  GetClassNameA(Window, name, sizeof name);
  return name;
}

std::string OneLine(std::string Text) {
  for (std::size_t at; (at = Text.find("\r\n")) != std::string::npos;) Text.replace(at, 2, " / ");
  return Text;
}

// The top-level windows of the process, the visible ones only unless asked for all.
std::vector<HWND> WindowsOf(DWORD Process, bool Hidden = false) {
  struct TSearch {
    DWORD Process;
    bool Hidden;
    std::vector<HWND> Found;
  } search{Process, Hidden, {}};
  EnumWindows(
      [](HWND Window, LPARAM Data) -> BOOL {
        auto& s = *reinterpret_cast<TSearch*>(Data);
        DWORD owner = 0;
        GetWindowThreadProcessId(Window, &owner);
        if (owner == s.Process && (s.Hidden || IsWindowVisible(Window))) s.Found.push_back(Window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// A button pressed as its click reports it to the dialog.
void Press(HWND Dialog, int Id) {
  PostMessageA(Dialog, WM_COMMAND, MAKEWPARAM(Id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(Dialog, Id)));
}

HWND SaveNameControl(HWND Dialog) {
  for (const int id : SaveNameIds)
    if (HWND control = GetDlgItem(Dialog, id)) return control;
  return nullptr;
}

std::vector<HWND> MainWindowsOf(DWORD Process, bool Hidden = false) {
  std::vector<HWND> main;
  for (HWND window : WindowsOf(Process, Hidden))
    if (ClassOf(window) == "TForm_MAIN") main.push_back(window);
  return main;
}

// ALT held (the context bit) and the key's first press.
constexpr LPARAM AltF4Data = 1 | LPARAM{0x3E} << 16 | LPARAM{1} << 29;

// The ways a user closes the main window, each as the window receives it. A WM_CLOSE posted
// reaches it while a box waits; the X and Alt+F4 act only on an enabled window, so they are
// posted once the box's answer is: the box's end enables the window before they arrive.
// The session's end is sent, as the system sends it: the query, then the end, which the
// program answers by ending (or the system ends it).
struct TCloseWay {
  const char* Name;
  UINT Message;
  WPARAM WParam;
  LPARAM LParam;
  bool AfterAnswer;
  bool Session = false;
};
constexpr TCloseWay CloseWays[] = {
    {"message", WM_CLOSE, 0, 0, false},
    {"x", WM_SYSCOMMAND, SC_CLOSE, 0, true},
    {"alt-f4", WM_SYSKEYDOWN, VK_F4, AltF4Data, true},
    {"session", WM_ENDSESSION, TRUE, 0, false, true},
};

const TCloseWay* CloseWayNamed(const std::string& Name) {
  for (const TCloseWay& way : CloseWays)
    if (Name == way.Name) return &way;
  std::printf("box_driver: no way to close named %s\n", Name.c_str());
  std::exit(2);
}

void EndSession(HWND Main) {
  constexpr UINT AnswerMs = 10000;
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(Main, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, AnswerMs, &answer);
  std::printf("the session ends (the program answered %s)\n", answer ? "yes" : "no");
  std::fflush(stdout);
  SendMessageTimeoutA(Main, WM_ENDSESSION, answer ? TRUE : FALSE, 0, SMTO_NORMAL, AnswerMs, &answer);
}

void CloseMainWindows(DWORD Process, const TCloseWay& Way) {
  for (HWND main : MainWindowsOf(Process, true)) {
    if (Way.Session) EndSession(main);
    else PostMessageA(main, Way.Message, Way.WParam, Way.LParam);
  }
}

// The keys a name stands for, as a chord's parts are written ("alt", "home", "w").
struct TKeyName {
  const char* Name;
  WORD Key;
};
// One key a row.
// clang-format off
constexpr TKeyName KeyNames[] = {
    {"alt", VK_MENU},
    {"ctrl", VK_CONTROL},
    {"shift", VK_SHIFT},
    {"enter", VK_RETURN},
    {"escape", VK_ESCAPE},
    {"tab", VK_TAB},
    {"home", VK_HOME},
    {"end", VK_END},
    {"up", VK_UP},
    {"down", VK_DOWN},
    {"left", VK_LEFT},
    {"right", VK_RIGHT},
    {"f10", VK_F10},
};
// clang-format on

WORD KeyNamed(const std::string& Name) {
  for (const TKeyName& key : KeyNames)
    if (Name == key.Name) return key.Key;
  if (Name.size() == 1 && std::isalnum(static_cast<unsigned char>(Name[0])))
    return static_cast<WORD>(std::toupper(static_cast<unsigned char>(Name[0])));
  std::printf("box_driver: no key named %s\n", Name.c_str());
  std::exit(2);
}

// Chords one after another ("alt+d home enter"), as the keyboard gives them, to the program's
// main window brought to the front: each chord's keys pressed in order, released in reverse.
void PressKeys(DWORD Process, const std::string& Chords) {
  std::vector<INPUT> keys;
  std::size_t at = 0;
  while (at < Chords.size()) {
    std::size_t end = Chords.find(' ', at);
    if (end == std::string::npos) end = Chords.size();
    std::vector<WORD> chord;
    for (std::size_t part = at; part < end;) {
      std::size_t plus = Chords.find('+', part);
      if (plus == std::string::npos || plus > end) plus = end;
      chord.push_back(KeyNamed(Chords.substr(part, plus - part)));
      part = plus + 1;
    }
    for (std::size_t i = 0; i < 2 * chord.size(); ++i) {
      INPUT key{};
      key.type = INPUT_KEYBOARD;
      key.ki.wVk = i < chord.size() ? chord[i] : chord[2 * chord.size() - 1 - i];
      key.ki.dwFlags = i < chord.size() ? 0 : KEYEVENTF_KEYUP;
      keys.push_back(key);
    }
    at = end + 1;
  }
  for (HWND window : MainWindowsOf(Process)) {
    SetForegroundWindow(window);
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
  }
}

// The line with each %NAME% taken from the environment in its own letters: a line the driver's
// code page cannot spell (a folder or a file named so) comes through a variable, and the
// program gets it as the system gives a line typed so.
std::wstring Expanded(const std::string& CommandLine) {
  std::wstring wide(CommandLine.size() + 1, L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_ACP, 0, CommandLine.c_str(), -1, wide.data(), static_cast<int>(wide.size()))));
  std::wstring expanded(ExpandEnvironmentStringsW(wide.c_str(), nullptr, 0), L'\0');
  ExpandEnvironmentStringsW(wide.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
  return expanded;
}

void Start(const std::string& CommandLine, PROCESS_INFORMATION& Info) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::wstring line = Expanded(CommandLine);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &Info))
    std::printf("cannot start %s (%lu)\n", CommandLine.c_str(), GetLastError());
}

void StartAndWait(const std::string& CommandLine) {
  PROCESS_INFORMATION then{};
  Start(CommandLine, then);
  if (!then.hProcess) return;
  WaitForSingleObject(then.hProcess, QuietLimitMs);
  CloseHandle(then.hProcess);
  CloseHandle(then.hThread);
}

bool SaveDialogShown(DWORD Process) {
  for (HWND window : WindowsOf(Process))
    if (ClassOf(window) == "#32770" && SaveNameControl(window)) return true;
  return false;
}

bool BoxShown(DWORD Process) {
  for (HWND window : WindowsOf(Process))
    if (ClassOf(window) == "#32770" && !SaveNameControl(window) && GetDlgItem(window, MessageTextId)) return true;
  return false;
}

struct TSaveTask {
  bool Due = false, Asked = false, Seen = false, Filled = false, Questioned = false, Cancelled = false;
  bool ThenStarted = false;
  DWORD AskedAt = 0, FilledAt = 0;
};

// The broadcasts of the program's hand-over message from other processes than the program: each
// is a later start whose line is in the hand-over area. The program's own, at its start, is not.
struct THandOvers {
  UINT Message = RegisterWindowMessageA("8051-Dare App Msg");
  DWORD Program = 0;
  int Heard = 0;
};
THandOvers HandOvers;

LRESULT CALLBACK ListenerProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message != HandOvers.Message || !Message) return DefWindowProcA(Window, Message, WParam, LParam);
  DWORD from = 0;
  GetWindowThreadProcessId(reinterpret_cast<HWND>(WParam), &from);
  if (from != HandOvers.Program) ++HandOvers.Heard;
  return 0;
}

// A hidden top-level window, which broadcasts reach as they reach the program's.
void ListenForHandOvers() {
  WNDCLASSA listener{};
  listener.lpfnWndProc = &ListenerProc;
  listener.hInstance = GetModuleHandleA(nullptr);
  listener.lpszClassName = "box_driver hand-over listener";
  RegisterClassA(&listener);
  CreateWindowExA(0, listener.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, listener.hInstance, nullptr);
}

void HearHandOvers() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// The held box and the later starts timed from its showing (from the program's start when no
// box is held); Started and Ended count the later starts started and ended.
struct TLaterStarts {
  std::vector<TLater> Due;
  std::vector<std::pair<std::string, PROCESS_INFORMATION>> Running;
  HWND Held = nullptr;
  DWORD From = 0;
  bool Timing = false;
  int Started = 0;
  int Ended = 0;

  // ProgramEnded: whether the program itself has ended, which counts too.
  void StartThoseDue(bool ProgramEnded) {
    if (!Timing) return;
    for (auto later = Due.begin(); later != Due.end();) {
      if (GetTickCount() - From < later->AfterMs || Ended + (ProgramEnded ? 1 : 0) < later->AfterEnded ||
          HandOvers.Heard < later->AfterHanded) {
        ++later;
        continue;
      }
      std::printf("later start: %s\n", OneLine(later->Command).c_str());
      std::fflush(stdout);
      PROCESS_INFORMATION info{};
      Start(later->Command, info);
      if (info.hProcess) Running.emplace_back(later->Command, info);
      ++Started;
      later = Due.erase(later);
    }
  }
  // The boxes of the program and of the later starts (one of them may be the running instance).
  std::vector<HWND> WindowsOfAll(DWORD Program) const {
    std::vector<HWND> windows = WindowsOf(Program);
    for (const auto& running : Running)
      for (HWND window : WindowsOf(running.second.dwProcessId)) windows.push_back(window);
    return windows;
  }
  // Every later start is started, and has handed its line over or ended.
  bool AllHandedOver() const { return Due.empty() && (Running.empty() || HandOvers.Heard >= Started); }
  // Prints the status of each that has ended; with Wait, waits for all of them.
  void ReportEnded(bool Wait) {
    for (auto running = Running.begin(); running != Running.end();) {
      if (WaitForSingleObject(running->second.hProcess, Wait ? QuietLimitMs : 0) == WAIT_TIMEOUT) {
        ++running;
        continue;
      }
      DWORD code = 0;
      GetExitCodeProcess(running->second.hProcess, &code);
      std::printf("later exit %lu: %s\n", code, OneLine(running->first).c_str());
      std::fflush(stdout);
      CloseHandle(running->second.hProcess);
      CloseHandle(running->second.hThread);
      running = Running.erase(running);
      ++Ended;
    }
  }
};

// The full names of the files a wildcard pattern matches.
std::vector<std::string> Matching(const std::string& Pattern) {
  const std::string folder = Pattern.substr(0, Pattern.find_last_of('\\') + 1);
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(Pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(folder + entry.cFileName);
  while (FindNextFileA(search, &entry));
  FindClose(search);
  return names;
}

// "<name>.~<id>.<state>" renamed "<name>.~<Id>.<state>".
void GiveCopiesId(const std::string& Pattern, DWORD Id) {
  for (const std::string& copy : Matching(Pattern)) {
    const std::size_t mark = copy.rfind(".~"), end = copy.find('.', mark + 2);
    if (mark == std::string::npos || end == std::string::npos) continue;
    const std::string renamed = copy.substr(0, mark + 2) + std::to_string(Id) + copy.substr(end);
    if (MoveFileA(copy.c_str(), renamed.c_str())) std::printf("given the driver's id: %s\n", renamed.c_str());
    else std::printf("cannot rename %s (%lu)\n", copy.c_str(), GetLastError());
  }
  std::fflush(stdout);
}

// The dialog shows before it has set itself up, and a name typed or OK pressed then can be
// lost (under load it stayed open for good): while it stays, it is filled in again.
constexpr DWORD FillAgainAfterMs = 2000;

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = ReadOptions(argc, argv);
  PROCESS_INFORMATION program{};
  ListenForHandOvers();
  Start(options.Program, program);
  if (!program.hProcess) return 2;
  HandOvers.Program = program.dwProcessId;
  // Shares reading and writing, not deletion: a move over the file waits for it on every system.
  HANDLE held = options.HoldFile.empty()
                    ? INVALID_HANDLE_VALUE
                    : CreateFileA(options.HoldFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (!options.HoldFile.empty() && held == INVALID_HANDLE_VALUE)
    std::printf("cannot hold %s (%lu)\n", options.HoldFile.c_str(), GetLastError());
  for (const std::string& pattern : options.DriverId) GiveCopiesId(pattern, GetCurrentProcessId());
  TSaveTask save;
  TLaterStarts later{options.Later, {}, nullptr, GetTickCount(), options.Hold.empty() && !options.FromShow};
  std::set<HWND> answered;
  const TCloseWay* closeWay = CloseWayNamed(options.CloseBy);
  bool closeAfterAnswer = false;
  std::vector<TUserAction> actions = options.Actions, actionsDue;
  bool closeAtShow = options.CloseAtShow, mainShown = false, fromShow = options.FromShow;
  std::optional<DWORD> closeAfter = options.CloseAfterMs;
  bool closeTimed = false;  // at closeAt
  DWORD closeAt = 0;
  std::string whenClosed = options.WhenClosed;
  DWORD lastEvent = GetTickCount();
  // Later starts due or running after the program has ended (it may have handed over to one of
  // them, which became the running instance) keep the driver going.
  const bool timed = !options.KillAt.empty() || options.CloseAtShow || options.FromShow || options.CloseAfterMs;
  const DWORD lookEvery = timed ? LookForKillEveryMs : LookEveryMs;
  bool ended = false;
  while (!ended || !later.Due.empty() || !later.Running.empty()) {
    if (!ended) ended = WaitForSingleObject(program.hProcess, lookEvery) != WAIT_TIMEOUT;
    else Sleep(lookEvery);
    HearHandOvers();
    if (!ended && !options.KillAt.empty()) {
      const std::vector<std::string> found = Matching(options.KillAt);
      if (!found.empty()) {
        TerminateProcess(program.hProcess, KilledStatus);
        WaitForSingleObject(program.hProcess, INFINITE);
        std::printf("killed at %s, the program's id %lu\n", found[0].c_str(), program.dwProcessId);
        ended = true;
        continue;
      }
    }
    if (ended && !later.Timing) later.Due.clear();  // the box or window they were timed from never showed
    if (!ended && (closeAtShow || !whenClosed.empty() || fromShow || closeAfter)) {
      const bool shown = !MainWindowsOf(program.dwProcessId).empty();
      if (shown && std::exchange(closeAtShow, false)) {
        std::printf("closing the main window (%s) the moment it shows\n", closeWay->Name);
        std::fflush(stdout);
        CloseMainWindows(program.dwProcessId, *closeWay);
      }
      if (shown && std::exchange(fromShow, false)) {
        later.Timing = true;
        later.From = GetTickCount();
      }
      if (shown && closeAfter) {
        closeTimed = true;
        closeAt = GetTickCount() + *std::exchange(closeAfter, std::nullopt);
      }
      // Its windows gone, the program still runs: a later start now meets it writing its files.
      if (std::exchange(mainShown, mainShown || shown) && !shown && !whenClosed.empty()) {
        std::printf("the main window has gone, the program still runs\n");
        later.Due.push_back({0, 0, std::exchange(whenClosed, {})});
        later.Timing = true;
        later.From = GetTickCount();
      }
    }
    if (!ended && closeTimed && static_cast<LONG>(GetTickCount() - closeAt) >= 0) {
      std::printf("closing the main window (%s) %lu ms after it showed\n", closeWay->Name, *options.CloseAfterMs);
      std::fflush(stdout);
      CloseMainWindows(program.dwProcessId, *closeWay);
      closeTimed = false;
    }
    if (GetTickCount() - lastEvent > QuietLimitMs) {
      std::printf("the program did not end; ended by the driver\n");
      TerminateProcess(program.hProcess, 2);
      return 2;
    }
    const std::size_t dueBefore = later.Due.size();
    const int endedBefore = later.Ended;
    later.StartThoseDue(ended);
    later.ReportEnded(false);
    if (later.Due.size() != dueBefore || later.Ended != endedBefore) lastEvent = GetTickCount();
    for (HWND window : later.WindowsOfAll(program.dwProcessId)) {
      if (ClassOf(window) != "#32770") continue;
      if (HWND name = SaveNameControl(window)) {
        if (save.Asked && !std::exchange(save.Seen, true)) {
          std::printf("the save dialog offers: %s\n", TextOf(name).c_str());
          std::fflush(stdout);
        }
        if (save.Questioned) {
          if (!BoxShown(program.dwProcessId) && !std::exchange(save.Cancelled, true)) {
            Press(window, IDCANCEL);
            std::printf("the save dialog stayed after the question: cancelled\n");
            std::fflush(stdout);
            lastEvent = GetTickCount();
          }
          continue;
        }
        if (save.Asked && (!save.Filled || GetTickCount() - save.FilledAt > FillAgainAfterMs)) {
          SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(options.SaveFile.c_str()));
          Press(window, IDOK);
          if (save.Filled) std::printf("the save dialog stayed: filled in again\n");
          else std::printf("saved through the dialog as %s\n", options.SaveFile.c_str());
          std::fflush(stdout);
          save.Filled = true;
          save.FilledAt = GetTickCount();
          lastEvent = save.FilledAt;
        }
        continue;
      }
      HWND text = GetDlgItem(window, MessageTextId);
      if (!text) continue;
      const bool first = answered.insert(window).second;
      if (first) {
        const std::string caption = TextOf(window), said = OneLine(TextOf(text));
        std::printf("box: %s: %s\n", caption.c_str(), said.c_str());
        if (!options.SaveFile.empty() && caption == options.After) save.Due = true;
        if (save.Filled && SaveDialogShown(program.dwProcessId)) save.Questioned = true;
        for (auto action = actions.begin(); action != actions.end();) {
          if ((caption + ": " + said).find(action->After) == std::string::npos) {
            ++action;
            continue;
          }
          actionsDue.push_back(*action);
          action = actions.erase(action);
        }
        if (!options.CloseAt.empty() && (caption + ": " + said).find(options.CloseAt) != std::string::npos) {
          closeAfterAnswer = closeWay->AfterAnswer;
          std::printf("closing the main window (%s) %s\n", closeWay->Name,
                      closeAfterAnswer ? "once the box is answered" : "while the box waits");
          if (!closeAfterAnswer) CloseMainWindows(program.dwProcessId, *closeWay);
        }
        if (!options.Hold.empty() && !later.Timing && said.find(options.Hold) != std::string::npos) {
          std::printf("holding the box until the later starts have handed their lines over\n");
          later.Held = window;
          later.From = GetTickCount();
          later.Timing = true;
        }
        std::fflush(stdout);
      }
      if (window == later.Held) {
        const bool fileThere =
            !options.HoldWhile.empty() && GetFileAttributesA(options.HoldWhile.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!later.AllHandedOver() || fileThere) {
          if (fileThere) lastEvent = GetTickCount();
          continue;
        }
        std::printf("held box answered\n");
        std::fflush(stdout);
        later.Held = nullptr;
      } else if (!first) {
        continue;
      }
      const bool otherKey =
          !options.AnswerAt.empty() && OneLine(TextOf(text)).find(options.AnswerAt) != std::string::npos;
      if (otherKey) {
        std::printf("answered by %s\n", test_support::BoxKeyName(options.Answer));
        std::fflush(stdout);
      }
      test_support::AnswerBox(window, otherKey ? options.Answer : test_support::TBoxKey::Enter);
      if (std::exchange(closeAfterAnswer, false)) CloseMainWindows(program.dwProcessId, *closeWay);
      lastEvent = GetTickCount();
    }
    // The later start only once the dialog has gone and the file is there: the save is done (or,
    // the dialog cancelled after the question, left the file as it was).
    if (save.Filled && !save.ThenStarted && !options.Then.empty() && !SaveDialogShown(program.dwProcessId) &&
        GetFileAttributesA(options.SaveFile.c_str()) != INVALID_FILE_ATTRIBUTES) {
      save.ThenStarted = true;
      std::printf("later start: %s\n", OneLine(options.Then).c_str());
      std::fflush(stdout);
      StartAndWait(options.Then);
      lastEvent = GetTickCount();
    }
    // The keys once the box's answer has given the window back.
    if (!actionsDue.empty()) {
      const std::vector<HWND> main = MainWindowsOf(program.dwProcessId);
      if (!main.empty() && IsWindowEnabled(main.front())) {
        const TUserAction action = actionsDue.front();
        actionsDue.erase(actionsDue.begin());
        std::printf("pressing %s\n", action.Keys.c_str());
        std::fflush(stdout);
        PressKeys(program.dwProcessId, action.Keys);
        lastEvent = GetTickCount();
      }
    }
    // The shortcut does nothing while an operation keeps the File menu disabled: asked again.
    if (save.Due && actionsDue.empty() && !save.Filled && (!save.Asked || GetTickCount() - save.AskedAt > 2000)) {
      PressKeys(program.dwProcessId, "ctrl+s");
      save.Asked = true;
      save.AskedAt = GetTickCount();
    }
  }
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  later.ReportEnded(true);
  DWORD code = 0;
  GetExitCodeProcess(program.hProcess, &code);
  std::printf("exit %lu\n", code);
  return static_cast<int>(code);
}
