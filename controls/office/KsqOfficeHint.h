// Office-style hints for a whole application: the hint information that controls publish
// as "OfficeHint", the component on the main window that holds the look of every hint and
// hooks the application's show-hint event, and the hint window that sizes and paints a
// bold title, notes beside a picture and a help line on a gradient in a rounded frame.
#pragma once

#include <memory>
#include <string>

#include "Controls.h"
#include "Forms.h"
#include "GDIPicture.h"
#include "KsqOfficePaint.h"
#include "KsqStyleIF.h"

class TKsqHintInfo : public TPersistent {
  CLASSLIB_CLASS(TKsqHintInfo, TPersistent)
  TKsqHintInfo();
  ~TKsqHintInfo() override;
  static void Publish(TPublisher<TKsqHintInfo>& p);
  // From another hint information: title, notes, help switch, picture and the wide texts;
  // anything else is ignored.
  void Assign(TPersistent* source) override;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& v) { title_ = v; }
  TStringList* Notes() const { return notes_.get(); }
  void SetNotes(TStrings* v) { notes_->Assign(v); }
  TGDIPPicture* Picture() const { return picture_.get(); }
  void SetPicture(TGDIPPicture* v) { picture_->Assign(v); }
  bool ShowHelp() const { return showHelp_; }
  void SetShowHelp(bool v) { showHelp_ = v; }
  std::wstring WideTitle, WideNotes;

  // A title, notes, a wide title or wide notes.
  bool HasText() const;

 private:
  std::string title_;
  std::unique_ptr<TStringList> notes_;
  std::unique_ptr<TGDIPPicture> picture_;
  bool showHelp_ = false;
};

CLASSLIB_EVENT(TBeforeShowHint,
               void(TObject* Sender, TControl* AControl, TKsqHintInfo* AHintInfo, bool& UseOfficeHint));

class TKsqOfficeHint : public TComponent, public IStyledComponent {
  CLASSLIB_CLASS(TKsqOfficeHint, TComponent)
  // Raises when the owner is no form or already holds an office hint.
  explicit TKsqOfficeHint(TComponent* owner);
  ~TKsqOfficeHint() override;
  static void Publish(TPublisher<TKsqOfficeHint>& p);

  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v) { font_->Assign(v); }
  TColor HintColor() const { return hintColor_; }
  void SetHintColor(TColor v) { hintColor_ = v; }
  TColor HintColorTo() const { return hintColorTo_; }
  void SetHintColorTo(TColor v) { hintColorTo_ = v; }
  int HintWidth() const { return hintWidth_; }
  void SetHintWidth(int v) { hintWidth_ = v; }
  const std::string& HintHelpText() const { return hintHelpText_; }
  void SetHintHelpText(const std::string& v) { hintHelpText_ = v; }
  TGDIPPicture* HintHelpPicture() const { return hintHelpPicture_.get(); }
  void SetHintHelpPicture(TGDIPPicture* v) { hintHelpPicture_->Assign(v); }
  TColor HintHelpLineColor() const { return hintHelpLineColor_; }
  void SetHintHelpLineColor(TColor v) { hintHelpLineColor_ = v; }
  bool SystemFont() const { return systemFont_; }
  void SetSystemFont(bool v);
  std::string Version() const;
  void SetVersion(const std::string&) {}
  TBeforeShowHint OnBeforeShowHint;

  void ApplyComponentStyle(TKsqStyle style) override;

  // The application's show-hint handler: decides between the office and the plain hint.
  void ShowHintHook(std::string& hintStr, bool& canShow, THintInfo& hintInfo);

  // The hint being shown, the control it belongs to, and the layout decided for it.
  TKsqHintInfo* CurrentHint() const { return currentHint_.get(); }
  TControl* HintControl() const { return hintControl_; }
  void ForgetHintControl() { SetHintControl(nullptr); }
  bool UseOfficeHint() const { return useOfficeHint_; }
  bool OfficeHintFound() const { return officeHintFound_; }
  // The office layout: the control publishes "OfficeHint" and one was found, or the
  // last word asked for it.
  bool OfficeLayout() const;
  // The canvas takes the hints' font, with the system face when SystemFont is set.
  void ApplyFont(TCanvas* canvas) const;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void SetHintControl(TControl* control);

  std::unique_ptr<TFont> font_;
  TColor hintColor_, hintColorTo_, hintHelpLineColor_;
  int hintWidth_ = 200;
  std::string hintHelpText_ = "Press F1 for more help.";
  std::unique_ptr<TGDIPPicture> hintHelpPicture_;
  bool systemFont_ = true;
  std::unique_ptr<TKsqHintInfo> currentHint_;
  TControl* hintControl_ = nullptr;
  bool useOfficeHint_ = false, officeHintFound_ = false;
  TApplicationEvents* events_ = nullptr;  // owned as a component
};

// The first office hint among the main window's components, or null.
TKsqOfficeHint* MainFormOfficeHint();

// The control's published hint information, or null.
TKsqHintInfo* PublishedOfficeHint(TControl* control);

class TKsqOfficeHintWindow : public TBorderlessHintWindow {
  CLASSLIB_CLASS(TKsqOfficeHintWindow, TBorderlessHintWindow)
  explicit TKsqOfficeHintWindow(TComponent* owner) : TBorderlessHintWindow(owner) {}
  void ActivateHint(RECT rect, const std::string& hint) override;
  bool ShouldHideHint() override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

 private:
  void SizeOfficeHint(TKsqOfficeHint* office, RECT& r, POINT& at, bool& placed);
  void SizePlainHint(TKsqOfficeHint* office, RECT& r, const std::string& hint);
  void PaintOfficeHint(TKsqOfficeHint* office, TRect& w);
  bool activating_ = false, painting_ = false;
};
