// Runs a program and plays its user for unattended end-to-end runs: every message box the
// program shows is printed ("box: caption: text", line breaks as " / ") and answered with
// its default button. Optionally, once a box of a given caption has been answered, it saves
// the FLASH image as a user does (File "Save HEX" by its key, Ctrl+S, then the save dialog
// filled in, and filled in again while it stays), and once the dialog has closed and the file
// is there, starts another program (a later start that hands over) and waits for it.
//
// For saves that do not finish: --hold keeps a file open for the program's run, so its move
// over that file waits; --kill-at ends the program (status 9) the moment a file matching the
// pattern appears, and prints the name and the program's id; --driver-id (again for each
// pattern) gives the copies matching the pattern ("<name>.~<id>.ready") the id of the driver,
// a program that runs while the program does, as Wine hands a dead program's id to another.
//
//   box_driver [--save FILE --after CAPTION [--then COMMAND]] [--hold FILE] [--kill-at PATTERN]
//              [--driver-id PATTERN]... -- PROGRAM [ARGS...]
//
// The program's command line is the arguments after "--", joined by blanks. The exit status
// is the program's, or 2 when nothing has happened for five minutes (it is ended then): the
// limit counts from the last box, save or later start, so a busy machine's slow starts and
// dialogs add up without tripping it, and only a program that hangs meets it.
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr DWORD QuietLimitMs = 300000;
constexpr DWORD LookEveryMs = 50;
// The program's move over a held file is tried again for a second: well within that.
constexpr DWORD LookForKillEveryMs = 5;
constexpr UINT KilledStatus = 9;
constexpr int MessageTextId = 0xFFFF;          // the static control holding a message box's text
constexpr int SaveNameIds[] = {0x47C, 0x480};  // the save dialog's file name: combo, or edit

struct TOptions {
  std::string SaveFile, After, Then, Hold, KillAt, Program;
  std::vector<std::string> DriverId;
};

// The arguments after "--" joined by blanks as they stand: quotes inside them stay, so
// "-F\"name\"" reaches the program as -F"name".
std::string ProgramLine(int First, int argc, char** argv) {
  std::string line;
  for (int i = First; i < argc; ++i) line += (line.empty() ? "" : " ") + std::string(argv[i]);
  return line;
}

TOptions ReadOptions(int argc, char** argv) {
  TOptions options;
  int i = 1;
  for (; i + 1 < argc && std::string(argv[i]) != "--"; i += 2) {
    const std::string name = argv[i];
    if (name == "--save") options.SaveFile = argv[i + 1];
    else if (name == "--after") options.After = argv[i + 1];
    else if (name == "--then") options.Then = argv[i + 1];
    else if (name == "--hold") options.Hold = argv[i + 1];
    else if (name == "--kill-at") options.KillAt = argv[i + 1];
    else if (name == "--driver-id") options.DriverId.push_back(argv[i + 1]);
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

// The visible top-level windows of the process.
std::vector<HWND> WindowsOf(DWORD Process) {
  struct TSearch {
    DWORD Process;
    std::vector<HWND> Found;
  } search{Process, {}};
  EnumWindows(
      [](HWND Window, LPARAM Data) -> BOOL {
        auto& s = *reinterpret_cast<TSearch*>(Data);
        DWORD owner = 0;
        GetWindowThreadProcessId(Window, &owner);
        if (owner == s.Process && IsWindowVisible(Window)) s.Found.push_back(Window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// A button pressed as its click reports it to the dialog.
void Press(HWND Dialog, int Id) {
  PostMessageA(Dialog, WM_COMMAND, MAKEWPARAM(Id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(Dialog, Id)));
}

int DefaultButton(HWND Dialog) {
  const LRESULT id = SendMessageA(Dialog, DM_GETDEFID, 0, 0);
  return HIWORD(id) == DC_HASDEFID ? LOWORD(id) : IDOK;
}

HWND SaveNameControl(HWND Dialog) {
  for (const int id : SaveNameIds)
    if (HWND control = GetDlgItem(Dialog, id)) return control;
  return nullptr;
}

// Ctrl+S as the keyboard gives it, to the program's main window brought to the front.
void PressCtrlS(DWORD Process) {
  for (HWND window : WindowsOf(Process)) {
    if (ClassOf(window) != "TForm_MAIN") continue;
    SetForegroundWindow(window);
    INPUT keys[4] = {};
    const WORD codes[4] = {VK_CONTROL, 'S', 'S', VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
      keys[i].type = INPUT_KEYBOARD;
      keys[i].ki.wVk = codes[i];
      keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(4, keys, sizeof(INPUT));
  }
}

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

void Start(const std::string& CommandLine, PROCESS_INFORMATION& Info) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  std::string line = CommandLine;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &Info))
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

struct TSaveTask {
  bool Due = false, Asked = false, Filled = false, ThenStarted = false;
  DWORD AskedAt = 0, FilledAt = 0;
};

// The dialog shows before it has set itself up, and a name typed or OK pressed then can be
// lost (under load it stayed open for good): while it stays, it is filled in again.
constexpr DWORD FillAgainAfterMs = 2000;

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = ReadOptions(argc, argv);
  // Shares reading and writing, not deletion: a move over the file waits for it on every system.
  HANDLE held = options.Hold.empty()
                    ? INVALID_HANDLE_VALUE
                    : CreateFileA(options.Hold.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (!options.Hold.empty() && held == INVALID_HANDLE_VALUE)
    std::printf("cannot hold %s (%lu)\n", options.Hold.c_str(), GetLastError());
  for (const std::string& pattern : options.DriverId) GiveCopiesId(pattern, GetCurrentProcessId());
  PROCESS_INFORMATION program{};
  Start(options.Program, program);
  if (!program.hProcess) return 2;
  TSaveTask save;
  std::set<HWND> answered;
  DWORD lastEvent = GetTickCount();
  const DWORD lookEvery = options.KillAt.empty() ? LookEveryMs : LookForKillEveryMs;
  while (WaitForSingleObject(program.hProcess, lookEvery) == WAIT_TIMEOUT) {
    if (!options.KillAt.empty()) {
      const std::vector<std::string> found = Matching(options.KillAt);
      if (!found.empty()) {
        TerminateProcess(program.hProcess, KilledStatus);
        WaitForSingleObject(program.hProcess, INFINITE);
        std::printf("killed at %s, the program's id %lu\n", found[0].c_str(), program.dwProcessId);
        break;
      }
    }
    if (GetTickCount() - lastEvent > QuietLimitMs) {
      std::printf("the program did not end; ended by the driver\n");
      TerminateProcess(program.hProcess, 2);
      return 2;
    }
    for (HWND window : WindowsOf(program.dwProcessId)) {
      if (ClassOf(window) != "#32770") continue;
      if (HWND name = SaveNameControl(window)) {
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
      if (!text || !answered.insert(window).second) continue;
      const std::string caption = TextOf(window);
      std::printf("box: %s: %s\n", caption.c_str(), OneLine(TextOf(text)).c_str());
      std::fflush(stdout);
      Press(window, DefaultButton(window));
      lastEvent = GetTickCount();
      if (!options.SaveFile.empty() && caption == options.After) save.Due = true;
    }
    // The later start only once the dialog has gone and the file is there: the save is done.
    if (save.Filled && !save.ThenStarted && !options.Then.empty() && !SaveDialogShown(program.dwProcessId) &&
        GetFileAttributesA(options.SaveFile.c_str()) != INVALID_FILE_ATTRIBUTES) {
      save.ThenStarted = true;
      std::printf("later start: %s\n", OneLine(options.Then).c_str());
      std::fflush(stdout);
      StartAndWait(options.Then);
      lastEvent = GetTickCount();
    }
    // The shortcut does nothing while an operation keeps the File menu disabled: asked again.
    if (save.Due && !save.Filled && (!save.Asked || GetTickCount() - save.AskedAt > 2000)) {
      PressCtrlS(program.dwProcessId);
      save.Asked = true;
      save.AskedAt = GetTickCount();
    }
  }
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  DWORD code = 0;
  GetExitCodeProcess(program.hProcess, &code);
  std::printf("exit %lu\n", code);
  return static_cast<int>(code);
}
