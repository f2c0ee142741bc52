// The link label's text layout: breaks string nodes into words, wraps lines at the right
// edge, draws each line piece and records its rectangle in its string node. A word whose
// letters lie in several string nodes (a change of style inside a word) waits in the buffer
// until its end and is measured and wrapped as one word.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Graphics.h"
#include "ZqLinkLabelTree.h"

CLASSLIB_EXCEPTION(ETextHandlerError, EZQXKException)

// Told where an area node's first string node was laid out.
class IStartingPosObserver {
 public:
  virtual ~IStartingPosObserver() = default;
  virtual void StartingPosUpdated(int x, int y, TAreaNode* node) = 0;
};

// Words of a text: each runs up to and including the next space (the last to the end), so
// a run of spaces gives one-space words.
class TWordEnumerator {
 public:
  explicit TWordEnumerator(std::string source = {}) : source_(std::move(source)) {}
  void SetSource(std::string source) {
    source_ = std::move(source);
    taken_ = 0;
  }
  const std::string& GetSource() const { return source_; }
  int TakenCount() const { return taken_; }
  std::string TakeWord();  // ETextHandlerError past the last word
  std::string PeekWord() const;
  bool HasNext() const { return next_ < source_.size(); }
  void Reset() { next_ = taken_ = 0; }

 private:
  size_t WordEnd() const;
  std::string source_;
  size_t next_ = 0;
  int taken_ = 0;
};

class TTextHandler {
 public:
  // Lays out within area from (x, y), relative to the root's starting point, on canvas.
  TTextHandler(const TRect& area, int x, int y, TCanvas* canvas);
  ~TTextHandler();

  int GetCurX() const { return curX_; }
  int GetCurY() const { return curY_; }
  int GetRowHeight() const { return rowHeight_; }
  TCanvas* GetSurface() const { return surface_; }

  void AddText(TStringNode* node, TFontStyles style, TColor color);
  void BreakParagraph();
  void BreakLine();
  // Lays out and draws what waits in the buffer.
  void EmptyBuffer();
  int GetUsedHeight() const { return curY_ + rowHeight_; }
  bool IsBufferEmpty() const { return pending_.empty(); }
  // The observer learns the area's start when the area's first string node is laid out.
  void WatchStart(IStartingPosObserver* observer, TAreaNode* area);
  void WatchStart(IStartingPosObserver* observer, TAreaNode* area, TStringNode* first);

 private:
  struct TElement {
    TStringNode* Node = nullptr;  // null for a break
    TFontStyles Style;
    TColor Color = TColor(0);
    TBreakKind Break = bkLine;
  };
  struct TWatcher {
    IStartingPosObserver* Observer;
    TAreaNode* Area;
  };
  void LayOutString(size_t index);
  TWordInfo MeasureWord(size_t index, const std::string& word, int number, bool last);
  void DrawPiece(TStringNode* node, const std::string& text, bool trimmed);
  void NotifyWatchers(TStringNode* node);

  int curX_, curY_;
  std::vector<TElement> pending_;
  TRect area_;
  TCanvas* surface_;
  int rowHeight_;
  std::multimap<const TStringNode*, TWatcher> watchers_;
};
