// The platform's standard controls: labels, buttons, check boxes, radio buttons, group
// boxes, edits, memos, combo boxes, list boxes and scroll bars. All but the label and the
// group box are subclasses of the system's own window classes; they hear of their
// notifications as CN_COMMAND (and CN_DRAWITEM for owner drawing) reflected by the parent.
#pragma once

#include <string>
#include <vector>

#include "Controls.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
CLASSLIB_ENUM(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")
enum TTextLayout { tlTop, tlCenter, tlBottom };
CLASSLIB_ENUM(TTextLayout, "tlTop", "tlCenter", "tlBottom")

// ---- TLabel -------------------------------------------------------------------------------
class TCustomLabel : public TGraphicControl {
  CLASSLIB_CLASS(TCustomLabel, TGraphicControl)
  explicit TCustomLabel(TComponent* owner);
  static void Publish(TPublisher<TCustomLabel>& p);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool v);
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* c);
  bool CanAutoSize(int& newWidth, int& newHeight) override;
  // A right-justified label grows and shrinks to the left, keeping its right edge.
  void AdjustSize() override;
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  UINT TextFlags() const;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool wordWrap_ = false, transparent_ = false, showAccelChar_ = true;
  TWinControl* focusControl_ = nullptr;
};

class TLabel : public TCustomLabel {
  CLASSLIB_CLASS(TLabel, TCustomLabel)
  explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
};

// ---- Buttons ------------------------------------------------------------------------------
class TButtonControl : public TWinControl {
  CLASSLIB_CLASS(TButtonControl, TWinControl)
  explicit TButtonControl(TComponent* owner);
};

class TButton : public TButtonControl {
  CLASSLIB_CLASS(TButton, TButtonControl)
  explicit TButton(TComponent* owner);
  static void Publish(TPublisher<TButton>& p);
  bool Default() const { return default_; }
  void SetDefault(bool v);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v) { cancel_ = v; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int v) { modalResult_ = v; }
  void Click() override;
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;

 private:
  void SetButtonStyle(bool isDefault);
  bool default_ = false, cancel_ = false, active_ = false;
  int modalResult_ = 0;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
CLASSLIB_ENUM(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed")

class TCheckBox : public TButtonControl {
  CLASSLIB_CLASS(TCheckBox, TButtonControl)
  explicit TCheckBox(TComponent* owner);
  static void Publish(TPublisher<TCheckBox>& p);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState s);
  bool AllowGrayed = false;
  TAlignment Alignment = taRightJustify;
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  virtual void Toggle();

 private:
  TCheckBoxState state_ = cbUnchecked;
};

class TRadioButton : public TButtonControl {
  CLASSLIB_CLASS(TRadioButton, TButtonControl)
  explicit TRadioButton(TComponent* owner);
  static void Publish(TPublisher<TRadioButton>& p);
  bool Checked() const { return checked_; }
  // Checking one unchecks the other radio buttons of the same parent.
  void SetChecked(bool v);
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;

 private:
  bool checked_ = false;
};

// ---- TGroupBox ----------------------------------------------------------------------------
class TCustomGroupBox : public TCustomControl {
  CLASSLIB_CLASS(TCustomGroupBox, TCustomControl)
  explicit TCustomGroupBox(TComponent* owner);
  void Dispatch(TMessage& message) override;

 protected:
  void AdjustClientRect(RECT& rect) override;
  void Paint() override;
};

class TGroupBox : public TCustomGroupBox {
  CLASSLIB_CLASS(TGroupBox, TCustomGroupBox)
  explicit TGroupBox(TComponent* owner) : TCustomGroupBox(owner) {}
};

// ---- Edits --------------------------------------------------------------------------------
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
CLASSLIB_ENUM(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase")
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
CLASSLIB_ENUM(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")

class TCustomEdit : public TWinControl {
  CLASSLIB_CLASS(TCustomEdit, TWinControl)
  explicit TCustomEdit(TComponent* owner);
  static void Publish(TPublisher<TCustomEdit>& p);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char c);
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase v);
  bool AutoSelect = true;
  // bsSingle: a sunken edge with Ctl3D, else a flat line; changing either makes the window anew.
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  bool Modified() const;
  void SetModified(bool v);
  int SelStart();
  void SetSelStart(int v);
  int SelLength();
  void SetSelLength(int v);
  std::string SelText();
  void SetSelText(const std::string& s);
  void SelectAll();
  void Clear() { SetText({}); }
  TNotifyEvent OnChange;
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  virtual void Change() { OnChange(this); }
  virtual DWORD EditStyle() const { return ES_AUTOHSCROLL; }

 private:
  int maxLength_ = 0;
  TBorderStyle borderStyle_ = bsSingle;
  bool readOnly_ = false;
  char passwordChar_ = 0;
  TEditCharCase charCase_ = ecNormal;
};

class TEdit : public TCustomEdit {
  CLASSLIB_CLASS(TEdit, TCustomEdit)
  explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};

class TMemo : public TCustomEdit {
  CLASSLIB_CLASS(TMemo, TCustomEdit)
  explicit TMemo(TComponent* owner);
  ~TMemo() override;
  static void Publish(TPublisher<TMemo>& p);
  // The text as lines (CR LF between them), read from and written to the window.
  TStrings* Lines() const { return lines_.get(); }
  void SetLines(TStrings* lines) { lines_->Assign(lines); }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  bool WantReturns = true;
  bool WantTabs = false;
  void Dispatch(TMessage& message) override;

 protected:
  DWORD EditStyle() const override;

 private:
  std::unique_ptr<TStrings> lines_;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
};

// ---- Item lists ---------------------------------------------------------------------------
// The items of a list or combo box: kept here and mirrored into the window when it exists.
class TListItems : public TStrings {
  CLASSLIB_CLASS(TListItems, TStrings)
  struct Messages {
    UINT Add, Insert, Delete, Reset, GetData, SetData;
  };
  TListItems(TWinControl* owner, const Messages& messages) : owner_(owner), msg_(messages) {}
  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Get(int index) const override;
  TObject* Objects(int index) const override;
  void SetObject(int index, TObject* obj) override;
  void Insert(int index, const std::string& s) override;
  int Add(const std::string& s) override;
  void Delete(int index) override;
  void Clear() override;
  bool Sorted = false;
  // Fills the new window with the items.
  void Mirror();
  // A word the list control keeps with each item (the check list box's check state): 0 for a
  // new item, and it moves with its item when sorted insertion places the others.
  uint32_t ItemWord(int index) const;
  void SetItemWord(int index, uint32_t word);

 private:
  struct Item {
    std::string Text;
    TObject* Object;
    uint32_t Word;
  };
  void Check(int index) const;
  TWinControl* owner_;
  Messages msg_;
  std::vector<Item> items_;
};

CLASSLIB_EVENT(TDrawItemEvent, void(TWinControl* Control, int Index, RECT Rect, TOwnerDrawState State));
CLASSLIB_EVENT(TMeasureItemEvent, void(TWinControl* Control, int Index, int& Height));

// The system list's own messages: its items', and those that read and set the selected item.
struct TListControlMessages {
  TListItems::Messages Items;
  UINT GetIndex, SetIndex;
};

// What the combo box and the list box share: the items mirrored into the system's list,
// the item index kept while there is no window (and while loading), the canvas and the
// owner-drawn items.
class TCustomListControl : public TWinControl {
  CLASSLIB_CLASS(TCustomListControl, TWinControl)
  ~TCustomListControl() override;
  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* items) { items_->Assign(items); }
  int ItemIndex() const;
  void SetItemIndex(int index);
  int ItemHeight() const { return itemHeight_; }
  bool Sorted() const { return items_->Sorted; }
  void SetSorted(bool v) { items_->Sorted = v; }
  TCanvas* Canvas() const { return canvas_.get(); }
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;
  void Dispatch(TMessage& message) override;

 protected:
  TCustomListControl(TComponent* owner, const TListControlMessages& messages);
  void DestroyWnd() override;
  void Loaded() override;
  virtual void DrawItem(int index, RECT rect, TOwnerDrawState state);
  // The window's item index, read and set.
  virtual int WindowItemIndex() const;
  virtual void SetWindowItemIndex(int index);
  // Whether each item is measured (OnMeasureItem) rather than ItemHeight high.
  virtual bool VariableItemHeights() const = 0;
  // The items a selection may reach: those of Items, unless a subclass keeps its items in
  // the window alone.
  virtual int ItemCount() const { return items_->Count(); }

  std::unique_ptr<TListItems> items_;
  std::unique_ptr<TControlCanvas> canvas_;
  int itemHeight_ = 16;
  mutable int itemIndex_ = -1;

 private:
  const TListControlMessages& messages_;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
CLASSLIB_ENUM(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable")

// The combo box. Its edit and list children are hooked: their messages pass through
// ComboWndProc first, where the combo's key events fire and a subclass may take them.
class TCustomComboBox : public TCustomListControl {
  CLASSLIB_CLASS(TCustomComboBox, TCustomListControl)
  explicit TCustomComboBox(TComponent* owner);
  ~TCustomComboBox() override;
  static void Publish(TPublisher<TCustomComboBox>& p);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle s);
  void SetItemHeight(int v);
  int DropDownCount = 8;
  bool DroppedDown();
  void SetDroppedDown(bool v);
  // The children's windows (null without a window, or for a style without the child).
  HWND EditHandle() const { return edit_.Wnd; }
  HWND ListHandle() const { return list_.Wnd; }
  TNotifyEvent OnChange, OnSelect, OnDropDown, OnCloseUp;
  void Dispatch(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWindowHandle() override;
  bool VariableItemHeights() const override { return style_ == csOwnerDrawVariable; }
  // A message of the edit or list child: focus and key events go to the combo, the rest to
  // the child's own procedure (CallChildProc).
  virtual void ComboWndProc(TMessage& message, HWND child, WNDPROC childProc);
  // The child's own procedure, called wide for a Unicode child.
  static void CallChildProc(TMessage& message, HWND child, WNDPROC childProc);
  // The procedure the hook of a child replaced (null when it has no hook).
  WNDPROC ChildProc(HWND child) const;

 private:
  struct ChildHook {
    HWND Wnd = nullptr;
    WNDPROC Proc = nullptr;
  };
  static LRESULT CALLBACK ChildHookProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void HookChild(ChildHook& hook, HWND child);
  void UnhookChild(ChildHook& hook);
  TComboBoxStyle style_ = csDropDown;
  ChildHook edit_, list_;
};

class TComboBox : public TCustomComboBox {
  CLASSLIB_CLASS(TComboBox, TCustomComboBox)
  explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
};

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
CLASSLIB_ENUM(TListBoxStyle, "lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable")

class TListBox : public TCustomListControl {
  CLASSLIB_CLASS(TListBox, TCustomListControl)
  explicit TListBox(TComponent* owner);
  static void Publish(TPublisher<TListBox>& p);
  int Count() const { return items_->Count(); }
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  bool Selected(int index);
  void SetSelected(int index, bool v);
  int SelCount();
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle s);
  void SetItemHeight(int v);
  int TopIndex();
  void SetTopIndex(int v);
  int ItemAtPos(POINT p, bool existing);
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  // With MultiSelect the item index is the caret's.
  int WindowItemIndex() const override;
  void SetWindowItemIndex(int index) override;
  bool VariableItemHeights() const override { return style_ == lbOwnerDrawVariable; }

 private:
  TListBoxStyle style_ = lbStandard;
  bool multiSelect_ = false;
};

// ---- TScrollBar ---------------------------------------------------------------------------
enum TScrollBarKind { sbHorizontal, sbVertical };
CLASSLIB_ENUM(TScrollBarKind, "sbHorizontal", "sbVertical")
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
CLASSLIB_EVENT(TScrollEvent, void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos));

class TScrollBar : public TWinControl {
  CLASSLIB_CLASS(TScrollBar, TWinControl)
  explicit TScrollBar(TComponent* owner);
  static void Publish(TPublisher<TScrollBar>& p);
  TScrollBarKind Kind() const { return kind_; }
  void SetKind(TScrollBarKind k);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  int PageSize() const { return pageSize_; }
  void SetMin(int v) { SetParams(position_, v, max_); }
  void SetMax(int v) { SetParams(position_, min_, v); }
  void SetPosition(int v) { SetParams(v, min_, max_); }
  void SetPageSize(int v);
  // EInvalidOperation "Scroll bar property out of range" when max < min.
  void SetParams(int position, int min, int max);
  int SmallChange = 1;
  int LargeChange = 1;
  TNotifyEvent OnChange;
  TScrollEvent OnScroll;
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;

 private:
  void UpdateWindow();
  TScrollBarKind kind_ = sbHorizontal;
  int min_ = 0, max_ = 100, position_ = 0, pageSize_ = 0;
};
