// Run-time basics: exceptions with the platform's class names and message texts, 8-bit
// (code page 1252) string routines, Format and the number and date conversions.
//
// Text is std::string holding code-page-1252 bytes; wide text is std::wstring (UTF-16 on
// Windows). Character positions in Pos/Copy/Delete/Insert are 1-based as on the platform.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "System.h"

// ---- Exceptions ---------------------------------------------------------------------------
class Exception : public TObject, public std::exception {
  CLASSLIB_CLASS(Exception, TObject)
  explicit Exception(std::string message = {}) : Message(std::move(message)) {}
  // Exceptions are thrown by value, so unlike other objects they copy.
  Exception(const Exception& other)
      : TObject(), std::exception(other), Message(other.Message), HelpContext(other.HelpContext) {}
  const char* what() const noexcept override { return Message.c_str(); }
  std::string Message;
  int HelpContext = 0;
};

// Declares an exception class Name derived from Base, constructible from its message.
#define CLASSLIB_EXCEPTION(Name, Base) \
  class Name : public Base {           \
    CLASSLIB_CLASS(Name, Base)         \
    using Base::Base;                  \
    Name() = default;                  \
  };

CLASSLIB_EXCEPTION(EAbort, Exception)
CLASSLIB_EXCEPTION(EConvertError, Exception)
CLASSLIB_EXCEPTION(EListError, Exception)
CLASSLIB_EXCEPTION(EStringListError, EListError)
CLASSLIB_EXCEPTION(EInvalidCast, Exception)
CLASSLIB_EXCEPTION(EInvalidOperation, Exception)
CLASSLIB_EXCEPTION(EInvalidPointer, Exception)
CLASSLIB_EXCEPTION(EOutOfMemory, Exception)
CLASSLIB_EXCEPTION(EOutOfResources, Exception)
CLASSLIB_EXCEPTION(EInOutError, Exception)
CLASSLIB_EXCEPTION(EAssertionFailed, Exception)
CLASSLIB_EXCEPTION(EComponentError, Exception)
CLASSLIB_EXCEPTION(EParserError, Exception)
CLASSLIB_EXCEPTION(EPropertyError, Exception)
CLASSLIB_EXCEPTION(EStreamError, Exception)
CLASSLIB_EXCEPTION(EFCreateError, EStreamError)
CLASSLIB_EXCEPTION(EFOpenError, EStreamError)
CLASSLIB_EXCEPTION(EFilerError, EStreamError)
CLASSLIB_EXCEPTION(EReadError, EFilerError)
CLASSLIB_EXCEPTION(EWriteError, EFilerError)
CLASSLIB_EXCEPTION(EClassNotFound, EFilerError)
CLASSLIB_EXCEPTION(EMethodNotFound, EFilerError)
CLASSLIB_EXCEPTION(EInvalidImage, EFilerError)

// An operating-system failure: Message is "System Error.  Code: <n>.\r\n<system text>".
class EOSError : public Exception {
  CLASSLIB_CLASS(EOSError, Exception)
  using Exception::Exception;
  EOSError() = default;
  uint32_t ErrorCode = 0;
};

// The platform's fixed message texts (formats for Format).
namespace SysConst {
inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* SInvalidFloat = "'%s' is not a valid floating point value";
inline constexpr const char* SInvalidDate = "'%s' is not a valid date";
inline constexpr const char* SInvalidTime = "'%s' is not a valid time";
inline constexpr const char* SInvalidDateTime = "'%s' is not a valid date and time";
inline constexpr const char* SInvalidGUID = "'%s' is not a valid GUID value";
inline constexpr const char* SInvalidBoolean = "'%s' is not a valid boolean value";
inline constexpr const char* SInvalidFormat = "Format '%s' invalid or incompatible with argument";
inline constexpr const char* SArgumentMissing = "No argument for format '%s'";
inline constexpr const char* SDateEncodeError = "Invalid argument to date encode";
inline constexpr const char* STimeEncodeError = "Invalid argument to time encode";
inline constexpr const char* SInvalidCast = "Invalid class typecast";
inline constexpr const char* SOSError = "System Error.  Code: %d.\r\n%s";
inline constexpr const char* SUnkOSError = "A call to an OS function failed";
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SListCapacityError = "List capacity out of bounds (%d)";
inline constexpr const char* SListCountError = "List count out of bounds (%d)";
inline constexpr const char* SDuplicateString = "String list does not allow duplicates";
inline constexpr const char* SSortedListError = "Operation not allowed on sorted list";
inline constexpr const char* SAssignError = "Cannot assign a %s to a %s";
inline constexpr const char* SFOpenError = "Cannot open file \"%s\". %s";
inline constexpr const char* SFCreateError = "Cannot create file \"%s\". %s";
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SWriteError = "Stream write error";
inline constexpr const char* SMemoryStreamError = "Out of memory while expanding memory stream";
inline constexpr const char* SInvalidImage = "Invalid stream format";
inline constexpr const char* SAbstractError = "Abstract Error";
inline constexpr const char* SOperationAborted = "Operation aborted";
}  // namespace SysConst

// ---- Format -------------------------------------------------------------------------------
// One argument of Format: the platform's variant record (integer, 64-bit integer, float,
// character, text, wide text or pointer).
class TVarRec {
 public:
  enum class Kind { Integer, Int64, Extended, Char, String, WideString, Pointer, Boolean };

  TVarRec(int v) : kind_(Kind::Integer), i_(v) {}
  TVarRec(unsigned v) : kind_(Kind::Int64), i_(v) {}
  TVarRec(long v) : kind_(Kind::Int64), i_(v) {}
  TVarRec(unsigned long v) : kind_(Kind::Int64), i_(static_cast<int64_t>(v)) {}
  TVarRec(long long v) : kind_(Kind::Int64), i_(v) {}
  TVarRec(unsigned long long v) : kind_(Kind::Int64), i_(static_cast<int64_t>(v)) {}
  TVarRec(short v) : kind_(Kind::Integer), i_(v) {}
  TVarRec(unsigned short v) : kind_(Kind::Integer), i_(v) {}
  TVarRec(unsigned char v) : kind_(Kind::Integer), i_(v) {}
  TVarRec(bool v) : kind_(Kind::Boolean), i_(v) {}
  TVarRec(double v) : kind_(Kind::Extended), d_(v) {}
  TVarRec(float v) : kind_(Kind::Extended), d_(v) {}
  TVarRec(long double v) : kind_(Kind::Extended), d_(static_cast<double>(v)) {}
  TVarRec(char v) : kind_(Kind::Char), s_(1, v) {}
  TVarRec(const char* v) : kind_(Kind::String), s_(v ? v : "") {}
  TVarRec(std::string v) : kind_(Kind::String), s_(std::move(v)) {}
  TVarRec(std::string_view v) : kind_(Kind::String), s_(v) {}
  TVarRec(const wchar_t* v) : kind_(Kind::WideString), w_(v ? v : L"") {}
  TVarRec(std::wstring v) : kind_(Kind::WideString), w_(std::move(v)) {}
  TVarRec(const void* v) : kind_(Kind::Pointer), p_(v) {}

  Kind kind() const { return kind_; }
  bool IsInteger() const { return kind_ == Kind::Integer || kind_ == Kind::Int64; }
  int64_t AsInt64() const { return i_; }
  double AsDouble() const { return d_; }
  const std::string& AsString() const { return s_; }
  const std::wstring& AsWide() const { return w_; }
  const void* AsPointer() const { return p_; }

 private:
  Kind kind_;
  int64_t i_ = 0;
  double d_ = 0;
  std::string s_;
  std::wstring w_;
  const void* p_ = nullptr;
};

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string CurrencyString = "$";
  uint8_t CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  uint8_t NegCurrFormat = 0;   // 0 "($1)", 1 "-$1" (the others as 1)
  uint8_t CurrencyDecimals = 2;
  std::string ShortDateFormat = "M/d/yyyy";
  std::string LongDateFormat = "dddd, MMMM dd, yyyy";
  std::string ShortTimeFormat = "h:mm AMPM";
  std::string LongTimeFormat = "h:mm:ss AMPM";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
  std::string ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::string LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

  // Fixed settings independent of the user's locale ('.' as decimal separator).
  static TFormatSettings Invariant() { return {}; }
  // The user's locale (Windows), the invariant settings elsewhere.
  static TFormatSettings FromLocale();
};

// The process-wide settings that the routines without a settings argument read at each call;
// initialised from the user's locale.
extern TFormatSettings FormatSettings;

std::string Format(std::string_view format, std::initializer_list<TVarRec> args);
std::string Format(std::string_view format, std::initializer_list<TVarRec> args, const TFormatSettings& fs);
std::string Format(std::string_view format, const std::vector<TVarRec>& args, const TFormatSettings& fs);

// ---- Strings ------------------------------------------------------------------------------
std::string UpperCase(std::string_view s);  // ASCII letters only
std::string LowerCase(std::string_view s);
std::string AnsiUpperCase(std::string_view s);  // code page 1252 letters too
std::string AnsiLowerCase(std::string_view s);
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
int CompareStr(std::string_view a, std::string_view b);   // byte order, <0 / 0 / >0
int CompareText(std::string_view a, std::string_view b);  // ASCII case folded
bool SameText(std::string_view a, std::string_view b);
int AnsiCompareStr(std::string_view a, std::string_view b);   // locale order, with case
int AnsiCompareText(std::string_view a, std::string_view b);  // locale order, case folded
bool AnsiSameText(std::string_view a, std::string_view b);
std::string Trim(std::string_view s);  // removes characters <= ' ' at both ends
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
int Pos(std::string_view sub, std::string_view s);  // 1-based, 0 when absent
int PosEx(std::string_view sub, std::string_view s, int offset);
std::string Copy(std::string_view s, int index, int count);
void Delete(std::string& s, int index, int count);
void Insert(std::string_view sub, std::string& s, int index);
std::string StringOfChar(char c, int count);
std::string QuotedStr(std::string_view s);
std::string AnsiQuotedStr(std::string_view s, char quote);
std::string AnsiDequotedStr(std::string_view s, char quote);
bool StartsText(std::string_view prefix, std::string_view s);
bool EndsText(std::string_view suffix, std::string_view s);
std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, bool all, bool ignoreCase);
std::string AdjustLineBreaks(std::string_view s);  // every CR, LF or CR LF becomes CR LF
bool IsValidIdent(std::string_view s);

// 8-bit (code page 1252) <-> wide conversions.
std::wstring AnsiToWide(std::string_view s);
std::string WideToAnsi(std::wstring_view s);  // unmappable characters become '?'

// ---- Numbers ------------------------------------------------------------------------------
std::string IntToStr(int64_t v);
std::string IntToHex(int64_t v, int digits);
// Decimal with optional sign and blanks before it, or hex after '$' or "0x"; raises EConvertError.
int StrToInt(std::string_view s);
int64_t StrToInt64(std::string_view s);
int StrToIntDef(std::string_view s, int def);
int64_t StrToInt64Def(std::string_view s, int64_t def);
bool TryStrToInt(std::string_view s, int& v);
bool TryStrToInt64(std::string_view s, int64_t& v);
bool StrToBool(std::string_view s);                       // "True"/"False" (any case) or a number; EConvertError
std::string BoolToStr(bool b, bool useBoolStrs = false);  // "-1"/"0" or "True"/"False"

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
std::string FloatToStr(double v);
std::string FloatToStr(double v, const TFormatSettings& fs);
std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);
std::string FormatFloat(std::string_view format, double v);
std::string FormatFloat(std::string_view format, double v, const TFormatSettings& fs);
double StrToFloat(std::string_view s);
double StrToFloat(std::string_view s, const TFormatSettings& fs);
double StrToFloatDef(std::string_view s, double def);
bool TryStrToFloat(std::string_view s, double& v);
bool TryStrToFloat(std::string_view s, double& v, const TFormatSettings& fs);

// ---- Dates and times: days since 30 Dec 1899, time as the fraction of a day ---------------
using TDateTime = double;
TDateTime EncodeDate(int year, int month, int day);  // EConvertError for an impossible date
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
// Both at once; out is left as it was when any part is out of range.
bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec, TDateTime& out);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime dt);  // 1 = Sunday
// The date months later (earlier when negative), the day cut to the month's length and the
// time of day kept; EConvertError when the year leaves 1..9999.
TDateTime IncMonth(TDateTime dt, int months);
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
TDateTime Now();
TDateTime Date();
TDateTime Time();
std::string FormatDateTime(std::string_view format, TDateTime dt);
std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs);
std::string DateToStr(TDateTime dt);
std::string TimeToStr(TDateTime dt);
std::string DateTimeToStr(TDateTime dt);
// Parsed in the order of ShortDateFormat; EConvertError on bad text.
TDateTime StrToDate(std::string_view s);
bool TryStrToDate(std::string_view s, TDateTime& out);
TDateTime StrToTime(std::string_view s);
bool TryStrToTime(std::string_view s, TDateTime& out);
TDateTime StrToDateTime(std::string_view s);
bool TryStrToDateTime(std::string_view s, TDateTime& out, const TFormatSettings& fs);

// ---- Operating-system errors and files ----------------------------------------------------
uint32_t GetLastOSError();
// The system's text for an error code, trailing blanks, line breaks and dots removed.
std::string SysErrorMessage(uint32_t code);
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseLastOSError(uint32_t code);
bool FileExists(const std::string& name);
bool DirectoryExists(const std::string& name);
std::string ExtractFilePath(std::string_view name);  // up to and including the last \ / or :
std::string ExtractFileName(std::string_view name);
std::string ExtractFileExt(std::string_view name);  // with the dot
std::string ChangeFileExt(std::string_view name, std::string_view ext);
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
