// The floating footer (KsqGridFooter.cpp): its settings and its panel.
#pragma once

#include <string>

#include "ExtCtrls.h"

class TKsqStringGrid;

enum TFooterStyle { fsFixedLastRow, fsColumnPreview, fsCustomPreview };
CLASSLIB_ENUM(TFooterStyle, "fsFixedLastRow", "fsColumnPreview", "fsCustomPreview")
CLASSLIB_EVENT(TCalcFooterEvent, void(TObject* Sender, int ACol, int ARow, std::string& Value));

// A strip along the grid's bottom that stays while the rows scroll: the last row as fixed
// footer cells, a preview of one column of the current row, or a template of it.
class TFloatingFooter : public TPersistent {
  CLASSLIB_CLASS(TFloatingFooter, TPersistent)
  explicit TFloatingFooter(TKsqStringGrid* grid = nullptr) : grid_(grid) {}
  static void Publish(TPublisher<TFloatingFooter>& p);
  void Assign(TPersistent* source) override;
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v);
  bool CalculateHiddenRows = true;
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  int Column() const { return column_; }
  void SetColumn(int v);
  const std::string& CustomTemplate() const { return customTemplate_; }
  void SetCustomTemplate(const std::string& v);
  TFooterStyle FooterStyle() const { return footerStyle_; }
  void SetFooterStyle(TFooterStyle v);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  // Follows the grid's DefaultRowHeight.
  int Height = 22;
  bool EnableCalculation = true;
  TCalcFooterEvent OnCalcFooter;
  // Repaints the panel.
  void Invalidate();

 private:
  TKsqStringGrid* grid_;
  TColor borderColor_ = clNone, color_ = clBtnFace;
  int column_ = 0;
  std::string customTemplate_;
  TFooterStyle footerStyle_ = fsFixedLastRow;
  bool showHint_ = false, visible_ = false;
};

// The floating footer's panel: it paints in its footer's style and hands clicks and hints of
// its columns to the grid's events.
class TFooterPanel : public TCustomPanel {
  CLASSLIB_CLASS(TFooterPanel, TCustomPanel)
  explicit TFooterPanel(TComponent* owner);
  // The column whose hint was last prepared; -1 none.
  int HoverColumn = -1;
  // The column at x: fixed columns from 0, then those from LeftCol; -1 beyond the last.
  int ColumnAt(int x);
  // "<#n>" becomes the text of column n of the current row.
  std::string ExpandTemplate(std::string templ);
  TRect MirrorRect(bool rightToLeft, const TRect& r);
  void Dispatch(TMessage& message) override;

 protected:
  void CreateWnd() override;
  void Paint() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  TKsqStringGrid* Grid() const;
  TRect FooterArea(int& width);
  int PaintFixedLastRow();
  int PaintColumnPreview();
  int PaintCustomPreview();
  void PaintFooterSeparators(const TRect& area);
  void PaintFooterCell(int col, TRect r, bool scrolling);
  void PaintPreviewFrame(const TRect& area);
  void CMHintShow(TMessage& m);
};
