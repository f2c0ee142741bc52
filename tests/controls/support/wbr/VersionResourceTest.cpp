// The version-resource parser over hand-built resources: the values it reads, the
// 16-bit format, and damaged lengths, which must raise instead of reading past a block.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "WbrFileVersionInfo.h"

namespace {
// One block of a resource in the 32-bit format; lengths can be forced to damage it.
struct Node {
  std::string Key;
  // 1 marks a text value, 0 a binary one; it also decides the unit in which Write states the
  // value's length.
  int Type = 1;
  std::vector<uint8_t> Value;  // as stored (text values UTF-16 with their zero)
  std::vector<Node> Children;
  // When unset, Write computes the true lengths. A forced one changes only the number in the
  // header, while the bytes stay as they are.
  std::optional<uint16_t> Length, ValueLength;
};

void Put16(std::vector<uint8_t>& out, size_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Adds up to three zeros. Alignment is measured from the start of the buffer, which is also where
// the root block starts.
void Pad(std::vector<uint8_t>& out) {
  while (out.size() % 4) out.push_back(0);
}

// Writes a block and, by recursion, its children. The total length is known only afterwards, so
// the header starts with a zero that is filled in at the end.
void Write(std::vector<uint8_t>& out, const Node& n) {
  size_t start = out.size();
  Put16(out, 0);
  // Text lengths count UTF-16 units, binary ones bytes: "Korvalis" with its zero is stored in 18
  // bytes but stated as 9.
  Put16(out, n.ValueLength ? *n.ValueLength : n.Type == 1 ? n.Value.size() / 2 : n.Value.size());
  Put16(out, static_cast<size_t>(n.Type));
  for (char c : n.Key) Put16(out, static_cast<uint8_t>(c));
  Put16(out, 0);
  Pad(out);
  out.insert(out.end(), n.Value.begin(), n.Value.end());
  for (const Node& child : n.Children) {
    // Padding goes before each child and not after it, so it counts in the parent's length but not
    // in the previous child's, and the resource ends with its last value byte.
    Pad(out);
    Write(out, child);
  }
  size_t length = n.Length ? *n.Length : out.size() - start;
  out[start] = static_cast<uint8_t>(length);
  out[start + 1] = static_cast<uint8_t>(length >> 8);
}

std::vector<uint8_t> Text(const std::string& s) {
  std::vector<uint8_t> v;
  for (char c : s) Put16(v, static_cast<uint8_t>(c));
  Put16(v, 0);
  return v;
}

// Builds a root with 52 bytes of fixed information, all zero except the signature, the file
// version, and the flags with their mask.
Node Fixed(uint32_t flags = 0, uint32_t mask = 0x3F) {
  std::vector<uint8_t> v(52, 0);
  auto put32 = [&](size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
  };
  put32(0, 0xFEEF04BD);
  put32(8, 0x00020003);  // file version 2.3
  put32(24, mask);
  put32(28, flags);
  return Node{"VS_VERSION_INFO", 0, v, {}, {}, {}};
}

Node Str(const std::string& key, const std::string& value) { return Node{key, 1, Text(value), {}, {}, {}}; }
Node Bin(const std::string& key, std::vector<uint8_t> value) { return Node{key, 0, std::move(value), {}, {}, {}}; }

std::vector<uint8_t> Build(const Node& root) {
  std::vector<uint8_t> out;
  Write(out, root);
  return out;
}

// Covers the cases the parser distinguishes: two tables with differently spelled keys, text,
// binary values of 2, 3 and 4 bytes, an empty text and a translation list.
Node Sample() {
  // 0x21 is 0x01, debug, plus 0x20, special build.
  Node root = Fixed(0x21, 0x3F);
  Node strings{"StringFileInfo", 1, {}, {}, {}, {}};
  strings.Children.push_back(
      Node{"040904E4",
           1,
           {},
           {Str("CompanyName", "Korvalis"), Str("FileVersion", "2.10"), Bin("Word", {0x34, 0x12}),
            Bin("Long", {1, 2, 3, 4}), Bin("Odd", {0xAB, 0xCD, 0xEF}), Str("Empty", "")},
           {},
           {}});
  strings.Children.push_back(Node{"0x0407 0x04B0", 1, {}, {Str("CompanyName", "Korvalis GmbH")}, {}, {}});
  Node vars{"VarFileInfo", 1, {}, {Bin("Translation", {0x09, 0x04, 0xE4, 0x04, 0x07, 0x04, 0xB0, 0x04})}, {}, {}};
  root.Children = {strings, vars};
  return root;
}

TEST(VersionResource, ReadsTablesValuesAndTranslations) {
  TWbrFileVersionInfo info(Build(Sample()));
  EXPECT_EQ(info.FixedInfo().FileVersionMS, 0x00020003u);
  EXPECT_EQ(info.FileFlags(), (TFileFlags{ffDebug, ffSpecialBuild}));
  ASSERT_EQ(info.Languages().size(), 2u);
  EXPECT_EQ(info.Languages()[0].LangId, 0x0409);
  EXPECT_EQ(info.Languages()[0].CodePage, 0x04E4);
  EXPECT_EQ(info.Languages()[1].LangId, 0x0407);
  EXPECT_EQ(info.Languages()[1].CodePage, 0x04B0);
  EXPECT_EQ(info.Translations(), (std::vector<uint32_t>{0x04E40409, 0x04B00407}));
  // Binary values come out as one hex number, lowest byte first in storage: 34 12 reads $1234, and
  // AB CD EF reads $EFCDAB.
  EXPECT_EQ(info.AllItems()->Text(),
            "CompanyName=Korvalis\r\nFileVersion=2.10\r\nWord=$1234\r\nLong=$04030201\r\nOdd=$EFCDAB\r\nEmpty=\r\n"
            "CompanyName=Korvalis GmbH\r\n");
  // The first table fills items 0 to 5, so item 6 is the first of the second table and carries
  // language index 1.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(info.AllItems()->Objects(6)), 1u);
  EXPECT_EQ(info.Items()->Count(), 6);
  // Items() covers a single language, and its objects hold language and code page as one number
  // with the language high, unlike Translations().
  EXPECT_EQ(reinterpret_cast<uintptr_t>(info.Items()->Objects(0)), 0x040904E4u);
  EXPECT_EQ(info.VersionKeyValue(vkCompanyName), "Korvalis");
  EXPECT_EQ(info.VersionKeyValue(vkFileVersion), "2.10");
  EXPECT_EQ(info.VersionKeyValue(vkComments), "");
  // A key number without a name gives an empty text, just as a missing value does.
  EXPECT_EQ(info.VersionKeyValue(99), "");
}

TEST(VersionResource, ShortBinaryValuesAreReadFromTheirOwnBytes) {
  // The one-byte value is the resource's last byte: a 32-bit read would pass the buffer's end.
  Node root = Fixed();
  Node table{"040904E4", 1, {}, {Bin("One", {0x7F})}, {}, {}};
  root.Children = {Node{"StringFileInfo", 1, {}, {table}, {}, {}}};
  std::vector<uint8_t> bytes = Build(root);
  // Confirms what the test rests on: no padding follows the value, so nothing may be read after
  // it.
  ASSERT_EQ(bytes.back(), 0x7F);
  TWbrFileVersionInfo info(bytes);
  EXPECT_EQ(info.AllItems()->Get(0), "One=$7F");
}

TEST(VersionResource, UnknownChildEndsTheReading) {
  Node root = Sample();
  // Placed first, the unknown block stops the parser before the strings and translations. The
  // result is empty lists, not an error.
  root.Children.insert(root.Children.begin(), Node{"Other", 1, {}, {}, {}, {}});
  TWbrFileVersionInfo info(Build(root));
  EXPECT_EQ(info.AllItems()->Count(), 0);
  EXPECT_TRUE(info.Translations().empty());
}

TEST(VersionResource, SixteenBitFormat) {
  // Header without a type, 8-bit keys and values.
  std::vector<uint8_t> out;
  // The children come as a function because they must be written before this block's length can be
  // filled in. Unlike Write, it pads after the value as well, and that padding counts in the
  // length.
  auto block = [&](const std::string& key, const std::vector<uint8_t>& value, auto children) {
    size_t start = out.size();
    Put16(out, 0);
    Put16(out, value.size());
    out.insert(out.end(), key.begin(), key.end());
    out.push_back(0);
    Pad(out);
    out.insert(out.end(), value.begin(), value.end());
    Pad(out);
    children();
    out[start] = static_cast<uint8_t>(out.size() - start);
    out[start + 1] = static_cast<uint8_t>((out.size() - start) >> 8);
  };
  // The fixed information has the same 52 bytes in both formats; only the headers and texts around
  // it differ.
  block("VS_VERSION_INFO", Fixed().Value, [&] {
    block("StringFileInfo", {}, [&] {
      block("040904E4", {}, [&] { block("ProductName", {'Q', 'u', 'i', 'l', 'l', 'o', 'n', 0}, [] {}); });
    });
  });
  TWbrFileVersionInfo info(out);
  EXPECT_EQ(info.VersionKeyValue(vkProductName), "Quillon");
}

TEST(VersionResource, DamagedResourcesRaise) {
  // Each case changes a fresh sample before it is built, so one damage never carries over into the
  // next.
  auto damaged = [](auto change) {
    Node root = Sample();
    change(root);
    return Build(root);
  };
  std::vector<uint8_t> good = Build(Sample());
  // The cut at 40 leaves just the root's header and key: 6 bytes, 32 for the key with its zero, 2
  // of padding. Children[0].Children[0] is the table 040904E4, whose first three children are
  // CompanyName, FileVersion and Word. A text length of 200 claims 400 bytes, and a block length
  // of 0 would never lead on to the next block.
  std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
      {"root longer than the buffer", damaged([](Node& r) { r.Length = 0x7000; })},
      {"child longer than its parent", damaged([](Node& r) { r.Children[0].Children[0].Children[0].Length = 0x400; })},
      {"text value past its block", damaged([](Node& r) { r.Children[0].Children[0].Children[1].ValueLength = 200; })},
      {"binary value past its block", damaged([](Node& r) { r.Children[0].Children[0].Children[2].ValueLength = 60; })},
      {"zero block length", damaged([](Node& r) { r.Children[0].Children[0].Children[0].Length = 0; })},
      {"bad table key", damaged([](Node& r) { r.Children[0].Children[0].Key = "0409"; })},
      {"table with a value", damaged([](Node& r) { r.Children[0].Children[0].ValueLength = 1; })},
      {"value of unknown type", damaged([](Node& r) { r.Children[0].Children[0].Children[0].Type = 7; })},
      {"bad signature", damaged([](Node& r) { r.Value[0] = 0; })},
      {"fixed information of another size", damaged([](Node& r) { r.ValueLength = 48; })},
      {"another root", damaged([](Node& r) { r.Key = "VS_VERSION"; })},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    try {
      TWbrFileVersionInfo info(bytes);
      // Reached only if the constructor accepted the damaged bytes.
      ADD_FAILURE() << "read";
    } catch (const EWbrFileVersionInfoError& e) {
      // Every kind of damage gives the same message, so the trace above is what tells the cases
      // apart.
      EXPECT_EQ(e.Message, "File contains no version information");
    }
  }
}
}  // namespace
