// The platform's Classes unit: persistent objects, pointer lists, streams, string lists,
// components, collections and the class registry. Component streaming (stored form
// descriptions, the TPF0 binary stream) is in Streaming.h.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "SysUtils.h"
#include "System.h"
#include "TypInfo.h"

// BeginUpdate now and EndUpdate when the scope ends, also when it ends by an exception;
// should EndUpdate throw then as well, the first exception is the one that goes on.
template <class T>
class TUpdateGuard {
 public:
  explicit TUpdateGuard(T& target) : target_(target), exceptions_(std::uncaught_exceptions()) { target_.BeginUpdate(); }
  ~TUpdateGuard() noexcept(false) {
    if (std::uncaught_exceptions() == exceptions_) {
      target_.EndUpdate();
      return;
    }
    try {
      target_.EndUpdate();
    } catch (...) {
    }
  }
  TUpdateGuard(const TUpdateGuard&) = delete;
  TUpdateGuard& operator=(const TUpdateGuard&) = delete;

 private:
  T& target_;
  int exceptions_;
};

class TFiler;
class TReader;
class TWriter;
class TStream;
class TComponent;

// ---- TPersistent --------------------------------------------------------------------------
class TPersistent : public TObject {
  CLASSLIB_CLASS(TPersistent, TObject)
  // Copies Source into this object; the default asks Source->AssignTo(this), whose default
  // raises EConvertError "Cannot assign a <source class or nil> to a <this class>".
  virtual void Assign(TPersistent* Source);
  // The name by which a form designer would show this object ("Form1.Button1.Font").
  virtual std::string GetNamePath();

  // Properties stored beyond the published ones (TStrings' "Strings", pictures' "Data").
  virtual void DefineProperties(TFiler* Filer);
  virtual TPersistent* GetOwner() { return nullptr; }

 protected:
  virtual void AssignTo(TPersistent* Dest);
  [[noreturn]] void AssignError(TPersistent* Source);
};

// Copies the published properties of source into dest, by name: ordinal, float and text
// values through dest's setters, objects dest owns by their own Assign, references to
// components as references. Events and read-only values stay; so do the names in except
// (any case). The settings objects' Assign is this with the properties they keep.
void AssignPublishedProperties(TPersistent* dest, TPersistent* source,
                               std::initializer_list<std::string_view> except = {});

// ---- TList: a list of untyped pointers ----------------------------------------------------
enum class TListNotification { lnAdded, lnExtracted, lnDeleted };

class TList : public TObject {
  CLASSLIB_CLASS(TList, TObject)
  ~TList() override;

  int Add(void* item);
  void Insert(int index, void* item);
  void Delete(int index);
  int Remove(void* item);  // index it had, or -1
  void* Extract(void* item);
  int IndexOf(void* item) const;
  void Clear();
  void Exchange(int a, int b);
  void Move(int from, int to);
  void Pack();  // drops null entries
  void Sort(const std::function<int(void*, void*)>& compare);
  void* First() const { return Get(0); }
  void* Last() const { return Get(Count() - 1); }

  int Count() const { return static_cast<int>(items_.size()); }
  void SetCount(int count);
  int Capacity() const { return static_cast<int>(items_.capacity()); }
  void SetCapacity(int capacity);
  void* Get(int index) const;
  void Put(int index, void* item);
  void* operator[](int index) const { return Get(index); }
  const std::vector<void*>& List() const { return items_; }

  // EListError with the platform's message and argument.
  [[noreturn]] static void Error(const char* format, int64_t arg);

 protected:
  virtual void Notify(void* item, TListNotification action);

 private:
  void CheckIndex(int index) const;
  std::vector<void*> items_;
};

// A list of objects, freeing them on removal when it owns them.
class TObjectList : public TList {
  CLASSLIB_CLASS(TObjectList, TList)
  explicit TObjectList(bool ownsObjects = true) : OwnsObjects(ownsObjects) {}
  ~TObjectList() override;
  TObject* Items(int index) const { return static_cast<TObject*>(Get(index)); }
  bool OwnsObjects;

 protected:
  void Notify(void* item, TListNotification action) override;
};

// ---- Streams ------------------------------------------------------------------------------
enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
  CLASSLIB_CLASS(TStream, TObject)
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  // Whole reads and writes: EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* buffer, int32_t count);
  void WriteBuffer(const void* buffer, int32_t count);
  // Copies count bytes from source's position; count 0 copies all of source from its start.
  int64_t CopyFrom(TStream* source, int64_t count);

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, soBeginning); }
  virtual int64_t Size();
  virtual void SetSize(int64_t size);

  // The platform's component stream (Streaming.cpp): a TPF0 image of one component.
  TComponent* ReadComponent(TComponent* instance);
  void WriteComponent(TComponent* instance);
};

class THandleStream : public TStream {
  CLASSLIB_CLASS(THandleStream, TStream)
  explicit THandleStream(intptr_t handle) : handle_(handle) {}
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;
  intptr_t Handle() const { return handle_; }

 protected:
  intptr_t handle_;
};

// Open modes and share modes as the platform numbers them.
enum : uint16_t {
  fmCreate = 0xFFFF,
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
};

// Opens or creates a file; EFOpenError / EFCreateError name the file and the system's text.
class TFileStream : public THandleStream {
  CLASSLIB_CLASS(TFileStream, THandleStream)
  TFileStream(const std::string& fileName, uint16_t mode);
  ~TFileStream() override;
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
};

class TCustomMemoryStream : public TStream {
  CLASSLIB_CLASS(TCustomMemoryStream, TStream)
  int32_t Read(void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SaveToStream(TStream* stream);
  void SaveToFile(const std::string& fileName);
  void* Memory() { return data_.data(); }
  const std::vector<uint8_t>& Bytes() const { return data_; }

 protected:
  std::vector<uint8_t> data_;
  int64_t pos_ = 0;
};

class TMemoryStream : public TCustomMemoryStream {
  CLASSLIB_CLASS(TMemoryStream, TCustomMemoryStream)
  int32_t Write(const void* buffer, int32_t count) override;
  void SetSize(int64_t size) override;
  void Clear();
  void LoadFromStream(TStream* stream);
  void LoadFromFile(const std::string& fileName);
};

// A memory stream over a text (the platform's TStringStream).
class TStringStream : public TMemoryStream {
  CLASSLIB_CLASS(TStringStream, TMemoryStream)
  explicit TStringStream(const std::string& text = {});
  std::string DataString() const { return std::string(data_.begin(), data_.end()); }
  std::string ReadString(int32_t count);
  void WriteString(const std::string& text) { WriteBuffer(text.data(), static_cast<int32_t>(text.size())); }
};

// ---- TFiler: what DefineProperties sees of the component reader and writer ---------------
class TFiler : public TObject {
  CLASSLIB_CLASS(TFiler, TObject)
  using TReaderProc = std::function<void(TReader*)>;
  using TWriterProc = std::function<void(TWriter*)>;
  using TStreamProc = std::function<void(TStream*)>;
  // hasData tells the writer whether to store the property at all.
  virtual void DefineProperty(const std::string& name, TReaderProc readData, TWriterProc writeData, bool hasData) = 0;
  virtual void DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc writeData,
                                    bool hasData) = 0;
  TComponent* Root() const { return root_; }
  TComponent* LookupRoot() const { return lookupRoot_; }
  // While writing: the object whose stored values decide what is written (the ancestor); null.
  TPersistent* Ancestor() const { return ancestor_; }

 protected:
  TComponent* root_ = nullptr;
  TComponent* lookupRoot_ = nullptr;
  TPersistent* ancestor_ = nullptr;
};

// ---- TStrings / TStringList ---------------------------------------------------------------
enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
  CLASSLIB_CLASS(TStrings, TPersistent)
  virtual int Count() const = 0;
  virtual std::string Get(int index) const = 0;
  virtual void Put(int index, const std::string& s);
  virtual TObject* Objects(int index) const;
  virtual void SetObject(int index, TObject* obj);
  virtual void Insert(int index, const std::string& s) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual int Add(const std::string& s);
  virtual int AddObject(const std::string& s, TObject* obj);
  void InsertObject(int index, const std::string& s, TObject* obj);
  void AddStrings(TStrings* strings);
  virtual void Exchange(int a, int b);
  virtual void Move(int from, int to);
  virtual int IndexOf(const std::string& s) const;
  int IndexOfName(const std::string& name) const;
  int IndexOfObject(TObject* obj) const;
  std::string operator[](int index) const { return Get(index); }
  bool Equals(TStrings* other) const;

  // name=value entries (NameValueSeparator); setting an empty value deletes the entry.
  std::string Names(int index) const;
  std::string Values(const std::string& name) const;
  void SetValue(const std::string& name, const std::string& value);
  std::string ValueFromIndex(int index) const;
  char NameValueSeparator = '=';

  // Items joined by Delimiter; items holding blanks, controls, the quote or the delimiter
  // (and empty items) are quoted. Setting splits at delimiters and blanks, quotes group.
  std::string DelimitedText() const;
  void SetDelimitedText(const std::string& text);
  std::string CommaText() const;
  void SetCommaText(const std::string& text);
  char Delimiter = ',';
  char QuoteChar = '"';

  // Every item followed by CR LF; setting splits at CR, LF or CR LF.
  virtual std::string Text() const;
  virtual void SetText(const std::string& text);
  void LoadFromFile(const std::string& fileName);
  void LoadFromStream(TStream* stream);
  void SaveToFile(const std::string& fileName);
  void SaveToStream(TStream* stream);

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  void Assign(TPersistent* source) override;
  void DefineProperties(TFiler* filer) override;

 protected:
  virtual void SetUpdateState(bool updating);
  virtual int CompareStrings(const std::string& a, const std::string& b) const;
  [[noreturn]] static void Error(const char* format, int64_t arg);

 private:
  int updateCount_ = 0;
};

class TStringList : public TStrings {
  CLASSLIB_CLASS(TStringList, TStrings)
  using TStringListSortCompare = std::function<int(TStringList* list, int a, int b)>;

  ~TStringList() override;
  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Get(int index) const override;
  void Put(int index, const std::string& s) override;
  TObject* Objects(int index) const override;
  void SetObject(int index, TObject* obj) override;
  int Add(const std::string& s) override;
  int AddObject(const std::string& s, TObject* obj) override;
  void Insert(int index, const std::string& s) override;
  void Delete(int index) override;
  void Clear() override;
  void Exchange(int a, int b) override;
  int IndexOf(const std::string& s) const override;
  // Binary search of a sorted list; index is where s is or would be inserted.
  virtual bool Find(const std::string& s, int& index) const;
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& compare);

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool caseSensitive);
  TDuplicates Duplicates = dupIgnore;
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  virtual void Changed();
  virtual void Changing();
  void SetUpdateState(bool updating) override;
  int CompareStrings(const std::string& a, const std::string& b) const override;
  void InsertItem(int index, const std::string& s, TObject* obj);

 private:
  struct Item {
    std::string Text;
    TObject* Object = nullptr;
  };
  void CheckIndex(int index) const;
  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
};

// ---- TComponent ---------------------------------------------------------------------------
enum TComponentStateFlag {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
using TComponentState = TSet<TComponentStateFlag>;
enum TComponentStyleFlag { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = TSet<TComponentStyleFlag>;
enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent, public IInterface {
  CLASSLIB_CLASS(TComponent, TPersistent)
  explicit TComponent(TComponent* owner);
  // Frees the owned components (last first) and leaves the owner's list.
  ~TComponent() override;
  static void Publish(TPublisher<TComponent>& p);

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  // EComponentError: "'<name>' is not a valid component name" or
  // "A component named <name> already exists" within the owner.
  virtual void SetName(const std::string& name);
  intptr_t Tag = 0;
  intptr_t GetTag() const { return Tag; }
  void SetTag(intptr_t tag) { Tag = tag; }
  // Where a form designer placed a component that is no control: Left in the low 16 bits,
  // Top in the high 16; stored in form descriptions as "Left" and "Top".
  int32_t DesignInfo() const { return designInfo_; }
  void SetDesignInfo(int32_t info) { designInfo_ = info; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;
  int ComponentIndex() const;
  void SetComponentIndex(int index);
  // Case-insensitive among the owned components; null when absent or name is empty.
  TComponent* FindComponent(const std::string& name) const;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  void DestroyComponents();
  void Destroying();

  TComponentState ComponentState() const { return state_; }
  TComponentStyle ComponentStyle() const { return style_; }
  void SetSubComponent(bool isSub);
  // Both components hear of the other's destruction (Notification with opRemove).
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Streaming hooks (see Streaming.h).
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent*) {}
  virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root);
  virtual TComponent* GetChildOwner() { return nullptr; }
  virtual TComponent* GetChildParent() { return this; }
  virtual void ReadState(TReader* reader);
  virtual void WriteState(TWriter* writer);
  virtual void Loaded();

  TPersistent* GetOwner() override { return owner_; }
  std::string GetNamePath() override { return name_; }
  void DefineProperties(TFiler* filer) override;
  void SetDesigning(bool designing);
  void SetState(TComponentStateFlag flag, bool on);

 protected:
  virtual void Notification(TComponent* component, TOperation operation);
  virtual void ValidateRename(TComponent* component, const std::string& curName, const std::string& newName);
  virtual void ValidateInsert(TComponent*) {}
  virtual void ChangeName(const std::string& newName) { name_ = newName; }
  void SetComponentStyle(TComponentStyle style) { style_ = style; }

 private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);
  void RemoveNotification(TComponent* component);

  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  TComponentState state_;
  TComponentStyle style_ = {csInheritable};
  int32_t designInfo_ = 0;
};

// ---- TCollection --------------------------------------------------------------------------
class TCollectionItem;
enum class TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollection : public TPersistent {
  CLASSLIB_CLASS(TCollection, TPersistent)
  explicit TCollection(TClass itemClass);
  ~TCollection() override;

  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  TCollectionItem* Items(int index) const;
  TCollectionItem* FindItemID(int id) const;
  TClass ItemClass() const { return itemClass_; }
  void BeginUpdate();
  virtual void EndUpdate();
  int UpdateCount() const { return updateCount_; }
  // Copies the items of another collection (each item's Assign), as the platform.
  void Assign(TPersistent* source) override;
  // Owner's name path "." the published property that holds this collection.
  std::string GetNamePath() override;
  std::string PropName();

 protected:
  friend class TCollectionItem;
  virtual void Update(TCollectionItem* item);
  virtual void Notify(TCollectionItem* item, TCollectionNotification action);
  void Changed();
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);

 private:
  TClass itemClass_;
  std::vector<TCollectionItem*> items_;
  int updateCount_ = 0;
  int nextID_ = 0;
  std::string propName_;
};

// A collection whose owner is a persistent object (usually the component holding it).
class TOwnedCollection : public TCollection {
  CLASSLIB_CLASS(TOwnedCollection, TCollection)
  TOwnedCollection(TPersistent* owner, TClass itemClass) : TCollection(itemClass), owner_(owner) {}
  TPersistent* GetOwner() override { return owner_; }

 private:
  TPersistent* owner_;
};

class TCollectionItem : public TPersistent {
  CLASSLIB_CLASS(TCollectionItem, TPersistent)
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;

  TCollection* Collection() const { return collection_; }
  void SetCollection(TCollection* collection);
  int ID() const { return id_; }
  int Index() const;
  virtual void SetIndex(int index);
  virtual std::string GetDisplayName() { return ClassName(); }
  std::string DisplayName() { return GetDisplayName(); }
  // "<collection's name path>[<index>]"
  std::string GetNamePath() override;
  TPersistent* GetOwner() override { return collection_; }

 protected:
  void Changed(bool allItems);

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
  int id_ = 0;
};

// ---- Class registry -----------------------------------------------------------------------
// Classes that stored form descriptions and component streams may name, looked up by name
// without regard to case. (Registration of a single class has no function of its own, since
// the system headers take the name RegisterClass as a macro.)
void RegisterClasses(std::initializer_list<TClass> classes);
void UnRegisterClass(TClass c);
TClass GetClass(const std::string& name);   // null when unknown
TClass FindClass(const std::string& name);  // EClassNotFound "Class <name> not found"

// Identifier tables of integer types (colour names, cursor names): looked up by the type
// record so stored forms and value stores can write "clBtnFace" for the number.
using TIdentToInt = std::function<bool(const std::string& ident, int64_t& value)>;
using TIntToIdent = std::function<bool(int64_t value, std::string& ident)>;
void RegisterIntegerConsts(const TTypeInfo* type, TIdentToInt identToInt, TIntToIdent intToIdent);
TIdentToInt FindIdentToInt(const TTypeInfo* type);
TIntToIdent FindIntToIdent(const TTypeInfo* type);
