// Form placement and form storage. A TZqFormPlacement dropped on a form keeps the form's
// window placement, state and active control in a value store under a per-form path: it
// restores them when the form is first shown and saves them when the form closes (or is
// destroyed unclosed), guarded by a version number. It takes over the form's OnShow,
// OnCloseQuery and OnDestroy at the end of loading and hands them back when it goes.
// TZqFormStorage adds chosen published properties of the form's components (StoredProps)
// and named free values (StoredValues).
//
// Each chip form holds one, bound to the main window's INI store:
//   object ZqFormStorage: TZqFormStorage
//     AppStorage = Form_MAIN.ZqAppIniFileStorage
//     AppStoragePath = 'Form_KV210\'
//     Options = []
//   end
// so it writes only [Form_KV210] FormVersion=0, at close.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Forms.h"
#include "ZqAppStorage.h"
#include "ZqWndProcHook.h"

enum TPlacementOption { fpState, fpSize, fpLocation, fpActiveControl };
CLASSLIB_ENUM(TPlacementOption, "fpState", "fpSize", "fpLocation", "fpActiveControl")
using TPlacementOptions = TSet<TPlacementOption>;

enum TZqFormPlacementVersionCheck { fpvcNocheck, fpvcCheckGreaterEqual, fpvcCheckEqual };
CLASSLIB_ENUM(TZqFormPlacementVersionCheck, "fpvcNocheck", "fpvcCheckGreaterEqual", "fpvcCheckEqual")

class TZqFormPlacement;

// The form's limits for the system's min/max query; "set" when any value is not 0.
class TZqWinMinMaxInfo : public TPersistent {
  CLASSLIB_CLASS(TZqWinMinMaxInfo, TPersistent)
  TZqWinMinMaxInfo() = default;
  explicit TZqWinMinMaxInfo(TZqFormPlacement* placement) : placement_(placement) {}
  static void Publish(TPublisher<TZqWinMinMaxInfo>& p);
  // The eight values by their index: MaxPosLeft, MaxPosTop, MaxSizeHeight, MaxSizeWidth,
  // MaxTrackHeight, MaxTrackWidth, MinTrackHeight, MinTrackWidth.
  int Value(int index) const;
  // A different value is stored and the placement told.
  void SetValue(int index, int value);
  template <int I>
  int Get() const {
    return Value(I);
  }
  template <int I>
  void Set(int value) {
    SetValue(I, value);
  }
  bool IsSet() const;
  const MINMAXINFO& Info() const { return info_; }
  // Copies the whole record of another min/max info.
  void Assign(TPersistent* source) override;

 private:
  TZqFormPlacement* placement_ = nullptr;
  MINMAXINFO info_{};
};

// The placement's keys for a form: "ShowCmd"; "Flags", "PixelsPerInch" and the position
// texts "MinMaxPos" and "NormPos", each written as well with the screen's size appended
// ("NormPos(1024x768)") and read from there first. Nothing for options of only
// fpActiveControl.
void SaveWindowPlacement(TCustomForm* form, TZqCustomAppStorage* store, const std::string& path,
                         TPlacementOptions options);
// Sizes and positions only when the stored pixels per inch are the screen's; a rectangle is
// computed in 64 bits and one outside the 32-bit coordinates (a hand-edited file) is not
// applied. A fixed-size form keeps its size; the main form is minimised by a posted
// SC_MINIMIZE.
void RestoreWindowPlacement(TCustomForm* form, TZqCustomAppStorage* store, const std::string& path,
                            TPlacementOptions options);

class TZqFormPlacement : public TZqComponent {
  CLASSLIB_CLASS(TZqFormPlacement, TZqComponent)
  explicit TZqFormPlacement(TComponent* owner);
  // Hands the form its handlers back (when it still has them) and detaches the hook.
  ~TZqFormPlacement() override;
  static void Publish(TPublisher<TZqFormPlacement>& p);

  // The store is asked to notify its end: a store freed first (the chip forms use the main
  // window's) is forgotten, not used.
  TZqCustomAppStorage* AppStorage() const { return appStorage_; }
  void SetAppStorage(TZqCustomAppStorage* value);
  // Ends with "\"; "%FORM_NAME%" (any case) stands for the form's name once loaded.
  const std::string& AppStoragePath() const { return appStoragePath_; }
  void SetAppStoragePath(const std::string& value);
  bool PreventResize() const { return preventResize_; }
  void SetPreventResize(bool value);
  TZqWinMinMaxInfo* MinMaxInfo() const { return minMaxInfo_.get(); }
  void SetMinMaxInfo(TZqWinMinMaxInfo* value) { minMaxInfo_->Assign(value); }
  TZqWindowHook* WindowHook() const { return hook_.get(); }
  TCustomForm* Form() const { return dynamic_cast<TCustomForm*>(Owner()); }

  // Active with a store.
  bool IsActive() const { return Active && appStorage_; }
  bool Saved() const { return saved_; }
  bool Restored() const { return restored_; }
  bool Destroying() const { return destroying_; }
  void SaveFormSettings();
  // Reads the layout when the stored version passes; marks the placement restored either way.
  void RestoreFormSettings();
  // The placement's values: the name translated by the store, joined to AppStoragePath; a
  // read without store or name gives the default, a write does nothing.
  std::string ReadString(const std::string& name, const std::string& def);
  void WriteString(const std::string& name, const std::string& value);
  int ReadInteger(const std::string& name, int def);
  void WriteInteger(const std::string& name, int value);
  bool ReadBoolean(const std::string& name, bool def);
  void WriteBoolean(const std::string& name, bool value);
  long double ReadFloat(const std::string& name, long double def);
  void WriteFloat(const std::string& name, long double value);
  TDateTime ReadDateTime(const std::string& name, TDateTime def);
  void WriteDateTime(const std::string& name, TDateTime value);
  // The store's JoinPaths, or empty without a store.
  std::string PlacementJoinPaths(const std::vector<std::string>& parts) const;
  // Applies the current placement again with the border's metrics as the maximised position
  // (only without PreventResize and min/max info).
  void UpdatePlacement();
  // From the min/max info: apply again and attach or detach the hook.
  void MinMaxInfoModified();

  bool Active = true;
  TPlacementOptions Options;
  int Version = 0;
  TZqFormPlacementVersionCheck VersionCheck = fpvcCheckGreaterEqual;
  TNotifyEvent OnSavePlacement, OnRestorePlacement, BeforeSavePlacement, AfterSavePlacement, BeforeRestorePlacement,
      AfterRestorePlacement;

 protected:
  virtual void WriteLayout();
  virtual void ReadLayout();
  virtual void SavePlacementEvent() { OnSavePlacement(this); }
  virtual void RestorePlacementEvent() { OnRestorePlacement(this); }
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  bool Loading() const { return ComponentState().Contains(csLoading); }
  void SetRestored() { restored_ = true; }

 private:
  template <class T, class Use>
  T ReadValue(const std::string& name, const T& def, Use use);
  template <class Write>
  void WriteValue(const std::string& name, Write write);
  void HookForm();
  void FormShow(TObject* sender);
  void FormCloseQuery(TObject* sender, bool& canClose);
  void FormDestroy(TObject* sender);
  void FormMessage(TObject* sender, TMessage& message, bool& handled);
  void UpdateBorderIcons();
  // Attached while there is min/max info or PreventResize.
  void UpdateHook();
  void SubstituteFormName();
  void ActivateStoredControl();

  TZqCustomAppStorage* appStorage_ = nullptr;
  std::string appStoragePath_ = "%FORM_NAME%";
  bool preventResize_ = false;
  std::unique_ptr<TZqWinMinMaxInfo> minMaxInfo_;
  std::unique_ptr<TZqWindowHook> hook_;
  TNotifyEvent savedShow_, savedDestroy_;
  TCloseQueryEvent savedCloseQuery_;
  bool formHooked_ = false;
  bool hadMaximize_ = false;
  bool saved_ = false, restored_ = false, destroying_ = false;
};

// ---- Form storage -------------------------------------------------------------------------
class TZqFormStorage;

// StoredProps: stored items whose objects are the resolved components.
class TZqFormStorageStringList : public TStringList {
  CLASSLIB_CLASS(TZqFormStorageStringList, TStringList)
  TZqFormStorageStringList() = default;
  explicit TZqFormStorageStringList(TZqFormStorage* storage) : storage_(storage) {}
  // Takes the items (another list's, or a text's, LoadFromStream too) and, unless the storage
  // is loading, resolves them against the form.
  void Assign(TPersistent* source) override;
  void SetText(const std::string& text) override;

 private:
  void ResolveAgainstForm();
  TZqFormStorage* storage_ = nullptr;
};

// The value of a stored value, in place of the platform's variant: empty, or an integer, a
// float, a date-time, a Boolean or a text. Its kind decides how it is stored and read.
class TZqValue {
 public:
  enum TKind { vkEmpty, vkInteger, vkFloat, vkDateTime, vkBoolean, vkString };
  TZqValue() = default;
  static TZqValue Integer(int value) { return TZqValue(vkInteger, value); }
  static TZqValue Float(double value) { return TZqValue(vkFloat, value); }
  static TZqValue DateTime(TDateTime value) { return TZqValue(vkDateTime, value); }
  static TZqValue Boolean(bool value) { return TZqValue(vkBoolean, value); }
  static TZqValue String(std::string value) { return TZqValue(vkString, std::move(value)); }

  TKind Kind() const { return kind_; }
  bool Empty() const { return kind_ == vkEmpty; }
  int AsInteger() const { return std::get<int>(data_); }
  double AsFloat() const { return std::get<double>(data_); }  // floats and date-times
  bool AsBoolean() const { return std::get<bool>(data_); }
  // The text form of any kind ("" when empty, "True"/"False", numbers and dates as the
  // locale writes them).
  std::string Text() const;
  bool operator==(const TZqValue&) const = default;

 private:
  using Data = std::variant<std::monostate, int, double, bool, std::string>;
  TZqValue(TKind kind, Data data) : kind_(kind), data_(std::move(data)) {}
  TKind kind_ = vkEmpty;
  Data data_;
};

CLASSLIB_EVENT(TZqStoredValueEvent, void(TObject* Sender, TZqValue& Value));

class TZqStoredValue : public TCollectionItem {
  CLASSLIB_CLASS(TZqStoredValue, TCollectionItem)
  explicit TZqStoredValue(TCollection* collection) : TCollectionItem(collection) {}
  static void Publish(TPublisher<TZqStoredValue>& p);

  const std::string& Name() const { return name_; }
  // EZQXKException "String list does not allow duplicates" for another item's name (any case).
  void SetName(const std::string& value);
  std::string GetDisplayName() override;
  // A value is kept in the stored form only when it is not empty.
  bool HasStoredValue() const { return !Value.Empty(); }
  // Its name, key string and value (empty when the source's is).
  void Assign(TPersistent* source) override;
  void DefineProperties(TFiler* filer) override;

  // Under the collection's path joined with Name: with a KeyString the text obscured by
  // XorToHex, else by the value's kind. OnSave and OnRestore may change the value.
  virtual void SaveValue();
  virtual void RestoreValue();

  TZqValue Value;
  std::string KeyString;
  TZqStoredValueEvent OnSave, OnRestore;

 private:
  TZqFormStorage* Storage() const;
  std::string name_;
};

class TZqStoredValues : public TOwnedCollection {
  CLASSLIB_CLASS(TZqStoredValues, TOwnedCollection)
  explicit TZqStoredValues(TZqFormStorage* storage);
  TZqStoredValue* Items(int index) const { return static_cast<TZqStoredValue*>(TCollection::Items(index)); }
  TZqFormStorage* Storage() const { return storage_; }
  // The first item of that name without regard to the locale's letter case, or -1.
  int FindValueIndex(const std::string& name) const;
  virtual void SaveAllValues();
  virtual void RestoreAllValues();
  std::string Path;  // the form storage's StoredValuesPath

 private:
  TZqFormStorage* storage_;
};

class TZqFormStorage : public TZqFormPlacement {
  CLASSLIB_CLASS(TZqFormStorage, TZqFormPlacement)
  explicit TZqFormStorage(TComponent* owner);
  ~TZqFormStorage() override;
  static void Publish(TPublisher<TZqFormStorage>& p);

  TStrings* StoredProps() const { return storedProps_.get(); }
  // Takes the items; each resolved component is asked to notify its end.
  void SetStoredProps(TStrings* value);
  TZqStoredValues* StoredValues() const { return storedValues_.get(); }
  void SetStoredValues(TZqStoredValues* value) { storedValues_->Assign(value); }
  std::string StoredPropsPath;
  const std::string& StoredValuesPath() const { return storedValues_->Path; }
  void SetStoredValuesPath(const std::string& value) { storedValues_->Path = value; }

  virtual void WriteStoredProps();
  // Errors are swallowed: a property that does not load leaves the form as it was.
  virtual void ReadStoredProps();
  bool Loading() const { return TZqFormPlacement::Loading(); }
  void WriteState(TWriter* writer) override;

 protected:
  void WriteLayout() override;
  void ReadLayout() override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::unique_ptr<TZqFormStorageStringList> storedProps_;
  std::unique_ptr<TZqStoredValues> storedValues_;
};
