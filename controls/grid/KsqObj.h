// The grid's helper objects: integer lists bound to a cell that report every change, sort
// column lists (bit 31 = descending), an owning list of cell controls, the arrow windows that
// mark a drop position, the pop-up caption over a cell, a picture kept as a file name, a
// line reader for the delimited-text import, and the grid button's XP helpers.
#pragma once

#include <windows.h>

#include <string>

#include "ActnList.h"
#include "Buttons.h"
#include "Controls.h"
#include "ExtCtrls.h"
#include "Graphics.h"
#include "KsqEditorLooks.h"

class TCustomImageList;
class TPopupMenu;

// Stores v into field; true when that changed it (the setter then repaints).
template <class V>
bool StoreChanged(V& field, const V& v) {
  if (field == v) return false;
  field = v;
  return true;
}

// ---- TIntList -----------------------------------------------------------------------------
CLASSLIB_EVENT(TIntListChangeEvent, void(TObject* Sender, int Col, int Row));

class TIntList : public TList {
  CLASSLIB_CLASS(TIntList, TList)
  TIntList(int col = -1, int row = -1) : Col(col), Row(row) {}
  int GetInteger(int index) const;
  void SetInteger(int index, int value);   // fires OnChange
  void AddValue(int value);                // fires OnChange
  void InsertValue(int index, int value);  // silent
  void DeleteAt(int index);                // fires OnChange
  void DeleteValue(int value);             // the first equal item, through DeleteAt
  bool HasValue(int value) const;
  // "3,-1,12"; setting clears and appends each piece (EConvertError stops at a bad one).
  std::string GetCommaValues() const;
  void SetCommaValues(const std::string& text);

  TIntListChangeEvent OnChange;
  int Col, Row;

 private:
  void Changed() { OnChange(this, Col, Row); }
};

// ---- TSortIndexList -----------------------------------------------------------------------
class TSortIndexList : public TIntList {
  CLASSLIB_CLASS(TSortIndexList, TIntList)
  using TIntList::TIntList;
  static constexpr uint32_t kDescending = 0x80000000u;
  void AddSortColumn(int column, bool ascending);
  int IndexOfColumn(int column) const;  // -1 when absent
  int ColumnAt(int index) const;
  bool Descending(int index) const { return GetInteger(index) < 0; }
  void ToggleDirection(int column);
};

// ---- TControlList -------------------------------------------------------------------------
// Owns its entries: DeleteAt and destruction free them; TList::Delete does not.
class TControlList : public TList {
  CLASSLIB_CLASS(TControlList, TList)
  ~TControlList() override;
  TObject* ControlAt(int index) const { return static_cast<TObject*>(Get(index)); }
  void DeleteAt(int index);
};

// ---- TArrowWindow -------------------------------------------------------------------------
// A lime arrow (0 up, 1 down, 2 right, 3 left) shaped by a window region.
class TArrowWindow : public TPanel {
  CLASSLIB_CLASS(TArrowWindow, TPanel)
  TArrowWindow(TWinControl* grid, uint8_t direction);
  explicit TArrowWindow(TComponent* owner) : TArrowWindow(dynamic_cast<TWinControl*>(owner), 0) {}
  uint8_t Direction() const { return direction_; }
  const POINT* Points() const { return points_; }

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Paint() override;

 private:
  uint8_t direction_;
  POINT points_[7]{};
};

// ---- TPopupButton -------------------------------------------------------------------------
class TPopupButton : public TCustomControl {
  CLASSLIB_CLASS(TPopupButton, TCustomControl)
  explicit TPopupButton(TComponent* owner);
  static void Publish(TPublisher<TPopupButton>& p);
  std::string Caption;  // markup when it holds "</"
  bool Flat = false;
  TColor GradFrom = clNone, GradTo = clNone, GradMirrorFrom = clBlack, GradMirrorTo = clBlack;
  TCustomImageList* Images = nullptr;  // not owned
  // The caption's drawing, also into any canvas (the sample draws it into a bitmap).
  void PaintOn(TCanvas* canvas, TRect r);

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Paint() override;
};

// ---- TFilePicture -------------------------------------------------------------------------
// Only the name and the size are kept; the file is read again at each drawing.
class TFilePicture : public TPersistent {
  CLASSLIB_CLASS(TFilePicture, TPersistent)
  TFilePicture() = default;
  static void Publish(TPublisher<TFilePicture>& p);
  const std::string& Filename() const { return filename_; }
  void SetFilename(const std::string& name);
  int Width() const { return width_; }
  int Height() const { return height_; }
  void DrawStretched(TCanvas* canvas, const TRect& r);
  void Assign(TPersistent* source) override;

 private:
  std::string filename_;
  int width_ = 0, height_ = 0;
};

// ---- TFileStringList ----------------------------------------------------------------------
class TFileStringList : public TStringList {
  CLASSLIB_CLASS(TFileStringList, TStringList)
  void Rewind() { cursor_ = 0; }
  bool AtEnd() const { return cursor_ >= Count(); }
  std::string ReadLine() { return Get(cursor_++); }  // past the end: the list-index error

 private:
  int cursor_ = 0;
};

// ---- The grid button's helpers ------------------------------------------------------------
bool IsWinXPOrLater();
// 0 none or unknown, 1 "NormalColor", 2 "HomeStead", 3 "Metallic". Named apart from the office
// library's DetectXPColorScheme: a program may link both libraries.
int GridXPColorScheme();
void DrawButtonGradient(TCanvas* canvas, TColor from, TColor to, TColor border, int steps, const TRect& r,
                        bool horizontal);

// ---- TKsqGridButton -----------------------------------------------------------------------
// A window-less flat push button with four glyphs, a shadow under the hot glyph, an optional
// drop-down part (the last 12 pixels), check and group behaviour, and colour sets that can
// follow the desktop's colour scheme. It clicks itself when the left button comes up over it.
// The glow button's layout and the XP button's blGlyphLeft ... already bear these names:
// ksq_grid::blGlyphLeft.
namespace ksq_grid {
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
}  // namespace ksq_grid
using TKsqGridButtonLayout = ksq_grid::TButtonLayout;
CLASSLIB_ENUM(TKsqGridButtonLayout, "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom")
enum TKsqGridButtonStyle { tasButton, tasCheck };
CLASSLIB_ENUM(TKsqGridButtonStyle, "tasButton", "tasCheck")

class TKsqGridButton;

// The button's link to an action: caption, checked state and group pass on only to a button
// that was in step with the action (its caption, Down, GroupIndex) before the change.
class TKsqGridButtonActionLink : public TControlActionLink {
  CLASSLIB_CLASS(TKsqGridButtonActionLink, TControlActionLink)
  explicit TKsqGridButtonActionLink(TKsqGridButton* client);
  bool IsCaptionLinked() const;
  bool IsCheckedLinked() const;
  bool IsGroupIndexLinked() const;
  void SetCaption(const std::string& value);
  void SetChecked(bool value);
  void SetGroupIndex(int value);
  // Passes the action's new state on where linked and remembers it for the next change.
  void PassOn(TCustomAction* action);

 private:
  TKsqGridButton* button_;
  bool remembered_ = false;
  std::string caption_;
  bool checked_ = false;
  int groupIndex_ = 0;
};

class TKsqGridButton : public TGraphicControl {
  CLASSLIB_CLASS(TKsqGridButton, TGraphicControl)
  explicit TKsqGridButton(TComponent* owner);
  ~TKsqGridButton() override;
  static void Publish(TPublisher<TKsqGridButton>& p);

  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool v);
  bool AutoThemeAdapt() const { return autoThemeAdapt_; }
  void SetAutoThemeAdapt(bool v);
  bool AutoXPStyle() const { return autoXPStyle_; }
  void SetAutoXPStyle(bool v) { autoXPStyle_ = v; }
  TColor BorderColor() const { return look_.BorderColor; }
  void SetBorderColor(TColor v) { StoreAndInvalidate(look_.BorderColor, v); }
  TColor BorderDownColor() const { return look_.BorderDownColor; }
  void SetBorderDownColor(TColor v) { look_.BorderDownColor = v; }
  TColor BorderHotColor() const { return look_.BorderHotColor; }
  void SetBorderHotColor(TColor v) { look_.BorderHotColor = v; }
  TColor ColorTo() const { return look_.ColorTo; }
  void SetColorTo(TColor v) { StoreAndInvalidate(look_.ColorTo, v); }
  TColor ColorHot() const { return look_.ColorHot; }
  void SetColorHot(TColor v) { look_.ColorHot = v; }
  TColor ColorHotTo() const { return look_.ColorHotTo; }
  void SetColorHotTo(TColor v) { look_.ColorHotTo = v; }
  TColor ColorDown() const { return look_.ColorDown; }
  void SetColorDown(TColor v) { look_.ColorDown = v; }
  TColor ColorDownTo() const { return look_.ColorDownTo; }
  void SetColorDownTo(TColor v) { look_.ColorDownTo = v; }
  TColor ColorChecked() const { return look_.ColorChecked; }
  void SetColorChecked(TColor v) { StoreAndInvalidate(look_.ColorChecked, v); }
  TColor ColorCheckedTo() const { return look_.ColorCheckedTo; }
  void SetColorCheckedTo(TColor v) { StoreAndInvalidate(look_.ColorCheckedTo, v); }
  bool Down() const { return down_; }
  void SetDown(bool v);
  bool DropDownButton() const { return dropDownButton_; }
  void SetDropDownButton(bool v) { StoreAndInvalidate(dropDownButton_, v); }
  TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
  void SetDropDownMenu(TPopupMenu* v);
  bool Flat() const { return flat_; }
  void SetFlat(bool v) { StoreAndInvalidate(flat_, v); }
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* v);
  TBitmap* GlyphHot() const { return glyphHot_.get(); }
  void SetGlyphHot(TBitmap* v) { glyphHot_->Assign(v); }
  TBitmap* GlyphDown() const { return glyphDown_.get(); }
  void SetGlyphDown(TBitmap* v) { glyphDown_->Assign(v); }
  TBitmap* GlyphDisabled() const { return glyphDisabled_.get(); }
  void SetGlyphDisabled(TBitmap* v) { glyphDisabled_->Assign(v); }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  TKsqGridButtonLayout Layout() const { return layout_; }
  void SetLayout(TKsqGridButtonLayout v) { StoreAndInvalidate(layout_, v); }
  int Margin() const { return margin_; }
  void SetMargin(int v);
  bool Rounded() const { return look_.Rounded; }
  void SetRounded(bool v) { StoreAndInvalidate(look_.Rounded, v); }
  bool Shaded() const { return shaded_; }
  void SetShaded(bool v);
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool v) { StoreAndInvalidate(showCaption_, v); }
  int Spacing() const { return spacing_; }
  void SetSpacing(int v) { StoreAndInvalidate(spacing_, v); }
  TKsqGridButtonStyle Style() const { return style_; }
  void SetStyle(TKsqGridButtonStyle v) { StoreAndInvalidate(style_, v); }
  TNotifyEvent OnDropDown;

  // Applies the colour set of the desktop's colour scheme (GridXPColorScheme).
  void AdaptToTheme();
  // Up, disabled, down (pressed) or exclusive (held down in a group).
  TButtonState State() const { return state_; }
  bool Hot() const { return hot_; }
  // The grey silhouette of Glyph drawn under the hot glyph.
  TBitmap* Shadow() const { return shadow_.get(); }
  // Where the glyph and the caption go in client rectangle c moved by offset.
  void CalcLayout(const TRect& client, TPoint offset, const std::string& caption, TKsqGridButtonLayout layout,
                  int margin, int spacing, UINT textFlags, TPoint& glyphPos, TRect& textBounds);
  // Sends CM_BUTTONPRESSED to the parent's controls for the group.
  void UpdateExclusive();
  // The hot state from the control under the cursor (flat enabled buttons only).
  void UpdateTracking();
  void Click() override;
  void WndProc(TMessage& message) override;
  void Dispatch(TMessage& message) override;

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  std::unique_ptr<TControlActionLink> CreateActionLink() override;
  void ActionChange(TObject* sender, bool checkDefaults) override;

 private:
  struct TLook : TGridButtonLook {
    TColor BorderColor;
  };
  template <class V>
  void StoreAndInvalidate(V& field, const V& v) {
    if (StoreChanged(field, v)) Invalidate();
  }
  void ApplyThemeColors();
  void CreateShade();
  void MakeDisabledGlyph();
  void GlyphChanged(TObject*);
  void SyncPaintState();
  void PaintFrame(TCanvas* canvas, TRect& r);
  void PaintFlatFace(TCanvas* canvas, TRect& r);
  void PaintHotFace(TCanvas* canvas, const TRect& r);
  void PaintNormalFace(TCanvas* canvas, TRect& r);
  TPoint ContentOffset(TCanvas* canvas, TRect& r);
  void PaintDropDownArrow(TCanvas* canvas, TRect& r);
  void DrawContent(TCanvas* canvas, const TRect& r, TPoint offset, TButtonState state);
  void DrawGlyph(TCanvas* canvas, TPoint at);
  void MeasureText(const std::string& text, TRect& r, UINT flags);
  void DrawCaption(TCanvas* canvas, TRect r);
  void CMButtonPressed(TMessage& message);
  void CMDialogChar(TMessage& message);
  void CMMouseEnter(TMessage& message);
  void CMMouseLeave(TMessage& message);
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  bool IsHotLook() const { return hot_ && Enabled() && !Designing(); }

  TLook look_;
  bool allowAllUp_ = false, autoThemeAdapt_ = false, autoXPStyle_ = false, down_ = false;
  bool dropDownButton_ = false, flat_ = true, shaded_ = true, showCaption_ = true;
  TPopupMenu* dropDownMenu_ = nullptr;
  std::unique_ptr<TBitmap> glyph_, glyphHot_, glyphDown_, glyphDisabled_, shadow_;
  int groupIndex_ = 0, margin_ = -1, spacing_ = 4;
  TKsqGridButtonLayout layout_ = ksq_grid::blGlyphLeft;
  TKsqGridButtonStyle style_ = tasButton;
  TButtonState state_ = bsUp;
  bool hot_ = false, dragging_ = false;
  bool themesAvailable_;
};
