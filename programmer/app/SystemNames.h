// The program's own path and the folder it was started in, as the program's code page spells
// them: every file name the program reads and keeps is in that code page. A name with a letter
// the code page lacks would come as "?" (or as a letter like it, another file's), so it is
// none here, and what would be taken from it is refused where it is used.
#pragma once

#include <string>

// The process's current folder; empty where the system gives none that fits a path, or the
// code page cannot spell it.
std::string CurrentFolderName();
// The program's executable path; empty likewise.
std::string ProgramPathName();
