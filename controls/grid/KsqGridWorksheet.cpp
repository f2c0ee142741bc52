// The worksheet import: the spreadsheet application's automation object, reached by its
// program identifier and called late-bound by name, hands over a sheet's used range.
#include <oleauto.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "Forms.h"
#include "KsqStringGrid.h"

namespace {
const wchar_t* const kProgramId = L"excel.application";
// Columns of a rows-only address ("$1:$3").
constexpr int kRowsOnlyColumns = 256;

[[noreturn]] void RaiseAutomationError(const wchar_t* name, HRESULT hr, EXCEPINFO& info) {
  std::string message = WideToAnsi(name) + ": ";
  if (info.bstrDescription) message += WideToAnsi(info.bstrDescription);
  else message += SysErrorMessage(static_cast<DWORD>(hr));
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrHelpFile);
  throw Exception(message);
}

// A variant that clears itself.
struct TVariant : VARIANT {
  TVariant() { VariantInit(this); }
  ~TVariant() { VariantClear(this); }
  TVariant(const TVariant&) = delete;
  TVariant& operator=(const TVariant&) = delete;
};

// An automation object called by member names; it releases what it holds.
class TAutoObject {
 public:
  explicit TAutoObject(IDispatch* dispatch = nullptr) : dispatch_(dispatch) {}
  explicit operator bool() const { return dispatch_ != nullptr; }
  TAutoObject(TAutoObject&& other) noexcept : dispatch_(other.dispatch_) { other.dispatch_ = nullptr; }
  TAutoObject& operator=(TAutoObject&& other) noexcept {
    std::swap(dispatch_, other.dispatch_);
    return *this;
  }
  ~TAutoObject() { Release(); }
  void Release() {
    if (dispatch_) dispatch_->Release();
    dispatch_ = nullptr;
  }
  // A property read or a method call (arguments in their order, cleared after the call);
  // named, the argument is that named parameter.
  void Call(const wchar_t* name, WORD flags, std::vector<VARIANT> args, VARIANT& result,
            const wchar_t* namedArg = nullptr) const {
    TScopeGuard clearArgs([&args] {
      for (VARIANT& arg : args) VariantClear(&arg);
    });
    DISPID ids[2] = {DISPID_UNKNOWN, DISPID_UNKNOWN};
    LPOLESTR names[2] = {const_cast<LPOLESTR>(name), const_cast<LPOLESTR>(namedArg)};
    EXCEPINFO info{};
    HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, names, namedArg ? 2 : 1, LOCALE_USER_DEFAULT, ids);
    if (FAILED(hr)) RaiseAutomationError(name, hr, info);
    std::reverse(args.begin(), args.end());  // the last argument comes first
    DISPPARAMS params{args.data(), namedArg ? &ids[1] : nullptr, static_cast<UINT>(args.size()), namedArg ? 1u : 0u};
    hr = dispatch_->Invoke(ids[0], IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &info, nullptr);
    if (FAILED(hr)) RaiseAutomationError(name, hr, info);
  }
  TAutoObject Object(const wchar_t* name, std::vector<VARIANT> args = {}) const {
    TVariant result;
    Call(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, std::move(args), result);
    return TakeObject(name, result);
  }
  // The default member with one index: a collection's item.
  TAutoObject Item(int index) const {
    TVariant result;
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = index;
    DISPPARAMS params{&arg, nullptr, 1, 0};
    EXCEPINFO info{};
    const HRESULT hr = dispatch_->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT,
                                         DISPATCH_PROPERTYGET | DISPATCH_METHOD, &params, &result, &info, nullptr);
    if (FAILED(hr)) RaiseAutomationError(L"Item", hr, info);
    return TakeObject(L"Item", result);
  }
  std::string Text(const wchar_t* name) const {
    TVariant result;
    Call(name, DISPATCH_PROPERTYGET, {}, result);
    return VariantText(result);
  }
  int Integer(const wchar_t* name) const {
    TVariant result;
    Call(name, DISPATCH_PROPERTYGET, {}, result);
    if (FAILED(VariantChangeType(&result, &result, 0, VT_I4))) throw Exception(WideToAnsi(name) + ": no number");
    return result.lVal;
  }
  static std::string VariantText(VARIANT& v) {
    TVariant text;
    if (FAILED(VariantChangeTypeEx(&text, &v, LOCALE_USER_DEFAULT, VARIANT_ALPHABOOL, VT_BSTR))) return {};
    return WideToAnsi(std::wstring_view(text.bstrVal, SysStringLen(text.bstrVal)));
  }

 private:
  static TAutoObject TakeObject(const wchar_t* name, VARIANT& v) {
    if (v.vt != VT_DISPATCH || !v.pdispVal) throw Exception(WideToAnsi(name) + ": no object");
    IDispatch* object = v.pdispVal;
    v.vt = VT_EMPTY;  // the reference passes to the result
    return TAutoObject(object);
  }
  IDispatch* dispatch_;
};

VARIANT TextArg(const std::string& text) {
  VARIANT v;
  v.vt = VT_BSTR;
  const std::wstring wide = AnsiToWide(text);
  v.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  return v;
}

// Column letters of any length: A = 1 .. Z = 26, AA = 27 ...
std::string ColumnLetters(int col) {
  std::string letters;
  for (; col > 0; col = (col - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (col - 1) % 26));
  return letters;
}

struct TSheetRange {
  int Left = -1, Top = -1, Right = -1, Bottom = -1;
  bool Valid() const { return Left > 0 && Top > 0 && Right >= Left && Bottom >= Top; }
  std::string Address() const {
    return ColumnLetters(Left) + std::to_string(Top) + ":" + ColumnLetters(Right) + std::to_string(Bottom);
  }
};

// One reference without its "$" marks: column letters (any number; none in a rows-only
// reference) and the row number; a part that does not read is -1.
void ParseReference(std::string ref, int& col, int& row) {
  std::erase(ref, '$');
  size_t i = 0;
  col = 0;
  for (; i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i])); ++i)
    col = col > 1000000 ? -1 : col < 0 ? -1 : col * 26 + (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
  row = StrToIntDef(ref.substr(i), -1);
}

// "$B$2:$C$3", a single cell "$C$4", or rows only "$1:$3" (columns 1 to 256).
TSheetRange ParseUsedRange(const std::string& address) {
  const size_t colon = address.find(':');
  const std::string first = address.substr(0, colon);
  const std::string last = colon == std::string::npos ? first : address.substr(colon + 1);
  TSheetRange r;
  ParseReference(first, r.Left, r.Top);
  ParseReference(last, r.Right, r.Bottom);
  if (r.Left == 0 && r.Right == 0) {
    r.Left = 1;
    r.Right = kRowsOnlyColumns;
  }
  return r;
}
// The named sheet, the last of that name; the active one without a name.
TAutoObject FindWorksheet(const TAutoObject& workbook, const std::string& name) {
  if (name.empty()) return workbook.Object(L"ActiveSheet");
  const TAutoObject sheets = workbook.Object(L"Sheets");
  const int count = sheets.Integer(L"Count");
  TAutoObject found;
  for (int s = 1; s <= count; ++s) {
    TAutoObject sheet = sheets.Item(s);
    if (sheet.Text(L"Name") == name) found = std::move(sheet);
  }
  if (!found) throw EKsqGridError("Excel worksheet " + name + " not found");
  return found;
}

// Objects and error values (#N/A, #DIV/0!) leave the cell as it was; an empty value empties it.
void WriteSheetValue(TKsqStringGrid& grid, int col, int row, VARIANT& v) {
  switch (v.vt) {
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_ERROR: return;
    case VT_EMPTY: grid.LoadCellText(col, row, {}); return;
    default: grid.LoadCellText(col, row, TAutoObject::VariantText(v));
  }
}

// A range's values are an array of rows by columns; a single cell's is the value itself.
// Only elements the array holds are read.
void WriteSheetValues(TKsqStringGrid& grid, VARIANT& values) {
  if (!(values.vt & VT_ARRAY)) {
    WriteSheetValue(grid, 0, 0, values);
    return;
  }
  SAFEARRAY* a = values.vt & VT_BYREF ? *values.pparray : values.parray;
  LONG low[2] = {}, high[2] = {};
  if ((values.vt & VT_TYPEMASK) != VT_VARIANT || !a || SafeArrayGetDim(a) != 2) return;
  for (UINT dim = 0; dim < 2; ++dim) {
    SafeArrayGetLBound(a, dim + 1, &low[dim]);
    SafeArrayGetUBound(a, dim + 1, &high[dim]);
  }
  const int rows = std::min<LONG>(grid.RowCount(), high[0] - low[0] + 1);
  const int cols = std::min<LONG>(grid.ColCount(), high[1] - low[1] + 1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      LONG index[2] = {low[0] + r, low[1] + c};
      TVariant v;
      if (SUCCEEDED(SafeArrayGetElement(a, index, &v))) WriteSheetValue(grid, c, r, v);
    }
}

// The grid takes the used range's size (its fixed rows and columns kept where they fit) and
// its values.
void FillFromWorksheet(TKsqStringGrid& grid, const TAutoObject& sheet) {
  const std::string address = sheet.Object(L"UsedRange").Text(L"Address");
  const TSheetRange range = ParseUsedRange(address);
  if (!range.Valid()) throw Exception("Worksheet range " + address + " not readable");
  const int fixedCols = grid.GetFixedCols(), fixedRows = grid.GetFixedRows();
  grid.SetColCount(range.Right - range.Left + 1);
  grid.SetRowCount(range.Bottom - range.Top + 1);
  if (fixedCols < grid.ColCount()) grid.SetFixedCols(fixedCols);
  if (fixedRows < grid.RowCount()) grid.SetFixedRows(fixedRows);
  TVariant values;
  sheet.Object(L"Range", {TextArg(range.Address())}).Call(L"Value", DISPATCH_PROPERTYGET, {}, values);
  WriteSheetValues(grid, values);
}
}  // namespace

void TKsqStringGrid::ImportWorksheet(const std::string& fileName, const std::string& sheetName) {
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  TScopeGuard restoreCursor([cursor] { Screen->SetCursor(cursor); });
  CLSID clsid;
  IDispatch* dispatch = nullptr;
  if (FAILED(CLSIDFromProgID(kProgramId, &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&dispatch))))
    throw EKsqGridError("Excel OLE server not found");
  TAutoObject application(dispatch);
  bool quitCalled = false;
  // On any error: the application quits (once), and the grid reports what it may have taken.
  // This runs while the error passes, so a handler's error is not let out over it.
  TScopeGuard onError([&] {
    try {
      TVariant ignored;
      if (!quitCalled) application.Call(L"Quit", DISPATCH_METHOD, {}, ignored);
    } catch (const Exception&) {  // the first error is the one reported
    }
    application.Release();
    try {
      CellsChanged(TRect(0, 0, ColCount(), RowCount()));
      FootersChanged();
    } catch (const Exception&) {
    }
  });
  TAutoObject workbook = application.Object(L"WorkBooks").Object(L"Open", {TextArg(fileName)});
  FillFromWorksheet(*this, FindWorksheet(workbook, sheetName));
  TVariant ignored;
  VARIANT saveChanges;
  saveChanges.vt = VT_BOOL;
  saveChanges.boolVal = VARIANT_FALSE;
  workbook.Call(L"Close", DISPATCH_METHOD, {saveChanges}, ignored, L"SaveChanges");
  workbook.Release();
  quitCalled = true;
  application.Call(L"Quit", DISPATCH_METHOD, {}, ignored);
  onError.Dismiss();
  application.Release();
  CellsChanged(TRect(0, 0, ColCount(), RowCount()));
  FootersChanged();
}
