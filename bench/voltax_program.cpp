// Writes the program the assembler benchmark (bench/voltax_vs_as31) assembles: every
// standard 8051 instruction form, repeated until 55 KB of code (some 36,000 lines),
// in a syntax that voltax and as31 both read and for which both write the same
// bytes. Each repetition starts at a label that the one before it jumps to.
//
//   voltax_program FILE
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "instruction_text.h"
#include "standard_forms.h"

namespace {

// Where the writing stops: no repetition ends beyond it.
constexpr int kCodeEnd = 55 * 1024;

bool starts_with(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// AJMP and ACALL reach only their own 2 KB page: the table's target is kept as the
// offset into the page of the instruction that follows.
std::string in_page(const std::string& line, int pc) {
  if (!starts_with(line, "ajmp ") && !starts_with(line, "acall ")) return line;
  const auto blank = line.find(' ');
  const int offset = std::stoi(line.substr(blank + 1)) & 0x7FF;
  return line.substr(0, blank + 1) + std::to_string(((pc + 2) & ~0x7FF) | offset);
}

int length_of(const std::string& line, int pc) { return encode_text(line, {.pass = 1, .pc = pc}).length; }

std::string label(int number) { return "L" + std::to_string(number); }

struct Repetition {
  std::string text;
  int end;  // the address after it
};

// Repetition `number` of the forms at `pc`: its label, the forms, a jump to the next one.
Repetition repetition(const std::vector<std::string>& forms, int number, int pc) {
  Repetition made{label(number) + ":\n", pc};
  for (const std::string& form : forms) {
    const std::string line = in_page(with_absolute_target(form, made.end), made.end);
    made.text += "\t" + line + "\n";
    made.end += length_of(line, made.end);
  }
  const std::string jump = "ljmp " + label(number + 1);
  made.text += "\t" + jump + "\n";
  made.end += 3;
  return made;
}

std::string program(int* code_bytes) {
  const std::vector<std::string> forms = expanded_standard_forms();
  std::string text = "\t.org 0\n";
  int pc = 0;
  int number = 0;
  for (Repetition next = repetition(forms, number, pc); next.end <= kCodeEnd; next = repetition(forms, number, pc)) {
    text += next.text;
    pc = next.end;
    ++number;
  }
  *code_bytes = pc;
  return text + label(number) + ":\n\t.end\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: voltax_program FILE\n");
    return 2;
  }
  int code_bytes = 0;
  const std::string text = program(&code_bytes);
  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "voltax_program: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %td lines, %zu bytes of source, %d bytes of code\n", argv[1],
              std::count(text.begin(), text.end(), '\n'), text.size(), code_bytes);
  return 0;
}
