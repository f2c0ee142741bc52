// The link markup: captions against a dump of the tree they parse into (the markup's rules,
// its edge cases and hostile captions), the node operations, the shell seam of link targets.
#include <gtest/gtest.h>

#include <functional>

#include "SeenShell.h"
#include "ZqLinkLabelParser.h"
#include "ZqLinkLabelTools.h"

namespace {

// 'text', B[...] I[...] U[...], C<colour>[...], L<number>:<param>[...], D<number>[...],
// BR, P, ?<tag>.
std::string Dump(const TNode* node) {
  // Goes back through Dump for each child, so it recurses once for each level of nesting. That
  // suits the short captions here; the test with a hundred thousand nested tags checks its tree by
  // other means.
  auto children = [](const TParentNode* p) {
    std::string out;
    for (const TNode* c : p->Children) out += (out.empty() ? "" : " ") + Dump(c);
    return "[" + out + "]";
  };
  if (auto* s = dynamic_cast<const TStringNode*>(node)) return "'" + s->NodeText + "'";
  if (auto* a = dynamic_cast<const TActionNode*>(node)) return a->BreakKind == bkLine ? "BR" : "P";
  if (auto* u = dynamic_cast<const TUnknownNode*>(node)) return "?" + u->Tag;
  // Style indexes the string, so its values 0, 1 and 2 have to stay bold, italic and underline in
  // that order.
  if (auto* st = dynamic_cast<const TStyleNode*>(node)) return std::string(1, "BIU"[st->Style]) + children(st);
  if (auto* c = dynamic_cast<const TColorNode*>(node)) return "C" + ColorToString(c->ColorValue) + children(c);
  // The colon is written even when the tag has no parameter, so "<LINKED>linked</LINKED>" gives
  // L0:['linked'].
  if (auto* l = dynamic_cast<const TLinkNode*>(node))
    return "L" + std::to_string(l->Number) + ":" + l->Param + children(l);
  if (auto* d = dynamic_cast<const TDynamicNode*>(node)) return "D" + std::to_string(d->Number) + children(d);
  // A node of a kind not handled above ends here. An unknown tag with an empty name also dumps as
  // a lone question mark, as "tail<" does below.
  return "?";
}

// Link and dynamic numbers come from counters that outlive a parse, so they are reset first;
// otherwise the expected numbers would depend on the captions parsed before. The root is left out
// of the dump and only its children are written.
std::string DumpCaption(const std::string& caption, IDynamicNodeHandler* handler = nullptr) {
  ResetNodeCounters();
  TDefaultParser parser;
  parser.SetDynamicNodeHandler(handler);
  std::unique_ptr<TNodeTree> tree = parser.Parse(caption);
  std::string out;
  for (const TNode* c : tree->RootNode()->Children) out += (out.empty() ? "" : " ") + Dump(c);
  return out;
}

// An end tag with nothing open ends the parse, which is why "dropped" is missing. An unknown tag
// opens nothing, so in "<BOLD>unknown</BOLD>after" its end tag also stops the parse. Entities are
// replaced in the text after the tags are split off, so "&lt;B&gt;" stays text. A tag still open
// at the end loses its last character: "<LINK=x" is read as "LINK=", a link with an empty
// parameter.
TEST(LinkMarkup, CaptionsParseIntoTheirTrees) {
  struct Case {
    const char* Caption;
    const char* Tree;
  } cases[] = {
      {"", ""},
      {"plain text", "'plain text'"},
      {"first</B>dropped", "'first'"},
      {"<B>bold<BR></B>after</B>dropped", "B['bold' BR] 'after'"},
      {"<LINK=x>runs to the end", "L0:x['runs to the end']"},
      {"<LINK=a>a</LINK> <LINK=b>b</LINK> <LINK=c>c</LINK>", "L0:a['a'] ' ' L1:b['b'] ' ' L2:c['c']"},
      {"&lt;B&gt;not a tag&lt;/B&gt;", "'<B>not a tag</B>'"},
      {"&&lt;lt;", "'&<lt;'"},
      {"<link=x>lower</link>", "L0:x['lower']"},
      {"<LINKED>linked</LINKED>", "L0:['linked']"},
      {"<COLOR>colour</COLOR>",
       "C"
       "clNone"
       "['colour']"},
      {"<COLOR=clRed>a</COLOR><COLOR=65280>b</COLOR><COLOR=$FF0000>c", "CclRed['a'] CclLime['b'] CclBlue['c']"},
      {"<COLOR=nothing>black", "CclNone['black']"},
      {"<BOLD>unknown</BOLD>after", "?BOLD 'unknown'"},
      {"<B><I><U>deep</U></I></B>", "B[I[U['deep']]]"},
      {"a<BR>b<P>c", "'a' BR 'b' P 'c'"},
      {"a\r\nb<B\r\n>c", "'ab' B['c']"},
      {"a\nb", "'a\nb'"},
      {"<P></P>closes nothing open", "P"},
      {"tail<", "'tail' ?"},
      {"tail</", "'tail'"},
      {"open <LINK=x", "'open ' L0:[]"},
      {"<DYNAMIC>no handler", "D0[] 'no handler'"},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpCaption(c.Caption), c.Tree) << c.Caption;
}

// Answers each dynamic tag by its number alone, which lets one source give different markup to an
// outer tag and to the tags inside that markup.
class TFeeder : public IDynamicNodeHandler {
 public:
  explicit TFeeder(std::function<std::string(int)> source) : source_(std::move(source)) {}
  void ProvideDynamicSource(std::string& source, TDynamicNode* node) override { source = source_(node->Number); }

 private:
  std::function<std::string(int)> source_;
};

TEST(LinkMarkup, DynamicTagsTakeTheHandlersMarkupAndContinueTheNumbering) {
  // The outer link takes number 0. Dynamic tag 0 is expanded as soon as it is met, so the link in
  // its markup takes 1 and the link after it takes 2. The dynamic tag inside that markup is number
  // 1 of its own count and gets the italic text.
  TFeeder feeder([](int n) { return n == 0 ? "<LINK=in>x</LINK><DYNAMIC><BOLD>" : "<I>second</I>"; });
  EXPECT_EQ(DumpCaption("<LINK=out>a</LINK><DYNAMIC><LINK=after>b", &feeder),
            "L0:out['a'] D0[L1:in['x'] D1[I['second']] ?BOLD] L2:after['b']");

  // The counters start again at 0 so that this dynamic tag gets the source with the link and the
  // nested tag, which puts grafted nodes at two depths under the check below.
  ResetNodeCounters();
  TDefaultParser parser;
  parser.SetDynamicNodeHandler(&feeder);
  std::unique_ptr<TNodeTree> tree = parser.Parse("<B><DYNAMIC></B>");
  TRootNode* root = tree->RootNode();
  WalkBelow(root, [root](TNode* node) {
    EXPECT_EQ(node->Root, root) << "grafted nodes belong to the label's tree";
    return true;
  });

  // A handler that feeds itself stops at a stated depth instead of without end.
  TFeeder endless([](int) { return "<DYNAMIC>"; });
  const std::string dump = DumpCaption("<DYNAMIC>", &endless);
  // The source holds nothing but dynamic tags, so each D in the dump is one level: the caption's
  // own tag plus the levels the parser allows below it.
  EXPECT_EQ(std::count(dump.begin(), dump.end(), 'D'), TDefaultParser::kMaxDynamicDepth + 1);
}

TEST(LinkMarkup, CaptionsNestedAHundredThousandDeepParseWalkAndFree) {
  std::string caption;
  // None of these tags is closed, so the text and the link end up inside the innermost one and
  // each search from the root has to pass all the levels.
  for (int i = 0; i < 100000; ++i) caption += "<B>";
  caption += "deep<LINK=x>link";
  TDefaultParser parser;
  std::unique_ptr<TNodeTree> tree = parser.Parse(caption);
  auto* link = dynamic_cast<TLinkNode*>(tree->RootNode()->GetFirstNodeOfClass(TLinkNode::StaticClass()));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetText(), "link");
  EXPECT_EQ(tree->RootNode()->GetText(), "deeplink");
  // No layout has run, so the string has no rectangle yet; hit tests need one on a string below
  // the link.
  static_cast<TStringNode*>(link->Children[0])->AddRect(TRect(0, 0, 10, 10));
  EXPECT_EQ(tree->GetNodeFromPoint(TPoint(5, 5), TLinkNode::StaticClass()), link);
  EXPECT_TRUE(tree->IsPointInNodeClass(TPoint(5, 5), TLinkNode::StaticClass()));
  tree.reset();  // freed without recursing
}

TEST(LinkMarkup, NodesKnowTheirTypesTextsAndRectangles) {
  ResetNodeCounters();
  TDefaultParser parser;
  // Holds a node of each type but the colour tag, with a link inside one style and around another,
  // so that the order of a walk and the outermost match can both be checked.
  std::unique_ptr<TNodeTree> tree = parser.Parse("a<B>b<LINK=p>c<I>d</I></LINK></B><BR><DYNAMIC><X>");
  TRootNode* root = tree->RootNode();
  EXPECT_EQ(root->GetNodeType(), 7);
  EXPECT_EQ(root->Color, clWindowText);
  std::vector<int> types;
  WalkBelow(root, [&](TNode* n) {
    types.push_back(n->GetNodeType());
    return true;
  });
  // The walk takes a parent before its children and leaves out the root: a, B, b, LINK, c, I, d,
  // BR, DYNAMIC, X.
  EXPECT_EQ(types, (std::vector<int>{8, 3, 8, 5, 8, 3, 8, 9, 6, 10}));
  auto* link = static_cast<TLinkNode*>(root->GetFirstNodeOfClass(TLinkNode::StaticClass()));
  EXPECT_EQ(link->GetText(), "cd");
  EXPECT_EQ(link->GetParam(), "p");
  // The colour is worked out from State at each call, so changing State is enough to change it.
  EXPECT_EQ(link->GetColor(), kLinkColorNormal);
  link->State = lsHot;
  EXPECT_EQ(link->GetColor(), kLinkColorHot);

  // Gives only the outermost nodes of the class. After the bold node comes the dynamic one, as the
  // link and the italic node lie inside the bold one. Asking past the end throws instead of giving
  // null, so callers test HasNext first.
  TTopLevelNodeEnumerator areas = root->GetTopLevelNodeEnumerator(TAreaNode::StaticClass());
  EXPECT_EQ(areas.GetNext()->GetNodeType(), 3);
  EXPECT_EQ(areas.GetNext()->GetNodeType(), 6);
  EXPECT_FALSE(areas.HasNext());
  EXPECT_THROW(areas.GetNext(), ENodeError);
  areas.Reset();
  EXPECT_TRUE(areas.HasNext());

  // The link's strings come in the order of the text, "c" and then "d", and their rectangles touch
  // at x = 10.
  auto strings = link->StringNodes();
  strings[0]->AddRect(TRect(0, 0, 10, 12));
  strings[1]->AddRect(TRect(10, 0, 20, 12));
  // LinkRects is a collected list, so it has to be brought up to date after rectangles are added
  // by hand.
  root->UpdateLinkRects();
  EXPECT_EQ(root->LinkRects.size(), 2u);
  EXPECT_TRUE(root->IsPointInNodeClass(TPoint(20, 12), TLinkNode::StaticClass())) << "edges belong to a rectangle";
  EXPECT_FALSE(root->IsPointInNodeClass(TPoint(21, 5), TLinkNode::StaticClass()));
  EXPECT_EQ(root->GetNodeFromPoint(TPoint(15, 5), TLinkNode::StaticClass()), link);
  EXPECT_EQ(root->GetNodeFromPoint(TPoint(15, 5), TStyleNode::StaticClass())->GetNodeType(), 3)
      << "the outermost node of the class";
  TRectEnumerator rects = link->GetRectEnumerator();
  EXPECT_EQ(rects.GetNext(), TRect(0, 0, 10, 12));
  EXPECT_EQ(rects.GetNext(), TRect(10, 0, 20, 12));
  EXPECT_THROW(rects.GetNext(), ENodeError);
  // Word widths are filled in by a layout, and none has run on this tree.
  EXPECT_THROW(strings[0]->GetWordInfo(0), ENodeError);
  TNode plain;
  EXPECT_EQ(plain.GetNodeType(), 0);
}

TEST(LinkMarkup, ElementsScanTagsTextAndOpenEnds) {
  TElementEnumerator elements("a<B>b</X><open");
  // The scanner drops the last character of a tag that is not closed before the text ends, so
  // "<open" gives "ope".
  const TElement expected[] = {{ekText, "a"}, {ekBeginTag, "B"}, {ekText, "b"}, {ekEndTag, "X"}, {ekBeginTag, "ope"}};
  for (const TElement& e : expected) {
    // Peeking must leave the position alone: the element taken next has to be the same one.
    EXPECT_EQ(elements.PeekElement(), e);
    EXPECT_EQ(elements.TakeElement(), e);
  }
  EXPECT_TRUE(elements.AtTextEnd());
  EXPECT_THROW(elements.TakeElement(), EParserError);
}

TEST(LinkTools, StringsAreSearchedAndReplaced) {
  EXPECT_TRUE(TStringTools::BeginsWith("ab", "abc"));
  EXPECT_FALSE(TStringTools::BeginsWith("AB", "abc"));
  EXPECT_TRUE(TStringTools::EndsWith("bc", "abc"));
  // This search ignores case, while BeginsWith above does not.
  EXPECT_EQ(TStringTools::RemoveSequence("aXyBxYc", "xy"), "aBc");
  // Only the pair in the order \r\n goes; a lone \r, a lone \n and the reversed pair stay.
  EXPECT_EQ(TStringTools::RemoveCRLF("a\r\nb\rc\nd\n\r"), "ab\rc\nd\n\r");
  // The second case runs aabbb, aabb, aab, aa: it searches again after each replacement until
  // nothing is found. Replaced is false when the text was left as it was.
  struct Case {
    const char* From;
    const char* To;
    const char* Text;
    const char* Result;
    bool Replaced;
  } cases[] = {{"&lt;", "<", "&lt;&lt;", "<<", true},
               {"ab", "a", "aabbb", "aa", true},  // each replacement makes the next
               {"x", "y", "none", "none", false},
               {"", "y", "text", "text", false},   // an empty search would never end
               {"a", "aa", "bab", "baab", true}};  // nor would a replacement holding it
  for (const Case& c : cases) {
    std::string text = c.Text;
    EXPECT_EQ(TStringTools::ReplaceUntilGone(c.From, c.To, text), c.Replaced) << c.Text;
    EXPECT_EQ(text, c.Result);
  }
  // The right and bottom edges count as inside, unlike in the system's PtInRect.
  EXPECT_TRUE(TGraphicTools::PointInRect(TRect(1, 1, 5, 5), TPoint(5, 1)));
  EXPECT_FALSE(TGraphicTools::PointInRect(TRect(1, 1, 5, 5), TPoint(6, 1)));
}

TEST(LinkTools, OnlyWebAndMailTargetsReachTheShell) {
  TSeenShell shell;
  // The seam is global and this shell lives on the stack, so the earlier one is put back before
  // the test returns.
  TShellOpen* before = SetShellOpen(&shell);
  // The scheme decides and its case does not matter. Drive paths, bare program names, shares and
  // other schemes are refused, and so is an allowed scheme followed by a control character such as
  // a tab or a line break.
  struct Case {
    const char* Target;
    bool Opened;
  } cases[] = {{"http://example.com/", true},
               {"HTTPS://example.com/a?b=c", true},
               {"http:\\www.example.com", true},
               {"ftp://files.example.com", true},
               {"mailto:office@example.com", true},
               {"MailTo:office@example.com", true},
               {"C:\\Windows\\system32\\calc.exe", false},
               {"calc.exe", false},
               {"file:///C:/boot.ini", false},
               {"javascript:alert(1)", false},
               {"\\\\server\\share\\run.bat", false},
               {"http://example.com/\r\nx", false},
               {"mailto:a@b\tc", false},
               {"", false}};
  for (const Case& c : cases) EXPECT_EQ(TWebTools::OpenLinkTarget(c.Target), c.Opened) << c.Target;
  EXPECT_EQ(shell.Targets.size(), 6u) << "refused targets never reach the shell";
  // The target passes the filter here, so false comes from the shell's answer: 32 or less means
  // failure.
  shell.Result = 2;  // the shell's "file not found"
  EXPECT_FALSE(TWebTools::OpenLinkTarget("http://example.com/"));
  SetShellOpen(before);
}

}  // namespace
