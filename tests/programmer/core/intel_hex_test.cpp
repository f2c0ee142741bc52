/*
 * Checks Intel HEX text in both directions, first as text in memory and then through files. The
 * parsing tests give ParseHex a string and an image of their own, and compare what comes back: the
 * stored bytes, the failing line with its reason, or the ranges beyond a chip. The file tests load
 * and save through the global CodeBuffer and DataBuffer, which their fixture resets before and
 * after, and read the messages from a recording front end. That front end also supplies the clock,
 * which advances as the gauge moves, so the timing tests do not depend on the machine's speed.
 */
#include "IntelHex.h"
#include "ProgState.h"
#include "hex_test_support.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>

namespace {

using namespace hextest;

// Fills an image before a test, so that a byte the reader left alone can be told from one cleared
// to FF or 00.
constexpr std::uint8_t Untouched = 0xAA;

// --- parsing: accepted files ---------------------------------------------------

struct LoadCase {
  const char* Name;
  HexImageKind Kind;
  const char* Text;
  std::map<std::uint32_t, std::vector<std::uint8_t>> Expected;  // address -> bytes
};

class HexAccepted : public testing::TestWithParam<LoadCase> {};

TEST_P(HexAccepted, StoresExactlyTheRecordsThatFit) {
  const auto& c = GetParam();
  // The image has exactly the size of its kind. ParseHex does not clear it first, so the marker
  // stays wherever no record is stored.
  std::vector<std::uint8_t> image(c.Kind == HexImageKind::Code ? CodeImageSize : DataImageSize, Untouched);
  const auto result = ParseHex(c.Text, c.Kind, image);
  ASSERT_TRUE(result.Ok) << HexErrorMessage(result);
  auto expected = std::vector<std::uint8_t>(image.size(), Untouched);
  for (const auto& [address, bytes] : c.Expected) std::copy(bytes.begin(), bytes.end(), expected.begin() + address);
  // Compared as a bool, so that a failure does not print up to a million bytes.
  EXPECT_TRUE(image == expected);
}

// Four bytes at 0010. The checksum brings the sum of the record's bytes to zero modulo 256: 04 +
// 10 + 01 + 02 + 03 + 04 = 1E, and 100 - 1E = E2.
const std::string Rec10 = ":0400100001020304E2\r\n";

// A record is stored whole or dropped whole, and dropping is no error: two bytes at FFFFF end past
// the code image, so neither is kept. A record may cross 64 KiB without wrapping: four bytes at
// FFFE reach 10001 in CODE and are dropped in DATA. Segment 0100 after linear 0001 gives 0100 * 16
// + 10 = 1010, with nothing left of 10000. The last argument turns Name into the test's name, so
// names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, HexAccepted,
    testing::Values(
        LoadCase{"DataRecord", HexImageKind::Code, ":0400100001020304E2\r\n:00000001FF\r\n", {{0x10, {1, 2, 3, 4}}}},
        LoadCase{"LowerCase",
                 HexImageKind::Code,
                 ":0400100001020304e2\n:0400200000ab0cde47\n:00000001FF\n",
                 {{0x10, {1, 2, 3, 4}}, {0x20, {0x00, 0xAB, 0x0C, 0xDE}}}},
        LoadCase{"ExtendedCode",
                 HexImageKind::Code,
                 ":020000040001F9\n:0400100001020304E2\n:00000001FF\n",
                 {{0x10010, {1, 2, 3, 4}}}},
        LoadCase{"ExtendedDataDropped", HexImageKind::Data, ":020000040001F9\n:0400100001020304E2\n:00000001FF\n", {}},
        LoadCase{"DataExtendedBackToZero",
                 HexImageKind::Data,
                 ":020000040001F9\n:0400100001020304E2\n:020000040000FA\n:0400100001020304E2\n:00000001FF\n",
                 {{0x10, {1, 2, 3, 4}}}},
        LoadCase{"BeyondImageDropped", HexImageKind::Code, ":020000040100F9\n:0400100001020304E2\n:00000001FF\n", {}},
        LoadCase{"HighestBaseDropped", HexImageKind::Code, ":02000004FFFFFC\n:01FFFF0055AC\n:00000001FF\n", {}},
        LoadCase{"LastByteOfImage",
                 HexImageKind::Code,
                 ":02000004000FEB\n:01FFFF00AA57\n:00000001FF\n",
                 {{0xFFFFF, {0xAA}}}},
        LoadCase{
            "RunsOnAcross64KiB", HexImageKind::Code, ":04FFFE0001020304F5\n:00000001FF\n", {{0xFFFE, {1, 2, 3, 4}}}},
        LoadCase{"RunsOnBeyondTheDataImage", HexImageKind::Data, ":04FFFE0001020304F5\n:00000001FF\n", {}},
        LoadCase{"EndsBeyondTheCodeImage", HexImageKind::Code, ":02000004000FEB\n:02FFFF00AA5501\n:00000001FF\n", {}},
        LoadCase{"LastDataByte", HexImageKind::Data, ":01FFFF0011F0\n:00000001FF\n", {{0xFFFF, {0x11}}}},
        LoadCase{"BlanksCommentsAndEmptyLines",
                 HexImageKind::Code,
                 "\r\n; a comment\r\n  \t:0400100001020304E2 \t\r\n\r\n:00000001FF\r\n",
                 {{0x10, {1, 2, 3, 4}}}},
        LoadCase{
            "CarriageReturnsOnly", HexImageKind::Code, ":0400100001020304E2\r:00000001FF\r", {{0x10, {1, 2, 3, 4}}}},
        LoadCase{"StartRecordsChangeNothing",
                 HexImageKind::Code,
                 ":0400000300003800C1\n:0400000500000000F7\n:0400100001020304E2\n:00000001FF\n",
                 {{0x10, {1, 2, 3, 4}}}},
        // A segment's base is its value times 16; the last address record, 02 or 04, counts.
        LoadCase{"SegmentCode",
                 HexImageKind::Code,
                 ":020000021000EC\n:0400100001020304E2\n:00000001FF\n",
                 {{0x10010, {1, 2, 3, 4}}}},
        LoadCase{"SegmentOfSixteenBytes",
                 HexImageKind::Data,
                 ":020000020001FB\n:0400100001020304E2\n:00000001FF\n",
                 {{0x20, {1, 2, 3, 4}}}},
        LoadCase{"SegmentZeroAsTheProgramWritesIt",
                 HexImageKind::Data,
                 ":020000020000FC\n:0400100001020304E2\n:00000001FF\n",
                 {{0x10, {1, 2, 3, 4}}}},
        LoadCase{"SegmentDataDropped", HexImageKind::Data, ":020000021000EC\n:0400100001020304E2\n:00000001FF\n", {}},
        LoadCase{"LinearAfterSegment",
                 HexImageKind::Code,
                 ":020000021000EC\n:020000040000FA\n:0400100001020304E2\n:00000001FF\n",
                 {{0x10, {1, 2, 3, 4}}}},
        LoadCase{"SegmentAfterLinear",
                 HexImageKind::Code,
                 ":020000040001F9\n:020000020100FB\n:0400100001020304E2\n:00000001FF\n",
                 {{0x1010, {1, 2, 3, 4}}}},
        LoadCase{
            "HighestSegment", HexImageKind::Code, ":02000002FFFFFE\n:01000F00AA46\n:00000001FF\n", {{0xFFFFF, {0xAA}}}},
        LoadCase{"EmptyDataRecord", HexImageKind::Code, ":00001000F0\n:00000001FF\n", {}},
        LoadCase{"EndRecordOnly", HexImageKind::Code, ":00000001FF\r\n", {}},
        LoadCase{
            "ReadOnAfterEndRecord", HexImageKind::Code, ":00000001FF\n:0400100001020304E2\n", {{0x10, {1, 2, 3, 4}}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- parsing: rejected lines ---------------------------------------------------

struct RejectCase {
  const char* Name;
  HexImageKind Kind;
  const char* Text;
  // Counted from 1. 0 stands for the file as a whole, and a missing end record is reported on the
  // line after the last one.
  int Line;
  const char* Reason;
};

class HexRejected : public testing::TestWithParam<RejectCase> {};

TEST_P(HexRejected, NamesTheFailingLineAndReason) {
  const auto& c = GetParam();
  std::vector<std::uint8_t> image(c.Kind == HexImageKind::Code ? CodeImageSize : DataImageSize, Untouched);
  const auto result = ParseHex(c.Text, c.Kind, image);
  // Line and reason are what counts here, not what the image holds after a rejected line.
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(result.Line, c.Line);
  EXPECT_EQ(result.Reason, c.Reason);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HexRejected,
    testing::Values(
        RejectCase{"NoColon", HexImageKind::Code, "0400100001020304E2\n", 1, HexNoColon},
        // A line cut short (of :0400100001020304E2, :00000001FF and :100DE000 with 16 data bytes)
        // says in which field it breaks off; one of more than 10 characters has the wrong length.
        RejectCase{"ColonAlone", HexImageKind::Code, ":\n", 1, HexCutInCount},
        RejectCase{"CutInCount", HexImageKind::Code, ":0\n", 1, HexCutInCount},
        RejectCase{"CutBeforeAddress", HexImageKind::Data, ":04\n", 1, HexCutInAddress},
        RejectCase{"CutInAddress", HexImageKind::Code, ":04001\n", 1, HexCutInAddress},
        RejectCase{"CutBeforeType", HexImageKind::Code, ":040010\n", 1, HexCutInType},
        RejectCase{"CutInType", HexImageKind::Data, ":0400100\n", 1, HexCutInType},
        RejectCase{"CutBeforeData", HexImageKind::Code, ":04001000\n", 1, HexCutInData},
        RejectCase{"CutInData", HexImageKind::Code, ":100DE000A\n", 1, HexCutInData},
        RejectCase{"CutBeforeChecksum", HexImageKind::Code, ":00000001\n", 1, HexCutInChecksum},
        RejectCase{"CutInChecksum", HexImageKind::Data, ":00000001F\n", 1, HexCutInChecksum},
        RejectCase{"CutInDataPastTenCharacters", HexImageKind::Code, ":04001000010\n", 1, HexBadLength},
        RejectCase{"CutInChecksumPastTenCharacters", HexImageKind::Code, ":0400100001020304E\n", 1, HexBadLength},
        RejectCase{"CutShortWithABadDigit", HexImageKind::Code, ":04G\n", 1, HexBadDigit},
        RejectCase{"TooShort", HexImageKind::Code, ":0400100001020304\n", 1, HexBadLength},
        RejectCase{"TooLong", HexImageKind::Code, ":0400100001020304E2E2\n", 1, HexBadLength},
        RejectCase{"Checksum", HexImageKind::Code, ":0400100001020304E3\n", 1, HexBadChecksum},
        RejectCase{"BadDataDigit", HexImageKind::Code, ":04001000010203G4E2\n", 1, HexBadDigit},
        RejectCase{"BadCountDigit", HexImageKind::Code, ":0x00100001020304E2\n", 1, HexBadDigit},
        RejectCase{"BadChecksumDigit", HexImageKind::Data, ":0400100001020304EG\n:00000001FF\n", 1, HexBadDigit},
        RejectCase{"InnerBlank", HexImageKind::Code, ":04001000 1020304E2\n", 1, HexBadDigit},
        RejectCase{"AddressWraps", HexImageKind::Code, ":02000004FFFFFC\n:02FFFF00AA5501\n", 2, HexAddressWraps},
        RejectCase{"AddressWrapsInData", HexImageKind::Data,
                   ":02000004FFFFFC\n:00000001FF\n:10FFF80000000000000000000000000000000000F9\n", 3, HexAddressWraps},
        RejectCase{"ExtendedAddressPastLineEnd", HexImageKind::Code, ":00000004FC\n", 1, HexBadLength},
        RejectCase{"ExtendedAddressOneByte", HexImageKind::Code, ":0100000401FA\n", 1, HexBadLength},
        RejectCase{"SegmentOneByte", HexImageKind::Data, ":0100000210ED\n", 1, HexBadLength},
        RejectCase{"BrokenAfterEndRecord", HexImageKind::Code, ":0400100001020304E2\r\n:00000001FF\r\n:00000001FE\r\n",
                   3, HexBadChecksum},
        RejectCase{"CountsEveryLine", HexImageKind::Code, "\n; note\n\n:0400100001020304E2\n:bad\n", 5,
                   HexCutInAddress},
        RejectCase{"CrLfCountsOnce", HexImageKind::Data, ":0400100001020304E2\r\n\r\nx\r\n", 3, HexNoColon},
        // Not a whole file: nothing in it, or cut short where a line ended.
        RejectCase{"EmptyFile", HexImageKind::Code, "", 0, HexNoRecords},
        RejectCase{"BlanksAndCommentsOnly", HexImageKind::Data, "\r\n; note\r\n  \r\n", 0, HexNoRecords},
        RejectCase{"CutAtALineEnd", HexImageKind::Code, ":0400100001020304E2\r\n:0400200001020304D2\r\n", 3,
                   HexNoEndRecord},
        RejectCase{"CutWithoutItsLastBreak", HexImageKind::Data, ":0400100001020304E2", 2, HexNoEndRecord}),
    [](const auto& info) { return std::string(info.param.Name); });

// However a record's line is cut short, it is told as cut, never as a line without its colon.
TEST(HexCutLines, NoneIsToldAsLackingItsColon) {
  // One image serves all the prefixes, since its contents are not looked at.
  std::vector<std::uint8_t> image(CodeImageSize, Untouched);
  for (const std::string whole : {":0400100001020304E2", ":00000001FF", ":020000040001F9"}) {
    // Runs from the colon alone up to one character short of the whole record.
    for (std::size_t length = 1; length < whole.size(); ++length) {
      // The end record that follows leaves the cut line as the one thing wrong with the file.
      const auto result = ParseHex(whole.substr(0, length) + "\r\n:00000001FF\r\n", HexImageKind::Code, image);
      EXPECT_FALSE(result.Ok) << whole.substr(0, length);
      EXPECT_EQ(result.Line, 1) << whole.substr(0, length);
      EXPECT_NE(result.Reason, HexNoColon) << whole.substr(0, length);
    }
  }
}

// A file saved by an editor in another encoding is refused as a whole, naming the encoding.
struct EncodingCase {
  const char* Name;
  // A std::string, because the wide texts hold zero bytes that would end a plain C string.
  std::string Text;
  // The complete sentence, written out, so that a change of its wording fails here.
  const char* Reason;
};

class HexEncodings : public testing::TestWithParam<EncodingCase> {};

TEST_P(HexEncodings, AreNamed) {
  const auto& c = GetParam();
  // The kind of image must make no difference: the refusal comes before any record is stored.
  for (const HexImageKind kind : {HexImageKind::Code, HexImageKind::Data}) {
    std::vector<std::uint8_t> image(kind == HexImageKind::Code ? CodeImageSize : DataImageSize, Untouched);
    const auto result = ParseHex(c.Text, kind, image);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(HexErrorMessage(result), std::string("Error at line 0\r\n") + c.Reason);
    EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](std::uint8_t b) { return b == Untouched; }));
  }
}

// The text as UTF-16 or UTF-32 would hold it, its characters' bytes in the order given.
std::string Widened(std::string_view Text, std::size_t Width, bool LittleEndian) {
  // Meant for ASCII characters: each becomes a unit of Width bytes, zero but for the one that
  // holds it. With width 2 a colon is 3A 00 in little-endian order and 00 3A in big-endian. No
  // byte order mark is added; the caller puts it in front.
  std::string wide;
  for (const char c : Text) {
    std::string unit(Width, '\0');
    unit[LittleEndian ? 0 : Width - 1] = c;
    wide += unit;
  }
  return wide;
}

// A valid file in itself, so that the encoding is the sole ground for refusing it.
const std::string Ascii = ":0400100001020304E2\r\n:00000001FF\r\n";
using namespace std::string_literals;

// The UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 one, FF FE, so the two zeros
// after it have to be looked at before UTF-16 is named. Without a mark, the place of the zero
// bytes is what sets width and order apart, also when the text opens with a comment instead of a
// colon. The s suffix keeps the zeros inside the marks; as a plain C string the literal would end
// at the first.
INSTANTIATE_TEST_SUITE_P(Texts, HexEncodings,
                         testing::Values(EncodingCase{"Utf8Mark", "\xEF\xBB\xBF" + Ascii,
                                                      "File is UTF-8 with a byte order mark text, not ASCII!"},
                                         EncodingCase{"Utf16LittleMarked", "\xFF\xFE"s + Widened(Ascii, 2, true),
                                                      "File is UTF-16 (little-endian) text, not ASCII!"},
                                         EncodingCase{"Utf16BigMarked", "\xFE\xFF"s + Widened(Ascii, 2, false),
                                                      "File is UTF-16 (big-endian) text, not ASCII!"},
                                         EncodingCase{"Utf16LittleUnmarked", Widened("; note\r\n" + Ascii, 2, true),
                                                      "File is UTF-16 (little-endian) text, not ASCII!"},
                                         EncodingCase{"Utf16BigUnmarked", Widened(Ascii, 2, false),
                                                      "File is UTF-16 (big-endian) text, not ASCII!"},
                                         EncodingCase{"Utf32LittleMarked", "\xFF\xFE\0\0"s + Widened(Ascii, 4, true),
                                                      "File is UTF-32 (little-endian) text, not ASCII!"},
                                         EncodingCase{"Utf32BigMarked", "\0\0\xFE\xFF"s + Widened(Ascii, 4, false),
                                                      "File is UTF-32 (big-endian) text, not ASCII!"},
                                         EncodingCase{"Utf32LittleUnmarked", Widened("; note\r\n" + Ascii, 4, true),
                                                      "File is UTF-32 (little-endian) text, not ASCII!"},
                                         EncodingCase{"Utf32BigUnmarked", Widened("; note\r\n" + Ascii, 4, false),
                                                      "File is UTF-32 (big-endian) text, not ASCII!"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- parsing: data beyond the chip -----------------------------------------------

struct BeyondCase {
  const char* Name;
  HexImageKind Kind;
  const char* Text;
  // The chip's size in bytes, which is also the first address that does not fit; UINT64_MAX sets
  // no limit.
  std::uint64_t Fit;
  // First and last address of each range, both included, in rising order whatever the order in the
  // file.
  std::vector<HexSpan> Beyond;
};

class HexBeyond : public testing::TestWithParam<BeyondCase> {};

// Whatever lies at or beyond the chip's size is noted, kept in the image or dropped, each
// unbroken range apart.
TEST_P(HexBeyond, NotesTheDataAtOrBeyondTheChipsSize) {
  const auto& c = GetParam();
  std::vector<std::uint8_t> image(c.Kind == HexImageKind::Code ? CodeImageSize : DataImageSize, Untouched);
  const auto result = ParseHex(c.Text, c.Kind, image, c.Fit);
  // Data beyond the size is no error: Ok stays true and the ranges come back beside it.
  ASSERT_TRUE(result.Ok) << HexErrorMessage(result);
  EXPECT_EQ(result.Beyond, c.Beyond);
}

// Two four-byte records, at 0900-0903 and 2000-2003; a file test below writes the same text to
// disk.
const char* const Code0900And2000 = ":0409000001020304E9\n:0420000001020304D2\n:00000001FF\n";

// With a size of 2004 the byte at 2003 is the last that fits; with 2003 it is the single one out.
// Sixteen bytes at 07F8 reach 0807, and against 0800 the upper eight are noted. 2002-2005 followed
// by 2000-2003 join to 2000-2005. Addresses outside the image are noted as well: 10010 for DATA,
// and 1000010 for CODE even where the size sets no limit.
INSTANTIATE_TEST_SUITE_P(
    Spans, HexBeyond,
    testing::Values(
        BeyondCase{"AllFits", HexImageKind::Code, Code0900And2000, 0x2004, {}},
        BeyondCase{"LastByteOut", HexImageKind::Code, Code0900And2000, 0x2003, {{0x2003, 0x2003}}},
        BeyondCase{"EachRangeApart", HexImageKind::Code, Code0900And2000, 0x800, {{0x900, 0x903}, {0x2000, 0x2003}}},
        BeyondCase{"RecordsThatMeetAreOneRange",
                   HexImageKind::Code,
                   ":0420000001020304D2\n:04200400AABBCCDDCA\n:0409000001020304E9\n:00000001FF\n",
                   0x800,
                   {{0x900, 0x903}, {0x2000, 0x2007}}},
        BeyondCase{"OverlappingRecordsInAnyOrder",
                   HexImageKind::Code,
                   ":0420020001020304D0\n:0420000001020304D2\n:00000001FF\n",
                   0x800,
                   {{0x2000, 0x2005}}},
        BeyondCase{"ARecordAcrossTheEnd",
                   HexImageKind::Code,
                   ":1007F80055555555555555555555555555555555A1\n:00000001FF\n",
                   0x800,
                   {{0x800, 0x807}}},
        BeyondCase{"DataBehindAnExtendedAddress",
                   HexImageKind::Data,
                   ":0402000001020304F0\n:020000040001F9\n:0400100001020304E2\n:00000001FF\n",
                   512,
                   {{0x200, 0x203}, {0x10010, 0x10013}}},
        // The chip's code, then 16 bytes meant for 10000H by their segment.
        BeyondCase{"DataBehindASegment",
                   HexImageKind::Code,
                   ":0400000001020304F2\n:020000021000EC\n:10000000000102030405060708090A0B0C0D0E0F78\n"
                   ":00000001FF\n",
                   0x800,
                   {{0x10000, 0x1000F}}},
        BeyondCase{"BeyondTheImageWithoutAChip",
                   HexImageKind::Code,
                   ":020000040100F9\n:0400100001020304E2\n:00000001FF\n",
                   UINT64_MAX,
                   {{0x1000010, 0x1000013}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(HexProgress, GaugeFollowsTheLines) {
  RecordingUi ui;
  std::vector<std::uint8_t> code(CodeImageSize);
  const std::string text = ":0400100001020304E2\r\n; note\r\n:00000001FF\r\n";
  ASSERT_TRUE(ParseHex(text, HexImageKind::Code, code).Ok);
  // The maximum is the index of the last line, so three lines give 2.
  EXPECT_EQ(ui.Max, 2);
  // A 0 to start with, then 0, 1 and 2 for the three lines, the comment included, and a 0 at the
  // end.
  EXPECT_EQ(ui.Positions, (std::vector<int>{0, 0, 1, 2, 0}));
  // A failing load returns the gauge to 0 as well.
  ui.Positions.clear();
  EXPECT_FALSE(ParseHex(":0400100001020304E2\nbad\n:00000001FF\n", HexImageKind::Code, code).Ok);
  // The bad line is still shown, as 1, before it fails; the third line is not reached.
  EXPECT_EQ(ui.Positions, (std::vector<int>{0, 0, 1, 0}));
}

// The DATA reader lets messages run once HexPumpSeconds have passed since it last did, looking
// at the clock once per HexClockBytes of lines, not once a line; the CODE reader never does.
// Counted over lines that take time, from 10 µs to a millisecond each, and over lines that take
// none: the window is kept alive within a look's lines of the interval, never oftener.
TEST(HexProgress, OnlyTheDataReaderPumpsAndNoOftenerThanItsInterval) {
  // Enough lines for the quickest run that takes time to last 200000 * 0.00001 = 2 seconds.
  constexpr int Lines = 200000;
  const std::string note = "; note\r\n";
  std::string text;
  // Stops one short of Lines, because the end record is the last line.
  for (int line = 1; line < Lines; ++line) text += note;
  text += ":00000001FF\r\n";
  // Rounds up: a note line counts 7 bytes, so (HexClockBytes + 6) / 7 lines pass before a look at
  // the clock is due.
  const std::size_t linesALook = (HexClockBytes + note.size() - 2) / (note.size() - 1);  // CR LF counted once
  std::vector<std::uint8_t> code(CodeImageSize), data(DataImageSize);
  // Pumps says whether messages are expected to run at all. The clock advances by SecondsPerLine
  // on each gauge step, so a value of 0 leaves it standing and no interval can pass.
  const struct {
    HexImageKind Kind;
    std::span<std::uint8_t> Image;
    double SecondsPerLine;
    bool Pumps;
  } cases[] = {
      {HexImageKind::Data, data, 0.00001, true},
      {HexImageKind::Data, data, 0.001, true},
      {HexImageKind::Data, data, 0.0, false},
      {HexImageKind::Code, code, 0.001, false},
  };
  for (const auto& c : cases) {
    // A new front end for each case starts the counts and the clock afresh, and takes itself off
    // again at the end of the round.
    RecordingUi ui;
    ui.SecondsPerLine = c.SecondsPerLine;
    ASSERT_TRUE(ParseHex(text, c.Kind, c.Image).Ok);
    const double seconds = Lines * c.SecondsPerLine;
    // Between two looks the reader does not know the time, so a pump that is due can come late by
    // up to this much.
    const double lookSeconds = static_cast<double>(linesALook) * c.SecondsPerLine;
    // No more than one pump for each full interval, and one more as allowance at the ends of the
    // run.
    EXPECT_LE(ui.Pumps, c.Pumps ? seconds / HexPumpSeconds + 1 : 0) << c.SecondsPerLine;
    // The longest gap is the interval plus one look; one pump less allows for the last gap, which
    // the end of the file cuts off.
    EXPECT_GE(ui.Pumps, c.Pumps ? seconds / (HexPumpSeconds + lookSeconds) - 1 : 0) << c.SecondsPerLine;
    // Holds for all four cases, also where nothing is pumped. The text has 1600005 bytes, and the
    // 2 is slack for the rounded division.
    EXPECT_LE(ui.Clock.Looks, static_cast<int>(text.size() / HexClockBytes) + 2) << c.SecondsPerLine;
  }
}

// --- loading files into the shared images -------------------------------------

class HexFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The marker goes in after the reset, so that whatever the reset does to the buffers cannot
    // hide it.
    ResetProgState();
    CodeBuffer.fill(Untouched);
    DataBuffer.fill(Untouched);
  }
  // The buffers and ClearBuffersOnLoad are global, so other tests must not find what this one left
  // in them.
  void TearDown() override { ResetProgState(); }

  TempDir dir;
  // Declared after dir, so it is destroyed first; until then it is the front end that the loaders
  // and savers talk to.
  RecordingUi ui;
};

TEST_F(HexFiles, MissingFileFailsAtLineZero) {
  EXPECT_FALSE(LoadCodeHex(dir.File("NONE.HEX")));
  EXPECT_EQ(ui.Boxes.Texts(),
            std::vector<std::string>{dir.File("NONE.HEX") + "\r\nError at line 0\r\nFile not found !"});
  EXPECT_TRUE(std::all_of(CodeBuffer.begin(), CodeBuffer.end(), [](auto b) { return b == Untouched; }));
}

TEST_F(HexFiles, FailureOnLine57LeavesEitherImageExactlyAsItWas) {
  // Random contents make both a cleared image and a half-finished load show in the comparison.
  std::mt19937 random(57);
  for (auto& b : CodeBuffer) b = static_cast<std::uint8_t>(random());
  for (auto& b : DataBuffer) b = static_cast<std::uint8_t>(random());
  // A code image is 1 MB: copies live on the heap, not on a test's stack.
  const auto codeBefore = std::make_unique<TCodeImage>(CodeBuffer);
  const auto dataBefore = DataBuffer;
  std::string text;
  for (int line = 1; line < 57; ++line) text += ":0400100001020304E2\r\n";
  text += ":0400100001020304E3\r\n:00000001FF\r\n";
  WriteFile(dir.File("BAD.HEX"), text);
  // Even with clearing on, the image must not be cleared before the file has proved whole. Two
  // settings and two loaders make the four boxes counted below.
  for (bool clear : {true, false}) {
    ClearBuffersOnLoad = clear;
    EXPECT_FALSE(LoadCodeHex(dir.File("BAD.HEX")));
    EXPECT_FALSE(LoadDataHex(dir.File("BAD.HEX")));
  }
  EXPECT_TRUE(CodeBuffer == *codeBefore);
  EXPECT_TRUE(DataBuffer == dataBefore);
  EXPECT_EQ(ui.Boxes.Texts().size(), 4u);
  EXPECT_EQ(ui.Boxes.Texts().front(), dir.File("BAD.HEX") + "\r\nError at line 57\r\nChecksum error!");
}

TEST_F(HexFiles, ClearBeforeLoadDecidesWhatSurroundsTheFile) {
  WriteFile(dir.File("A.HEX"), Rec10 + ":00000001FF\r\n");
  // Without clearing, the bytes around 0010-0013 keep the marker.
  ClearBuffersOnLoad = false;
  ASSERT_TRUE(LoadCodeHex(dir.File("A.HEX")));
  EXPECT_EQ(CodeBuffer[0x0F], Untouched);
  EXPECT_EQ(CodeBuffer[0x13], 0x04);
  // With clearing, what the file does not name becomes FF, up to the last byte of the image.
  ClearBuffersOnLoad = true;
  ASSERT_TRUE(LoadDataHex(dir.File("A.HEX")));
  EXPECT_EQ(DataBuffer[0x0F], 0xFF);
  EXPECT_EQ(DataBuffer[0x10], 0x01);
  EXPECT_EQ(DataBuffer[0xFFFF], 0xFF);
  EXPECT_TRUE(ui.Boxes.Texts().empty());
}

// An empty file and one cut short are refused in the reader's box, which names the file (a file
// the history gave at a start, or one of two a Reload reads, is told apart), and leave the
// image as it was, as a broken line does.
TEST_F(HexFiles, AnEmptyOrCutFileLeavesTheImageAsItWas) {
  WriteFile(dir.File("EMPTY.HEX"), "");
  WriteFile(dir.File("CUT.HEX"), ":020000040000FA\r\n" + Rec10);
  EXPECT_FALSE(LoadCodeHex(dir.File("EMPTY.HEX")));
  EXPECT_FALSE(LoadDataHex(dir.File("CUT.HEX")));
  EXPECT_EQ(ui.Boxes.Texts(),
            (std::vector<std::string>{dir.File("EMPTY.HEX") + "\r\nError at line 0\r\nFile holds no records!",
                                      dir.File("CUT.HEX") + "\r\nError at line 3\r\nEnd of file record missing!"}));
  EXPECT_TRUE(std::all_of(CodeBuffer.begin(), CodeBuffer.end(), [](auto b) { return b == Untouched; }));
  EXPECT_TRUE(std::all_of(DataBuffer.begin(), DataBuffer.end(), [](auto b) { return b == Untouched; }));
}

// Data beyond the chip is named, with the file, in a box, each range apart; what fits is
// loaded, and the result says part of the file was not taken.
TEST_F(HexFiles, DataBeyondTheChipIsNamedAndTheRestLoads) {
  WriteFile(dir.File("WIDE.HEX"), Code0900And2000);
  // The chip ends at 0FFF: 0900-0903 fits and is loaded, 2000-2003 is named. The result is true
  // all the same; its Beyond member tells the caller that something was left out.
  const HexLoadResult wide = LoadCodeHex(dir.File("WIDE.HEX"), 0x1000);
  ASSERT_TRUE(wide);
  EXPECT_TRUE(wide.Beyond);
  EXPECT_EQ(CodeBuffer[0x900], 0x01);
  ASSERT_EQ(ui.Boxes.Shown.size(), 1u);
  EXPECT_EQ(ui.Boxes.Shown[0].Caption, "Attention!");
  EXPECT_EQ(ui.Boxes.Shown[0].Text, dir.File("WIDE.HEX") +
                                        "\r\nData at 2000-2003 lies beyond the 4096 bytes of CODE the chip has:\r\n"
                                        "it is not programmed, and saving the image does not keep it.");
  // The file's last byte is at 2003, so a size of 2004 takes it all and no second box appears.
  const HexLoadResult fits = LoadDataHex(dir.File("WIDE.HEX"), 0x2004);
  ASSERT_TRUE(fits);
  EXPECT_FALSE(fits.Beyond);
  EXPECT_EQ(ui.Boxes.Shown.size(), 1u) << "all of it fits";
  // A size of 0 stands for a chip without this memory: both ranges lie beyond it, and the text
  // says so instead of giving a byte count.
  EXPECT_TRUE(LoadDataHex(dir.File("WIDE.HEX"), 0).Beyond);
  ASSERT_EQ(ui.Boxes.Shown.size(), 2u);
  EXPECT_NE(ui.Boxes.Shown[1].Text.find("Data at 0900-0903, 2000-2003 lies beyond the chip, which has no DATA:"),
            std::string::npos)
      << ui.Boxes.Shown[1].Text;
}

// A file scattered over the image names its first eight ranges and where the last one ends.
TEST_F(HexFiles, ManyRangesBeyondTheChipAreNamedByTheFirstAndTheEnd) {
  std::string text;
  // Ten records of two bytes, 0x1000 apart, so no two of them meet and each makes a range of its
  // own.
  for (unsigned address = 0x1000; address <= 0xA000; address += 0x1000) {
    // Adds the count, both address bytes and the data; the type is 00 and adds nothing. For 1000
    // the sum is 02 + 10 + 00 + 5A + 5A = C6, which makes the checksum 3A.
    const unsigned sum = 2 + (address >> 8) + (address & 0xFF) + 0x5A + 0x5A;
    char line[32];
    // The outer modulus turns 100 into 00 when the sum is a multiple of 256, which keeps the
    // checksum at two digits.
    std::snprintf(line, sizeof line, ":02%04X005A5A%02X\r\n", address, (0x100 - sum % 0x100) % 0x100);
    text += line;
  }
  WriteFile(dir.File("SCATTERED.HEX"), text + ":00000001FF\r\n");
  ASSERT_TRUE(LoadCodeHex(dir.File("SCATTERED.HEX"), 0x800));
  ASSERT_EQ(ui.Boxes.Shown.size(), 1u);
  // Eight ranges are written out; the other two are counted, and A001 is the last address of the
  // tenth.
  EXPECT_NE(ui.Boxes.Shown[0].Text.find("Data at 1000-1001, 2000-2001, 3000-3001, 4000-4001, 5000-5001, 6000-6001, "
                                        "7000-7001, 8000-8001 and 2 more ranges up to A001 lies beyond"),
            std::string::npos)
      << ui.Boxes.Shown[0].Text;
}

// A folder by the file's name is told as a folder, a name with nothing there as not found;
// either leaves the image as it was.
TEST_F(HexFiles, AFolderOrNothingByTheNameIsToldForWhatItIs) {
  std::filesystem::create_directory(dir.File("FOLDER.HEX"));
  WriteFile(dir.File("A.HEX"), Rec10 + ":00000001FF\r\n");
  EXPECT_FALSE(LoadCodeHex(dir.File("FOLDER.HEX")));
  EXPECT_FALSE(LoadDataHex(dir.File("NONE.HEX")));
  EXPECT_EQ(ui.Boxes.Texts(),
            (std::vector<std::string>{dir.File("FOLDER.HEX") + "\r\nError at line 0\r\nThis is a folder, not a file !",
                                      dir.File("NONE.HEX") + "\r\nError at line 0\r\nFile not found !"}));
  EXPECT_TRUE(std::all_of(CodeBuffer.begin(), CodeBuffer.end(), [](auto b) { return b == Untouched; }));
  EXPECT_TRUE(std::all_of(DataBuffer.begin(), DataBuffer.end(), [](auto b) { return b == Untouched; }));
  // The same question can be asked without loading: the answer is the reason text when no file is
  // there and a null pointer when there is one.
  EXPECT_STREQ(HexFileAbsence(dir.File("FOLDER.HEX")), HexIsFolder);
  EXPECT_STREQ(HexFileAbsence(dir.File("NONE.HEX")), HexFileNotFound);
  EXPECT_EQ(HexFileAbsence(dir.File("A.HEX")), nullptr);
}

// A file past the most a HEX file holds (another program may keep appending to it) is refused
// in the reader's box before it is read, and the image stays as it was.
TEST_F(HexFiles, AFileLargerThanAnyImagesIsRefusedUnread) {
  WriteFile(dir.File("LARGE.HEX"), "");
  std::filesystem::resize_file(dir.File("LARGE.HEX"), HexMostBytes + 1);  // sparse: nothing to write
  EXPECT_FALSE(LoadCodeHex(dir.File("LARGE.HEX")));
  EXPECT_FALSE(LoadDataHex(dir.File("LARGE.HEX")));
  const std::string refused = dir.File("LARGE.HEX") + "\r\nError at line 0\r\n" + HexTooLarge;
  EXPECT_EQ(ui.Boxes.Texts(), (std::vector<std::string>{refused, refused}));
  EXPECT_TRUE(std::all_of(CodeBuffer.begin(), CodeBuffer.end(), [](auto b) { return b == Untouched; }));
  EXPECT_TRUE(std::all_of(DataBuffer.begin(), DataBuffer.end(), [](auto b) { return b == Untouched; }));
}

#ifdef _WIN32
// Another program holds the file sharing nothing: the reader raises, and shows no box of its own.
TEST_F(HexFiles, FileThatCannotBeReadRaises) {
  WriteFile(dir.File("HELD.HEX"), Rec10 + ":00000001FF\r\n");
  // A share mode of 0 makes a further open of the file fail until this handle is closed.
  const HANDLE held = CreateFileA(dir.File("HELD.HEX").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // EXPECT, not ASSERT, so that a failed check still reaches CloseHandle; an open handle would get
  // in the way of removing the folder after the test.
  EXPECT_THROW(LoadCodeHex(dir.File("HELD.HEX")), EHexFileError);
  CloseHandle(held);
  EXPECT_TRUE(ui.Boxes.Texts().empty());
}
#endif

// --- writing ---------------------------------------------------------------------

std::vector<std::string> Lines(const std::string& text) {
  // Splits at CR LF and drops the breaks. A lone LF does not split, so it would stay inside its
  // line and spoil the comparison.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (auto end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // After the last break start equals the length of the text; a tail without CR LF leaves it
  // smaller.
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return lines;
}

TEST(HexWriter, Code2048BytesIsOneExtendedRecord128DataRecordsAndTheEnd) {
  std::vector<std::uint8_t> image(2048, 0xFF);
  image[0] = 0x02;
  image[2047] = 0x5A;
  const auto lines = Lines(FormatCodeHex(image));
  ASSERT_EQ(lines.size(), 130u);
  EXPECT_EQ(lines[0], ":020000040000FA");
  // The bytes add up to 10 + 02 + 15 * FF = F03, whose low byte is 03, so the checksum is FD.
  EXPECT_EQ(lines[1], ":1000000002FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFD");
  // The last data record starts at 2048 - 16 = 2032 = 07F0 and ends with the byte at index 2047.
  EXPECT_EQ(lines[128], ":1007F000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF5AAE");
  EXPECT_EQ(lines[129], ":00000001FF");
}

TEST(HexWriter, CodeCrossing64KiBStartsANewExtendedRecord) {
  // 0x10020 is 64 KiB and two records more, hence 4096 data records before the second address
  // record and 2 after it.
  const std::vector<std::uint8_t> image(0x10020, 0x00);
  const auto lines = Lines(FormatCodeHex(image));
  ASSERT_EQ(lines.size(), 1u + 4096 + 1 + 2 + 1);
  EXPECT_EQ(lines[4097], ":020000040001F9");
  // Addresses in data records are 16 bits wide, so they start again at 0000 under the new base.
  EXPECT_EQ(lines[4098], ":1000000000000000000000000000000000000000F0");
}

TEST(HexWriter, DataStartsWithSegmentZeroAndHasNoExtendedRecords) {
  // Even an empty DATA image gets its segment record, whereas CODE without a data record has the
  // end record alone.
  EXPECT_EQ(FormatDataHex({}), ":020000020000FC\r\n:00000001FF\r\n");
  const std::vector<std::uint8_t> image(DataImageSize, 0x11);
  const auto lines = Lines(FormatDataHex(image));
  ASSERT_EQ(lines.size(), 4096u + 2);
  // Index 0 is the segment record, so index 4096 is the last data record, at FFF0.
  EXPECT_EQ(lines[4096], ":10FFF00011111111111111111111111111111111F1");
}

// Data is written in whole records of 16 bytes. 15 bytes make none, and with no data to place,
// CODE writes no address record either.
TEST(HexWriter, SizesBelowARecordWriteNoDataRecord) {
  const std::vector<std::uint8_t> image(15, 0x00);
  EXPECT_EQ(FormatCodeHex(image), ":00000001FF\r\n");
}

TEST_F(HexFiles, SaveAndLoadRoundTripBothImages) {
  std::mt19937 random(1);
  for (auto& b : CodeBuffer) b = static_cast<std::uint8_t>(random());
  for (auto& b : DataBuffer) b = static_cast<std::uint8_t>(random());
  const auto code = std::make_unique<TCodeImage>(CodeBuffer);
  const auto data = DataBuffer;
  ASSERT_TRUE(SaveCodeHex(dir.File("code.hex"), CodeImageSize));
  ASSERT_TRUE(SaveDataHex(dir.File("data.ihex"), DataImageSize));
  // Wiped with 00, so that the images can match again through the files alone.
  CodeBuffer.fill(0);
  DataBuffer.fill(0);
  ASSERT_TRUE(LoadCodeHex(dir.File("code.hex")));
  ASSERT_TRUE(LoadDataHex(dir.File("data.ihex")));
  EXPECT_TRUE(CodeBuffer == *code);
  EXPECT_TRUE(DataBuffer == data);
  EXPECT_TRUE(ui.Boxes.Texts().empty());
}

TEST_F(HexFiles, SaveWritesOnlyTheChipsSizeAndReplacesTheOldFileWhole) {
  const auto target = dir.File("OUT.HEX");
  // The old file is far longer than the new text, so any of it left behind would show in the
  // comparison.
  WriteFile(target, std::string(100000, 'x'));
  CodeBuffer.fill(0x00);
  // The size, not the 1 MB buffer, sets the length: 32 bytes make two data records.
  ASSERT_TRUE(SaveCodeHex(target, 32));
  EXPECT_EQ(ReadFile(target),
            ":020000040000FA\r\n"
            ":1000000000000000000000000000000000000000F0\r\n"
            ":1000100000000000000000000000000000000000E0\r\n"
            ":00000001FF\r\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"OUT.HEX"});  // no temporary file left
}

// The box: the program's own text, then the stage that stopped the save and the system's why.
void ExpectRewriteBox(const std::vector<std::string>& texts, const std::string& why) {
  // A failed ASSERT returns from this helper, so texts[0] is not read when there is no box, and
  // the calling test goes on with its own checks.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(
      texts[0].starts_with("Can not rewrite existing file!\r\nThe new copy could not be moved into its place: "))
      << texts[0];
  // An empty why is found in any text, so it asks nothing of the system's reason.
  EXPECT_NE(texts[0].find(why), std::string::npos) << texts[0];
}

TEST_F(HexFiles, OldFileThatCannotBeReplacedStaysAndNothingIsLeftBehind) {
  const auto target = dir.File("BUSY.HEX");
  std::filesystem::create_directory(target);  // a folder cannot be replaced by a file
  // Shows afterwards that the folder was neither emptied nor swapped for a file.
  WriteFile(target + "/inside", "kept");
  EXPECT_FALSE(SaveDataHex(target, 16));
  // The reason is in the system's words and differs between platforms, so it is left open here.
  ExpectRewriteBox(ui.Boxes.Texts(), "");
  EXPECT_EQ(ReadFile(target + "/inside"), "kept");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"BUSY.HEX"});
}

// On every system, also for a program the file system would let write it (run as root).
TEST_F(HexFiles, ReadOnlyOldFileIsNotReplaced) {
  const auto target = dir.File("LOCKED.HEX");
  WriteFile(target, "old");
  // Takes the write bits from owner, group and others alike, which leaves the file read-only for
  // all three.
  std::filesystem::permissions(
      target,
      std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write,
      std::filesystem::perm_options::remove);
  EXPECT_FALSE(SaveCodeHex(target, 16));
  ExpectRewriteBox(ui.Boxes.Texts(), "read-only");
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"LOCKED.HEX"});
  // Gives the write bit back so that the temporary folder can be removed; Windows may refuse to
  // delete a read-only file.
  std::filesystem::permissions(target, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST_F(HexFiles, FileThatCannotBeCreatedRaises) {
  // The folder named missing does not exist, so no file can be created in it. That is raised as an
  // exception, whereas a failed replacement of an existing file is told in a box and returns
  // false.
  EXPECT_THROW(SaveCodeHex(dir.File("missing/OUT.HEX"), 16), EHexFileError);
  EXPECT_TRUE(ui.Boxes.Texts().empty());
}

}  // namespace
