// The grid's background, bands and progress look (KsqGridBackground.cpp).
#pragma once

#include <memory>

#include "KsqStringGrid.h"

enum TBackGroundDisplay { bdTile, bdFixed, bdGradientHorz, bdGradientVert };
CLASSLIB_ENUM(TBackGroundDisplay, "bdTile", "bdFixed", "bdGradientHorz", "bdGradientVert")
enum TBackGroundCells { bcNormal, bcFixed, bcAll };
CLASSLIB_ENUM(TBackGroundCells, "bcNormal", "bcFixed", "bcAll")

// A picture (tiled over the cells or placed at Left, Top) or a gradient from Color to ColorTo
// behind the cells Cells names and in the client area beyond them. Every setter repaints.
class TBackGround : public TPersistent {
  CLASSLIB_CLASS(TBackGround, TPersistent)
  explicit TBackGround(TKsqStringGrid* grid = nullptr);
  ~TBackGround() override;
  static void Publish(TPublisher<TBackGround>& p);
  void Assign(TPersistent* source) override;
  int Top() const { return top_; }
  void SetTop(int v) { Store(top_, v); }
  int Left() const { return left_; }
  void SetLeft(int v) { Store(left_, v); }
  TBackGroundDisplay Display() const { return display_; }
  void SetDisplay(TBackGroundDisplay v) { Store(display_, v); }
  TBackGroundCells Cells() const { return cells_; }
  void SetCells(TBackGroundCells v) { Store(cells_, v); }
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor v) { Store(colorTo_, v); }
  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }
  // Copies the given bitmap.
  TBitmap* Bitmap() const { return bitmap_.get(); }
  void SetBitmap(TBitmap* v);
  bool IsGradient() const { return display_ == bdGradientHorz || display_ == bdGradientVert; }

 private:
  template <class T>
  void Store(T& field, T value);
  TKsqStringGrid* grid_;
  int top_ = 0, left_ = 0;
  TBackGroundDisplay display_ = bdTile;
  TBackGroundCells cells_ = bcNormal;
  TColor colorTo_ = clBtnFace, color_ = clWindow;
  std::unique_ptr<TBitmap> bitmap_;
};

// Rows in turns of PrimaryLength rows in PrimaryColor and SecondaryLength in SecondaryColor.
// Active repaints; the colours and lengths repaint only while Active.
class TBands : public TPersistent {
  CLASSLIB_CLASS(TBands, TPersistent)
  explicit TBands(TKsqStringGrid* grid = nullptr) : grid_(grid) {}
  static void Publish(TPublisher<TBands>& p);
  // Copies without repainting.
  void Assign(TPersistent* source) override;
  bool Print = false;
  bool Active() const { return active_; }
  void SetActive(bool v);
  int PrimaryLength() const { return primaryLength_; }
  void SetPrimaryLength(int v) { Store(primaryLength_, v); }
  int SecondaryLength() const { return secondaryLength_; }
  void SetSecondaryLength(int v) { Store(secondaryLength_, v); }
  TColor PrimaryColor() const { return primaryColor_; }
  void SetPrimaryColor(TColor v) { Store(primaryColor_, v); }
  TColor SecondaryColor() const { return secondaryColor_; }
  void SetSecondaryColor(TColor v) { Store(secondaryColor_, v); }
  int TotalLength() const { return primaryLength_ + secondaryLength_; }
  // The colour of a row counted from the first normal row; clNone without a length.
  TColor ColorOfRow(int normalRow) const;

 private:
  template <class T>
  void Store(T& field, T value);
  TKsqStringGrid* grid_;
  bool active_ = false;
  int primaryLength_ = 1, secondaryLength_ = 1;
  TColor primaryColor_ = clInfoBk, secondaryColor_ = clWindow;
};

// The look of ctXPProgress cells. A setter that changes a value raises OnChange.
class TGridProgressAppearance : public TPersistent {
  CLASSLIB_CLASS(TGridProgressAppearance, TPersistent)
  static void Publish(TPublisher<TGridProgressAppearance>& p);
  // Everything but OnChange, then OnChange.
  void Assign(TPersistent* source) override;
  struct TValues {
    TColor CompleteColor = clRed, CompleteFontColor = clBlue, UnCompleteColor = clNone,
           UnCompleteFontColor = clWindowText;
    TColor Level0Color = clLime, Level0ColorTo = TColor(0xE1FFE1), Level1Color = clYellow,
           Level1ColorTo = TColor(0xCAFFFF), Level2Color = TColor(0x53A9FF), Level2ColorTo = TColor(0xA8D3FF),
           Level3Color = clRed, Level3ColorTo = TColor(0xCACAFF);
    int Level1Perc = 70, Level2Perc = 90;
    TColor BorderColor = clBlack;
    bool ShowBorder = false, Stacked = false, ShowPercentage = true, CompletionSmooth = true, ShowGradient = true;
    int Steps = 11;
  };
  const TValues& Values() const { return values_; }
  template <auto Field>
  auto Get() const {
    return values_.*Field;
  }
  template <auto Field, class T>
  void Set(T v) {
    if (values_.*Field == v) return;
    values_.*Field = v;
    Changed();
  }
  void Changed() { OnChange(this); }
  TNotifyEvent OnChange;

 private:
  TValues values_;
};

template <class T>
void TBackGround::Store(T& field, T value) {
  field = value;
  if (grid_) grid_->Invalidate();
}

template <class T>
void TBands::Store(T& field, T value) {
  field = value;
  if (active_ && grid_) grid_->Invalidate();
}
