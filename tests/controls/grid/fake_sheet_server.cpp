// A stand-in for the spreadsheet application: a local automation server (started by COM
// with the log file's path as its argument) whose application object opens "workbooks"
// that are fixture files, and answers by member names as the grid's worksheet import calls
// them. Every call is appended to the log; a fixture can make a member fail.
//
// Fixture lines:  sheet <name> <used range address>    (the sheets in order)
//                 active <name>
//                 cell <sheet> <A1 reference> s|n|e|o [text]   (string, number, error, object)
//                 fail <member>
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// {6C1E4F2A-9B3D-4E51-8A77-2F0C9D3B5E61}, registered by the test under the program identifier.
const CLSID kFakeClsid = {0x6c1e4f2a, 0x9b3d, 0x4e51, {0x8a, 0x77, 0x2f, 0x0c, 0x9d, 0x3b, 0x5e, 0x61}};

std::string g_logPath;

// Opens, appends and closes for each line, so nothing waits in a buffer: the process ends by
// TerminateProcess, which flushes no C streams. A log that cannot be opened drops the line and the
// call goes on.
void Log(const std::string& line) {
  if (FILE* f = std::fopen(g_logPath.c_str(), "ab")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

std::string Narrow(const wchar_t* text, UINT length) {
  std::string out;
  for (UINT i = 0; i < length; ++i) out += static_cast<char>(text[i]);
  return out;
}

// "AA12" -> column 27, row 12 (the server's own reading of references).
bool ReadCell(std::string ref, int& col, int& row) {
  col = 0;
  std::string digits;
  for (char c : ref) {
    if (c == '$') continue;
    // Letters count in base 26 with A as 1: the first A of AA12 gives 1, the second 1 * 26 + 1 =
    // 27. After the first digit a letter goes to the digits, where atoi stops at it, so A1B2 reads
    // as column 1, row 1.
    if (std::isalpha(static_cast<unsigned char>(c)) && digits.empty()) col = col * 26 + (std::toupper(c) - 'A' + 1);
    else digits += c;
  }
  row = digits.empty() ? 0 : std::atoi(digits.c_str());
  return col > 0 && row > 0;
}

struct Cell {
  char kind;
  std::string text;
};
struct Sheet {
  std::string name, used;
  std::map<std::pair<int, int>, Cell> cells;  // (row, col)
};
struct Book {
  std::vector<Sheet> sheets;
  std::string active, failing;
};

// Reads line by line and skips lines whose first word it does not know. A file that cannot be
// opened gives a book without sheets, not an error. Names are read as words, so a sheet's name
// cannot hold a blank.
Book ReadBook(const std::string& path) {
  Book book;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "sheet") {
      Sheet s;
      words >> s.name >> s.used;
      book.sheets.push_back(s);
    } else if (what == "active") {
      words >> book.active;
    } else if (what == "fail") {
      words >> book.failing;
    } else if (what == "cell") {
      std::string sheet, ref, text;
      char kind = 's';
      words >> sheet >> ref >> kind;
      std::getline(words, text);
      if (!text.empty() && text[0] == ' ') text.erase(0, 1);
      int col = 0, row = 0;
      ReadCell(ref, col, row);
      // Only sheets already read are searched, so a cell line has to follow the line of its sheet.
      for (Sheet& s : book.sheets)
        if (s.name == sheet) s.cells[{row, col}] = Cell{kind, text};
    }
  }
  return book;
}

// Answer adds the member's number to a hundred times the kind, so member numbers must stay below
// 100 for each pair to have a number of its own: Range on a sheet is 4 * 100 + 9 = 409.
enum Kind { kApplication, kWorkbooks, kWorkbook, kSheets, kSheet, kRange };
enum Member {
  mWorkBooks = 1,
  mOpen,
  mSheets,
  mCount,
  mName,
  mActiveSheet,
  mUsedRange,
  mAddress,
  mRange,
  mValue,
  mClose,
  mQuit,
  mSaveChanges
};
const std::pair<const wchar_t*, Member> kMembers[] = {{L"WorkBooks", mWorkBooks},
                                                      {L"Open", mOpen},
                                                      {L"Sheets", mSheets},
                                                      {L"Count", mCount},
                                                      {L"Name", mName},
                                                      {L"ActiveSheet", mActiveSheet},
                                                      {L"UsedRange", mUsedRange},
                                                      {L"Address", mAddress},
                                                      {L"Range", mRange},
                                                      {L"Value", mValue},
                                                      {L"Close", mClose},
                                                      {L"Quit", mQuit},
                                                      {L"SaveChanges", mSaveChanges}};
const wchar_t* NameOf(DISPID id) {
  for (const auto& [name, member] : kMembers)
    if (member == id) return name;
  // DISPID_VALUE has no entry in the table; the name Item lets a fixture's fail line stop the
  // indexed access to a sheet.
  return id == DISPID_VALUE ? L"Item" : L"?";
}

// One class plays every object of the application: kind_ decides which members Answer accepts. The
// objects made from a workbook share its Book, so a range can still be read after the workbook
// object is released.
class Object : public IDispatch {
 public:
  Object(Kind kind, std::shared_ptr<Book> book, int sheet = -1, std::string address = {})
      : kind_(kind), book_(std::move(book)), sheet_(sheet), address_(std::move(address)) {}
  virtual ~Object() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the object, refs_ included, is gone after the delete.
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) {
      // Releasing the last reference to the application ends the server: calls run in the main
      // thread's apartment, so the quit message lands in the queue that main's loop reads.
      if (kind_ == kApplication) PostQuitMessage(0);
      delete this;
    }
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Looks names up without regard to case or to this object's kind; a member of another kind gets
  // its number here and is refused by Answer. Names after the first are argument names, which is
  // why SaveChanges sits in the same table: Close with SaveChanges gives 11 and 13.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      ids[i] = DISPID_UNKNOWN;
      for (const auto& [name, member] : kMembers)
        if (_wcsicmp(name, names[i]) == 0) ids[i] = member;
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                                   UINT*) override {
    // Compares with the table's spelling, case included, before the member runs. The workbooks
    // collection has no book yet, so Open looks at its own failure in Answer.
    if (book_ && book_->failing == Narrow(NameOf(id), static_cast<UINT>(wcslen(NameOf(id))))) {
      Log(Narrow(NameOf(id), static_cast<UINT>(wcslen(NameOf(id)))) + " failed");
      if (info) {
        *info = EXCEPINFO{};
        info->bstrDescription = SysAllocString(L"failing on request");
      }
      return DISP_E_EXCEPTION;
    }
    return Answer(id, *params, result);
  }

 private:
  // Arguments lie in rgvarg in reverse order: of two, argument 0 is at index 1. The index i must
  // be below cArgs. Each value is converted to text, so the number 2 and the string "2" read
  // alike, and a value that does not convert gives an empty text.
  static std::wstring Arg(const DISPPARAMS& params, UINT i) {
    VARIANT v;
    VariantInit(&v);
    VariantChangeType(&v, &params.rgvarg[params.cArgs - 1 - i], 0, VT_BSTR);
    std::wstring text = v.vt == VT_BSTR ? std::wstring(v.bstrVal, SysStringLen(v.bstrVal)) : L"";
    VariantClear(&v);
    return text;
  }
  // Adds no reference: the count of 1 a new Object starts with passes to the caller.
  static HRESULT Give(VARIANT* result, IDispatch* object) {
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
    return S_OK;
  }
  static HRESULT GiveText(VARIANT* result, const std::string& text) {
    std::wstring wide(text.begin(), text.end());
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocString(wide.c_str());
    return S_OK;
  }
  HRESULT Answer(DISPID id, const DISPPARAMS& params, VARIANT* result);
  HRESULT Values(VARIANT* result);
  static void CellValue(const Cell* cell, VARIANT& v, const std::shared_ptr<Book>& book);

  LONG refs_ = 1;
  Kind kind_;
  std::shared_ptr<Book> book_;
  int sheet_;
  std::string address_;
};

// Treats v as raw memory, so it must hold nothing that needs freeing. A null cell leaves it
// VT_EMPTY.
void Object::CellValue(const Cell* cell, VARIANT& v, const std::shared_ptr<Book>& book) {
  VariantInit(&v);
  if (!cell) return;
  switch (cell->kind) {
    case 'n':
      v.vt = VT_R8;
      v.dblVal = std::strtod(cell->text.c_str(), nullptr);
      break;
    case 'e':
      v.vt = VT_ERROR;
      v.scode = static_cast<SCODE>(0x800A07FA);  // the #N/A the application keeps
      break;
    case 'o':
      v.vt = VT_DISPATCH;
      v.pdispVal = new Object(kRange, book, 0, "A1");
      break;
    default: GiveText(&v, cell->text);
  }
}

// The range's cells, rows by columns from 1; a single cell's value itself.
HRESULT Object::Values(VARIANT* result) {
  const size_t colon = address_.find(':');
  int left = 0, top = 0, right = 0, bottom = 0;
  if (!ReadCell(address_.substr(0, colon), left, top)) return E_INVALIDARG;
  if (colon == std::string::npos) right = left, bottom = top;
  else if (!ReadCell(address_.substr(colon + 1), right, bottom)) return E_INVALIDARG;
  const Sheet& sheet = book_->sheets[sheet_];
  auto cellAt = [&](int row, int col) -> const Cell* {
    const auto it = sheet.cells.find({row, col});
    return it == sheet.cells.end() ? nullptr : &it->second;
  };
  // Goes by the corners, not the colon, so B2:B2 also gives a plain value and not an array.
  if (left == right && top == bottom) {
    CellValue(cellAt(top, left), *result, book_);
    return S_OK;
  }
  // Both dimensions start at 1, rows first. B2:D5 gives 4 rows and 3 columns, and D5 lands at
  // index (5 - 2 + 1, 4 - 2 + 1) = (4, 3).
  SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(bottom - top + 1), 1}, {static_cast<ULONG>(right - left + 1), 1}};
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      VARIANT v;
      CellValue(cellAt(r, c), v, book_);
      LONG index[2] = {r - top + 1, c - left + 1};
      // Stores a copy with its own string or reference, so the local value has to be cleared
      // afterwards.
      SafeArrayPutElement(array, index, &v);
      VariantClear(&v);
    }
  result->vt = VT_ARRAY | VT_VARIANT;
  result->parray = array;
  return S_OK;
}

HRESULT Object::Answer(DISPID id, const DISPPARAMS& params, VARIANT* result) {
  VARIANT ignored;
  // A caller that wants no result passes null; the cases below can then write without asking.
  if (!result) result = &ignored;
  VariantInit(result);
  switch (kind_ * 100 + id) {
    case kApplication * 100 + mWorkBooks: Log("WorkBooks"); return Give(result, new Object(kWorkbooks, nullptr));
    case kApplication * 100 + mQuit: Log("Quit"); return S_OK;
    case kWorkbooks * 100 + mOpen: {
      const std::wstring file = Arg(params, 0);
      Log("Open");
      auto book = std::make_shared<Book>(ReadBook(std::string(file.begin(), file.end())));
      if (book->failing == "Open") {
        Log("Open failed");
        return DISP_E_EXCEPTION;
      }
      return Give(result, new Object(kWorkbook, book));
    }
    case kWorkbook * 100 + mSheets: Log("Sheets"); return Give(result, new Object(kSheets, book_));
    case kWorkbook * 100 + mActiveSheet: {
      Log("ActiveSheet");
      for (size_t i = 0; i < book_->sheets.size(); ++i)
        if (book_->sheets[i].name == book_->active) return Give(result, new Object(kSheet, book_, static_cast<int>(i)));
      return DISP_E_MEMBERNOTFOUND;
    }
    case kWorkbook * 100 + mClose: {
      // Logs the named argument's value, or ? when it was not passed by name. False becomes the
      // text 0 or False depending on the conversion, so both count.
      const bool named = params.cNamedArgs == 1 && params.rgdispidNamedArgs[0] == mSaveChanges;
      Log(std::string("Close(SaveChanges=") +
          (named ? (Arg(params, 0) == L"0" || Arg(params, 0) == L"False" ? "false" : "true") : "?") + ")");
      return S_OK;
    }
    case kSheets * 100 + mCount:
      Log("Count");
      result->vt = VT_I4;
      result->lVal = static_cast<LONG>(book_->sheets.size());
      return S_OK;
    case kSheets * 100 + DISPID_VALUE: {
      const int index = _wtoi(Arg(params, 0).c_str());
      Log("Sheets(" + std::to_string(index) + ")");
      if (index < 1 || index > static_cast<int>(book_->sheets.size())) return DISP_E_BADINDEX;
      return Give(result, new Object(kSheet, book_, index - 1));
    }
    case kSheet * 100 + mName: Log("Name"); return GiveText(result, book_->sheets[sheet_].name);
    case kSheet * 100 + mUsedRange:
      Log("UsedRange");
      return Give(result, new Object(kRange, book_, sheet_, book_->sheets[sheet_].used));
    case kSheet * 100 + mRange: {
      const std::wstring address = Arg(params, 0);
      Log("Range(" + std::string(address.begin(), address.end()) + ")");
      return Give(result, new Object(kRange, book_, sheet_, std::string(address.begin(), address.end())));
    }
    case kRange * 100 + mAddress: Log("Address"); return GiveText(result, address_);
    case kRange * 100 + mValue: Log("Value"); return Values(result);
    default:
      Log(std::string("unknown ") + Narrow(NameOf(id), static_cast<UINT>(wcslen(NameOf(id)))));
      return DISP_E_MEMBERNOTFOUND;
  }
}

// Lives on main's stack for the whole run, so its reference counts are constants and nothing
// deletes it.
class Factory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* application = new Object(kApplication, nullptr);
    // QueryInterface adds the client's reference and Release drops the first one, leaving a count
    // of 1. If the interface is refused, Release deletes the application, which also ends the
    // server.
    const HRESULT hr = application->QueryInterface(riid, out);
    application->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

// The loop's timer comes 30 s before the forced end, so a main thread that still handles messages
// ends the usual way.
constexpr DWORD kLifetimeMs = 60000, kLastEndMs = 90000;

// Wine hands the server its client's standard error, and the test runner waits until every
// holder of that pipe has closed it: a server that never ends holds its test until the
// runner's limit. So it ends in time whatever its main thread is doing.
DWORD WINAPI EndAtTheLatest(void*) {
  Sleep(kLastEndMs);
  std::fputs("fake_sheet_server: still running 90 s after it started, so ended\n", stderr);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 4);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  g_logPath = argv[1];
  // Started before COM, so a hang in its setup is covered too. Closing the handle does not stop
  // the thread.
  CloseHandle(CreateThread(nullptr, 0, EndAtTheLatest, nullptr, 0, nullptr));
  CoInitialize(nullptr);
  Factory factory;
  DWORD cookie = 0;
  // Single use: the registration serves one client, so another activation starts another process.
  if (FAILED(CoRegisterClassObject(kFakeClsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie))) return 3;
  // Ends when its application object is released, or once its lifetime is over.
  SetTimer(nullptr, 0, kLifetimeMs, nullptr);
  MSG msg;
  // GetMessage gives 0 for the quit message and -1 on an error; both end the loop. COM delivers
  // the client's calls through this loop as well.
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) break;
    DispatchMessage(&msg);
  }
  CoRevokeClassObject(cookie);
  CoUninitialize();
  // Not through the process exit, which stops the other threads wherever they are (one of
  // COM's may be sending the last reply) and then calls every library's exit code, which can
  // wait forever on a lock a stopped thread held.
  TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}
