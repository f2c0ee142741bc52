// Typed value stores: values kept under "\"-separated paths, much like a small registry.
// TZqCustomAppStorage fixes the path syntax, the conversions between typed values and what a
// back end holds, the defaults on missing or unreadable values, the read-only rule, the value
// encoding hooks, the redirection into sub-storages and the flush/reload protocol; a concrete
// store supplies the back end (the Raw... operations). TZqCustomAppMemoryFileStorage adds a
// file held in memory: its name, location and loading.
//
//   store->StoreInteger("Form_KV210\\FormVersion", 0);   // section Form_KV210, key FormVersion
//   int v = store->LoadInteger("Form_KV210\\FormVersion", -1);
//
// Structured values are built on the scalar ones (ZqAppStorageStructured.cpp): a list is its
// "Count" and one entry per element (P\Item0, P\Item1, ...); an object one entry per
// published property, named after it; an enumeration one key; a set one key of text or a
// folder of Boolean keys, one per element of its base type.
//
//   store->StoreObject("Settings", form->Settings);
//   store->LoadObject("Settings", form->Settings);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes.h"
#include "ZqComponent.h"
#include "ZqTranslateString.h"

CLASSLIB_EXCEPTION(EZQXKException, Exception)
CLASSLIB_EXCEPTION(EZQXKAppStorageError, EZQXKException)

class TZqCustomAppStorage;

// ---- Objects that store themselves, and engines for other objects ----------------------------
// An object that writes and reads its values itself; its published properties are stored as
// well only when it also implements IZqAppStoragePublishedProps.
class IZqAppStorageHandler {
 public:
  static constexpr TGUID IID{0xCE8C2666, 0x0983, 0x4DA6, {0x94, 0xE7, 0x0C, 0x50, 0xC5, 0x66, 0xA2, 0x79}};
  virtual ~IZqAppStorageHandler() = default;
  virtual void ReadFromAppStorage(TZqCustomAppStorage* store, const std::string& basePath) = 0;
  virtual void WriteToAppStorage(TZqCustomAppStorage* store, const std::string& basePath) = 0;
};

class IZqAppStoragePublishedProps {
 public:
  static constexpr TGUID IID{0xF48633F9, 0x8447, 0x42AF, {0x8A, 0x21, 0xC7, 0x9F, 0xB0, 0x95, 0xB3, 0xC9}};
  virtual ~IZqAppStoragePublishedProps() = default;
};

// Stores and loads object properties of the kinds it accepts, before the stores' own rules.
class TZqAppStoragePropertyBaseEngine : public TObject {
  CLASSLIB_CLASS(TZqAppStoragePropertyBaseEngine, TObject)
  TZqAppStoragePropertyBaseEngine() = default;
  // Whether the engine handles object, the value of a property of propertyOwner.
  virtual bool Supports(TObject* object, TObject* propertyOwner);
  virtual void ReadProperty(TZqCustomAppStorage* store, const std::string& path, bool clearFirst, bool recursive,
                            TObject* object, TObject* propertyOwner);
  virtual void WriteProperty(TZqCustomAppStorage* store, const std::string& path, bool recursive, TObject* object,
                             TObject* propertyOwner);
};

// The registered engines, owned: asked in the order they were registered, freed from the last.
class TZqAppStoragePropertyEngineList : public TList {
  CLASSLIB_CLASS(TZqAppStoragePropertyEngineList, TList)
  TZqAppStoragePropertyEngineList() = default;
  ~TZqAppStoragePropertyEngineList() override;
  void RegisterEngine(TZqAppStoragePropertyBaseEngine* engine) { Add(engine); }
  TZqAppStoragePropertyBaseEngine* EngineFor(TObject* object, TObject* propertyOwner) const;
  // True when an engine took the property.
  bool ReadProperty(TZqCustomAppStorage* store, const std::string& path, bool clearFirst, bool recursive,
                    TObject* object, TObject* propertyOwner) const;
  bool WriteProperty(TZqCustomAppStorage* store, const std::string& path, bool recursive, TObject* object,
                     TObject* propertyOwner) const;
};

// The program's one list (none registered in the device programmer).
TZqAppStoragePropertyEngineList* RegisteredAppStoragePropertyEngineList();

// What a list's item reader, writer and remover are called with.
using TZqAppStorageListItemEvent = std::function<void(TZqCustomAppStorage* Sender, const std::string& Path,
                                                      TObject* List, int Index, const std::string& ItemName)>;

// ---- Options ------------------------------------------------------------------------------
class TZqCustomAppStorageOptions : public TPersistent {
  CLASSLIB_CLASS(TZqCustomAppStorageOptions, TPersistent)
  TZqCustomAppStorageOptions() = default;

  // True only while both lists have a first text.
  bool BooleanAsString() const { return booleanAsString_; }
  virtual void SetBooleanAsString(bool value);
  const std::string& BooleanStringTrueValues() const { return trueValues_; }
  virtual void SetBooleanStringTrueValues(const std::string& value);
  const std::string& BooleanStringFalseValues() const { return falseValues_; }
  virtual void SetBooleanStringFalseValues(const std::string& value);
  // The text before a list's first comma, trimmed: what a Boolean is written as.
  std::string FirstTrueText() const;
  std::string FirstFalseText() const;
  // The upper-cased value is one of the upper-cased list's comma-text items.
  virtual bool ListContainsValue(const std::string& value, const std::string& list) const;
  bool IsTrueText(const std::string& value) const { return ListContainsValue(value, trueValues_); }
  bool IsFalseText(const std::string& value) const { return ListContainsValue(value, falseValues_); }

  bool EnumerationAsString = true;
  bool TypedIntegerAsString = true;
  bool SetAsString = false;
  bool DateTimeAsString = true;
  bool FloatAsString = false;
  bool DefaultIfReadConvertError = false;
  bool DefaultIfValueNotExists = true;
  bool StoreDefaultValues = true;

 private:
  std::string trueValues_ = "TRUE, YES, Y";
  std::string falseValues_ = "FALSE, NO, N";
  bool booleanAsString_ = true;
};

class TZqAppStorageOptions : public TZqCustomAppStorageOptions {
  CLASSLIB_CLASS(TZqAppStorageOptions, TZqCustomAppStorageOptions)
  TZqAppStorageOptions() = default;
  static void Publish(TPublisher<TZqAppStorageOptions>& p);
};

// ---- Sub-storages -------------------------------------------------------------------------
// Values below RootPath go to another store.
class TZqAppSubStorage : public TCollectionItem {
  CLASSLIB_CLASS(TZqAppSubStorage, TCollectionItem)
  explicit TZqAppSubStorage(TCollection* collection) : TCollectionItem(collection) {}
  static void Publish(TPublisher<TZqAppSubStorage>& p);

  const std::string& RootPath() const { return rootPath_; }
  // Normalised; EZQXKAppStorageError when another item has that root or one above it.
  void SetRootPath(const std::string& value);
  TZqCustomAppStorage* AppStorage() const { return appStorage_; }
  // EZQXKAppStorageError "Circular reference of storages" for the owner itself or a store
  // that contains it.
  void SetAppStorage(TZqCustomAppStorage* value);
  std::string GetDisplayName() override;

 private:
  TZqCustomAppStorage* OwnerStore() const;
  std::string rootPath_;
  TZqCustomAppStorage* appStorage_ = nullptr;
};

class TZqAppSubStorages : public TOwnedCollection {
  CLASSLIB_CLASS(TZqAppSubStorages, TOwnedCollection)
  explicit TZqAppSubStorages(TZqCustomAppStorage* owner);
  TZqAppSubStorage* Items(int index) const { return static_cast<TZqAppSubStorage*>(TCollection::Items(index)); }
  // The item whose root is the longest one that path starts with at a "\" (any case),
  // the first among equally long ones; null when none. except is never matched.
  TZqAppSubStorage* MatchingSubStorage(const std::string& path, const TZqAppSubStorage* except = nullptr) const;
  // Deletes the items of that store (one being destroyed).
  void DeleteStore(const TComponent* store);
};

// ---- The store ----------------------------------------------------------------------------
CLASSLIB_EVENT(TZqAppStoragePropTranslateEvent,
               void(TObject* Sender, TPersistent* Instance, bool Reading, std::string& Name));
CLASSLIB_EVENT(TZqAppStorageCryptEvent, void(TObject* Sender, std::string& Value));
CLASSLIB_EVENT(TZqAppStorageErrorEvent, void(TObject* Sender, const std::string& Message));

class TZqCustomAppStorage : public TZqComponent {
  CLASSLIB_CLASS(TZqCustomAppStorage, TZqComponent)
  explicit TZqCustomAppStorage(TComponent* owner);
  // Concrete stores write their medium in their own destructor (FlushOnDestroy): from here a
  // virtual call would no longer reach them.
  ~TZqCustomAppStorage() override;
  static void Publish(TPublisher<TZqCustomAppStorage>& p);

  // Paths. NormalizePaths joins parts into one relative path: a part that begins with "\"
  // restarts it, empty segments go, "." stays, ".." and longer climb n - 1 segments.
  static std::string NormalizePaths(const std::vector<std::string>& parts);
  static std::string JoinPaths(const std::string& a, const std::string& b) { return NormalizePaths({a, b}); }
  std::string AbsolutePath(const std::string& path) const;
  // Cuts the absolute path at its last "\".
  virtual void SplitPath(const std::string& path, std::string& keyPath, std::string& valueName);
  // The store and the path ("\" first) a value of this store's path lives at: the store of
  // the sub-storage whose root the path is under, once, or this store.
  void ResolveTarget(const std::string& path, TZqCustomAppStorage*& store, std::string& targetPath);

  // Values. Each resolves its path first; writes and removals on a read-only target do nothing.
  bool HasValue(const std::string& path);
  bool HasList(const std::string& path);
  bool IsFolderPath(const std::string& path, bool listIsValue = true);
  void RemoveValue(const std::string& path);
  void RemoveSubTree(const std::string& path);
  int LoadInteger(const std::string& path, int def);
  void StoreInteger(const std::string& path, int value);
  long double LoadFloat(const std::string& path, long double def);
  void StoreFloat(const std::string& path, long double value);
  std::string LoadString(const std::string& path, const std::string& def);
  void StoreString(const std::string& path, const std::string& value);
  TDateTime LoadDateTime(const std::string& path, TDateTime def);
  void StoreDateTime(const std::string& path, TDateTime value);
  bool LoadBoolean(const std::string& path, bool def);
  void StoreBoolean(const std::string& path, bool value);
  // Stored as UTF-8.
  std::wstring LoadWideString(const std::string& path, const std::wstring& def);
  void StoreWideString(const std::string& path, const std::wstring& value);
  int ReadBinary(const std::string& path, void* buffer, int size);
  void WriteBinary(const std::string& path, const void* buffer, int size);

  // Lists: "Count" under path and the items path\<itemName><index>. LoadList runs the reader
  // for each stored index and answers the count. StoreList writes the count and each item,
  // and removes the items beyond a smaller count; nothing when path's store is read-only.
  int LoadList(const std::string& path, TObject* list, const TZqAppStorageListItemEvent& itemReader,
               const std::string& itemName = "Item");
  void StoreList(const std::string& path, TObject* list, int count, const TZqAppStorageListItemEvent& itemWriter,
                 const TZqAppStorageListItemEvent& itemRemover, const std::string& itemName = "Item");
  // Without a stored "Count" (and DefaultIfValueNotExists) the list stays as it is and its
  // count is answered; otherwise the stored count. The object's own published properties go
  // to path as well.
  int LoadStringList(const std::string& path, TStrings* strings, bool clearFirst = true,
                     const std::string& itemName = "Item");
  void StoreStringList(const std::string& path, TStrings* strings, const std::string& itemName = "Item");
  // Each item an object under its item path; an item that fails to load is kept as added.
  int LoadCollection(const std::string& path, TCollection* collection, bool clearFirst = true,
                     const std::string& itemName = "Item");
  void StoreCollection(const std::string& path, TCollection* collection, const std::string& itemName = "Item");
  // Ordinals of Booleans, characters, integers (by identifier where the type has a converter)
  // and enumerations (by name or number), in the width of the type; "Invalid type" for others.
  int64_t LoadEnumeration(const std::string& path, const TTypeInfo* type, int64_t def);
  void StoreEnumeration(const std::string& path, const TTypeInfo* type, int64_t value);
  // Sets of up to 32 bits (a set of characters keeps the codes 0 to 31): a text, or with
  // SetAsString off a folder of one Boolean key per element of the base type.
  uint32_t LoadSet(const std::string& path, const TTypeInfo* type, uint32_t def);
  void StoreSet(const std::string& path, const TTypeInfo* type, uint32_t value);
  // Every published property (ignoring the names in ignoreProperties) under path joined with
  // its stored name; an IZqAppStorageHandler stores itself instead.
  void LoadObject(const std::string& path, TPersistent* instance, TStrings* ignoreProperties = nullptr,
                  bool clearFirst = true, bool recursive = true);
  void StoreObject(const std::string& path, TPersistent* instance, TStrings* ignoreProperties = nullptr,
                   bool recursive = true);
  // One published property by its type; a read-only one is stored but not loaded.
  void LoadProperty(const std::string& path, TPersistent* instance, bool clearFirst, bool recursive,
                    const std::string& name);
  void StoreProperty(const std::string& path, TPersistent* instance, bool recursive, const std::string& name);

  // The typed operations on a resolved path, with the default and conversion rules.
  virtual int LoadIntegerAt(const std::string& path, int def);
  virtual void StoreIntegerAt(const std::string& path, int value);
  virtual long double LoadFloatAt(const std::string& path, long double def);
  virtual void StoreFloatAt(const std::string& path, long double value);
  virtual std::string LoadStringAt(const std::string& path, const std::string& def);
  virtual void StoreStringAt(const std::string& path, const std::string& value);
  virtual int LoadBinaryAt(const std::string& path, void* buffer, int size);
  virtual void StoreBinaryAt(const std::string& path, const void* buffer, int size);
  virtual TDateTime LoadDateTimeAt(const std::string& path, TDateTime def);
  virtual void StoreDateTimeAt(const std::string& path, TDateTime value);
  virtual bool LoadBooleanAt(const std::string& path, bool def);
  virtual void StoreBooleanAt(const std::string& path, bool value);
  virtual int64_t LoadEnumerationAt(const std::string& path, const TTypeInfo* type, int64_t def);
  virtual void StoreEnumerationAt(const std::string& path, const TTypeInfo* type, int64_t value);
  virtual uint32_t LoadSetAt(const std::string& path, const TTypeInfo* type, uint32_t def);
  virtual void StoreSetAt(const std::string& path, const TTypeInfo* type, uint32_t value);
  // The key of a set element: "Char_" and the character for codes 33 to 122, else "Char#"
  // and the code (also for "\", which would split the path); "Int_" and the number.
  virtual std::string CharElementName(int code);
  virtual std::string IntElementName(int64_t value);

  // The back end.
  virtual void RawListFolders(const std::string& path, TStrings* strings, bool listIsValue) = 0;
  virtual void RawListValues(const std::string& path, TStrings* strings, bool listIsValue) = 0;
  virtual bool RawIsFolder(const std::string& path, bool listIsValue) = 0;
  virtual bool RawPathExists(const std::string& path) = 0;
  virtual bool RawValueExists(const std::string& path) = 0;
  virtual void RawRemoveValue(const std::string& path) = 0;
  virtual void RawRemoveSubTree(const std::string& path) = 0;
  virtual int RawReadInteger(const std::string& path, int def) = 0;
  virtual void RawWriteInteger(const std::string& path, int value) = 0;
  virtual long double RawReadFloat(const std::string& path, long double def) = 0;
  virtual void RawWriteFloat(const std::string& path, long double value) = 0;
  virtual std::string RawReadString(const std::string& path, const std::string& def) = 0;
  virtual void RawWriteString(const std::string& path, const std::string& value) = 0;
  virtual int RawReadBinary(const std::string& path, void* buffer, int size) = 0;
  virtual void RawWriteBinary(const std::string& path, const void* buffer, int size) = 0;
  virtual TDateTime RawReadDateTime(const std::string& path, TDateTime def);
  virtual void RawWriteDateTime(const std::string& path, TDateTime value);
  virtual bool RawReadBoolean(const std::string& path, bool def);
  virtual void RawWriteBoolean(const std::string& path, bool value);

  // A value name "Item" (any case) followed by a digit, without "\".
  static bool IsListItemName(const std::string& name);
  bool ContainsStorage(const TZqCustomAppStorage* store) const;
  void ReportError(const std::string& message);
  std::string StorageNameOf(TPersistent* instance, const std::string& name, bool reading);
  // With the hooks enabled and assigned: the encrypted text as one line of Base64 (a value
  // must stay on its line), and back.
  std::string EncodeValue(const std::string& text);
  std::string DecodeValue(const std::string& text);
  void EnableValueEncoding() { ++encodeEnabled_; }
  void DisableValueEncoding() { --encodeEnabled_; }
  // Runs action holding the named mutex of identifier, shared by all processes; an abandoned
  // mutex is handed over (its holder ended), other failed waits raise "...: Mutex Timeout".
  void RunSynchronized(const std::string& identifier, const std::function<void()>& action);
  // The mutex name: the one-line Base64 of "TZqCustomAppStorage.Synchronize:" + identifier,
  // cut to the system's limit and made unique again by a hash of the whole identifier.
  static std::string SynchronizeMutexName(const std::string& identifier);

  virtual void FlushStore() {}
  virtual void ReloadStore() {}
  virtual bool NeedsFlush() { return AutoFlush; }
  virtual bool NeedsReload() { return AutoReload; }
  void FlushStoreIfNeeded();
  void ReloadStoreIfNeeded();

  TZqCustomAppStorageOptions* StorageOptions();
  TZqAppSubStorages* SubStorages() const { return subStorages_.get(); }
  TZqTranslateString* TranslateStringEngine() const { return translateStringEngine_; }
  void SetTranslateStringEngine(TZqTranslateString* value);
  TZqTranslateString* ActiveTranslateStringEngine() const;
  // At run time also true when the medium cannot be written.
  bool ReadOnly();
  bool StoredReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }

  bool AutoFlush = false;
  bool AutoReload = false;
  bool FlushOnDestroy = true;
  bool SynchronizeFlushReload = false;
  TZqAppStoragePropTranslateEvent OnTranslatePropertyName;
  TZqAppStorageCryptEvent OnEncryptPropertyValue;
  TZqAppStorageCryptEvent OnDecryptPropertyValue;
  TZqAppStorageErrorEvent OnError;

 protected:
  virtual TZqCustomAppStorageOptions* NewStorageOptions() { return new TZqAppStorageOptions; }
  virtual bool IsMediumReadOnly() { return false; }
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  bool Designing() const { return ComponentState().Contains(csDesigning); }

 private:
  // The read rules of every typed load: a missing value gives the default (when asked), a
  // conversion error gives it under DefaultIfReadConvertError.
  template <class T, class Read>
  T LoadAt(const std::string& path, const T& def, Read read);
  // A text value read and written through the encoding hooks.
  std::string ReadText(const std::string& path, const std::string& def);
  void WriteText(const std::string& path, const std::string& value);
  // Resolves path and runs write on the target unless it is read-only.
  template <class Write>
  void WriteTo(const std::string& path, Write write);
  // Resolves path and answers what read answers of the target.
  template <class Read>
  auto ReadFrom(const std::string& path, Read read);

  std::unique_ptr<TZqCustomAppStorageOptions> storageOptions_;
  std::unique_ptr<TZqAppSubStorages> subStorages_;
  TZqTranslateString* internalTranslator_;
  TZqTranslateString* translateStringEngine_ = nullptr;
  int encodeEnabled_ = 0;
  bool readOnly_ = false;
};

// ---- A store over a file held in memory ---------------------------------------------------
enum TFileLocation { flCustom, flWindows, flTemp, flExeFile, flUserFolder };
CLASSLIB_ENUM(TFileLocation, "flCustom", "flWindows", "flTemp", "flExeFile", "flUserFolder")

CLASSLIB_EVENT(TZqAppStorageGetFileNameEvent, void(TObject* Sender, std::string& FileName));

class TZqCustomAppMemoryFileStorage : public TZqCustomAppStorage {
  CLASSLIB_CLASS(TZqCustomAppMemoryFileStorage, TZqCustomAppStorage)
  explicit TZqCustomAppMemoryFileStorage(TComponent* owner) : TZqCustomAppStorage(owner) {}

  // Setting one of these writes the store to its old file, locates the new one and loads it
  // (while loading from a stored form it only locates it).
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& value);
  TFileLocation Location() const { return location_; }
  void SetLocation(TFileLocation value);
  void SetOnGetFileName(TZqAppStorageGetFileNameEvent handler);
  // Where the file is: the folder of Location and the file name with its placeholders expanded.
  const std::string& FullFileName() const { return fullFileName_; }

  virtual std::string ReadAllText() = 0;
  virtual void ReplaceAllText(const std::string& text) = 0;
  virtual std::string DefaultFileExtension() const { return {}; }
  // The full name for flCustom: FileName expanded, then OnGetFileName.
  virtual std::string CustomFileName();

  void ReloadStore() override;
  bool NeedsReload() override { return !fileLoaded_ || AutoReload; }

  TZqAppStorageGetFileNameEvent OnGetFileName;

 protected:
  bool IsMediumReadOnly() override { return mediumReadOnly_; }
  void Loaded() override;
  void UpdateFullFileName();

 private:
  void RefreshMediumReadOnly();
  // Flush, change, locate, reload: the order every file setting follows.
  template <class Change>
  void ChangeFileSetting(Change change);

  std::string fileName_;
  std::string fullFileName_;
  TFileLocation location_ = flExeFile;
  bool mediumReadOnly_ = false;
  bool fileLoaded_ = false;
};
