/*
 * Implements the node tree that the parser builds, the renderer walks and the mouse hit-tests
 * query. Parents own their children unless OwnsChildren is off, and most queries are walks below a
 * node that gather string nodes. Layout stores rectangles in those string nodes, so hit-tests find
 * nothing until a pass has run. The root also keeps a copy of the link rectangles, which
 * UpdateLinkRects must refresh after a full layout.
 */
#include "ZqLinkLabelTree.h"

#include <algorithm>

#include "ZqLinkLabelTools.h"

namespace {
// Shared by all trees. A reset affects only nodes made later, so numbers can then repeat among
// nodes still alive.
int32_t nextLinkNumber = 0, nextDynamicNumber = 0;
}  // namespace

void ResetNodeCounters() { nextLinkNumber = nextDynamicNumber = 0; }

CLASSLIB_IMPLEMENT(ENodeError)
CLASSLIB_IMPLEMENT(TNode)
CLASSLIB_IMPLEMENT(TParentNode)
CLASSLIB_IMPLEMENT(TAreaNode)
CLASSLIB_IMPLEMENT(TStyleNode)
CLASSLIB_IMPLEMENT(TColorNode)
CLASSLIB_IMPLEMENT(TLinkNode)
CLASSLIB_IMPLEMENT(TDynamicNode)
CLASSLIB_IMPLEMENT(TRootNode)
CLASSLIB_IMPLEMENT(TStringNode)
CLASSLIB_IMPLEMENT(TActionNode)
CLASSLIB_IMPLEMENT(TUnknownNode)

int TNode::GetNodeType() const {
  // A class's position here is its type number, so inserting or reordering entries changes the
  // numbers. The match is on the exact class: a descendant that is not listed throws.
  static const TClass kTypes[] = {TNode::StaticClass(),        TParentNode::StaticClass(), TAreaNode::StaticClass(),
                                  TStyleNode::StaticClass(),   TColorNode::StaticClass(),  TLinkNode::StaticClass(),
                                  TDynamicNode::StaticClass(), TRootNode::StaticClass(),   TStringNode::StaticClass(),
                                  TActionNode::StaticClass(),  TUnknownNode::StaticClass()};
  const auto* found = std::find(std::begin(kTypes), std::end(kTypes), ClassType());
  if (found == std::end(kTypes)) throw ENodeError("TNode.GetNodeType: Unknown class");
  return int(found - std::begin(kTypes));
}

// ---- Parent nodes -------------------------------------------------------------------------
TParentNode::~TParentNode() { DeleteChildren(); }

// Neither detaches the node from a former parent nor sets Root on the nodes below it; a caller
// that moves a subtree must do both.
void TParentNode::AddChild(TNode* node, TRootNode* root) {
  Children.push_back(node);
  node->Parent = this;
  node->Root = root;
}

// Children's children are taken over before each node goes, so no destructor recurses.
void TParentNode::DeleteChildren() {
  if (!OwnsChildren) return;
  std::vector<TNode*> doomed = std::move(Children);
  Children.clear();
  // Each node hands its children to the list before it is deleted, so its own destructor finds
  // none. In a chain of 10000 nested nodes the list holds one node at a time and the call stack
  // does not grow.
  while (!doomed.empty()) {
    TNode* node = doomed.back();
    doomed.pop_back();
    if (auto* parent = dynamic_cast<TParentNode*>(node); parent && parent->OwnsChildren) {
      doomed.insert(doomed.end(), parent->Children.begin(), parent->Children.end());
      parent->Children.clear();
    }
    delete node;
  }
}

TNode* TParentNode::GetFirstNodeOfClass(TClass nodeClass) const {
  TNode* found = nullptr;
  WalkBelow(this, [&](TNode* node) {
    // The test of found keeps the first match even if the walk calls again after it.
    if (!found && node->InheritsFrom(nodeClass)) found = node;
    return !found;
  });
  return found;
}

TTopLevelNodeEnumerator::TTopLevelNodeEnumerator(const TParentNode* node, TClass nodeClass) {
  WalkBelow(node, [&](TNode* child) {
    if (!child->InheritsFrom(nodeClass)) return true;
    nodes_.push_back(child);
    // Returning false keeps the walk out of a match, so a link inside a link is not listed
    // separately. The list is a snapshot of pointers, and the tree must outlive it.
    return false;
  });
}

TNode* TTopLevelNodeEnumerator::GetNext() {
  if (!HasNext()) throw ENodeError("No more nodes to return");
  return nodes_[next_++];
}

TRect TRectEnumerator::GetNext() {
  if (!HasNext()) throw ENodeError("No more records to return");
  return rects_[next_++];
}

// ---- Area nodes ---------------------------------------------------------------------------
std::vector<TStringNode*> TAreaNode::StringNodes() const {
  std::vector<TStringNode*> strings;
  WalkBelow(this, [&](TNode* node) {
    if (auto* s = dynamic_cast<TStringNode*>(node)) strings.push_back(s);
    return true;
  });
  return strings;
}

bool TAreaNode::IsPointInside(const TPoint& point) const {
  bool inside = false;
  WalkBelow(this, [&](TNode* node) {
    if (auto* s = dynamic_cast<TStringNode*>(node)) inside = inside || s->IsPointInside(point);
    return !inside;
  });
  return inside;
}

// The string node under the point decides: of its ancestors below this node, the outermost
// of the class is the one a walk from the top meets first. One pass over the tree and one
// climb, whatever the depth.
TAreaNode* TAreaNode::GetNodeFromPoint(const TPoint& point, TClass nodeClass) const {
  for (TStringNode* s : StringNodes()) {
    // The point must be in the rectangles' own coordinates, relative to the root's starting point.
    // Edges are inclusive, so neighbouring strings can both hold it; if the first has no ancestor
    // of the class, the next is tried.
    if (!s->IsPointInside(point)) continue;
    TAreaNode* outermost = nullptr;
    // Each match overwrites the one below it. For link A, style, link B, string, the climb meets
    // B, then A, and returns A; this node itself is not considered.
    for (TParentNode* p = s->Parent; p && p != this; p = p->Parent)
      if (p->InheritsFrom(nodeClass)) outermost = dynamic_cast<TAreaNode*>(p);
    if (outermost) return outermost;
  }
  return nullptr;
}

bool TAreaNode::IsPointInNodeClass(const TPoint& point, TClass nodeClass) const {
  return GetNodeFromPoint(point, nodeClass) != nullptr;
}

TRectEnumerator TAreaNode::GetRectEnumerator() const {
  std::vector<TRect> rects;
  for (TStringNode* s : StringNodes()) rects.insert(rects.end(), s->Rects.begin(), s->Rects.end());
  return TRectEnumerator(std::move(rects));
}

std::string TAreaNode::GetText() const {
  std::string text;
  for (TStringNode* s : StringNodes()) text += s->NodeText;
  return text;
}

// ---- Links, dynamic tags and the root -----------------------------------------------------
TLinkNode::TLinkNode(std::string param) : Number(nextLinkNumber++), Param(std::move(param)) {}

TColor TLinkNode::GetColor() const {
  switch (State) {
    // These are sentinels, not colours to draw with; the renderer's TranslateColor turns them into
    // the label's link colours.
    case lsNormal: return kLinkColorNormal;
    case lsClicked: return kLinkColorClicked;
    case lsHot: return kLinkColorHot;
  }
  return Color;
}

TDynamicNode::TDynamicNode() : Number(nextDynamicNumber++) {}

bool TRootNode::IsPointInNodeClass(const TPoint& point, TClass nodeClass) const {
  // An empty cache means no layout yet or no link text, and the tree walk below then answers.
  if (nodeClass == TLinkNode::StaticClass() && !LinkRects.empty())
    return std::any_of(LinkRects.begin(), LinkRects.end(),
                       [&](const TRect& r) { return TGraphicTools::PointInRect(r, point); });
  return TAreaNode::IsPointInNodeClass(point, nodeClass);
}

void TRootNode::UpdateLinkRects() {
  LinkRects.clear();
  // Top-level links suffice, as their string nodes include those of nested links, which would
  // otherwise be added twice.
  TTopLevelNodeEnumerator links = GetTopLevelNodeEnumerator(TLinkNode::StaticClass());
  while (links.HasNext())
    for (TStringNode* s : static_cast<TAreaNode*>(links.GetNext())->StringNodes())
      LinkRects.insert(LinkRects.end(), s->Rects.begin(), s->Rects.end());
}

// ---- Leaves and the tree ------------------------------------------------------------------
TStringNode::TStringNode(const std::string& text) : NodeText(text) {
  // Decoding happens after the parser has split the markup, so "a&lt;b" becomes "a<b" without
  // starting a tag, and words are measured on the decoded text.
  TStringTools::ReplaceUntilGone("&lt;", "<", NodeText);
  TStringTools::ReplaceUntilGone("&gt;", ">", NodeText);
}

TWordInfo TStringNode::GetWordInfo(int index) const {
  // The index is 0-based, while the layout's word count starts at 1.
  if (!HasWordInfo(index)) throw ENodeError("TStringNode.GetWordInfo: Index out of bounds");
  return WordInfos[size_t(index)];
}

bool TStringNode::IsPointInside(const TPoint& point) const {
  return std::any_of(Rects.begin(), Rects.end(), [&](const TRect& r) { return TGraphicTools::PointInRect(r, point); });
}

TNodeTree::TNodeTree() : root_(std::make_unique<TRootNode>()) { root_->Color = clWindowText; }

TNodeTree::~TNodeTree() { DeleteNodes(); }
