// Unicode edit controls and the Unicode combo box. The class library makes its windows
// through the 8-bit calls; these controls make theirs under a Unicode window class
// ("<class>.UnicodeClass") and route their messages through a trap, so that text typed,
// pasted, set or composed with an input method keeps characters outside the 8-bit code
// page:
//   - the trap sits in the window's chain (its procedure) and in the control's (its
//     WindowProc and the default procedure its default handling calls);
//   - 8-bit text messages that the library's own code performs are sent to the window with
//     the 8-bit call, so the system converts them;
//   - a character from U+0100 passes the 8-bit key-press processing as 255, its code kept
//     in wParam's high word, and comes back before the system's edit sees it, unless a
//     key-press handler replaced it;
//   - an input method's result becomes WM_CHARs, one per UTF-16 code unit;
//   - the wide text lives in a caption holder while there is no window, so it survives a
//     window being made anew.
// Wide string lists (TWideStrings, TWideStringList) and the combo's wide items are here too.
// The library runs on the NT family only, so the fallbacks to 8-bit windows of the older
// family are not carried.
#pragma once

#include <windows.h>

#include <imm.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KSGEdit.h"
#include "StdCtrls.h"
#include "ksgcombo.h"

class TReader;
class TWriter;

// ---- The unit ------------------------------------------------------------------------------
// Adds the global atom "WideControlTrap.UnicodeClass.<process id>" that names the window
// property of each window's trap; EndUnicodeControls deletes it. Programs call them before
// the first window and after the last.
void StartUnicodeControls();
void EndUnicodeControls();
ATOM WideControlTrapAtom();

// ---- The input method seam ----------------------------------------------------------------
// The window's input context and its result string (the system side calls imm32).
class TInputMethodPort {
 public:
  virtual ~TInputMethodPort() = default;
  virtual HIMC GetContext(HWND wnd) = 0;
  virtual void ReleaseContext(HWND wnd, HIMC context) = 0;
  // ImmGetCompositionStringW with GCS_RESULTSTR: bytes (or the size asked for with none),
  // negative for an error.
  virtual LONG ResultString(HIMC context, void* buffer, DWORD bytes) = 0;
};
// The port in use; setting null puts the system's back.
TInputMethodPort& InputMethodPort();
void SetInputMethodPort(TInputMethodPort* port);

// ---- The wide-window layer ----------------------------------------------------------------
// A component owned by a control that keeps its wide caption while it has no window.
class TWideCaptionHolder : public TComponent {
  CLASSLIB_CLASS(TWideCaptionHolder, TComponent)
  explicit TWideCaptionHolder(TComponent* owner) : TComponent(owner) {}
  std::wstring Text;
};

// One per Unicode window, from its creation to its WM_DESTROY.
class TWideControlTrap {
 public:
  TWinControl* Control = nullptr;
  HWND Handle = nullptr;
  WNDPROC PrevWindowProc = nullptr;  // the window's, called wide
  WNDPROC PrevDefWndProc = nullptr;  // the control's default handling's
  TWndMethod PrevControlProc;        // the control's dispatcher
  UINT LastNativeMessage = 0;        // set while a message passes from the window
  void ControlWindowProc(TMessage& message);
};

// Makes the control's window as a Unicode window of "<class>.UnicodeClass" (registered on
// first use) whose default procedure is that of the system class (or the wide default
// one), traps it and writes the caption holder's text into it.
void CreateWideWindow(TWinControl* control, const TCreateParams& params, const wchar_t* systemClass);
// At WM_DESTROY: the wide text into the caption holder (unless the control goes too), then
// the trap goes.
void ReleaseWideWindow(TWinControl* control);
void AttachWideControlTrap(TWinControl* control);
void DetachWideControlTrap(TWinControl* control);
std::wstring GetWideWindowText(TWinControl* control);
// Sets the text; a Unicode window that already shows it hears nothing (no CM_TEXTCHANGED).
void SetWideWindowText(TWinControl* control, const std::wstring& text);
TWideCaptionHolder* WideCaptionHolderOf(TWinControl* control, const std::wstring& defaultText);
// WM_IME_COMPOSITION with a result: each code unit sent to wnd as WM_CHAR; true when done.
bool DispatchImeResult(HWND wnd, const TMessage& message);
bool IsWindowTextMessage(UINT msg);
// A WM_CHAR of U+0100 or above: the code into the high word, 255 into the low word; back
// unless the low word changed. Other messages raise the assertion error.
void ParkWideChar(TMessage& message);
void UnparkWideChar(TMessage& message);

// ---- Unicode edits ------------------------------------------------------------------------
class TCustomUNIEdit : public TCustomEdit {
  CLASSLIB_CLASS(TCustomUNIEdit, TCustomEdit)
  explicit TCustomUNIEdit(TComponent* owner);
  // The wide text (TControl::Text is the 8-bit one).
  std::wstring Text() const;
  using TCustomEdit::SetText;
  void SetText(const std::wstring& text);

 protected:
  void CreateWindowHandle(const TCreateParams& params) override;
};

class TKsgUniEdit : public TCustomUNIEdit {
  CLASSLIB_CLASS(TKsgUniEdit, TCustomUNIEdit)
  explicit TKsgUniEdit(TComponent* owner) : TCustomUNIEdit(owner) {}
  static void Publish(TPublisher<TKsgUniEdit>& p);
};

class TKsgUniCustomMemo : public TCustomUNIEdit {
  CLASSLIB_CLASS(TKsgUniCustomMemo, TCustomUNIEdit)
  explicit TKsgUniCustomMemo(TComponent* owner) : TCustomUNIEdit(owner) {}
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;

 private:
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
  // Tab and Return are never wanted (the switches stay off).
  bool wantTabs_ = false, wantReturns_ = false;
};

class TKsgUniMemo : public TKsgUniCustomMemo {
  CLASSLIB_CLASS(TKsgUniMemo, TKsgUniCustomMemo)
  explicit TKsgUniMemo(TComponent* owner);
  static void Publish(TPublisher<TKsgUniMemo>& p);
};

class TKsgUniEditBtn : public TCustomUNIEdit {
  CLASSLIB_CLASS(TKsgUniEditBtn, TCustomUNIEdit)
  explicit TKsgUniEditBtn(TComponent* owner);
  ~TKsgUniEditBtn() override;
  static void Publish(TPublisher<TKsgUniEditBtn>& p);
  TKsgEditButton* Button() const { return button_; }
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool v) { editorEnabled_ = v; }
  bool RightAlign() const { return rightAlign_; }
  void SetRightAlign(bool v);
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int v);
  bool IsWinXP() const { return isWinXP_; }
  void SetIsWinXP(bool v);
  std::string ButtonCaption() const { return button_->ButtonCaption(); }
  void SetButtonCaption(const std::string& v) { button_->SetButtonCaption(v); }
  TBitmap* Glyph() const { return button_->Glyph(); }
  void SetGlyph(TBitmap* v) { button_->SetGlyph(v); }
  // Room kept right of the text besides the button's.
  int ExtraMargin = 0;
  // The button's click, and F4: raises OnClickBtn with the sender it was given.
  virtual void ClickButton(TObject* sender);
  void Dispatch(TMessage& message) override;
  TNotifyEvent OnClickBtn;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void KeyDown(WORD& key, TShiftState shift) override;

 private:
  void SetEditRect();
  void WMSize(TMessage& message);
  TKsgEditButton* button_;
  bool editorEnabled_ = true, rightAlign_ = false, isWinXP_ = false;
  int buttonWidth_ = 0;
};

// ---- Wide string lists --------------------------------------------------------------------
class TWideStrings;

// The 8-bit view of a wide list: items converted through the code page both ways.
class TAnsiStringsForWideStrings : public TStrings {
  CLASSLIB_CLASS(TAnsiStringsForWideStrings, TStrings)
  explicit TAnsiStringsForWideStrings(TWideStrings* wide = nullptr) : wide_(wide) {}
  int Count() const override;
  std::string Get(int index) const override;
  TObject* Objects(int index) const override;
  void Insert(int index, const std::string& s) override;
  void Delete(int index) override;
  void Clear() override;

 private:
  TWideStrings* wide_;
};

// A list of UTF-16 strings with objects, shaped after TStrings; storage is a subclass's.
class TWideStrings : public TPersistent {
  CLASSLIB_CLASS(TWideStrings, TPersistent)
  TWideStrings();
  ~TWideStrings() override;

  virtual std::wstring Get(int index) const = 0;
  virtual int GetCapacity() const { return GetCount(); }
  virtual int GetCount() const = 0;
  virtual TObject* GetObject(int) const { return nullptr; }
  virtual std::wstring GetTextStr() const;
  virtual void Put(int index, const std::wstring& s);
  virtual void PutObject(int, TObject*) {}
  virtual void SetCapacity(int) {}
  virtual void SetTextStr(const std::wstring& text);
  virtual void SetLanguage(LCID language) { language_ = language; }
  virtual int Add(const std::wstring& s);
  virtual int AddObject(const std::wstring& s, TObject* object);
  virtual void AddStrings(TStrings* strings);
  virtual void AddStrings(TWideStrings* strings);
  virtual void Clear() = 0;
  virtual void Delete(int index) = 0;
  virtual void Exchange(int a, int b);
  // A new block holding Text, freed with WideStrDispose.
  virtual wchar_t* GetText() const;
  virtual int IndexOf(const std::wstring& s) const;
  virtual void Insert(int index, const std::wstring& s) = 0;
  virtual void Move(int from, int to);
  virtual void SetText(const wchar_t* text);

  int Count() const { return GetCount(); }
  std::wstring Strings(int index) const { return Get(index); }
  TObject* Objects(int index) const { return GetObject(index); }
  std::wstring Text() const { return GetTextStr(); }
  void SetText(const std::wstring& text) { SetTextStr(text); }
  LCID Language() const { return language_; }
  void BeginUpdate();
  void EndUpdate();
  // Same count and the same items in order, case counting.
  bool Equals(TWideStrings* other) const;
  void InsertObject(int index, const std::wstring& s, TObject* object);
  // The 8-bit view; writing it assigns an 8-bit list into the view.
  TStrings* AnsiStrings() const { return ansi_.get(); }
  void SetAnsiStrings(TStrings* strings) { ansi_->Assign(strings); }

  void Assign(TPersistent* source) override;
  void AssignTo(TPersistent* dest) override;
  // Stored as "WideStrings": a list of wide strings.
  void DefineProperties(TFiler* filer) override;
  static void Publish(TPublisher<TWideStrings>& p);

 protected:
  virtual void SetUpdateState(bool) {}

 private:
  void ReadData(TReader* reader);
  void WriteData(TWriter* writer);
  std::unique_ptr<TAnsiStringsForWideStrings> ansi_;
  LCID language_;
  int updateCount_ = 0;
};

void WideStrDispose(wchar_t* text);
// The unit's comparison: case-insensitive in the language, -1, 0 or 1.
int CompareWideText(LCID language, const std::wstring& a, const std::wstring& b);

// A plain wide list: items with objects, the list-index error past either end.
class TWideStringList : public TWideStrings {
  CLASSLIB_CLASS(TWideStringList, TWideStrings)
  TWideStringList() = default;
  std::wstring Get(int index) const override;
  int GetCount() const override { return static_cast<int>(items_.size()); }
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  void Clear() override { items_.clear(); }
  void Delete(int index) override;
  void Insert(int index, const std::wstring& s) override;

 private:
  void Check(int index, int limit) const;
  std::vector<std::pair<std::wstring, TObject*>> items_;
};

// ---- The Unicode combo box ----------------------------------------------------------------
// The wide items of a combo box: by wide CB_ messages in a Unicode window, else through the
// combo's 8-bit items.
class TComboBoxStrings : public TWideStrings {
  CLASSLIB_CLASS(TComboBoxStrings, TWideStrings)
  explicit TComboBoxStrings(TCustomComboBox* combo = nullptr) : combo_(combo) {}
  std::wstring Get(int index) const override;
  int GetCount() const override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  int Add(const std::wstring& s) override;
  void Clear() override;
  void Delete(int index) override;
  int IndexOf(const std::wstring& s) const override;
  void Insert(int index, const std::wstring& s) override;

 protected:
  void SetUpdateState(bool updating) override;

 private:
  bool Wide() const;
  HWND Wnd() const { return combo_->Handle(); }
  int Inserted(LRESULT result) const;
  TCustomComboBox* combo_;
};

class TCustomUNIComboBox : public TCustomComboBox {
  CLASSLIB_CLASS(TCustomUNIComboBox, TCustomComboBox)
  explicit TCustomUNIComboBox(TComponent* owner);
  ~TCustomUNIComboBox() override;
  // The wide items (TCustomListControl::Items are the 8-bit ones).
  TWideStrings* Items() const { return items_.get(); }
  void SetItems(TWideStrings* items) { items_->Assign(items); }
  std::wstring Text() const;
  using TCustomComboBox::SetText;
  void SetText(const std::wstring& text);
  void Dispatch(TMessage& message) override;

 protected:
  void CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  void ComboWndProc(TMessage& message, HWND child, WNDPROC childProc) override;
  int ItemCount() const override { return items_->Count(); }
  // Every WM_CHAR of the children passes here first.
  virtual void CharHook(TMessage&) {}

 private:
  void WideChildMessage(TMessage& message, HWND child, WNDPROC childProc);
  void WideChildChar(TMessage& message, HWND child, WNDPROC childProc);
  void SelectionChanged();
  std::unique_ptr<TComboBoxStrings> items_;
};

class TKSGUniCustomCombo : public TCustomUNIComboBox {
  CLASSLIB_CLASS(TKSGUniCustomCombo, TCustomUNIComboBox)
  explicit TKSGUniCustomCombo(TComponent* owner);
  int ButtonWidth() const { return look_.ButtonWidth(); }
  void SetButtonWidth(int v);
  bool Flat() const { return look_.Flat(); }
  void SetFlat(bool v);
  bool Etched() const { return look_.Etched(); }
  void SetEtched(bool v);
  bool FocusBorder() const { return look_.FocusBorder; }
  void SetFocusBorder(bool v) { look_.FocusBorder = v; }
  bool AutoFocus() const { return look_.AutoFocus; }
  void SetAutoFocus(bool v) { look_.AutoFocus = v; }
  int DropWidth() const { return look_.DropWidth(); }
  void SetDropWidth(int v) { look_.SetDropWidth(v); }
  bool IsWinXP() const { return look_.IsWinXP; }
  void SetIsWinXP(bool v) { look_.IsWinXP = v; }
  TFlatComboFrame Frame() const { return look_.Frame(); }
  // The button border is raised while designing an enabled combo, else while hot or active.
  bool RaisedButton() const;
  void RedrawBorders(HDC dc = nullptr);
  void Dispatch(TMessage& message) override;

 private:
  TFlatComboLook look_;
};

class TKSGUniComboBox : public TKSGUniCustomCombo {
  CLASSLIB_CLASS(TKSGUniComboBox, TKSGUniCustomCombo)
  explicit TKSGUniComboBox(TComponent* owner) : TKSGUniCustomCombo(owner) {}
  static void Publish(TPublisher<TKSGUniComboBox>& p);
};

// The button border of the Unicode flat combo: raised or etched (flat while the list is
// down), else a face-coloured fill; the face is kept out of the clip.
void PaintUniComboButtonBorder(HDC dc, const TFlatComboFrame& frame, bool raised, bool dropped);
// The Unicode flat combo's drop-down button: in by one from the client's right part.
void PaintUniComboButton(HDC dc, HWND window, const TFlatComboFrame& frame, bool xp, bool pressed);
