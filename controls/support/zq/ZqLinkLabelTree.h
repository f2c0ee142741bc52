// The link label's document model: the node tree a caption parses into, which the layout
// and the renderer walk and the mouse hit-tests query.
//
//   <B>bold <LINK=p>link</LINK></B>   root
//                                      └ style node (bold)
//                                         ├ string "bold "
//                                         └ link node (param "p")
//                                            └ string "link"
//
// Every walk here is a loop over an explicit stack, never a recursion, so captions nested
// to any depth cannot overflow the stack.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Graphics.h"
#include "ZqAppStorage.h"

CLASSLIB_EXCEPTION(ENodeError, EZQXKException)

class TParentNode;
class TRootNode;
class TStringNode;

class TNode : public TObject {
  CLASSLIB_CLASS(TNode, TObject)
  TNode() = default;
  // The fixed number of the node's exact class (0 TNode ... 10 TUnknownNode).
  int GetNodeType() const;
  TParentNode* Parent = nullptr;
  TRootNode* Root = nullptr;  // unset for the root itself
};

// The nodes of a class found by walking the children in order: a node of the class is
// listed and not entered, any other parent node is entered.
class TTopLevelNodeEnumerator {
 public:
  TTopLevelNodeEnumerator(const TParentNode* node, TClass nodeClass);
  TNode* GetNext();  // ENodeError "No more nodes to return" past the end
  bool HasNext() const { return next_ < nodes_.size(); }
  void Reset() { next_ = 0; }

 private:
  std::vector<TNode*> nodes_;
  size_t next_ = 0;
};

class TParentNode : public TNode {
  CLASSLIB_CLASS(TParentNode, TNode)
  TParentNode() = default;
  ~TParentNode() override;
  void AddChild(TNode* node, TRootNode* root);
  // Frees the children (and theirs) when they are owned.
  void DeleteChildren();
  // The first node of the class below this one, in document order.
  TNode* GetFirstNodeOfClass(TClass nodeClass) const;
  TTopLevelNodeEnumerator GetTopLevelNodeEnumerator(TClass nodeClass) const {
    return TTopLevelNodeEnumerator(this, nodeClass);
  }
  std::vector<TNode*> Children;
  bool OwnsChildren = true;
};

// Copies of the rectangles of a node's text pieces.
class TRectEnumerator {
 public:
  explicit TRectEnumerator(std::vector<TRect> rects) : rects_(std::move(rects)) {}
  TRect GetNext();  // ENodeError "No more records to return" past the end
  bool HasNext() const { return next_ < rects_.size(); }
  void Reset() { next_ = 0; }

 private:
  std::vector<TRect> rects_;
  size_t next_ = 0;
};

class TAreaNode : public TParentNode {
  CLASSLIB_CLASS(TAreaNode, TParentNode)
  TAreaNode() = default;
  virtual TFontStyles GetStyles() const { return Styles; }
  virtual TColor GetColor() const { return Color; }
  // Some node of the class below this one holds a text piece under the point.
  virtual bool IsPointInNodeClass(const TPoint& point, TClass nodeClass) const;
  // A text piece of this node's under the point.
  bool IsPointInside(const TPoint& point) const;
  // The outermost node of the class below this one under the point, or null.
  TAreaNode* GetNodeFromPoint(const TPoint& point, TClass nodeClass) const;
  TRectEnumerator GetRectEnumerator() const;
  // The texts below, in document order (for a link: its visible text).
  std::string GetText() const;
  // The string nodes below, in document order.
  std::vector<TStringNode*> StringNodes() const;

  TPoint StartingPoint;
  TFontStyles Styles;
  TColor Color = TColor(0);
};

class TStyleNode : public TAreaNode {
  CLASSLIB_CLASS(TStyleNode, TAreaNode)
  explicit TStyleNode(TFontStyle style = fsBold) : Style(style) {}
  TFontStyle Style;
};

class TColorNode : public TAreaNode {
  CLASSLIB_CLASS(TColorNode, TAreaNode)
  explicit TColorNode(TColor color = clNone) : ColorValue(color) {}
  TColor ColorValue;
};

// The colours a link asks for by its state, which the renderer maps onto the label's.
inline constexpr TColor kLinkColorNormal = TColor(0x80000400), kLinkColorClicked = TColor(0x80000401),
                        kLinkColorHot = TColor(0x80000402);
enum TLinkState : uint8_t { lsNormal, lsClicked, lsHot };

class TLinkNode : public TAreaNode {
  CLASSLIB_CLASS(TLinkNode, TAreaNode)
  // Takes the next link number.
  explicit TLinkNode(std::string param = {});
  TColor GetColor() const override;
  virtual std::string GetParam() const { return Param; }
  virtual void SetParam(const std::string& param) { Param = param; }
  TLinkState State = lsNormal;
  int32_t Number;
  std::string Param;
};

class TDynamicNode : public TAreaNode {
  CLASSLIB_CLASS(TDynamicNode, TAreaNode)
  // Takes the next dynamic-tag number.
  TDynamicNode();
  int32_t Number;
};

class TRootNode : public TAreaNode {
  CLASSLIB_CLASS(TRootNode, TAreaNode)
  TRootNode() = default;
  // For links, the rectangles cached after the last full layout answer.
  bool IsPointInNodeClass(const TPoint& point, TClass nodeClass) const override;
  // Caches the rectangles of every top-level link's text pieces.
  void UpdateLinkRects();
  std::vector<TRect> LinkRects;
};

struct TWordInfo {
  bool EndsWithSpace = false;
  int32_t SpaceWidth = 0;
  int32_t Width = 0;
};

class TStringNode : public TNode {
  CLASSLIB_CLASS(TStringNode, TNode)
  // Keeps the text with "&lt;" and "&gt;" replaced until gone.
  explicit TStringNode(const std::string& text = {});
  void AddRect(const TRect& r) { Rects.push_back(r); }
  void ClearRects() { Rects.clear(); }
  void AddWordInfo(const TWordInfo& info) { WordInfos.push_back(info); }
  void ClearWordInfos() { WordInfos.clear(); }
  bool HasWordInfo(int index) const { return index >= 0 && index < int(WordInfos.size()); }
  TWordInfo GetWordInfo(int index) const;  // ENodeError when HasWordInfo is false
  bool IsPointInside(const TPoint& point) const;

  std::string NodeText;
  std::vector<TRect> Rects;
  std::vector<TWordInfo> WordInfos;
  bool FirstWordWidthRetrieved = false;
};

enum TBreakKind : uint8_t { bkLine, bkParagraph };

class TActionNode : public TNode {
  CLASSLIB_CLASS(TActionNode, TNode)
  explicit TActionNode(TBreakKind kind = bkLine) : BreakKind(kind) {}
  TBreakKind BreakKind;
};

class TUnknownNode : public TNode {
  CLASSLIB_CLASS(TUnknownNode, TNode)
  explicit TUnknownNode(std::string tag = {}) : Tag(std::move(tag)) {}
  std::string Tag;
};

// A tree owns its root; the root's colour starts as the window-text colour.
class TNodeTree {
 public:
  TNodeTree();
  ~TNodeTree();
  TNodeTree(const TNodeTree&) = delete;
  TNodeTree& operator=(const TNodeTree&) = delete;
  TRootNode* RootNode() const { return root_.get(); }
  void DeleteNodes() { root_->DeleteChildren(); }
  TAreaNode* GetNodeFromPoint(const TPoint& p, TClass c) const { return root_->GetNodeFromPoint(p, c); }
  TTopLevelNodeEnumerator GetTopLevelNodeEnumerator(TClass c) const { return root_->GetTopLevelNodeEnumerator(c); }
  bool IsPointInNodeClass(const TPoint& p, TClass c) const { return root_->IsPointInNodeClass(p, c); }

 private:
  std::unique_ptr<TRootNode> root_;
};

// The process-wide link and dynamic-tag numbers start again at 0 (before each caption).
void ResetNodeCounters();

// Calls visit(node) for every node below top in document order (a node before its
// children). visit answers whether to go into a parent node's children.
template <class Visit>
void WalkBelow(const TParentNode* top, Visit visit) {
  std::vector<std::pair<const TParentNode*, size_t>> stack{{top, 0}};
  while (!stack.empty()) {
    const TParentNode* parent = stack.back().first;
    const size_t index = stack.back().second;
    if (index == parent->Children.size()) {
      stack.pop_back();
      continue;
    }
    ++stack.back().second;
    TNode* child = parent->Children[index];
    const bool enter = visit(child);
    if (enter)
      if (auto* p = dynamic_cast<const TParentNode*>(child)) stack.emplace_back(p, 0);
  }
}
