// The platform's date-time picker over the common controls' "SysDateTimePick32" window:
// a date field with a drop-down calendar (or up-down arrows), or a time field. The value is
// kept while there is no window and written to it when it is made.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

enum TDateTimeKind { dtkDate, dtkTime };
CLASSLIB_ENUM(TDateTimeKind, "dtkDate", "dtkTime")
enum TDTDateMode { dmComboBox, dmUpDown };
CLASSLIB_ENUM(TDTDateMode, "dmComboBox", "dmUpDown")
enum TDTDateFormat { dfShort, dfLong };
CLASSLIB_ENUM(TDTDateFormat, "dfShort", "dfLong")
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
CLASSLIB_ENUM(TBevelKind, "bkNone", "bkTile", "bkSoft", "bkFlat")

// Whole days toward zero and the time of day from the fraction's absolute value, as dates
// before 30 December 1899 count; and back.
void SplitDateAndTime(TDateTime value, TDateTime& days, TDateTime& time);
TDateTime JoinDateAndTime(TDateTime days, TDateTime time);
// A value as the system's time record and back; false outside what the record can hold.
bool DateTimeToSystemTimeRecord(TDateTime value, SYSTEMTIME& out);
TDateTime SystemTimeRecordToDateTime(const SYSTEMTIME& st);

class TDateTimePicker : public TWinControl {
  CLASSLIB_CLASS(TDateTimePicker, TWinControl)
  explicit TDateTimePicker(TComponent* owner);
  static void Publish(TPublisher<TDateTimePicker>& p);

  TDateTimeKind Kind() const { return kind_; }
  void SetKind(TDateTimeKind v);
  TDTDateMode DateMode() const { return dateMode_; }
  void SetDateMode(TDTDateMode v);
  TDTDateFormat DateFormat() const { return dateFormat_; }
  void SetDateFormat(TDTDateFormat v);
  // A check box in the field: unchecked, the field holds no value.
  bool ShowCheckbox() const { return showCheckbox_; }
  void SetShowCheckbox(bool v);
  bool Checked();
  void SetChecked(bool v);
  // The system's display format ("dd.MM.yyyy", "HH:mm"); empty for the kind's own.
  const std::string& Format() const { return format_; }
  void SetFormat(const std::string& v);
  TDateTime DateTime();
  virtual void SetDateTime(TDateTime v);
  // The whole days and the time of day of DateTime, each set keeping the other.
  TDateTime Date() { return DaysOf(DateTime()); }
  void SetDate(TDateTime v);
  TDateTime Time();
  void SetTime(TDateTime v);
  // Bevels of the platform's windowed controls: kept for layouts that leave room for them.
  TBevelCut BevelInner = bvRaised;
  TBevelCut BevelOuter = bvLowered;
  TBevelKind BevelKind = bkNone;
  TNotifyEvent OnChange, OnCloseUp, OnDropDown;
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  virtual void Change() { OnChange(this); }
  static TDateTime DaysOf(TDateTime v);

 private:
  void CNNotify(TMessage& message);
  void WriteValue();
  bool WindowHasValue() const { return handle_ && windowHasValue_; }
  TDateTimeKind kind_ = dtkDate;
  TDTDateMode dateMode_ = dmComboBox;
  TDTDateFormat dateFormat_ = dfShort;
  bool showCheckbox_ = false, checked_ = true;
  std::string format_;
  TDateTime dateTime_;
  // The window shows dateTime_: until then (while it is being made) it is not read.
  bool windowHasValue_ = false;
};

// ---- TRichEdit (ComCtrlsRichEdit.cpp) -------------------------------------------------------
// The platform's rich edit over the system's "RichEdit20A" window. Its content, formatting
// too, goes to and from streams as RTF (as plain text with PlainText), survives a window made
// anew, and can be rendered onto any device context (FormatRange). It reports the size its
// content asks for and each change of its selection.
class TCustomRichEdit;

// The rich edit's text by lines (a line break between lines), and its whole content through
// streams.
class TRichEditStrings : public TStrings {
  CLASSLIB_CLASS(TRichEditStrings, TStrings)
  explicit TRichEditStrings(TCustomRichEdit* edit = nullptr) : edit_(edit) {}
  int Count() const override;
  std::string Get(int index) const override;
  void Put(int index, const std::string& s) override;
  void Insert(int index, const std::string& s) override;
  void Delete(int index) override;
  void Clear() override;
  std::string Text() const override;
  void SetText(const std::string& text) override;
  // The whole content replaced by the stream's bytes from its position on, and written out.
  void LoadFromStream(TStream* stream);
  void SaveToStream(TStream* stream);

 private:
  std::vector<std::string> Split() const;
  // The character where line index starts, and where it ends with its line break.
  int LineStart(int index) const;
  void ReplaceRange(int start, int end, const std::string& s);
  TCustomRichEdit* edit_;
};

CLASSLIB_EVENT(TRichEditResizeEvent, void(TObject* Sender, TRect Rect));

class TCustomRichEdit : public TCustomEdit {
  CLASSLIB_CLASS(TCustomRichEdit, TCustomEdit)
  explicit TCustomRichEdit(TComponent* owner);
  ~TCustomRichEdit() override;
  static void Publish(TPublisher<TCustomRichEdit>& p);
  TRichEditStrings* Lines() const { return lines_.get(); }
  void SetLines(TStrings* v) { lines_->Assign(v); }
  bool PlainText = false;
  // False keeps the selection shown while the edit has no focus; a change makes the window anew.
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  // The selection's character format: its colour set, its face, size and style read.
  void SetSelectionColor(TColor color);
  void GetSelectionFont(TFont* font);
  // Renders the characters from first to last (-1: the end) onto dc into the rectangle, on a
  // page of the other rectangle (both in twips); render false only measures. Returns the
  // first character that did not fit. ReleaseFormatCache frees what rendering kept.
  int FormatRange(HDC dc, const RECT& twips, const RECT& pageTwips, int first, int last, bool render);
  void ReleaseFormatCache();
  // Asks the window to report the size its content needs (OnResizeRequest).
  void RequestSize();
  TRichEditResizeEvent OnResizeRequest;
  TNotifyEvent OnSelectionChange;
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  virtual void RequestedSize(const TRect& rect) { OnResizeRequest(this, rect); }
  virtual void SelectionChange() { OnSelectionChange(this); }
  void CNNotify(TMessage& message);

 private:
  std::unique_ptr<TRichEditStrings> lines_;
  bool hideSelection_ = true, wordWrap_ = true;
  TScrollStyle scrollBars_ = ssNone;
  // The content while the window is made anew.
  std::string savedContent_;
  bool contentSaved_ = false;
};

class TRichEdit : public TCustomRichEdit {
  CLASSLIB_CLASS(TRichEdit, TCustomRichEdit)
  explicit TRichEdit(TComponent* owner) : TCustomRichEdit(owner) {}
};

// ---- TListView ----------------------------------------------------------------------------
// The platform's list view over the common controls' "SysListView32" window. The rows live
// here, not in the window: the window is a virtual list (LVS_OWNERDATA) that asks for the
// text it shows, so tens of thousands of rows cost the window nothing, and sorting reorders
// the rows here. (The list and combo boxes' TListItems is another class; the list view's
// rows are TListViewItems.)
enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
CLASSLIB_ENUM(TViewStyle, "vsIcon", "vsSmallIcon", "vsList", "vsReport")
// stText and stBoth keep the rows in the order of their captions; stData (the platform's
// sort by a comparison event) sorts nothing here.
enum TSortType { stNone, stData, stText, stBoth };
CLASSLIB_ENUM(TSortType, "stNone", "stData", "stText", "stBoth")

class TListView;

class TListColumn : public TCollectionItem {
  CLASSLIB_CLASS(TListColumn, TCollectionItem)
  explicit TListColumn(TCollection* collection) : TCollectionItem(collection) {}
  static void Publish(TPublisher<TListColumn>& p);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  int Width() const { return width_; }
  void SetWidth(int v);
  std::string GetDisplayName() override { return caption_.empty() ? TCollectionItem::GetDisplayName() : caption_; }

 private:
  std::string caption_;
  int width_ = 50;
};

class TListColumns : public TCollection {
  CLASSLIB_CLASS(TListColumns, TCollection)
  explicit TListColumns(TListView* owner = nullptr);
  TPersistent* GetOwner() override;
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* Items(int index) const { return static_cast<TListColumn*>(TCollection::Items(index)); }

 protected:
  void Update(TCollectionItem* item) override;

 private:
  TListView* owner_;
};

class TListViewItems;

// One row: its caption (the first column) and the texts of the columns after it.
class TListItem : public TPersistent {
  CLASSLIB_CLASS(TListItem, TPersistent)
  explicit TListItem(TListViewItems* owner);
  ~TListItem() override;
  const std::string& Caption() const { return caption_; }
  // A sorting list moves the row to its caption's place.
  void SetCaption(const std::string& v);
  TStrings* SubItems() const { return subItems_.get(); }
  void SetSubItems(TStrings* v) { subItems_->Assign(v); }
  int Index() const;
  TListViewItems* Owner() const { return owner_; }

 private:
  TListViewItems* owner_;
  std::string caption_;
  std::unique_ptr<TStringList> subItems_;
};

class TListViewItems : public TPersistent {
  CLASSLIB_CLASS(TListViewItems, TPersistent)
  explicit TListViewItems(TListView* owner);
  ~TListViewItems() override;
  TListItem* Add();
  void Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  // EListError "List index out of bounds (%d)" outside 0..Count-1.
  TListItem* Item(int index) const;
  int IndexOf(const TListItem* item) const;
  // Changes between them reach the window once, at the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }
  TListView* Owner() const { return owner_; }

 private:
  friend class TListView;
  friend class TListItem;
  void Changed();
  void SortByCaption();
  TListView* owner_;
  std::vector<std::unique_ptr<TListItem>> items_;
  int updateCount_ = 0;
  bool changedWhileUpdating_ = false;
};

class TListView : public TWinControl {
  CLASSLIB_CLASS(TListView, TWinControl)
  explicit TListView(TComponent* owner);
  ~TListView() override;
  static void Publish(TPublisher<TListView>& p);

  TListColumns* Columns() const { return columns_.get(); }
  void SetColumns(TListColumns* v) { columns_->Assign(v); }
  TListViewItems* Items() const { return items_.get(); }
  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle v);
  bool GridLines() const { return gridLines_; }
  void SetGridLines(bool v);
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool v);
  // Read-only: the user cannot edit captions in place.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  TSortType SortType() const { return sortType_; }
  void SetSortType(TSortType v);
  // Orders the rows by their captions (case folded, in the locale's order); rows of equal
  // captions keep their order.
  void AlphaSort();
  // The row the window shows selected first, or null.
  TListItem* Selected();
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Loaded() override;

 private:
  friend class TListColumns;
  friend class TListViewItems;
  friend class TListItem;
  bool SortsByText() const { return sortType_ == stText || sortType_ == stBoth; }
  void CNNotify(TMessage& message);
  void ShowText(UINT code, LPARAM item);
  std::string TextAt(int row, int column) const;
  void UpdateColumns();
  void UpdateRows();
  void UpdateExtendedStyle();

  std::unique_ptr<TListColumns> columns_;
  std::unique_ptr<TListViewItems> items_;
  TViewStyle viewStyle_ = vsIcon;
  bool gridLines_ = false, rowSelect_ = false, readOnly_ = false;
  TSortType sortType_ = stNone;
};
