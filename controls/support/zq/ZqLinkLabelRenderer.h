// The link label's renderer: walks a node tree and feeds the text layout each string node
// in the style and colour it gets (styles accumulate, the innermost colour wins, links take
// the link colour and style), notes where every area node starts and, after a full pass,
// caches the link rectangles in the root for the mouse hit-tests.
#pragma once

#include "ZqLinkLabelTextHandler.h"

class IMarkupRenderer {
 public:
  virtual ~IMarkupRenderer() = default;
  virtual TColor LinkColor() const = 0;
  virtual void SetLinkColor(TColor c) = 0;
  virtual TColor LinkColorClicked() const = 0;
  virtual void SetLinkColorClicked(TColor c) = 0;
  virtual TColor LinkColorHot() const = 0;
  virtual void SetLinkColorHot(TColor c) = 0;
  virtual TFontStyles LinkStyle() const = 0;
  virtual void SetLinkStyle(TFontStyles s) = 0;
  virtual void RenderTree(TCanvas* canvas, const TRect& r, TNodeTree* tree) = 0;
  // Renders one node from its starting point (a link in the colour of its state).
  virtual void RenderNode(TCanvas* canvas, const TRect& r, TAreaNode* node) = 0;
  // The height the last pass used.
  virtual int TextHeightOf() const = 0;
};

class TDefaultRenderer : public IMarkupRenderer, public IStartingPosObserver {
 public:
  TColor LinkColor() const override { return linkColor_; }
  void SetLinkColor(TColor c) override { linkColor_ = c; }
  TColor LinkColorClicked() const override { return linkColorClicked_; }
  void SetLinkColorClicked(TColor c) override { linkColorClicked_ = c; }
  TColor LinkColorHot() const override { return linkColorHot_; }
  void SetLinkColorHot(TColor c) override { linkColorHot_ = c; }
  TFontStyles LinkStyle() const override { return linkStyle_; }
  void SetLinkStyle(TFontStyles s) override { linkStyle_ = s; }
  void RenderTree(TCanvas* canvas, const TRect& r, TNodeTree* tree) override;
  void RenderNode(TCanvas* canvas, const TRect& r, TAreaNode* node) override;
  int TextHeightOf() const override { return lastHeight_; }
  void StartingPosUpdated(int x, int y, TAreaNode* node) override { node->StartingPoint = TPoint(x, y); }

 protected:
  virtual void DoRenderNode(TAreaNode* node, TFontStyles styles, TColor color);
  // The link-colour sentinels become the label's link colours.
  virtual TColor TranslateColor(TColor color) const;

 private:
  void BeginArea(TAreaNode* node, TFontStyles styles, TColor color);
  TTextHandler* pass_ = nullptr;
  // Areas entered with text waiting in the buffer: their first string node starts them.
  std::vector<TAreaNode*> waiting_;
  TColor linkColor_ = TColor(0), linkColorClicked_ = TColor(0), linkColorHot_ = TColor(0);
  TFontStyles linkStyle_;
  int lastHeight_ = 0;
};
