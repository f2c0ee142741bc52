// The wide string lists: the abstract TWideStrings with its shared rules, text and stream
// property, its 8-bit view, and the plain TWideStringList.
#include "KsgUni.h"

#include <cstring>

#include "Streaming.h"

// Builds a full wide string list on a few primitives: reading, inserting and deleting items, and
// getting and setting their objects. Adding, replacing, moving, text conversion, assignment and
// streaming are all written in terms of these, so a descendant has to supply little more than
// storage. Bulk changes hold an update guard, and only the outermost one reports a change of
// state. The 8-bit view keeps no items and converts on each call, while the plain list stores
// pairs of text and object pointer.
CLASSLIB_IMPLEMENT(TAnsiStringsForWideStrings)
CLASSLIB_IMPLEMENT(TWideStrings)
CLASSLIB_IMPLEMENT(TWideStringList)

// ---- The 8-bit view -----------------------------------------------------------------------
int TAnsiStringsForWideStrings::Count() const { return wide_->Count(); }
// Characters outside the 8-bit code page are lost here, so text read through the view and written
// back may differ from the original.
std::string TAnsiStringsForWideStrings::Get(int index) const { return WideToAnsi(wide_->Get(index)); }
TObject* TAnsiStringsForWideStrings::Objects(int index) const { return wide_->Objects(index); }
void TAnsiStringsForWideStrings::Insert(int index, const std::string& s) { wide_->Insert(index, AnsiToWide(s)); }
void TAnsiStringsForWideStrings::Delete(int index) { wide_->Delete(index); }
void TAnsiStringsForWideStrings::Clear() { wide_->Clear(); }

// ---- Comparison ---------------------------------------------------------------------------
int CompareWideText(LCID language, const std::wstring& a, const std::wstring& b) {
  // CompareStringW returns 1, 2 or 3 for less, equal and greater, and taking off 2 gives -1, 0 or
  // 1: "ABC" against "abc" returns 2 and so 0. A failed call returns 0, which becomes -2 and never
  // counts as equal. Passing the lengths keeps an embedded null from ending the comparison.
  return CompareStringW(language, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                        static_cast<int>(b.size())) -
         2;
}

// ---- TWideStrings -------------------------------------------------------------------------
TWideStrings::TWideStrings()
    : ansi_(std::make_unique<TAnsiStringsForWideStrings>(this)), language_(GetUserDefaultLCID()) {}

TWideStrings::~TWideStrings() = default;

void TWideStrings::Publish(TPublisher<TWideStrings>& p) {
  // Not stored, because the same items are already written by DefineProperties in wide form.
  p.Property("AnsiStrings", &TWideStrings::AnsiStrings, &TWideStrings::SetAnsiStrings).Stored(false);
}

void TWideStrings::BeginUpdate() {
  // Calls nest: inside an outer update the count goes from 1 to 2 and back without a second
  // notice. Each begin needs its end, or the list stays in the updating state.
  if (updateCount_++ == 0) SetUpdateState(true);
}

void TWideStrings::EndUpdate() {
  if (--updateCount_ == 0) SetUpdateState(false);
}

int TWideStrings::Add(const std::wstring& s) {
  const int index = GetCount();
  Insert(index, s);
  return index;
}

int TWideStrings::AddObject(const std::wstring& s, TObject* object) {
  // The index comes from Add and not from the count, since an overriding Add may place the item
  // elsewhere.
  const int index = Add(s);
  PutObject(index, object);
  return index;
}

void TWideStrings::InsertObject(int index, const std::wstring& s, TObject* object) {
  Insert(index, s);
  PutObject(index, object);
}

void TWideStrings::Put(int index, const std::wstring& s) {
  // The object has to be fetched before the item is deleted, as the replacement is a new item that
  // starts without it.
  TObject* object = GetObject(index);
  Delete(index);
  InsertObject(index, s, object);
}

void TWideStrings::Exchange(int a, int b) {
  TUpdateGuard update(*this);
  // The first item is copied before it is overwritten. With A/x and B/y, the first Put makes B/x,
  // PutObject makes B/y, and the second pair of calls writes A/x into the other place.
  const std::wstring text = Get(a);
  TObject* object = GetObject(a);
  Put(a, Get(b));
  PutObject(a, GetObject(b));
  Put(b, text);
  PutObject(b, object);
}

void TWideStrings::Move(int from, int to) {
  if (from == to) return;
  TUpdateGuard update(*this);
  const std::wstring text = Get(from);
  TObject* object = GetObject(from);
  Delete(from);
  // The target index counts after the removal: moving 0 to 2 in A, B, C leaves B, C and then
  // inserts at 2, giving B, C, A.
  InsertObject(to, text, object);
}

int TWideStrings::IndexOf(const std::wstring& s) const {
  // A linear search that ignores case by the rules of language_ and returns the first match, while
  // Equals compares exactly.
  for (int i = 0; i < GetCount(); ++i)
    if (CompareWideText(language_, Get(i), s) == 0) return i;
  return -1;
}

bool TWideStrings::Equals(TWideStrings* other) const {
  // Only texts and their order count; the attached objects are not compared.
  if (GetCount() != other->GetCount()) return false;
  for (int i = 0; i < GetCount(); ++i)
    if (Get(i) != other->Get(i)) return false;
  return true;
}

std::wstring TWideStrings::GetTextStr() const {
  std::wstring text;
  // The last item gets a break too: "a" and "b" give "a\r\nb\r\n", which SetTextStr reads back as
  // the same two items. An item that contains a break comes back as several.
  for (int i = 0; i < GetCount(); ++i) text += Get(i) + L"\r\n";
  return text;
}

namespace {
// Null counts as a break as well, so a string with embedded nulls is split at them.
bool IsLineBreak(wchar_t c) { return c == 0 || c == 10 || c == 11 || c == 12 || c == 13 || c == 0x2028 || c == 0x2029; }
}  // namespace

// A break ends an item; CR LF counts as one break, and a last break adds no empty item.
void TWideStrings::SetTextStr(const std::wstring& text) {
  TUpdateGuard update(*this);
  Clear();
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    while (i < text.size() && !IsLineBreak(text[i])) ++i;
    Add(text.substr(start, i - start));
    // Steps over the break, two characters for CR LF and one otherwise. In "a\r\n\r\nb" the scan
    // goes from 1 to 3, adds an empty item there, goes on to 5 and adds "b".
    if (i < text.size()) i += text[i] == 13 && i + 1 < text.size() && text[i + 1] == 10 ? 2 : 1;
  }
}

// A null pointer is treated as empty text and so clears the list.
void TWideStrings::SetText(const wchar_t* text) { SetTextStr(text ? std::wstring(text) : std::wstring()); }

// A zero-filled block: its size in bytes in the first four, the text after them.
wchar_t* TWideStrings::GetText() const {
  const std::wstring text = GetTextStr();
  // One item "ab" gives four characters with its break, so the block takes (4 + 1) * 2 + 4 = 14
  // bytes. The extra character is the terminator, which the zero fill supplies.
  const size_t size = (text.size() + 1) * 2 + 4;
  auto* block = static_cast<uint8_t*>(std::calloc(size, 1));
  if (!block) throw EOutOfMemory("Out of memory");
  const uint32_t stored = static_cast<uint32_t>(size);
  std::memcpy(block, &stored, 4);
  std::memcpy(block + 4, text.data(), text.size() * 2);
  // The result points 4 bytes into the block, so the caller must release it with WideStrDispose
  // and not with free.
  return reinterpret_cast<wchar_t*>(block + 4);
}

void WideStrDispose(wchar_t* text) {
  // Steps back over the size field to the address calloc returned. Only null or a pointer from
  // GetText may be passed.
  if (text) std::free(reinterpret_cast<uint8_t*>(text) - 4);
}

void TWideStrings::AddStrings(TStrings* strings) {
  TUpdateGuard update(*this);
  // Each text is widened on the way in, and the object pointers are carried over as they are.
  for (int i = 0; i < strings->Count(); ++i) AddObject(AnsiToWide(strings->Get(i)), strings->Objects(i));
}

void TWideStrings::AddStrings(TWideStrings* strings) {
  TUpdateGuard update(*this);
  for (int i = 0; i < strings->Count(); ++i) AddObject(strings->Get(i), strings->GetObject(i));
}

void TWideStrings::Assign(TPersistent* source) {
  // Clearing and adding share one guard, so listeners see a single update. A source of neither
  // list kind is left to the base class.
  if (auto* wide = dynamic_cast<TWideStrings*>(source)) {
    TUpdateGuard update(*this);
    Clear();
    AddStrings(wide);
  } else if (auto* ansi = dynamic_cast<TStrings*>(source)) {
    TUpdateGuard update(*this);
    Clear();
    AddStrings(ansi);
  } else {
    TPersistent::Assign(source);
  }
}

void TWideStrings::AssignTo(TPersistent* dest) {
  if (auto* ansi = dynamic_cast<TStrings*>(dest)) {
    // The guard is on the destination, since that is the list being changed.
    TUpdateGuard update(*ansi);
    ansi->Clear();
    for (int i = 0; i < GetCount(); ++i) ansi->AddObject(WideToAnsi(Get(i)), GetObject(i));
  } else if (auto* wide = dynamic_cast<TWideStrings*>(dest)) {
    TUpdateGuard update(*wide);
    wide->Clear();
    wide->AddStrings(this);
  } else {
    TPersistent::AssignTo(dest);
  }
}

// Written with no ancestor when there are items, or when the ancestor differs.
void TWideStrings::DefineProperties(TFiler* filer) {
  bool hasData = GetCount() > 0;
  if (TPersistent* ancestor = filer->Ancestor()) {
    auto* wide = dynamic_cast<TWideStrings*>(ancestor);
    // An ancestor of another class counts as different. An empty list is also written when its
    // ancestor has items, otherwise the inherited items would reappear on loading.
    hasData = !wide || !Equals(wide);
  }
  filer->DefineProperty(
      "WideStrings", [this](TReader* r) { ReadData(r); }, [this](TWriter* w) { WriteData(w); }, hasData);
}

void TWideStrings::ReadData(TReader* reader) {
  reader->ReadListBegin();
  TUpdateGuard update(*this);
  Clear();
  while (!reader->EndOfList()) {
    const TValueType type = reader->NextValue();
    // Both 8-bit string forms are accepted and widened, although WriteData writes only wide ones.
    if (type == TValueType::vaString || type == TValueType::vaLString) Add(AnsiToWide(reader->ReadString()));
    else Add(reader->ReadWideString());
  }
  reader->ReadListEnd();
}

void TWideStrings::WriteData(TWriter* writer) {
  writer->WriteListBegin();
  // No count is written; the list end mark tells ReadData where to stop.
  for (int i = 0; i < GetCount(); ++i) writer->WriteWideString(Get(i));
  writer->WriteListEnd();
}

// ---- TWideStringList ----------------------------------------------------------------------
void TWideStringList::Check(int index, int limit) const {
  // The limit is inclusive. Access to an item passes the count less one, so an empty list has
  // limit -1 and rejects every index.
  if (index < 0 || index > limit) throw EStringListError(Format(SysConst::SListIndexError, {index}));
}

std::wstring TWideStringList::Get(int index) const {
  Check(index, GetCount() - 1);
  return items_[static_cast<size_t>(index)].first;
}

TObject* TWideStringList::GetObject(int index) const {
  Check(index, GetCount() - 1);
  return items_[static_cast<size_t>(index)].second;
}

void TWideStringList::PutObject(int index, TObject* object) {
  Check(index, GetCount() - 1);
  items_[static_cast<size_t>(index)].second = object;
}

void TWideStringList::Delete(int index) {
  Check(index, GetCount() - 1);
  // Only the text and the pointer go; the object itself is not freed, as the list does not own it.
  items_.erase(items_.begin() + index);
}

void TWideStringList::Insert(int index, const std::wstring& s) {
  // The count itself is allowed here, and inserting at that index appends, which Add relies on.
  Check(index, GetCount());
  // A new item starts with a null object, and InsertObject and AddObject fill it in afterwards.
  items_.insert(items_.begin() + index, {s, nullptr});
}
