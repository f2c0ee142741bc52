/*
 * Turns component trees into a tagged binary stream and back. Reading starts in ReadRootComponent,
 * which checks the signature, makes or takes the root and lets ReadState lead to ReadData, where
 * properties come first and then the children through ReadComponent. References to other
 * components are queued as fixups and linked by ResolveFixups after the whole tree is read, and
 * Loaded runs last. Writing mirrors this from WriteDescendent down, so a change to the layout on
 * one side has to be made on the other. DefineProperties serves both directions: the same call
 * hands a reader and a writer callback to whichever filer is at work.
 */
#include "Streaming.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CLASSLIB_IMPLEMENT(TReader)
CLASSLIB_IMPLEMENT(TWriter)

std::function<TComponent*(const std::string&)> TReader::FindGlobalComponent;

// Puts a lookup of these names in front of the static FindGlobalComponent, which every TReader
// shares, and keeps the former function for names it does not know. Scopes have to end in the
// reverse order of their creation, because each one restores the function it found at its start.
TGlobalComponentScope::TGlobalComponentScope(std::vector<std::pair<std::string, TComponent*>> names)
    : previous_(TReader::FindGlobalComponent) {
  TReader::FindGlobalComponent = [names = std::move(names), previous = previous_](const std::string& name) {
    // The scope's own names come first, so an inner scope can hide a name of an outer one. The
    // comparison ignores case.
    for (const auto& [known, component] : names)
      if (SameText(name, known)) return component;
    return previous ? previous(name) : nullptr;
  };
}

TGlobalComponentScope::~TGlobalComponentScope() { TReader::FindGlobalComponent = previous_; }

namespace {
constexpr char kSignature[4] = {'T', 'P', 'F', '0'};
constexpr const char* kUnknownProperty = "Property %s does not exist";
constexpr const char* kInvalidPropertyValue = "Invalid property value";
// Filled with the owner's name, a dot, the property path and the message, as in "Error reading
// Button1.Font.Style: Invalid property value". ReadProperty recognises an already wrapped error by
// the opening words "Error reading ", so the two texts must change together.
constexpr const char* kPropertyException = "Error reading %s%s%s: %s";

// Raised when the stream's structure cannot be followed: a wrong signature, an unknown tag, a
// count larger than what is left, or nesting that is too deep.
[[noreturn]] void InvalidImage() { throw EReadError(SysConst::SInvalidImage); }

// Counts one level of nesting for the life of the object.
class NestingGuard {
 public:
  // When the limit is passed the count is taken back before the throw, because the destructor does
  // not run for an object whose constructor threw. Without that the depth would stay one too high.
  explicit NestingGuard(int& depth) : depth_(depth) {
    if (++depth_ > kMaxStreamNesting) {
      --depth_;
      InvalidImage();
    }
  }
  ~NestingGuard() { --depth_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& depth_;
};
// Raised when a value can be parsed but does not fit what is expected there, in contrast to
// InvalidImage.
[[noreturn]] void InvalidValue() { throw EReadError(kInvalidPropertyValue); }

// Decodes UTF-8 into UTF-16 units. The lead byte tells how many continuation bytes follow, and
// each of those adds six bits; a byte that can't lead a sequence becomes '?'. A sequence cut off
// by the end of the string stops there instead of reading past it.
std::wstring WideFromUtf8(const std::string& s) {
  std::wstring r;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    uint32_t c;
    int extra;
    if (b < 0x80) c = b, extra = 0;
    else if ((b & 0xE0) == 0xC0) c = b & 0x1F, extra = 1;
    else if ((b & 0xF0) == 0xE0) c = b & 0x0F, extra = 2;
    else if ((b & 0xF8) == 0xF0) c = b & 0x07, extra = 3;
    else c = '?', extra = 0;
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    // Code points beyond 16 bits become a surrogate pair. The bytes F0 9F 98 80 give 0x1F600; less
    // 0x10000 that is 0xF600, whose upper bits make 0xD83D and whose lower ten bits make 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      r += static_cast<wchar_t>(0xD800 + (c >> 10));
      r += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else {
      r += static_cast<wchar_t>(c);
    }
  }
  return r;
}

// Assembles the number byte by byte, lowest first, so neither the alignment of the buffer nor the
// byte order of the machine matters.
template <class T>
T LoadLE(const uint8_t* p) {
  T v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v = static_cast<T>(v | (static_cast<T>(p[i]) << (8 * i)));
  return v;
}

template <class T>
void StoreLE(T v, uint8_t* p) {
  for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
}
}  // namespace

// ==== 80-bit extended ========================================================================
void DoubleToExtended(double v, uint8_t out[10]) {
  uint64_t mantissa = 0;
  uint16_t exp = 0;
  bool neg = std::signbit(v);
  double a = std::fabs(v);
  if (std::isnan(v)) {
    exp = 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(v)) {
    exp = 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (a != 0) {
    int e;
    double f = std::frexp(a, &e);  // a = f * 2^e, 0.5 <= f < 1
    mantissa = static_cast<uint64_t>(std::ldexp(f, 64));
    exp = static_cast<uint16_t>(e - 1 + 16383);
  }
  StoreLE<uint64_t>(mantissa, out);
  StoreLE<uint16_t>(static_cast<uint16_t>(exp | (neg ? 0x8000 : 0)), out + 8);
}

double ExtendedToDouble(const uint8_t in[10]) {
  uint64_t mantissa = LoadLE<uint64_t>(in);
  uint16_t se = LoadLE<uint16_t>(in + 8);
  bool neg = se & 0x8000;
  int exp = se & 0x7FFF;
  double v;
  // The shift drops the explicit leading bit: what remains is zero for an infinity and nonzero for
  // a NaN.
  if (exp == 0x7FFF) v = (mantissa << 1) ? NAN : INFINITY;
  else if (mantissa == 0) v = 0;
  else v = std::ldexp(static_cast<double>(mantissa), exp - 16383 - 63);
  return neg ? -v : v;
}

// ==== TReader ================================================================================
TReader::TReader(TStream* stream) : stream_(stream) {}

void TReader::ReadSignature() {
  char sig[4];
  if (stream_->Read(sig, 4) != 4 || std::memcmp(sig, kSignature, 4) != 0) InvalidImage();
}

// Takes the one-byte tag that precedes a value. The range check keeps the enum within its known
// values, which matters because SkipValue's switch has no default case.
TValueType TReader::ReadValue() {
  uint8_t b;
  Read(&b, 1);
  if (b > static_cast<uint8_t>(TValueType::vaDouble)) InvalidImage();
  return static_cast<TValueType>(b);
}

// Peeks at the tag: the stream is put back, so the next ReadValue sees the same byte. Callers use
// it to choose a method that reads the tag itself.
TValueType TReader::NextValue() {
  TValueType v = ReadValue();
  stream_->Seek(-1, soCurrent);
  return v;
}

bool TReader::EndOfList() {
  // Where a list may end, the next byte is either the end marker or the length byte of a
  // name (a property or a class name), which can be any number: only compare, don't check.
  uint8_t b;
  Read(&b, 1);
  stream_->Seek(-1, soCurrent);
  return b == 0;
}

// On a mismatch it steps back onto the tag and skips the entire wrong value before throwing, which
// leaves the stream at the start of whatever follows.
void TReader::CheckValue(TValueType expected) {
  if (ReadValue() != expected) {
    stream_->Seek(-1, soCurrent);
    SkipValue();
    InvalidValue();
  }
}

void TReader::ReadListBegin() { CheckValue(TValueType::vaList); }
void TReader::ReadListEnd() { CheckValue(TValueType::vaNull); }

// The prefix is optional. A byte with 0xF in its high half carries flags in the low half, so 0xF4
// gives flags 4; a different byte is already the length of the class name and is put back. A child
// position that was announced has to be consumed here, or the class name would be read from the
// wrong place.
void TReader::ReadPrefix(int& flags, int& childPos) {
  flags = 0;
  childPos = 0;
  uint8_t b;
  Read(&b, 1);
  if ((b & 0xF0) == 0xF0) {
    flags = b & 0x0F;
    if (flags & ffChildPos) childPos = static_cast<int>(ReadInteger());
  } else {
    stream_->Seek(-1, soCurrent);
  }
}

// Reads a bare string: a length byte and up to 255 characters, with no tag in front. An empty
// result also serves as the terminator of a set.
std::string TReader::ReadStr() {
  uint8_t n;
  Read(&n, 1);
  std::string s(n, '\0');
  if (n) Read(s.data(), n);
  return s;
}

// Accepts the four integer widths and widens them with their sign, so the byte 0xFF under vaInt8
// gives -1. The casts through the signed types do this; LoadLE alone would yield 255 for such a
// pattern. For a different tag it skips the value and throws.
int64_t TReader::ReadInteger() {
  uint8_t buf[8];
  switch (ReadValue()) {
    case TValueType::vaInt8: Read(buf, 1); return static_cast<int8_t>(buf[0]);
    case TValueType::vaInt16: Read(buf, 2); return static_cast<int16_t>(LoadLE<uint16_t>(buf));
    case TValueType::vaInt32: Read(buf, 4); return static_cast<int32_t>(LoadLE<uint32_t>(buf));
    case TValueType::vaInt64: Read(buf, 8); return static_cast<int64_t>(LoadLE<uint64_t>(buf));
    default:
      stream_->Seek(-1, soCurrent);
      SkipValue();
      InvalidValue();
  }
}

bool TReader::ReadBoolean() {
  TValueType v = ReadValue();
  if (v == TValueType::vaTrue) return true;
  if (v == TValueType::vaFalse) return false;
  stream_->Seek(-1, soCurrent);
  SkipValue();
  InvalidValue();
}

// Reads text of the four string kinds as ANSI. Wide and UTF-8 text goes to ReadWideString, which
// in turn sends the two ANSI kinds back here. The delegation can't loop, since each method handles
// itself the tags the other one passes on, and the tag is merely peeked at so that the other
// method finds it unread.
std::string TReader::ReadString() {
  TValueType v = NextValue();
  if (v == TValueType::vaWString || v == TValueType::vaUTF8String) return WideToAnsi(ReadWideString());
  ReadValue();
  uint32_t n;
  if (v == TValueType::vaString) {
    uint8_t b;
    Read(&b, 1);
    n = b;
  } else if (v == TValueType::vaLString) {
    uint8_t buf[4];
    Read(buf, 4);
    n = LoadLE<uint32_t>(buf);
  } else {
    stream_->Seek(-1, soCurrent);
    SkipValue();
    InvalidValue();
  }
  // Checked before the buffer is allocated, so a damaged count ends in a read error and not in a
  // huge allocation.
  if (n > stream_->Size() - stream_->Position()) InvalidImage();
  std::string s(n, '\0');
  if (n) Read(s.data(), static_cast<int32_t>(n));
  return s;
}

// The wide counterpart of ReadString. The four count bytes are read before the tag is judged,
// because both kinds handled here begin with them; vaUTF8String counts bytes and vaWString counts
// 16-bit units.
std::wstring TReader::ReadWideString() {
  TValueType v = NextValue();
  if (v == TValueType::vaString || v == TValueType::vaLString) return AnsiToWide(ReadString());
  ReadValue();
  uint8_t buf[4];
  Read(buf, 4);
  uint32_t n = LoadLE<uint32_t>(buf);
  if (v == TValueType::vaUTF8String) {
    if (n > stream_->Size() - stream_->Position()) InvalidImage();
    std::string s(n, '\0');
    if (n) Read(s.data(), static_cast<int32_t>(n));
    return WideFromUtf8(s);
  }
  if (v != TValueType::vaWString) {
    // Steps back over the tag and the four bytes taken as a count, so that SkipValue starts on the
    // tag.
    stream_->Seek(-5, soCurrent);
    SkipValue();
    InvalidValue();
  }
  // Widened to 64 bits before doubling: a count of 0x80000000 would wrap to 0 in 32 bits and pass
  // the check.
  if (uint64_t(n) * 2 > uint64_t(stream_->Size() - stream_->Position())) InvalidImage();
  std::vector<uint8_t> raw(size_t(n) * 2);
  if (n) Read(raw.data(), static_cast<int32_t>(raw.size()));
  std::wstring w;
  for (uint32_t i = 0; i < n; ++i) w += static_cast<wchar_t>(LoadLE<uint16_t>(&raw[i * 2]));
  return w;
}

// Some names are stored as a lone tag with no text, as WriteIdent does. Turning them back into
// words lets ReadEnumValue look up "False" and "True" like the names of other enumerations.
std::string TReader::ReadIdent() {
  switch (ReadValue()) {
    case TValueType::vaIdent: return ReadStr();
    case TValueType::vaFalse: return "False";
    case TValueType::vaTrue: return "True";
    case TValueType::vaNil: return "nil";
    case TValueType::vaNull: return "Null";
    default:
      stream_->Seek(-1, soCurrent);
      SkipValue();
      InvalidValue();
  }
}

// Accepts the floating-point tags and, through ReadInteger, whole numbers as well. Each case
// consumes the tag itself, since ReadInteger expects to find it still in the stream.
double TReader::ReadFloat() {
  uint8_t buf[10];
  switch (NextValue()) {
    case TValueType::vaExtended:
      ReadValue();
      Read(buf, 10);
      return ExtendedToDouble(buf);
    case TValueType::vaDouble:
    case TValueType::vaDate: {
      ReadValue();
      Read(buf, 8);
      uint64_t bits = LoadLE<uint64_t>(buf);
      double d;
      std::memcpy(&d, &bits, 8);
      return d;
    }
    case TValueType::vaSingle: {
      ReadValue();
      Read(buf, 4);
      uint32_t bits = LoadLE<uint32_t>(buf);
      float f;
      std::memcpy(&f, &bits, 4);
      return f;
    }
    case TValueType::vaCurrency:
      ReadValue();
      Read(buf, 8);
      // Currency is a whole number of ten-thousandths: 12345 reads as 1.2345.
      return static_cast<double>(static_cast<int64_t>(LoadLE<uint64_t>(buf))) / 10000.0;
    default: return static_cast<double>(ReadInteger());
  }
}

// Returns the stored count of ten-thousandths as it is, without the rounding a trip through double
// could bring. WriteCurrencyScaled is its counterpart.
int64_t TReader::ReadCurrency() {
  CheckValue(TValueType::vaCurrency);
  uint8_t buf[8];
  Read(buf, 8);
  return static_cast<int64_t>(LoadLE<uint64_t>(buf));
}

std::vector<uint8_t> TReader::ReadBinary() {
  CheckValue(TValueType::vaBinary);
  uint8_t buf[4];
  Read(buf, 4);
  uint32_t n = LoadLE<uint32_t>(buf);
  if (n > stream_->Size() - stream_->Position()) InvalidImage();
  std::vector<uint8_t> data(n);
  if (n) Read(data.data(), static_cast<int32_t>(n));
  return data;
}

// Reads element names up to an empty one and sets a bit for each. With an element type that is not
// an enumeration the names are decimal numbers, as WriteSet writes them.
uint32_t TReader::ReadSet(const TTypeInfo* setType) {
  CheckValue(TValueType::vaSet);
  uint32_t bits = 0;
  bool bad = false;
  for (std::string name = ReadStr(); !name.empty(); name = ReadStr()) {
    const TTypeInfo* e = setType->CompType;
    int v = e && e->Kind == tkEnumeration ? GetEnumValue(e, name) : StrToIntDef(name, -1);
    // The result has 32 bits, so an ordinal outside 0 to 31 is refused, as is an unknown name. The
    // error waits until the loop has consumed the terminator, leaving the stream after the
    // complete set.
    if (v < 0 || v > 31) bad = true;
    else bits |= 1u << v;
  }
  if (bad) InvalidValue();
  return bits;
}

// Moves past one value of whatever kind without storing it, so that error paths leave the stream
// at a value boundary. Lists and collections recurse, which is why the nesting is limited: a
// damaged stream could otherwise exhaust the stack.
void TReader::SkipValue() {
  NestingGuard nesting(depth_);
  auto skipBytes = [&](int64_t n) {
    // A seek on its own need not notice the end of the stream, so the distance is checked first.
    if (n > stream_->Size() - stream_->Position()) InvalidImage();
    stream_->Seek(n, soCurrent);
  };
  auto readCount = [&]() {
    uint8_t buf[4];
    Read(buf, 4);
    return LoadLE<uint32_t>(buf);
  };
  switch (ReadValue()) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil: break;
    case TValueType::vaList:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    case TValueType::vaInt8: skipBytes(1); break;
    case TValueType::vaInt16: skipBytes(2); break;
    case TValueType::vaInt32:
    case TValueType::vaSingle: skipBytes(4); break;
    case TValueType::vaInt64:
    case TValueType::vaDouble:
    case TValueType::vaDate:
    case TValueType::vaCurrency: skipBytes(8); break;
    case TValueType::vaExtended: skipBytes(10); break;
    case TValueType::vaString:
    case TValueType::vaIdent: ReadStr(); break;
    case TValueType::vaLString:
    case TValueType::vaBinary:
    case TValueType::vaUTF8String: skipBytes(readCount()); break;
    case TValueType::vaWString: skipBytes(int64_t(readCount()) * 2); break;
    case TValueType::vaSet:
      while (!ReadStr().empty()) {
      }
      break;
    case TValueType::vaCollection:
      // An item is an optional integer followed by a list of pairs, a property name and its value.
      // The names are bare strings without a tag, so they need ReadStr and not SkipValue.
      while (!EndOfList()) {
        TValueType v = NextValue();
        if (v == TValueType::vaInt8 || v == TValueType::vaInt16 || v == TValueType::vaInt32) ReadInteger();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
  }
}

// Replaces the collection's items with the stored ones. The caller has already consumed the
// vaCollection tag.
void TReader::ReadCollection(TCollection* collection) {
  NestingGuard nesting(depth_);
  TUpdateGuard update(*collection);
  // Existing items go only when at least one is stored, so an empty stored collection leaves them
  // in place.
  if (!EndOfList()) collection->Clear();
  while (!EndOfList()) {
    TValueType v = NextValue();
    // An integer may precede an item's list. It is consumed and dropped, and the items keep the
    // order of the stream.
    if (v == TValueType::vaInt8 || v == TValueType::vaInt16 || v == TValueType::vaInt32) ReadInteger();
    TCollectionItem* item = collection->Add();
    ReadListBegin();
    while (!EndOfList()) ReadProperty(item);
    ReadListEnd();
  }
  ReadListEnd();
}

// Must be called with the stream on the property's value, the name having been read: it skips that
// value before it throws.
void TReader::PropertyError(const std::string& name) {
  SkipValue();
  throw EReadError(Format(kUnknownProperty, {name}));
}

// Called back from the target's DefineProperties, once for each name that it offers. It reacts
// only to the name ReadProperty is looking for, and propFound_ tells ReadProperty afterwards
// whether some call took the value.
void TReader::DefineProperty(const std::string& name, TReaderProc readData, TWriterProc, bool) {
  if (!propFound_ && SameText(name, propName_) && readData) {
    readData(this);
    propFound_ = true;
  }
}

void TReader::DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc, bool) {
  if (!propFound_ && SameText(name, propName_) && readData) {
    // The callback gets a stream holding just this property's bytes. However much of it the
    // callback reads, the main stream already stands behind the value.
    std::vector<uint8_t> data = ReadBinary();
    TMemoryStream m;
    if (!data.empty()) m.WriteBuffer(data.data(), static_cast<int32_t>(data.size()));
    // Writing left the position at the end, so it is rewound for the callback.
    m.SetPosition(0);
    readData(&m);
    propFound_ = true;
  }
}

// Reads one name and its value into the instance. The last segment of the path is tried first as a
// published property and then through DefineProperties, which covers data stored without being
// published.
void TReader::ReadProperty(TPersistent* instance) {
  propertyOffset_ = stream_->Position();
  std::string path = ReadStr();
  try {
    // Walk "Font.Style": every segment but the last names a published object property.
    TPersistent* target = instance;
    size_t start = 0;
    while (true) {
      // For "Font.Style" the first pass finds the dot at 4 and takes "Font"; start becomes 5, no
      // further dot is found, and "Style" is the last segment.
      size_t dot = path.find('.', start);
      std::string segment = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
      PPropInfo prop = GetPropInfo(target, segment);
      if (dot == std::string::npos) {
        if (prop) {
          ReadPropValue(target, prop);
        } else {
          propName_ = segment;
          propFound_ = false;
          target->DefineProperties(this);
          if (!propFound_) PropertyError(segment);
        }
        break;
      }
      // An inner segment is followed through the property's getter, and the object must already
      // exist: nothing is created on the way.
      if (!prop || prop->Kind() != tkClass || !prop->GetObj) PropertyError(segment);
      auto* next = dynamic_cast<TPersistent*>(prop->GetObj(target));
      if (!next) PropertyError(segment);
      target = next;
      start = dot + 1;
    }
  } catch (const Exception& e) {
    std::string name =
        dynamic_cast<TComponent*>(instance) ? static_cast<TComponent*>(instance)->Name() : instance->ClassName();
    // Reading a collection nests calls of this method. An error wrapped by the inner call passes
    // unchanged, so the message names the innermost property and isn't wrapped again at each
    // level.
    if (dynamic_cast<const EReadError*>(&e) && e.Message.rfind("Error reading ", 0) == 0) throw;
    throw EReadError(Format(kPropertyException, {name, ".", path, e.Message}));
  }
}

void TReader::ReadPropValue(TPersistent* instance, PPropInfo prop) {
  // Object properties may lack a setter, because a collection is filled in place through the
  // getter. Other kinds need one.
  if (!prop->IsWritable() && prop->Kind() != tkClass) PropertyError(prop->Name);
  switch (prop->Kind()) {
    case tkInteger:
    case tkInt64: ReadIntegerValue(instance, prop); break;
    case tkChar:
    case tkWChar: ReadCharValue(instance, prop); break;
    case tkEnumeration: ReadEnumValue(instance, prop); break;
    case tkSet: prop->SetOrd(instance, ReadSet(prop->PropType)); break;
    case tkFloat: prop->SetFloat(instance, ReadFloat()); break;
    case tkString:
    case tkLString: ReadTextValue(instance, prop); break;
    case tkWString: prop->SetWStr(instance, ReadWideString()); break;
    case tkMethod: ReadMethodValue(instance, prop); break;
    case tkClass: ReadObjectValue(instance, prop); break;
    default: PropertyError(prop->Name);
  }
}

// A number, or an identifier the type maps to one (clRed).
void TReader::ReadIntegerValue(TPersistent* instance, PPropInfo prop) {
  int64_t v;
  if (NextValue() == TValueType::vaIdent) {
    std::string ident = ReadIdent();
    TIdentToInt toInt = FindIdentToInt(prop->PropType);
    if (!toInt || !toInt(ident, v)) InvalidValue();
  } else {
    v = ReadInteger();
  }
  if (!prop->SetOrd) InvalidValue();
  prop->SetOrd(instance, v);
}

// The character's code, or a text of exactly one character.
void TReader::ReadCharValue(TPersistent* instance, PPropInfo prop) {
  int64_t v;
  if (NextValue() == TValueType::vaInt8 || NextValue() == TValueType::vaInt16 || NextValue() == TValueType::vaInt32) {
    v = ReadInteger();
  } else {
    std::wstring w = ReadWideString();
    if (w.size() != 1) InvalidValue();
    // The cast to unsigned char keeps codes above 127 positive: 0xE4 becomes 228 and not -28.
    v = prop->Kind() == tkChar ? static_cast<unsigned char>(WideToAnsi(w)[0]) : static_cast<uint16_t>(w[0]);
  }
  prop->SetOrd(instance, v);
}

void TReader::ReadEnumValue(TPersistent* instance, PPropInfo prop) {
  int v = GetEnumValue(prop->PropType, ReadIdent());
  if (v < 0) InvalidValue();
  prop->SetOrd(instance, v);
}

void TReader::ReadTextValue(TPersistent* instance, PPropInfo prop) {
  // Prefers the wide setter, which spares the text a conversion to ANSI. ReadWideString also
  // accepts ANSI text, so either stored form fits.
  if (prop->SetWStr) prop->SetWStr(instance, ReadWideString());
  else prop->SetStr(instance, ReadString());
}

// nil, or the name of a published method of the root.
void TReader::ReadMethodValue(TPersistent* instance, PPropInfo prop) {
  if (NextValue() == TValueType::vaNil) {
    ReadValue();
    prop->SetMethod(instance, nullptr, nullptr);
    return;
  }
  std::string name = ReadIdent();
  // Handlers are looked up in the root's class, not in that of the component being read, and are
  // bound to the root object.
  const TMethodEntry* m = root_ ? FindMethod(root_->ClassType(), name) : nullptr;
  if (!m) throw EReadError(Format("Method %s not found", {name}));
  prop->SetMethod(instance, root_, m);
}

// nil, a collection's items, or a component's name, linked once the whole tree is read.
void TReader::ReadObjectValue(TPersistent* instance, PPropInfo prop) {
  TValueType v = NextValue();
  if (v == TValueType::vaNil) {
    ReadValue();
    if (!prop->SetObj) InvalidValue();
    prop->SetObj(instance, nullptr);
  } else if (v == TValueType::vaCollection) {
    ReadValue();
    auto* c = prop->GetObj ? dynamic_cast<TCollection*>(prop->GetObj(instance)) : nullptr;
    if (!c) InvalidValue();
    ReadCollection(c);
  } else if (v == TValueType::vaIdent) {
    if (!prop->SetObj) InvalidValue();
    // The named component may come later in the stream, so only the name is noted here. The offset
    // is kept so that a failed link can still be reported at this property's position.
    fixups_.push_back({instance, prop, ReadIdent(), propertyOffset_});
  } else {
    SkipValue();
    InvalidValue();
  }
}

// The field's class is used only if its name also matches the streamed class name; otherwise the
// lookup goes to FindClass.
TClass TReader::FindComponentClass(const std::string& className, const std::string& name) {
  // The root's published field of that name gives the class when it is not registered.
  if (root_)
    if (const TFieldEntry* f = FindField(root_->ClassType(), name))
      if (SameText(f->FieldClass->ClassName(), className)) return f->FieldClass;
  return FindClass(className);
}

// Reads one component with its properties and children. It fills the given component, or else one
// of that name which the current owner already has, and creates a new one only when both are
// missing. ReadState leads back here for the children, which the nesting guard counts.
TComponent* TReader::ReadComponent(TComponent* component) {
  NestingGuard nesting(depth_);
  propertyOffset_ = stream_->Position();
  int flags, childPos;
  ReadPrefix(flags, childPos);
  std::string className = ReadStr();
  std::string name = ReadStr();
  TComponent* result = component;
  if (!result && owner_) result = owner_->FindComponent(name);  // inherited or re-read
  bool created = false;
  if (!result) {
    TClass c = FindComponentClass(className, name);
    if (!c->InheritsFrom(TComponent::StaticClass())) throw EReadError(Format("Class %s not found", {className}));
    result = static_cast<TComponent*>(c->Create(owner_));
    created = true;
  }
  // A component this read made goes again when the read fails, with every trace of it.
  TScopeGuard forget([&] {
    if (!created) return;
    // The entry must leave the list before the object is deleted, because the undo step of
    // ReadRootComponent walks that list and would touch a dead pointer.
    loaded_.erase(std::remove(loaded_.begin(), loaded_.end(), result), loaded_.end());
    if (root_)
      if (const TFieldEntry* f = FindField(root_->ClassType(), name)) f->Set(root_, nullptr);
    delete result;
  });
  result->SetState(csLoading, true);
  result->SetState(csReading, true);
  // An inherited component keeps its name; for others the streamed name applies.
  if (!(flags & ffInherited) && result->Name() != name) result->SetName(name);
  if (root_ && !name.empty())
    if (const TFieldEntry* f = FindField(root_->ClassType(), name)) f->Set(root_, result);
  // The search prevents a second entry for a component met twice, which would have its Loaded
  // called twice.
  if (std::find(loaded_.begin(), loaded_.end(), result) == loaded_.end()) loaded_.push_back(result);
  if (parent_) result->SetParentComponent(parent_);
  result->ReadState(this);
  // csReading ends with the component's own data, while csLoading is left set beyond this method.
  result->SetState(csReading, false);
  forget.Dismiss();
  return result;
}

// Consumes two lists, each with its own end marker: first the properties, then the children. This
// is the order in which WriteData stores them.
void TReader::ReadData(TComponent* instance) {
  while (!EndOfList()) ReadProperty(instance);
  ReadListEnd();
  // Set up before the two fields change, so an exception restores them too. Siblings read later
  // depend on it, since they share the owner and parent in force at this level.
  TScopeGuard restore([this, savedOwner = owner_, savedParent = parent_] {
    owner_ = savedOwner;
    parent_ = savedParent;
  });
  owner_ = instance->GetChildOwner();
  // An instance that names no owner for its children leaves them to the root.
  if (!owner_) owner_ = root_;
  parent_ = instance->GetChildParent();
  while (!EndOfList()) ReadComponent(nullptr);
  ReadListEnd();
}

// Links the queued references. The root's own name is tried first, then the components it owns,
// then FindGlobalComponent, which receives a dotted name such as "Data1.Query1" whole. The first
// name not found ends the pass with an error.
void TReader::ResolveFixups() {
  for (const Fixup& f : fixups_) {
    TComponent* target = nullptr;
    if (root_ && SameText(root_->Name(), f.Name)) target = root_;
    else if (root_) target = root_->FindComponent(f.Name);
    if (!target && FindGlobalComponent) target = FindGlobalComponent(f.Name);
    if (!target) {
      propertyOffset_ = f.Offset;
      std::string owner = dynamic_cast<TComponent*>(f.Instance) ? static_cast<TComponent*>(f.Instance)->Name()
                                                                : f.Instance->ClassName();
      throw EReadError(
          Format(kPropertyException, {owner, ".", f.Prop->Name, Format("Component %s not found", {f.Name})}));
    }
    f.Prop->SetObj(f.Instance, target);
  }
  fixups_.clear();
}

// Reads a whole stream into the given root, or into a new one of the streamed class when root is
// null. A new root is created without an owner, so it belongs to the caller.
TComponent* TReader::ReadRootComponent(TComponent* root) {
  ReadSignature();
  int flags, childPos;
  ReadPrefix(flags, childPos);
  std::string className = ReadStr();
  std::string name = ReadStr();
  bool created = false;
  if (!root) {
    TClass c = FindClass(className);
    if (!c->InheritsFrom(TComponent::StaticClass())) throw EReadError(Format("Class %s not found", {className}));
    root = static_cast<TComponent*>(c->Create(nullptr));
    created = true;
  }
  root_ = root;
  lookupRoot_ = root;
  owner_ = root;
  parent_ = nullptr;
  // A failed read leaves no component loading, and no root it made.
  TScopeGuard undo([&] {
    // The states are cleared before the root is deleted, because the root is itself in the list.
    for (TComponent* c : loaded_) {
      c->SetState(csLoading, false);
      c->SetState(csReading, false);
    }
    if (created) delete root;
  });
  root->SetState(csLoading, true);
  root->SetState(csReading, true);
  if (!name.empty() && root->Name() != name) root->SetName(name);
  loaded_.assign(1, root);
  root->ReadState(this);
  root->SetState(csReading, false);
  // Must come before the Loaded calls, so that a component finds its references set when its
  // Loaded runs.
  ResolveFixups();
  undo.Dismiss();
  // Loaded runs once everything is read and linked, root first.
  std::vector<TComponent*> loaded;
  // Empties the reader's list and walks a local copy, so the loop does not depend on what happens
  // to the reader during the Loaded calls.
  loaded.swap(loaded_);
  for (TComponent* c : loaded) c->Loaded();
  return root;
}

// ==== TWriter ================================================================================
TWriter::TWriter(TStream* stream) : stream_(stream) {}

void TWriter::WriteValue(TValueType v) {
  auto b = static_cast<uint8_t>(v);
  Write(&b, 1);
}

void TWriter::WriteSignature() { Write(kSignature, 4); }

// The length has to fit one byte. A longer string is refused before a byte of it is written, since
// a truncated length would shift everything after it.
void TWriter::WriteStr(const std::string& s) {
  if (s.size() > 255) throw EWriteError("Name too long: " + s.substr(0, 32) + "...");
  auto n = static_cast<uint8_t>(s.size());
  Write(&n, 1);
  if (n) Write(s.data(), n);
}

// Picks the narrowest tag that holds the value: 127 takes vaInt8, 128 takes vaInt16, 40000 takes
// vaInt32 and 3000000000 takes vaInt64. The casts to unsigned keep the bit pattern of negative
// numbers, and ReadInteger restores the sign.
void TWriter::WriteInteger(int64_t v) {
  uint8_t buf[8];
  if (v >= -128 && v <= 127) {
    WriteValue(TValueType::vaInt8);
    buf[0] = static_cast<uint8_t>(v);
    Write(buf, 1);
  } else if (v >= -32768 && v <= 32767) {
    WriteValue(TValueType::vaInt16);
    StoreLE<uint16_t>(static_cast<uint16_t>(v), buf);
    Write(buf, 2);
  } else if (v >= INT32_MIN && v <= INT32_MAX) {
    WriteValue(TValueType::vaInt32);
    StoreLE<uint32_t>(static_cast<uint32_t>(v), buf);
    Write(buf, 4);
  } else {
    WriteValue(TValueType::vaInt64);
    StoreLE<uint64_t>(static_cast<uint64_t>(v), buf);
    Write(buf, 8);
  }
}

// Up to 255 bytes fit the short form with its one-byte length; from 256 on the count takes four
// bytes.
void TWriter::WriteString(const std::string& s) {
  if (s.size() <= 255) {
    WriteValue(TValueType::vaString);
    WriteStr(s);
  } else {
    WriteValue(TValueType::vaLString);
    uint8_t buf[4];
    StoreLE<uint32_t>(static_cast<uint32_t>(s.size()), buf);
    Write(buf, 4);
    Write(s.data(), static_cast<int32_t>(s.size()));
  }
}

void TWriter::WriteWideString(const std::wstring& s) {
  WriteValue(TValueType::vaWString);
  uint8_t buf[4];
  // The count is in characters, not bytes; ReadWideString doubles it.
  StoreLE<uint32_t>(static_cast<uint32_t>(s.size()), buf);
  Write(buf, 4);
  for (wchar_t c : s) {
    uint8_t w[2];
    StoreLE<uint16_t>(static_cast<uint16_t>(c), w);
    Write(w, 2);
  }
}

// The four reserved words shrink to a lone tag, whatever their case, and ReadIdent returns them in
// their standard spelling.
void TWriter::WriteIdent(const std::string& ident) {
  if (SameText(ident, "False")) WriteValue(TValueType::vaFalse);
  else if (SameText(ident, "True")) WriteValue(TValueType::vaTrue);
  else if (SameText(ident, "nil")) WriteValue(TValueType::vaNil);
  else if (SameText(ident, "Null")) WriteValue(TValueType::vaNull);
  else {
    WriteValue(TValueType::vaIdent);
    WriteStr(ident);
  }
}

void TWriter::WriteFloat(double v) {
  WriteValue(TValueType::vaExtended);
  uint8_t buf[10];
  DoubleToExtended(v, buf);
  Write(buf, 10);
}

void TWriter::WriteDouble(double v) {
  WriteValue(TValueType::vaDouble);
  uint64_t bits;
  // Copies the bits, not the number, so the reader gets back exactly the same double.
  std::memcpy(&bits, &v, 8);
  uint8_t buf[8];
  StoreLE<uint64_t>(bits, buf);
  Write(buf, 8);
}

// Stores the same eight bytes as WriteDouble; the tag alone marks the value as a date.
void TWriter::WriteDate(double v) {
  WriteValue(TValueType::vaDate);
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  uint8_t buf[8];
  StoreLE<uint64_t>(bits, buf);
  Write(buf, 8);
}

void TWriter::WriteSingle(float v) {
  WriteValue(TValueType::vaSingle);
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  uint8_t buf[4];
  StoreLE<uint32_t>(bits, buf);
  Write(buf, 4);
}

void TWriter::WriteCurrency(double v) {
  // The platform's currency range; beyond it the value cannot be stored.
  double scaled = std::round(v * 10000.0);
  // The limit is 2^63, the first value the cast to int64_t could not hold. The comparison is
  // negated so that a NaN, which compares false with everything, is refused as well.
  if (!(std::fabs(scaled) < 9.2233720368547758e18)) throw EWriteError(kInvalidPropertyValue);
  WriteCurrencyScaled(static_cast<int64_t>(scaled));
}

void TWriter::WriteCurrencyScaled(int64_t amountTimes10000) {
  WriteValue(TValueType::vaCurrency);
  uint8_t buf[8];
  StoreLE<uint64_t>(static_cast<uint64_t>(amountTimes10000), buf);
  Write(buf, 8);
}

void TWriter::WriteBinary(const std::vector<uint8_t>& data) {
  WriteValue(TValueType::vaBinary);
  uint8_t buf[4];
  StoreLE<uint32_t>(static_cast<uint32_t>(data.size()), buf);
  Write(buf, 4);
  if (!data.empty()) Write(data.data(), static_cast<int32_t>(data.size()));
}

// Writes the names of the set bits, lowest first: bits 5 gives elements 0 and 2. The empty string
// at the end is what ReadSet stops at.
void TWriter::WriteSet(const TTypeInfo* setType, uint32_t bits) {
  WriteValue(TValueType::vaSet);
  for (unsigned i = 0; i < 32; ++i) {
    if (!(bits & (1u << i))) continue;
    const TTypeInfo* e = setType->CompType;
    WriteStr(e && e->Kind == tkEnumeration ? GetEnumName(e, i) : std::to_string(i));
  }
  WriteStr("");
}

// A null collection is written like an empty one.
void TWriter::WriteCollection(TCollection* collection) {
  WriteValue(TValueType::vaCollection);
  if (collection) {
    for (int i = 0; i < collection->Count(); ++i) {
      WriteListBegin();
      std::string saved = propPath_;
      // Property names inside an item are relative to that item, so the path of the enclosing
      // object must not precede them. It is put back after each item.
      propPath_.clear();
      WriteProperties(collection->Items(i));
      propPath_ = saved;
      WriteListEnd();
    }
  }
  WriteListEnd();
}

// The name goes out just before its data, so the callback has to write exactly one value: a reader
// takes whatever follows as the next name.
void TWriter::DefineProperty(const std::string& name, TReaderProc, TWriterProc writeData, bool hasData) {
  if (hasData && writeData) {
    WritePropName(name);
    writeData(this);
  }
}

void TWriter::DefineBinaryProperty(const std::string& name, TStreamProc, TStreamProc writeData, bool hasData) {
  if (hasData && writeData) {
    WritePropName(name);
    // Collected in memory first, because the byte count precedes the data.
    TMemoryStream m;
    writeData(&m);
    WriteBinary(m.Bytes());
  }
}

// A component owned by the root, or the root itself, goes by its name alone. One with another
// owner gets that owner's name in front, as in "Data1.Query1", provided both have names.
std::string TWriter::ComponentReference(TComponent* c) const {
  if (c == lookupRoot_ || c->Owner() == lookupRoot_) return c->Name();
  if (c->Owner() && !c->Owner()->Name().empty() && !c->Name().empty()) return c->Owner()->Name() + "." + c->Name();
  return c->Name();
}

void TWriter::WriteProperty(TPersistent* instance, PPropInfo prop) {
  switch (prop->Kind()) {
    case tkInteger:
    case tkInt64: WriteIntegerProperty(instance, prop); return;
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet: WriteOrdinalProperty(instance, prop); return;
    case tkFloat: WriteFloatProperty(instance, prop); return;
    case tkString:
    case tkLString:
    case tkWString: WriteTextProperty(instance, prop); return;
    case tkMethod: WriteMethodProperty(instance, prop); return;
    case tkClass: WriteObjectProperty(instance, prop); return;
    default: return;
  }
}

// An Int64 without a default is stored unless 0; an identifier stands for a value that has one.
void TWriter::WriteIntegerProperty(TPersistent* instance, PPropInfo prop) {
  int64_t v = prop->GetOrd(instance);
  // A tkInteger without a default is written even when it is 0.
  if (prop->Default ? v == *prop->Default : (prop->Kind() == tkInt64 && v == 0)) return;
  WritePropName(prop->Name);
  std::string ident;
  TIntToIdent toIdent = FindIntToIdent(prop->PropType);
  if (toIdent && toIdent(v, ident)) WriteIdent(ident);
  else WriteInteger(v);
}

// Characters, enumerations and sets.
void TWriter::WriteOrdinalProperty(TPersistent* instance, PPropInfo prop) {
  int64_t v = prop->GetOrd(instance);
  if (prop->Default && v == *prop->Default) return;
  WritePropName(prop->Name);
  switch (prop->Kind()) {
    case tkChar: WriteString(std::string(1, static_cast<char>(v))); break;
    case tkWChar: WriteWideString(std::wstring(1, static_cast<wchar_t>(v))); break;
    case tkEnumeration: WriteIdent(GetEnumName(prop->PropType, v)); break;
    default: WriteSet(prop->PropType, static_cast<uint32_t>(v));
  }
}

void TWriter::WriteFloatProperty(TPersistent* instance, PPropInfo prop) {
  double v = prop->GetFloat(instance);
  // Zero counts as the default here, and -0.0 compares equal to it.
  if (v == 0) return;
  WritePropName(prop->Name);
  WriteFloat(v);
}

void TWriter::WriteTextProperty(TPersistent* instance, PPropInfo prop) {
  if (prop->GetWStr) {
    std::wstring w = prop->GetWStr(instance);
    if (w.empty()) return;
    WritePropName(prop->Name);
    WriteWideString(w);
  } else {
    std::string s = prop->GetStr(instance);
    if (s.empty()) return;
    WritePropName(prop->Name);
    WriteString(s);
  }
}

void TWriter::WriteMethodProperty(TPersistent* instance, PPropInfo prop) {
  std::string name = MethodName(root_, prop->GetMethod(instance));
  if (name.empty()) return;  // unbound, or bound to no published method of the root
  WritePropName(prop->Name);
  WriteIdent(name);
}

// A component is written as its name, a collection as its items, any other object as
// its own properties under this property's name.
void TWriter::WriteObjectProperty(TPersistent* instance, PPropInfo prop) {
  // A null object fails all three casts below, so nothing is written for it.
  TObject* obj = prop->GetObj(instance);
  auto* comp = dynamic_cast<TComponent*>(obj);
  if (comp && !comp->ComponentStyle().Contains(csSubComponent)) {
    // A reference can be read back only through a setter, so one without is left out.
    if (!prop->SetObj) return;
    WritePropName(prop->Name);
    WriteIdent(ComponentReference(comp));
    return;
  }
  if (auto* coll = dynamic_cast<TCollection*>(obj)) {
    WritePropName(prop->Name);
    WriteCollection(coll);
    return;
  }
  if (auto* sub = dynamic_cast<TPersistent*>(obj)) {
    TScopeGuard restore([this, saved = propPath_] { propPath_ = saved; });
    // Builds the prefix "Font." for names like "Font.Style", which ReadProperty takes apart again.
    // Deeper objects add to it, and the guard removes this level's part.
    propPath_ += prop->Name + ".";
    WriteProperties(sub);
  }
}

// Writes the published properties first and then what the instance adds through DefineProperties,
// which calls back into this writer.
void TWriter::WriteProperties(TPersistent* instance) {
  for (PPropInfo prop : GetPropList(instance->ClassType())) {
    if (!IsStoredProp(instance, prop)) continue;
    // Read-only properties are written only when they hold an object with its own values.
    if (!prop->IsWritable() && prop->Kind() != tkClass) continue;
    WriteProperty(instance, prop);
  }
  instance->DefineProperties(this);
}

// Writes the class name, the name, the properties and the children, with an end marker after each
// of the two lists. No prefix byte is written, so ReadPrefix meets the length of the class name
// and puts it back.
void TWriter::WriteData(TComponent* instance) {
  WriteStr(instance->ClassName());
  WriteStr(instance->Name());
  WriteProperties(instance);
  WriteListEnd();
  instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, root_);
  WriteListEnd();
}

void TWriter::WriteComponent(TComponent* component) {
  component->SetState(csWriting, true);
  // Clears the state when the write throws, too.
  TScopeGuard done([component] { component->SetState(csWriting, false); });
  component->WriteState(this);
}

void TWriter::WriteDescendent(TComponent* root, TComponent*) {
  // Both roots must be set before the tree is written: handler names are looked up in root_, and
  // component references are shortened relative to lookupRoot_.
  root_ = root;
  lookupRoot_ = root;
  WriteSignature();
  WriteComponent(root);
}

// ==== Hooks of Classes ========================================================================
void TComponent::ReadState(TReader* reader) { reader->ReadData(this); }
void TComponent::WriteState(TWriter* writer) { writer->WriteData(this); }

namespace {
// One 16-bit half of a component's design position: "Left" is the low half, "Top" the high.
struct DesignHalf {
  const char* Name;
  int Shift;
};
constexpr DesignHalf kDesignHalves[] = {{"Left", 0}, {"Top", 16}};

// Shifts as unsigned and then cuts to 16 bits, which restores the sign of each half: 0x0014FFF6
// holds Left -10 and Top 20.
int16_t DesignHalfOf(int32_t info, int shift) { return static_cast<int16_t>(static_cast<uint32_t>(info) >> shift); }
}  // namespace

// Stores the two halves of the design position as separate properties. A half is written only when
// it differs from the ancestor's, or from 0 when there is no ancestor.
void TComponent::DefineProperties(TFiler* filer) {
  TPersistent::DefineProperties(filer);
  auto* ancestor = dynamic_cast<TComponent*>(filer->Ancestor());
  const int32_t ancestorInfo = ancestor ? ancestor->designInfo_ : 0;
  for (const DesignHalf& half : kDesignHalves) {
    filer->DefineProperty(
        half.Name,
        [this, half](TReader* r) {
          // Designers write the half signed or as an unsigned word; anything wider is damage.
          int64_t v = r->ReadInteger();
          if (v < INT16_MIN || v > UINT16_MAX) InvalidValue();
          // Replaces one half and keeps the other: for Top the mask is 0xFFFF0000. The inputs -10
          // and 65526 both store 0xFFF6.
          uint32_t mask = 0xFFFFu << half.Shift;
          designInfo_ = static_cast<int32_t>((static_cast<uint32_t>(designInfo_) & ~mask) |
                                             ((static_cast<uint32_t>(v) & 0xFFFFu) << half.Shift));
        },
        [this, half](TWriter* w) { w->WriteInteger(DesignHalfOf(designInfo_, half.Shift)); },
        DesignHalfOf(designInfo_, half.Shift) != DesignHalfOf(ancestorInfo, half.Shift));
  }
}

// Stores the lines as a list of strings under the name "Strings", and nothing at all when there
// are none. Reading clears the present lines first, within the same update as the additions.
void TStrings::DefineProperties(TFiler* filer) {
  filer->DefineProperty(
      "Strings",
      [this](TReader* r) {
        r->ReadListBegin();
        {
          TUpdateGuard update(*this);
          Clear();
          while (!r->EndOfList()) Add(r->ReadString());
        }
        r->ReadListEnd();
      },
      [this](TWriter* w) {
        w->WriteListBegin();
        for (int i = 0; i < Count(); ++i) w->WriteString(Get(i));
        w->WriteListEnd();
      },
      Count() > 0);
}

// Reads from the current position. With a null instance the result is a new component that the
// caller owns.
TComponent* TStream::ReadComponent(TComponent* instance) {
  TReader reader(this);
  return reader.ReadRootComponent(instance);
}

void TStream::WriteComponent(TComponent* instance) {
  TWriter writer(this);
  writer.WriteDescendent(instance, nullptr);
}
