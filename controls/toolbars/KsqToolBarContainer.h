// The toolbar container: a see-through frame of one or two lines with an optional caption
// set into its top line, grouping controls on a toolbar (typically a group of a pager page).
// It keeps its children inside a margin and passes its toolbar's look on to them.
#pragma once

#include <memory>
#include <string>

#include "Controls.h"
#include "KsqOfficeHint.h"
#include "KsqToolBarAppearance.h"

class TKsqCustomToolBar;

class TKsqToolBarContainer : public TCustomControl {
  CLASSLIB_CLASS(TKsqToolBarContainer, TCustomControl)
  explicit TKsqToolBarContainer(TComponent* owner);
  ~TKsqToolBarContainer() override;
  static void Publish(TPublisher<TKsqToolBarContainer>& p);

  TKsqCustomToolBar* ToolBar() const { return toolBar_; }
  // The toolbar controls inside take it as theirs without moving or joining its lists; the
  // glow buttons inside hand it their keys. The hooks given for a previous toolbar, or for a
  // toolbar that is freed, are taken back, so no button calls into a toolbar that is gone.
  void SetToolBar(TKsqCustomToolBar* toolBar);
  // The frame's look: the toolbar styler's container appearance while ParentStyler is set.
  bool ParentStyler() const { return parentStyler_; }
  void SetParentStyler(bool v);
  bool Line3D() const { return line3D_; }
  void SetLine3D(bool v);
  TColor LineColor() const { return lineColor_; }
  void SetLineColor(TColor v);
  TGradientBackground* Background() const { return background_.get(); }
  void SetBackground(TGradientBackground* v);
  int LineInset() const { return lineInset_; }
  TKsqHintInfo* OfficeHint() const { return officeHint_.get(); }
  void SetOfficeHint(TKsqHintInfo* v) { officeHint_->Assign(v); }
  // 0 to 14; other values are ignored.
  int Margins() const { return margins_; }
  void SetMargins(int v);

 protected:
  void Loaded() override;
  void ReadState(TReader* reader) override;
  void AdjustClientRect(RECT& rect) override;
  void AlignControls(TControl* control, RECT& rect) override;
  void Paint() override;
  void Dispatch(TMessage& message) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void RefreshLook();
  void PassKeyHook(TControl* control);
  void TakeBackKeyHook(TControl* control, TKsqCustomToolBar* toolBar);
  void KeepControlsInside();
  void CMControlChange(TMessage& m);
  void PaintParentBackground();
  void PaintFrame(bool line3D, TColor colour);
  int PaintCaption();

  TKsqCustomToolBar* toolBar_ = nullptr;
  bool parentStyler_ = true, line3D_ = true;
  TColor lineColor_ = clBtnShadow;
  std::unique_ptr<TGradientBackground> background_;
  int lineInset_ = 2;
  std::unique_ptr<TKsqHintInfo> officeHint_;
  int margins_ = 0;
  bool adjusting_ = false;
};
