// OLE drag and drop without a grid (see ksgdd.h). Dropped blocks are read by the portable
// readers of ksgddBlocks within the size the platform gives for them.
#include "ksgdd.h"

#include <shellapi.h>

#include <cstring>
#include <utility>

#include "Controls.h"
#include "SysUtils.h"
#include "ksgddBlocks.h"

// Zero until RegisterDragDropFormats has succeeded. HasFormat and QueryGetData both refuse zero,
// so an unregistered format never matches.
UINT CF_KSGRTF = 0, CF_KSGCOLUMN = 0, CF_KSGURL = 0;
// Gates RTF in both directions: whether a target takes it and whether a source offers it.
bool KsgDropRTF = false;

CLASSLIB_IMPLEMENT(TEnumFormats)

namespace {
constexpr DWORD kNoEffect = DROPEFFECT_NONE;

// Describes the whole content (index -1) in global memory, the one medium used here for both
// reading and giving data.
FORMATETC FormatOf(CLIPFORMAT format) { return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// Runs an OLE method's body; an exception goes to the application and the method answers
// failure.
template <typename Body>
HRESULT Guarded(HRESULT failure, Body body) {
  // A C++ exception must not cross a COM method boundary, since the OLE caller on the other side
  // can't be relied on to handle it.
  try {
    return body();
  } catch (...) {
    HandleCaughtException(nullptr);
    return failure;
  }
}

POINT ToPoint(POINTL pt) { return POINT{pt.x, pt.y}; }

// An 8-bit name for a wide one, exactly or not at all.
bool ExactAnsi(const std::wstring& wide, std::string& out) {
  if (wide.empty()) return false;
  BOOL usedDefault = FALSE;
  // The first call only measures. WC_NO_BEST_FIT_CHARS stops Windows from quietly swapping in
  // lookalike letters, so a character the code page lacks sets usedDefault and the name is refused
  // instead of pointing to another file.
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return false;
  out.assign(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                      &usedDefault);
  return !usedDefault;
}

bool DroppedNameToAnsi(const std::u16string& name, std::string& out) {
  const std::wstring wide(name.begin(), name.end());
  if (ExactAnsi(wide, out)) return true;
  // A name the code page can't hold is tried again by its short path, which is often plain ASCII.
  wchar_t shortName[MAX_PATH];
  const DWORD n = GetShortPathNameW(wide.c_str(), shortName, MAX_PATH);
  // GetShortPathNameW returns 0 on failure and the size it needs when the buffer is too small, so
  // only a value between the two means that shortName was filled.
  return n > 0 && n < MAX_PATH && ExactAnsi(std::wstring(shortName, n), out);
}

// The index isn't checked and must stay below 4; Next stops at Size() before calling this.
CLIPFORMAT SourceFormat(ULONG index) {
  const UINT formats[] = {CF_TEXT, CF_UNICODETEXT, CF_KSGRTF, CF_KSGCOLUMN};
  return static_cast<CLIPFORMAT>(formats[index]);
}

// While this is empty StartDrag runs DoDragDrop. SetDragLoop puts another loop in its place and
// returns the previous one, so that a caller can restore it.
TDragLoop dragLoop;

HRESULT StartDrag(TKSGDropSource* source, TSourceDataObject* object, DWORD okEffects, DWORD& effect) {
  // This reference keeps the object alive for the whole drag, whatever the target releases. The
  // Release below gives it up, so callers can pass a new object and forget it.
  object->AddRef();
  const HRESULT result =
      dragLoop ? dragLoop(object, source, okEffects, &effect) : DoDragDrop(object, source, okEffects, &effect);
  object->Release();
  // NoAccept holds what the last GiveFeedback reported, so a drag that ended where nothing
  // accepted it counts as cancelled whatever the loop returned.
  return source->NoAccept ? DRAGDROP_S_CANCEL : result;
}
}  // namespace

TDragLoop SetDragLoop(TDragLoop loop) { return std::exchange(dragLoop, std::move(loop)); }

// Registering a name again gives the same id, so repeated calls from the TEnumFormats constructor
// do no harm. If the clipboard can't be opened, the ids keep their current values.
void RegisterDragDropFormats() {
  if (!OpenClipboard(nullptr)) return;
  CF_KSGRTF = RegisterClipboardFormatA("Rich Text Format");
  CF_KSGCOLUMN = RegisterClipboardFormatA("Grid Column");
  CF_KSGURL = RegisterClipboardFormatA("UniformResourceLocator");
  CloseClipboard();
}

// ---- TEnumFormats -------------------------------------------------------------------------
TEnumFormats::TEnumFormats(IDataObject* data) : data_(data), files_(std::make_unique<TStringList>()) {
  RegisterDragDropFormats();
  if (data_ == nullptr || FAILED(data_->EnumFormatEtc(DATADIR_GET, &enum_)) || enum_ == nullptr) {
    enum_ = nullptr;
    throw EAssertionFailed("Cannot get the format enumerator (KsgDD, line 293)");
  }
  // The reference is taken only after the check that may throw: a constructor that throws gets no
  // destructor call, so nothing would give it back.
  data_->AddRef();
  enum_->Reset();
}

TEnumFormats::~TEnumFormats() {
  // Both pointers are non-null here, because the constructor throws otherwise.
  enum_->Release();
  data_->Release();
}

bool TEnumFormats::HasFormat(CLIPFORMAT format) {
  if (format == 0) return false;
  // Each search starts from the beginning, since the enumerator is shared and an earlier search
  // may have stopped anywhere in the list.
  enum_->Reset();
  ULONG got = 0;
  while (enum_->Next(1, &current_, &got) == S_OK && got == 1) {
    ++fetched_;
    // The enumerator allocates the target device block and leaves the caller to free it.
    if (current_.ptd != nullptr) CoTaskMemFree(current_.ptd);
    current_.ptd = nullptr;
    if (current_.cfFormat == format) return true;
  }
  return false;
}

// The block of a format as bytes, from an HGLOBAL medium only, released after the copy.
std::string TEnumFormats::ReadBlock(CLIPFORMAT format, bool& read) {
  // Lets the caller tell a block that was read from none at all, which an empty string alone can't
  // show.
  read = false;
  if (!HasFormat(format)) return {};
  FORMATETC request = FormatOf(format);
  STGMEDIUM medium{};
  if (FAILED(data_->GetData(&request, &medium))) return {};
  std::string bytes;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
    if (const void* p = GlobalLock(medium.hGlobal)) {
      // GlobalSize may be larger than the size the source asked for, so the bytes can run on past
      // the data and the readers must find its end themselves.
      bytes.assign(static_cast<const char*>(p), GlobalSize(medium.hGlobal));
      GlobalUnlock(medium.hGlobal);
      read = true;
    }
  }
  // Runs whatever the medium's type, so one that isn't used here is still freed.
  ReleaseStgMedium(&medium);
  return bytes;
}

namespace {
const uint8_t* BytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
}  // namespace

std::string TEnumFormats::Text() {
  bool read = false;
  const std::string b = ReadBlock(CF_TEXT, read);
  return ReadDroppedText(BytesOf(b), b.size());
}

std::string TEnumFormats::RTF() {
  bool read = false;
  const std::string b = ReadBlock(static_cast<CLIPFORMAT>(CF_KSGRTF), read);
  return ReadDroppedText(BytesOf(b), b.size());
}

int TEnumFormats::ColIndex() {
  bool read = false;
  const std::string b = ReadBlock(static_cast<CLIPFORMAT>(CF_KSGCOLUMN), read);
  // -1 stands for no column, as it does in TSourceDataObject.
  return read ? ReadDroppedColumn(BytesOf(b), b.size()) : -1;
}

bool TEnumFormats::ReadFiles() {
  // Starts a new list at each call. Names with no exact ANSI form, long or short, are left out
  // below, and false means that no name remained.
  files_->Clear();
  bool read = false;
  const std::string b = ReadBlock(CF_HDROP, read);
  const TDroppedFiles dropped = ReadDroppedFiles(BytesOf(b), b.size());
  for (const std::string& name : dropped.Names) files_->Add(name);
  std::string ansi;
  for (const std::u16string& name : dropped.WideNames)
    if (DroppedNameToAnsi(name, ansi)) files_->Add(ansi);
  return files_->Count() > 0;
}

// ---- TKSGDropTarget -----------------------------------------------------------------------
DWORD TKSGDropTarget::StandardEffect(DWORD keys, DWORD proposed) {
  // With both move and copy proposed, a plain drag moves and one with Control held copies. With
  // only copy proposed, it copies either way.
  return (keys & MK_CONTROL) == 0 && (proposed & DROPEFFECT_MOVE) != 0 ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

HRESULT TKSGDropTarget::DragEnter(IDataObject* data, DWORD keys, POINTL, DWORD* effect) {
  return Guarded(E_UNEXPECTED, [&] {
    // Ok and DropFormats are worked out once here and kept for the rest of the drag: DragOver uses
    // both and Drop checks Ok.
    Ok = false;
    DropFormats = 0;
    if (data != nullptr) {
      TEnumFormats formats(data);
      const struct {
        bool Present;
        int Flag;
        bool Accepted;
      } rows[] = {
          {formats.HasText(), dfText, AcceptText},  {formats.HasFile(), dfFiles, AcceptFiles},
          {formats.HasCol(), dfColumn, AcceptCols}, {formats.HasRTF(), dfRTF, AcceptText && KsgDropRTF},
          {formats.HasURL(), dfURL, AcceptURLs},
      };
      // Flags are set for formats that are present even if not accepted, while Ok needs one that
      // is both. Text and files with only AcceptFiles on give dfText and dfFiles, and Ok is true.
      for (const auto& row : rows) {
        if (!row.Present) continue;
        DropFormats |= row.Flag;
        Ok = Ok || row.Accepted;
      }
    }
    if (effect != nullptr) *effect = Ok ? StandardEffect(keys, *effect) : kNoEffect;
    DragMouseEnter();
    return S_OK;
  });
}

HRESULT TKSGDropTarget::DragOver(DWORD keys, POINTL pt, DWORD* effect) {
  // The proposed effects must be read first, because the same variable carries the answer back and
  // is overwritten next.
  const DWORD proposed = effect != nullptr ? *effect : kNoEffect;
  if (effect != nullptr) *effect = kNoEffect;  // what a failing hook leaves
  return Guarded(E_UNEXPECTED, [&] {
    const DWORD result = Ok ? StandardEffect(keys, proposed) : kNoEffect;
    bool allow = result != kNoEffect;
    DragMouseMove(ToPoint(pt), allow, DropFormats);
    // The hook can refuse this spot by clearing allow, but setting it can't grant a drop, as
    // result is then still none.
    if (effect != nullptr) *effect = allow ? result : kNoEffect;
    return S_OK;
  });
}

HRESULT TKSGDropTarget::DragLeave() {
  return Guarded(E_UNEXPECTED, [&] {
    DragMouseLeave();
    return S_OK;
  });
}

void TKSGDropTarget::ReadDrop(IDataObject* data, POINT pt) {
  TEnumFormats formats(data);
  // Column, RTF and text are alternatives and the first match wins; files and a URL are handled as
  // well. A drag with text and files therefore calls both DropText and DropFiles.
  if (formats.HasCol()) DropColumn(pt, formats.ColIndex());
  else if (formats.HasRTF() && KsgDropRTF) DropRTF(pt, formats.RTF());
  else if (formats.HasText()) DropText(pt, formats.Text());
  if (formats.HasFile() && formats.ReadFiles()) DropFiles(pt, formats.FileList());
  if (formats.HasURL()) DropURL(pt, formats.Text());
}

HRESULT TKSGDropTarget::Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) {
  const DWORD proposed = effect != nullptr ? *effect : kNoEffect;
  // Left in place if reading the drop throws, so the source isn't told of a move that never
  // happened and doesn't delete its data.
  if (effect != nullptr) *effect = kNoEffect;
  if (!Ok || data == nullptr) return S_OK;
  return Guarded(E_UNEXPECTED, [&] {
    ReadDrop(data, ToPoint(pt));
    if (effect != nullptr) *effect = StandardEffect(keys, proposed);
    return S_OK;
  });
}

// ---- TKSGDropSource -----------------------------------------------------------------------
HRESULT TKSGDropSource::QueryContinueDrag(BOOL escape, DWORD keys) {
  return Guarded(DRAGDROP_S_CANCEL, [&] {
    // Escape is tested before the button, so it cancels even while the button is held. Letting go
    // of the left button drops, after DragDropStop; DragMove runs in all three cases.
    HRESULT result = DRAGDROP_S_DROP;
    if (escape) result = DRAGDROP_S_CANCEL;
    else if ((keys & MK_LBUTTON) != 0) result = S_OK;
    else DragDropStop();
    DragMove();
    return result;
  });
}

HRESULT TKSGDropSource::GiveFeedback(DWORD effect) {
  // Set before the guarded hook, so StartDrag sees the right value even if CurrentEffect throws.
  NoAccept = effect == DROPEFFECT_NONE;
  return Guarded(DRAGDROP_S_USEDEFAULTCURSORS, [&] {
    CurrentEffect(effect);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  });
}

// ---- TSourceEnumFormatEtc -----------------------------------------------------------------
HRESULT TSourceEnumFormatEtc::Next(ULONG count, FORMATETC* out, ULONG* fetched) {
  ULONG written = 0;
  if (out != nullptr)
    for (; written < count && Position < Size(); ++written, ++Position) out[written] = FormatOf(SourceFormat(Position));
  if (fetched != nullptr) *fetched = written;
  // S_FALSE tells the caller that the list ran out. With Size() at 3 and Position at 2, a request
  // for two writes one and returns S_FALSE.
  return written == count ? S_OK : S_FALSE;
}

HRESULT TSourceEnumFormatEtc::Skip(ULONG count) {
  // Next and Skip keep Position within Size(), so this subtraction can't wrap, while Position +
  // count could for a huge count.
  if (count > Size() - Position) {
    Position = Size();
    return S_FALSE;
  }
  Position += count;
  return S_OK;
}

HRESULT TSourceEnumFormatEtc::Reset() {
  Position = 0;
  return S_OK;
}

HRESULT TSourceEnumFormatEtc::Clone(IEnumFORMATETC** out) {
  if (out == nullptr) return E_POINTER;
  return Guarded(E_OUTOFMEMORY, [&] {
    // The copy starts at the current position and then moves independently. AddRef gives the
    // caller the reference it must release.
    auto* copy = new TSourceEnumFormatEtc(HasCol, Position);
    copy->AddRef();
    *out = copy;
    return S_OK;
  });
}

// ---- TSourceDataObject --------------------------------------------------------------------
HRESULT TSourceDataObject::QueryGetData(FORMATETC* format) {
  if (format == nullptr || format->dwAspect != DVASPECT_CONTENT || format->tymed != TYMED_HGLOBAL)
    return DV_E_FORMATETC;
  const UINT f = format->cfFormat;
  // Text must be non-empty for the text and RTF formats, and any index but -1 offers the column.
  // The tests against zero keep an unregistered id from matching a zero request.
  const bool available = (!Text.empty() && (f == CF_TEXT || f == CF_UNICODETEXT)) ||
                         (!Text.empty() && KsgDropRTF && f == CF_KSGRTF && f != 0) ||
                         (ColumnIndex != -1 && f == CF_KSGCOLUMN && f != 0);
  return available ? S_OK : DV_E_FORMATETC;
}

// The bytes of a format's block, zero included; empty when there is nothing to give.
std::string TSourceDataObject::BlockOf(CLIPFORMAT format) const {
  // The extra one takes in the terminator: "ab" gives 3 bytes here and 6 as UTF-16 below.
  if (format == CF_TEXT) return std::string(Text.c_str(), Text.size() + 1);
  if (format == CF_UNICODETEXT) {
    const std::wstring wide = AnsiToWide(Text);
    return std::string(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t));
  }
  if (format == CF_KSGRTF) return RTF.empty() ? std::string() : std::string(RTF.c_str(), RTF.size() + 1);
  // What is left can only be the column format, because GetData lets through just the formats that
  // QueryGetData accepts.
  const int32_t column = ColumnIndex;
  return std::string(reinterpret_cast<const char*>(&column), sizeof column);
}

HRESULT TSourceDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (medium == nullptr) return E_POINTER;
  *medium = STGMEDIUM{};
  if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
  return Guarded(DV_E_FORMATETC, [&] {
    const std::string block = BlockOf(format->cfFormat);
    // Reached for RTF when none was supplied: the request is refused rather than answered with an
    // empty block.
    if (block.empty()) return DV_E_FORMATETC;
    // OLE expects a movable block, which must be locked to get an address and unlocked before it
    // is handed over.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, block.size());
    if (h == nullptr) return DV_E_FORMATETC;
    void* p = GlobalLock(h);
    if (p == nullptr) {
      GlobalFree(h);
      return DV_E_FORMATETC;
    }
    std::memcpy(p, block.data(), block.size());
    GlobalUnlock(h);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = h;
    // With no release object named, the receiver owns the block and frees it through
    // ReleaseStgMedium.
    medium->pUnkForRelease = nullptr;
    return S_OK;
  });
}

HRESULT TSourceDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  // The device pointer is cleared even though the call isn't implemented, so a caller never tries
  // to free a stray one.
  if (out != nullptr) out->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT TSourceDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  return Guarded(E_OUTOFMEMORY, [&] {
    auto* formats = new TSourceEnumFormatEtc(ColumnIndex != -1);
    formats->AddRef();
    *out = formats;
    return S_OK;
  });
}

HRESULT TSourceDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD* connection) {
  if (connection != nullptr) *connection = 0;
  return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TSourceDataObject::EnumDAdvise(IEnumSTATDATA** out) {
  if (out != nullptr) *out = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT StartTextDoDragDrop(TKSGDropSource* source, const std::string& text, const std::string& rtf, DWORD okEffects,
                            DWORD& effect) {
  // Column -1 means none, so this object offers only text formats.
  return StartDrag(source, new TSourceDataObject(text, -1, rtf), okEffects, effect);
}

HRESULT StartColDoDragDrop(TKSGDropSource* source, int column, DWORD okEffects, DWORD& effect) {
  // Empty text turns the text and RTF formats off in QueryGetData, leaving the column alone on
  // offer.
  return StartDrag(source, new TSourceDataObject(std::string(), column, std::string()), okEffects, effect);
}
