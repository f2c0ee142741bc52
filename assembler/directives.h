// The directives that place things: segments and their AT addresses, ORG, USING,
// NAME, DB, DW, DS and DBIT.
#pragma once
#include <cstdint>
#include <string>

#include "error.h"
#include "expression.h"

struct Symbol;

void select_segment(AsmContext& ctx, int32_t segment, const SourceLocation& at);
void segment_at(AsmContext& ctx, int32_t segment, ExprValue value, const SourceLocation& at);
void org(AsmContext& ctx, ExprValue value, const SourceLocation& at);
void using_bank(AsmContext& ctx, ExprValue value, const SourceLocation& at);
void name_module(AsmContext& ctx, Symbol* symbol);

// DB and DW: the image of the current segment starts at its location counter; each
// item gives the bytes it places (none outside CSEG and FSEG); the list's count is
// refused outside them.
void start_data(AsmContext& ctx);
// The end of a DB or DW line: an accepted line keeps what its items stored and counted;
// a rejected one (the grammar's error rule took its line) counts nothing, so it stores
// nothing either.
void end_data(AsmContext& ctx, bool accepted);
int32_t data_count(AsmContext& ctx, int32_t count, const char* refusal, const SourceLocation& at);
int32_t data_byte(AsmContext& ctx, ExprValue value, const SourceLocation& at);
// A string item (taken): its bytes without the quotes.
int32_t data_string(AsmContext& ctx, std::string* text, const SourceLocation& at);
int32_t data_word(AsmContext& ctx, ExprValue value, const SourceLocation& at);
// A string in DW (taken) is refused.
int32_t word_string(AsmContext& ctx, std::string* text, const SourceLocation& at);
// DS (bytes) and DBIT (bits): the size reserved.
int32_t reserve(AsmContext& ctx, ExprValue size, const SourceLocation& at, bool bits);
