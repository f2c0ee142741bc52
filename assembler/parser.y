%code requires {
#include <cstdint>

#include "error.h"
#include "expression.h"
#include "macro.h"
#include "symbol.h"

#define YYLTYPE SourceLocation
#define YYLTYPE_IS_DECLARED 1
#define YYLTYPE_IS_TRIVIAL 1
}

%code provides {
// The grammar's name of a token code (as its syntax messages name it).
const char* token_name(int token);
}

%code {
// The statement grammar of the assembler: lines, labels, location counters,
// expressions and the name positions of definitions. The actions are calls into
// the units of the statements (statements.cpp), directives (directives.cpp),
// controls (controls.cpp) and expressions (expression.cpp), which work on the one
// context of the run.
#include <cstdlib>

#include "cond.h"
#include "context.h"
#include "controls.h"
#include "directives.h"
#include "listing.h"
#include "statements.h"

#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
// What the parser takes beyond its first stack is the run's (parser_memory.h).
#define YYMALLOC(size) ctx.parser_memory.take(size)
#define YYFREE(block) ctx.parser_memory.give_back(block)

// After an operand that no rule accepts, the statement's recovery says what goes: the
// token that showed the fault, and with it the rest of the line. The line's end never
// goes (it ends the statement), nor junk after a complete instruction (the trailer rule
// reports it).
#define RECOVER_FROM_BAD_OPERAND(recovery)                                    \
  if (yychar > YYEOF && yychar != EOL && (recovery) != Recovery::Junk) {     \
    yydestruct("Recovery: dropping", YYTRANSLATE(yychar), &yylval, &yylloc, ctx); \
    yyclearin;                                                                \
    if ((recovery) == Recovery::NextLine) seek_eol(ctx);                      \
  }
}

%define api.pure full
%define parse.error verbose
%locations
%parse-param {AsmContext& ctx}
%lex-param {AsmContext& ctx}

%union {
  ExprValue val;
  int32_t count;
  int32_t num;
  int opc;
  Symbol* sym;
  std::string* str;          // owned: texts carry their length, NUL bytes included
  const std::string* line;   // the scanner's kept line, listed by the line's action
  TextList* texts;
}

%token <num> NUMBER
%token <sym> SYMBOL SYMB_A SYMB_R
%token <num> REG
%token <line> EOL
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
%type <texts> margs marglist mparams mparamlist
%type <num> blank

%destructor { delete $$; } STRING strlist marg piece ctrlstr
%destructor { delete $$; } margs marglist mparams mparamlist

%%

program : line
        | program line
        ;

line    : FATAL                       { YYABORT; }
        | END EOL                     { end_program(ctx, *$2); }
        | '.' END EOL                 { end_program(ctx, *$3); }
        | definition EOL              { body_line(ctx, *$2); }
        | directive1 EOL              { body_line(ctx, *$2); }
        | '.' directive1 EOL          { body_line(ctx, *$3); }
        | C_ERR strlist EOL           { error_line(ctx, $2, @2, *$3); }
        | C_WARN strlist EOL          { warning_line(ctx, $2, *$3); }
        | C_MESG strlist EOL          { message_line(ctx, $2, *$3); }
        | C_PRAGMA strlist EOL        { pragma_line(ctx, $2, *$3); }
        | C_UNDEF SYMBOL EOL          { undefine_line(ctx, $2, *$3); }
        | controls EOL                { do_list(ctx, *$2); }
        | '$' error EOL               { faulty_line(ctx, "Illegal control statement", @1, 37, *$3); }
        | SYMBOL error EOL            { faulty_symbol_line(ctx, $1, @1, *$3); }
        | MACRO error EOL             { faulty_line(ctx, "Illegal or missing macro name", @1, 45, *$3); }
        | LOCAL error EOL             { faulty_line(ctx, "LOCAL instruction outside macro!", @1, 47, *$3); }
        | SYMBOL MACRO mparams EOL    { macro_line(ctx, $1, $3, @1, *$4); }
        | ENDM EOL                    { end_macro_line(ctx, @1, *$2); }
        | EXITM EOL                   { leave_macro(ctx, @1, *$2); }
        | ENDR EOL                    { end_repeat(ctx, *$2); }
        | conditional
        | undefsym ':' { predefine_label(ctx, $1, @1); } linerest { define_label(ctx, $1, $4); }
        | linerest                    { advance_counter(ctx, $1); }
        ;

linerest: instr EOL                   { $$ = instruction_line(ctx, $1, @1, *$2); }
        | instr error EOL             { $$ = instruction_with_trailer(ctx, $1, @1, @2, *$3); }
        | mnemonic EOL                { $$ = instruction_line(ctx, emit_instruction(ctx, $1, @1), @1, *$2); }
        | mnemonic error EOL          { $$ = mnemonic_with_trailer(ctx, $1, @1, @2, *$3); }
        | error EOL                   { $$ = faulty_line(ctx, "Illegal assembly line", @1, 8, *$2); }
        | SYMBOL margs EOL            { $$ = call_macro(ctx, $1, $2, @1, *$3); }
        | REPT expr EOL               { $$ = repeat_line(ctx, $2, @2, *$3); }
        | directive2 EOL              { $$ = data_line(ctx, $1, *$2); }
        | '.' directive2 EOL          { $$ = data_line(ctx, $2, *$3); }
        | directive3 EOL              { $$ = reservation_line(ctx, $1, *$2); }
        | '.' directive3 EOL          { $$ = reservation_line(ctx, $2, *$3); }
        | EOL                         { $$ = empty_line(ctx, *$1); }
        ;

controls: control
        | controls control
        ;

control : switch_control              { switch_control(ctx, $1, @1); }
        | P_MACRO '(' STRING ')'      { macro_control(ctx, $3, @1); }
        | P_OBJECT '(' STRING ')'     { name_control(ctx, P_OBJECT, $3, @1); }
        | P_PRINT '(' STRING ')'      { name_control(ctx, P_PRINT, $3, @1); }
        | P_DEBUG '(' ctrlstr ')'     { name_control(ctx, P_DEBUG, $3, @1); }
        | P_DATE                      { date_control(ctx, nullptr, @1); }
        | P_DATE '(' ')'              { date_control(ctx, nullptr, @1); }
        | P_DATE '(' ctrlstr ')'      { date_control(ctx, $3, @1); }
        | P_DEVICE '(' STRING ')'     { device_control(ctx, $3, @1); }
        | P_INCDIR '(' STRING ')'     { if (!incdir_control(ctx, $3, @1)) YYABORT; }
        | P_MAPFSEG '(' STRING ')'    { mapfseg_control(ctx, $3, @1); }
        | P_PAGELENGTH '(' STRING ')' { page_length_control(ctx, $3, @1); }
        | P_PAGEWIDTH '(' STRING ')'  { page_width_control(ctx, $3, @1); }
        | G_EJECT                     { eject(ctx); }
        | G_ERROR '(' ctrlstr ')'     { error_control(ctx, $3, @3); }
        | G_WARNING '(' ctrlstr ')'   { warning_control(ctx, $3); }
        | G_MESSAGE '(' ctrlstr ')'   { message_control(ctx, $3); }
        | G_SAVE                      { if (!save_listing(ctx)) YYABORT; }
        | G_RESTORE                   { restore_listing(ctx, @1); }
        | G_TITLE '(' ctrlstr ')'     { title_control(ctx, $3); }
        | G_JUNK                      { do_err(ctx, "Illegal control statement", @1, 37, PASS1); }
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

mparamlist: STRING                    { $$ = add_param(ctx, nullptr, $1, @1); }
        | mparamlist ',' STRING       { $$ = add_param(ctx, $1, $3, @3); }
        ;

margs   : %empty                      { $$ = nullptr; }
        | marglist                    { $$ = $1; }
        ;

/* Every extra comma adds an empty argument. */
marglist: marg                        { $$ = add_arg($1, nullptr); }
        | ',' marglist                { $$ = add_arg(nullptr, $2); }
        | marg ',' marglist           { $$ = add_arg($1, $3); }
        ;

marg    : piece                       { $$ = $1; }
        | marg piece                  { $$ = join_text($1, $2); }
        | marg '&' piece              { $$ = join_text($1, $3); }
        ;

piece   : STRING                      { $$ = $1; }
        | '%' expr %prec ARG_PIECE    { $$ = arg_number($2.value); }
        ;

conditional: IF expr EOL              { open_block(ctx, $2.value != 0, COND_PLAIN, *$3); }
        | IFN expr EOL                { open_block(ctx, $2.value == 0, COND_PLAIN, *$3); }
        | IFB blank EOL               { open_block(ctx, $2, COND_PLAIN, *$3); }
        | IFNB blank EOL              { open_block(ctx, !$2, COND_PLAIN, *$3); }
        | IFDEF SYMBOL EOL            { open_block(ctx, tested_symbol(ctx, $2), COND_PLAIN, *$3); }
        | IFNDEF SYMBOL EOL           { open_block(ctx, !tested_symbol(ctx, $2), COND_PLAIN, *$3); }
        | C_IF expr EOL               { open_block(ctx, $2.value != 0, COND_HASH, *$3); }
        | C_IFDEF SYMBOL EOL          { open_block(ctx, tested_symbol(ctx, $2), COND_HASH, *$3); }
        | C_IFNDEF SYMBOL EOL         { open_block(ctx, !tested_symbol(ctx, $2), COND_HASH, *$3); }
        | D_IF expr EOL               { open_block(ctx, $2.value != 0, COND_DOT, *$3); }
        | ELSEIF expr EOL             { next_block(ctx, known_value(ctx, $2, @2) != 0, COND_PLAIN, @1, *$3); }
        | ELSEIFN expr EOL            { next_block(ctx, known_value(ctx, $2, @2) == 0, COND_PLAIN, @1, *$3); }
        | ELSEIFB blank EOL           { next_block(ctx, $2, COND_PLAIN, @1, *$3); }
        | ELSEIFNB blank EOL          { next_block(ctx, !$2, COND_PLAIN, @1, *$3); }
        | ELSEIFDEF SYMBOL EOL        { next_block(ctx, tested_symbol(ctx, $2), COND_PLAIN, @1, *$3); }
        | ELSEIFNDEF SYMBOL EOL       { next_block(ctx, !tested_symbol(ctx, $2), COND_PLAIN, @1, *$3); }
        | C_ELIF expr EOL             { next_block(ctx, known_value(ctx, $2, @2) != 0, COND_HASH, @1, *$3); }
        | ELSE EOL                    { else_block(ctx, COND_PLAIN, @1, *$2); }
        | C_ELSE EOL                  { else_block(ctx, COND_HASH, @1, *$2); }
        | D_ELSE EOL                  { else_block(ctx, COND_DOT, @1, *$2); }
        | ENDIF EOL                   { close_block(ctx, COND_PLAIN, *$2); }
        | C_ENDIF EOL                 { close_block(ctx, COND_HASH, *$2); }
        | D_ENDIF EOL                 { close_block(ctx, COND_DOT, *$2); }
        ;

/* True for a blank test with nothing between the brackets. */
blank   : '<' STRING '>'              { delete $2; $$ = 0; }
        | '<' '>'                     { $$ = 1; }
        ;

definition: equsym EQU defexpr          { define(ctx, $1, $3, DEF_FIXED); }
        | '.' EQU equsym ',' defexpr    { define(ctx, $3, $5, DEF_FIXED); }
        | '.' EQU equsym '=' defexpr    { define(ctx, $3, $5, DEF_FIXED); }
        | C_DEFINE equsym defexpr       { define(ctx, $2, $3, DEF_FIXED); }
        | D_DEFINE equsym defexpr       { define(ctx, $2, $3, DEF_FIXED); }
        | setsym SET defexpr            { define(ctx, $1, $3, DEF_SET); }
        | '.' SET setsym ',' defexpr    { define(ctx, $3, $5, DEF_SET); }
        | '.' SET setsym '=' defexpr    { define(ctx, $3, $5, DEF_SET); }
        | undefsym BIT expr             { define_typed(ctx, $1, $3, ST_BIT, nullptr, @3); }
        | undefsym CODE expr            { define_typed(ctx, $1, $3, ST_CODE, nullptr, @3); }
        | undefsym DATA expr            { define_typed(ctx, $1, $3, ST_DATA, &kDataRange, @3); }
        | undefsym EDATA expr           { define_typed(ctx, $1, $3, ST_EDATA, nullptr, @3); }
        | undefsym FDATA expr           { define_typed(ctx, $1, $3, ST_FDATA, nullptr, @3); }
        | undefsym IDATA expr           { define_typed(ctx, $1, $3, ST_IDATA, &kIdataRange, @3); }
        | undefsym XDATA expr           { define_typed(ctx, $1, $3, ST_XDATA, nullptr, @3); }
        | undefsym SFR expr             { define_typed(ctx, $1, $3, ST_DATA, &kSfrRange, @3); }
        | SFR undefsym '=' expr         { define_typed(ctx, $2, $4, ST_DATA, &kSfrRange, @4); }
        | FLAG undefsym ',' expr        { define_typed(ctx, $2, $4, ST_BIT, nullptr, @4); }
        ;

directive1: CSEG                      { select_segment(ctx, SEG_CSEG, @1); }
        | DSEG                        { select_segment(ctx, SEG_DSEG, @1); }
        | ESEG                        { select_segment(ctx, SEG_ESEG, @1); }
        | ISEG                        { select_segment(ctx, SEG_ISEG, @1); }
        | FSEG                        { select_segment(ctx, SEG_FSEG, @1); }
        | XSEG                        { select_segment(ctx, SEG_XSEG, @1); }
        | BSEG                        { select_segment(ctx, SEG_BSEG, @1); }
        | CSEG AT expr                { segment_at(ctx, SEG_CSEG, $3, @3); }
        | DSEG AT expr                { segment_at(ctx, SEG_DSEG, $3, @3); }
        | ESEG AT expr                { segment_at(ctx, SEG_ESEG, $3, @3); }
        | ISEG AT expr                { segment_at(ctx, SEG_ISEG, $3, @3); }
        | FSEG AT expr                { segment_at(ctx, SEG_FSEG, $3, @3); }
        | XSEG AT expr                { segment_at(ctx, SEG_XSEG, $3, @3); }
        | BSEG AT expr                { segment_at(ctx, SEG_BSEG, $3, @3); }
        | ORG expr                    { org(ctx, $2, @2); }
        | USING expr                  { using_bank(ctx, $2, @2); }
        | NAME SYMBOL                 { name_module(ctx, $2); }
        ;

directive2: db_start bytelist         { $$ = data_count(ctx, $2, "DB not allowed in this segment!", @1); }
        | dw_start wordlist           { $$ = data_count(ctx, $2, "DW not allowed in this segment!", @1); }
        ;

db_start: DB                          { start_data(ctx); }
        ;

dw_start: DW                          { start_data(ctx); }
        ;

bytelist: byteitem                    { $$ = $1; }
        | bytelist ',' byteitem       { $$ = $1 + $3; }
        ;

byteitem: expr                        { $$ = data_byte(ctx, $1, @1); }
        | STRING                      { $$ = data_string(ctx, $1, @1); }
        | error                       { $$ = faulty_item(ctx, "Invalid expression", @1, 10); }
        ;

wordlist: expr %prec L_XOR            { $$ = data_word(ctx, $1, @1); }
        | STRING                      { $$ = word_string(ctx, $1, @1); }
        | wordlist ',' expr %prec L_XOR { $$ = $1 + data_word(ctx, $3, @3); }
        | wordlist ',' STRING         { $$ = $1 + word_string(ctx, $3, @3); }
        | wordlist expr %prec L_XOR   { $$ = $1 + faulty_item(ctx, "Expected a COMMA delimiter", @2, 22); }
        ;

directive3: DS expr                   { $$ = reserve(ctx, $2, @1, false); }
        | DBIT expr                   { $$ = reserve(ctx, $2, @1, true); }
        ;

undefsym: SYMBOL                      { $$ = new_name(ctx, $1, @1); }
        ;

equsym  : SYMBOL                      { $$ = equ_name(ctx, $1, @1, false); }
        | SYMB_A                      { $$ = equ_name(ctx, $1, @1, true); }
        | SYMB_R                      { $$ = equ_name(ctx, $1, @1, true); }
        ;

setsym  : SYMBOL                      { $$ = set_name(ctx, $1, @1); }
        | SYMB_A                      { $$ = set_name(ctx, $1, @1); }
        | SYMB_R                      { $$ = set_name(ctx, $1, @1); }
        ;

defexpr : expr                        { $$ = $1; }
        | REG                         { $$ = {$1, ST_REG}; }
        | SYMB_R                      { $$ = {$1->value, ST_REG}; }
        | A                           { $$ = {0, ST_A}; }
        | SYMB_A                      { $$ = {0, ST_A}; }
        ;

strlist : STRING                      { $$ = string_item(nullptr, $1); }
        | SYMBOL                      { $$ = symbol_item(ctx, nullptr, $1, @1); }
        | NUMBER                      { $$ = number_item(nullptr, $1); }
        | strlist STRING              { $$ = string_item($1, $2); }
        | strlist SYMBOL              { $$ = symbol_item(ctx, $1, $2, @2); }
        | strlist NUMBER              { $$ = number_item($1, $2); }
        ;

/* A bare mnemonic is a linerest of its own: a state that reduced it by default would
   never see the error its bad first operand raises. */
instr   : mnemonic operands           { $$ = emit_instruction(ctx, $1, @1); }
        | mnemonic operands ',' error {
                                        BrokenInstruction broken =
                                            emit_broken_instruction(ctx, $1, @1, @3, yychar == EOL);
                                        $$ = broken.count;
                                        RECOVER_FROM_BAD_OPERAND(broken.recovery);
                                      }
        ;

mnemonic: mnemonic_token              { $$ = start_operands(ctx, $1); }
        ;

mnemonic_token: ACALL | ADD | ADDC | AJMP | ANL | ASR | BRK | CALL | CJNE | CLR | CPL | DA | DEC | DIV | DJNZ
        | ECALL | EJMP | ERET | INC | JB | JBC | JC | JMP | JNB | JNC | JNZ | JZ | LCALL | LJMP | LSL | MAC
        | MOV | MOVC | MOVX | MUL | NOP | ORL | POP | PUSH | RET | RETI | RL | RLC | RR | RRC | SETB | SJMP
        | SUBB | SWAP | XCH | XCHD | XRL
        ;

operands: operand
        | operands ',' operand
        ;

operand : A                           { add_operand(ctx, OperandKind::A, @1); }
        | SYMB_A                      { add_operand(ctx, OperandKind::A, @1); }
        | AB                          { add_operand(ctx, OperandKind::AB, @1); }
        | C                           { add_operand(ctx, OperandKind::C, @1); }
        | M                           { add_operand(ctx, OperandKind::M, @1); }
        | DPTR                        { add_operand(ctx, OperandKind::Dptr, @1); }
        | '/' DPTR                    { add_operand(ctx, OperandKind::AltDptr, @1); }
        | REG                         { add_operand(ctx, OperandKind::Reg, @1, {$1, ST_REG}); }
        | SYMB_R                      { add_operand(ctx, OperandKind::Reg, @1, {$1->value, ST_REG}); }
        | '@' REG                     { add_operand(ctx, OperandKind::IndReg, @1, {$2, ST_REG}); }
        | '@' SYMB_R                  { add_operand(ctx, OperandKind::IndReg, @1, {$2->value, ST_REG}); }
        | expr                        { add_expression_operand(ctx, @1, $1); }
        | '#' expr                    { add_operand(ctx, OperandKind::Imm, @1, $2); }
        | '/' expr                    { add_operand(ctx, OperandKind::NotBit, @1, $2); }
        | '!' expr                    { add_operand(ctx, OperandKind::NotBit, @1, $2); }
        | '@' DPTR                    { add_operand(ctx, OperandKind::AtDptr, @1); }
        | '@' '/' DPTR                { add_operand(ctx, OperandKind::AtAltDptr, @1); }
        | '@' A '+' DPTR              { add_operand(ctx, OperandKind::AtADptr, @1); }
        | '@' DPTR '+' A              { add_operand(ctx, OperandKind::AtADptr, @1); }
        | '@' A '+' '/' DPTR          { add_operand(ctx, OperandKind::AtAAltDptr, @1); }
        | '@' '/' DPTR '+' A          { add_operand(ctx, OperandKind::AtAAltDptr, @1); }
        | '@' A '+' PC                { add_operand(ctx, OperandKind::AtAPc, @1); }
        | '@' PC '+' A                { add_operand(ctx, OperandKind::AtAPc, @1); }
        | '@' DPTR step               { add_operand(ctx, OperandKind::AtDptrStep, @1); }
        | '@' '/' DPTR step           { add_operand(ctx, OperandKind::AtAltDptrStep, @1); }
        | '@' A '+' DPTR step         { add_operand(ctx, OperandKind::AtADptrStep, @1); }
        | '@' A '+' '/' DPTR step     { add_operand(ctx, OperandKind::AtAAltDptrStep, @1); }
        ;

step    : '+' '+'
        | '-' '-'
        ;

expr    : expr OR expr                { $$ = binary(ctx, BinaryOp::Or, $1, $3, @2); }
        | expr XOR expr               { $$ = binary(ctx, BinaryOp::Xor, $1, $3, @2); }
        | expr AND expr               { $$ = binary(ctx, BinaryOp::And, $1, $3, @2); }
        | expr '|' expr               { $$ = binary(ctx, BinaryOp::Or, $1, $3, @2); }
        | expr '^' expr               { $$ = binary(ctx, BinaryOp::Xor, $1, $3, @2); }
        | expr '&' expr               { $$ = binary(ctx, BinaryOp::And, $1, $3, @2); }
        | expr '=' expr               { $$ = binary(ctx, BinaryOp::Eq, $1, $3, @2); }
        | expr EQ expr                { $$ = binary(ctx, BinaryOp::Eq, $1, $3, @2); }
        | expr NE expr                { $$ = binary(ctx, BinaryOp::Ne, $1, $3, @2); }
        | expr '<' expr               { $$ = binary(ctx, BinaryOp::Lt, $1, $3, @2); }
        | expr LT expr                { $$ = binary(ctx, BinaryOp::Lt, $1, $3, @2); }
        | expr '>' expr               { $$ = binary(ctx, BinaryOp::Gt, $1, $3, @2); }
        | expr GT expr                { $$ = binary(ctx, BinaryOp::Gt, $1, $3, @2); }
        | expr LE expr                { $$ = binary(ctx, BinaryOp::Le, $1, $3, @2); }
        | expr GE expr                { $$ = binary(ctx, BinaryOp::Ge, $1, $3, @2); }
        | expr '+' expr               { $$ = binary(ctx, BinaryOp::Add, $1, $3, @2); }
        | expr '-' expr               { $$ = binary(ctx, BinaryOp::Sub, $1, $3, @2); }
        | expr SHL expr               { $$ = binary(ctx, BinaryOp::Shl, $1, $3, @2); }
        | expr SHR expr               { $$ = binary(ctx, BinaryOp::Shr, $1, $3, @2); }
        | expr '*' expr               { $$ = binary(ctx, BinaryOp::Mul, $1, $3, @2); }
        | expr '/' expr               { $$ = binary(ctx, BinaryOp::Div, $1, $3, @2); }
        | expr '%' expr               { $$ = binary(ctx, BinaryOp::Mod, $1, $3, @2); }
        | expr MOD expr               { $$ = binary(ctx, BinaryOp::Mod, $1, $3, @2); }
        | expr '.' expr               { $$ = bit_address(ctx, $1, $3, @3); }
        | '-' expr %prec NOT          { $$ = unary(UnaryOp::Neg, $2); }
        | '+' expr %prec NOT          { $$ = unary(UnaryOp::Plus, $2); }
        | '~' expr                    { $$ = unary(UnaryOp::Not, $2); }
        | NOT expr                    { $$ = unary(UnaryOp::Not, $2); }
        | LOW expr                    { $$ = unary(UnaryOp::Low, $2); }
        | HIGH expr                   { $$ = unary(UnaryOp::High, $2); }
        | '(' expr ')'                { $$ = $2; }
        | NUMBER                      { $$ = {$1, ST_NUMBER}; }
        | SYMBOL                      { $$ = symbol_value(ctx, $1, @1); }
        | '$'                         { $$ = location_value(ctx); }
        | PC                          { $$ = code_location(ctx); }
        | AREG                        { $$ = register_address(ctx, $1); }
        ;

%%

const char* token_name(int token) {
  return yysymbol_name(YYTRANSLATE(token));
}
