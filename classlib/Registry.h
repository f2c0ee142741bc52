// The system registry (Windows only): TRegistry over one open key, and TRegistryIniFile,
// which gives the INI interface over a registry key (sections are subkeys, idents values).
#pragma once

#include <string>
#include <vector>

#include "IniFiles.h"

#ifdef _WIN32
#include <windows.h>

CLASSLIB_EXCEPTION(ERegistryException, Exception)

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData = rdUnknown;
  int DataSize = 0;
};

class TRegistry : public TObject {
  CLASSLIB_CLASS(TRegistry, TObject)
  explicit TRegistry(REGSAM access = KEY_ALL_ACCESS);
  ~TRegistry() override;

  HKEY RootKey() const { return rootKey_; }
  void SetRootKey(HKEY key);  // closes the current key
  HKEY CurrentKey() const { return currentKey_; }
  const std::string& CurrentPath() const { return currentPath_; }
  REGSAM Access = KEY_ALL_ACCESS;
  bool LazyWrite = true;  // false flushes the key when it is closed

  // A path beginning with "\" starts at the root key, others at the current key.
  bool OpenKey(const std::string& key, bool canCreate);
  bool OpenKeyReadOnly(const std::string& key);
  bool CreateKey(const std::string& key);
  bool DeleteKey(const std::string& key);  // with its subkeys
  bool KeyExists(const std::string& key);
  bool HasSubKeys();
  void CloseKey();
  void GetKeyNames(TStrings* strings);
  void GetValueNames(TStrings* strings);
  bool ValueExists(const std::string& name);
  bool DeleteValue(const std::string& name);
  bool GetDataInfo(const std::string& name, TRegDataInfo& info);
  TRegDataType GetDataType(const std::string& name);
  int GetDataSize(const std::string& name);  // -1 when the value does not exist

  // Reads raise ERegistryException "Failed to get data for '<name>'" when the value cannot be
  // read and "Invalid data type for '<name>'" when it has another type; a missing string
  // value reads as empty. Writes raise "Failed to set data for '<name>'".
  std::string ReadString(const std::string& name);
  void WriteString(const std::string& name, const std::string& value);
  void WriteExpandString(const std::string& name, const std::string& value);
  int ReadInteger(const std::string& name);
  void WriteInteger(const std::string& name, int value);
  bool ReadBool(const std::string& name);
  void WriteBool(const std::string& name, bool value);
  double ReadFloat(const std::string& name);  // 8 bytes of binary data
  void WriteFloat(const std::string& name, double value);
  TDateTime ReadDateTime(const std::string& name);
  void WriteDateTime(const std::string& name, TDateTime value);
  int ReadBinaryData(const std::string& name, void* buffer, int size);
  void WriteBinaryData(const std::string& name, const void* buffer, int size);

 private:
  HKEY BaseKeyFor(const std::string& key, std::string& relative) const;
  void ChangeKey(HKEY key, const std::string& path);
  TRegDataType GetData(const std::string& name, void* buffer, DWORD size, DWORD& read);
  void PutData(const std::string& name, const void* buffer, DWORD size, DWORD type);

  HKEY rootKey_ = HKEY_CURRENT_USER;
  HKEY currentKey_ = nullptr;
  std::string currentPath_;
};

class TRegistryIniFile : public TCustomIniFile {
  CLASSLIB_CLASS(TRegistryIniFile, TCustomIniFile)
  // fileName is the key (under HKEY_CURRENT_USER) that holds the sections.
  explicit TRegistryIniFile(const std::string& fileName, REGSAM access = KEY_ALL_ACCESS);
  ~TRegistryIniFile() override;
  TRegistry* RegIniFile() { return &reg_; }

  std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) override;
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  int ReadInteger(const std::string& section, const std::string& ident, int def) override;
  void WriteInteger(const std::string& section, const std::string& ident, int value) override;
  void ReadSection(const std::string& section, TStrings* strings) override;
  void ReadSections(TStrings* strings) override;
  void ReadSectionValues(const std::string& section, TStrings* strings) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  void UpdateFile() override {}

 private:
  // Calls f with the registry object open at the section's key, or null when it cannot open.
  template <class F>
  auto InSection(const std::string& section, bool create, F f) -> decltype(f(nullptr));
  TRegistry reg_;
};
#endif
