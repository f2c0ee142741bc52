/*
 * Keeps the run-time class records, finds interfaces by GUID, converts GUIDs to and from text and
 * draws pseudo-random numbers. Records link to their parent's, and inheritance tests walk those
 * links. A record's property table is built on first request, starting from the parent's table,
 * and then cached; interface lookup searches it. Random and Randomize share the global RandSeed.
 */
#include "System.h"

#include <chrono>
#include <cstdio>

#include "SysUtils.h"
#include "TypInfo.h"

TMetaClass::TMetaClass(const char* name, TClass parent, Constructor construct,
                       void (*publish)(classlib_detail::PropertyTable&))
    : name_(name), parent_(parent), construct_(construct), publish_(publish) {}

TMetaClass::~TMetaClass() { delete table_; }

// The walk starts at this record, so a class inherits from itself. Records are compared by
// address, and a null other gives false.
bool TMetaClass::InheritsFrom(TClass other) const {
  for (TClass c = this; c; c = c->parent_)
    if (c == other) return true;
  return false;
}

TObject* TMetaClass::Create(TObject* ownerOrCollection) const {
  if (!construct_) throw EInvalidOperation("Cannot create an instance of the abstract class " + name_);
  return construct_(ownerOrCollection);
}

const classlib_detail::PropertyTable& TMetaClass::Table() const {
  if (!table_) {
    auto* t = new classlib_detail::PropertyTable;
    if (parent_) {
      // Inherited properties and interfaces come first; methods are looked up along the chain.
      t->Properties = parent_->Table().Properties;
      t->Interfaces = parent_->Table().Interfaces;
    }
    // Runs after the inherited entries are in place, so the class adds its own to them.
    if (publish_) publish_(*t);
    table_ = t;
  }
  return *table_;
}

TClass TObject::StaticClass() {
  static const TMetaClass record("TObject", nullptr, &classlib_detail::ConstructInstance<TObject>, nullptr);
  return &record;
}

bool TObject::GetInterface(const TGUID& iid, void*& obj) {
  for (const TInterfaceEntry& e : ClassType()->Table().Interfaces) {
    if (e.IID == iid) {
      // Supports casts this void* straight back to I*, so Cast must yield the address of that very
      // interface.
      obj = e.Cast(this);
      return true;
    }
  }
  obj = nullptr;
  return false;
}

std::string GUIDToString(const TGUID& g) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.D1, g.D2, g.D3, g.D4[0],
                g.D4[1], g.D4[2], g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
  return buf;
}

TGUID StringToGUID(const std::string& text) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: every other character must be a hex digit.
  static constexpr const char* kShape = "{........-....-....-....-............}";
  auto fail = [&]() -> TGUID { throw EConvertError(Format(SysConst::SInvalidGUID, {text})); };
  if (text.size() != 38) return fail();
  uint8_t bytes[16];
  int nibble = 0;
  for (size_t i = 0; i < 38; ++i) {
    char c = text[i];
    if (kShape[i] != '.') {
      if (c != kShape[i]) return fail();
      continue;
    }
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return fail();
    // The high digit comes first: "6A" stores 0x60, then ORs in 0x0A.
    if (nibble % 2 == 0) bytes[nibble / 2] = static_cast<uint8_t>(v << 4);
    else bytes[nibble / 2] = static_cast<uint8_t>(bytes[nibble / 2] | v);
    ++nibble;
  }
  TGUID g;
  g.D1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
  g.D2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  g.D3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) g.D4[static_cast<size_t>(i)] = bytes[8 + i];
  return g;
}

uint32_t RandSeed = 0;

int Random(int range) {
  RandSeed = RandSeed * 0x08088405u + 1;
  if (range <= 0) return 0;
  // The high half of the 64-bit product scales the seed to the range. From seed 0, two calls with
  // range 100 make the seed 1, then 134775814, and return 0, then 3.
  return static_cast<int>((uint64_t(RandSeed) * uint32_t(range)) >> 32);
}

void Randomize() { RandSeed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()); }
