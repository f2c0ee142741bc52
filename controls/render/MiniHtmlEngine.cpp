#include "MiniHtmlEngine.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "SysUtils.h"

#include "MiniHtmlEngineInternal.h"

namespace minihtml {
namespace detail {

int ScaleFrom96(int pixels, int dpi) {
  const long long n = static_cast<long long>(pixels) * dpi;
  const long long rounded = (n >= 0 ? n + 48 : n - 48) / 96;
  return static_cast<int>(std::clamp<long long>(rounded, INT_MIN, INT_MAX));
}

void Engine::Run() {
  out_ = TMiniHtmlOutput{};
  if (in_.CheckHotSpot) out_.CtrlID = in_.CtrlID;
  reference_ = s_.CanvasFont();
  dpi_ = s_.LogPixels();
  blinkBackground_ = s_.CanvasBrush();
  Font passFont[2] = {reference_, reference_};  // measuring, drawing
  const bool noPrefix = entry_.AmpersandRule && in_.Text.find(" & ") != std::string::npos;
  flags_ = kRunFlags | (noPrefix ? unsigned(kNoPrefix) : 0u) | (in_.WordWrap ? 0u : unsigned(kEndEllipsis));
  std::string text = PreprocessMarkup(in_.Text, entry_.EveryHashMarker, entry_.FormControls);
  R_ = in_.Bounds;
  R_.left += 1;
  s_.SelectFont(reference_);
  gh_ = s_.TextExtent("gh").cy;
  Counters drawn;
  while (!text.empty()) {
    s_.SelectFont(passFont[0]);
    gh_ = s_.TextExtent("gh").cy;
    lineHeight_ = gh_;
    subRoom_ = supRoom_ = raise_ = 0;
    const CarriedState carried = Carried();
    const size_t before = text.size();
    std::string lineText = LineRoutine(text, R_, false, passFont[0]).lineText;
    if (text.size() == before) TakeFirstItem(text, lineText);  // every line advances
    // The drawing pass starts where the previous one ended; measuring alone, this pass is
    // the line's only one and what it turned on holds on the next line.
    if (!in_.CheckHeight) Restore(carried);
    if (entry_.LineSpacing) lineHeight_ = SaturatedAdd(lineHeight_, in_.LineSpacing);

    Rect L = R_;
    if (align_ == 1 && R_.right - lastWidth_ > R_.left) L.left = R_.right - lastWidth_;
    if (align_ == 2 && R_.right - R_.left - lastWidth_ > 0) L.left = R_.left + (R_.right - R_.left - lastWidth_) / 2;
    L.left = SaturatedAdd(L.left, indent_);
    const int height = SaturatedAdd(SaturatedAdd(lineHeight_, subRoom_), supRoom_);
    L.bottom = SaturatedAdd(L.top, height);

    if (!in_.CheckHeight) {
      s_.SelectFont(passFont[1]);
      anchors_ = drawn.anchors;
      pictures_ = drawn.pictures;
      listLevel_ = drawn.listLevel;
      Pass p = LineRoutine(lineText, L, !in_.CheckHotSpot, passFont[1]);
      const int textBottom = L.bottom - raise_;
      if ((p.onAnchorText && in_.Y > textBottom - gh_ && in_.Y < textBottom) || p.onAnchorPicture) out_.Result = true;
      drawn = {anchors_, pictures_, listLevel_};
    }
    R_.top = SaturatedAdd(R_.top, height);
    out_.YSize = SaturatedAdd(out_.YSize, height);
    if (!in_.CheckHeight && SaturatedAdd(R_.top, gh_) > R_.bottom) text.clear();
  }
  if (out_.YSize == 0) out_.YSize = gh_;
  out_.HyperLinks = anchors_;
  s_.Restore(reference_, blinkBackground_);
}

Pass Engine::LineRoutine(std::string& text, const Rect& L, bool drawing, Font& font) {
  Pass p;
  p.drawing = drawing;
  p.L = L;
  p.B = L;
  p.B.bottom -= subRoom_;
  sub_ = sup_ = false;
  if (entry_.OffsetTag) {
    p.startOffset = offset_;
    if (drawing) p.B.left = SaturatedAdd(p.B.left, offset_);
  }
  p.available = L.right - L.left - (entry_.OffsetTag ? offset_ : 0);
  if (drawing && paraBackground_) s_.FillRect(Band(L, 0), background_);
  while (!text.empty() && !p.endOfLine && !p.lineFull) {
    const size_t lt = text.find('<');
    // Wrapping takes the text a word at a time; a drawing pass has its line already and draws
    // the text between tags whole, since the system places the glyphs of one string closer
    // than the sum of its words' measured extents (Wine's fonts do).
    const size_t blank = in_.WordWrap && !drawing ? text.find(' ') : std::string::npos;
    std::string run;
    if (lt == std::string::npos || (blank != std::string::npos && blank < lt))
      run = blank != std::string::npos ? text.substr(0, blank + 1) : text;
    else run = text.substr(0, lt);
    if (!run.empty() && !TakeRun(p, text, run, font)) break;
    if (text.empty() || text[0] != '<') continue;
    const size_t close = text.find('>');
    if (text.size() <= 2 || close == std::string::npos) {
      text.clear();  // a "<" without its ">" ends the text
      break;
    }
    const std::string tag = text.substr(0, close + 1);
    DoTag(p, tag, font);
    if (p.lineFull) break;  // the tag starts the next line
    p.lineText += tag;
    text.erase(0, close + 1);
  }
  EndLine(p);
  return p;
}

namespace {
// The line so far ends inside a word: its last character outside the tags is no blank.
bool EndsInWord(const std::string& lineText) {
  size_t end = lineText.size();
  while (end > 0 && lineText[end - 1] == '>') {
    const size_t open = lineText.rfind('<', end - 1);
    if (open == std::string::npos) break;
    end = open;
  }
  return end > 0 && lineText[end - 1] != ' ';
}
}  // namespace

// Lays out (measuring) or draws one run; false when it ends the line untaken.
bool Engine::TakeRun(Pass& p, std::string& text, const std::string& run, Font& font) {
  const std::string shown = ReplaceRunEntities(run);
  s_.SelectFont(font);
  const int h = s_.TextExtent(shown).cy;
  if (sub_) subRoom_ = std::max(subRoom_, h / 4);
  if (sup_) supRoom_ = std::max(supRoom_, h / 4);
  lineHeight_ = std::max(lineHeight_, h);
  if (hidden_) {  // takes no room, but the drawing pass meets it too
    out_.StripVal += shown;
    p.lineText += run;
    text.erase(0, run.size());
    return true;
  }
  int w = 0;
  if (p.drawing) {
    DrawRun(p, shown, font);
  } else {
    Rect m = p.L;
    s_.MeasureRun(shown, m, flags_ | kCalcRect);
    w = m.Width();
    const long long px = static_cast<long long>(in_.X) - p.L.left;
    if (inAnchor_ && p.x <= px && px <= static_cast<long long>(p.x) + w) {
      p.onAnchorText = true;
      if (in_.Y > p.L.top) {
        out_.AnchorVal = target_;
        anchorHovered_ = true;
      }
    }
  }
  p.x = SaturatedAdd(p.x, w);
  bool fits = p.x < p.available || w >= p.available;
  // The grid keeps a word whose letters a tag interrupted on one line.
  if (!fits && entry_.WordsAcrossTags && run[0] != ' ' && EndsInWord(p.lineText)) fits = true;
  const bool first = p.firstRun;
  p.firstRun = false;
  if (fits || !in_.WordWrap) {
    // A run left for the next line is not plain text yet: it is counted where it is taken.
    out_.StripVal += shown;
    p.lineText += run;
    text.erase(0, run.size());
    TrailingBlanks(p, run, font);
    if (entry_.DropOverflow && !p.drawing && !in_.WordWrap && !fits && !first) text.clear();
    return true;
  }
  p.endOfLine = true;
  p.x -= w;
  return false;
}

// The blanks that end the line so far take no width: a run of blanks adds to them.
void Engine::TrailingBlanks(Pass& p, const std::string& run, const Font& font) {
  const size_t last = run.find_last_not_of(' ');
  const size_t blanks = last == std::string::npos ? run.size() : run.size() - last - 1;
  if (last != std::string::npos) p.trailing = 0;
  if (blanks == 0) return;
  s_.SelectFont(font);
  p.trailing = SaturatedAdd(p.trailing, s_.TextExtent(std::string(blanks, ' ')).cx);
}

void Engine::DrawRun(Pass& p, const std::string& shown, Font& font) {
  Rect& B = p.B;
  // Turned text leaves its box (it rises from the box's bottom): not cut at the box.
  const unsigned flags = flags_ | (font.Orientation != 0 ? unsigned(kNoClip) : 0u);
  B.bottom = p.L.bottom - subRoom_ - (sup_ ? supRoom_ : 0) + (sub_ ? subRoom_ : 0) - raise_;
  if (shadow_) {
    Font shade = font;
    shade.TextColor = in_.ShadowColor;
    s_.SelectFont(shade);
    const Rect moved{SaturatedAdd(B.left, in_.ShadowOffset), SaturatedAdd(B.top, in_.ShadowOffset),
                     SaturatedAdd(B.right, in_.ShadowOffset), SaturatedAdd(B.bottom, in_.ShadowOffset)};
    s_.DrawRun(shown, moved, entry_.ShadowWithoutLeading ? flags & ~kExternalLeading : flags, kNone);
    s_.SelectFont(font);
  }
  Rect measured = B;
  if (entry_.MeasureBeforeDraw) {
    s_.MeasureRun(shown, measured, flags_ | kCalcRect);
    const bool room = in_.WordWrap || B.left < p.L.right - s_.TextExtent("w").cx;
    // Drawn up to the line's right at least: a box cut at the measured extent clips the
    // last glyph on some systems.
    if (room) s_.DrawRun(shown, Rect{B.left, B.top, std::max(measured.right, p.L.right), B.bottom}, flags, background_);
  } else {
    s_.DrawRun(shown, B, flags, background_);
    s_.MeasureRun(shown, measured, flags_ | kCalcRect);
    if (entry_.DropOverflow) measured.right = std::min(measured.right, p.L.right);  // cut by the ellipsis
  }
  B.right = measured.right;
  if (inAnchor_ && anchors_ - 1 == in_.FocusLink) out_.FocusAnchor = target_;
  if (errorLine_) ZigZag(B);
  B.left = B.right;
  B.right = p.L.right;
}

// A red zig-zag under the run: two pixels a step, in phase with every fourth pixel. It is
// drawn within the text rectangle only: a run in a huge font is millions of steps wide.
void Engine::ZigZag(const Rect& B) {
  int x = std::max(B.left, in_.Bounds.left - 4) / 2 * 2;
  const int right = std::min(B.right, SaturatedAdd(in_.Bounds.right, 4));
  int phase = x % 4 == 0 ? 2 : 0;
  int y = B.bottom + phase - 1;
  while (x < right) {
    phase = 2 - phase;
    const int next = B.bottom + phase - 1;
    s_.Line(x, y, x + 2, next, kRed);
    x += 2;
    y = next;
  }
}

void Engine::EndLine(Pass& p) {
  p.x -= p.trailing;
  lastWidth_ = p.x;
  if (p.x > out_.XSize) out_.XSize = SaturatedAdd(p.x, entry_.WidthExtra);
  if (p.drawing && focusOpen_) {
    CloseFocusRect(p, p.B.bottom);
    focus_ = Rect{p.L.left + 1, p.L.bottom, 0, 0};
    focusOpen_ = true;
  }
}

void Engine::CloseFocusRect(const Pass& p, int bottom) {
  focus_.right = p.B.left;
  focus_.bottom = bottom;
  focus_.top = bottom - gh_;
  s_.FocusRect(Rect{focus_.left - 1, focus_.top - 1, focus_.right + 1, focus_.bottom + 1});
  focusOpen_ = false;
}

void Engine::TakeFirstItem(std::string& text, std::string& lineText) {
  const size_t end = text[0] == '<' ? text.find('>') : text.find('<');
  const size_t count = end == std::string::npos ? text.size() : (text[0] == '<' ? end + 1 : end);
  lineText += text.substr(0, count);
  text.erase(0, count);
}

// ---- Tags ---------------------------------------------------------------------------------
void Engine::DoTag(Pass& p, const std::string& tag, Font& font) {
  const std::string upper = UpperCase(tag);
  switch (ClassifyTag(tag)) {
    case Tag::Anchor: OpenAnchor(p, tag, upper, font); break;
    case Tag::EndAnchor: CloseAnchor(p, font); break;
    case Tag::Bold: font.Style |= kFontBold; break;
    case Tag::EndBold: font.Style &= ~kFontBold; break;
    case Tag::Italic: font.Style |= kFontItalic; break;
    case Tag::EndItalic: font.Style &= ~kFontItalic; break;
    case Tag::Underline: font.Style |= kFontUnderline; break;
    case Tag::EndUnderline: font.Style &= ~kFontUnderline; break;
    case Tag::Strike: font.Style |= kFontStrikeOut; break;
    case Tag::EndStrike: font.Style &= ~kFontStrikeOut; break;
    case Tag::Blink:
      if (!in_.Blink) font.TextColor = blinkBackground_;
      break;
    case Tag::EndColor: font.TextColor = reference_.TextColor; break;
    case Tag::Break:
      p.endOfLine = true;
      out_.StripVal += '\r';
      break;
    case Tag::Rule:
      p.endOfLine = true;
      if (p.drawing) s_.Line(p.L.left, p.L.bottom - subRoom_, R_.right, p.L.bottom - subRoom_, kBlack);
      break;
    case Tag::Font: FontTag(p, upper.substr(std::min<size_t>(5, upper.size())), font); break;
    case Tag::EndFont:
      font.Name = reference_.Name;
      font.Height = reference_.Height;
      if (p.drawing && !in_.Selected) {
        font.TextColor = reference_.TextColor;
        background_ = savedFontBack_;
      }
      break;
    case Tag::Highlight:
      if (p.drawing) {
        savedHiText_ = font.TextColor;
        savedHiBack_ = background_;
        background_ = kHighlight;
        font.TextColor = kHighlightText;
      }
      break;
    case Tag::EndHighlight:
      if (p.drawing) {
        font.TextColor = savedHiText_;
        background_ = savedHiBack_;
      }
      break;
    case Tag::Indent: {
      int value = 0;
      if (!ReadWholeNumber(LetterAttribute(tag, 'x'), value)) break;
      const int target = SaturatedAdd(value, R_.left - p.L.left);
      if (p.drawing) p.B.left = std::max(p.B.left, SaturatedAdd(R_.left, value));
      p.x = std::max(p.x, target);
      break;
    }
    case Tag::Offset:
      if (!entry_.OffsetTag) break;
      offset_ = ReadNumber(LetterAttribute(tag, 'x'));
      if (p.drawing) p.B.left = SaturatedAdd(p.L.left, offset_);
      p.x = std::max(p.x, offset_ - p.startOffset);
      break;
    case Tag::EndOffset: offset_ = 0; break;
    case Tag::Paragraph: {
      const int a = ParagraphAlignment(upper);
      if (a >= 0) align_ = a;
      if (HasAttribute(upper, "INDENT")) indent_ = ReadNumber(Attribute(upper, "INDENT"));
      ParagraphBackground(p, upper);
      break;
    }
    case Tag::EndParagraph:
      p.endOfLine = true;
      if (p.drawing) {  // only a drawing pass fills, so only it ends the fill
        background_ = savedParaBack_;
        paraBackground_ = false;
      }
      break;
    case Tag::ListItem: ListItem(p, font); break;
    case Tag::Body: Body(p, tag, upper); break;
    case Tag::Image: Image(p, tag, upper); break;
    case Tag::Control:
      if (entry_.FormControls) Control(p, tag);
      break;
    case Tag::Rotate:
      font.Orientation =
          static_cast<int>(std::clamp<long long>(ReadNumber(LetterAttribute(tag, 'a')) * 10LL, -3600, 3600));
      break;
    case Tag::EndRotate: font.Orientation = reference_.Orientation; break;
    case Tag::Shadow: shadow_ = true; break;
    case Tag::EndShadow: shadow_ = false; break;
    case Tag::Sub: sub_ = true; break;
    case Tag::Sup: sup_ = true; break;
    case Tag::EndSubSup: sub_ = sup_ = false; break;
    case Tag::ErrorLine: errorLine_ = true; break;
    case Tag::EndErrorLine: errorLine_ = false; break;
    case Tag::Hidden: hidden_ = true; break;
    case Tag::EndHidden: hidden_ = false; break;
    case Tag::List:
      ++listLevel_;
      p.endOfLine = true;
      break;
    case Tag::EndList:
      if (listLevel_ > 0) --listLevel_;
      else font.Style &= ~kFontUnderline;
      break;
    case Tag::EndListItem: p.endOfLine = true; break;
    case Tag::Ignored: break;
  }
}

// Pictures and controls narrower than the line that do not fit in the rest of it start the
// next line; any other takes its room here (a wider one overflows the line).
bool Engine::Fit(Pass& p, Size room) {
  if (room.cx < p.available && SaturatedAdd(p.x, room.cx) > p.available) {
    p.lineFull = true;
    return false;
  }
  p.x = SaturatedAdd(p.x, room.cx);
  p.B.left = SaturatedAdd(p.B.left, room.cx);
  lineHeight_ = std::max(lineHeight_, room.cy);
  return true;
}

void Engine::FontTag(Pass& p, const std::string& upper, Font& font) {
  const std::string face = Attribute(upper, "FACE");
  if (!face.empty()) font.Name = face;
  if (!in_.Selected) {
    const Color color = ColorValue(Attribute(upper, " COLOR"));
    if (color != kNone) font.TextColor = color;
    const Color back = ColorValue(Attribute(upper, "BGCOLOR"));
    if (p.drawing && back != kNone) {
      savedFontBack_ = background_;
      background_ = back;
    }
  }
  int points = 0;
  if (FontSizePoints(upper, points)) font.Height = s_.PointsToHeight(points);
}

void Engine::OpenAnchor(Pass& p, const std::string& tag, const std::string& upper, Font& font) {
  if (p.drawing && anchors_ == in_.FocusLink) {
    focus_ = Rect{p.B.left, p.B.top, 0, 0};
    focusOpen_ = true;
  }
  ++anchors_;
  const bool hovered = anchors_ == in_.HoverLink;
  if (HoverApplies(p)) {
    font.Style |= kFontUnderline;
    if (in_.HoverColor != kNone) {
      savedHoverBack_ = background_;
      background_ = in_.HoverColor;
    }
    if (in_.HoverFontColor != kNone) {
      savedHoverText_ = font.TextColor;
      font.TextColor = in_.HoverFontColor;
    }
  }
  if (!in_.Selected && !(in_.HoverFontColor != kNone && in_.HoverStyle && hovered)) font.TextColor = in_.URLColor;
  if (entry_.HrefAndTitle) {
    target_ = AttributeValue(upper, "HREF", tag);
    inAnchor_ = HasAttribute(upper, "HREF");
    if (HasAttribute(upper, "TITLE")) out_.AnchorTitle = AttributeValue(upper, "TITLE", tag);
  } else {
    target_ = AttributeValue(upper, "", tag);
    inAnchor_ = true;
  }
  anchorStartX_ = SaturatedAdd(p.L.left, p.x);
  anchorStartTop_ = p.L.top;
}

void Engine::CloseAnchor(Pass& p, Font& font) {
  if (HoverApplies(p)) {
    font.Style &= ~kFontUnderline;
    if (in_.HoverColor != kNone) background_ = savedHoverBack_;
    if (in_.HoverFontColor != kNone) font.TextColor = savedHoverText_;
  }
  if (!in_.Selected) font.TextColor = reference_.TextColor;
  inAnchor_ = false;
  // Only a measuring pass knows where the text went.
  if (anchorHovered_ && !p.drawing) {
    if (anchorStartTop_ != p.L.top) {
      anchorStartX_ = p.L.left;
      anchorStartTop_ = p.L.top;
    }
    out_.HoverRect = Rect{anchorStartX_, anchorStartTop_, SaturatedAdd(p.L.left, p.x), p.L.bottom - subRoom_};
    out_.MouseLink = anchors_;
    anchorHovered_ = false;
  }
  // Only a drawing pass frames: the measuring pass of a later line meets the close first.
  if (p.drawing && focusOpen_ && anchors_ - 1 == in_.FocusLink) CloseFocusRect(p, p.B.bottom - raise_);
}

}  // namespace detail

void RunMiniHtml(TMiniHtmlSurface& surface, const TMiniHtmlEntry& entry, const TMiniHtmlInput& in,
                 TMiniHtmlOutput& out) {
  detail::Engine(surface, entry, in, out).Run();
}

}  // namespace minihtml
