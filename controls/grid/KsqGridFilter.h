// Filtering (KsqGridFilter.cpp): the conditions, the drop-down's look and its list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "StdCtrls.h"

enum TFilterCells { fcVirtual, fcNormal, fcStripHTML, fcCalculated, fcRow };
CLASSLIB_ENUM(TFilterCells, "fcVirtual", "fcNormal", "fcStripHTML", "fcCalculated", "fcRow")
enum TFilterOperation { foSHORT, foNONE, foAND, foXOR, foOR };
CLASSLIB_ENUM(TFilterOperation, "foSHORT", "foNONE", "foAND", "foXOR", "foOR")

// One condition on one column (a real index), and how its result joins the ones before it.
class TFilterData : public TCollectionItem {
  CLASSLIB_CLASS(TFilterData, TCollectionItem)
  explicit TFilterData(TCollection* collection) : TCollectionItem(collection) {}
  static void Publish(TPublisher<TFilterData>& p);
  void Assign(TPersistent* source) override;
  int16_t Column = 0;
  std::string Condition;
  bool CaseSensitive = true;
  TFilterCells Data = fcVirtual;
  std::string Prefix, Suffix;
  TFilterOperation Operation = foSHORT;
};

class TFilter : public TOwnedCollection {
  CLASSLIB_CLASS(TFilter, TOwnedCollection)
  explicit TFilter(TPersistent* grid = nullptr) : TOwnedCollection(grid, TFilterData::StaticClass()) {}
  TFilterData* Add() { return static_cast<TFilterData*>(TCollection::Add()); }
  TFilterData* Items(int index) const { return static_cast<TFilterData*>(TCollection::Items(index)); }
  // The first item on the column, or a new one for it.
  TFilterData* ColumnFilter(int column);
};

// The look of the filter drop-down list and the header button that opens it.
class TFilterDropDown : public TPersistent {
  CLASSLIB_CLASS(TFilterDropDown, TPersistent)
  TFilterDropDown();
  ~TFilterDropDown() override;
  static void Publish(TPublisher<TFilterDropDown>& p);
  // Color, ColumnWidth, Font, Height and Width.
  void Assign(TPersistent* source) override;
  bool AutoSize = false;
  TColor Color = clWindow;
  // As wide as the column, at its left edge.
  bool ColumnWidth = false;
  int Height = 150, Width = 150;
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v) { font_->Assign(v); }
  // Written to a description only once changed.
  bool FontStored() const { return fontChanged_; }
  // Any change of the bitmap fires OnChange.
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* v) { glyph_->Assign(v); }
  TNotifyEvent OnChange;

 private:
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TBitmap> glyph_;
  bool fontChanged_ = false;
};

CLASSLIB_EVENT(TDropSelectEvent, void(TObject* Sender, int ItemIndex));

// The filter list under a header button: Enter or a release over it hides it and reports the
// chosen item; activation messages are swallowed so that the form keeps its caption look.
// Like a combo box's list it closes choosing nothing on Escape (reported as item -1) and when
// the focus goes to another control or window than its grid (OnCloseUp only).
class TDropList : public TListBox {
  CLASSLIB_CLASS(TDropList, TListBox)
  explicit TDropList(TComponent* owner) : TListBox(owner) {}
  static void Publish(TPublisher<TDropList>& p);
  void Dispatch(TMessage& message) override;
  TDropSelectEvent OnSelect;
  TNotifyEvent OnCloseUp;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void Choose();
  void FocusLeft(HWND to);
};
