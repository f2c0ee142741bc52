/*
 * Adapts two kinds of parameter record to one mini-HTML run and copies the answers back. Both
 * entries build the input with InputOf, wrap the caller's canvas in a surface, call RunMiniHtml
 * with their own entry constant and fill the results from its output. DecideXPOrLater has to run
 * before DrawMiniHtmlEx can draw themed, because the flag it sets starts out false.
 */
#include "MiniHtml.h"

#include "KsqXPVS.h"

namespace {
bool xpOrLater = false;

// The inputs both entries share: their records name them alike.
template <class Params>
minihtml::TMiniHtmlInput InputOf(const Params& p) {
  minihtml::TMiniHtmlInput in;
  in.Text = p.Text;
  in.Bounds = FromTRect(p.Rect);
  in.X = p.X;
  in.Y = p.Y;
  in.FocusLink = p.FocusLink;
  in.HoverLink = p.HoverLink;
  in.ShadowOffset = p.ShadowOffset;
  in.CheckHotSpot = p.CheckHotSpot;
  in.CheckHeight = p.CheckHeight;
  in.Print = p.Print;
  in.Selected = p.Selected;
  in.Blink = p.Blink;
  in.HoverStyle = p.HoverStyle;
  in.WordWrap = p.WordWrap;
  in.ResFactor = p.ResFactor;
  in.URLColor = p.URLColor;
  in.HoverColor = p.HoverColor;
  in.HoverFontColor = p.HoverFontColor;
  in.ShadowColor = p.ShadowColor;
  return in;
}

// Copies only the fields both result records have; DrawMiniHtmlEx adds its control fields and
// anchor title itself.
template <class Results>
void CopyResults(const minihtml::TMiniHtmlOutput& out, Results& r) {
  r.AnchorVal = out.AnchorVal;
  r.StripVal = out.StripVal;
  r.FocusAnchor = out.FocusAnchor;
  r.XSize = out.XSize;
  r.YSize = out.YSize;
  r.HyperLinks = out.HyperLinks;
  r.MouseLink = out.MouseLink;
  r.HoverRect = ToTRect(out.HoverRect);
}

template <class Params>
TMiniHtmlSources SourcesOf(const Params& p, HWND window) {
  return {.Images = p.Images, .Cache = p.Cache, .Container = p.Container, .Window = window};
}
}  // namespace

bool XPOrLater() { return xpOrLater; }

void DecideXPOrLater() {
  OSVERSIONINFOA info{};
  // GetVersionExA requires the size beforehand and fails without it; the zeroed version numbers
  // would then give false.
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&info);
#pragma GCC diagnostic pop
  // Version 5.0 gives false, while 5.1 and 6.0 give true.
  xpOrLater = info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion > 0);
}

bool DrawMiniHtml(const TMiniHtmlParams& params, TMiniHtmlResults& results) {
  minihtml::TMiniHtmlInput in = InputOf(params);
  in.LineSpacing = params.LineSpacing;
  minihtml::TMiniHtmlOutput out;
  TCanvasMiniHtmlSurface surface(params.Canvas, SourcesOf(params, nullptr));
  minihtml::RunMiniHtml(surface, minihtml::kStatusBarEntry, in, out);
  // Resetting the record first keeps values of an earlier call from surviving in fields that are
  // not copied.
  results = TMiniHtmlResults{};
  CopyResults(out, results);
  return out.Result;
}

bool DrawMiniHtmlEx(const TMiniHtmlExParams& params, TMiniHtmlExResults& results) {
  minihtml::TMiniHtmlInput in = InputOf(params);
  in.Pressed = params.Pressed;
  // ThemeActive is asked at each draw, so a theme switched on or off shows at the next call.
  in.Themed = XPOrLater() && ThemeActive();
  in.CtrlID = params.CtrlID;
  minihtml::TMiniHtmlOutput out;
  TCanvasMiniHtmlSurface surface(params.Canvas, SourcesOf(params, params.Window));
  minihtml::RunMiniHtml(surface, minihtml::kGridEntry, in, out);
  results = TMiniHtmlExResults{};
  CopyResults(out, results);
  results.AnchorTitle = out.AnchorTitle;
  results.CtrlRect = ToTRect(out.CtrlRect);
  results.CtrlID = out.CtrlID;
  results.CtrlVal = out.CtrlVal;
  results.CtrlType = out.CtrlType;
  return out.Result;
}
