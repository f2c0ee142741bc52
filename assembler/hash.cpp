#include "hash.h"

#include <cstring>

namespace {

inline uint32_t rot(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

inline void mix(uint32_t& a, uint32_t& b, uint32_t& c) {
  a -= c;
  a ^= rot(c, 4);
  c += b;
  b -= a;
  b ^= rot(a, 6);
  a += c;
  c -= b;
  c ^= rot(b, 8);
  b += a;
  a -= c;
  a ^= rot(c, 16);
  c += b;
  b -= a;
  b ^= rot(a, 19);
  a += c;
  c -= b;
  c ^= rot(b, 4);
  b += a;
}

inline void final_mix(uint32_t& a, uint32_t& b, uint32_t& c) {
  c ^= b;
  c -= rot(b, 14);
  a ^= c;
  a -= rot(c, 11);
  b ^= a;
  b -= rot(a, 25);
  c ^= b;
  c -= rot(b, 16);
  a ^= c;
  a -= rot(c, 4);
  b ^= a;
  b -= rot(a, 14);
  c ^= b;
  c -= rot(b, 24);
}

// Names fold to upper case in ASCII only, as toupper does in the "C" locale.
inline uint8_t upper(uint8_t ch) { return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - ('a' - 'A')) : ch; }
inline uint8_t same(uint8_t ch) { return ch; }

// Little-endian word of up to four bytes, each byte folded first.
template <uint8_t (*Fold)(uint8_t)>
inline uint32_t word(const uint8_t* k, size_t n) {
  uint32_t w = 0;
  for (size_t i = 0; i < n; ++i) w |= static_cast<uint32_t>(Fold(k[i])) << (8 * i);
  return w;
}

// The byte-wise form of lookup3's hashlittle over the folded bytes; it gives the
// same values as the word-wise forms on a little-endian machine, on any machine.
template <uint8_t (*Fold)(uint8_t)>
uint32_t lookup3(const uint8_t* k, size_t length, uint32_t initval) {
  uint32_t a, b, c;
  a = b = c = 0xdeadbeef + static_cast<uint32_t>(length) + initval;
  while (length > 12) {
    a += word<Fold>(k, 4);
    b += word<Fold>(k + 4, 4);
    c += word<Fold>(k + 8, 4);
    mix(a, b, c);
    length -= 12;
    k += 12;
  }
  if (length == 0) return c;
  a += word<Fold>(k, length < 4 ? length : 4);
  if (length > 4) b += word<Fold>(k + 4, length < 8 ? length - 4 : 4);
  if (length > 8) c += word<Fold>(k + 8, length - 8);
  final_mix(a, b, c);
  return c;
}

}  // namespace

uint32_t hashlittle(const void* key, size_t length, uint32_t initval) {
  return lookup3<same>(static_cast<const uint8_t*>(key), length, initval);
}

// The upper-cased name is hashed without being copied.
uint32_t hash(const char* name) {
  return lookup3<upper>(reinterpret_cast<const uint8_t*>(name), strlen(name), kHashInit) & kHashMask;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(static_cast<uint8_t>(a[i])) != upper(static_cast<uint8_t>(b[i]))) return false;
  return true;
}
