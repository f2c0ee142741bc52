// The $ controls: switches of the listing and the run, names of output files,
// page sizes, titles and dates, and the saved listing states. Primary controls act
// only in pass 1 before the first body line; the others wherever they stand.
#pragma once

#include <string>

#include "error.h"

// A control that sets switches (its token code).
void switch_control(AsmContext& ctx, int token, const SourceLocation& at);
// $MACRO(text): the switch; the text is taken and not used.
void macro_control(AsmContext& ctx, std::string* text, const SourceLocation& at);
// $OBJECT, $PRINT and $DEBUG with a file name (taken).
void name_control(AsmContext& ctx, int token, std::string* name, const SourceLocation& at);
// $DATE with its text (taken), or today's date without one.
void date_control(AsmContext& ctx, std::string* text, const SourceLocation& at);
void device_control(AsmContext& ctx, std::string* name, const SourceLocation& at);
// False when the folder could not be kept (no memory): the run stops.
bool incdir_control(AsmContext& ctx, std::string* dir, const SourceLocation& at);
void mapfseg_control(AsmContext& ctx, std::string* text, const SourceLocation& at);
void page_length_control(AsmContext& ctx, std::string* text, const SourceLocation& at);
void page_width_control(AsmContext& ctx, std::string* text, const SourceLocation& at);
// $ERROR, $WARNING and $MESSAGE (pass 1) and $TITLE with their texts (taken).
void error_control(AsmContext& ctx, std::string* text, const SourceLocation& at);
void warning_control(AsmContext& ctx, std::string* text);
void message_control(AsmContext& ctx, std::string* text);
void title_control(AsmContext& ctx, std::string* text);
// The next listed line after this one starts a new page.
void eject(AsmContext& ctx);
// False when there was no memory for the saved state: the run stops.
bool save_listing(AsmContext& ctx);
void restore_listing(AsmContext& ctx, const SourceLocation& at);
