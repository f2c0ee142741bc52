// A file's version resource read into texts: the fixed information, the string tables
// ("key=value" items, per table and all together), their languages and the translations.
// The parser takes the resource bytes as the system returns them and checks every length
// against its block and the buffer, so a damaged resource raises instead of being read past.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "WbrBase.h"

CLASSLIB_EXCEPTION(EWbrFileVersionInfoError, EWbrError)

enum TFileFlag { ffDebug, ffInfoInferred, ffPatched, ffPreRelease, ffPrivateBuild, ffSpecialBuild };
CLASSLIB_ENUM(TFileFlag, "ffDebug", "ffInfoInferred", "ffPatched", "ffPreRelease", "ffPrivateBuild", "ffSpecialBuild")
using TFileFlags = TSet<TFileFlag>;

// VS_FIXEDFILEINFO, 52 bytes.
struct TWbrFixedFileInfo {
  uint32_t Signature, StrucVersion, FileVersionMS, FileVersionLS, ProductVersionMS, ProductVersionLS;
  uint32_t FileFlagsMask, FileFlags, FileOS, FileType, FileSubtype, FileDateMS, FileDateLS;
};
static_assert(sizeof(TWbrFixedFileInfo) == 52);

struct TLangIdRec {
  uint16_t LangId;
  uint16_t CodePage;
  // Language and code page in one 32-bit value, as the items of a table carry it.
  uint32_t Packed() const { return uint32_t(LangId) << 16 | CodePage; }
};

// The key numbers VersionKeyValue takes.
enum TVersionKey {
  vkComments = 1,
  vkCompanyName,
  vkFileDescription,
  vkFileVersion,
  vkInternalName,
  vkLegalCopyright,
  vkLegalTradeMarks,
  vkOriginalFilename,
  vkProductName,
  vkProductVersion,
  vkSpecialBuild,
  vkPrivateBuild
};
// "Comments" for 1 ... "PrivateBuild" for 12; empty for other numbers.
std::string VersionKeyName(int key);

class TWbrFileVersionInfo : public TObject {
  CLASSLIB_CLASS(TWbrFileVersionInfo, TObject)
  // Parses a version resource; EWbrFileVersionInfoError "File contains no version
  // information" when it is none or damaged.
  explicit TWbrFileVersionInfo(std::vector<uint8_t> resource);
#ifdef _WIN32
  // Reads the file's resource: a file without one raises EWbrFileVersionInfoError, a failing
  // read the operating-system error.
  explicit TWbrFileVersionInfo(const std::string& fileName);
#endif
  ~TWbrFileVersionInfo() override;

  const TWbrFixedFileInfo& FixedInfo() const { return fixed_; }
  TFileFlags FileFlags() const { return flags_; }
  // Every string of every table as key=value; each item's object is its table's number.
  TStrings* AllItems() const { return allItems_.get(); }
  // The current table's strings; each item's object is its language record (Packed()).
  TStrings* Items() const { return items_.get(); }
  const std::vector<TLangIdRec>& Languages() const { return languages_; }
  const std::vector<uint32_t>& Translations() const { return translations_; }
  // The value of a key of the current table (any letter case); empty when missing.
  std::string VersionKeyValue(int key) const;
  // Refills Items with the current table's entries of AllItems.
  void SelectLanguageItems();

 private:
  void ParseVersionResource();

  std::vector<uint8_t> resource_;
  TWbrFixedFileInfo fixed_{};
  TFileFlags flags_;
  std::unique_ptr<TStringList> allItems_ = std::make_unique<TStringList>();
  std::unique_ptr<TStringList> items_ = std::make_unique<TStringList>();
  std::vector<TLangIdRec> languages_;
  int currentTable_ = 0;
  std::vector<uint32_t> translations_;
};
