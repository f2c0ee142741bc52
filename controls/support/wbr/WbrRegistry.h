// Read-only registry access: keys are opened with KEY_READ only, values read as the system
// stores them (TRegistry of the class library reads by other rules), root keys named.
#pragma once

#include <windows.h>

#include <string>

#include "WbrBase.h"

class TStrings;

CLASSLIB_EXCEPTION(EWbrRegistryError, EWbrError)

// "HKEY_LOCAL_MACHINE" for the seven root keys; any other key as "$" and the 8 hexadecimal
// digits of its low 32 bits.
std::string RootKeyName(HKEY root);
// The part of keyPath opened below root: a leading "\" and a root name ("HKLM\...",
// "HKEY_LOCAL_MACHINE\...", case-sensitive) are dropped; a name of another root raises.
std::string SubKeyOf(HKEY root, const std::string& keyPath);
bool KeyExists(HKEY root, const std::string& keyPath);
// REG_SZ, REG_EXPAND_SZ and REG_BINARY values; a string's terminating zero is dropped, binary
// values stay whole. A string is read in UTF-16 and spelled in the code page with each letter
// it lacks as "?", which no file name holds. A value of another kind raises even without
// raiseErrors.
bool ReadStringValue(HKEY root, const std::string& keyPath, const std::string& name, std::string& text,
                     bool raiseErrors);
// The value, or def when it cannot be read; never raises.
std::string ReadStringOrDefault(HKEY root, const std::string& keyPath, const std::string& name, const std::string& def);
// Fills list with the key's sub-key names in enumeration order; false when the key's
// information cannot be read. A key that cannot be opened raises.
bool SubKeyNames(HKEY root, const std::string& keyPath, TStrings* list);
