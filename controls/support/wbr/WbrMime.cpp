/*
 * Encodes bytes as Base64, in lines of 76 characters or as one line, and decodes such text whole
 * or in parts. The encoders share EncodeRun and write into buffers whose size is worked out
 * beforehand. Decoding looks up each character in kDecode and collects 6-bit values in a
 * TBase64Pending, which carries an unfinished group from one Base64DecodePart call to the next.
 * Base64DecodeEnd must follow the last part to write out the remaining bytes.
 */
#include "WbrMime.h"

#include <array>

#include "SysUtils.h"

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// A multiple of 3, so that "=" can appear only at the end of the last line: 57 bytes are 19 groups
// of 4 characters.
constexpr size_t kLineBytes = 57;  // one line of 76 characters
constexpr uint8_t kInvalid = 0xFF;
constexpr uint8_t kSkipped = 0xFE;
constexpr uint8_t kPad = 0xFD;

// Every byte value: its 6 bits, or what the decoder does with it.
constexpr std::array<uint8_t, 256> MakeDecodeTable() {
  std::array<uint8_t, 256> t{};
  for (auto& v : t) v = kInvalid;
  for (uint8_t i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = i;
  for (char c : {'\r', '\n', '\t', ' '}) t[static_cast<uint8_t>(c)] = kSkipped;
  t['='] = kPad;
  return t;
}
constexpr std::array<uint8_t, 256> kDecode = MakeDecodeTable();

[[noreturn]] void InvalidText() { throw EConvertError("Invalid Base64 text"); }

// One group of 1 to 3 bytes as 4 characters, "=" for the missing ones.
char* EncodeGroup(const uint8_t* in, size_t n, char* out) {
  // Missing bytes count as zero bits: the single byte 0x4D gives the values 19 and 16, hence
  // "TQ==".
  uint32_t b = uint32_t(in[0]) << 16 | (n > 1 ? uint32_t(in[1]) << 8 : 0) | (n > 2 ? in[2] : 0);
  out[0] = kAlphabet[b >> 18];
  out[1] = kAlphabet[(b >> 12) & 63];
  out[2] = n > 1 ? kAlphabet[(b >> 6) & 63] : '=';
  out[3] = n > 2 ? kAlphabet[b & 63] : '=';
  return out + 4;
}

char* EncodeRun(const uint8_t* in, size_t count, char* out) {
  for (size_t i = 0; i < count; i += 3) out = EncodeGroup(in + i, std::min<size_t>(3, count - i), out);
  return out;
}
}  // namespace

// Line breaks stand only between lines: 58 bytes need 80 characters and one break of 2, together
// 82.
size_t Base64EncodedSize(size_t n) { return n == 0 ? 0 : 4 * ((n + 2) / 3) + 2 * ((n - 1) / kLineBytes); }

// An upper bound, as padding and white space yield no bytes. It also covers one Base64DecodePart
// call that starts with 3 characters pending: 1 more character completes 3 bytes.
size_t Base64DecodedSize(size_t n) { return 3 * ((n + 3) / 4); }

// The output needs room for Base64EncodedSize(count) characters; no terminating zero is written.
void Base64Encode(const void* input, size_t count, char* output) {
  auto* in = static_cast<const uint8_t*>(input);
  for (size_t done = 0; done < count; done += kLineBytes) {
    if (done) {
      *output++ = '\r';
      *output++ = '\n';
    }
    output = EncodeRun(in + done, std::min(kLineBytes, count - done), output);
  }
}

std::string Base64EncodeText(std::string_view text) {
  std::string out(Base64EncodedSize(text.size()), '\0');
  Base64Encode(text.data(), text.size(), out.data());
  return out;
}

std::string Base64EncodeLine(std::string_view data) {
  std::string out(4 * ((data.size() + 2) / 3), '\0');
  EncodeRun(reinterpret_cast<const uint8_t*>(data.data()), data.size(), out.data());
  return out;
}

size_t Base64DecodePart(const char* input, size_t count, uint8_t* output, TBase64Pending& pending) {
  uint8_t* out = output;
  for (size_t i = 0; i < count; ++i) {
    uint8_t v = kDecode[static_cast<uint8_t>(input[i])];
    if (v == kSkipped) continue;
    if (v == kPad) {
      // Padding ends the text: at most "==" may stand there.
      if (pending.Padding == 2) InvalidText();
      ++pending.Padding;
      continue;
    }
    // After the first "=" only more padding or white space may follow, even when it comes in a
    // later part.
    if (v == kInvalid || pending.Padding) InvalidText();
    pending.Bits = pending.Bits << 6 | v;
    if (++pending.Count == 4) {
      *out++ = static_cast<uint8_t>(pending.Bits >> 16);
      *out++ = static_cast<uint8_t>(pending.Bits >> 8);
      *out++ = static_cast<uint8_t>(pending.Bits);
      pending.Bits = 0;
      pending.Count = 0;
    }
  }
  return static_cast<size_t>(out - output);
}

// Two characters left hold 12 bits, of which the top 8 are a byte: "TQ" gives 1232, and 1232 >> 4
// is 0x4D. Three hold 18 bits, or 2 bytes, so output needs room for 2. A single one has too few
// bits and raises. Only Count matters here, so text without its "=" decodes as well.
size_t Base64DecodeEnd(uint8_t* output, TBase64Pending& pending) {
  size_t n = 0;
  switch (pending.Count) {
    case 0: break;
    case 1: InvalidText();
    case 2:
      output[0] = static_cast<uint8_t>(pending.Bits >> 4);
      n = 1;
      break;
    default:
      output[0] = static_cast<uint8_t>(pending.Bits >> 10);
      output[1] = static_cast<uint8_t>(pending.Bits >> 2);
      n = 2;
  }
  // Clears the padding count too, so the same record can start another text.
  pending = {};
  return n;
}

std::string Base64DecodeText(std::string_view text) {
  std::string out(Base64DecodedSize(text.size()), '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(out.data());
  TBase64Pending pending;
  size_t n = Base64DecodePart(text.data(), text.size(), bytes, pending);
  n += Base64DecodeEnd(bytes + n, pending);
  // Cuts the string from the estimated size to the bytes really decoded.
  out.resize(n);
  return out;
}
