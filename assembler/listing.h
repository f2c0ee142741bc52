// The list file of pass 2: page headers, the listed lines with their code columns,
// the error blocks under them, and the segment usage at the end.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "output_file.h"

struct AsmContext;

struct ListingState {
  std::unique_ptr<OutputFile> file;  // the list file while pass 2 writes it
  FILE* stream = nullptr;            // its stream, or none
  int page = 1;                      // number of the current page
  int page_line = 18;                // lines used on it
  std::string code;                  // the code column of the current line
  std::string line;                  // the listed line being made, kept for its room
};

// Whether a list file is being written in this pass: only then are code columns
// formatted, for no other line reads them.
bool listing_written(const AsmContext& ctx);

void header(AsmContext& ctx);
void asm_header(AsmContext& ctx, int64_t fdata_bytes_pass1);
void do_list(AsmContext& ctx, std::string_view text);
void do_type(AsmContext& ctx, int32_t value, uint8_t type);
// A DB or DW line with its bytes read back from the image, four to a line.
void do_blist(AsmContext& ctx, std::string_view text, int32_t count);
// The code column of DS and DBIT: the location counter, the size's type and the size.
void do_segmnt(AsmContext& ctx, int32_t address, int32_t size, uint8_t type, bool wide);
// A listed line or none: the line's code column goes either way.
void list_if(AsmContext& ctx, bool listed, std::string_view line);

// The segment usage, register banks and totals (list file and standard output).
void print_segment_usage(AsmContext& ctx, FILE* file);

// The first page (before pass 2) and the pages after the last line: segment usage,
// symbol table and cross-reference listing.
void start_listing(AsmContext& ctx, int64_t fdata_bytes_pass1);
void finish_listing(AsmContext& ctx);
