// The link label's markup and its parser: a caption becomes a node tree (ZqLinkLabelTree).
//
//   <B>bold</B> <I>italic</I> <U>underline</U> <COLOR=clRed>red</COLOR> <LINK=param>a link</LINK>
//   <BR> line break, <P> paragraph break, <DYNAMIC> markup the label's handler supplies
//
// Any end tag closes the scope that is open, whatever its name; one at the top level ends
// the caption. "&lt;" and "&gt;" stand for "<" and ">". The parse is a loop over an explicit
// stack of open scopes, so it nests to any depth.
#pragma once

#include <memory>
#include <string>

#include "Classes.h"
#include "ZqLinkLabelTree.h"

enum TElementKind : uint8_t { ekBeginTag, ekEndTag, ekText };

struct TElement {
  TElementKind Kind = ekText;
  std::string Text;
  bool operator==(const TElement&) const = default;
};

// Scans one markup string into elements; a tag left open at the end loses its last
// character as if it were the ">".
class TElementEnumerator {
 public:
  explicit TElementEnumerator(std::string text) : text_(std::move(text)) {}
  TElement TakeElement();
  TElement PeekElement();
  bool AtTextEnd() const { return pos_ > text_.size(); }

 private:
  const TElement& ElementAt(size_t pos);
  std::string text_;
  size_t pos_ = 1;  // 1-based
  size_t cachedPos_ = 0;
  TElement cached_;
  size_t afterCached_ = 0;
};

// Supplies the markup of a dynamic tag.
class IDynamicNodeHandler {
 public:
  virtual ~IDynamicNodeHandler() = default;
  virtual void ProvideDynamicSource(std::string& source, TDynamicNode* node) = 0;
};

class IMarkupParser {
 public:
  virtual ~IMarkupParser() = default;
  virtual std::unique_ptr<TNodeTree> Parse(const std::string& text) = 0;
  virtual std::unique_ptr<TNodeTree> ParseStrings(TStrings* strings) = 0;
  virtual void SetDynamicNodeHandler(IDynamicNodeHandler* handler) = 0;
  virtual void AddSourceTreeToDynamicNode(TDynamicNode* node, const std::string& source) = 0;
};

class TDefaultParser : public IMarkupParser {
 public:
  // Dynamic tags inside the markup of dynamic tags get content down to this depth; deeper
  // ones stay empty (a handler could otherwise feed itself without end).
  static constexpr int kMaxDynamicDepth = 16;

  explicit TDefaultParser(int dynamicDepth = 0) : dynamicDepth_(dynamicDepth) {}
  std::unique_ptr<TNodeTree> Parse(const std::string& text) override;
  std::unique_ptr<TNodeTree> ParseStrings(TStrings* strings) override;
  void SetDynamicNodeHandler(IDynamicNodeHandler* handler) override { handler_ = handler; }
  void AddSourceTreeToDynamicNode(TDynamicNode* node, const std::string& source) override;

 protected:
  virtual TNode* CreateNodeFromTag(const std::string& tag);

 private:
  void ParseInto(TRootNode* root, TElementEnumerator& elements);
  void FillDynamicNode(TDynamicNode* node);

  IDynamicNodeHandler* handler_ = nullptr;
  int dynamicDepth_;
};
