// INI files: the typed access of TCustomIniFile over string values, an in-memory INI
// (TMemIniFile, loaded whole and written back by UpdateFile) and TIniFile, which on Windows
// reads and writes through the system's profile calls at once (elsewhere it keeps the file in
// memory and writes it after every change). Section and key names are compared without
// regard to case.
#pragma once

#include <string>

#include "Classes.h"

CLASSLIB_EXCEPTION(EIniFileException, Exception)

class TCustomIniFile : public TObject {
  CLASSLIB_CLASS(TCustomIniFile, TObject)
  explicit TCustomIniFile(std::string fileName) : fileName_(std::move(fileName)) {}
  const std::string& FileName() const { return fileName_; }

  virtual std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) = 0;
  virtual void WriteString(const std::string& section, const std::string& ident, const std::string& value) = 0;
  // The key names of a section, the section names, and the section's "key=value" lines.
  virtual void ReadSection(const std::string& section, TStrings* strings) = 0;
  virtual void ReadSections(TStrings* strings) = 0;
  virtual void ReadSectionValues(const std::string& section, TStrings* strings) = 0;
  virtual void EraseSection(const std::string& section) = 0;
  virtual void DeleteKey(const std::string& section, const std::string& ident) = 0;
  virtual void UpdateFile() = 0;
  // A section exists when it holds at least one key, as on the platform.
  virtual bool SectionExists(const std::string& section);
  virtual bool ValueExists(const std::string& section, const std::string& ident);

  // Decimal or hex ("$1F", "0x1F"); text that is no number gives the default.
  virtual int ReadInteger(const std::string& section, const std::string& ident, int def);
  virtual void WriteInteger(const std::string& section, const std::string& ident, int value);
  virtual bool ReadBool(const std::string& section, const std::string& ident, bool def);     // integer <> 0
  virtual void WriteBool(const std::string& section, const std::string& ident, bool value);  // "1" / "0"
  // Floats and dates in the current format settings; an empty value gives the default and
  // other text that does not convert raises EConvertError.
  virtual double ReadFloat(const std::string& section, const std::string& ident, double def);
  virtual void WriteFloat(const std::string& section, const std::string& ident, double value);
  virtual TDateTime ReadDateTime(const std::string& section, const std::string& ident, TDateTime def);
  virtual void WriteDateTime(const std::string& section, const std::string& ident, TDateTime value);
  // Two hex digits per byte.
  virtual int ReadBinaryStream(const std::string& section, const std::string& ident, TStream* value);
  virtual void WriteBinaryStream(const std::string& section, const std::string& ident, TStream* value);

 protected:
  std::string fileName_;
};

class TMemIniFile : public TCustomIniFile {
  CLASSLIB_CLASS(TMemIniFile, TCustomIniFile)
  // Loads the file when it exists; a missing file gives an empty INI.
  explicit TMemIniFile(const std::string& fileName);
  ~TMemIniFile() override;

  std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) override;
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  void ReadSection(const std::string& section, TStrings* strings) override;
  void ReadSections(TStrings* strings) override;
  void ReadSectionValues(const std::string& section, TStrings* strings) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  // Writes the whole content to FileName (EFCreateError when that fails).
  void UpdateFile() override;

  void Clear();
  // The whole content as lines ("[section]", the section's lines, an empty line).
  void GetStrings(TStrings* list);
  // Replaces the content with the given lines (comments and lines outside sections dropped).
  void SetStrings(TStrings* list);
  // Takes another file name, loading that file (or emptying) when reload is set.
  void Rename(const std::string& fileName, bool reload);

 private:
  TStringList* Section(const std::string& name) const;
  TStringList* AddSection(const std::string& name);
  void LoadValues();
  TStringList sections_;  // names, each with its lines as a TStringList object
};

class TIniFile : public TCustomIniFile {
  CLASSLIB_CLASS(TIniFile, TCustomIniFile)
  explicit TIniFile(const std::string& fileName);
  ~TIniFile() override;

  std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) override;
  // EIniFileException "Unable to write to <file>" when the system refuses.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  void ReadSection(const std::string& section, TStrings* strings) override;
  void ReadSections(TStrings* strings) override;
  void ReadSectionValues(const std::string& section, TStrings* strings) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  void UpdateFile() override;

#ifndef _WIN32
 private:
  TMemIniFile* mem_;
#endif
};
