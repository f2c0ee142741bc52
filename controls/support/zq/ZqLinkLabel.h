// The link label: a graphic control that shows a caption in the link markup
// (ZqLinkLabelParser), wraps it to its width, sizes its height to the text, highlights the
// link under the mouse or pressed, and reports clicks with the link's number, text and
// parameter.
//
//   label->SetCaption("Mail us at <LINK=mail>office@example.com</LINK><BR>");
//   label->OnLinkClick = [](TObject*, int number, const std::string& text, const std::string& param) {
//     if (number == 0) TWebTools::OpenLinkTarget("mailto:" + text);
//   };
#pragma once

#include <memory>

#include "StdCtrls.h"
#include "ZqExControls.h"
#include "ZqLinkLabelParser.h"
#include "ZqLinkLabelRenderer.h"

CLASSLIB_EVENT(TLinkClickEvent,
               void(TObject* Sender, int LinkNumber, const std::string& LinkText, const std::string& LinkParam));
CLASSLIB_EVENT(TDynamicTagInitEvent, void(TObject* Sender, std::string& Source, int Number));

class TZqCustomLinkLabel : public TZqExGraphicControl, public IDynamicNodeHandler {
  CLASSLIB_CLASS(TZqCustomLinkLabel, TZqExGraphicControl)
  explicit TZqCustomLinkLabel(TComponent* owner);
  ~TZqCustomLinkLabel() override;

  // The markup (the label's own, apart from the platform text).
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value);
  TStrings* Text() const { return text_.get(); }
  void SetText(TStrings* strings);
  TColor LinkColor() const { return renderer_->LinkColor(); }
  void SetLinkColor(TColor c);
  TColor LinkColorClicked() const { return renderer_->LinkColorClicked(); }
  void SetLinkColorClicked(TColor c);
  TColor LinkColorHot() const { return renderer_->LinkColorHot(); }
  void SetLinkColorHot(TColor c) { renderer_->SetLinkColorHot(c); }
  TFontStyles LinkStyle() const { return renderer_->LinkStyle(); }
  void SetLinkStyle(TFontStyles s);
  TCursor LinkCursor() const { return linkCursor_; }
  void SetLinkCursor(TCursor c) { linkCursor_ = c; }
  bool HotLinks() const { return hotLinks_; }
  void SetHotLinks(bool v) { hotLinks_ = v; }
  bool AutoHeight() const { return autoHeight_; }
  void SetAutoHeight(bool v);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout v);
  int MarginWidth() const { return marginWidth_; }
  void SetMarginWidth(int v);
  int MarginHeight() const { return marginHeight_; }
  void SetMarginHeight(int v);
  // Transparent means the opaque control style is off.
  bool Transparent() const { return !ControlStyle.Contains(csOpaque); }
  void SetTransparent(bool v);

  TNodeTree* NodeTree() const { return tree_.get(); }
  TLinkNode* ActiveLinkNode() const { return activeLinkNode_; }
  IMarkupRenderer* Renderer() const { return renderer_.get(); }

  TNotifyEvent OnCaptionChanged;
  TLinkClickEvent OnLinkClick;
  TDynamicTagInitEvent OnDynamicTagInit;

  void ProvideDynamicSource(std::string& source, TDynamicNode* node) override;

 protected:
  virtual std::unique_ptr<IMarkupParser> CreateParser() { return std::make_unique<TDefaultParser>(); }
  virtual std::unique_ptr<IMarkupRenderer> CreateRenderer() { return std::make_unique<TDefaultRenderer>(); }
  virtual void DoCaptionChanged() { OnCaptionChanged(this); }
  virtual void DoLinkClicked(int number, const std::string& text, const std::string& param) {
    OnLinkClick(this, number, text, param);
  }
  virtual void DoDynamicTagInit(std::string& source, int number);

  void Loaded() override;
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void NotifyFontChange() override;
  void NotifyTextChange() override;
  void NotifyMouseLeave(TControl* control) override;

 private:
  void UpdateRootStyle();
  TLinkNode* LinkAt(int x, int y) const;
  TRect TextRect();
  void ActivateLinkNodeAtPos(int x, int y, TLinkState state);
  void DeactivateActiveLinkNode();
  void RenderLink(TLinkNode* node);
  bool IsLinkClicked() const { return activeLinkNode_ && activeLinkNode_->State == lsClicked; }

  std::unique_ptr<TStringList> text_;
  std::unique_ptr<IMarkupRenderer> renderer_;
  TLinkNode* activeLinkNode_ = nullptr;
  bool hotLinks_ = false;
  TCursor linkCursor_ = crHandPoint;
  bool autoHeight_ = true;
  int marginWidth_ = 0, marginHeight_ = 0;
  TCursor savedCursor_ = crDefault;
  std::unique_ptr<IMarkupParser> parser_;
  TTextLayout layout_ = tlTop;
  std::string caption_;
  std::unique_ptr<TNodeTree> tree_;
};

class TZqLinkLabel : public TZqCustomLinkLabel {
  CLASSLIB_CLASS(TZqLinkLabel, TZqCustomLinkLabel)
  explicit TZqLinkLabel(TComponent* owner) : TZqCustomLinkLabel(owner) {}
  static void Publish(TPublisher<TZqLinkLabel>& p);
};

// Start-up of the unit: the class is known to stored form descriptions.
void StartLinkLabelUnit();
