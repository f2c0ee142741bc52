%code requires {
#include <cstdint>

#include "error.h"
#include "macro.h"
#include "symbol.h"

// An expression value: a signed 32-bit value and its symbol type.
struct ExprValue {
  int32_t value;
  uint8_t type;
};

#define YYLTYPE SourceLocation
#define YYLTYPE_IS_DECLARED 1
#define YYLTYPE_IS_TRIVIAL 1
}

%code provides {
// The grammar's name of a token code (as its syntax messages name it).
const char* token_name(int token);

// Expression operators. All arithmetic is 32-bit two's complement with wrap-around.
enum class BinaryOp { Or, Xor, And, Eq, Ne, Lt, Gt, Le, Ge, Add, Sub, Shl, Shr, Mul, Div, Mod };
enum class UnaryOp { Neg, Plus, Not, Low, High };

// The result type of an infix operator.
uint8_t compType(uint8_t left, uint8_t right, bool additive);
ExprValue binary(BinaryOp op, ExprValue left, ExprValue right, const SourceLocation& at);
ExprValue unary(UnaryOp op, ExprValue operand);
// left.right: the bit address of bit right of byte left.
ExprValue bit_address(ExprValue left, ExprValue right, const SourceLocation& at);

// The first body line of pass 1 predefines the register and bit names.
void do_body();
}

%code {
// The statement grammar of the assembler: lines, labels, location counters,
// expressions and the name positions of definitions.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "buffer.h"
#include "cond.h"
#include "debug.h"
#include "device.h"
#include "error.h"
#include "lex.h"
#include "opcode.h"
#include "symbol.h"
#include "voltax.h"

int in_body = 0;
int body_done = 0;

#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

namespace {

// The operands of the instruction being parsed, with their locations.
std::vector<Operand> operands;
std::vector<SourceLocation> operand_locations;

void add_operand(OperandKind kind, const SourceLocation& at, int32_t value = 0, uint8_t type = ST_NUMBER,
                 const char* symbol = nullptr) {
  Operand operand;
  operand.kind = kind;
  operand.value = value;
  operand.type = static_cast<ValueType>(type);
  if (symbol) operand.symbol = symbol;
  operands.push_back(operand);
  operand_locations.push_back(at);
}

bool first_pass() { return pass == 0; }

int32_t& counter() { return assembler->seg_pc[seg_index(assembler->segment)]; }


// Actions of the line rules.
void end_program(const char* line);
void predefine_label(Symbol* label, const SourceLocation& at);
void define_label(Symbol* label, int32_t count);
int32_t instruction_count(int32_t count, const SourceLocation& at, int outside_cseg_number);
int32_t emit_instruction(int mnemonic, const SourceLocation& at);
void reference(Symbol* symbol);
Symbol* equ_name(Symbol* symbol, const SourceLocation& at, bool alias);
Symbol* set_name(Symbol* symbol, const SourceLocation& at);
void define(Symbol* symbol, ExprValue value, uint8_t mode);
// The range a typed definition's value must lie in (pass 2), and the error outside it.
struct Range {
  int32_t low;
  int32_t high;
  const char* message;
};
constexpr Range kDataRange = {-128, 255, "DATA address out of range"};
constexpr Range kIdataRange = {-128, 255, "IDATA address out of range"};
constexpr Range kSfrRange = {0x80, 0xFF, "SFR address out of range"};
void define_typed(Symbol* symbol, ExprValue value, uint8_t type, const Range* range, const SourceLocation& at);
char* string_item(char* list, char* text);
char* symbol_item(char* list, Symbol* symbol, const SourceLocation& at);
char* number_item(char* list, int32_t number);
const char* plain_symbol(const SourceLocation& at);
void start_operands();
ExprValue symbol_value(Symbol* symbol, const SourceLocation& at);
uint8_t segment_type(int32_t segment);
ExprValue register_address(int32_t reg);

// Actions of the directives: segments, ORG, USING, NAME, DB, DW, DS and DBIT.
void select_segment(int32_t segment, const SourceLocation& at);
void segment_at(int32_t segment, ExprValue value, const SourceLocation& at);
void org(ExprValue value, const SourceLocation& at);
void using_bank(ExprValue value, const SourceLocation& at);
void name_module(Symbol* symbol);
void start_data();
int32_t data_count(int32_t count, const char* refusal, const SourceLocation& at);
int32_t data_byte(ExprValue value, const SourceLocation& at);
int32_t data_string(char* text, const SourceLocation& at);
int32_t data_word(ExprValue value, const SourceLocation& at);
int32_t word_string(char* text, const SourceLocation& at);
int32_t reserve(ExprValue size, const SourceLocation& at, bool bits);

// Controls.
void switch_control(int token, const SourceLocation& at);
void name_control(int token, char* name, const SourceLocation& at);
void date_control(char* text, const SourceLocation& at);
void device_control(char* name, const SourceLocation& at);
bool incdir_control(char* dir, const SourceLocation& at);
void mapfseg_control(char* text, const SourceLocation& at);
void page_length_control(char* text, const SourceLocation& at);
void page_width_control(char* text, const SourceLocation& at);
void eject();
bool save_listing();
void restore_listing(const SourceLocation& at);

// Macros, repeat blocks and conditional blocks.
void list_if(bool listed, const char* line);
void call_macro(Symbol* symbol, MacroArg* args, const SourceLocation& at, const char* line);
void leave_macro(const SourceLocation& at, const char* line);
void end_repeat(const char* line);
char* join_text(char* left, char* right);
bool tested_symbol(Symbol* symbol);
int32_t known_value(ExprValue value, const SourceLocation& at);
void open_block(bool taken, int family, const char* line);
void next_block(bool taken, int family, const SourceLocation& at, const char* line);
void else_block(int family, const SourceLocation& at, const char* line);
void close_block(int family, const char* line);

}  // namespace
}

%define parse.error verbose
%locations

%union {
  ExprValue val;
  int32_t count;
  int32_t num;
  int opc;
  Symbol* sym;
  char* str;
  MacroArg* args;
  MacroName* names;
}

%token <num> NUMBER
%token <sym> SYMBOL SYMB_A SYMB_R
%token <num> REG
%token <str> EOL
%token <str> STRING
%token <num> AREG

%precedence ARG_PIECE
%left L_XOR L_OR
%left L_AND
%left XOR OR
%left AND
%left '|' '^'
%left '&'
%left '>' '<' '=' GE GT LE LT NE EQ
%left '+' '-'
%left SHR SHL
%left '*' '/' '%' MOD
%left '.'
%right '~' LOW HIGH NOT

%token FATAL
/* A control token's value is its own code. */
%token <num> G_COND G_NOCOND G_CONDONLY P_DATE P_DEBUG P_NODEBUG G_EJECT P_DEVICE G_ERROR G_WARNING G_MESSAGE
%token <num> G_GEN G_NOGEN G_GENONLY P_INCDIR G_LIST G_NOLIST P_MACRO P_NOMACRO P_MOD51 P_NOMOD51 P_NOBUILTIN
%token <num> P_MOD52 P_OBJECT P_NOOBJECT P_PAGING P_NOPAGING P_NOTABS P_PAGELENGTH P_PAGEWIDTH P_PRINT P_NOPRINT
%token <num> P_MAPFSEG P_UNIFIED G_SAVE G_RESTORE P_SYMBOLS P_NOSYMBOLS G_TITLE P_XREF P_NOXREF G_JUNK
%token C_DEFINE D_DEFINE EQU SET BIT CODE DATA EDATA FDATA IDATA XDATA SFR
%token BSEG CSEG DSEG ESEG ISEG FSEG XSEG AT ORG DB DW DS DBIT FLAG
%token MACRO ENDM EXITM LOCAL REPT ENDR USING END NAME
%token IF ELSEIF IFN ELSEIFN IFB ELSEIFB IFNB ELSEIFNB IFDEF ELSEIFDEF IFNDEF ELSEIFNDEF ELSE ENDIF
%token C_IF C_ELSE C_ELIF C_ENDIF C_IFDEF C_IFNDEF C_ERR C_WARN C_MESG C_UNDEF C_PRAGMA
%token D_IF D_ELSE D_ENDIF PUBLIC EXTRN SEGMENT RSEG
%token <opc> ACALL ADD ADDC AJMP ANL ASR BRK CALL CJNE CLR CPL DA DEC DIV DJNZ ECALL EJMP ERET INC
%token <opc> JB JBC JC JMP JNB JNC JNZ JZ LCALL LJMP LSL MAC MOV MOVC MOVX MUL NOP ORL POP PUSH
%token <opc> RET RETI RL RLC RR RRC SETB SJMP SUBB SWAP XCH XCHD XRL
%token A AB C M PC DPTR
%token '$' ':' '(' ')' ',' '@' '#' '!'

%type <val> expr defexpr
%type <sym> undefsym equsym setsym
%type <count> linerest instr directive2 directive3 bytelist byteitem wordlist
%type <opc> mnemonic mnemonic_token
%type <str> strlist marg piece ctrlstr
%type <num> switch_control
%type <args> margs marglist
%type <names> mparams mparamlist
%type <num> blank

%destructor { free($$); } STRING strlist marg piece ctrlstr
%destructor { free_args($$); } margs marglist
%destructor { free_names($$); } mparams mparamlist

%%

program : line
        | program line
        ;

line    : FATAL                       { YYABORT; }
        | END EOL                     { end_program($2); }
        | '.' END EOL                 { end_program($3); }
        | definition EOL              { do_body(); do_list($2); }
        | directive1 EOL              { do_body(); do_list($2); }
        | '.' directive1 EOL          { do_body(); do_list($3); }
        | C_ERR strlist EOL           { if (first_pass()) do_err($2, @2, 0, PASS1); free($2); do_list($3); }
        | C_WARN strlist EOL          { if (first_pass()) warn("%s", $2); free($2); do_list($3); }
        | C_MESG strlist EOL          { if (first_pass()) fprintf(err_stream, "%s\n", $2); free($2); do_list($3); }
        | C_PRAGMA strlist EOL        { free($2); do_list($3); }
        | C_UNDEF SYMBOL EOL          { $2->type = ST_UNDEF; do_list($3); }
        | controls EOL                { do_list($2); }
        | '$' error EOL               { do_err("Illegal control statement", @1, 37, PASS1); do_list($3); }
        | SYMBOL error EOL            {
                                        do_err("Illegal assembly line", @1, 8, PASS1);
                                        reference($1);
                                        do_body();
                                        do_list($3);
                                      }
        | MACRO error EOL             { do_err("Illegal or missing macro name", @1, 45, PASS1); do_list($3); }
        | LOCAL error EOL             { do_err("LOCAL instruction outside macro!", @1, 47, PASS1); do_list($3); }
        | SYMBOL MACRO mparams EOL    {
                                        define_macro($1, $3, @1);
                                        do_list($4);
                                        do_body();
                                        record_macro($1->macro);
                                      }
        | SYMBOL margs EOL            { call_macro($1, $2, @1, $3); }
        | ENDM EOL                    {
                                        do_list($2);
                                        if (pass == 1 && mac_level == 0) do_err("ENDM without MACRO", @1, 46, PASS2);
                                      }
        | EXITM EOL                   { leave_macro(@1, $2); }
        | REPT expr EOL               {
                                        do_type($2.value, $2.type);
                                        do_list($3);
                                        do_body();
                                        record_repeat($2.value, lineno - 1);
                                      }
        | ENDR EOL                    { end_repeat($2); }
        | conditional
        | undefsym ':' { predefine_label($1, @1); } linerest { define_label($1, $4); }
        | linerest                    { counter() += $1; }
        ;

linerest: instr EOL                   { $$ = instruction_count($1, @1, 30); do_body(); do_list($2); }
        | instr error EOL             {
                                        $$ = instruction_count($1, @1, 0);
                                        do_err("Expected EOL or comment", {@2.last_line, @2.last_column, @2.last_line, @2.last_column}, 29, PASS1);
                                        do_body();
                                        do_list($3);
                                      }
        | error EOL                   { $$ = 0; do_err("Illegal assembly line", @1, 8, PASS1); do_list($2); }
        | directive2 EOL              { $$ = $1; do_body(); do_blist($2, $1); }
        | '.' directive2 EOL          { $$ = $2; do_body(); do_blist($3, $2); }
        | directive3 EOL              { $$ = $1; do_body(); do_list($2); }
        | '.' directive3 EOL          { $$ = $2; do_body(); do_list($3); }
        | EOL                         { $$ = 0; list_if(empty_line_listed(), $1); }
        ;

controls: control
        | controls control
        ;

control : switch_control              { switch_control($1, @1); }
        | P_MACRO '(' STRING ')'      { switch_control(P_MACRO, @1); free($3); }
        | P_OBJECT '(' STRING ')'     { name_control(P_OBJECT, $3, @1); }
        | P_PRINT '(' STRING ')'      { name_control(P_PRINT, $3, @1); }
        | P_DEBUG '(' ctrlstr ')'     { name_control(P_DEBUG, $3, @1); }
        | P_DATE                      { date_control(nullptr, @1); }
        | P_DATE '(' ')'              { date_control(nullptr, @1); }
        | P_DATE '(' ctrlstr ')'      { date_control($3, @1); }
        | P_DEVICE '(' STRING ')'     { device_control($3, @1); }
        | P_INCDIR '(' STRING ')'     { if (!incdir_control($3, @1)) YYABORT; }
        | P_MAPFSEG '(' STRING ')'    { mapfseg_control($3, @1); }
        | P_PAGELENGTH '(' STRING ')' { page_length_control($3, @1); }
        | P_PAGEWIDTH '(' STRING ')'  { page_width_control($3, @1); }
        | G_EJECT                     { eject(); }
        | G_ERROR '(' ctrlstr ')'     { if (first_pass()) do_err($3, @3, 0, PASS1); free($3); }
        | G_WARNING '(' ctrlstr ')'   { if (first_pass()) warn("%s\n", $3); free($3); }
        | G_MESSAGE '(' ctrlstr ')'   { if (first_pass()) fprintf(err_stream, "%s\n", $3); free($3); }
        | G_SAVE                      { if (!save_listing()) YYABORT; }
        | G_RESTORE                   { restore_listing(@1); }
        | G_TITLE '(' ctrlstr ')'     { assembler->list_title = $3; free($3); }
        | G_JUNK                      { do_err("Illegal control statement", @1, 37, PASS1); }
        ;

/* Controls without an argument, or whose argument is only a name. */
switch_control: G_COND | G_NOCOND | G_CONDONLY | G_GEN | G_NOGEN | G_GENONLY | G_LIST | G_NOLIST
        | P_MACRO | P_NOMACRO | P_MOD51 | P_MOD52 | P_NOMOD51 | P_NOBUILTIN | P_NOTABS | P_NOPAGING
        | P_SYMBOLS | P_NOSYMBOLS | P_XREF | P_NOXREF | P_UNIFIED
        | P_OBJECT | P_NOOBJECT | P_PRINT | P_NOPRINT | P_PAGING | P_DEBUG | P_NODEBUG
        ;

/* The texts of one or more strings, joined. */
ctrlstr : STRING                      { $$ = $1; }
        | ctrlstr STRING              { $$ = join_text($1, $2); }
        ;

mparams : %empty                      { $$ = nullptr; }
        | mparamlist                  { $$ = $1; }
        ;

mparamlist: STRING                    { $$ = add_param(nullptr, $1, @1); }
        | mparamlist ',' STRING       { $$ = add_param($1, $3, @3); }
        ;

margs   : %empty                      { $$ = nullptr; }
        | marglist                    { $$ = $1; }
        ;

/* Every extra comma adds an empty argument. */
marglist: marg                        { $$ = add_arg(nullptr, $1); }
        | ',' marglist                { $$ = append_arg(add_arg(nullptr, nullptr), $2); }
        | marg ',' marglist           { $$ = append_arg(add_arg(nullptr, $1), $3); }
        ;

marg    : piece                       { $$ = $1; }
        | marg piece                  { $$ = join_text($1, $2); }
        | marg '&' piece              { $$ = join_text($1, $3); }
        ;

piece   : STRING                      { $$ = $1; }
        | '%' expr %prec ARG_PIECE    { $$ = arg_number($2.value); }
        ;

conditional: IF expr EOL              { open_block($2.value != 0, COND_PLAIN, $3); }
        | IFN expr EOL                { open_block($2.value == 0, COND_PLAIN, $3); }
        | IFB blank EOL               { open_block($2, COND_PLAIN, $3); }
        | IFNB blank EOL              { open_block(!$2, COND_PLAIN, $3); }
        | IFDEF SYMBOL EOL            { open_block(tested_symbol($2), COND_PLAIN, $3); }
        | IFNDEF SYMBOL EOL           { open_block(!tested_symbol($2), COND_PLAIN, $3); }
        | C_IF expr EOL               { open_block($2.value != 0, COND_HASH, $3); }
        | C_IFDEF SYMBOL EOL          { open_block(tested_symbol($2), COND_HASH, $3); }
        | C_IFNDEF SYMBOL EOL         { open_block(!tested_symbol($2), COND_HASH, $3); }
        | D_IF expr EOL               { open_block($2.value != 0, COND_DOT, $3); }
        | ELSEIF expr EOL             { next_block(known_value($2, @2) != 0, COND_PLAIN, @1, $3); }
        | ELSEIFN expr EOL            { next_block(known_value($2, @2) == 0, COND_PLAIN, @1, $3); }
        | ELSEIFB blank EOL           { next_block($2, COND_PLAIN, @1, $3); }
        | ELSEIFNB blank EOL          { next_block(!$2, COND_PLAIN, @1, $3); }
        | ELSEIFDEF SYMBOL EOL        { next_block(tested_symbol($2), COND_PLAIN, @1, $3); }
        | ELSEIFNDEF SYMBOL EOL       { next_block(!tested_symbol($2), COND_PLAIN, @1, $3); }
        | C_ELIF expr EOL             { next_block(known_value($2, @2) != 0, COND_HASH, @1, $3); }
        | ELSE EOL                    { else_block(COND_PLAIN, @1, $2); }
        | C_ELSE EOL                  { else_block(COND_HASH, @1, $2); }
        | D_ELSE EOL                  { else_block(COND_DOT, @1, $2); }
        | ENDIF EOL                   { close_block(COND_PLAIN, $2); }
        | C_ENDIF EOL                 { close_block(COND_HASH, $2); }
        | D_ENDIF EOL                 { close_block(COND_DOT, $2); }
        ;

/* True for a blank test with nothing between the brackets. */
blank   : '<' STRING '>'              { free($2); $$ = 0; }
        | '<' '>'                     { $$ = 1; }
        ;

definition: equsym EQU defexpr          { define($1, $3, DEF_FIXED); }
        | '.' EQU equsym ',' defexpr    { define($3, $5, DEF_FIXED); }
        | '.' EQU equsym '=' defexpr    { define($3, $5, DEF_FIXED); }
        | C_DEFINE equsym defexpr       { define($2, $3, DEF_FIXED); }
        | D_DEFINE equsym defexpr       { define($2, $3, DEF_FIXED); }
        | setsym SET defexpr            { define($1, $3, DEF_SET); }
        | '.' SET setsym ',' defexpr    { define($3, $5, DEF_SET); }
        | '.' SET setsym '=' defexpr    { define($3, $5, DEF_SET); }
        | undefsym BIT expr             { define_typed($1, $3, ST_BIT, nullptr, @3); }
        | undefsym CODE expr            { define_typed($1, $3, ST_CODE, nullptr, @3); }
        | undefsym DATA expr            { define_typed($1, $3, ST_DATA, &kDataRange, @3); }
        | undefsym EDATA expr           { define_typed($1, $3, ST_EDATA, nullptr, @3); }
        | undefsym FDATA expr           { define_typed($1, $3, ST_FDATA, nullptr, @3); }
        | undefsym IDATA expr           { define_typed($1, $3, ST_IDATA, &kIdataRange, @3); }
        | undefsym XDATA expr           { define_typed($1, $3, ST_XDATA, nullptr, @3); }
        | undefsym SFR expr             { define_typed($1, $3, ST_DATA, &kSfrRange, @3); }
        | SFR undefsym '=' expr         { define_typed($2, $4, ST_DATA, &kSfrRange, @4); }
        | FLAG undefsym ',' expr        { define_typed($2, $4, ST_BIT, nullptr, @4); }
        ;

directive1: CSEG                      { select_segment(SEG_CSEG, @1); }
        | DSEG                        { select_segment(SEG_DSEG, @1); }
        | ESEG                        { select_segment(SEG_ESEG, @1); }
        | ISEG                        { select_segment(SEG_ISEG, @1); }
        | FSEG                        { select_segment(SEG_FSEG, @1); }
        | XSEG                        { select_segment(SEG_XSEG, @1); }
        | BSEG                        { select_segment(SEG_BSEG, @1); }
        | CSEG AT expr                { segment_at(SEG_CSEG, $3, @3); }
        | DSEG AT expr                { segment_at(SEG_DSEG, $3, @3); }
        | ESEG AT expr                { segment_at(SEG_ESEG, $3, @3); }
        | ISEG AT expr                { segment_at(SEG_ISEG, $3, @3); }
        | FSEG AT expr                { segment_at(SEG_FSEG, $3, @3); }
        | XSEG AT expr                { segment_at(SEG_XSEG, $3, @3); }
        | BSEG AT expr                { segment_at(SEG_BSEG, $3, @3); }
        | ORG expr                    { org($2, @2); }
        | USING expr                  { using_bank($2, @2); }
        | NAME SYMBOL                 { name_module($2); }
        ;

directive2: db_start bytelist         { $$ = data_count($2, "DB not allowed in this segment!", @1); }
        | dw_start wordlist           { $$ = data_count($2, "DW not allowed in this segment!", @1); }
        ;

db_start: DB                          { start_data(); }
        ;

dw_start: DW                          { start_data(); }
        ;

bytelist: byteitem                    { $$ = $1; }
        | bytelist ',' byteitem       { $$ = $1 + $3; }
        ;

byteitem: expr                        { $$ = data_byte($1, @1); }
        | STRING                      { $$ = data_string($1, @1); }
        | error                       { $$ = 0; do_err("Invalid expression", @1, 10, PASS1); }
        ;

wordlist: expr %prec L_XOR            { $$ = data_word($1, @1); }
        | STRING                      { $$ = word_string($1, @1); }
        | wordlist ',' expr %prec L_XOR { $$ = $1 + data_word($3, @3); }
        | wordlist ',' STRING         { $$ = $1 + word_string($3, @3); }
        | wordlist expr %prec L_XOR   { $$ = $1; do_err("Expected a COMMA delimiter", @2, 22, PASS1); }
        ;

directive3: DS expr                   { $$ = reserve($2, @1, false); }
        | DBIT expr                   { $$ = reserve($2, @1, true); }
        ;

undefsym: SYMBOL                      {
                                        $$ = $1;
                                        if (first_pass() && $1->type != ST_UNDEF) do_err("Duplicate symbol", @1, 3, PASS1);
                                      }
        ;

equsym  : SYMBOL                      { $$ = equ_name($1, @1, false); }
        | SYMB_A                      { $$ = equ_name($1, @1, true); }
        | SYMB_R                      { $$ = equ_name($1, @1, true); }
        ;

setsym  : SYMBOL                      { $$ = set_name($1, @1); }
        | SYMB_A                      { $$ = set_name($1, @1); }
        | SYMB_R                      { $$ = set_name($1, @1); }
        ;

defexpr : expr                        { $$ = $1; }
        | REG                         { $$ = {$1, ST_REG}; }
        | SYMB_R                      { $$ = {$1->value, ST_REG}; }
        | A                           { $$ = {0, ST_A}; }
        | SYMB_A                      { $$ = {0, ST_A}; }
        ;

strlist : STRING                      { $$ = string_item(nullptr, $1); }
        | SYMBOL                      { $$ = symbol_item(nullptr, $1, @1); }
        | NUMBER                      { $$ = number_item(nullptr, $1); }
        | strlist STRING              { $$ = string_item($1, $2); }
        | strlist SYMBOL              { $$ = symbol_item($1, $2, @2); }
        | strlist NUMBER              { $$ = number_item($1, $2); }
        ;

instr   : mnemonic                    { $$ = emit_instruction($1, @1); }
        | mnemonic operands           { $$ = emit_instruction($1, @1); }
        ;

mnemonic: mnemonic_token              { $$ = $1; start_operands(); }
        ;

mnemonic_token: ACALL | ADD | ADDC | AJMP | ANL | ASR | BRK | CALL | CJNE | CLR | CPL | DA | DEC | DIV | DJNZ
        | ECALL | EJMP | ERET | INC | JB | JBC | JC | JMP | JNB | JNC | JNZ | JZ | LCALL | LJMP | LSL | MAC
        | MOV | MOVC | MOVX | MUL | NOP | ORL | POP | PUSH | RET | RETI | RL | RLC | RR | RRC | SETB | SJMP
        | SUBB | SWAP | XCH | XCHD | XRL
        ;

operands: operand
        | operands ',' operand
        ;

operand : A                           { add_operand(OperandKind::A, @1); }
        | SYMB_A                      { add_operand(OperandKind::A, @1); }
        | AB                          { add_operand(OperandKind::AB, @1); }
        | C                           { add_operand(OperandKind::C, @1); }
        | M                           { add_operand(OperandKind::M, @1); }
        | DPTR                        { add_operand(OperandKind::Dptr, @1); }
        | '/' DPTR                    { add_operand(OperandKind::AltDptr, @1); }
        | REG                         { add_operand(OperandKind::Reg, @1, $1, ST_REG); }
        | SYMB_R                      { add_operand(OperandKind::Reg, @1, $1->value, ST_REG); }
        | '@' REG                     { add_operand(OperandKind::IndReg, @1, $2, ST_REG); }
        | '@' SYMB_R                  { add_operand(OperandKind::IndReg, @1, $2->value, ST_REG); }
        | expr                        { add_operand(OperandKind::Expr, @1, $1.value, $1.type, plain_symbol(@1)); }
        | '#' expr                    { add_operand(OperandKind::Imm, @1, $2.value, $2.type); }
        | '/' expr                    { add_operand(OperandKind::NotBit, @1, $2.value, $2.type); }
        | '!' expr                    { add_operand(OperandKind::NotBit, @1, $2.value, $2.type); }
        | '@' DPTR                    { add_operand(OperandKind::AtDptr, @1); }
        | '@' '/' DPTR                { add_operand(OperandKind::AtAltDptr, @1); }
        | '@' A '+' DPTR              { add_operand(OperandKind::AtADptr, @1); }
        | '@' DPTR '+' A              { add_operand(OperandKind::AtADptr, @1); }
        | '@' A '+' '/' DPTR          { add_operand(OperandKind::AtAAltDptr, @1); }
        | '@' '/' DPTR '+' A          { add_operand(OperandKind::AtAAltDptr, @1); }
        | '@' A '+' PC                { add_operand(OperandKind::AtAPc, @1); }
        | '@' PC '+' A                { add_operand(OperandKind::AtAPc, @1); }
        | '@' DPTR step               { add_operand(OperandKind::AtDptrStep, @1); }
        | '@' '/' DPTR step           { add_operand(OperandKind::AtAltDptrStep, @1); }
        | '@' A '+' DPTR step         { add_operand(OperandKind::AtADptrStep, @1); }
        | '@' A '+' '/' DPTR step     { add_operand(OperandKind::AtAAltDptrStep, @1); }
        ;

step    : '+' '+'
        | '-' '-'
        ;

expr    : expr OR expr                { $$ = binary(BinaryOp::Or, $1, $3, @2); }
        | expr XOR expr               { $$ = binary(BinaryOp::Xor, $1, $3, @2); }
        | expr AND expr               { $$ = binary(BinaryOp::And, $1, $3, @2); }
        | expr '|' expr               { $$ = binary(BinaryOp::Or, $1, $3, @2); }
        | expr '^' expr               { $$ = binary(BinaryOp::Xor, $1, $3, @2); }
        | expr '&' expr               { $$ = binary(BinaryOp::And, $1, $3, @2); }
        | expr '=' expr               { $$ = binary(BinaryOp::Eq, $1, $3, @2); }
        | expr EQ expr                { $$ = binary(BinaryOp::Eq, $1, $3, @2); }
        | expr NE expr                { $$ = binary(BinaryOp::Ne, $1, $3, @2); }
        | expr '<' expr               { $$ = binary(BinaryOp::Lt, $1, $3, @2); }
        | expr LT expr                { $$ = binary(BinaryOp::Lt, $1, $3, @2); }
        | expr '>' expr               { $$ = binary(BinaryOp::Gt, $1, $3, @2); }
        | expr GT expr                { $$ = binary(BinaryOp::Gt, $1, $3, @2); }
        | expr LE expr                { $$ = binary(BinaryOp::Le, $1, $3, @2); }
        | expr GE expr                { $$ = binary(BinaryOp::Ge, $1, $3, @2); }
        | expr '+' expr               { $$ = binary(BinaryOp::Add, $1, $3, @2); }
        | expr '-' expr               { $$ = binary(BinaryOp::Sub, $1, $3, @2); }
        | expr SHL expr               { $$ = binary(BinaryOp::Shl, $1, $3, @2); }
        | expr SHR expr               { $$ = binary(BinaryOp::Shr, $1, $3, @2); }
        | expr '*' expr               { $$ = binary(BinaryOp::Mul, $1, $3, @2); }
        | expr '/' expr               { $$ = binary(BinaryOp::Div, $1, $3, @2); }
        | expr '%' expr               { $$ = binary(BinaryOp::Mod, $1, $3, @2); }
        | expr MOD expr               { $$ = binary(BinaryOp::Mod, $1, $3, @2); }
        | expr '.' expr               { $$ = bit_address($1, $3, @3); }
        | '-' expr %prec NOT          { $$ = unary(UnaryOp::Neg, $2); }
        | '+' expr %prec NOT          { $$ = unary(UnaryOp::Plus, $2); }
        | '~' expr                    { $$ = unary(UnaryOp::Not, $2); }
        | NOT expr                    { $$ = unary(UnaryOp::Not, $2); }
        | LOW expr                    { $$ = unary(UnaryOp::Low, $2); }
        | HIGH expr                   { $$ = unary(UnaryOp::High, $2); }
        | '(' expr ')'                { $$ = $2; }
        | NUMBER                      { $$ = {$1, ST_NUMBER}; }
        | SYMBOL                      { $$ = symbol_value($1, @1); }
        | '$'                         { $$ = {counter(), segment_type(assembler->segment)}; }
        | PC                          { $$ = {assembler->seg_pc[PC_CSEG], ST_CODE}; }
        | AREG                        { $$ = register_address($1); }
        ;

%%

const char* token_name(int token) {
  return yysymbol_name(YYTRANSLATE(token));
}

namespace {

Symbol* plain_expression_symbol = nullptr;
SourceLocation plain_expression_at = {};

bool same_location(const SourceLocation& a, const SourceLocation& b) {
  return a.first_line == b.first_line && a.first_column == b.first_column && a.last_line == b.last_line &&
         a.last_column == b.last_column;
}

void report(const Diagnostic& diagnostic, const SourceLocation& statement) {
  const SourceLocation& at =
      diagnostic.operand >= 0 && diagnostic.operand < static_cast<int>(operand_locations.size())
          ? operand_locations[diagnostic.operand]
          : statement;
  if (!diagnostic.warning) {
    do_err(diagnostic.text.c_str(), at, diagnostic.number, diagnostic.pass_mask);
    return;
  }
  bool in_pass = (pass == 0 && (diagnostic.pass_mask & PASS1)) || (pass == 1 && (diagnostic.pass_mask & PASS2));
  if (in_pass) warn("%s", diagnostic.text.c_str());
}

// Pass 2: the instruction's bytes go into the code image at its address.
void write_code(const Encoding& encoding, int32_t address, const SourceLocation& at) {
  set_addr(address);
  bool overlap = false;
  bool outside = false;
  for (uint8_t byte : encoding.code()) {
    WriteResult result = set_byte(byte);
    overlap |= result == WriteResult::overlap;
    outside |= result == WriteResult::outside;
  }
  assembler->seg_used[PC_CSEG] += encoding.length;
  if (assembler->debug_info) add_line(currfile ? currfile : "", lineno, address);
  if (overlap) do_err("Address overlaps", at, 0, PASS2);
  if (outside) do_err(outside_code_message, at, 0, PASS2);
}

char* append_item(char* list, const char* text, size_t length) {
  size_t old_length = list ? strlen(list) : 0;
  auto* joined = static_cast<char*>(realloc(list, old_length + length + 1));
  memcpy(joined + old_length, text, length);
  joined[old_length + length] = 0;
  return joined;
}

char* hex_item(char* list, int32_t value) {
  char text[8];
  snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value) & 0xFFFF);
  return append_item(list, text, 4);
}

}  // namespace

void do_body() {
  if (pass != 0 || in_body) return;
  in_body = 1;
  if (assembler->mod51) define_mod51();
  if (assembler->mod52) define_mod52();
}

namespace {

void end_program(const char* line) {
  body_done = 1;
  do_body();
  do_list(line);
}

// A label takes its value before its own statement is encoded, so that an instruction
// referring to its own label ("x: jmp x") takes the same form in both passes.
Symbol* early_label = nullptr;

// The label's checks run before the rest of the line is listed, so that their
// error blocks stand under the label's own line.
void check_label(Symbol* label, const SourceLocation& at) {
  if (pass != 1) return;
  if (label->line != linenog - 1)
    do_err("Duplicate label", at, 3, PASS2);
  else if (label->value != counter())
    do_err("Synchronization error", at, 40, PASS2);
}

void predefine_label(Symbol* label, const SourceLocation& at) {
  check_label(label, at);
  if (pass != 0 || label->type != ST_UNDEF) return;
  label->type = segment_type(assembler->segment);
  label->value = counter();
  early_label = label;
}

void define_label(Symbol* label, int32_t count) {
  do_body();
  int32_t& location = counter();
  label->def_mode = DEF_FIXED;
  if (pass == 0 && (label->type == ST_UNDEF || label == early_label)) {
    label->type = segment_type(assembler->segment);
    label->value = location;
    label->line = linenog - 1;
  }
  early_label = nullptr;
  location += count;
}

int32_t instruction_count(int32_t count, const SourceLocation& at, int outside_cseg_number) {
  if (body_done) {
    do_err("command past END statement", at, 9, PASS1);
    return 0;
  }
  if (count < 0) {
    do_err("mnemonic only allowed in CSEG", at, outside_cseg_number, PASS1);
    return 0;
  }
  return count;
}

int32_t emit_instruction(int mnemonic, const SourceLocation& at) {
  if (assembler->segment != SEG_CSEG) return -1;
  if (body_done) return 0;
  EncodeContext context;
  context.pass = pass;
  context.pc = assembler->seg_pc[PC_CSEG];
  context.extmem = assembler->extmem != 0;
  context.dptr_mode = assembler->dptr_mode != 0;
  context.device_flags = assembler->device ? assembler->device->flags : 0;
  Encoding encoding = encode_instruction(static_cast<Mnemonic>(mnemonic), operands, context);
  for (const Diagnostic& diagnostic : encoding.diagnostics) report(diagnostic, at);
  list_data = code_column(context.pc, context.extmem, encoding, pass);
  if (pass == 1 && encoding.length > 0) write_code(encoding, context.pc, at);
  return encoding.length;
}

void reference(Symbol* symbol) {
  if (pass == 1 && assembler->list_xref) add_ref(symbol, linenog - 1, 0);
}

Symbol* equ_name(Symbol* symbol, const SourceLocation& at, bool alias) {
  if (symbol->def_mode == DEF_SET) {
    do_err("Attempting to EQU a previously SET symbol", at, 24, PASS1);
    return nullptr;
  }
  if (first_pass() && (alias || symbol->type != ST_UNDEF)) {
    do_err("Duplicate symbol", at, 3, PASS1);
    return nullptr;
  }
  return symbol;
}

Symbol* set_name(Symbol* symbol, const SourceLocation& at) {
  if (symbol->def_mode == DEF_FIXED) {
    do_err("Attempt to SET an EQU symbol", at, 25, PASS1);
    return nullptr;
  }
  return symbol;
}

void define(Symbol* symbol, ExprValue value, uint8_t mode) {
  if (!symbol) return;
  symbol->type = value.type;
  symbol->value = value.value;
  symbol->def_mode = mode;
  symbol->line = linenog - 1;
  if (mode == DEF_SET) reference(symbol);
  do_type(value.value, value.type);
}

void define_typed(Symbol* symbol, ExprValue value, uint8_t type, const Range* range, const SourceLocation& at) {
  if (range && (value.value < range->low || value.value > range->high)) do_err(range->message, at, 5, PASS2);
  define(symbol, {value.value, type}, DEF_FIXED);
}

char* string_item(char* list, char* text) {
  size_t length = strlen(text);
  char* joined = append_item(list, length >= 2 ? text + 1 : text, length >= 2 ? length - 2 : 0);
  free(text);
  return joined;
}

char* symbol_item(char* list, Symbol* symbol, const SourceLocation& at) {
  if (first_pass() && symbol->type == ST_UNDEF) do_err("Undefined symbol", at, 2, PASS1);
  return hex_item(list, symbol->value);
}

char* number_item(char* list, int32_t number) { return hex_item(list, number); }

// Taken once by the operand the expression makes, so no later operand sees it.
const char* plain_symbol(const SourceLocation& at) {
  Symbol* symbol = plain_expression_symbol;
  plain_expression_symbol = nullptr;
  return symbol && same_location(at, plain_expression_at) ? symbol->name : nullptr;
}

void start_operands() {
  operands.clear();
  operand_locations.clear();
  plain_expression_symbol = nullptr;
}

ExprValue symbol_value(Symbol* symbol, const SourceLocation& at) {
  reference(symbol);
  plain_expression_symbol = symbol;
  plain_expression_at = at;
  if (symbol->type != ST_UNDEF) return {symbol->value, symbol->type};
  if (pass == 1) do_err("Undefined symbol", at, 2, PASS2);
  return {0, ST_UNDEF};
}

// Primary controls (token names beginning P_) act only in pass 1, before the first
// body line; there a misplaced one is reported and does nothing.
bool control_acts(int token, const SourceLocation& at) {
  if (token_name(token)[0] != 'P') return true;
  if (!first_pass()) return false;
  if (!in_body) return true;
  do_err("Control preceded by non-control lines", at, 37, PASS1);
  return false;
}

// Controls that set one or two switches to fixed values.
struct SwitchSetting {
  int8_t AssemblerInfo::*field;
  int8_t value;
};

struct SwitchControl {
  int token;
  SwitchSetting first;
  SwitchSetting second;
};

const SwitchControl kSwitchControls[] = {
    {G_COND, {&AssemblerInfo::cond_mode, 1}, {}},
    {G_NOCOND, {&AssemblerInfo::cond_mode, 0}, {}},
    {G_CONDONLY, {&AssemblerInfo::cond_mode, 2}, {}},
    {G_GEN, {&AssemblerInfo::gen_mode, 1}, {}},
    {G_NOGEN, {&AssemblerInfo::gen_mode, 0}, {}},
    {G_GENONLY, {&AssemblerInfo::gen_mode, 2}, {}},
    {G_LIST, {&AssemblerInfo::list_on, 1}, {}},
    {G_NOLIST, {&AssemblerInfo::list_on, 0}, {}},
    {P_MACRO, {&AssemblerInfo::macros_on, 1}, {}},
    {P_NOMACRO, {&AssemblerInfo::macros_on, 0}, {}},
    {P_MOD51, {&AssemblerInfo::mod51, 1}, {}},
    {P_MOD52, {&AssemblerInfo::mod51, 1}, {&AssemblerInfo::mod52, 1}},
    {P_NOMOD51, {&AssemblerInfo::mod51, 0}, {&AssemblerInfo::mod52, 0}},
    {P_NOBUILTIN, {&AssemblerInfo::list_builtin, 0}, {}},
    {P_NOTABS, {}, {}},
    {P_NOPAGING, {&AssemblerInfo::paging, 0}, {}},
    {P_SYMBOLS, {&AssemblerInfo::list_symbols, 1}, {&AssemblerInfo::list_xref, 0}},
    {P_NOSYMBOLS, {&AssemblerInfo::list_symbols, 0}, {}},
    {P_XREF, {&AssemblerInfo::list_xref, 1}, {&AssemblerInfo::list_symbols, 0}},
    {P_NOXREF, {&AssemblerInfo::list_xref, 0}, {}},
    {P_UNIFIED, {&AssemblerInfo::unified, 1}, {}},
};

// Controls of tri-state switches: they change only what the command line left
// free (0 and 1) and warn when it fixed the other way.
struct TriStateControl {
  int token;
  int8_t AssemblerInfo::*field;
  bool on;
  const char* refusal;  // none: refused silently
};

const TriStateControl kTriStateControls[] = {
    {P_OBJECT, &AssemblerInfo::object_file, true, "Control overridden on comand line, $OBJECT ignored"},
    {P_NOOBJECT, &AssemblerInfo::object_file, false, "Control overridden on comand line, $NOOBJECT ignored"},
    {P_PRINT, &AssemblerInfo::list_file, true, "Control overridden on command line, $PRINT ignored"},
    {P_NOPRINT, &AssemblerInfo::list_file, false, "Control overridden on command line, $NOPRINT ignored"},
    {P_PAGING, &AssemblerInfo::paging, true, "Control overridden on command line, $PAGING ignored"},
    {P_DEBUG, &AssemblerInfo::debug_info, true, nullptr},
    {P_NODEBUG, &AssemblerInfo::debug_info, false, nullptr},
};

// The name argument of $OBJECT, $PRINT and $DEBUG, and when it is refused.
struct NameControl {
  int token;
  std::string AssemblerInfo::*name;
  bool refused_only_over_command_line;  // else refused whenever a name is known
  const char* refusal;
};

const NameControl kNameControls[] = {
    {P_OBJECT, &AssemblerInfo::object_name, false, "object file previous defined, ignoring %s\n"},
    {P_PRINT, &AssemblerInfo::list_name, true, "list file specified on command line, ignoring $PRINT(%s)\n"},
    {P_DEBUG, &AssemblerInfo::omf_name, false, "debug file previous defined, ignoring %s\n"},
};

void set_switch(const SwitchSetting& setting) {
  if (setting.field) assembler->*setting.field = setting.value;
}

void set_tri_state(const TriStateControl& control) {
  int8_t& value = assembler->*control.field;
  int8_t from = control.on ? 0 : 1;
  if (value == from)
    value = static_cast<int8_t>(1 - from);
  else if (value == (control.on ? 2 : 3) && control.refusal)
    warn("%s", control.refusal);
}

void apply_switch(int token) {
  for (const SwitchControl& control : kSwitchControls) {
    if (control.token != token) continue;
    set_switch(control.first);
    set_switch(control.second);
    return;
  }
  for (const TriStateControl& control : kTriStateControls)
    if (control.token == token) set_tri_state(control);
}

void switch_control(int token, const SourceLocation& at) {
  if (control_acts(token, at)) apply_switch(token);
}

void name_control(int token, char* name, const SourceLocation& at) {
  if (control_acts(token, at)) {
    apply_switch(token);
    for (const NameControl& control : kNameControls) {
      if (control.token != token) continue;
      std::string& known = assembler->*control.name;
      bool refused = !known.empty() && (!control.refused_only_over_command_line || assembler->list_file == 3);
      if (refused)
        warn(control.refusal, name);
      else
        known = name;
    }
  }
  free(name);
}

void date_control(char* text, const SourceLocation& at) {
  if (control_acts(P_DATE, at)) assembler->date = text ? std::string(text) : local_date();
  free(text);
}

void device_control(char* name, const SourceLocation& at) {
  if (control_acts(P_DEVICE, at)) {
    if (assembler->target_given) {
      warn("Device overridden on command line, $DEVICE ignored");
    } else {
      choose_device(name);
      define_device_symbols();
    }
  }
  free(name);
}

bool incdir_control(char* dir, const SourceLocation& at) {
  bool added = true;
  if (control_acts(P_INCDIR, at)) {
    try {
      OptionTable* options = assembler->options;
      options->owned_texts.push_back(dir);
      options->entries[OPT_INCLUDE].list.push_back(options->owned_texts.back().c_str());
    } catch (const std::bad_alloc&) {
      error("Unable to allocate memory\n");
      added = false;
    }
  }
  free(dir);
  return added;
}

void mapfseg_control(char* text, const SourceLocation& at) {
  if (control_acts(P_MAPFSEG, at)) {
    if (assembler->mapfseg_set == 3) {
      warn("Control overridden on comand line, $MAPFSEG ignored");
    } else {
      assembler->mapfseg_set = 1;
      map_fseg(assembler, text, false);
    }
  }
  free(text);
}

// A page size: the text read as a C integer, 0 when it holds none.
long long page_size(const char* text) { return strtoll(text, nullptr, 0); }

void page_length_control(char* text, const SourceLocation& at) {
  if (control_acts(P_PAGELENGTH, at)) {
    long long length = page_size(text);
    if (length < 12) {
      length = 12;
      warn("Page length must be >= 12");
    }
    assembler->page_length = static_cast<uint16_t>(std::min(length, 65535LL));
  }
  free(text);
}

void page_width_control(char* text, const SourceLocation& at) {
  if (control_acts(P_PAGEWIDTH, at))
    assembler->page_width = static_cast<uint8_t>(std::clamp(page_size(text), 72LL, 255LL));
  free(text);
}

// The next listed line after this one starts a new page.
void eject() {
  if (pass == 1 && list_stream && (assembler->paging & 1)) line_n = assembler->page_length;
}

bool save_listing() {
  auto* saved = new (std::nothrow) SavedListState{assembler->list_on, assembler->gen_mode, assembler->cond_mode,
                                                  assembler->save_stack};
  if (!saved) {
    error("Out of memory!");
    return false;
  }
  assembler->save_stack = saved;
  return true;
}

void restore_listing(const SourceLocation& at) {
  SavedListState* saved = assembler->save_stack;
  if (!saved) {
    do_err("$RESTORE must be preceded by $SAVE!", at, 35, PASS1);
    return;
  }
  assembler->list_on = saved->list_on;
  assembler->gen_mode = saved->gen_mode;
  assembler->cond_mode = saved->cond_mode;
  assembler->save_stack = saved->next;
  delete saved;
}

void list_if(bool listed, const char* line) {
  if (listed)
    do_list(line);
  else
    list_data.clear();
}

void call_macro(Symbol* symbol, MacroArg* args, const SourceLocation& at, const char* line) {
  // Freed also when the expansion ends the run (a line too long for the scanner).
  std::unique_ptr<MacroArg, void (*)(MacroArg*)> owned(args, free_args);
  if (symbol->type != ST_MACRO) {
    do_err("symbol is not a macro!", at, 45, PASS1);
    do_list(line);
    return;
  }
  symbol->line = linenog - 1;
  list_if(assembler->gen_mode != 2, line);
  reference(symbol);
  if ((assembler->macros_on & 1) && expand_macro(symbol, args) && pass == 1) ++mac_level;
}

void leave_macro(const SourceLocation& at, const char* line) {
  list_if(assembler->gen_mode == 1, line);
  if (!exit_macro()) {
    do_err("EXITM outside of a macro", at, 46, PASS1);
    return;
  }
  if (pass == 1 && mac_level > 0) --mac_level;
}

void end_repeat(const char* line) {
  do_list(line);
  if (!(assembler->macros_on & 1)) {
    exit_repeat();
    return;
  }
  if (expand_repeat() && pass == 1) ++mac_level;
}

char* join_text(char* left, char* right) {
  char* joined = append_item(left, right, strlen(right));
  free(right);
  return joined;
}

bool tested_symbol(Symbol* symbol) {
  reference(symbol);
  return symbol->type != ST_UNDEF;
}

int32_t known_value(ExprValue value, const SourceLocation& at) {
  if (first_pass() && value.type == ST_UNDEF) do_err("expression must be known on pass 1", at, 10, PASS1);
  return value.value;
}

void open_block(bool taken, int family, const char* line) {
  list_if(cond_line_listed(), line);
  start_cond(taken, family);
}

void next_block(bool taken, int family, const SourceLocation& at, const char* line) {
  list_if(cond_line_listed(), line);
  next_cond(taken, family, at);
}

void else_block(int family, const SourceLocation& at, const char* line) {
  list_if(cond_line_listed(), line);
  else_cond(family, at);
}

void close_block(int family, const char* line) {
  list_if(cond_line_listed(), line);
  end_cond(family);
}

uint8_t segment_type(int32_t segment) {
  static const uint8_t kTypes[] = {ST_CODE, ST_DATA, ST_EDATA, ST_IDATA, ST_FDATA, ST_XDATA, ST_BIT};
  return kTypes[segment];
}

ExprValue register_address(int32_t reg) {
  if (assembler->banks_used == 0) assembler->banks_used = 1;
  return {assembler->reg_bank * 8 + reg, ST_DATA};
}

}  // namespace

namespace {

bool fdata_at_eram() { return assembler->device && (assembler->device->flags & DeviceFlags::FdataAtEram); }
bool device_has(uint32_t flag) { return assembler->device && (assembler->device->flags & flag); }

// Why a segment cannot be selected on this chip, or none.
const char* missing_segment(int32_t segment) {
  switch (segment) {
    case SEG_XSEG: return device_has(DeviceFlags::NoXseg) ? "XDATA segment not implemented" : nullptr;
    case SEG_ESEG: return assembler->dev_eram_size == 0 ? "EDATA Segment not implemented" : nullptr;
    case SEG_FSEG: return assembler->dev_fdata_size == 0 ? "FDATA segment not implemented" : nullptr;
    default: return nullptr;
  }
}

void select_segment(int32_t segment, const SourceLocation& at) {
  if (const char* missing = missing_segment(segment)) {
    do_err(missing, at, 0, PASS1);
    return;
  }
  assembler->segment = segment;
}

void start_segment_at(int32_t segment, int32_t address) {
  assembler->segment = segment;
  int index = seg_index(segment);
  assembler->seg_pc[index] = assembler->seg_base[index] = address;
}

// The FSEG upper limit (AT and ORG): only on chips with an ERAM size; where flash
// data sits at the ERAM size it is the end of the flash data above that base.
bool fdata_above_limit(int32_t value) {
  if (assembler->dev_eram_size == 0) return false;
  int64_t end = assembler->dev_fdata_size;
  if (fdata_at_eram()) end += assembler->dev_eram_size;
  return value >= end;
}

bool code_above_limit(int32_t value) {
  return device_has(DeviceFlags::CodeLimited) && value >= assembler->dev_code_size;
}

// An AT value that is still undefined: the message of this pass, or none in pass 2.
void unknown_at(ExprValue value, const SourceLocation& at, const char* pass2_message, int pass2_number) {
  if (value.type != ST_UNDEF) return;
  if (first_pass())
    do_err("expression must be known on pass 1", at, 10, PASS1);
  else if (pass2_message)
    do_err(pass2_message, at, pass2_number, PASS2);
}

void segment_at(int32_t segment, ExprValue value, const SourceLocation& at) {
  do_type(value.value, value.type);
  int32_t v = value.value;
  switch (segment) {
    case SEG_CSEG:
      unknown_at(value, at, "expression not defined", 13);
      if (code_above_limit(v)) do_err("CODE segment above limit", at, 28, PASS1);
      start_segment_at(segment, v);
      set_addr(v);
      return;
    case SEG_DSEG:
      if (v > 0x7F) do_err("DATA segment above limit", at, 28, PASS1);
      unknown_at(value, at, nullptr, 0);
      start_segment_at(segment, v & 0x7F);
      return;
    case SEG_ISEG:
      if (v > 0xFF)
        do_err("IDATA segment above limit", at, 28, PASS1);
      else if (v >= assembler->dev_ram_size)
        do_err("IDATA Segment above limit", at, 28, PASS1);
      unknown_at(value, at, nullptr, 0);
      start_segment_at(segment, v & 0xFF);
      return;
    case SEG_BSEG:
      if (v > 0x7F) do_err("BIT segment above limit", at, 28, PASS1);
      unknown_at(value, at, "expression not defined", 13);
      start_segment_at(segment, v & 0x7F);
      return;
    case SEG_XSEG:
      if (const char* missing = missing_segment(segment)) {
        do_err(missing, at, 0, PASS1);
        return;
      }
      assembler->segment = segment;
      unknown_at(value, at, "expression undefined", 10);
      if (value.type != ST_UNDEF) start_segment_at(segment, v);
      return;
    case SEG_ESEG:
      unknown_at(value, at, nullptr, 0);
      if (assembler->dev_eram_size == 0) {
        do_err("EDATA segment not implemented", at, 0, PASS1);
        return;
      }
      if (v >= assembler->dev_eram_size) do_err("EDATA segment above limit", at, 28, PASS1);
      start_segment_at(segment, v);
      return;
    case SEG_FSEG:
      assembler->segment = segment;
      unknown_at(value, at, nullptr, 0);
      if (assembler->dev_fdata_size == 0)
        do_err("FDATA segment not implemented", at, 0, PASS1);
      else if (fdata_above_limit(v))
        do_err("FDATA segment above limit", at, 28, PASS1);
      else if (fdata_at_eram() && v < assembler->dev_eram_size)
        do_err("FDATA segment below base", at, 28, PASS1);
      start_segment_at(segment, v);
      set_daddr(v);
      return;
    default: return;
  }
}

// The upper limit ORG must stay below in the current segment, or none.
const char* org_above_limit(int32_t segment, int32_t v) {
  switch (segment) {
    case SEG_CSEG: return code_above_limit(v) ? "CODE segment above limit" : nullptr;
    case SEG_DSEG: return v >= 0x80 ? "DATA segment above limit" : nullptr;
    case SEG_ESEG: return v >= assembler->dev_eram_size ? "EDATA Segment above limit" : nullptr;
    case SEG_ISEG: return v >= assembler->dev_ram_size ? "IDATA Segment above limit" : nullptr;
    case SEG_FSEG: return fdata_above_limit(v) ? "FDATA segment above limit" : nullptr;
    default: return nullptr;
  }
}

void org(ExprValue value, const SourceLocation& at) {
  do_type(value.value, value.type);
  if (value.type == ST_UNDEF) {
    if (first_pass())
      do_err("Address must be known on pass 1", at, 10, PASS1);
    else
      do_err("expression undefined", at, 10, PASS2);
    return;
  }
  int32_t segment = assembler->segment;
  const char* fault = org_above_limit(segment, value.value);
  if (!fault && value.value < assembler->seg_base[seg_index(segment)]) fault = "Address below segment base";
  if (fault) {
    do_err(fault, at, 28, PASS1);
    return;
  }
  counter() = value.value;
  if (segment == SEG_CSEG) set_addr(value.value);
  if (segment == SEG_FSEG) set_daddr(value.value);
}

void using_bank(ExprValue value, const SourceLocation& at) {
  if (value.type == ST_UNDEF)
    do_err("USING must be known in pass 1!", at, 34, PASS1);
  else if (value.value < 0 || value.value > 3)
    do_err("USING must be between 0-3 !", at, 34, PASS1);
  assembler->reg_bank = value.value & 3;
  assembler->banks_used |= 1 << assembler->reg_bank;
}

void name_module(Symbol* symbol) {
  if (!first_pass()) return;
  if (!assembler->module_name.empty()) {
    error("Module name already defined!");
    return;
  }
  assembler->module_name = symbol->name;
  symbol->line = linenog - 1;
}

// DB and DW place bytes only in the segments that have an image.
bool data_segment() { return assembler->segment == SEG_CSEG || assembler->segment == SEG_FSEG; }

// The image of the current segment starts at its location counter.
void start_data() {
  if (assembler->segment == SEG_CSEG) set_addr(counter());
  if (assembler->segment == SEG_FSEG) set_daddr(counter());
}

int32_t data_count(int32_t count, const char* refusal, const SourceLocation& at) {
  if (data_segment()) return count;
  do_err(refusal, at, 30, PASS1);
  return 0;
}

// Counts the bytes in the current segment's usage and, in pass 2, writes them
// at the image address; what the image refused is reported once per item.
void put_data(const std::string& bytes, const SourceLocation& at, bool report_overlap) {
  bool code = assembler->segment == SEG_CSEG;
  assembler->seg_used[code ? PC_CSEG : PC_FSEG] += static_cast<int32_t>(bytes.size());
  if (first_pass()) return;
  bool overlap = false;
  bool outside = false;
  for (char byte : bytes) {
    WriteResult result = code ? set_byte(static_cast<uint8_t>(byte)) : set_dbyte(static_cast<uint8_t>(byte));
    overlap |= result == WriteResult::overlap;
    outside |= result == WriteResult::outside;
  }
  if (outside)
    do_err(code ? outside_code_message : "Address outside flash data memory", at, 0, PASS2);
  else if (overlap && report_overlap)
    do_err("Address overlaps", at, 40, PASS2);
}

int32_t data_byte(ExprValue value, const SourceLocation& at) {
  if (!data_segment()) return 0;
  if (!first_pass() && value.type == ST_UNDEF)
    do_err("Expression is undefined", at, 13, PASS2);
  else if (value.value > 255 || value.value < -128)
    do_err("Expression greater than 8-bits", at, 32, PASS2);
  put_data(std::string(1, static_cast<char>(value.value)), at, true);
  return 1;
}

int32_t data_string(char* text, const SourceLocation& at) {
  std::string bytes(text);
  free(text);
  bytes = bytes.size() >= 2 ? bytes.substr(1, bytes.size() - 2) : std::string();
  if (!data_segment()) return 0;
  put_data(bytes, at, true);
  return static_cast<int32_t>(bytes.size());
}

int32_t data_word(ExprValue value, const SourceLocation& at) {
  if (!data_segment()) return 0;
  if (!first_pass()) {
    if (value.type == ST_UNDEF)
      do_err("Expression is undefined", at, 13, PASS2);
    else if (value.value > 0xFFFF || value.value < -32768)
      warn("Expression greater than 16-bits");
  }
  char bytes[2] = {static_cast<char>(value.value >> 8), static_cast<char>(value.value)};
  put_data(std::string(bytes, 2), at, false);
  return 2;
}

int32_t word_string(char* text, const SourceLocation& at) {
  free(text);
  do_err("Character strings not allowed", at, 31, PASS1);
  return 0;
}

bool wide_segment(int32_t segment) {
  return segment == SEG_CSEG || segment == SEG_ESEG || segment == SEG_FSEG || segment == SEG_XSEG;
}

int32_t reserve(ExprValue size, const SourceLocation& at, bool bits) {
  int32_t segment = assembler->segment;
  if (bits != (segment == SEG_BSEG)) {
    do_err(bits ? "DBIT only allowed in BSEG!" : "DS not allowed in BSEG!", at, 30, PASS1);
    return 0;
  }
  assembler->seg_used[seg_index(segment)] += size.value;
  do_segmnt(counter(), size.value, size.type, wide_segment(segment));
  return size.value;
}

}  // namespace

uint8_t compType(uint8_t left, uint8_t right, bool additive) {
  if (left == ST_UNDEF || right == ST_UNDEF) return ST_UNDEF;
  if (!additive) return ST_NUMBER;
  if (left == right) return left;
  if (left == ST_NUMBER) return right;
  if (right == ST_NUMBER) return left;
  return ST_NUMBER;
}

namespace {

int32_t wrap(uint32_t value) { return static_cast<int32_t>(value); }
int32_t truth(bool value) { return value ? 0xFFFF : 0; }

// Quotient and remainder truncated toward zero; the one quotient that does not
// fit (the smallest value by -1) wraps to itself, with remainder 0.
int32_t quotient(int32_t x, int32_t y) { return (x == INT32_MIN && y == -1) ? INT32_MIN : x / y; }
int32_t remainder_of(int32_t x, int32_t y) { return (x == INT32_MIN && y == -1) ? 0 : x % y; }

}  // namespace

ExprValue binary(BinaryOp op, ExprValue left, ExprValue right, const SourceLocation& at) {
  uint32_t a = static_cast<uint32_t>(left.value);
  uint32_t b = static_cast<uint32_t>(right.value);
  int32_t x = left.value;
  int32_t y = right.value;
  uint8_t type = compType(left.type, right.type, op == BinaryOp::Add || op == BinaryOp::Sub);
  switch (op) {
    case BinaryOp::Or: return {wrap(a | b), type};
    case BinaryOp::Xor: return {wrap(a ^ b), type};
    case BinaryOp::And: return {wrap(a & b), type};
    case BinaryOp::Eq: return {truth(x == y), type};
    case BinaryOp::Ne: return {truth(x != y), type};
    case BinaryOp::Lt: return {truth(x < y), type};
    case BinaryOp::Gt: return {truth(x > y), type};
    case BinaryOp::Le: return {truth(x <= y), type};
    case BinaryOp::Ge: return {truth(x >= y), type};
    case BinaryOp::Add: return {wrap(a + b), type};
    case BinaryOp::Sub: return {wrap(a - b), type};
    case BinaryOp::Shl: return {wrap(a << (b & 31)), type};
    case BinaryOp::Shr: return {x >> (b & 31), type};
    case BinaryOp::Mul: return {wrap(a * b), type};
    case BinaryOp::Div:
    case BinaryOp::Mod:
      if (y == 0) {
        if (right.type != ST_UNDEF || op == BinaryOp::Mod) do_err("Divide by zero", at, 16, PASS2);
        return {0, ST_UNDEF};
      }
      return {op == BinaryOp::Div ? quotient(x, y) : remainder_of(x, y), type};
  }
  return {0, ST_UNDEF};
}

ExprValue unary(UnaryOp op, ExprValue operand) {
  uint32_t a = static_cast<uint32_t>(operand.value);
  switch (op) {
    case UnaryOp::Neg: return {wrap(0u - a), operand.type};
    case UnaryOp::Plus: return operand;
    case UnaryOp::Not: return {wrap(~a), operand.type};
    case UnaryOp::Low: return {wrap(a & 0xFF), operand.type};
    case UnaryOp::High: return {(operand.value >> 8) & 0xFF, operand.type};
  }
  return operand;
}

ExprValue bit_address(ExprValue left, ExprValue right, const SourceLocation& at) {
  uint32_t base = static_cast<uint32_t>(left.value);
  uint32_t bit = static_cast<uint32_t>(right.value);
  int32_t value;
  if (left.value > 0x7F) {
    if (base & 7) do_err("Invalid base address", at, 17, PASS2);
    value = wrap(base + bit);
  } else {
    if (left.value < 0x20 || left.value > 0x2F) do_err("Invalid base address", at, 17, PASS2);
    value = wrap((base - 0x20) * 8 + bit);
  }
  if (right.value < 0 || right.value > 7) do_err("Invalid bit number", at, 17, PASS2);
  return {value, ST_BIT};
}
