// The grid's form controls in tagged text: each "<CONTROL" tag is sized, drawn (themed or
// as the classic frame control) and reported when it lies under the point or is asked
// for by its identifier. The grid edits the value itself over the reported rectangle.
#include <algorithm>
#include <climits>
#include <string_view>

#include "MiniHtmlEngineInternal.h"
#include "MiniHtmlHelpers.h"
#include "SysUtils.h"

namespace minihtml {
namespace detail {
namespace {

enum class Shape { Edit, Password, Combo, Check, Radio, Button, Other };

// Sizes by type; 0 takes the tag's "WIDTH" or, for heights, the height of "gh" plus 6.
// The button is tested for the point over 24 pixels but takes 18 on the line.
struct ControlType {
  std::string_view type;
  Shape shape;
  int width, height, pointHeight;
};
// clang-format off
constexpr ControlType kTypes[] = {
    {"EDIT",   Shape::Edit,     0,  0,  0}, {"PASSWORD", Shape::Password, 0,  0,  0},
    {"MASK",   Shape::Edit,     0,  0,  0}, {"COMBO",    Shape::Combo,    0,  25, 25},
    {"CHECK",  Shape::Check,    16, 16, 16}, {"RADIO",   Shape::Radio,    16, 16, 16},
    {"BUTTON", Shape::Button,   0,  18, 24},
};

// The faces in the theme (class and part) and as classic frame controls (DFC_SCROLL with
// DFCS_SCROLLCOMBOBOX; DFC_BUTTON with DFCS_BUTTONCHECK, DFCS_BUTTONRADIO or
// DFCS_BUTTONPUSH, the boxes DFCS_FLAT).
constexpr struct { Shape shape; ControlFace face; } kFaces[] = {
    {Shape::Combo,  {"combobox", 1, 1, 3, 0x0005}},
    {Shape::Check,  {"button",   3, 1, 4, 0x4000}},
    {Shape::Radio,  {"button",   2, 1, 4, 0x4004}},
    {Shape::Button, {"button",   1, 1, 4, 0x0010}},
};
// clang-format on
constexpr int kChecked = 5, kHot = 2, kPressed = 3;              // theme states
constexpr unsigned kFrameChecked = 0x400, kFramePushed = 0x200;  // DFCS_CHECKED, DFCS_PUSHED
constexpr Color kThemedFrame = 0xB99D7F, kClassicFrame = 0x808080;

// Boxes are worked out wide: a control may stand at the far end of a free-running line.
using Wide = long long;
Rect Box(Wide left, Wide top, Wide right, Wide bottom) {
  auto clamp = [](Wide v) { return static_cast<int>(std::clamp<Wide>(v, INT_MIN, INT_MAX)); };
  return {clamp(left), clamp(top), clamp(right), clamp(bottom)};
}

const ControlType& TypeOf(const std::string& type) {
  static constexpr ControlType kOther{"", Shape::Other, 0, 0, 0};
  for (const ControlType& t : kTypes)
    if (t.type == type) return t;
  return kOther;
}

// The face of a box in its state: check boxes and radio buttons show their value, the
// combo box's button lights under the point, the push button also goes down while pressed.
ControlFace FaceOf(Shape shape, bool checked, bool over, bool pressed) {
  ControlFace face{};
  for (const auto& f : kFaces)
    if (f.shape == shape) face = f.face;
  const bool box = shape == Shape::Check || shape == Shape::Radio;
  if (box && checked) {
    face.State = kChecked;
    face.FrameState |= kFrameChecked;
  } else if (!box && over) {
    const bool down = shape == Shape::Button && pressed;
    face.State = down ? kPressed : kHot;
    if (down) face.FrameState |= kFramePushed;
  }
  return face;
}
}  // namespace

void Engine::Control(Pass& p, const std::string& tag) {
  const HtmlControl c = ParseHtmlControlTag(std::string_view(tag).substr(std::min<size_t>(8, tag.size())));
  int width = 0;
  // Without a width, or with one that is no number of pixels, the tag is ignored.
  if (!ReadWholeNumber(c.Width, width) || width < 0) return;
  const ControlType& type = TypeOf(c.Type);
  if (type.width) width = type.width;
  const int height = type.height ? type.height : gh_ + 6;
  const Rect& B = p.B;

  if (p.drawing && type.shape != Shape::Other) {
    const Wide left = B.left, bottom = B.bottom, top = bottom - lineHeight_, right = left + width;
    const Wide pointHeight = type.pointHeight ? type.pointHeight : gh_ + 6;
    const bool over = left - 2 < in_.X && in_.X < right - 2 && bottom - pointHeight - 2 < in_.Y && in_.Y < bottom - 2;
    const ControlFace face = FaceOf(type.shape, UpperCase(c.Value) == "TRUE", over, in_.Pressed);
    const Color frame = in_.Themed ? kThemedFrame : kClassicFrame;
    switch (type.shape) {
      case Shape::Edit:
      case Shape::Password:
        Outline(s_, Box(left, top + 3, right, bottom + 1), frame);
        s_.DrawRun(type.shape == Shape::Password ? MaskPasswordText(c.Value) : c.Value,
                   Box(left + 2, top + 4, right, bottom), kNoPrefix, kNone);
        break;
      case Shape::Combo:
        Outline(s_, Box(left, top + 3, right, bottom + 1), frame);
        s_.DrawRun(c.Value, Box(left + 2, top + 6, right - 17, bottom), kNoPrefix, kNone);
        s_.DrawControlFace(face, Box(right - 19, top + 6, right - 3, bottom - 2), in_.Themed);
        break;
      case Shape::Check: s_.DrawControlFace(face, Box(left + 2, bottom - 15, left + 15, bottom), in_.Themed); break;
      case Shape::Radio: s_.DrawControlFace(face, Box(left + 2, bottom - 14, left + 14, bottom), in_.Themed); break;
      case Shape::Button:
        s_.DrawControlFace(face, Box(left + 2, bottom - 20, right - 2, bottom), in_.Themed);
        s_.DrawRun(c.Value, Box(left + 4, bottom - 18, right - 4, bottom - 2),
                   kCenter | kVCenter | kSingleLine | kNoPrefix, kNone);
        break;
      case Shape::Other: break;
    }
  }

  // Only a measuring pass knows where the control lies: a drawing pass counts no text.
  const Wide px = static_cast<Wide>(in_.X) - p.L.left;
  const bool under = !p.drawing && p.x < px && px < static_cast<Wide>(p.x) + width && B.top < in_.Y &&
                     in_.Y < static_cast<Wide>(B.top) + height;
  if (under || (in_.CheckHotSpot && !p.drawing && in_.CtrlID == c.ID)) {
    p.onAnchorText = true;
    out_.AnchorVal = "ctrl";
    const Wide left = static_cast<Wide>(p.L.left) + p.x;
    out_.CtrlRect = Box(left, B.top, left + width, static_cast<Wide>(B.top) + height);
    out_.CtrlID = c.ID;
    out_.CtrlVal = c.Value;
    out_.CtrlType = c.Type;
  }
  Fit(p, {width, height});
}

}  // namespace detail
}  // namespace minihtml
