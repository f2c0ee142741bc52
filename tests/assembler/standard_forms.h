// Every standard 8051 instruction form, in a syntax that voltax, as31 and sdas8051 all
// read. "R{n}" stands for R0..R7 and "@R{i}" for @R0 and @R1; "{+k}" / "{-k}" is a jump
// target k bytes after / before the instruction's own address.
#pragma once

#include <string>
#include <vector>

// clang-format off
inline const char* const kStandardForms[] = {
    "nop", "ajmp 291", "ljmp 4660", "rr a", "inc a", "inc 48", "inc @R{i}", "inc R{n}",
    "jbc 32,{-2}", "acall 1929", "lcall 65535", "rrc a", "dec a", "dec 48", "dec @R{i}", "dec R{n}",
    "jb 33,{+5}", "ret", "rl a", "add a,#18", "add a,48", "add a,@R{i}", "add a,R{n}",
    "jnb 255,{-20}", "reti", "rlc a", "addc a,#255", "addc a,48", "addc a,@R{i}", "addc a,R{n}",
    "jc {+10}", "orl 48,a", "orl 48,#85", "orl a,#18", "orl a,48", "orl a,@R{i}", "orl a,R{n}",
    "jnc {-100}", "anl 48,a", "anl 48,#85", "anl a,#18", "anl a,48", "anl a,@R{i}", "anl a,R{n}",
    "jz {+129}", "xrl 48,a", "xrl 48,#85", "xrl a,#18", "xrl a,48", "xrl a,@R{i}", "xrl a,R{n}",
    "jnz {-126}", "orl c,35", "jmp @a+dptr", "mov a,#18", "mov 48,#85", "mov @R{i},#18",
    "mov R{n},#200", "sjmp {0}", "anl c,36", "movc a,@a+pc", "div ab", "mov 48,64",
    "mov 48,@R{i}", "mov 48,R{n}", "mov dptr,#4660", "mov 37,c", "movc a,@a+dptr",
    "subb a,#18", "subb a,48", "subb a,@R{i}", "subb a,R{n}", "orl c,/38", "mov c,39",
    "inc dptr", "mul ab", "mov @R{i},48", "mov R{n},48", "anl c,/40", "cpl 41", "cpl c",
    "cjne a,#18,{+10}", "cjne a,48,{-10}", "cjne @R{i},#18,{+20}", "cjne R{n},#18,{-30}",
    "push 224", "clr 42", "clr c", "swap a", "xch a,48", "xch a,@R{i}", "xch a,R{n}", "pop 224",
    "setb 43", "setb c", "da a", "djnz 48,{-5}", "xchd a,@R{i}", "djnz R{n},{+3}",
    "movx a,@dptr", "movx a,@R{i}", "clr a", "mov a,48", "mov a,@R{i}", "mov a,R{n}",
    "movx @dptr,a", "movx @R{i},a", "cpl a", "mov 48,a", "mov @R{i},a", "mov R{n},a",
    "mov 0,255", "mov 255,#0",
};
// clang-format on

// The table with the register placeholders expanded; targets are still relative.
inline std::vector<std::string> expanded_standard_forms() {
  std::vector<std::string> lines;
  for (const std::string form : kStandardForms) {
    const auto n = form.find("R{n}");
    const auto i = form.find("R{i}");
    const auto at = n != std::string::npos ? n : i;
    if (at == std::string::npos) {
      lines.push_back(form);
      continue;
    }
    const int count = n != std::string::npos ? 8 : 2;
    for (int r = 0; r < count; ++r) {
      lines.push_back(form.substr(0, at) + "r" + std::to_string(r) + form.substr(at + 4));
    }
  }
  return lines;
}

// Replaces a "{+k}" / "{-k}" target by the absolute address for an instruction at `pc`,
// or, given a location symbol, by that symbol followed by the signed distance.
inline std::string with_absolute_target(const std::string& line, int pc, const char* here = nullptr) {
  const auto open = line.find('{');
  if (open == std::string::npos) return line;
  const auto close = line.find('}', open);
  const std::string delta = line.substr(open + 1, close - open - 1);
  const std::string target =
      here ? std::string(here) + (delta[0] == '-' ? "" : "+") + delta : std::to_string(pc + std::stoi(delta));
  return line.substr(0, open) + target + line.substr(close + 1);
}
