/*
 * Parses the bytes of a version resource, a tree of nested blocks, into the fixed information,
 * string items, languages and translations. Reader does the bounded access: At decodes one block,
 * ForEachChild walks the blocks inside it, and Text turns a value into a string.
 * ParseVersionResource drives this once from the constructor, storing every string in allItems_
 * tagged with its table's index. SelectLanguageItems then copies the current table's strings to
 * items_, where VersionKeyValue looks them up. Structural damage ends in NoVersionInfo, which
 * throws out of the constructor, so no half-read object remains.
 */
#include "WbrFileVersionInfo.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

CLASSLIB_IMPLEMENT(EWbrFileVersionInfoError)
CLASSLIB_IMPLEMENT(TWbrFileVersionInfo)

namespace {
// Indexed by key number minus 1, so the order must stay that of TVersionKey.
constexpr std::array<const char*, 12> kKeyNames = {
    "Comments",        "CompanyName",      "FileDescription", "FileVersion",    "InternalName", "LegalCopyright",
    "LegalTradeMarks", "OriginalFilename", "ProductName",     "ProductVersion", "SpecialBuild", "PrivateBuild"};
constexpr uint32_t kFixedSignature = 0xFEEF04BD;

// The fixed information's flag bits in the order of TFileFlag.
constexpr std::array<uint32_t, 6> kFlagBits = {0x1, 0x10, 0x4, 0x2, 0x8, 0x20};

[[noreturn]] void NoVersionInfo() { throw EWbrFileVersionInfoError("File contains no version information"); }

size_t Align4(size_t offset) { return (offset + 3) & ~size_t(3); }

// Stores a number in an item's object pointer. Such a pointer must be cast back to an integer and
// never dereferenced.
TObject* Tag(uintptr_t value) { return reinterpret_cast<TObject*>(value); }

// One block of the resource: the header read, its value and children located, every length
// checked against the enclosing block.
struct Block {
  std::string Key;
  int Type = 1;  // 0 binary, 1 text
  size_t ValueLength = 0;
  size_t Value = 0;     // offset of the value
  size_t ValueEnd = 0;  // past the value's bytes
  size_t Children = 0;  // offset of the first child
  size_t End = 0;       // past the block
};

// Keeps a reference to the bytes, not a copy, so the vector must outlive the Reader and stay
// unchanged.
class Reader {
 public:
  // Tells the two layouts apart by the word at offset 4. In the wide layout it is the type, 0 or
  // 1; in the narrow one the key starts there, and the letters "VS" read as 0x5653.
  Reader(const std::vector<uint8_t>& bytes) : b_(bytes) { wide_ = bytes.size() >= 6 && Word(4) < 2; }

  uint16_t Word(size_t at) const {
    if (at + 2 > b_.size()) NoVersionInfo();
    return static_cast<uint16_t>(b_[at] | b_[at + 1] << 8);
  }
  uint32_t Dword(size_t at) const { return Word(at) | uint32_t(Word(at + 2)) << 16; }

  // The block at `at`, which must end within `limit`.
  Block At(size_t at, size_t limit) const {
    Block k;
    size_t length = Word(at);
    // The caller must pass an offset not beyond limit, or the unsigned subtraction would wrap and
    // let a too long block through.
    if (length == 0 || length > limit - at) NoVersionInfo();
    k.End = at + length;
    k.ValueLength = Word(at + 2);
    size_t pos = at + 4;
    if (wide_) {
      k.Type = Word(pos);
      pos += 2;
      std::wstring key;
      // Word guards only the end of the buffer here; a key that runs past its own block is caught
      // by the test of pos below.
      for (wchar_t c; (c = Word(pos)) != 0; pos += 2) key += c;
      k.Key = WideToAnsi(key);
      pos += 2;
    } else {
      for (; pos < k.End && b_[pos] != 0; ++pos) k.Key += static_cast<char>(b_[pos]);
      ++pos;
    }
    if (pos > k.End) NoVersionInfo();
    k.Value = std::min(Align4(pos), k.End);
    // Wide text values give their length in 16-bit characters, the others in bytes: a length of 5
    // means 10 bytes for wide text.
    size_t valueBytes = wide_ && k.Type == 1 ? 2 * k.ValueLength : k.ValueLength;
    if (valueBytes > k.End - k.Value) NoVersionInfo();
    k.ValueEnd = k.Value + valueBytes;
    // The padding may be cut off at the block's end. Limiting the offset to End then gives a block
    // without children an empty range.
    k.Children = std::min(Align4(k.ValueEnd), k.End);
    return k;
  }

  // Calls f for each child block of parent in order.
  template <class F>
  void ForEachChild(const Block& parent, F f) const {
    // Each block that At accepts is at least as long as its header, so the walk moves forward
    // every time. Siblings start on 4-byte boundaries, hence the alignment between them.
    for (size_t at = parent.Children; at < parent.End; at = Align4(at)) {
      if (parent.End - at < 4) return;  // trailing padding
      Block child = At(at, parent.End);
      if (!f(child)) return;
      at = child.End;
    }
  }

  std::string Text(const Block& k) const {
    switch (k.Type) {
      case 1: return wide_ ? WideText(k.Value, k.ValueEnd) : NarrowText(k.Value, k.ValueEnd);
      case 0:
        // A binary value this short is shown as a number: the bytes 34 12 give "$1234". Longer
        // wide ones are read as text, with ValueLength counting bytes, so an odd last byte is left
        // out.
        if (k.ValueLength >= 1 && k.ValueLength <= 4) return BinaryNumber(k);
        return wide_ ? WideText(k.Value, k.Value + k.ValueLength / 2 * 2) : std::string();
      default: NoVersionInfo();
    }
  }

  const uint8_t* Data(size_t at) const { return b_.data() + at; }
  bool Wide() const { return wide_; }

 private:
  std::string WideText(size_t from, size_t to) const {
    std::wstring w;
    for (size_t at = from; at + 2 <= to; at += 2) {
      wchar_t c = Word(at);
      if (c == 0) break;
      w += c;
    }
    return WideToAnsi(w);
  }
  std::string NarrowText(size_t from, size_t to) const {
    std::string s(reinterpret_cast<const char*>(Data(from)), to - from);
    return s.substr(0, s.find('\0'));
  }
  // "$" and the value's own 1 to 4 bytes (little-endian) as 2 digits per byte.
  std::string BinaryNumber(const Block& k) const {
    uint32_t v = 0;
    // Runs from the last byte to the first, since the highest byte stands last.
    for (size_t i = k.ValueLength; i-- > 0;) v = v << 8 | b_[k.Value + i];
    return Format("$%.*x", {static_cast<int>(2 * k.ValueLength), static_cast<int64_t>(v)});
  }

  const std::vector<uint8_t>& b_;
  bool wide_ = false;
};

// A table key such as "040904E4" (also written "0x0409 0x04E4"): 8 hexadecimal digits.
bool TableLanguage(std::string key, TLangIdRec& lang) {
  // The prefixes must go before the filter below, which would keep their "0" as a digit: "0x0409
  // 0x04E4" would end up with 10 digits instead of 8.
  for (size_t at; (at = key.find("0x")) != std::string::npos;) key.erase(at, 2);
  std::erase_if(key, [](char c) { return !std::isxdigit(static_cast<unsigned char>(c)); });
  if (key.size() != 8) return false;
  lang.LangId = static_cast<uint16_t>(std::stoul(key.substr(0, 4), nullptr, 16));
  lang.CodePage = static_cast<uint16_t>(std::stoul(key.substr(4, 4), nullptr, 16));
  return true;
}
}  // namespace

std::string VersionKeyName(int key) {
  return key >= 1 && key <= static_cast<int>(kKeyNames.size()) ? kKeyNames[static_cast<size_t>(key - 1)] : "";
}

// The parse runs in the body because it fills the lists and vectors, which exist only after all
// members are initialised.
TWbrFileVersionInfo::TWbrFileVersionInfo(std::vector<uint8_t> resource) : resource_(std::move(resource)) {
  ParseVersionResource();
}

TWbrFileVersionInfo::~TWbrFileVersionInfo() = default;

void TWbrFileVersionInfo::ParseVersionResource() {
  Reader r(resource_);
  Block root = r.At(0, resource_.size());
  // At has already placed the value inside the block, so once its length is known to be 52 bytes
  // the copy below stays within the resource.
  if (!SameText(root.Key, "VS_VERSION_INFO") || root.ValueLength != sizeof(TWbrFixedFileInfo) ||
      r.Dword(root.Value) != kFixedSignature)
    NoVersionInfo();
  std::memcpy(&fixed_, r.Data(root.Value), sizeof fixed_);

  r.ForEachChild(root, [&](const Block& child) {
    if (SameText(child.Key, "StringFileInfo")) {
      r.ForEachChild(child, [&](const Block& table) {
        TLangIdRec lang{};
        if (table.ValueLength != 0 || !TableLanguage(table.Key, lang)) NoVersionInfo();
        // Taken before the push, so it is the index of this table's own record in languages_.
        uintptr_t number = languages_.size();
        languages_.push_back(lang);
        r.ForEachChild(table, [&](const Block& item) {
          allItems_->AddObject(Format("%s=%s", {item.Key, r.Text(item)}), Tag(number));
          return true;
        });
        return true;
      });
      return true;
    }
    if (SameText(child.Key, "VarFileInfo")) {
      r.ForEachChild(child, [&](const Block& var) {
        // The bytes 09 04 E4 04 are stored as 0x04E40409, with the language in the low half.
        // TLangIdRec::Packed puts it in the high half, so the two values cannot be compared
        // directly.
        if (SameText(var.Key, "Translation"))
          for (size_t at = var.Value; at + 4 <= var.ValueEnd; at += 4) translations_.push_back(r.Dword(at));
        return true;
      });
      return true;
    }
    // A child with another key ends the walk without an error; what was read before it is kept.
    return false;
  });

  // Flag bits outside the mask are not valid and are dropped. With 0x12 left, ffInfoInferred and
  // ffPreRelease are included.
  uint32_t bits = fixed_.FileFlags & fixed_.FileFlagsMask;
  for (size_t i = 0; i < kFlagBits.size(); ++i)
    if (bits & kFlagBits[i]) flags_.Include(static_cast<TFileFlag>(i));
  SelectLanguageItems();
}

void TWbrFileVersionInfo::SelectLanguageItems() {
  items_->BeginUpdate();
  items_->Clear();
  for (int i = 0; i < allItems_->Count(); ++i) {
    // languages_ is indexed only after an item has matched, so a resource without string tables
    // just leaves items_ empty.
    if (reinterpret_cast<uintptr_t>(allItems_->Objects(i)) != static_cast<uintptr_t>(currentTable_)) continue;
    items_->AddObject(allItems_->Get(i), Tag(languages_[static_cast<size_t>(currentTable_)].Packed()));
  }
  items_->EndUpdate();
}

std::string TWbrFileVersionInfo::VersionKeyValue(int key) const {
  std::string name = VersionKeyName(key);
  return name.empty() ? std::string() : items_->Values(name);
}
