// Path texts and files: backslash and extension handling, absolute-path and UNC tests (text
// only, no system call), and on Windows file existence, module names and fixed version
// information. Failures give empty texts or false, never exceptions, except where a routine
// says so.
#pragma once

#include <string>
#include <string_view>

// The path when it ends with "\", else the path and "\" ("\" for an empty path).
std::string EnsureTrailingBackslash(std::string_view path);
std::string StripTrailingBackslash(std::string_view path);
// The path with the extension (a "." added when missing) unless either is empty or the path
// already has that extension in any letter case; a final bare "." of the path is replaced.
std::string AttachExtension(std::string_view path, std::string_view extension);
// A UNC path, or a drive letter, ":" and "\" (also behind the "\\.\" device prefix).
bool IsRootedPath(std::string_view path);
// "\\machine\share..." or "\\?\UNC\machine\share...": a machine name of letters, digits,
// "-", "." and "_" with at least one non-digit; a share name without " ' * + , / : ; < = > ? [ ] |.
bool IsUncPath(std::string_view path);

#ifdef _WIN32
#include <windows.h>

bool RegularFileExists(const std::string& name);
// The module's full file name, however long.
std::string ModuleFileName(HMODULE module);
// True and the 52-byte VS_FIXEDFILEINFO when the file's version resource has one.
bool ReadFixedVersionInfo(const std::string& fileName, VS_FIXEDFILEINFO& info);
#endif
