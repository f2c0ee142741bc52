// Decoding and encoding of the grid's clipboard text, text stream and cell-block stream
// (see KsqGridExchange.h). No windows here: the native tests and the fuzz target run it.
#include "KsqGridExchange.h"

#include <algorithm>
#include <memory>

#include "KsqUtil.h"
#include "Streaming.h"
#include "SysUtils.h"

// Three formats are handled here, each on its own. For tab-separated text, a paste is cut into
// lines, then into cells, and UnquotePastedValue takes each cell's quotes off last, because the
// cutting needs them still in place. The text stream is read by a cursor the caller drives:
// ReadSize first, then Next until it answers tlEnd. The cell-block stream is parsed in one call,
// which walks each component image to check its class and find its end before a record loads from
// just those bytes. Bad numbers in the text stream leave as EConvertError, malformed blocks as
// EReadError.
CLASSLIB_IMPLEMENT(TGridPropIO)
CLASSLIB_IMPLEMENT(TGridCellIO)
CLASSLIB_IMPLEMENT(TGridSLIO)

namespace {
constexpr char kQuote = '"';
// Marks a text-stream text kept as the hex of its bytes.
constexpr char kStreamEscape = '\x1B';
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The outer quotes are left to the caller: a"b gives a""b.
std::string DoubleQuotes(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == kQuote) out += kQuote;
    out += c;
  }
  return out;
}

std::string UndoubleQuotes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // Steps over the second quote of a pair, so three quotes in a row give two, and a quote
    // without a partner is kept.
    if (text[i] == kQuote && i + 1 < text.size() && text[i + 1] == kQuote) ++i;
  }
  return out;
}

std::string BareLineFeedsToLineBreaks(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Looks back in the input, not in the output: CR LF passes unchanged, while two LFs in a row
    // become two CR LFs.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// Each line break (CR LF, CR or LF) as one LF.
std::string LineBreaksToLineFeeds(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR before an LF is dropped because the LF is copied on the next turn; only a CR standing
    // alone is replaced. CR CR LF therefore gives two LFs.
    if (text[i] != '\r') out += text[i];
    else if (i + 1 == text.size() || text[i + 1] != '\n') out += '\n';
  }
  return out;
}

bool IsWholeQuoted(std::string_view value) {
  // The length test matters for a value of one quote, which would otherwise count as its own
  // opening and closing quote.
  return value.size() >= 2 && value.front() == kQuote && value.back() == kQuote;
}

// Every quote inside stands doubled: the text between a written value's outer quotes.
bool QuotesDoubled(std::string_view inner) {
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] != kQuote) continue;
    if (i + 1 == inner.size() || inner[i + 1] != kQuote) return false;
    // Steps past the pair, so that its second quote is not tested as the start of another. Three
    // quotes fail: the third has no partner.
    ++i;
  }
  return true;
}

// Past the quote that closes a cell opening the line with a quote: one not doubled, followed
// by a TAB or the line's end. npos when another quote or none comes first: no quoted cell.
size_t QuotedCellEnd(std::string_view line) {
  // Position 0 is the opening quote. In "a""b" followed by a TAB, the pair at 2 and 3 is skipped,
  // the quote at 5 closes the cell, and 6, the TAB's place, is returned.
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] != kQuote) continue;
    if (i + 1 < line.size() && line[i + 1] == kQuote) {
      ++i;
      continue;
    }
    return i + 1 == line.size() || line[i + 1] == '\t' ? i + 1 : std::string_view::npos;
  }
  return std::string_view::npos;
}

// Where the line's first cell ends: at the TAB after a quoted cell's closing quote (its TABs
// are its own), else at the first TAB; at the line's end when no TAB follows.
size_t FirstCellEnd(std::string_view line) {
  if (!line.empty() && line.front() == kQuote) {
    // A line that only looks quoted, such as "a"b, falls through to the plain cut at the first
    // TAB.
    if (const size_t end = QuotedCellEnd(line); end != std::string_view::npos) return end;
  }
  return std::min(line.find('\t'), line.size());
}

std::string ToHex(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  // Unsigned, because a byte of 128 or more in a signed char would make a negative index into
  // kHexDigits.
  for (unsigned char c : text) {
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 15];
  }
  return out;
}

// Only the capital digits that ToHex writes are accepted; small letters give -1 like any other
// character.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// False when the text is not hex pairs.
bool FromHex(std::string_view hex, std::string& out) {
  if (hex.size() % 2 != 0) return false;
  // A bad pair further on returns false with the bytes before it already in out, so a caller may
  // use out only after true. Empty hex succeeds with no bytes.
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]), low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high << 4 | low);
  }
  return true;
}

// The platform's conversion of a line's number: EConvertError for anything but an integer.
int LineNumber(std::string_view text) { return StrToInt(text); }
}  // namespace

// ---- Tab-separated text -------------------------------------------------------------------
std::string QuoteCopiedValue(std::string_view value) {
  // A quote further in needs no quoting: 5" wide goes out as it is and comes back unchanged,
  // because UnquotePastedValue leaves a value without breaks or TABs alone unless quotes enclose
  // it.
  const bool quoted = value.find_first_of("\r\n\t") != std::string_view::npos || value.starts_with(kQuote);
  if (!quoted) return std::string(value);
  return kQuote + DoubleQuotes(LineBreaksToLineFeeds(value)) + kQuote;
}

std::string UnquotePastedValue(std::string_view value) {
  // CR is not looked for: SplitPastedLines cuts at every CR, so a cell taken from its lines holds
  // none.
  const bool breaksOrTabs = value.find_first_of("\n\t") != std::string_view::npos;
  const bool whole = IsWholeQuoted(value);
  const std::string_view inner = whole ? value.substr(1, value.size() - 2) : std::string_view();
  // Enclosing quotes go at once when the value holds a break or a TAB. Without one, the inner
  // quotes must all be doubled: "a""b" becomes a"b, while "a"b" keeps its quotes.
  if (whole && (breaksOrTabs || QuotesDoubled(inner)))
    return VTabToLineBreak(BareLineFeedsToLineBreaks(UndoubleQuotes(inner)));
  if (!breaksOrTabs) return std::string(value);
  // Only values with an LF or a TAB that are not enclosed in quotes get here. The trailing quote
  // goes only if no other is left before it, so a quote pair inside the text stays whole. Bare LFs
  // are not widened on this path.
  std::string out(value);
  if (!out.empty() && out.front() == kQuote) out.erase(0, 1);
  const size_t quote = out.find(kQuote);
  if (quote != std::string::npos && quote + 1 == out.size()) out.pop_back();
  return VTabToLineBreak(out);
}

TPastedLines SplitPastedLines(std::string_view text) {
  TPastedLines result;
  size_t start = 0;
  // What follows the last CR is added as a line even when empty, so the result has at least one
  // line: a CR LF gives "a" and "" with EndsWithRemainder true. An LF alone does not cut, which
  // keeps a quoted multi-line cell in one line.
  while (true) {
    const size_t cr = text.find('\r', start);
    if (cr == std::string_view::npos) {
      result.Lines.emplace_back(text.substr(start));
      result.EndsWithRemainder = start == text.size();
      return result;
    }
    result.Lines.emplace_back(text.substr(start, cr - start));
    start = cr + 1;
    if (start < text.size() && text[start] == '\n') ++start;
  }
}

std::vector<std::string> SplitPastedCells(std::string_view line) {
  std::vector<std::string> cells;
  while (true) {
    // The quotes stay on the cell. An empty line gives one empty cell, and a TAB at the end of the
    // line gives an empty last cell.
    const size_t end = FirstCellEnd(line);
    cells.emplace_back(line.substr(0, end));
    if (end == line.size()) return cells;
    line.remove_prefix(end + 1);
  }
}

TTextBlockSize MeasureTextBlock(std::string_view text) {
  const TPastedLines pasted = SplitPastedLines(text);
  TTextBlockSize size;
  for (const std::string& line : pasted.Lines)
    size.Columns = std::max(size.Columns, static_cast<int>(SplitPastedCells(line).size()));
  // Two lines that each end in CR LF split into three, less the remainder makes two rows and one
  // break. Empty text comes to 0 rows, which the max below keeps from turning into -1.
  const int rows = static_cast<int>(pasted.Lines.size()) - (pasted.EndsWithRemainder ? 1 : 0);
  size.Breaks = std::max(0, rows - 1);
  return size;
}

// ---- The text stream ----------------------------------------------------------------------
std::string TextStreamSizeLine(int cols, int rows) { return std::to_string(cols) + "," + std::to_string(rows); }

std::string TextStreamWidthLine(int col, int width) {
  return "cw " + std::to_string(col) + "," + std::to_string(width);
}

std::string TextStreamCellLine(int col, int row, std::string_view text) {
  return std::to_string(col) + "," + std::to_string(row) + "," + EncodeStreamText(text);
}

// The line-break encoding mixes up texts that hold characters 1, 8 or 9 beside line breaks,
// or a CR without LF; those, and texts that begin with the escape, go as hex.
std::string EncodeStreamText(std::string_view text) {
  std::string encoded = EncodeLineBreaks(text);
  // Decodes the result and compares it, rather than searching for troublesome characters, so
  // whatever the encoding cannot carry goes as hex.
  const bool exact = DecodeLineBreaks(encoded, true) == text;
  // Sent plainly, a text of the escape and "41" would be read back as the single byte "A".
  if (exact && (text.empty() || text.front() != kStreamEscape)) return encoded;
  return kStreamEscape + ToHex(text);
}

std::string DecodeStreamText(std::string_view text, bool multiLine) {
  // An escape that is not followed by hex pairs is ordinary text and takes the same path as a line
  // without one.
  std::string bytes;
  if (text.empty() || text.front() != kStreamEscape || !FromHex(text.substr(1), bytes))
    return DecodeLineBreaks(text, multiLine);
  return multiLine ? bytes : TakeFirstLine(bytes, false);
}

std::string TTextStreamReader::ReadLine() {
  const size_t cr = data_.find('\r', pos_);
  const size_t end = cr == std::string_view::npos ? data_.size() : cr;
  std::string line(data_.substr(pos_, end - pos_));
  // The clamp serves a last line without a CR: end is then the data's size, and end + 2 would put
  // pos_ past it.
  pos_ = std::min(data_.size(), end + 2);  // the CR and the LF after it
  return line;
}

bool TTextStreamReader::ReadSize(int& cols, int& rows) {
  if (pos_ >= data_.size()) return false;
  std::string line = ReadLine();
  if (line.empty()) return false;
  // CutToken leaves what follows the comma in line, so the error message has to put the two parts
  // together again.
  const std::string first = CutToken(line, ",");
  cols = LineNumber(first);
  rows = LineNumber(line);
  if (cols < 0 || rows < 0) throw EConvertError(Format("'%s' is not a valid grid size", {first + "," + line}));
  return true;
}

TTextStreamLine TTextStreamReader::Next(bool multiLine) {
  TTextStreamLine result;
  if (pos_ >= data_.size()) return result;
  // Kept so that a line of neither kind can be given back unread.
  const size_t start = pos_;
  std::string line = ReadLine();
  if (line.compare(0, 2, "cw") == 0) {
    // Skips "cw" and the space, so "cw 2,80" gives column 2 and width 80. A line of just "cw" is
    // shorter than three characters; the min keeps substr in range, and the empty number then
    // raises EConvertError.
    std::string rest = line.substr(std::min<size_t>(3, line.size()));
    result.First = LineNumber(CutToken(rest, ","));
    result.Second = LineNumber(rest);
    result.Kind = TTextStreamLine::tlWidth;
    return result;
  }
  const size_t comma1 = line.find(',');
  // Only the first two commas part the line, so the text may hold more: "1,2,a,b" is column 1, row
  // 2, text "a,b".
  const size_t comma2 = comma1 == std::string::npos ? comma1 : line.find(',', comma1 + 1);
  if (comma2 == std::string::npos) {
    pos_ = start;
    return result;
  }
  result.First = LineNumber(std::string_view(line).substr(0, comma1));
  result.Second = LineNumber(std::string_view(line).substr(comma1 + 1, comma2 - comma1 - 1));
  result.Text = DecodeStreamText(std::string_view(line).substr(comma2 + 1), multiLine);
  result.Kind = TTextStreamLine::tlCell;
  return result;
}

// ---- The cell-block stream ----------------------------------------------------------------
void TGridPropIO::Publish(TPublisher<TGridPropIO>& p) {
  // These names are part of the stream format: the reader finds a property by its name, so
  // renaming one makes existing blocks unreadable.
  p.Property("ColCount", &TGridPropIO::ColCount);
  p.Property("RowCount", &TGridPropIO::RowCount);
  p.Property("ColWidths", &TGridPropIO::ColWidths);
  p.Property("RowHeights", &TGridPropIO::RowHeights);
  p.Property("FullGrid", &TGridPropIO::FullGrid);
  p.Property("ID", &TGridPropIO::ID);
}

void TGridCellIO::Publish(TPublisher<TGridCellIO>& p) {
  p.Property("Col", &TGridCellIO::Col);
  p.Property("Row", &TGridCellIO::Row);
  p.Property("Cell", &TGridCellIO::Cell);
  p.Property("HasProp", &TGridCellIO::HasProp);
}

TGridSLIO::TGridSLIO(TComponent* owner) : TComponent(owner), strings_(std::make_unique<TStringList>()) {}

void TGridSLIO::Publish(TPublisher<TGridSLIO>& p) {
  // The setter copies into the record's own list, so the pointer that Strings returns stays the
  // same for the record's life.
  p.Property("Strings", &TGridSLIO::Strings, &TGridSLIO::SetStrings);
}

std::string ObjectRecordClass(std::string_view cellType) {
  struct Row {
    std::string_view Type, Record;
  };
  static constexpr Row kRecords[] = {{"ctBitmap", "TGridBMPIO"},         {"ctBitButton", "TGridBMPIO"},
                                     {"ctIcon", "TGridIconIO"},          {"ctRadio", "TGridSLIO"},
                                     {"ctImages", "TGridSLIO"},          {"ctPicture", "TGridPicIO"},
                                     {"ctFilePicture", "TGridFilePicIO"}};
  // ReadBlockCell relies on this answer to know whether one more image belongs to the cell. If a
  // type with an object record were not listed, that record would be taken for the next cell and
  // refused by its class.
  for (const Row& row : kRecords)
    if (row.Type == cellType) return std::string(row.Record);
  return {};
}

std::vector<int> ParseSizeList(std::string_view text) {
  std::vector<int> sizes;
  if (text.empty()) return sizes;
  std::string rest(text);
  while (true) {
    // Tested before the cut, because afterwards "5" and "5," both leave nothing. "5," gives 5 and
    // -1, and "10,x,-3" gives 10, -1, -1: a bad piece keeps its place, so later sizes stay with
    // their columns.
    const bool last = rest.find(',') == std::string::npos;
    int size = -1;
    if (!TryStrToInt(CutToken(rest, ","), size) || size < 0) size = -1;
    sizes.push_back(size);
    if (last) return sizes;
  }
}

namespace {
[[noreturn]] void InvalidBlock() { throw EReadError("Invalid stream format"); }

// Walks one image of the expected class: the signature, no prefix flags, the class and an
// empty name, properties, no children. wanted receives the value of one property by name.
class TBlockWalker {
 public:
  TBlockWalker(const uint8_t* data, size_t size) : reader_(&stream_) {
    // The cast cannot overflow: ParseCellBlock refuses anything above INT32_MAX before it builds
    // the walker.
    stream_.WriteBuffer(data, static_cast<int32_t>(size));
    stream_.SetPosition(0);
  }
  // Here and in Walk the stream's position is taken for the reader's, so this depends on a reader
  // that does not read ahead.
  size_t Remaining() { return static_cast<size_t>(stream_.Size() - stream_.Position()); }

  TBlockImage Walk(std::string_view expectedClass, const std::string& wanted = {}, std::string* value = nullptr) {
    TBlockImage image;
    // Taken before the signature, because Read hands the record a complete image, signature
    // included.
    image.Start = static_cast<size_t>(stream_.Position());
    reader_.ReadSignature();
    int flags = 0, childPos = 0;
    reader_.ReadPrefix(flags, childPos);
    image.ClassName = reader_.ReadStr();
    if (flags != 0 || image.ClassName != expectedClass || !reader_.ReadStr().empty()) InvalidBlock();
    while (!reader_.EndOfList()) ReadProperty(wanted, value);
    // This end mark closes the property list, the next one the empty list of children.
    reader_.ReadListEnd();
    reader_.ReadListEnd();  // an image of ours has no children
    image.End = static_cast<size_t>(stream_.Position());
    return image;
  }

  // The record's own reader, over the image's bytes only.
  template <class R>
  void Read(const TBlockImage& image, R& record) {
    // A separate stream leaves the walker's position where Walk put it, at the start of the next
    // image.
    TMemoryStream one;
    one.WriteBuffer(static_cast<const uint8_t*>(stream_.Memory()) + image.Start,
                    static_cast<int32_t>(image.End - image.Start));
    one.SetPosition(0);
    one.ReadComponent(&record);
  }

 private:
  void ReadProperty(const std::string& wanted, std::string* value) {
    const std::string name = reader_.ReadStr();
    // The wanted property must be a Boolean or an identifier; any other type refuses the block.
    // Properties that were not asked for are skipped whatever their type.
    if (value && name == wanted) {
      const TValueType type = reader_.NextValue();
      if (type == TValueType::vaTrue || type == TValueType::vaFalse) *value = reader_.ReadBoolean() ? "True" : "False";
      else if (type == TValueType::vaIdent) *value = reader_.ReadIdent();
      else InvalidBlock();
      return;
    }
    reader_.SkipValue();
  }

  // Declared before reader_, which holds its address and so has to be destroyed first.
  TMemoryStream stream_;
  TReader reader_;
};

// Each image announces the next: HasProp the properties, HasGraphic the graphic, the graphic's
// type the object record. The order of the walks is therefore the order of the stream and cannot
// be changed.
TBlockCell ReadBlockCell(TBlockWalker& walker) {
  TBlockCell cell;
  TGridCellIO record(nullptr);
  walker.Read(walker.Walk("TGridCellIO"), record);
  cell.Col = record.Col;
  cell.Row = record.Row;
  cell.Text = record.Cell;
  cell.HasProp = record.HasProp;
  if (!cell.HasProp) return cell;
  // Holds when the image does not carry the property at all, as does "ctNone" below.
  std::string hasGraphic = "False";
  // Only offsets and a class name are kept, counted from the start of the caller's data, so the
  // caller needs that data to get at the bytes.
  cell.Properties = walker.Walk("TGridCellPropIO", "HasGraphic", &hasGraphic);
  cell.HasGraphic = hasGraphic == "True";
  if (!cell.HasGraphic) return cell;
  cell.CellType = "ctNone";
  cell.Graphic = walker.Walk("TGridGraphicIO", "CellGraphic.CellType", &cell.CellType);
  const std::string objectClass = ObjectRecordClass(cell.CellType);
  if (!objectClass.empty()) cell.Object = walker.Walk(objectClass);
  return cell;
}
}  // namespace

TCellBlock ParseCellBlock(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) InvalidBlock();
  TBlockWalker walker(data, size);
  TCellBlock block;
  TGridPropIO header(nullptr);
  walker.Read(walker.Walk("TGridPropIO"), header);
  block.ColCount = header.ColCount;
  block.RowCount = header.RowCount;
  block.ColWidths = ParseSizeList(header.ColWidths);
  block.RowHeights = ParseSizeList(header.RowHeights);
  block.FullGrid = header.FullGrid;
  block.ID = header.ID;
  if (block.ColCount < 1 || block.RowCount < 1) InvalidBlock();
  while (walker.Remaining() >= 2) block.Cells.push_back(ReadBlockCell(walker));
  // Multiplied in 64 bits, because 65536 columns by 65536 rows would overflow an int. More records
  // than the header claims are accepted.
  if (static_cast<int64_t>(block.ColCount) * block.RowCount > static_cast<int64_t>(block.Cells.size())) InvalidBlock();
  return block;
}
