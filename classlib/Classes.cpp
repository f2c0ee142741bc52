/*
 * Implements the non-visual base of the library: assignment between persistent objects, pointer
 * and string lists, streams, owned components, collections and a class registry. Assign lets the
 * target copy a source type it knows and otherwise asks the source through AssignTo, which ends in
 * an exception by default. Streams build whole-buffer transfers, copying and size on Read, Write
 * and Seek. Pointer lists report items coming and going through Notify, while string lists and
 * collections use update counters to fold nested changes into one report. Components and
 * collection items link themselves to an owner when constructed and unlink when destroyed.
 */
#include "Classes.h"

#include "WholeFiles.h"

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
  // Reached when no override of Assign on the target knew the source's type, so the source gets
  // its turn. If it has no AssignTo of its own, the base one calls AssignError on the target,
  // which throws.
  if (Source) Source->AssignTo(this);
  else AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

namespace {
// Decides between sharing and copying an object property. A component that is not a subcomponent
// is a reference, so the pointer itself is set. Other objects belong to their holder, so the
// contents are copied into the target's own object with Assign. With a null value, or no
// persistent object on the target's side, the setter gets the pointer as it is.
void AssignPublishedObject(TPersistent* dest, PPropInfo to, TObject* value) {
  auto* component = dynamic_cast<TComponent*>(value);
  auto* owned = dynamic_cast<TPersistent*>(to->GetObj(dest));
  if (component && !component->ComponentStyle().Contains(csSubComponent)) {
    if (to->SetObj) to->SetObj(dest, value);
  } else if (owned && value) {
    owned->Assign(dynamic_cast<TPersistent*>(value));
  } else if (to->SetObj) {
    to->SetObj(dest, value);
  }
}
}  // namespace

// Walks the target's published properties and copies those the source also has under the same name
// and kind, using the first accessor type for which the target has a setter and the source a
// getter. Names in except are compared without regard to case. A property with no usable pair is
// skipped silently, not reported.
void AssignPublishedProperties(TPersistent* dest, TPersistent* source, std::initializer_list<std::string_view> except) {
  for (PPropInfo to : GetPropList(dest->ClassType())) {
    if (std::any_of(except.begin(), except.end(), [&](std::string_view name) { return SameText(to->Name, name); }))
      continue;
    PPropInfo from = GetPropInfo(source, to->Name);
    if (!from || from->Kind() != to->Kind()) continue;
    if (to->SetOrd && from->GetOrd) to->SetOrd(dest, from->GetOrd(source));
    else if (to->SetFloat && from->GetFloat) to->SetFloat(dest, from->GetFloat(source));
    else if (to->SetStr && from->GetStr) to->SetStr(dest, from->GetStr(source));
    else if (to->SetWStr && from->GetWStr) to->SetWStr(dest, from->GetWStr(source));
    else if (to->GetObj && from->GetObj) AssignPublishedObject(dest, to, from->GetObj(source));
  }
}

void TPersistent::AssignError(TPersistent* Source) {
  // A null source is expected here, as Assign(nullptr) ends up in this method too.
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
  // Null may be stored, but it is not announced to Notify.
  if (item) Notify(item, TListNotification::lnAdded);
  return Count() - 1;
}

void TList::Insert(int index, void* item) {
  // Count() itself is allowed and appends; CheckIndex would reject it.
  if (index < 0 || index > Count()) Error(SysConst::SListIndexError, index);
  items_.insert(items_.begin() + index, item);
  if (item) Notify(item, TListNotification::lnAdded);
}

void TList::Delete(int index) {
  CheckIndex(index);
  void* item = items_[static_cast<size_t>(index)];
  // Taken out before the notification, so the handler sees a list without the item and may free
  // it.
  items_.erase(items_.begin() + index);
  if (item) Notify(item, TListNotification::lnDeleted);
}

// Removes only the first match and returns the index it had, or -1 if it was not there.
int TList::Remove(void* item) {
  int i = IndexOf(item);
  if (i >= 0) Delete(i);
  return i;
}

// Sends lnExtracted instead of lnDeleted, so an owning TObjectList does not free the object and
// the caller becomes responsible for it.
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

// The target is the item's final index, counted after its removal: moving 0 to 2 in a, b, c, d
// gives b, c, a, d. Nothing is announced, since the item never leaves the list for good.
void TList::Move(int from, int to) {
  if (from == to) return;
  CheckIndex(from);
  CheckIndex(to);
  void* item = items_[static_cast<size_t>(from)];
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, item);
}

// Drops the null entries and keeps the order of the rest; no notification is needed, as no item
// goes away.
void TList::Pack() { items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end()); }

// The comparison returns a negative number when its first argument belongs first. It must order
// the items consistently; those that compare equal keep their relative order.
void TList::Sort(const std::function<int(void*, void*)>& compare) {
  std::stable_sort(items_.begin(), items_.end(), [&](void* a, void* b) { return compare(a, b) < 0; });
}

// Shrinking goes through Delete, from the end, so dropped items are announced and an owning list
// frees them. Growing fills up with nulls, without notifications.
void TList::SetCount(int count) {
  if (count < 0) Error(SysConst::SListCountError, count);
  while (Count() > count) Delete(Count() - 1);
  items_.resize(static_cast<size_t>(count), nullptr);
}

void TList::SetCapacity(int capacity) {
  if (capacity < Count()) Error(SysConst::SListCapacityError, capacity);
  // Only sets memory aside: Count() does not change, and a value below the present capacity does
  // not give memory back.
  items_.reserve(static_cast<size_t>(capacity));
}

void* TList::Get(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)];
}

void TList::Put(int index, void* item) {
  CheckIndex(index);
  void* old = items_[static_cast<size_t>(index)];
  // Without this return, storing the same pointer again in an owning list would free the object
  // that stays in the slot.
  if (old == item) return;
  items_[static_cast<size_t>(index)] = item;
  // The slot already holds the new item when the old one is announced, so a handler that frees the
  // old one leaves no stale pointer there.
  if (old) Notify(old, TListNotification::lnDeleted);
  if (item) Notify(item, TListNotification::lnAdded);
}

void TList::Notify(void*, TListNotification) {}

// Must clear here and not leave it to ~TList: by then the object is a plain TList, whose Notify
// does nothing, and owned objects would leak.
TObjectList::~TObjectList() { Clear(); }

void TObjectList::Notify(void* item, TListNotification action) {
  // The cast from void* is unchecked, so an owning list may hold only pointers that were stored as
  // TObject*.
  if (OwnsObjects && action == TListNotification::lnDeleted) delete static_cast<TObject*>(item);
}

// ==== Streams ================================================================================
void TStream::ReadBuffer(void* buffer, int32_t count) {
  // A short transfer is an error here, unlike in Read, even though the bytes that did arrive are
  // in the buffer and the position may have moved.
  if (count != 0 && Read(buffer, count) != count) throw EReadError(SysConst::SReadError);
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError(SysConst::SWriteError);
}

// A count of 0 means the whole source from its start; any other count copies from the source's
// current position. Work goes in blocks of at most 61440 bytes, so 150000 bytes take 61440, 61440
// and 27120. Returns the number copied, or throws if either side falls short.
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

// Finds the size by seeking to the end, then puts the position back, so callers see no movement.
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
  // A failed read gives 0, just like the end of the file; ReadBuffer is what turns a shortfall
  // into an exception.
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
  // Indexed by origin, so the order must match soBeginning, soCurrent, soEnd.
  static constexpr DWORD kMethod[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
  if (!SetFilePointerEx(reinterpret_cast<HANDLE>(handle_), to, &result, kMethod[origin])) return -1;
  return result.QuadPart;
}

void THandleStream::SetSize(int64_t size) {
  // SetEndOfFile cuts or extends the file at the current position, so the seek has to come first;
  // the position stays at the new end.
  Seek(size, soBeginning);
  if (!SetEndOfFile(reinterpret_cast<HANDLE>(handle_))) RaiseLastOSError();
}

namespace {
// Access and share flags of the platform's open modes.
constexpr DWORD kAccess[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
// Indexed by the second-lowest hex digit of the mode: 0x20 picks entry 2, which lets others read
// but not write. Values above 4 use the last entry.
constexpr DWORD kShare[] = {FILE_SHARE_READ | FILE_SHARE_WRITE, 0, FILE_SHARE_READ, FILE_SHARE_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE};

// Gives -1 on failure, as the POSIX version does, so the TFileStream constructor needs only one
// test.
intptr_t OpenFileHandle(const std::string& name, uint16_t mode) {
  HANDLE h;
  if (mode == fmCreate) {
    h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
  } else {
    // fmCreate or-ed with a share mode also creates, as on the platform.
    bool create = (mode & 0xFF00) == 0xFF00;
    // The low two bits choose the access, with 3 treated as 2, read and write. A create mode
    // ignores them and opens for both.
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
  // An error comes back as -1 and is turned into 0, to match the Windows branch.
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
  // ftruncate takes the length directly; the seek before it only leaves the position at the new
  // end, as on Windows.
  if (::ftruncate(static_cast<int>(handle_), static_cast<off_t>(size)) != 0) RaiseLastOSError();
}

namespace {
// Share modes have no meaning for POSIX files.
intptr_t OpenFileHandle(const std::string& name, uint16_t mode) {
  static constexpr int kAccess[] = {O_RDONLY, O_WRONLY, O_RDWR};
  // A high byte of 0xFF creates the file or empties an existing one. The 0666 below is narrowed by
  // the process's umask.
  int flags = (mode & 0xFF00) == 0xFF00 ? (O_RDWR | O_CREAT | O_TRUNC) : kAccess[std::min(mode & 3, 2)];
  return ::open(name.c_str(), flags, 0666);
}

void CloseFileHandle(intptr_t h) { ::close(static_cast<int>(h)); }
}  // namespace
#endif

TFileStream::TFileStream(const std::string& fileName, uint16_t mode)
    : THandleStream(OpenFileHandle(fileName, mode)), fileName_(fileName) {
  // If this throws, ~TFileStream does not run, and a handle of -1 leaves nothing to close.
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
  // Seek accepts positions outside the data, so they are caught here and read as the end of the
  // stream.
  if (count <= 0 || pos_ < 0 || pos_ >= static_cast<int64_t>(data_.size())) return 0;
  // Near the end fewer bytes are given: with 10 bytes, position 7 and a count of 8, n is 3.
  int64_t n = std::min<int64_t>(count, static_cast<int64_t>(data_.size()) - pos_);
  std::memcpy(buffer, data_.data() + pos_, static_cast<size_t>(n));
  pos_ += n;
  return static_cast<int32_t>(n);
}

// Sets the position without limiting it to the data. Past the end, Read gives 0 and
// TMemoryStream::Write grows the data; a negative position makes both return 0.
int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case soBeginning: pos_ = offset; break;
    case soCurrent: pos_ += offset; break;
    case soEnd: pos_ = static_cast<int64_t>(data_.size()) + offset; break;
  }
  return pos_;
}

void TCustomMemoryStream::SaveToStream(TStream* stream) {
  // Writes the whole contents, whatever the position, and leaves the position alone.
  stream->WriteBuffer(data_.data(), static_cast<int32_t>(data_.size()));
}

void TCustomMemoryStream::SaveToFile(const std::string& fileName) {
  ReplaceWholeFile(fileName, std::string_view(reinterpret_cast<const char*>(data_.data()), data_.size()));
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
  if (count <= 0 || pos_ < 0) return 0;
  // Writing past the end grows the data first: with 2 bytes, position 5 and a count of 3, end is
  // 8, and resize fills the gap at 2 to 4.
  size_t end = static_cast<size_t>(pos_) + static_cast<size_t>(count);
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + pos_, buffer, static_cast<size_t>(count));
  pos_ = static_cast<int64_t>(end);
  return count;
}

void TMemoryStream::SetSize(int64_t size) {
  data_.resize(static_cast<size_t>(size));
  // Keeps the position from being left beyond data that was cut off.
  if (pos_ > size) pos_ = size;
}

void TMemoryStream::Clear() {
  data_.clear();
  pos_ = 0;
}

// Replaces the contents with the whole source, rewinding it first, and ends at position 0 so that
// reading can begin at once. TStrings::LoadFromStream differs: it starts at the source's current
// position.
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

TStringStream::TStringStream(const std::string& text) { data_.assign(text.begin(), text.end()); }

std::string TStringStream::ReadString(int32_t count) {
  // Limited to what is left after the position; at or past the end the result is an empty string.
  int64_t n = std::min<int64_t>(count, static_cast<int64_t>(data_.size()) - pos_);
  if (n <= 0) return {};
  std::string r(reinterpret_cast<const char*>(data_.data() + pos_), static_cast<size_t>(n));
  pos_ += n;
  return r;
}

// ==== TStrings ===============================================================================
CLASSLIB_IMPLEMENT(TStrings)
CLASSLIB_IMPLEMENT(TStringList)

void TStrings::Error(const char* format, int64_t arg) { throw EStringListError(Format(format, {arg})); }

// The default replacement deletes and inserts again, so the object is fetched first and handed
// back with the new string. The guard folds both steps into one change report.
void TStrings::Put(int index, const std::string& s) {
  TObject* obj = Objects(index);
  TUpdateGuard update(*this);
  Delete(index);
  InsertObject(index, s, obj);
}

// Lists that do not store objects inherit this pair: reading gives null, and setting is ignored.
TObject* TStrings::Objects(int) const { return nullptr; }
void TStrings::SetObject(int, TObject*) {}

int TStrings::Add(const std::string& s) {
  int n = Count();
  Insert(n, s);
  return n;
}

int TStrings::AddObject(const std::string& s, TObject* obj) {
  int i = Add(s);
  // Uses the index Add returned, since an override may place the string somewhere other than the
  // end.
  SetObject(i, obj);
  return i;
}

void TStrings::InsertObject(int index, const std::string& s, TObject* obj) {
  Insert(index, s);
  SetObject(index, obj);
}

void TStrings::AddStrings(TStrings* strings) {
  TUpdateGuard update(*this);
  for (int i = 0; i < strings->Count(); ++i) AddObject(strings->Get(i), strings->Objects(i));
}

// Saves a's string and object before overwriting them; b's are still intact when they are copied
// into a.
void TStrings::Exchange(int a, int b) {
  TUpdateGuard update(*this);
  std::string sa = Get(a);
  TObject* oa = Objects(a);
  Put(a, Get(b));
  SetObject(a, Objects(b));
  Put(b, sa);
  SetObject(b, oa);
}

void TStrings::Move(int from, int to) {
  if (from == to) return;
  TUpdateGuard update(*this);
  std::string s = Get(from);
  TObject* o = Objects(from);
  Delete(from);
  // Inserted after the deletion, so the target is the final index, as in TList::Move.
  InsertObject(to, s, o);
}

int TStrings::CompareStrings(const std::string& a, const std::string& b) const { return AnsiCompareText(a, b); }

// A linear search through CompareStrings, so an override of that method, such as the
// case-sensitive one in TStringList, decides what counts as equal.
int TStrings::IndexOf(const std::string& s) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    std::string item = Get(i);
    size_t p = item.find(NameValueSeparator);
    // An item without the separator has no name and cannot match, even if its whole text equals
    // the name.
    if (p != std::string::npos && CompareStrings(item.substr(0, p), name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* obj) const {
  for (int i = 0; i < Count(); ++i)
    if (Objects(i) == obj) return i;
  return -1;
}

// Compares order and exact text, including case, without CompareStrings; the attached objects are
// not looked at.
bool TStrings::Equals(TStrings* other) const {
  if (Count() != other->Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != other->Get(i)) return false;
  return true;
}

std::string TStrings::Names(int index) const {
  std::string item = Get(index);
  size_t p = item.find(NameValueSeparator);
  return p == std::string::npos ? std::string() : item.substr(0, p);
}

// An unknown name and a name with an empty value both give an empty string; IndexOfName tells them
// apart.
std::string TStrings::Values(const std::string& name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

std::string TStrings::ValueFromIndex(int index) const {
  std::string item = Get(index);
  size_t p = item.find(NameValueSeparator);
  // Splits at the first separator only: with '=' the item "a=b=c" has the name "a" and the value
  // "b=c".
  return p == std::string::npos ? std::string() : item.substr(p + 1);
}

// Replaces the first item with this name or adds one. An empty value deletes the item, so this
// method cannot store "name=" with nothing after it.
void TStrings::SetValue(const std::string& name, const std::string& value) {
  int i = IndexOfName(name);
  if (!value.empty()) {
    std::string item = name + NameValueSeparator + value;
    if (i < 0) Add(item);
    else Put(i, item);
  } else if (i >= 0) {
    Delete(i);
  }
}

std::string TStrings::DelimitedText() const {
  // A single empty string is written as a pair of quotes, so that it differs from an empty list,
  // whose text is empty.
  if (Count() == 1 && Get(0).empty()) return std::string(2, QuoteChar);
  std::string r;
  for (int i = 0; i < Count(); ++i) {
    std::string s = Get(i);
    // Quotes what SetDelimitedText would otherwise split or lose: empty items, blanks and control
    // characters, quotes and delimiters. With commas and double quotes, the items a b and c become
    // "a b",c. The unsigned cast keeps bytes from 0x80 up from counting as blanks.
    bool quote = s.empty() || std::any_of(s.begin(), s.end(), [&](char c) {
                   return static_cast<unsigned char>(c) <= ' ' || c == QuoteChar || c == Delimiter;
                 });
    if (i > 0) r += Delimiter;
    r += quote ? AnsiQuotedStr(s, QuoteChar) : s;
  }
  return r;
}

// Replaces the list with the parts of text. Blanks outside quotes separate items just as the
// delimiter does, and blanks around a delimiter are dropped. With a comma, the text a b, "c d",
// gives four items: a, b, c d and an empty one. The guard makes the clearing and the additions one
// change.
void TStrings::SetDelimitedText(const std::string& text) {
  auto blank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
  TUpdateGuard update(*this);
  Clear();
  size_t i = 0, n = text.size();
  while (i < n && blank(text[i])) ++i;
  while (i < n) {
    std::string s;
    if (text[i] == QuoteChar) {
      // Quoted: doubled quotes stand for one; ends at the closing quote.
      ++i;
      while (i < n) {
        if (text[i] == QuoteChar) {
          if (i + 1 < n && text[i + 1] == QuoteChar) {
            s += QuoteChar;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        s += text[i++];
      }
    } else {
      size_t start = i;
      while (i<n&& static_cast<unsigned char>(text[i])> ' ' && text[i] != Delimiter) ++i;
      s = text.substr(start, i - start);
    }
    Add(s);
    while (i < n && blank(text[i])) ++i;
    if (i < n && text[i] == Delimiter) {
      // A delimiter as the last character stands before one more, empty item, which the outer loop
      // would not reach.
      if (i + 1 == n) Add("");
      do ++i;
      while (i < n && blank(text[i]));
    }
  }
}

namespace {
// Runs work with ',' and '"' as the list's delimiter and quote, then puts its own back.
template <class F>
decltype(auto) WithCommaQuoting(TStrings& list, F work) {
  // The old characters are captured before they are changed, and the guard restores them even if
  // work throws.
  TScopeGuard restore([&list, d = list.Delimiter, q = list.QuoteChar] {
    list.Delimiter = d;
    list.QuoteChar = q;
  });
  list.Delimiter = ',';
  list.QuoteChar = '"';
  return work();
}
}  // namespace

std::string TStrings::CommaText() const {
  // Changes the list's delimiter and quote for the length of the call, although the method is
  // const, so even reading CommaText must not run alongside other use of the list.
  return WithCommaQuoting(const_cast<TStrings&>(*this), [this] { return DelimitedText(); });
}

void TStrings::SetCommaText(const std::string& text) {
  WithCommaQuoting(*this, [&] { SetDelimitedText(text); });
}

std::string TStrings::Text() const {
  std::string r;
  for (int i = 0; i < Count(); ++i) {
    r += Get(i);
    // Each line gets a line break, the last one too; SetText does not turn that final break into
    // an extra empty item.
    r += "\r\n";
  }
  return r;
}

// Accepts CR LF, a lone CR or a lone LF as one line break. "a", CR LF, CR LF, "b" gives a, an
// empty item and b, while a break at the very end adds nothing.
void TStrings::SetText(const std::string& text) {
  TUpdateGuard update(*this);
  Clear();
  size_t i = 0, n = text.size();
  while (i < n) {
    size_t start = i;
    while (i < n && text[i] != '\r' && text[i] != '\n') ++i;
    Add(text.substr(start, i - start));
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
  }
}

void TStrings::LoadFromStream(TStream* stream) {
  // Reads from the current position to the end; a position past the end counts as no text.
  int64_t size = stream->Size() - stream->Position();
  std::string text(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  if (!text.empty()) stream->ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
  SetText(text);
}

void TStrings::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

void TStrings::SaveToStream(TStream* stream) {
  std::string text = Text();
  stream->WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}

void TStrings::SaveToFile(const std::string& fileName) {
  // The text is complete in memory before the file is touched, so an error while building it
  // leaves the file as it was.
  TMemoryStream text;
  SaveToStream(&text);
  text.SaveToFile(fileName);
}

void TStrings::BeginUpdate() {
  // The state changes while the count is still 0, so OnChanging fires once.
  if (updateCount_ == 0) SetUpdateState(true);
  ++updateCount_;
}

void TStrings::EndUpdate() {
  // The count is back at 0 before the state changes, so Changed() is not held back. An unmatched
  // call does nothing.
  if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

// Copies separators, strings and objects from another string list; any other source goes on to the
// inherited Assign, which throws unless the source can copy itself into this list.
void TStrings::Assign(TPersistent* source) {
  if (auto* src = dynamic_cast<TStrings*>(source)) {
    TUpdateGuard update(*this);
    Clear();
    NameValueSeparator = src->NameValueSeparator;
    QuoteChar = src->QuoteChar;
    Delimiter = src->Delimiter;
    AddStrings(src);
    return;
  }
  inherited::Assign(source);
}

// ==== TStringList ============================================================================
TStringList::~TStringList() {
  // Both handlers are dropped so that nothing later in the destruction can call them.
  OnChange = nullptr;
  OnChanging = nullptr;
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) Error(SysConst::SListIndexError, index);
}

void TStringList::Changed() {
  // Held back inside BeginUpdate and EndUpdate; SetUpdateState reports once for the whole group.
  if (UpdateCount() == 0) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0) OnChanging(this);
}

void TStringList::SetUpdateState(bool updating) {
  if (updating) Changing();
  else Changed();
}

int TStringList::CompareStrings(const std::string& a, const std::string& b) const {
  return caseSensitive_ ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

std::string TStringList::Get(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].Text;
}

void TStringList::Put(int index, const std::string& s) {
  // Replacing a string in place could break the order that Find depends on. The object is kept
  // when the change is allowed.
  if (sorted_) throw EStringListError(SysConst::SSortedListError);
  CheckIndex(index);
  Changing();
  items_[static_cast<size_t>(index)].Text = s;
  Changed();
}

TObject* TStringList::Objects(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].Object;
}

// Allowed on a sorted list as well, as objects play no part in the order.
void TStringList::SetObject(int index, TObject* obj) {
  CheckIndex(index);
  Changing();
  items_[static_cast<size_t>(index)].Object = obj;
  Changed();
}

int TStringList::Add(const std::string& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const std::string& s, TObject* obj) {
  int index = Count();
  // Find also sets index: to the match, or to the place that keeps the order. An unsorted list
  // skips Find, so index stays at Count() and the string is appended.
  if (sorted_ && Find(s, index)) {
    // The existing entry is returned unchanged, and the new obj is not stored, so the caller still
    // has to deal with it.
    if (Duplicates == dupIgnore) return index;
    if (Duplicates == dupError) throw EStringListError(SysConst::SDuplicateString);
  }
  InsertItem(index, s, obj);
  return index;
}

void TStringList::Insert(int index, const std::string& s) {
  if (sorted_) throw EStringListError(SysConst::SSortedListError);
  if (index < 0 || index > Count()) Error(SysConst::SListIndexError, index);
  InsertItem(index, s, nullptr);
}

// The common end of Insert and AddObject. It checks neither the index nor the sort order; both
// callers have done so.
void TStringList::InsertItem(int index, const std::string& s, TObject* obj) {
  Changing();
  items_.insert(items_.begin() + index, Item{s, obj});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  items_.erase(items_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list fires no events.
  if (items_.empty()) return;
  Changing();
  items_.clear();
  Changed();
}

void TStringList::Exchange(int a, int b) {
  CheckIndex(a);
  CheckIndex(b);
  Changing();
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
  Changed();
}

// Binary search, valid only while the items are ordered by the same CompareStrings. On a miss,
// index is the insertion point: looking for d in a, c, e passes c, sets lo to 2, rejects e, and
// ends with 2.
bool TStringList::Find(const std::string& s, int& index) const {
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareStrings(items_[static_cast<size_t>(mid)].Text, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // When duplicates are allowed the search goes on to the left, so a, b, b gives 1, the
        // first b. Otherwise one match is enough: hi is already mid - 1, so setting lo to mid ends
        // the loop.
        if (Duplicates != dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

int TStringList::IndexOf(const std::string& s) const {
  if (!sorted_) return TStrings::IndexOf(s);
  int i;
  return Find(s, i) ? i : -1;
}

// Orders the list by a comparison that is given the list and two indices. Since items_ is replaced
// only at the end, the indices mean the old positions throughout: c, a, b gives the order 1, 2, 0.
// Equal items keep their order, and the comparison must not change the list.
void TStringList::CustomSort(const TStringListSortCompare& compare) {
  if (Count() < 2) return;
  Changing();
  // Sort a permutation, since the comparison looks at the list by index.
  std::vector<int> order(items_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(this, a, b) < 0; });
  std::vector<Item> sortedItems;
  sortedItems.reserve(items_.size());
  for (int i : order) sortedItems.push_back(items_[static_cast<size_t>(i)]);
  items_ = std::move(sortedItems);
  Changed();
}

void TStringList::Sort() {
  CustomSort([](TStringList* l, int a, int b) {
    return l->CompareStrings(l->items_[static_cast<size_t>(a)].Text, l->items_[static_cast<size_t>(b)].Text);
  });
}

void TStringList::SetSorted(bool sorted) {
  if (sorted_ == sorted) return;
  // Ordered before the flag is set, so Find is not used on unordered items. Turning the flag off
  // leaves the order as it is.
  if (sorted) Sort();
  sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
  if (caseSensitive_ == caseSensitive) return;
  caseSensitive_ = caseSensitive;
  // The comparison has changed, so the old order may no longer suit the binary search.
  if (sorted_) Sort();
}

// ==== TComponent =============================================================================
CLASSLIB_IMPLEMENT(TComponent)

void TComponent::Publish(TPublisher<TComponent>& p) {
  p.Property("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
  p.Property("Tag", &TComponent::GetTag, &TComponent::SetTag).Default(0);
}

TComponent::TComponent(TComponent* owner) {
  // The owner is told while only the TComponent part exists: a Notification handler for opInsert
  // must not use the derived class's members yet.
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Marks the whole owned tree before anything is taken apart, so the handlers called below can
  // see csDestroying.
  Destroying();
  // Everyone that asked to hear of our end hears it now.
  while (!freeNotifies_.empty()) {
    TComponent* other = freeNotifies_.back();
    // Popped before the calls, so the loop ends whatever the handler does; the other side's link
    // back to this one goes next.
    freeNotifies_.pop_back();
    other->RemoveNotification(this);
    other->Notification(this, opRemove);
  }
  // Owned components go while this one is still attached to its own owner; only then does it leave
  // that owner's list.
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::Destroying() {
  // Stops a second walk through the tree when an owned component is already marked, or its own
  // destructor calls this again.
  if (state_.Contains(csDestroying)) return;
  state_.Include(csDestroying);
  for (TComponent* c : components_) c->Destroying();
}

// Deletes from the last component to the first, reading the list anew each time, because
// destructors and handlers may change it.
void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* c = components_.back();
    // One that others watch (FreeNotification) is announced to its siblings first: a
    // sibling that keeps a reference to it is not left with a dangling one.
    if (c->state_.Contains(csFreeNotification)) RemoveComponent(c);
    else Remove(c);
    // Both branches have cleared owner_, so the component's destructor does not try to remove
    // itself a second time.
    delete c;
  }
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) TList::Error(SysConst::SListIndexError, index);
  return components_[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
  // Without an owner there is no position, hence -1.
  if (!owner_) return -1;
  auto& list = owner_->components_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TComponent::SetComponentIndex(int index) {
  if (!owner_) return;
  auto& list = owner_->components_;
  int current = ComponentIndex();
  // Out-of-range values go to the nearest end instead of raising an error; the result is the final
  // index after the move.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (current == index) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + index, this);
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  // Unnamed components have an empty name, and without this test the first of them would match.
  // Only directly owned components are searched.
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::SetName(const std::string& name) {
  if (name_ == name) return;
  if (!name.empty() && !IsValidIdent(name)) throw EComponentError(Format("'%s' is not a valid component name", {name}));
  // The owner checks for a clash among its components before the name changes, so an exception
  // leaves the old name in place. With no owner, the null component makes the clash test pass.
  if (owner_) owner_->ValidateRename(this, name_, name);
  else ValidateRename(nullptr, name_, name);
  ChangeName(name);
}

void TComponent::ValidateRename(TComponent* component, const std::string& curName, const std::string& newName) {
  // A change of case only, such as edit1 to Edit1, is let through; otherwise the component would
  // clash with itself.
  if (component && !SameText(curName, newName) && FindComponent(newName))
    throw EComponentError(Format("A component named %s already exists", {newName}));
}

// Both checks come before Insert, so a refused component leaves the owner's list untouched. The
// notification follows, when the component is already in it.
void TComponent::InsertComponent(TComponent* component) {
  ValidateInsert(component);
  ValidateRename(component, "", component->name_);
  Insert(component);
  Notification(component, opInsert);
}

// Announced while the component is still in the list and has its owner; the bare Remove skips the
// announcement.
void TComponent::RemoveComponent(TComponent* component) {
  Notification(component, opRemove);
  Remove(component);
}

void TComponent::Insert(TComponent* component) {
  components_.push_back(component);
  component->owner_ = this;
}

void TComponent::Remove(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it != components_.end()) components_.erase(it);
  component->owner_ = nullptr;
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // Both sides forget each other first, so neither is told again later through a pointer that is
  // no longer valid.
  if (operation == opRemove && component) RemoveFreeNotification(component);
  // Every owned component hears of it too; copied since a handler may change the list.
  std::vector<TComponent*> owned = components_;
  // Goes from last to first. Each pointer is looked up in the current list before it is used,
  // because an earlier handler may have removed or deleted that component; the lookup compares
  // addresses only.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it)
    if (std::find(components_.begin(), components_.end(), *it) != components_.end())
      (*it)->Notification(component, operation);
}

// Asks that component be told when this one is destroyed. The link is made on both sides, and the
// call back to this object ends the recursion, because component is then already listed.
void TComponent::FreeNotification(TComponent* component) {
  // Components with the same owner need no link of their own, as the owner passes removals on to
  // them. The flag set below makes DestroyComponents announce this one.
  if (!owner_ || component->owner_ != owner_) {
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
      freeNotifies_.push_back(component);
      component->FreeNotification(this);
    }
  }
  state_.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  RemoveNotification(component);
  component->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* component) {
  auto it = std::find(freeNotifies_.begin(), freeNotifies_.end(), component);
  if (it != freeNotifies_.end()) freeNotifies_.erase(it);
}

void TComponent::SetSubComponent(bool isSub) {
  if (isSub) style_.Include(csSubComponent);
  else style_.Exclude(csSubComponent);
}

// Passes the setting on to the whole tree of owned components.
void TComponent::SetDesigning(bool designing) {
  SetState(csDesigning, designing);
  for (TComponent* c : components_) c->SetDesigning(designing);
}

void TComponent::SetState(TComponentStateFlag flag, bool on) {
  if (on) state_.Include(flag);
  else state_.Exclude(flag);
}

void TComponent::GetChildren(const std::function<void(TComponent*)>&, TComponent*) {}

void TComponent::Loaded() { state_.Exclude(csLoading); }

// ==== TCollection ============================================================================
CLASSLIB_IMPLEMENT(TCollection)
CLASSLIB_IMPLEMENT(TOwnedCollection)
CLASSLIB_IMPLEMENT(TCollectionItem)

TCollection::TCollection(TClass itemClass) : itemClass_(itemClass) {}

TCollection::~TCollection() {
  // Clear raises the count to 2 and its EndUpdate brings it back to 1, so Update is not reached;
  // Notify still runs for each item.
  updateCount_ = 1;  // no change reports while dying
  Clear();
}

TCollectionItem* TCollection::Add() {
  // The item's constructor adds it to this collection through SetCollection, so it must not be
  // added again here.
  auto* item = static_cast<TCollectionItem*>(itemClass_->Create(this));
  return item;
}

// Appends first and then moves the item, so outside an update group it can cause two change
// reports.
TCollectionItem* TCollection::Insert(int index) {
  TCollectionItem* item = Add();
  item->SetIndex(index);
  return item;
}

// Deleting runs the item's destructor, which takes it out through RemoveItem; handlers thus get
// cnDeleting and then cnExtracting.
void TCollection::Delete(int index) {
  Notify(Items(index), TCollectionNotification::cnDeleting);
  delete Items(index);
}

void TCollection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  while (!items_.empty()) delete items_.back();
  EndUpdate();
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) TList::Error(SysConst::SListIndexError, index);
  return items_[static_cast<size_t>(index)];
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (TCollectionItem* i : items_)
    if (i->id_ == id) return i;
  return nullptr;
}

void TCollection::BeginUpdate() { ++updateCount_; }

void TCollection::EndUpdate() {
  // Only the outermost call reports; one without a matching BeginUpdate is ignored.
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TCollection::Changed() {
  if (updateCount_ == 0) Update(nullptr);
}

void TCollection::Update(TCollectionItem*) {}
void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

// Called from the item's base constructor when an item is created, so Notify and Update must not
// rely on members of the derived item class yet.
void TCollection::InsertItem(TCollectionItem* item) {
  items_.push_back(item);
  item->collection_ = this;
  // Counts up and is not tied to the position, so FindItemID still finds an item after it has been
  // moved.
  item->id_ = nextID_++;
  Notify(item, TCollectionNotification::cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
  // Sent while the item is still in the list, so a handler can still ask for its Index().
  Notify(item, TCollectionNotification::cnExtracting);
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it != items_.end()) items_.erase(it);
  item->collection_ = nullptr;
  Changed();
}

void TCollection::Assign(TPersistent* source) {
  if (auto* src = dynamic_cast<TCollection*>(source)) {
    TUpdateGuard update(*this);
    Clear();
    // Makes new items and copies into them; the target's items get ids of their own.
    for (TCollectionItem* i : src->items_) Add()->Assign(i);
    return;
  }
  inherited::Assign(source);
}

// Finds which published property of the owner returns this very collection and remembers its name.
// A failed search is not remembered, so it is tried again next time.
std::string TCollection::PropName() {
  if (!propName_.empty()) return propName_;
  TPersistent* owner = GetOwner();
  if (!owner) return {};
  for (PPropInfo p : GetPropList(owner->ClassType()))
    if (p->Kind() == tkClass && p->GetObj && p->GetObj(owner) == this) return propName_ = p->Name;
  return {};
}

// Builds the path from the owner's: an owner Grid1 with this collection as Columns gives
// Grid1.Columns, and its third item adds [2]. Without an owner or an owner path, the class name
// stands in.
std::string TCollection::GetNamePath() {
  TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  std::string s = owner->GetNamePath();
  if (s.empty()) return ClassName();
  std::string prop = PropName();
  return prop.empty() ? s : s + "." + prop;
}

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

// Moves the item between collections. RemoveItem and InsertItem update collection_, so the
// destructor can pass null to detach it.
void TCollectionItem::SetCollection(TCollection* collection) {
  if (collection_ == collection) return;
  if (collection_) collection_->RemoveItem(this);
  if (collection) collection->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!collection_) return -1;
  auto& items = collection_->items_;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int index) {
  int current = Index();
  // An item without a collection has index -1 and cannot be moved; an unchanged index gives no
  // report.
  if (current < 0 || current == index) return;
  auto& items = collection_->items_;
  index = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
  items.erase(items.begin() + current);
  items.insert(items.begin() + index, this);
  Changed(true);
}

void TCollectionItem::Changed(bool allItems) {
  // Update gets null when more than this item is affected, as after a move, which shifts its
  // neighbours. During an update group nothing is sent.
  if (collection_ && collection_->updateCount_ == 0) collection_->Update(allItems ? nullptr : this);
}

std::string TCollectionItem::GetNamePath() {
  if (!collection_) return ClassName();
  return Format("%s[%d]", {collection_->GetNamePath(), Index()});
}

// ==== Class registry =========================================================================
namespace {
std::vector<TClass>& Registry() {
  // Created on first use, so static initialisers in other source files can register classes
  // whatever order they run in.
  static std::vector<TClass> classes;
  return classes;
}

struct IdentTable {
  const TTypeInfo* Type;
  TIdentToInt ToInt;
  TIntToIdent ToIdent;
};

std::vector<IdentTable>& IdentTables() {
  static std::vector<IdentTable> tables;
  return tables;
}
}  // namespace

// A class already found under its name is not added twice. If another class has that name, the new
// one goes behind it, and GetClass keeps returning the earlier one until that is unregistered.
void RegisterClasses(std::initializer_list<TClass> classes) {
  for (TClass c : classes)
    if (GetClass(c->ClassName()) != c) Registry().push_back(c);
}

void UnRegisterClass(TClass c) {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), c), r.end());
}

TClass GetClass(const std::string& name) {
  for (TClass c : Registry())
    if (SameText(c->ClassName(), name)) return c;
  return nullptr;
}

// For callers that cannot go on without the class: it throws where GetClass gives null.
TClass FindClass(const std::string& name) {
  TClass c = GetClass(name);
  if (!c) throw EClassNotFound(Format("Class %s not found", {name}));
  return c;
}

void RegisterIntegerConsts(const TTypeInfo* type, TIdentToInt identToInt, TIntToIdent intToIdent) {
  IdentTables().push_back({type, std::move(identToInt), std::move(intToIdent)});
}

// The type's own converter comes first, then the first one registered for it. The result is empty
// if there is none, so callers must test it before calling.
TIdentToInt FindIdentToInt(const TTypeInfo* type) {
  if (type->IdentToInt) return type->IdentToInt;
  for (auto& t : IdentTables())
    if (t.Type == type) return t.ToInt;
  return nullptr;
}

TIntToIdent FindIntToIdent(const TTypeInfo* type) {
  if (type->IntToIdent) return type->IntToIdent;
  for (auto& t : IdentTables())
    if (t.Type == type) return t.ToIdent;
  return nullptr;
}
