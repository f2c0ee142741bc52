// The fixtures make_picture_fixtures.py writes at build time, and Pillow's pixels of them.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace picture_fixtures {

// Finds and reads the fixtures of the picture tests. A GIF's expected pixels lie in a second file
// ending in .pixels, which PillowFrames loads whole through Bytes and PathOf and cuts into frames;
// a test then asks a frame for its colours by position.
inline std::string PathOf(const std::string& name) { return std::string(PICTURE_FIXTURES) + "/" + name; }

inline std::vector<uint8_t> Bytes(const std::string& name) {
  std::ifstream in(PathOf(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// One frame as Pillow decodes it: its rectangle and RGB triples.
struct TPillowFrame {
  int Left, Top, Width, Height;
  std::vector<uint8_t> Rgb;
  uint32_t ColorAt(int x, int y) const {
    const uint8_t* p = Rgb.data() + (size_t(y) * size_t(Width) + size_t(x)) * 3;
    // Red goes into the lowest byte, as in a Windows COLORREF: the triple 1, 2, 3 gives 0x030201.
    return p[0] | (p[1] << 8) | (uint32_t(p[2]) << 16);
  }
};

inline std::vector<TPillowFrame> PillowFrames(const std::string& gif) {
  // Cuts off four characters, so the name must end in ".gif" or another ending of that length.
  const std::vector<uint8_t> b = Bytes(gif.substr(0, gif.size() - 4) + ".pixels");
  auto word = [&](size_t at) { return int(b[at] | (b[at + 1] << 8)); };
  std::vector<TPillowFrame> frames(size_t(word(0)));
  // After the 16-bit little-endian frame count, each frame takes four such words and its triples:
  // 8 + 6 bytes for one of 2 by 1.
  size_t at = 2;
  for (TPillowFrame& f : frames) {
    f = {word(at), word(at + 2), word(at + 4), word(at + 6), {}};
    at += 8;
    const size_t n = size_t(f.Width) * size_t(f.Height) * 3;
    f.Rgb.assign(b.begin() + ptrdiff_t(at), b.begin() + ptrdiff_t(at + n));
    at += n;
  }
  return frames;
}

inline const char* const kGifs[] = {"pal1.gif",       "pal2.gif",         "pal4.gif",        "pal8.gif",
                                    "interlaced.gif", "interlaced3.gif",  "transparent.gif", "animated.gif",
                                    "forever.gif",    "local_tables.gif", "commented.gif",   "v87a.gif"};

}  // namespace picture_fixtures
