// The grid's helper objects: integer lists bound to a cell that report every change, sort
// column lists (bit 31 = descending), an owning list of cell controls, the arrow windows that
// mark a drop position, the pop-up caption over a cell, a picture kept as a file name, a
// line reader for the delimited-text import, and the grid button's XP helpers.
#pragma once

#include <windows.h>

#include <string>

#include "Controls.h"
#include "ExtCtrls.h"
#include "Graphics.h"

class TCustomImageList;

// ---- TIntList -----------------------------------------------------------------------------
using TIntListChangeEvent = TEvent<void(TObject* Sender, int Col, int Row)>;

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
// 0 none or unknown, 1 "NormalColor", 2 "HomeStead", 3 "Metallic".
int DetectXPColorScheme();
void DrawButtonGradient(TCanvas* canvas, TColor from, TColor to, TColor border, int steps, const TRect& r,
                        bool horizontal);
