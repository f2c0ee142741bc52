// The platform's Classes unit: persistent objects, pointer lists, streams, string lists,
// components, collections and the class registry. Component streaming (stored form
// descriptions, the TPF0 binary stream) is in Streaming.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "System.h"
#include "TypInfo.h"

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

// ---- TList: a list of untyped pointers ----------------------------------------------------
enum class TListNotification { lnAdded, lnExtracted, lnDeleted };

class TList : public TObject {
  CLASSLIB_CLASS(TList, TObject)
  ~TList() override;

  int Add(void* item);
  void Insert(int index, void* item);
  void Delete(int index);
  int Remove(void* item);   // index it had, or -1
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
  virtual void DefineProperty(const std::string& name, TReaderProc readData, TWriterProc writeData,
                              bool hasData) = 0;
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
