#include "ZqLinkLabelRenderer.h"

#include <memory>

void TDefaultRenderer::RenderTree(TCanvas* canvas, const TRect& r, TNodeTree* tree) {
  tree->RootNode()->StartingPoint = TPoint(r.left, r.top);
  RenderNode(canvas, r, tree->RootNode());
  tree->RootNode()->UpdateLinkRects();
}

void TDefaultRenderer::RenderNode(TCanvas* canvas, const TRect& r, TAreaNode* node) {
  auto pass = std::make_unique<TTextHandler>(r, node->StartingPoint.x, node->StartingPoint.y, canvas);
  pass_ = pass.get();
  TScopeGuard release([this] {
    pass_ = nullptr;
    waiting_.clear();
  });
  DoRenderNode(node, node->GetStyles(), node->GetColor());
  pass->EmptyBuffer();
  lastHeight_ = pass->GetUsedHeight();
}

TColor TDefaultRenderer::TranslateColor(TColor color) const {
  if (color == kLinkColorNormal) return linkColor_;
  if (color == kLinkColorClicked) return linkColorClicked_;
  if (color == kLinkColorHot) return linkColorHot_;
  return color;
}

void TDefaultRenderer::BeginArea(TAreaNode* node, TFontStyles styles, TColor color) {
  if (pass_->IsBufferEmpty()) node->StartingPoint = TPoint(pass_->GetCurX(), pass_->GetCurY());
  else waiting_.push_back(node);
  node->Styles = styles;
  node->Color = TranslateColor(color);
}

// Depth first over an explicit stack of open areas, each with the style and colour its
// children get; an area's first string node, met while the area is open, starts it.
void TDefaultRenderer::DoRenderNode(TAreaNode* top, TFontStyles styles, TColor color) {
  struct TOpen {
    TAreaNode* Node;
    size_t Next;
    size_t Waiting;  // how many areas waited when this one was entered
  };
  BeginArea(top, styles, color);
  std::vector<TOpen> open{{top, 0, 0}};
  while (!open.empty()) {
    TOpen& current = open.back();
    if (current.Next == current.Node->Children.size()) {
      if (waiting_.size() > current.Waiting) waiting_.resize(current.Waiting);  // no string: no start
      open.pop_back();
      continue;
    }
    TAreaNode* parent = current.Node;
    TNode* child = parent->Children[current.Next++];
    TFontStyles s = parent->Styles;
    TColor k = parent->Color;
    if (auto* style = dynamic_cast<TStyleNode*>(child)) {
      s.Include(style->Style);
    } else if (auto* colour = dynamic_cast<TColorNode*>(child)) {
      // A colour the markup did not name leaves the node's own, black at first.
      k = colour->ColorValue != clNone ? colour->ColorValue : colour->Color;
    } else if (dynamic_cast<TLinkNode*>(child)) {
      s = s + linkStyle_;
      k = linkColor_;
    } else if (auto* text = dynamic_cast<TStringNode*>(child)) {
      for (TAreaNode* area : waiting_) pass_->WatchStart(this, area, text);
      waiting_.clear();
      pass_->AddText(text, s, k);
    } else if (auto* action = dynamic_cast<TActionNode*>(child)) {
      if (action->BreakKind == bkLine) pass_->BreakLine();
      else pass_->BreakParagraph();
    }
    if (auto* area = dynamic_cast<TAreaNode*>(child)) {
      const size_t waitingBefore = waiting_.size();
      BeginArea(area, s, k);
      open.push_back({area, 0, waitingBefore});
    }
  }
}
