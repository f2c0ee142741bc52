// OLE drag and drop without a grid: reading a dropped data object (TEnumFormats), the drop
// target and drop source with their virtual hooks, and the data object and format
// enumerator of a drag that starts here. The grid layer derives from the target and source.
// No exception leaves an OLE method: each hands it to the application and answers a failure.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "Classes.h"

// The numbers of "Rich Text Format", "Grid Column" and "UniformResourceLocator" (0 until a
// TEnumFormats registers them), and the process-wide rich-text switch.
extern UINT CF_KSGRTF, CF_KSGCOLUMN, CF_KSGURL;
extern bool KsgDropRTF;
// Registers the three names when the clipboard can be opened.
void RegisterDragDropFormats();

// Drop-format flags recorded at drag enter.
enum : int { dfText = 1, dfFiles = 2, dfColumn = 4, dfRTF = 8, dfURL = 16 };

// IUnknown for one interface, counted; the object frees itself at the last release.
template <typename Interface>
class TKsgComObject : public Interface {
 public:
  virtual ~TKsgComObject() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(Interface))) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> refs_{0};
};

// Reads the formats and contents of a dropped data object (held while this lives).
class TEnumFormats : public TObject {
  CLASSLIB_CLASS(TEnumFormats, TObject)
  // EAssertionFailed when the object gives no format enumerator.
  explicit TEnumFormats(IDataObject* data);
  ~TEnumFormats() override;
  bool HasFormat(CLIPFORMAT format);
  bool HasText() { return HasFormat(CF_TEXT); }
  bool HasRTF() { return HasFormat(static_cast<CLIPFORMAT>(CF_KSGRTF)); }
  bool HasCol() { return HasFormat(static_cast<CLIPFORMAT>(CF_KSGCOLUMN)); }
  bool HasFile() { return HasFormat(CF_HDROP); }
  bool HasURL() { return HasFormat(static_cast<CLIPFORMAT>(CF_KSGURL)); }
  // Empty, or -1, when the format is missing or the object refuses it.
  std::string Text();
  std::string RTF();
  int ColIndex();
  // Fills FileList with the dropped names; true when it holds at least one. A wide name the
  // code page cannot hold exactly goes as its short name, or is left out without one.
  bool ReadFiles();
  TStringList* FileList() const { return files_.get(); }

 private:
  std::string ReadBlock(CLIPFORMAT format, bool& read);
  IDataObject* data_;
  IEnumFORMATETC* enum_ = nullptr;
  FORMATETC current_{};
  int fetched_ = 0;
  std::unique_ptr<TStringList> files_;
};

// The platform's drop target; the hooks say what a drop means.
class TKSGDropTarget : public TKsgComObject<IDropTarget> {
 public:
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;
  // Move unless Ctrl is held or move is not offered; copy otherwise.
  static DWORD StandardEffect(DWORD keys, DWORD proposed);

  bool Ok = false;
  bool AcceptText = true, AcceptFiles = true, AcceptCols = false, AcceptURLs = true;
  int DropFormats = 0;

 protected:
  virtual void DropText(POINT, const std::string&) {}
  virtual void DropColumn(POINT, int) {}
  virtual void DropRTF(POINT, const std::string&) {}
  virtual void DropFiles(POINT, TStringList*) {}
  virtual void DropURL(POINT, const std::string&) {}
  virtual void DragMouseMove(POINT, bool&, int) {}
  virtual void DragMouseEnter() {}
  virtual void DragMouseLeave() {}

 private:
  void ReadDrop(IDataObject* data, POINT pt);
};

// The platform's drop source of a drag that starts here.
class TKSGDropSource : public TKsgComObject<IDropSource> {
 public:
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override;
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;
  bool NoAccept = false;

 protected:
  virtual void DragDropStop() {}
  virtual void CurrentEffect(DWORD) {}
  virtual void DragMove() {}
};

// The formats a drag offers: text, Unicode text and rich text, and the column with HasCol.
class TSourceEnumFormatEtc : public TKsgComObject<IEnumFORMATETC> {
 public:
  explicit TSourceEnumFormatEtc(bool hasCol, ULONG position = 0) : HasCol(hasCol), Position(position) {}
  HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* out, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** out) override;
  bool HasCol;
  ULONG Position;

 private:
  ULONG Size() const { return HasCol ? 4 : 3; }
};

// The data of a drag that starts here: its text, rich text or column (-1 for none).
class TSourceDataObject : public TKsgComObject<IDataObject> {
 public:
  TSourceDataObject(std::string text, int column, std::string rtf)
      : Text(std::move(text)), RTF(std::move(rtf)), ColumnIndex(column) {}
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD* connection) override;
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** out) override;
  std::string Text, RTF;
  int ColumnIndex;

 private:
  std::string BlockOf(CLIPFORMAT format) const;
};

// The platform's drag loop (DoDragDrop); a seam, so tests can stand in for the user's drag.
using TDragLoop = std::function<HRESULT(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect)>;
// Installs the loop (empty: the platform's) and returns the one installed before.
TDragLoop SetDragLoop(TDragLoop loop);

// Start a drag of text (and rich text) or of a column; DRAGDROP_S_CANCEL when the source's
// last feedback was no effect.
HRESULT StartTextDoDragDrop(TKSGDropSource* source, const std::string& text, const std::string& rtf, DWORD okEffects,
                            DWORD& effect);
HRESULT StartColDoDragDrop(TKSGDropSource* source, int column, DWORD okEffects, DWORD& effect);
