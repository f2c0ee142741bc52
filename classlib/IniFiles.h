// INI files: the typed access of TCustomIniFile over string values, an in-memory INI
// (TMemIniFile, loaded whole and written back whole by UpdateFile), the changes a store made to
// one (TIniChanges, made again on the file as it stands when they are written) and TIniFile,
// which reads the file again at every call and writes its changes at UpdateFile. Section and
// key names are compared without regard to case.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes.h"
#include "TextEncoding.h"
#include "WholeFiles.h"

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

// The whole file held in memory as its lines, so what the program does not change stays as it
// stood: lines before the first section, comments, blank lines, the byte-order mark and the
// encoding (ANSI, or UTF-8 or UTF-16 with their mark), bytes that make no character in it, and
// the line breaks. A value that begins or ends with a blank, or begins and ends with a double
// quote, is written in double quotes, and one pair of enclosing quotes is taken off on
// reading, so a written key reads back unchanged while hand-written blanks around "=" are
// ignored.
class TMemIniFile : public TCustomIniFile {
  CLASSLIB_CLASS(TMemIniFile, TCustomIniFile)
  // Loads the file when it exists; a missing file gives an empty INI. EFOpenError when the
  // file is there but cannot be read.
  explicit TMemIniFile(const std::string& fileName);
  ~TMemIniFile() override;

  std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) override;
  // EIniFileException for a line break in the section or the value, and for a key that would
  // not read back as the key of its line (empty, blanks around it, "=", or ";" or "[" first).
  // A key that reads as the value already keeps its line as it stands.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  void ReadSection(const std::string& section, TStrings* strings) override;
  void ReadSections(TStrings* strings) override;
  void ReadSectionValues(const std::string& section, TStrings* strings) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  // Writes the whole content to FileName through the file seam, in the encoding it was read in.
  // EFCreateError when that fails, and when the file was there but its last reading failed: it
  // is never written over with less than it held.
  void UpdateFile() override;
  // UpdateFile, only while the file holds what its last reading (or writing) left in it: false,
  // nothing written, where another program wrote it since.
  bool UpdateFileIfUnchanged();
  // How many changes were made to the content (a reading makes none): one that leaves it as
  // it stood counts none, so a store can tell whether it changed anything.
  std::size_t Edits() const { return edits_; }

  // Empties the content; what is written next is ANSI with CR LF line breaks.
  void Clear();
  // The whole content as lines, comments and lines outside sections included.
  void GetStrings(TStrings* list);
  // Replaces the content with the given lines, keeping the encoding.
  void SetStrings(TStrings* list);
  // Takes another file name, loading that file (or emptying) when reload is set; a reload
  // that fails (EFOpenError) keeps the content as it was.
  void Rename(const std::string& fileName, bool reload);
  // The last reading of the file failed: UpdateFile refuses.
  bool ReadFailed() const { return file_.ReadFailed(); }
  TTextEncoding Encoding() const { return encoding_; }

 private:
  struct TLine {
    std::string Text;   // in the file's own form (UTF-8 for a file with a mark)
    std::string Break;  // CR LF, LF or CR; empty only on a last line without one
  };
  struct TSection {
    std::string Name;
    TLine Header;
    std::vector<TLine> Lines;
  };
  template <class Visit>
  void ForEachKey(const std::string& section, const std::string& ident, Visit visit);
  TSection& SectionToWrite(const std::string& name);
  void InsertLine(std::vector<TLine>& lines, size_t at, std::string text);
  void Parse(std::string_view text);
  std::string Text() const;
  void Reset();
  void LoadValues();
  // Between the program's texts and the file's form.
  std::string ToFile(const std::string& text) const;
  std::string FromFile(const std::string& text) const;

  TWholeFile file_;
  TTextEncoding encoding_ = TTextEncoding::Ansi;
  std::string undecoded_;        // bytes at the end that make no character, kept as they were
  std::string break_ = "\r\n";   // for new lines: the file's first break
  std::vector<TLine> preamble_;  // the lines before the first section
  std::vector<TSection> sections_;
  std::size_t edits_ = 0;
};

// The changes a store made to an INI file held in memory, kept in order so that they can be
// made again on the file as it stands when they are written, as a lock file's writer makes its
// change on the file read under the lock: what another program wrote into the file meanwhile
// stays, and changes the file already holds write nothing. A change is a call on the
// TMemIniFile (a value written, a key or section erased), made once at once and again later.
class TIniChanges {
 public:
  using TChange = std::function<void(TMemIniFile&)>;
  // Makes the change on ini; kept only when it changed what ini holds.
  void Make(TMemIniFile& ini, TChange change);
  // Makes them again on ini, just read: whether any changed what it holds.
  bool Replay(TMemIniFile& ini) const;
  // Reads the file of that name into ini again, makes them there and writes it, where they
  // change it, and only while no other program has written it since that reading (else it
  // begins again, a few times); then they are done. EFOpenError when the file cannot be read,
  // EFCreateError when it cannot be written: they then wait, and ini holds them.
  void Write(TMemIniFile& ini, const std::string& name);
  bool Empty() const { return changes_.empty(); }
  void Clear() { changes_.clear(); }

 private:
  std::vector<TChange> changes_;
};

// Every call reads the file again, as the system's profile calls do, so several stores open on
// one file see each other's saved changes; the changes are kept until UpdateFile (or the end of
// the object), which reads the file once more, makes them there and writes it in one go. So a
// layout of many keys is saved whole or not at all, and the other stores' changes stay. The
// file goes through the same reading and writing as TMemIniFile's. A file that cannot be read
// gives the defaults and is not written.
class TIniFile : public TCustomIniFile {
  CLASSLIB_CLASS(TIniFile, TCustomIniFile)
  explicit TIniFile(const std::string& fileName);
  // Writes what UpdateFile has not (not again after UpdateFile failed); a failure cannot leave
  // a destructor, so a caller that must know calls UpdateFile first.
  ~TIniFile() override;

  std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) override;
  // EIniFileException "Unable to write to <file>" when the file cannot be read now, and for a
  // key or value TMemIniFile refuses.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  void ReadSection(const std::string& section, TStrings* strings) override;
  void ReadSections(TStrings* strings) override;
  void ReadSectionValues(const std::string& section, TStrings* strings) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  // Writes the changes made since the last time; EIniFileException with the reason when the
  // file cannot be read or written, the changes then still waiting.
  void UpdateFile() override;

 private:
  TMemIniFile& Current();
  void Change(TIniChanges::TChange change);
  TMemIniFile mem_;      // the file as last read, with the changes made
  TIniChanges changes_;  // not yet written
  bool failed_ = false;  // the last UpdateFile failed, and no change came since
};
