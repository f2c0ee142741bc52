%{
// The statement grammar of the assembler.
#include <cstdlib>

#include "error.h"
#include "lex.h"
#include "symbol.h"
#include "voltax.h"

int in_body = 0;
int body_done = 0;
%}

%code requires {
#include <cstdint>

#include "error.h"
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
}

%token <num> NUMBER
%token <sym> SYMBOL SYMB_A SYMB_R
%token <num> REG
%token <str> EOL
%token <str> STRING
%token <num> AREG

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
%token G_COND G_NOCOND G_CONDONLY P_DATE P_DEBUG P_NODEBUG G_EJECT P_DEVICE G_ERROR G_WARNING G_MESSAGE
%token G_GEN G_NOGEN G_GENONLY P_INCDIR G_LIST G_NOLIST P_MACRO P_NOMACRO P_MOD51 P_NOMOD51 P_NOBUILTIN
%token P_MOD52 P_OBJECT P_NOOBJECT P_PAGING P_NOPAGING P_NOTABS P_PAGELENGTH P_PAGEWIDTH P_PRINT P_NOPRINT
%token P_MAPFSEG P_UNIFIED G_SAVE G_RESTORE P_SYMBOLS P_NOSYMBOLS G_TITLE P_XREF P_NOXREF G_JUNK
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

%destructor { free($$); } STRING

%%

program : line
        | program line
        ;

line    : FATAL       { YYABORT; }
        | EOL
        | error EOL   { yyerrok; }
        ;

%%

const char* token_name(int token) {
  return yysymbol_name(YYTRANSLATE(token));
}
