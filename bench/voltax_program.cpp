// Writes the programs the assembler benchmark (bench/voltax_vs_as31) assembles, in a
// syntax that voltax and as31 both read and for which both write the same bytes:
//
//   voltax_program FILE
//     every standard 8051 instruction form, repeated until 55 KB of code (some 36,000
//     lines); each repetition starts at a label that the one before it jumps to.
//   voltax_program --macros FILE EXPANDED
//     3,000 calls of a few macros (parameters, LOCAL labels, a macro calling another,
//     a repeat block in a body, labels before calls) for voltax, and in EXPANDED the
//     same lines written out for as31, which has no macros.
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

constexpr int kCalls = 3000;

std::string byte_text(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "0%02Xh", value & 0xFF);
  return text;
}

std::string port(int turn) { return byte_text(0x80 + 0x10 * (turn % 4)); }

// The counted loop WAIT plays, under a label of the caller's.
std::string wait_lines(int count, const std::string& label) {
  return "\tmov r7,#" + std::to_string(count) + "\n" + label + ":\tdjnz r7," + label + "\n";
}

// One macro: its definition, a call, and the lines that call stands for. The macros
// take turns; a call's values (and the labels of its lines) come from its turn.
struct MacroForm {
  const char* definition;
  std::string (*call)(int turn);
  std::string (*expansion)(int turn);
};

const MacroForm kMacroForms[] = {
    {"SETP\tMACRO PORT, VALUE\n\tmov PORT,#VALUE\n\tENDM\n",
     [](int turn) { return "\tSETP " + port(turn) + ", " + byte_text(turn) + "\n"; },
     [](int turn) { return "\tmov " + port(turn) + ",#" + byte_text(turn) + "\n"; }},
    {"WAIT\tMACRO COUNT\n\tLOCAL AGAIN\n\tmov r7,#COUNT\nAGAIN:\tdjnz r7,AGAIN\n\tENDM\n",
     [](int turn) { return "\tWAIT " + std::to_string(turn % 200 + 1) + "\n"; },
     [](int turn) { return wait_lines(turn % 200 + 1, "LW" + std::to_string(turn)); }},
    {"PULSE\tMACRO PORT\n\tSETP PORT, 0FFh\n\tWAIT 10\n\tSETP PORT, 0\n\tENDM\n",
     [](int turn) { return "\tPULSE " + port(turn) + "\n"; },
     [](int turn) {
       return "\tmov " + port(turn) + ",#0FFh\n" + wait_lines(10, "LP" + std::to_string(turn)) + "\tmov " + port(turn) +
              ",#000h\n";
     }},
    {"ROTL\tMACRO TIMES\n\tREPT TIMES\n\trl a\n\tENDM\n\tENDM\n",
     [](int turn) { return "\tROTL " + std::to_string(turn % 4 + 1) + "\n"; },
     [](int turn) {
       std::string lines;
       for (int i = 0; i <= turn % 4; ++i) lines += "\trl a\n";
       return lines;
     }},
};

// Every tenth call stands under a label of its own.
std::string call_label(int n) { return n % 10 == 0 ? "C" + std::to_string(n) + ":" : ""; }

struct MacroPrograms {
  std::string calls;
  std::string expanded;
};

MacroPrograms macro_programs() {
  MacroPrograms made{"", "\t.org 0\n"};
  for (const MacroForm& form : kMacroForms) made.calls += form.definition;
  made.calls += "\t.org 0\n";
  for (int n = 0; n < kCalls; ++n) {
    const MacroForm& form = kMacroForms[n % std::size(kMacroForms)];
    const int turn = n / static_cast<int>(std::size(kMacroForms));
    made.calls += call_label(n) + form.call(turn);
    made.expanded += call_label(n) + form.expansion(turn);
  }
  made.calls += "\tljmp C0\n\t.end\n";
  made.expanded += "\tljmp C0\n\t.end\n";
  return made;
}

bool write_text(const char* name, const std::string& text) {
  std::ofstream out(name, std::ios::binary);
  out << text;
  if (out.flush()) return true;
  std::fprintf(stderr, "voltax_program: cannot write %s\n", name);
  return false;
}

void describe(const char* name, const std::string& text) {
  std::printf("%s: %td lines, %zu bytes of source\n", name, std::count(text.begin(), text.end(), '\n'), text.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--macros") {
    const MacroPrograms programs = macro_programs();
    if (!write_text(argv[2], programs.calls) || !write_text(argv[3], programs.expanded)) return 1;
    describe(argv[2], programs.calls);
    describe(argv[3], programs.expanded);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: voltax_program FILE | voltax_program --macros FILE EXPANDED\n");
    return 2;
  }
  int code_bytes = 0;
  const std::string text = program(&code_bytes);
  if (!write_text(argv[1], text)) return 1;
  std::printf("%s: %td lines, %zu bytes of source, %d bytes of code\n", argv[1],
              std::count(text.begin(), text.end(), '\n'), text.size(), code_bytes);
  return 0;
}
