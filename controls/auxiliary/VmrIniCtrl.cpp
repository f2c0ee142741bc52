/*
 * Holds the settings that name a storage place and turns single values into encoded form and back.
 * The target decides whether an INI file exists in memory: SetTarget creates or drops it, and
 * SetIniFile renames it while it exists. Both take its full name from ResolveIniName, so the
 * prefix and file name belong before the switch to itMemIniFile. EncodeValue and DecodeValue share
 * CryptMode and EncKey, which must be the same in both directions.
 */
#include "VmrIniCtrl.h"

#include "SysUtils.h"
#include "VmrSysIn.h"

CLASSLIB_IMPLEMENT(TVmrIniCtrl)

namespace {
constexpr uint8_t kAlphaEntries = 26;  // one per letter
}  // namespace

TVmrIniCtrl::~TVmrIniCtrl() {
  if (memIniFile_) memIniFile_->Clear();
}

void TVmrIniCtrl::Publish(TPublisher<TVmrIniCtrl>& p) {
  using T = TVmrIniCtrl;
  p.Property("About", &T::About, &T::About);
  p.Property("AlphaCounter", &T::AlphaCounter, &T::SetAlphaCounter).Default(false);
  p.Property("Common", &T::Common, &T::Common).Default(true);
  p.Property("IniFile", &T::IniFile, &T::SetIniFile);
  p.Property("IniPrefix", &T::IniPrefix, &T::IniPrefix).Default(ppWindows);
  p.Property("MaxEntries", &T::MaxEntries, &T::SetMaxEntries).Default(16);
  p.Property("NetUser", &T::NetUser, &T::SetNetUser).Default(false);
  p.Property("User", &T::User, &T::User);
  p.Property("RegPath", &T::RegPath, &T::RegPath);
  p.Property("RegRoot", &T::RegRoot, &T::RegRoot).Default(rpCurrentUser);
  p.Property("Target", &T::Target, &T::SetTarget).Default(itAuto);
  p.Property("EncKey", &T::EncKey, &T::EncKey).Default(31406);
  p.Property("Encoded", &T::Encoded, &T::Encoded).Default(false);
  p.Property("CryptMode", &T::CryptMode, &T::CryptMode).Default(icmKey);
  p.Event("OnEncodeString", &T::OnEncodeString);
  p.Event("OnDecodeString", &T::OnDecodeString);
}

void TVmrIniCtrl::SetAlphaCounter(bool v) {
  if (v == alphaCounter_) return;
  alphaCounter_ = v;
  if (maxEntries_ > kAlphaEntries) maxEntries_ = kAlphaEntries;
}

// A refused value is dropped silently and the old limit stays: with AlphaCounter set, 27 changes
// nothing and 26 is taken.
void TVmrIniCtrl::SetMaxEntries(uint8_t v) {
  if (v == maxEntries_ || (alphaCounter_ && v > kAlphaEntries)) return;
  maxEntries_ = v;
}

// Switching it off leaves User as it was.
void TVmrIniCtrl::SetNetUser(bool v) {
  netUser_ = v;
  if (v) User = QueryUserName();
}

void TVmrIniCtrl::SetIniFile(const std::string& name) {
  // "settings" becomes "settings.INI", while "settings.txt" stays as given.
  iniFile_ = name.empty() || !ExtractFileExt(name).empty() ? name : ChangeFileExt(name, ".INI");
  // Passing false keeps the entries in memory and does not load the file of the new name.
  if (memIniFile_) memIniFile_->Rename(ResolveIniName(), false);
}

void TVmrIniCtrl::SetTarget(TVmrIniTarget target) {
  if (target == target_) return;
  target_ = target;
  effectiveTarget_ = target == itAuto ? itRegistry : target;
  if (effectiveTarget_ != itMemIniFile && memIniFile_) {
    memIniFile_->Clear();
    memIniFile_.reset();
  } else if (effectiveTarget_ == itMemIniFile && !memIniFile_) {
    // Made, then loaded: a file that cannot be read (EFOpenError) leaves an empty INI in use
    // that will not write over it.
    memIniFile_ = std::make_unique<TMemIniFile>(std::string());
    memIniFile_->Rename(ResolveIniName(), true);
  }
}

std::string TVmrIniCtrl::ResolveIniName() {
  // The default is stored, so IniFile() returns the program's name from here on.
  if (iniFile_.empty()) iniFile_ = ChangeFileExt(ProgramFileName(), ".INI");
  if (IniPrefix == ppFixed) return iniFile_;
  // Only the file name survives here; a folder given in IniFile counts for ppFixed alone.
  return BuildPathPrefix(IniPrefix, true) + ExtractFileName(iniFile_);
}

std::string TVmrIniCtrl::QueryUserName() { return SystemUserName(); }

std::string TVmrIniCtrl::EncodeValue(const std::string& text) {
  switch (CryptMode) {
    case icmKey: return KeyedEncode(text, EncKey);
    case icmTextKey: return SixBitEncode(KeyedEncode(text, EncKey));
    case icmCustom: break;
  }
  // The handler edits this copy in place, so the caller's text is untouched.
  std::string data = text;
  OnEncodeString(this, data);
  return data;
}

std::string TVmrIniCtrl::DecodeValue(const std::string& text) {
  switch (CryptMode) {
    case icmKey: return KeyedDecode(text, EncKey);
    // Undoes EncodeValue in reverse order: the six-bit form comes off first, then the key.
    case icmTextKey: return KeyedDecode(SixBitDecode(text), EncKey);
    case icmCustom: break;
  }
  std::string data = text;
  OnDecodeString(this, data);
  return data;
}
