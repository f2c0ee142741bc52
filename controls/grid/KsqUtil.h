// Cell text routines the grid, its editors, sorting, filters, clipboard and import share:
// searching, the kind of a cell text, numbers, dates, the line-break encodings of the text
// stream and the clipboard, the mixed-case rule, and wide text kept in an 8-bit cell.
// They keep no state and read the separators from FormatSettings at each call, so they
// build natively too. Positions are 1-based; 0 means absent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "SysUtils.h"

// ---- Searching and small helpers ----------------------------------------------------------
int UpperTextPos(std::string_view upperPattern, std::string_view text);
int CharPosOut(char ch, std::string_view text, int& pos);
int FirstCharPos(char ch, std::string_view text);
int PosOut(std::string_view pattern, std::string_view text, int& pos);
template <class R>
bool CellInGridRect(const R& r, int col, int row) {
  return r.Left <= col && col <= r.Right && r.Top <= row && row <= r.Bottom;
}
// The text before the first delimiter, cut from the source with the delimiter; empty (and
// the source unchanged) when the delimiter is absent.
std::string CutToken(std::string& source, std::string_view delimiter);
inline int MaxOf(int a, int b) { return a > b ? a : b; }
inline int MinOf(int a, int b) { return a < b ? a : b; }
// "R<row>C<col>", any case, at least four characters; col and row untouched on failure.
bool ParseRowColRef(std::string_view text, int& col, int& row);
bool HasURLPrefix(std::string_view text);
void StripURLPrefix(std::string& text);
void FillWithChar(std::string& text, char ch);
#ifdef _WIN32
// The whole counted text (zero bytes included) from the OEM to the ANSI code page.
void OemToAnsiText(std::string& text);
#endif
// A doubled quote becomes one, a single one is dropped.
void RemoveQuoteChars(char quote, std::string_view text, std::string& out);
int CountChar(char ch, std::string_view text);
// The last position of the first run of odd length (a lone delimiter; doubled ones are
// escaped), or the length when the text ends in the character.
int LoneCharPos(char ch, std::string_view text, int& pos);
int CountLoneChars(char ch, std::string_view text);
bool HasTwoDateSeparators(std::string_view text);
int WidePosOf(std::wstring_view pattern, std::wstring_view text);
int WideStrPosOf(const wchar_t* pattern, const wchar_t* text);
// Adds years, months or days alone (16-bit counts); any other mix adds the plain offset.
// An impossible date raises EConvertError.
TDateTime AddToDate(int16_t years, int16_t months, int16_t days, TDateTime dateTime, TDateTime offset);

// ---- Classification and numbers -----------------------------------------------------------
enum TCellTextKind { ctkPlain = 0, ctkMarkup = 1, ctkRichText = 2, ctkFormula = 3, ctkWide = 5 };
int GetCellTextKind(std::string_view text, bool markup);
enum TNumberKind { nkInteger = 0, nkDecimal = 1, nkNoNumber = 2, nkExponent = 5 };
int GetNumberKind(std::string_view text);
// A displayed number as plain digits for the float parser ("$ 1,234.50" -> "1234.50").
void ExtractNumberText(std::string_view text, std::string& out);
bool IsDigitChar(char c);
bool IsDigitOrMinus(char c);
bool IsNumberChar(char c);
bool IsNumberPartChar(char c);
bool IsSignedNumberChar(char c);

// ---- Dates --------------------------------------------------------------------------------
// Day, month and year in the order of the short date format, then an optional time.
bool ParseDateTimeByFormat(std::string_view text, TDateTime& out);
// Separated by the first '/', else '.', else '-'; 0 when unreadable. A year of one or two
// digits is 2000..2025 for 0..25 and 19xx otherwise; longer years are taken as written. An
// impossible date raises EConvertError.
TDateTime ParseDateMDY(std::string_view text);
TDateTime ParseDateDMY(std::string_view text);

// ---- Text case ----------------------------------------------------------------------------
void ToMixedCase(std::string_view text, std::string& out);
bool IsWordBreakChar(char c);
char LowerAsciiChar(char c);

// ---- Wide text in an 8-bit cell -----------------------------------------------------------
// "|\" followed by each UTF-16 code unit, high byte first. The text is counted: it holds
// zero bytes.
void CellTextToWide(std::string_view text, std::wstring& out);
void WideToCellText(std::wstring_view text, std::string& out);

// ---- Line-break encodings -----------------------------------------------------------------
std::string EncodeLineBreaks(std::string_view text);
std::string DecodeLineBreaks(std::string_view text, bool multiLine);
std::string QuoteMultiLine(std::string_view text);
std::string VTabToLineBreak(std::string_view text);
std::string TildeToLineBreak(std::string_view text);
std::string ExpandNewLineEscapes(std::string_view text);
std::string RemoveCR(std::string_view text);
std::string TakeFirstLine(std::string& source, bool keepRest);
int CountLines(std::string_view text, bool multiLine);

// ---- Filter conditions (KsqUtilFilter.cpp) ------------------------------------------------
// A condition is terms joined strictly left to right by "&" (and) and "|", ";", "^" (or),
// grouped by parentheses; a term compares the value (">", ">=", "<", "<=": as numbers, else
// dates, else bytes) or matches it as a wildcard pattern ("*", "?", "\" escapes, quotes
// ignored, "!" negates). Groups nest at most 64 deep (deeper ones fail).
bool MatchFilterExpression(std::string_view condition, std::string_view value, bool caseSensitive);
// Case-insensitive: both upper-cased by the code page first, comparisons included.
bool MatchFilterTerm(std::string_view term, std::string_view value, bool caseSensitive);
// Both texts end at their first zero byte.
bool MatchCondition(std::string_view term, std::string_view value);
// Blanks outside double quotes removed.
std::string StripUnquotedBlanks(std::string_view text);
// The first of "&", "(", ";", "^", "|" outside double quotes with its position; '\0' and -1
// when none.
char FindConnectorOutsideQuotes(std::string_view text, int& pos);
// The first ")" that closes as many "(" as came before it; 0 when none.
int MatchingParenPos(std::string_view text);
// The locale decimal separator as ".", the thousand separator dropped.
std::string NormalizeNumberText(std::string_view text);
