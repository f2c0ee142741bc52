// Test helper: turns one instruction line into the encoder's input, standing in for the
// grammar. Operands are written as the assembler reads them; an expression is a number
// (decimal or 0x hex) with an optional type tag (":code", ":data", ":idata", ":bit",
// ":xdata", ":undef"; default NUMBER), or a plain name, which becomes a DATA symbol.
#pragma once

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "opcode.h"

// Splits an instruction line into a mnemonic and operands and hands them to the encoder.
// parse_instruction cuts the line at the first blank and then at commas, parse_operand classifies
// each piece, and encode_text joins parsing and encoding. Symbol operands refer to strings in
// texts, so texts must outlive their use and must not be resized or changed. Moving the struct
// keeps those strings in place, but a copy's operands would still refer to the original's.
struct InstructionText {
  Mnemonic mnemonic;
  std::vector<Operand> operands;
  std::vector<std::string> texts;  // keeps the symbol names the operands refer to
};

// The cast to unsigned char is needed because tolower is undefined for negative char values other
// than EOF.
inline std::string lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Strips spaces and tabs only. Blank text gives an empty string, and past that check the search
// for the last character cannot fail.
inline std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The symbol is passed as a view, so the caller must keep the string behind it alive as long as
// the operand is used.
inline Operand make_operand(OperandKind kind, std::int32_t value = 0, ValueType type = ValueType::Number,
                            std::string_view symbol = {}) {
  Operand operand;
  operand.kind = kind;
  operand.value = value;
  operand.type = type;
  operand.symbol = symbol;
  return operand;
}

// Reads the number before the colon and the type from the tag after it: "0x20:bit" gives value 32
// and type Bit. Without a tag the type stays Number, make_operand's default.
inline Operand expression_operand(OperandKind kind, const std::string& text) {
  static const std::pair<const char*, ValueType> kTypes[] = {
      {"code", ValueType::Code}, {"data", ValueType::Data},   {"idata", ValueType::IData},
      {"bit", ValueType::Bit},   {"xdata", ValueType::XData}, {"undef", ValueType::Undefined}};
  Operand operand = make_operand(kind);
  const auto colon = text.find(':');
  // Base 0 lets the prefix choose the base, so 0x10 is 16. Text with no leading number gives 0 and
  // no error.
  operand.value = static_cast<std::int32_t>(std::strtol(text.substr(0, colon).c_str(), nullptr, 0));
  if (colon != std::string::npos) {
    const std::string tag = text.substr(colon + 1);
    bool known = false;
    for (const auto& [name, type] : kTypes) {
      if (tag == name) {
        operand.type = type;
        known = true;
      }
    }
    // Throwing makes a mistyped tag stop the test instead of being encoded as a plain number.
    if (!known) throw std::invalid_argument("unknown type tag: " + tag);
  }
  return operand;
}

// Goes from the most exact spelling to the most general, so the order of the checks matters.
// Matching uses the lower-case text, while keep receives a symbol name as originally written and
// is left alone for other operands.
inline Operand parse_operand(const std::string& original, std::string& keep) {
  static const std::pair<const char*, OperandKind> kFixed[] = {{"a", OperandKind::A},
                                                               {"ab", OperandKind::AB},
                                                               {"c", OperandKind::C},
                                                               {"m", OperandKind::M},
                                                               {"dptr", OperandKind::Dptr},
                                                               {"/dptr", OperandKind::AltDptr},
                                                               {"@dptr", OperandKind::AtDptr},
                                                               {"@/dptr", OperandKind::AtAltDptr},
                                                               {"@a+dptr", OperandKind::AtADptr},
                                                               {"@dptr+a", OperandKind::AtADptr},
                                                               {"@a+/dptr", OperandKind::AtAAltDptr},
                                                               {"@/dptr+a", OperandKind::AtAAltDptr},
                                                               {"@a+pc", OperandKind::AtAPc},
                                                               {"@pc+a", OperandKind::AtAPc},
                                                               {"@dptr++", OperandKind::AtDptrStep},
                                                               {"@dptr--", OperandKind::AtDptrStep},
                                                               {"@/dptr++", OperandKind::AtAltDptrStep},
                                                               {"@/dptr--", OperandKind::AtAltDptrStep},
                                                               {"@a+dptr++", OperandKind::AtADptrStep},
                                                               {"@a+dptr--", OperandKind::AtADptrStep},
                                                               {"@a+/dptr++", OperandKind::AtAAltDptrStep},
                                                               {"@a+/dptr--", OperandKind::AtAAltDptrStep}};
  const std::string text = lower_case(original);
  // This must come before the prefix and name checks: otherwise "a" would become a symbol, and
  // "/dptr" a NotBit with value 0.
  for (const auto& [name, kind] : kFixed) {
    if (text == name) return make_operand(kind);
  }
  if (text.size() == 2 && text[0] == 'r' && std::isdigit(static_cast<unsigned char>(text[1]))) {
    return make_operand(OperandKind::Reg, text[1] - '0', ValueType::Register);
  }
  // The register number is not limited here: "@r2" gives IndReg with value 2, which leaves the
  // judgement to the encoder.
  if (text.size() == 3 && text[0] == '@' && text[1] == 'r') {
    return make_operand(OperandKind::IndReg, text[2] - '0', ValueType::Register);
  }
  if (text[0] == '#') return expression_operand(OperandKind::Imm, text.substr(1));
  if (text[0] == '/' || text[0] == '!') return expression_operand(OperandKind::NotBit, text.substr(1));
  if (std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_') {
    // The name is stored before the view of it is taken, since assigning to keep afterwards could
    // leave the view dangling. Any name gets the same value, 0xF0.
    keep = original;
    return make_operand(OperandKind::Expr, 0xF0, ValueType::Data, keep);
  }
  // An empty piece also ends here, as an expression with value 0.
  return expression_operand(OperandKind::Expr, text);
}

// "mov a,@r1" and the like.
inline InstructionText parse_instruction(const std::string& line) {
  const std::string text = trimmed(line);
  const auto blank = text.find_first_of(" \t");
  const int index = find_opc(text.substr(0, blank));
  if (index < 0) throw std::invalid_argument("unknown mnemonic in: " + line);
  // The cast relies on find_opc's index being the numeric value of the Mnemonic, so negative
  // results have to be refused first.
  InstructionText out{static_cast<Mnemonic>(index), {}, {}};
  if (blank == std::string::npos) return out;
  std::vector<std::string> pieces;
  std::string rest = text.substr(blank);
  // For "mov a,@r1" rest is " a,@r1": the comma at 2 gives "a", then start is 3 and the remainder
  // gives "@r1". A trailing comma adds an empty last piece.
  for (std::size_t start = 0;;) {
    const auto comma = rest.find(',', start);
    pieces.push_back(trimmed(rest.substr(start, comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  out.texts.resize(pieces.size());  // sized once: operands point into these strings
  for (std::size_t i = 0; i < pieces.size(); ++i) out.operands.push_back(parse_operand(pieces[i], out.texts[i]));
  return out;
}

// The parsed instruction is a named local so that its symbol strings live until encode_instruction
// returns.
inline Encoding encode_text(const std::string& line, const EncodeContext& context) {
  const InstructionText instruction = parse_instruction(line);
  return encode_instruction(instruction.mnemonic, instruction.operands, context);
}
