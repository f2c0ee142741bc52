// The value store over an INI file held in memory: a path A\B\Key is the key Key of the
// section A\B (a path without "\" addresses DefaultSection); the file is read at the end of
// loading, and what the store changed is written on flush (at destruction by default), made
// on the file as it stands then: another program's sections and keys stay, and a store that
// changed nothing writes nothing. Floats are the 20 hexadecimal digits of their 80-bit value,
// binary values hexadecimal.
#pragma once

#include <memory>
#include <string>

#include "IniFiles.h"
#include "ZqAppStorage.h"

class TZqAppIniStorageOptions : public TZqAppStorageOptions {
  CLASSLIB_CLASS(TZqAppIniStorageOptions, TZqAppStorageOptions)
  TZqAppIniStorageOptions() = default;
  static void Publish(TPublisher<TZqAppIniStorageOptions>& p);
  // Line breaks written as "\n" and every "\" doubled, so a value stays on its line.
  bool ReplaceCRLF = false;
  // Values with blanks at an end (or a double quote at both) are written in double quotes. The
  // INI object does so for every value (TMemIniFile), so a written value always reads back
  // unchanged; the option is kept for the stored descriptions that set it.
  bool PreserveLeadingTrailingBlanks = false;
};

class TZqCustomAppIniStorage : public TZqCustomAppMemoryFileStorage {
  CLASSLIB_CLASS(TZqCustomAppIniStorage, TZqCustomAppMemoryFileStorage)
  explicit TZqCustomAppIniStorage(TComponent* owner);
  ~TZqCustomAppIniStorage() override;

  TZqAppIniStorageOptions* StorageOptions() {
    return static_cast<TZqAppIniStorageOptions*>(TZqCustomAppStorage::StorageOptions());
  }
  // The file as read, with the store's changes; to be read only: a change made here directly
  // would not be written.
  TMemIniFile* IniFile() const { return iniFile_.get(); }
  // Changes not written yet.
  bool Changed() const { return !changes_.Empty(); }
  std::string DefaultSection;

  void SplitPath(const std::string& path, std::string& keyPath, std::string& valueName) override;
  // "=" would end the key: that character's element is named by its code.
  std::string CharElementName(int code) override;
  virtual std::string ReadIniValue(const std::string& section, const std::string& key);
  // A line break in a key, a section or (without ReplaceCRLF) a value, and a key with "=" or
  // a leading ";" or "[", would change the file's lines: EZQXKAppStorageError, nothing written.
  virtual void WriteIniValue(const std::string& section, const std::string& key, const std::string& value);
  // Deletes the key, or else the section named section\key.
  virtual void RemoveIniValue(const std::string& section, const std::string& key);

  void RawListFolders(const std::string& path, TStrings* strings, bool listIsValue) override;
  void RawListValues(const std::string& path, TStrings* strings, bool listIsValue) override;
  bool RawIsFolder(const std::string& path, bool listIsValue) override;
  bool RawPathExists(const std::string& path) override;
  bool RawValueExists(const std::string& path) override;
  void RawRemoveValue(const std::string& path) override;
  // Erases the section of the path and every section below it ("A" and "A\...", any case).
  void RawRemoveSubTree(const std::string& path) override;
  int RawReadInteger(const std::string& path, int def) override;
  void RawWriteInteger(const std::string& path, int value) override;
  long double RawReadFloat(const std::string& path, long double def) override;
  void RawWriteFloat(const std::string& path, long double value) override;
  std::string RawReadString(const std::string& path, const std::string& def) override;
  void RawWriteString(const std::string& path, const std::string& value) override;
  int RawReadBinary(const std::string& path, void* buffer, int size) override;
  void RawWriteBinary(const std::string& path, const void* buffer, int size) override;

  std::string ReadAllText() override;
  void ReplaceAllText(const std::string& text) override;
  std::string DefaultFileExtension() const override { return "ini"; }

 protected:
  // Made on the INI object now and kept, to be made again on the file as it stands when written.
  void Change(TIniChanges::TChange change);
  // Loads the file and makes the changes not written yet again on it; a file other than the
  // one they were made for drops them. EFOpenError as TMemIniFile::Rename.
  void LoadWithChanges(const std::string& fileName);
  // Writes the changes onto the file as it stands; EStreamError when that fails.
  void WriteChanges(const std::string& fileName);
  TZqCustomAppStorageOptions* NewStorageOptions() override { return new TZqAppIniStorageOptions; }
  // DefaultSection stands for an empty name and before a name that begins with ".";
  // EZQXKAppStorageError when no section results.
  std::string ResolveSection(const std::string& section) const;
  // The section of the absolute path, DefaultSection for an empty one.
  std::string FolderSection(const std::string& path) const;

 private:
  // The resolved section and key of a value path.
  std::pair<std::string, std::string> SectionAndKey(const std::string& path);
  bool KeyExists(const std::string& path);
  // The value of the path through convert; its EConvertError names the key, section and file.
  template <class Convert>
  auto ConvertValue(const std::string& path, Convert convert);

  std::unique_ptr<TMemIniFile> iniFile_;
  TIniChanges changes_;
};

class TZqAppIniFileStorage : public TZqCustomAppIniStorage {
  CLASSLIB_CLASS(TZqAppIniFileStorage, TZqCustomAppIniStorage)
  explicit TZqAppIniFileStorage(TComponent* owner) : TZqCustomAppIniStorage(owner) {}
  // The final flush (FlushOnDestroy).
  ~TZqAppIniFileStorage() override;
  static void Publish(TPublisher<TZqAppIniFileStorage>& p);

  // Reads the file again and makes the store's changes there, writing it, in the encoding it
  // came in, to a new file beside the target that is put in the target's place only when
  // complete and only while no other program wrote it meanwhile (else it reads it again), so a
  // failure leaves the old file as it was; the message goes to OnError. Nothing when nothing
  // changed, for a read-only store, an empty name, or at design time; a file that still cannot
  // be read is not written, and not reported again.
  void FlushStore() override;
  // Loads the file, or empties the content when there is none, with the changes not written
  // yet made on it. A file that is there but cannot be read keeps the content as it was and is
  // reported once, to OnError or, without one, to the application's exception handler; it is
  // not written until a reading succeeds.
  void ReloadStore() override;

 private:
  // The flush and load steps, inside RunSynchronized when SynchronizeFlushReload is on.
  void Synchronized(const std::function<void()>& action);
  void WriteFile();
  void ReportReadFailure(const EFOpenError& e);
  bool readFailureReported_ = false;
};
