/*
 * Lays out and draws one pass of label text on a canvas. Texts and breaks queue in pending_ until
 * a space or a break shows that the last word is complete; EmptyBuffer then takes the queue in
 * order, LayOutString wraps each text word by word, and DrawPiece draws a line piece and stores
 * its rectangle in the node. The pen, curX_ and curY_, carries over from one text to the next, so
 * texts must come in reading order and a final EmptyBuffer must follow the last.
 */
#include "ZqLinkLabelTextHandler.h"

CLASSLIB_IMPLEMENT(ETextHandlerError)

// ---- Words --------------------------------------------------------------------------------
size_t TWordEnumerator::WordEnd() const {
  const size_t space = source_.find(' ', next_);
  return space == std::string::npos ? source_.size() : space + 1;
}

// Past the last word this gives an empty string, where TakeWord throws.
std::string TWordEnumerator::PeekWord() const { return source_.substr(next_, WordEnd() - next_); }

std::string TWordEnumerator::TakeWord() {
  if (!HasNext()) throw ETextHandlerError("TWordEnumerator.GetNext: No more words to return");
  std::string word = PeekWord();
  next_ = WordEnd();
  ++taken_;
  return word;
}

// ---- Layout -------------------------------------------------------------------------------
TTextHandler::TTextHandler(const TRect& area, int x, int y, TCanvas* canvas)
    : curX_(x), curY_(y), area_(area), surface_(canvas) {
  // Every row is as high as "Yy" in the plain style, whatever styles the text uses.
  const TFontStyles style = canvas->Font()->Style();
  canvas->Font()->SetStyle({});
  rowHeight_ = canvas->TextHeight("Yy");
  canvas->Font()->SetStyle(style);
}

// Does not flush: text still waiting is dropped unless EmptyBuffer ran before.
TTextHandler::~TTextHandler() = default;

void TTextHandler::AddText(TStringNode* node, TFontStyles style, TColor color) {
  // A leading space ends the word before it, so what waits can be laid out now. Of "un", "do" and
  // " it", the first two wait together until " it" arrives, which then waits itself.
  if (node->NodeText.starts_with(' ')) EmptyBuffer();
  pending_.push_back({node, style, color, bkLine});
  if (node->NodeText.ends_with(' ')) EmptyBuffer();
}

void TTextHandler::BreakParagraph() {
  pending_.push_back({nullptr, {}, TColor(0), bkParagraph});
  EmptyBuffer();
}

void TTextHandler::BreakLine() {
  pending_.push_back({nullptr, {}, TColor(0), bkLine});
  EmptyBuffer();
}

void TTextHandler::WatchStart(IStartingPosObserver* observer, TAreaNode* area) {
  if (auto* first = dynamic_cast<TStringNode*>(area->GetFirstNodeOfClass(TStringNode::StaticClass())))
    WatchStart(observer, area, first);
}

// Nested areas can share one first string, hence a multimap. Register before that string is laid
// out, as the notice goes out then.
void TTextHandler::WatchStart(IStartingPosObserver* observer, TAreaNode* area, TStringNode* first) {
  watchers_.emplace(first, TWatcher{observer, area});
}

void TTextHandler::NotifyWatchers(TStringNode* node) {
  auto [from, to] = watchers_.equal_range(node);
  for (auto it = from; it != to; ++it) it->second.Observer->StartingPosUpdated(curX_, curY_, it->second.Area);
  watchers_.erase(from, to);
}

void TTextHandler::EmptyBuffer() {
  for (size_t i = 0; i < pending_.size(); ++i) {
    const TElement& e = pending_[i];
    if (e.Node) {
      LayOutString(i);
    } else {
      curX_ = 0;
      curY_ += e.Break == bkParagraph ? 2 * rowHeight_ : rowHeight_;
    }
  }
  // Cleared only after the loop, because MeasureWord looks ahead at the elements that follow.
  pending_.clear();
}

namespace {

// Each character where the layout measured it. Wine draws a string's glyphs closer together
// than its measured extent, which the layout and an underline follow: a link's underline ran
// about a blank past its last glyph.
void DrawAsMeasured(TCanvas* canvas, int x, int y, const std::string& text) {
  if (text.empty()) return;
  std::vector<int> ends(text.size());
  SIZE whole{};
  canvas->TextWidth(text);  // selects the font the extents are measured in
  // With a null fit pointer the limit of 0 is ignored and all extents are filled in. Ends of 7, 12
  // and 20 put the characters at x, x + 7 and x + 12.
  GetTextExtentExPointA(canvas->Handle(), text.data(), int(text.size()), 0, nullptr, ends.data(), &whole);
  for (size_t i = 0; i < text.size(); ++i) canvas->TextOut(x + (i ? ends[i - 1] : 0), y, text.substr(i, 1));
}

}  // namespace

void TTextHandler::DrawPiece(TStringNode* node, const std::string& text, bool trimmed) {
  std::string drawn = text;
  if (trimmed)
    while (drawn.ends_with(' ')) drawn.pop_back();
  const TPoint origin = node->Root ? node->Root->StartingPoint : TPoint();
  DrawAsMeasured(surface_, curX_ + origin.x, curY_ + origin.y, drawn);
  // The rectangle is relative to the root's starting point, unlike the drawing, and keeps the
  // width of trailing spaces that trimming left undrawn.
  node->AddRect(TRect(curX_, curY_, curX_ + surface_->TextWidth(text), curY_ + rowHeight_));
}

// The width of word number `number` of element `index`, with a last word's continuation
// into the following elements when no space separates them.
TWordInfo TTextHandler::MeasureWord(size_t index, const std::string& word, int number, bool last) {
  const TElement& e = pending_[index];
  TWordInfo info;
  // An earlier element's last word has already counted this one's width, so it adds nothing here.
  const bool continued = e.Node->FirstWordWidthRetrieved && number == 1;
  info.Width = continued ? 0 : surface_->TextWidth(word);
  info.EndsWithSpace = word.ends_with(' ');
  info.SpaceWidth = surface_->TextWidth(" ");
  if (last && !continued) {
    for (size_t j = index + 1; j < pending_.size() && pending_[j - 1].Node && pending_[j].Node; ++j) {
      const std::string& before = pending_[j - 1].Node->NodeText;
      const std::string& text = pending_[j].Node->NodeText;
      if (before.ends_with(' ') || text.starts_with(' ')) break;
      TWordEnumerator words(text);
      const std::string first = words.TakeWord();
      surface_->Font()->SetStyle(pending_[j].Style);
      info.Width += surface_->TextWidth(first);
      pending_[j].Node->FirstWordWidthRetrieved = true;
      if (j == pending_.size() - 1) {
        info.EndsWithSpace = first.ends_with(' ');
        info.SpaceWidth = surface_->TextWidth(" ");
      }
      if (words.HasNext()) break;
    }
    surface_->Font()->SetStyle(e.Style);
  }
  return info;
}

void TTextHandler::LayOutString(size_t index) {
  TStringNode* node = pending_[index].Node;
  NotifyWatchers(node);
  surface_->Font()->SetStyle(pending_[index].Style);
  surface_->Font()->SetColor(pending_[index].Color);
  std::string line;
  int run = 0;
  // Without this, a repaint would add a second set of rectangles to the node.
  node->ClearRects();
  TWordEnumerator words(node->NodeText);
  while (words.HasNext()) {
    const std::string word = words.TakeWord();
    const int k = words.TakenCount();
    TWordInfo info;
    // Widths from an earlier pass are reused. A pass over a single link needs them, since its
    // buffer lacks the texts after the link that a split word runs into.
    if (node->HasWordInfo(k - 1)) {
      info = node->GetWordInfo(k - 1);
    } else {
      info = MeasureWord(index, word, k, !words.HasNext());
      node->AddWordInfo(info);
    }
    run += info.Width;
    // A trailing space may hang over the edge: with the edge at 100, a run of 103 that ends in a
    // space of 5 counts as 98 and stays.
    const int effective = info.EndsWithSpace ? run - info.SpaceWidth : run;
    const TPoint origin = node->Root ? node->Root->StartingPoint : TPoint();
    const bool atStart = k == 1 && curX_ == area_.left && curY_ == area_.top;
    const bool continuation = k == 1 && node->FirstWordWidthRetrieved;
    if (effective + curX_ + origin.x >= area_.right && word != " " && !atStart && !continuation) {
      DrawPiece(node, line, true);
      line.clear();
      curX_ = 0;
      run = info.Width;
      curY_ += rowHeight_;
    } else if (node->FirstWordWidthRetrieved && words.HasNext() && k == 1) {
      // The word's width counted as 0 above, but the pen stands before it, so the words after it
      // need its real width in the run.
      run += surface_->TextWidth(word);
    }
    line += word;
  }
  DrawPiece(node, line, false);
  curX_ += surface_->TextWidth(line);
}
