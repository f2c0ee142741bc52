// The program's own path and the folder it was started in, as the program's code page spells
// them: every file name the program reads and keeps is in that code page. A name with a letter
// the code page lacks would come as "?" (or as a letter like it, another file's), so it is
// none here, and what would be taken from it is refused where it is used.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The process's current folder; empty where the system gives none that fits a path, or the
// code page cannot spell it.
std::string CurrentFolderName();
// The program's executable path; empty likewise.
std::string ProgramPathName();

// Texts that may hold any name, in the code page with each letter it lacks as "?", which no
// file's name holds: the system's own conversion gives the letter most like it instead (a
// name "t\u0151st" would open "tost"), another file's.
// The process's command line.
std::string CommandLineText();
// A variable of the process's environment, none when it is not set.
std::optional<std::string> EnvironmentText(const std::string& Name);

// A registry value of text (REG_SZ, REG_EXPAND_SZ) as the registry keeps it, every letter;
// none when it is not there or of another type.
std::optional<std::wstring> RegistryText(HKEY Key, const std::string& Name);
// Writes it so (REG_SZ); false when the registry refuses.
bool WriteRegistryText(HKEY Key, const std::string& Name, const std::wstring& Text);
