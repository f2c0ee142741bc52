// Where the library's settings would be kept (an INI file, the registry, or an INI file in
// memory) and how their values are encoded. Nothing in this system reads or writes through
// it; it holds its settings and encodes and decodes values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "IniFiles.h"
#include "VmrCustomComponent.h"
#include "VmrUtils.h"

enum TVmrRegRootKey : uint8_t { rpClassesRoot, rpCurrentUser, rpLocalMachine, rpUsers, rpCurrentConfig, rpDynData };
CLASSLIB_ENUM(TVmrRegRootKey, "rpClassesRoot", "rpCurrentUser", "rpLocalMachine", "rpUsers", "rpCurrentConfig",
              "rpDynData")
enum TVmrIniTarget : uint8_t { itIniFile, itRegistry, itAuto, itMemIniFile };
CLASSLIB_ENUM(TVmrIniTarget, "itIniFile", "itRegistry", "itAuto", "itMemIniFile")
enum TVmrIniCryptMode : uint8_t { icmKey, icmTextKey, icmCustom };
CLASSLIB_ENUM(TVmrIniCryptMode, "icmKey", "icmTextKey", "icmCustom")
CLASSLIB_EVENT(TVmrIniCryptEvent, void(TObject* Sender, std::string& Data));

class TVmrIniCtrl : public TVmrCustomComponent {
  CLASSLIB_CLASS(TVmrIniCtrl, TVmrCustomComponent)
  explicit TVmrIniCtrl(TComponent* owner) : TVmrCustomComponent(owner) {}
  ~TVmrIniCtrl() override;
  static void Publish(TPublisher<TVmrIniCtrl>& p);

  bool AlphaCounter() const { return alphaCounter_; }
  // Turning it on or off limits MaxEntries to 26.
  void SetAlphaCounter(bool v);
  // A name without extension gets ".INI" (the empty name stays: the program's is taken);
  // an INI file in memory takes the new name.
  const std::string& IniFile() const { return iniFile_; }
  void SetIniFile(const std::string& name);
  uint8_t MaxEntries() const { return maxEntries_; }
  // Refused above 26 while AlphaCounter is set.
  void SetMaxEntries(uint8_t v);
  bool NetUser() const { return netUser_; }
  // Switching it on sets User to the logon name.
  void SetNetUser(bool v);
  TVmrIniTarget Target() const { return target_; }
  // itAuto works as the registry; an INI file in memory exists only while it is the target.
  void SetTarget(TVmrIniTarget target);
  TVmrIniTarget EffectiveTarget() const { return effectiveTarget_; }
  TMemIniFile* MemIniFile() const { return memIniFile_.get(); }

  bool Common = true;
  TVmrPathPrefix IniPrefix = ppWindows;
  std::string User;
  std::string RegPath;
  TVmrRegRootKey RegRoot = rpCurrentUser;
  uint16_t EncKey = 31406;
  bool Encoded = false;
  TVmrIniCryptMode CryptMode = icmKey;
  TVmrIniCryptEvent OnEncodeString, OnDecodeString;

  virtual std::string QueryUserName();
  // icmKey: KeyedEncode with EncKey; icmTextKey: its six-bit form; icmCustom: OnEncodeString.
  virtual std::string EncodeValue(const std::string& text);
  virtual std::string DecodeValue(const std::string& text);
  // The INI file's full name: the program's name with ".INI" when none is set, in the
  // prefix's folder (as given for ppFixed).
  std::string ResolveIniName();

 private:
  bool alphaCounter_ = false;
  std::string iniFile_;
  uint8_t maxEntries_ = 16;
  bool netUser_ = false;
  TVmrIniTarget target_ = itAuto;
  TVmrIniTarget effectiveTarget_ = itRegistry;
  std::unique_ptr<TMemIniFile> memIniFile_;
};
