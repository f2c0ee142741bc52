#include "ZqLinkLabelParser.h"

#include <algorithm>
#include <cctype>

#include "ZqLinkLabelTools.h"

// ---- Elements -----------------------------------------------------------------------------
const TElement& TElementEnumerator::ElementAt(size_t pos) {
  if (pos == cachedPos_) return cached_;
  if (pos > text_.size()) throw EParserError("TElementEnumerator.GetNextElement: No more elements to return");
  const size_t p = pos - 1;  // 0-based
  TElement element;
  size_t next = 0;
  if (text_[p] == '<') {
    element.Kind = text_.compare(p, 2, "</") == 0 ? ekEndTag : ekBeginTag;
    // The name starts after "<" or "</"; the scan stops at ">" or the last character, which
    // is taken as the closing one.
    const size_t start = p + (element.Kind == ekEndTag ? 2 : 1);
    size_t i = start;
    while (i + 1 < text_.size() && text_[i] != '>') ++i;
    element.Text = start < i ? text_.substr(start, i - start) : std::string();
    next = i + 2;  // 1-based position after the closing character
  } else {
    const size_t end = std::min(text_.find('<', p), text_.size());
    element.Text = text_.substr(p, end - p);
    next = end + 1;
  }
  cachedPos_ = pos;
  cached_ = std::move(element);
  afterCached_ = next;
  return cached_;
}

TElement TElementEnumerator::PeekElement() { return ElementAt(pos_); }

TElement TElementEnumerator::TakeElement() {
  TElement element = ElementAt(pos_);
  pos_ = afterCached_;
  return element;
}

// ---- Parser -------------------------------------------------------------------------------
namespace {

enum TTagType { ttBold, ttItalic, ttUnderline, ttColor, ttLink, ttBreak, ttParagraph, ttDynamic, ttUnknown };
constexpr const char* kTags[] = {"B", "I", "U", "COLOR=", "LINK=", "BR", "P", "DYNAMIC"};

// An entry with "=" also matches a tag that merely begins with its name ("LINKED", "COLOR").
TTagType TagType(const std::string& tag) {
  std::string upper = tag;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(uint8_t(c))); });
  for (size_t i = 0; i < std::size(kTags); ++i) {
    const std::string_view entry = kTags[i];
    if (upper == entry) return TTagType(i);
    if (entry.ends_with('=') && std::string_view(upper).starts_with(entry.substr(0, entry.size() - 1)))
      return TTagType(i);
  }
  return ttUnknown;
}

TColor ColorOfParameter(const std::string& text) {
  try {
    return StringToColor(text);
  } catch (const EConvertError&) {
    return clNone;
  }
}

// Attaches node to parent; all nodes of a tree point at its root.
void Attach(TParentNode* parent, TNode* node, TRootNode* root) { parent->AddChild(node, root); }

}  // namespace

TNode* TDefaultParser::CreateNodeFromTag(const std::string& tag) {
  const size_t equals = tag.find('=');
  const std::string parameter = equals == std::string::npos ? std::string() : tag.substr(equals + 1);
  switch (TagType(tag)) {
    case ttBold: return new TStyleNode(fsBold);
    case ttItalic: return new TStyleNode(fsItalic);
    case ttUnderline: return new TStyleNode(fsUnderline);
    case ttColor: return new TColorNode(ColorOfParameter(parameter));
    case ttLink: return new TLinkNode(parameter);
    case ttBreak: return new TActionNode(bkLine);
    case ttParagraph: return new TActionNode(bkParagraph);
    case ttDynamic: return new TDynamicNode;
    case ttUnknown: break;
  }
  return new TUnknownNode(tag);
}

// The scopes open are a stack: a begin tag of a parent node (but a dynamic one) pushes, any
// end tag pops, and an end tag with only the root open ends the parse.
void TDefaultParser::ParseInto(TRootNode* root, TElementEnumerator& elements) {
  std::vector<TParentNode*> open{root};
  while (!elements.AtTextEnd()) {
    TElement element = elements.TakeElement();
    if (element.Kind == ekEndTag) {
      if (open.size() == 1) return;
      open.pop_back();
      continue;
    }
    TNode* node = element.Kind == ekBeginTag ? CreateNodeFromTag(element.Text) : new TStringNode(element.Text);
    Attach(open.back(), node, root);
    if (auto* dynamic = dynamic_cast<TDynamicNode*>(node)) {
      FillDynamicNode(dynamic);
    } else if (element.Kind == ekBeginTag) {
      if (auto* parent = dynamic_cast<TParentNode*>(node)) open.push_back(parent);
    }
  }
}

std::unique_ptr<TNodeTree> TDefaultParser::Parse(const std::string& text) {
  auto tree = std::make_unique<TNodeTree>();
  TElementEnumerator elements(TStringTools::RemoveCRLF(text));
  ParseInto(tree->RootNode(), elements);
  return tree;
}

std::unique_ptr<TNodeTree> TDefaultParser::ParseStrings(TStrings* strings) {
  std::string text;
  for (int i = 0; i < strings->Count(); ++i) text += (i ? "\r\n" : "") + strings->Get(i);
  return Parse(text);
}

void TDefaultParser::FillDynamicNode(TDynamicNode* node) {
  if (!handler_ || dynamicDepth_ >= kMaxDynamicDepth) return;
  std::string source;
  handler_->ProvideDynamicSource(source, node);
  if (!source.empty()) AddSourceTreeToDynamicNode(node, source);
}

// The grafted nodes (and all below them) point at the root of the tree the dynamic node
// belongs to, not at the temporary tree's, which goes at once.
void TDefaultParser::AddSourceTreeToDynamicNode(TDynamicNode* node, const std::string& source) {
  TDefaultParser inner(dynamicDepth_ + 1);
  inner.SetDynamicNodeHandler(handler_);
  std::unique_ptr<TNodeTree> temporary = inner.Parse(source);
  TRootNode* from = temporary->RootNode();
  TRootNode* root = node->Root;
  from->OwnsChildren = false;
  for (TNode* child : from->Children) node->AddChild(child, root);
  WalkBelow(node, [root](TNode* below) {
    below->Root = root;
    return true;
  });
  from->Children.clear();
}
