// The textual form format and its conversion to and from binary component images.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Streaming.h"

namespace {
// ---- Tokens of the text format ---------------------------------------------------------------
enum class Tok { End, Symbol, String, WString, Integer, Float, Char };

// Holds one current token: Next() loads it and the accessors describe it until the following
// Next(). Values left by earlier tokens of another kind are not cleared, so a caller has to check
// Token() before it reads Text(), Wide() or IntValue().
class Parser {
 public:
  Parser(std::string text) : text_(std::move(text)) { Next(); }

  Tok Token() const { return tok_; }
  char CharToken() const { return ch_; }
  const std::string& Text() const { return str_; }
  const std::wstring& Wide() const { return wide_; }
  int Line() const { return tokenLine_; }
  char FloatSuffix() const { return suffix_; }

  [[noreturn]] void Error(const std::string& message) const { ErrorAt(tokenLine_, message); }
  [[noreturn]] static void ErrorAt(int line, const std::string& message) {
    throw EParserError(Format("%s on line %d", {message, line}));
  }

  bool IsChar(char c) const { return tok_ == Tok::Char && ch_ == c; }
  bool IsSymbol(const char* word) const { return tok_ == Tok::Symbol && SameText(str_, word); }
  void CheckChar(char c) const {
    if (!IsChar(c)) Error(Format("'%s' expected", {std::string(1, c)}));
  }
  void CheckSymbol() const {
    if (tok_ != Tok::Symbol) Error("Identifier expected");
  }
  void CheckSymbol(const char* word) const {
    if (!IsSymbol(word)) Error(Format("'%s' expected", {word}));
  }
  int64_t IntValue() const { return int_; }
  const std::string& NumberText() const { return numText_; }
  double FloatValue() const { return float_; }

  void Next() {
    SkipBlanks();
    // Taken after the blanks, so that an error names the line where the token starts. The suffix
    // is reset because one from an earlier number must not carry over.
    tokenLine_ = line_;
    suffix_ = 0;
    if (pos_ >= text_.size()) {
      tok_ = Tok::End;
      return;
    }
    char c = text_[pos_];
    if (IsIdentStart(c)) {
      size_t start = pos_;
      while (pos_ < text_.size() && (IsIdentStart(text_[pos_]) || IsDigit(text_[pos_]))) ++pos_;
      str_ = text_.substr(start, pos_ - start);
      tok_ = Tok::Symbol;
    } else if (c == '\'' || c == '#') {
      ReadString();
    } else if (c == '$') {
      ++pos_;
      size_t start = pos_;
      while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      // Sixteen hex digits are the most that 64 bits can hold, so the conversion below cannot
      // overflow.
      if (start == pos_ || pos_ - start > 16) Error("Invalid numeric value");
      int_ = static_cast<int64_t>(std::stoull(text_.substr(start, pos_ - start), nullptr, 16));
      // Up to eight digits are read as a signed 32-bit value: $FFFFFFFF gives -1, while the nine
      // digits of $0FFFFFFFF give 4294967295.
      if (pos_ - start <= 8) int_ = static_cast<int32_t>(static_cast<uint32_t>(int_));
      tok_ = Tok::Integer;
    } else if (IsDigit(c) || ((c == '-' || c == '+') && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
      ReadNumber();
    } else {
      // A sign with no digit after it ends up here too, which is how the '+' between two strings
      // arrives as a plain character token.
      ++pos_;
      ch_ = c;
      tok_ = Tok::Char;
    }
  }

  // The raw text of a hex block up to '}' (for binary values).
  std::string HexBlock() {
    // Valid only while the current token is '{': Next() has then stopped right behind the brace,
    // and the raw characters are read from there. The following token is loaded before returning,
    // so the caller must not call Next() for the '}'.
    std::string hex;
    while (pos_ < text_.size() && text_[pos_] != '}') {
      char c = text_[pos_++];
      if (c == '\n') ++line_;
      if (static_cast<unsigned char>(c) <= ' ') continue;
      if (!std::isxdigit(static_cast<unsigned char>(c))) {
        // tokenLine_ still names the line of the '{', and a block may span many lines, so it is
        // moved to the line of the bad character first.
        tokenLine_ = line_;
        Error("Invalid binary value");
      }
      hex += c;
    }
    if (pos_ >= text_.size()) {
      tokenLine_ = line_;
      Error("'}' expected");
    }
    ++pos_;
    Next();
    return hex;
  }

 private:
  static bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  void SkipBlanks() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') ++line_;
      if (static_cast<unsigned char>(c) > ' ') break;
      ++pos_;
    }
  }

  // 'text'#13#10'more': quoted parts and character codes joined into one string token.
  void ReadString() {
    // Parts join here only when they touch. A blank ends the token, and text after it needs a '+'.
    std::wstring w;
    bool wide = false;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\'') {
        ++pos_;
        while (true) {
          // A quoted part must close on its own line; longer texts are continued with '+', which
          // StringValue() joins.
          if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') Error("Unterminated string");
          char d = text_[pos_++];
          if (d == '\'') {
            // A doubled quote stands for one quote inside the text, so 'it''s' reads as it's; a
            // single one closes the part.
            if (pos_ < text_.size() && text_[pos_] == '\'') {
              ++pos_;
            } else {
              break;
            }
          }
          w += static_cast<wchar_t>(AnsiToWide(std::string(1, d))[0]);
        }
      } else if (c == '#') {
        ++pos_;
        size_t start = pos_;
        uint32_t code = 0;
        if (pos_ < text_.size() && text_[pos_] == '$') {
          ++pos_;
          start = pos_;
          // Six digits at most keep the code within 32 bits; the check below then refuses a
          // missing number and values above 0xFFFF.
          while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_])) && pos_ - start < 6)
            code = code * 16 + static_cast<uint32_t>(std::stoi(std::string(1, text_[pos_++]), nullptr, 16));
        } else {
          while (pos_ < text_.size() && IsDigit(text_[pos_]) && pos_ - start < 6)
            code = code * 10 + static_cast<uint32_t>(text_[pos_++] - '0');
        }
        if (start == pos_ || code > 0xFFFF) Error("Invalid string constant");
        if (code > 0xFF) wide = true;
        // Codes up to 255 are 8-bit characters of the stored text's code page.
        w += code <= 0xFF ? AnsiToWide(std::string(1, static_cast<char>(code)))[0] : static_cast<wchar_t>(code);
      } else {
        break;
      }
    }
    wide_ = w;
    str_ = WideToAnsi(w);
    // Besides codes above 255, a text that does not survive the trip to the ANSI code page and
    // back makes the token wide, so that storing it loses no character.
    tok_ = wide || AnsiToWide(str_) != w ? Tok::WString : Tok::String;
  }

  void ReadNumber() {
    size_t start = pos_;
    if (text_[pos_] == '-' || text_[pos_] == '+') ++pos_;
    bool isFloat = false;
    // The scan is loose: a point needs a digit after it and an exponent a digit or sign, but a
    // shape such as 1.2.3 is still collected whole and left to the conversion below.
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (IsDigit(c)) {
        ++pos_;
      } else if (c == '.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1])) {
        isFloat = true;
        ++pos_;
      } else if ((c == 'e' || c == 'E') && pos_ + 1 < text_.size() &&
                 (IsDigit(text_[pos_ + 1]) || text_[pos_ + 1] == '-' || text_[pos_ + 1] == '+')) {
        isFloat = true;
        pos_ += 2;
      } else {
        break;
      }
    }
    std::string num = text_.substr(start, pos_ - start);
    numText_ = num;
    if (pos_ < text_.size() && std::strchr("sScCdD", text_[pos_]) &&
        (pos_ + 1 >= text_.size() || !IsIdentStart(text_[pos_ + 1]))) {
      // The suffix stays out of the number's text and makes even a whole number a float, so 5c
      // reaches FloatValue() as a currency amount of 5.
      suffix_ = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++])));
      isFloat = true;
    }
    if (isFloat) {
      if (!TryStrToFloat(num, float_, TFormatSettings::Invariant())) Error("Invalid numeric value");
      tok_ = Tok::Float;
    } else {
      if (!TryStrToInt64(num, int_)) Error("Invalid numeric value");
      tok_ = Tok::Integer;
    }
  }

  std::string text_;
  // Index of the first character not yet taken into a token.
  size_t pos_ = 0;
  // Follows pos_, while tokenLine_ stays at the start of the current token and is the one that
  // errors report.
  int line_ = 1;
  int tokenLine_ = 1;
  Tok tok_ = Tok::End;
  char ch_ = 0;
  std::string str_;
  std::wstring wide_;
  int64_t int_ = 0;
  double float_ = 0;
  char suffix_ = 0;
  // The number as written, without its suffix, so that a currency amount is converted from its
  // digits and not from a rounded double.
  std::string numText_;
};

// A currency amount times 10000 from its decimal text, exactly; false beyond the range or
// with more than four decimals.
bool ParseCurrency(const std::string& text, int64_t& scaled) {
  // The digits are gathered without the point and then padded to four decimals: "12.5" gives 125
  // with one decimal, and three more zeros make 125000. An exponent is refused like any other
  // character that is not a digit.
  size_t i = 0;
  bool neg = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  uint64_t v = 0;
  int decimals = -1;
  auto push = [&v](unsigned d) {
    if (v > (UINT64_MAX - d) / 10) return false;
    v = v * 10 + d;
    return true;
  };
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (c < '0' || c > '9' || (decimals >= 0 && ++decimals > 4)) return false;
    if (!push(static_cast<unsigned>(c - '0'))) return false;
  }
  for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d)
    if (!push(0)) return false;
  // The negative range reaches one further than the positive. The sign is applied in unsigned
  // arithmetic because the magnitude of INT64_MIN does not fit a signed value.
  uint64_t limit = static_cast<uint64_t>(INT64_MAX) + (neg ? 1 : 0);
  if (v > limit) return false;
  scaled = static_cast<int64_t>(neg ? 0 - v : v);
  return true;
}

// The exact decimal text of a currency amount stored times 10000.
std::string CurrencyText(int64_t scaled) {
  // For 125000 the whole part is 12 and the fraction "5000", trimmed to "5", which gives 12.5. The
  // padding matters for small amounts: -5 becomes "0005" and so -0.0005, not -0.5.
  bool neg = scaled < 0;
  uint64_t mag = neg ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  std::string r = std::to_string(mag / 10000);
  std::string frac = std::to_string(mag % 10000);
  frac.insert(0, 4 - frac.size(), '0');
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) r += "." + frac;
  return (neg ? "-" : "") + r;
}

// ---- Text to binary --------------------------------------------------------------------------
class TextToBinary {
 public:
  // The parser must already stand on the first token. The writer has to write to the same stream
  // as out, and lines may be null when no line map is wanted.
  TextToBinary(Parser& p, TWriter& w, TStream* out, std::vector<std::pair<int64_t, int>>* lines)
      : p_(p), w_(w), out_(out), lines_(lines) {}

  // Writes one object in the order the binary image needs: optional prefix, class name, object
  // name, properties, list end, child objects, list end. It starts on the object's keyword and
  // leaves the parser behind the matching "end"; children recurse.
  void Object() {
    Nest nest(*this);
    Mark();
    int flags = 0;
    if (p_.IsSymbol("inherited")) flags = ffInherited;
    else if (p_.IsSymbol("inline")) flags = ffInline;
    else p_.CheckSymbol("object");
    p_.Next();
    p_.CheckSymbol();
    // Kept because the parser has moved on by the time the length of the class name is checked.
    int classLine = p_.Line();
    std::string name, className = p_.Text();
    p_.Next();
    // Only the colon tells what the first identifier was: "object Button1: TButton" has a name and
    // a class, "object TButton" a class and no name.
    if (p_.IsChar(':')) {
      p_.Next();
      p_.CheckSymbol();
      name = className;
      classLine = p_.Line();
      className = p_.Text();
      p_.Next();
    }
    // A class name's length byte of 0xF0 or more would read back as the flags prefix.
    if (className.size() >= 0xF0) p_.ErrorAt(classLine, "Class name too long");
    int64_t childPos = 0;
    if (p_.IsChar('[')) {
      p_.Next();
      if (p_.Token() != Tok::Integer) p_.Error("Number expected");
      childPos = p_.IntValue();
      flags |= ffChildPos;
      p_.Next();
      p_.CheckChar(']');
      p_.Next();
    }
    // An object without flags gets no prefix at all. The byte goes straight to the stream between
    // writes of w_, so the writer must not hold back bytes of its own; the positions taken in
    // Mark() depend on that too.
    if (flags) {
      uint8_t prefix = static_cast<uint8_t>(0xF0 | flags);
      out_->WriteBuffer(&prefix, 1);
      if (flags & ffChildPos) w_.WriteInteger(childPos);
    }
    w_.WriteStr(className);
    w_.WriteStr(name);
    // Properties come before child objects: once a child has started, the loop below accepts only
    // further children or "end". A missing "end" cannot loop forever, because Property() fails at
    // the end of the text.
    while (!p_.IsSymbol("object") && !p_.IsSymbol("inherited") && !p_.IsSymbol("inline") && !p_.IsSymbol("end"))
      Property();
    w_.WriteListEnd();
    while (!p_.IsSymbol("end")) Object();
    w_.WriteListEnd();
    p_.Next();
  }

 private:
  // Pairs the current output offset with the source line. Output is only appended, so the offsets
  // never decrease, which the search in ReadComponentFromText() relies on.
  void Mark() {
    if (lines_) lines_->emplace_back(out_->Position(), p_.Line());
  }

  void Property() {
    Mark();
    p_.CheckSymbol();
    w_.WriteStr(DottedName());
    p_.CheckChar('=');
    p_.Next();
    Value();
  }

  // A name and the dotted parts after it (Font.Style, or a component on another form:
  // Form2.Button1).
  std::string DottedName() {
    std::string name = p_.Text();
    p_.Next();
    while (p_.IsChar('.')) {
      p_.Next();
      p_.CheckSymbol();
      name += "." + p_.Text();
      p_.Next();
    }
    return name;
  }

  void Value() {
    Nest nest(*this);
    switch (p_.Token()) {
      case Tok::Integer: IntegerValue(); return;
      case Tok::Float: FloatValue(); return;
      case Tok::String:
      case Tok::WString: StringValue(); return;
      case Tok::Symbol: w_.WriteIdent(DottedName()); return;
      case Tok::Char: break;
      // Error() does not return, so the second switch sees character tokens only.
      case Tok::End: p_.Error("Property value expected");
    }
    switch (p_.CharToken()) {
      case '[': SetValue(); return;
      case '(': ListValue(); return;
      case '{': BinaryValue(); return;
      case '<': CollectionValue(); return;
      default: p_.Error("Invalid property value");
    }
  }

  void IntegerValue() {
    w_.WriteInteger(p_.IntValue());
    p_.Next();
  }

  // The suffix chooses the type: s single, c currency, d date, none extended.
  void FloatValue() {
    switch (p_.FloatSuffix()) {
      case 'S': {
        // Beyond a single's range the value would be stored as infinity, which no text reads back as.
        const float single = static_cast<float>(p_.FloatValue());
        if (std::isinf(single)) p_.Error("Invalid numeric value");
        w_.WriteSingle(single);
        break;
      }
      case 'C': {
        int64_t scaled;
        // Converted from the text because a double cannot hold all the digits of a large amount
        // exactly.
        if (!ParseCurrency(p_.NumberText(), scaled)) p_.Error("Invalid numeric value");
        w_.WriteCurrencyScaled(scaled);
        break;
      }
      case 'D': w_.WriteDate(p_.FloatValue()); break;
      default: w_.WriteFloat(p_.FloatValue());
    }
    p_.Next();
  }

  // Parts joined by '+'; wide when any part is.
  void StringValue() {
    // The type is decided only after the last part, so one wide part turns the whole text into a
    // wide string, including the parts before it.
    std::wstring w = p_.Wide();
    bool wide = p_.Token() == Tok::WString;
    p_.Next();
    while (p_.IsChar('+')) {
      p_.Next();
      if (p_.Token() != Tok::String && p_.Token() != Tok::WString) p_.Error("String expected");
      w += p_.Wide();
      wide = wide || p_.Token() == Tok::WString;
      p_.Next();
    }
    if (wide) w_.WriteWideString(w);
    else w_.WriteString(WideToAnsi(w));
  }

  // [a, b]: identifiers or numbers.
  void SetValue() {
    // Numbers are stored as their decimal text, so [a, 3] becomes the two strings "a" and "3". A
    // comma must be followed by another element.
    p_.Next();
    w_.WriteValue(TValueType::vaSet);
    if (!p_.IsChar(']')) {
      while (true) {
        if (p_.Token() != Tok::Symbol && p_.Token() != Tok::Integer) p_.Error("Identifier expected");
        w_.WriteStr(p_.Token() == Tok::Symbol ? p_.Text() : std::to_string(p_.IntValue()));
        p_.Next();
        if (p_.IsChar(']')) break;
        p_.CheckChar(',');
        p_.Next();
      }
    }
    w_.WriteStr("");
    p_.Next();
  }

  void ListValue() {
    // Elements follow one another without commas, and each may be any kind of value, including
    // another list.
    p_.Next();
    w_.WriteListBegin();
    while (!p_.IsChar(')')) {
      if (p_.Token() == Tok::End) p_.Error("')' expected");
      // Null's byte ends a list in the binary image: a list holding it could not be read back.
      if (p_.Token() == Tok::Symbol && SameText(p_.Text(), "Null")) p_.Error("Invalid property value");
      Value();
    }
    w_.WriteListEnd();
    p_.Next();
  }

  // {hex digits}, in pairs.
  void BinaryValue() {
    // HexBlock() leaves the parser on the token after the block, so the starting line is kept for
    // the error, and no Next() follows here as it does for the other values.
    int line = p_.Line();
    std::string hex = p_.HexBlock();
    if (hex.size() % 2) Parser::ErrorAt(line, "Invalid binary value");
    std::vector<uint8_t> data(hex.size() / 2);
    for (size_t i = 0; i < data.size(); ++i)
      data[i] = static_cast<uint8_t>(std::stoi(hex.substr(i * 2, 2), nullptr, 16));
    w_.WriteBinary(data);
  }

  // <item [n] properties end ...>
  void CollectionValue() {
    // An item is an optional index followed by a list of properties with its own list end; one
    // more list end closes the collection. Anything but "item" or '>' between items is an error,
    // so a text that stops early is caught there.
    p_.Next();
    w_.WriteValue(TValueType::vaCollection);
    while (!p_.IsChar('>')) {
      p_.CheckSymbol("item");
      p_.Next();
      if (p_.IsChar('[')) {
        p_.Next();
        if (p_.Token() != Tok::Integer) p_.Error("Number expected");
        w_.WriteInteger(p_.IntValue());
        p_.Next();
        p_.CheckChar(']');
        p_.Next();
      }
      w_.WriteListBegin();
      while (!p_.IsSymbol("end")) Property();
      w_.WriteListEnd();
      p_.Next();
    }
    w_.WriteListEnd();
    p_.Next();
  }

  // One level of objects, lists or collections; too deep a description is refused.
  struct Nest {
    // Object() and Value() both hold one of these, so their levels add up in a single count. The
    // limit keeps recursion on hostile or broken input from exhausting the stack.
    explicit Nest(TextToBinary& t) : t_(t) {
      if (++t_.depth_ > kMaxStreamNesting) t_.p_.Error("Nesting too deep");
    }
    ~Nest() { --t_.depth_; }
    TextToBinary& t_;
  };

  Parser& p_;
  TWriter& w_;
  TStream* out_;
  std::vector<std::pair<int64_t, int>>* lines_;
  int depth_ = 0;
};

// ---- Binary to text --------------------------------------------------------------------------
constexpr size_t kLineLength = 64;
// Makes 64 hex digits on a full line.
constexpr size_t kBytesPerLine = 32;

class BinaryToText {
 public:
  BinaryToText(TReader& r, std::string& out) : r_(r), out_(out) {}

  // Mirrors TextToBinary::Object(). The image stores the class before the name while the text
  // shows the name first, so both are read before anything is printed.
  void Object(int indent) {
    CheckDepth(indent);
    int flags, childPos;
    r_.ReadPrefix(flags, childPos);
    std::string className = r_.ReadStr();
    std::string name = r_.ReadStr();
    Indent(indent);
    out_ += (flags & ffInherited) ? "inherited " : (flags & ffInline) ? "inline " : "object ";
    if (!name.empty()) out_ += name + ": ";
    out_ += className;
    if (flags & ffChildPos) out_ += Format(" [%d]", {childPos});
    out_ += "\r\n";
    while (!r_.EndOfList()) Property(indent + 1);
    r_.ReadListEnd();
    while (!r_.EndOfList()) Object(indent + 1);
    r_.ReadListEnd();
    Indent(indent);
    out_ += "end\r\n";
  }

 private:
  void Indent(int n) { out_.append(static_cast<size_t>(n) * 2, ' '); }
  // The indentation grows by at least one with every level, so it bounds the nesting.
  static void CheckDepth(int indent) {
    if (indent > kMaxStreamNesting) throw EReadError(SysConst::SInvalidImage);
  }

  void Property(int indent) {
    Indent(indent);
    out_ += r_.ReadStr() + " = ";
    Value(indent);
    out_ += "\r\n";
  }

  // Printable runs in quotes, other characters as #code; long texts continue with " +".
  // Wide texts give every character above 127 as its code, 8-bit texts keep their bytes.
  void QuotedText(const std::wstring& s, int indent, uint32_t lastPlain) {
    if (s.empty()) {
      out_ += "''";
      return;
    }
    size_t lineStart = 0;
    size_t i = 0;
    while (i < s.size()) {
      // Each pass emits one quoted run or one code: it's becomes 'it'#39's'. The line length
      // counts characters of the value, not of the output, so 100 plain characters give a run of
      // 64, a " +" and a run of 36.
      uint32_t c = static_cast<uint16_t>(s[i]);
      if (c >= ' ' && c != '\'' && c <= lastPlain) {
        std::wstring run;
        while (i < s.size() && static_cast<uint16_t>(s[i]) >= ' ' && s[i] != L'\'' &&
               static_cast<uint16_t>(s[i]) <= lastPlain && i - lineStart < kLineLength)
          run += s[i++];
        out_ += "'" + WideToAnsi(run) + "'";
      } else {
        out_ += "#" + std::to_string(c);
        ++i;
      }
      if (i - lineStart >= kLineLength && i < s.size()) {
        out_ += " +\r\n";
        Indent(indent + 1);
        lineStart = i;
      }
    }
  }

  static std::string FloatText(double v) {
    // Negative zero compares equal to zero, so the read-back test below would not notice a lost
    // sign.
    if (v == 0 && std::signbit(v)) return "-0";
    // The shortest text that reads back to the same value.
    for (int digits = 15; digits <= 17; ++digits) {
      std::string s = FloatToStrF(v, TFloatFormat::ffGeneral, digits, 0, TFormatSettings::Invariant());
      double back;
      if (TryStrToFloat(s, back, TFormatSettings::Invariant()) && back == v) return s;
    }
    // NaN comes here, as it does not equal itself and so cannot pass the test above.
    return FloatToStrF(v, TFloatFormat::ffGeneral, 17, 0, TFormatSettings::Invariant());
  }

  // Used for values without a suffix: 1 is printed as 1.0, since a bare 1 would be read as an
  // integer. Singles, currency amounts and dates do without this because their suffix already
  // marks them as floats.
  static std::string NumberText(double v) {
    std::string s = FloatText(v);
    // A float always shows a point or an exponent, so it reads back as a float.
    if (s.find_first_of(".E") == std::string::npos && s.find("INF") == std::string::npos &&
        s.find("NAN") == std::string::npos)
      s += ".0";
    return s;
  }

  void Value(int indent) {
    CheckDepth(indent);
    // NextValue() only looks at the type and leaves it in the stream, so the typed read that
    // follows still finds it; the list, set and collection methods consume it with ReadValue().
    switch (r_.NextValue()) {
      case TValueType::vaList: ListText(indent); break;
      case TValueType::vaInt8:
      case TValueType::vaInt16:
      case TValueType::vaInt32:
      case TValueType::vaInt64: out_ += std::to_string(r_.ReadInteger()); break;
      case TValueType::vaExtended:
      case TValueType::vaDouble: out_ += NumberText(r_.ReadFloat()); break;
      case TValueType::vaSingle: out_ += FloatText(r_.ReadFloat()) + "s"; break;
      case TValueType::vaCurrency: out_ += CurrencyText(r_.ReadCurrency()) + "c"; break;
      case TValueType::vaDate: out_ += FloatText(r_.ReadFloat()) + "d"; break;
      case TValueType::vaString:
      case TValueType::vaLString: QuotedText(AnsiToWide(r_.ReadString()), indent, 0xFFFF); break;
      case TValueType::vaWString:
      case TValueType::vaUTF8String: QuotedText(r_.ReadWideString(), indent, 0x7F); break;
      case TValueType::vaIdent:
      case TValueType::vaFalse:
      case TValueType::vaTrue:
      case TValueType::vaNil:
      case TValueType::vaNull: out_ += r_.ReadIdent(); break;
      case TValueType::vaBinary: BinaryText(indent); break;
      case TValueType::vaSet: SetValueText(); break;
      case TValueType::vaCollection: CollectionText(indent); break;
      default: throw EReadError(SysConst::SInvalidImage);
    }
  }

  void ListText(int indent) {
    r_.ReadValue();
    out_ += "(";
    // Each element goes on a line of its own and the closing parenthesis directly after the last,
    // so an empty list prints as ().
    while (!r_.EndOfList()) {
      out_ += "\r\n";
      Indent(indent + 1);
      Value(indent + 1);
    }
    r_.ReadListEnd();
    out_ += ")";
  }

  void BinaryText(int indent) {
    std::vector<uint8_t> data = r_.ReadBinary();
    out_ += "{";
    for (size_t i = 0; i < data.size(); ++i) {
      // The line break comes before a group of bytes, not after it, so empty data prints as {} and
      // the closing brace follows the last byte. HexBlock() skips the breaks and blanks when
      // reading back.
      if (i % kBytesPerLine == 0) {
        out_ += "\r\n";
        Indent(indent + 1);
      }
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", data[i]);
      out_ += hex;
    }
    out_ += "}";
  }

  void SetValueText() {
    r_.ReadValue();
    out_ += "[";
    bool first = true;
    // The loop also consumes the zero-length string that ends the set, which leaves the reader on
    // whatever follows the value.
    for (std::string e = r_.ReadStr(); !e.empty(); e = r_.ReadStr()) {
      if (!first) out_ += ", ";
      out_ += e;
      first = false;
    }
    out_ += "]";
  }

  void CollectionText(int indent) {
    r_.ReadValue();
    out_ += "<";
    while (!r_.EndOfList()) {
      out_ += "\r\n";
      Indent(indent + 1);
      out_ += "item";
      // The index is optional in the image, so the type is inspected first: an integer here is the
      // index, otherwise the item's list starts at once.
      TValueType v = r_.NextValue();
      if (v == TValueType::vaInt8 || v == TValueType::vaInt16 || v == TValueType::vaInt32)
        out_ += Format(" [%d]", {r_.ReadInteger()});
      out_ += "\r\n";
      r_.ReadListBegin();
      while (!r_.EndOfList()) Property(indent + 2);
      r_.ReadListEnd();
      Indent(indent + 1);
      out_ += "end";
    }
    r_.ReadListEnd();
    out_ += ">";
  }

  TReader& r_;
  std::string& out_;
};

std::string ReadAll(TStream* s) {
  // Reads from the current position, not from the start. A position beyond the end gives a
  // negative count, which is taken as an empty text.
  int64_t n = s->Size() - s->Position();
  std::string text(static_cast<size_t>(std::max<int64_t>(n, 0)), '\0');
  if (!text.empty()) s->ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
  return text;
}
}  // namespace

// Converts exactly one root object; any token after its "end" is an error. Output is written while
// parsing and not rolled back here, so after an exception the stream may hold part of an image.
// lineMap, if given, receives offset and line pairs from Mark().
void ObjectTextToBinary(TStream* input, TStream* output, std::vector<std::pair<int64_t, int>>* lineMap) {
  Parser parser(ReadAll(input));
  TWriter writer(output);
  writer.WriteSignature();
  TextToBinary(parser, writer, output, lineMap).Object();
  if (parser.Token() != Tok::End) parser.Error("End of description expected");
}

void ObjectBinaryToText(TStream* input, TStream* output) {
  TReader reader(input);
  reader.ReadSignature();
  // The text is collected in memory and written in one go, so an image that fails to read leaves
  // the output untouched.
  std::string text;
  BinaryToText(reader, text).Object(0);
  output->WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}

// Goes through the binary form, so text and stored images share one reader. Syntax errors already
// carry their line and only gain the source name; errors while reading the component get a line
// from the map.
void ReadComponentFromText(const std::string& text, TComponent* root, const std::string& sourceName) {
  std::string where = sourceName.empty() ? "" : sourceName;
  TStringStream input(text);
  TMemoryStream binary;
  std::vector<std::pair<int64_t, int>> lines;
  try {
    ObjectTextToBinary(&input, &binary, &lines);
  } catch (const EParserError& e) {
    if (where.empty()) throw;
    throw EParserError(where + ": " + e.Message);
  }
  // The conversion left the position at the end. Starting from 0 also gives the reader's offsets
  // the same origin as those in the map.
  binary.SetPosition(0);
  TReader reader(&binary);
  try {
    reader.ReadRootComponent(root);
  } catch (const Exception& e) {
    // The source line of the property (or object) whose reading failed.
    int line = 0;
    for (auto [offset, l] : lines)
      if (offset <= reader.PropertyOffset()) line = l;
    std::string prefix = where.empty() ? Format("Line %d: ", {line}) : Format("%s(%d): ", {where, line});
    throw EReadError(prefix + e.Message);
  }
}

std::string WriteComponentToText(TComponent* root) {
  TMemoryStream binary;
  binary.WriteComponent(root);
  // Rewound because the conversion reads from the current position, which writing has moved to the
  // end.
  binary.SetPosition(0);
  TStringStream text;
  ObjectBinaryToText(&binary, &text);
  return text.DataString();
}
