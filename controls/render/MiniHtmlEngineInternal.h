// What the engine's units share and nobody else may see: the working state of one call
// and the line routine's pass. MiniHtmlEngine.cpp lays out text, anchors and the text tags;
// MiniHtmlPictures.cpp the pictures, bullets and backgrounds; MiniHtmlControls.cpp the
// grid's form controls.
#pragma once

#include <string>

#include "MiniHtmlEngine.h"

namespace minihtml::detail {

// The state of one run of the line routine over one line.
struct Pass {
  bool drawing = false;
  Rect L;               // the line rectangle
  Rect B;               // where the next run goes
  int x = 0;            // position within the line (drawing: pictures, controls, IND, OF only)
  int available = 0;    // width the runs may take
  int startOffset = 0;  // the "<OF" offset the line started with
  int trailing = 0;     // width of the blank the last taken run ended in
  bool endOfLine = false, lineFull = false, listItemSeen = false;
  bool onAnchorText = false, onAnchorPicture = false;
  bool firstRun = true;
  std::string lineText;  // what the line took, tags included, as written
};

// What a line's measuring pass changes that its drawing pass must find as it was.
struct CarriedState {
  bool inAnchor;
  std::string target;
  bool shadow, errorLine, hidden;
  int offset;
};

// Counters each drawing pass continues from the previous drawing pass.
struct Counters {
  int anchors = 0, pictures = 0, listLevel = 0;
};

// A number of pixels at 96 dots per inch on a canvas of dpi dots per inch, rounded as
// MulDiv rounds.
int ScaleFrom96(int pixels, int dpi);

class Engine {
 public:
  Engine(TMiniHtmlSurface& s, const TMiniHtmlEntry& entry, const TMiniHtmlInput& in, TMiniHtmlOutput& out)
      : s_(s), entry_(entry), in_(in), out_(out) {}
  void Run();

 private:
  // ---- Lines and runs (MiniHtmlEngine.cpp)
  Pass LineRoutine(std::string& text, const Rect& L, bool drawing, Font& font);
  bool TakeRun(Pass& p, std::string& text, const std::string& run, Font& font);
  void DrawRun(Pass& p, const std::string& shown, Font& font);
  void TrailingBlanks(Pass& p, const std::string& run, const Font& font);
  void DoTag(Pass& p, const std::string& tag, Font& font);
  void OpenAnchor(Pass& p, const std::string& tag, const std::string& upper, Font& font);
  void CloseAnchor(Pass& p, Font& font);
  void FontTag(Pass& p, const std::string& upper, Font& font);
  void ZigZag(const Rect& B);
  // Frames the focused anchor up to the next run's place and bottom (drawing passes only).
  void CloseFocusRect(const Pass& p, int bottom);
  void EndLine(Pass& p);
  void TakeFirstItem(std::string& text, std::string& lineText);
  // A picture or control of that room: false when it starts the next line instead.
  bool Fit(Pass& p, Size room);

  // ---- Pictures, bullets and backgrounds (MiniHtmlPictures.cpp)
  void Image(Pass& p, const std::string& tag, const std::string& upper);
  Size PlacePicture(Pass& p, const PictureSource& source, Size stretch);
  // An image-list or system-icon source at (x, y): its size unscaled; none is 0 by 0.
  Size ListOrIcon(const PictureSource& source, int x, int y, bool draw);
  void ListItem(Pass& p, Font& font);
  void ParagraphBackground(Pass& p, const std::string& upper);
  void Body(Pass& p, const std::string& tag, const std::string& upper);
  void BodyColor(const std::string& upper);
  enum BodyPlace { kTiled, kTopLeft, kTopRight };
  void BodyPicture(Pass& p, const std::string& value, BodyPlace place);
  void Tile(const PictureInfo& picture, Size size, const Rect& clip);
  Size Scaled(Size size) const { return {ScaleFrom96(size.cx, dpi_.cx), ScaleFrom96(size.cy, dpi_.cy)}; }

  // ---- Form controls (MiniHtmlControls.cpp)
  void Control(Pass& p, const std::string& tag);

  // The line's band across the whole text rectangle, taller by extra pixels.
  Rect Band(const Rect& L, int extra) const {
    return {in_.Bounds.left, L.top, in_.Bounds.right, SaturatedAdd(SaturatedAdd(L.top, lineHeight_), extra)};
  }
  bool HoverApplies(const Pass& p) const { return p.drawing && (!in_.HoverStyle || anchors_ == in_.HoverLink); }
  CarriedState Carried() const { return {inAnchor_, target_, shadow_, errorLine_, hidden_, offset_}; }
  void Restore(const CarriedState& c) {
    inAnchor_ = c.inAnchor;
    target_ = c.target;
    shadow_ = c.shadow;
    errorLine_ = c.errorLine;
    hidden_ = c.hidden;
    offset_ = c.offset;
  }

  TMiniHtmlSurface& s_;
  const TMiniHtmlEntry& entry_;
  const TMiniHtmlInput& in_;
  TMiniHtmlOutput& out_;

  Font reference_;
  Color blinkBackground_ = kNone;
  Color background_ = kNone;  // text background in force (kNone: transparent)
  unsigned flags_ = kRunFlags;
  Rect R_;
  Size dpi_{96, 96};
  int gh_ = 0;  // height of "gh" in the measuring font at the line's start

  int lineHeight_ = 0, subRoom_ = 0, supRoom_ = 0, raise_ = 0;
  int align_ = 0, indent_ = 0, offset_ = 0;
  int lastWidth_ = 0;  // the width of the line the routine last ran over
  int anchors_ = 0, pictures_ = 0, listLevel_ = 0;
  int hoverPicture_ = -1;  // the picture under the point inside an anchor: drawn from "ALT"
  bool inAnchor_ = false, anchorHovered_ = false;
  std::string target_;
  bool shadow_ = false, errorLine_ = false, hidden_ = false, sub_ = false, sup_ = false;
  Color savedHoverBack_ = kNone, savedHoverText_ = kNone;
  Color savedHiText_ = kBlack, savedHiBack_ = kNone;
  Color savedFontBack_ = kNone, savedParaBack_ = kNone;
  bool paraBackground_ = false;
  bool focusOpen_ = false;
  Rect focus_;
  int anchorStartX_ = 0, anchorStartTop_ = 0;
};

}  // namespace minihtml::detail
