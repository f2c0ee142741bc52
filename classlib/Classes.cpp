#include "Classes.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

CLASSLIB_IMPLEMENT(TPersistent)
CLASSLIB_IMPLEMENT(TList)
CLASSLIB_IMPLEMENT(TObjectList)
CLASSLIB_IMPLEMENT(TStream)
CLASSLIB_IMPLEMENT(THandleStream)
CLASSLIB_IMPLEMENT(TFileStream)
CLASSLIB_IMPLEMENT(TCustomMemoryStream)
CLASSLIB_IMPLEMENT(TMemoryStream)
CLASSLIB_IMPLEMENT(TStringStream)
CLASSLIB_IMPLEMENT(TFiler)

// ==== TPersistent ============================================================================
void TPersistent::Assign(TPersistent* Source) {
  if (Source) Source->AssignTo(this);
  else AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  std::string sourceName = Source ? Source->ClassName() : "nil";
  throw EConvertError(Format(SysConst::SAssignError, {sourceName, ClassName()}));
}

std::string TPersistent::GetNamePath() { return ClassName(); }

void TPersistent::DefineProperties(TFiler*) {}

// ==== TList ==================================================================================
TList::~TList() { Clear(); }

void TList::Error(const char* format, int64_t arg) { throw EListError(Format(format, {arg})); }

void TList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) Error(SysConst::SListIndexError, index);
}

int TList::Add(void* item) {
  items_.push_back(item);
  if (item) Notify(item, TListNotification::lnAdded);
  return Count() - 1;
}

void TList::Insert(int index, void* item) {
  if (index < 0 || index > Count()) Error(SysConst::SListIndexError, index);
  items_.insert(items_.begin() + index, item);
  if (item) Notify(item, TListNotification::lnAdded);
}

void TList::Delete(int index) {
  CheckIndex(index);
  void* item = items_[static_cast<size_t>(index)];
  items_.erase(items_.begin() + index);
  if (item) Notify(item, TListNotification::lnDeleted);
}

int TList::Remove(void* item) {
  int i = IndexOf(item);
  if (i >= 0) Delete(i);
  return i;
}

void* TList::Extract(void* item) {
  int i = IndexOf(item);
  if (i < 0) return nullptr;
  items_.erase(items_.begin() + i);
  Notify(item, TListNotification::lnExtracted);
  return item;
}

int TList::IndexOf(void* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TList::Clear() {
  // Removed one by one from the end so a notified owner sees a consistent list.
  while (!items_.empty()) Delete(Count() - 1);
  items_.shrink_to_fit();
}

void TList::Exchange(int a, int b) {
  CheckIndex(a);
  CheckIndex(b);
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

void TList::Move(int from, int to) {
  if (from == to) return;
  CheckIndex(from);
  CheckIndex(to);
  void* item = items_[static_cast<size_t>(from)];
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, item);
}

void TList::Pack() { items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end()); }

void TList::Sort(const std::function<int(void*, void*)>& compare) {
  std::stable_sort(items_.begin(), items_.end(), [&](void* a, void* b) { return compare(a, b) < 0; });
}

void TList::SetCount(int count) {
  if (count < 0) Error(SysConst::SListCountError, count);
  while (Count() > count) Delete(Count() - 1);
  items_.resize(static_cast<size_t>(count), nullptr);
}

void TList::SetCapacity(int capacity) {
  if (capacity < Count()) Error(SysConst::SListCapacityError, capacity);
  items_.reserve(static_cast<size_t>(capacity));
}

void* TList::Get(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)];
}

void TList::Put(int index, void* item) {
  CheckIndex(index);
  void* old = items_[static_cast<size_t>(index)];
  if (old == item) return;
  items_[static_cast<size_t>(index)] = item;
  if (old) Notify(old, TListNotification::lnDeleted);
  if (item) Notify(item, TListNotification::lnAdded);
}

void TList::Notify(void*, TListNotification) {}

TObjectList::~TObjectList() { Clear(); }

void TObjectList::Notify(void* item, TListNotification action) {
  if (OwnsObjects && action == TListNotification::lnDeleted) delete static_cast<TObject*>(item);
}

// ==== Streams ================================================================================
void TStream::ReadBuffer(void* buffer, int32_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError(SysConst::SReadError);
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError(SysConst::SWriteError);
}

int64_t TStream::CopyFrom(TStream* source, int64_t count) {
  if (count == 0) {
    source->SetPosition(0);
    count = source->Size();
  }
  int64_t total = count;
  char buf[61440];
  while (count > 0) {
    int32_t n = static_cast<int32_t>(std::min<int64_t>(count, sizeof buf));
    source->ReadBuffer(buf, n);
    WriteBuffer(buf, n);
    count -= n;
  }
  return total;
}

int64_t TStream::Size() {
  int64_t pos = Seek(0, soCurrent);
  int64_t end = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return end;
}

void TStream::SetSize(int64_t) {}

#ifdef _WIN32
int32_t THandleStream::Read(void* buffer, int32_t count) {
  DWORD n = 0;
  if (count <= 0 || !ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, static_cast<DWORD>(count), &n, nullptr))
    return 0;
  return static_cast<int32_t>(n);
}

int32_t THandleStream::Write(const void* buffer, int32_t count) {
  DWORD n = 0;
  if (count <= 0 || !WriteFile(reinterpret_cast<HANDLE>(handle_), buffer, static_cast<DWORD>(count), &n, nullptr))
    return 0;
  return static_cast<int32_t>(n);
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
  LARGE_INTEGER to, result;
  to.QuadPart = offset;
  static constexpr DWORD kMethod[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
  if (!SetFilePointerEx(reinterpret_cast<HANDLE>(handle_), to, &result, kMethod[origin])) return -1;
  return result.QuadPart;
}

void THandleStream::SetSize(int64_t size) {
  Seek(size, soBeginning);
  if (!SetEndOfFile(reinterpret_cast<HANDLE>(handle_))) RaiseLastOSError();
}

namespace {
// Access and share flags of the platform's open modes.
constexpr DWORD kAccess[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
constexpr DWORD kShare[] = {FILE_SHARE_READ | FILE_SHARE_WRITE, 0, FILE_SHARE_READ, FILE_SHARE_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE};

intptr_t OpenFileHandle(const std::string& name, uint16_t mode) {
  HANDLE h;
  if (mode == fmCreate) {
    h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
  } else {
    // fmCreate or-ed with a share mode also creates, as on the platform.
    bool create = (mode & 0xFF00) == 0xFF00;
    h = CreateFileA(name.c_str(), create ? GENERIC_READ | GENERIC_WRITE : kAccess[std::min(mode & 3, 2)],
                    kShare[std::min((mode & 0xF0) >> 4, 4)], nullptr, create ? CREATE_ALWAYS : OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<intptr_t>(h);
}

void CloseFileHandle(intptr_t h) { CloseHandle(reinterpret_cast<HANDLE>(h)); }
}  // namespace
#else
int32_t THandleStream::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  ssize_t n = ::read(static_cast<int>(handle_), buffer, static_cast<size_t>(count));
  return n < 0 ? 0 : static_cast<int32_t>(n);
}

int32_t THandleStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  ssize_t n = ::write(static_cast<int>(handle_), buffer, static_cast<size_t>(count));
  return n < 0 ? 0 : static_cast<int32_t>(n);
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  return ::lseek(static_cast<int>(handle_), static_cast<off_t>(offset), kWhence[origin]);
}

void THandleStream::SetSize(int64_t size) {
  Seek(size, soBeginning);
  if (::ftruncate(static_cast<int>(handle_), static_cast<off_t>(size)) != 0) RaiseLastOSError();
}

namespace {
// Share modes have no meaning for POSIX files.
intptr_t OpenFileHandle(const std::string& name, uint16_t mode) {
  static constexpr int kAccess[] = {O_RDONLY, O_WRONLY, O_RDWR};
  int flags = (mode & 0xFF00) == 0xFF00 ? (O_RDWR | O_CREAT | O_TRUNC) : kAccess[std::min(mode & 3, 2)];
  return ::open(name.c_str(), flags, 0666);
}

void CloseFileHandle(intptr_t h) { ::close(static_cast<int>(h)); }
}  // namespace
#endif

TFileStream::TFileStream(const std::string& fileName, uint16_t mode)
    : THandleStream(OpenFileHandle(fileName, mode)), fileName_(fileName) {
  if (handle_ == -1) {
    std::string reason = SysErrorMessage(GetLastOSError());
    if ((mode & 0xFF00) == 0xFF00) throw EFCreateError(Format(SysConst::SFCreateError, {fileName, reason}));
    throw EFOpenError(Format(SysConst::SFOpenError, {fileName, reason}));
  }
}

TFileStream::~TFileStream() {
  if (handle_ != -1) CloseFileHandle(handle_);
}

int32_t TCustomMemoryStream::Read(void* buffer, int32_t count) {
  if (count <= 0 || pos_ >= static_cast<int64_t>(data_.size())) return 0;
  int64_t n = std::min<int64_t>(count, static_cast<int64_t>(data_.size()) - pos_);
  std::memcpy(buffer, data_.data() + pos_, static_cast<size_t>(n));
  pos_ += n;
  return static_cast<int32_t>(n);
}

int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case soBeginning: pos_ = offset; break;
    case soCurrent: pos_ += offset; break;
    case soEnd: pos_ = static_cast<int64_t>(data_.size()) + offset; break;
  }
  return pos_;
}

void TCustomMemoryStream::SaveToStream(TStream* stream) {
  stream->WriteBuffer(data_.data(), static_cast<int32_t>(data_.size()));
}

void TCustomMemoryStream::SaveToFile(const std::string& fileName) {
  TFileStream f(fileName, fmCreate);
  SaveToStream(&f);
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
  if (count <= 0 || pos_ < 0) return 0;
  size_t end = static_cast<size_t>(pos_) + static_cast<size_t>(count);
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + pos_, buffer, static_cast<size_t>(count));
  pos_ = static_cast<int64_t>(end);
  return count;
}

void TMemoryStream::SetSize(int64_t size) {
  data_.resize(static_cast<size_t>(size));
  if (pos_ > size) pos_ = size;
}

void TMemoryStream::Clear() {
  data_.clear();
  pos_ = 0;
}

void TMemoryStream::LoadFromStream(TStream* stream) {
  stream->SetPosition(0);
  int64_t n = stream->Size();
  SetSize(n);
  if (n) stream->ReadBuffer(data_.data(), static_cast<int32_t>(n));
  pos_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

TStringStream::TStringStream(const std::string& text) {
  data_.assign(text.begin(), text.end());
}

std::string TStringStream::ReadString(int32_t count) {
  int64_t n = std::min<int64_t>(count, static_cast<int64_t>(data_.size()) - pos_);
  if (n <= 0) return {};
  std::string r(reinterpret_cast<const char*>(data_.data() + pos_), static_cast<size_t>(n));
  pos_ += n;
  return r;
}
