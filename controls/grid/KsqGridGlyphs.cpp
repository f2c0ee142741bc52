// The small controls drawn in cells: check boxes and radio groups in the seven control
// styles, and the node glyphs with the tree lines of the rows they own.
#include <algorithm>
#include <cmath>

#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtilDraw.h"
#include "KsqXPVS.h"

using namespace ksq_grid_internal;

namespace {
// The "button" theme class's radio button and check box parts and their states.
constexpr int kRadioPart = 2, kCheckPart = 3;
// Radio buttons and check boxes number these four states alike in the theme API, so one set of
// constants serves both parts.
constexpr int kThemeOn = 5, kThemeOnDisabled = 8, kThemeOff = 1, kThemeOffDisabled = 4;
// The side of the square kept for each radio glyph in the styles other than classic and flat; the
// themed radio button is drawn at exactly this size.
constexpr int kBitmapGlyph = 16;

// The bitmap resources of the two bitmap styles, by [on][enabled].
struct TGlyphNames {
  // The bools index the table directly, false as 0 and true as 1. In the check tables [0][0] is
  // off and disabled (KSGCHK08 for the first), [1][1] on and enabled (KSGCHK05), so the order of
  // the names in each initializer matters.
  const char* Names[2][2];
};
// clang-format off
constexpr TGlyphNames kWinXPChecks{{{"KSGCHK08", "KSGCHK06"}, {"KSGCHK07", "KSGCHK05"}}};
constexpr TGlyphNames kKsqChecks  {{{"KSGCHK04", "KSGCHK02"}, {"KSGCHK03", "KSGCHK01"}}};
constexpr TGlyphNames kWinXPRadios{{{"KSGRAD08", "KSGRAD06"}, {"KSGRAD07", "KSGRAD05"}}};
constexpr TGlyphNames kKsqRadios  {{{"KSGRAD04", "KSGRAD02"}, {"KSGRAD03", "KSGRAD01"}}};
// clang-format on

int ThemeState(bool on, bool enabled) {
  // Only the normal and disabled states are used: on gives 5 or 8, off gives 1 or 4.
  return on ? (enabled ? kThemeOn : kThemeOnDisabled) : (enabled ? kThemeOff : kThemeOffDisabled);
}

// A bitmap drawn with its automatic transparent colour (the bottom-left pixel).
void DrawTransparentGlyph(TCanvas* canvas, int x, int y, TBitmap* glyph) {
  if (glyph->Empty()) return;
  // The transparency is set on a copy, so the caller's bitmap, which may be one of the look's own
  // glyphs, keeps its setting.
  TBitmap copy;
  copy.Assign(glyph);
  copy.SetTransparent(true);
  canvas->Draw(x, y, &copy);
}

void DrawResourceGlyph(TCanvas* canvas, int x, int y, const char* name) {
  // Loaded anew at each call and gone at its end; a name that does not load draws nothing.
  TBitmap glyph;
  if (LoadProgramBitmap(&glyph, name)) DrawTransparentGlyph(canvas, x, y, &glyph);
}

// These styles put the radio text at slightly different offsets in DrawRadioGroup.
bool IsBitmapStyle(TGridControlStyle style) { return style == csWinXP || style == csKsq || style == csGlyph; }
}  // namespace

// Themed only where the theme can draw it; else the classic system control.
TGridControlStyle TKsqStringGrid::EffectiveStyle(TGridControlStyle style) {
  // All three conditions must hold for csTheme to stay. The other styles pass through unchanged,
  // csWinXP too, since its glyphs are bitmaps and need no theme.
  if (style == csTheme && !(comctl6_ && windowsXP_ && ThemeActive())) return csClassic;
  return style;
}

// ---- Check boxes --------------------------------------------------------------------------
void TKsqStringGrid::DrawCheckGlyph(TCanvas* canvas, const TRect& r, bool checked, TGridControlStyle style,
                                    bool enabled) {
  // Either setting gives a disabled box the enabled look. It changes the drawing only, not whether
  // the cell may be edited.
  enabled = enabled || controlLook_->NoDisabledCheckRadioLook() || controlLook_->CheckAlwaysActive;
  const int size = controlLook_->CheckSize();
  switch (EffectiveStyle(style)) {
    case csClassic:
    case csFlat: {
      // Centred in r, which matters when r is larger than the box: a vaFull graphic gets the whole
      // height, so a box of 13 in a height of 21 starts 4 pixels down.
      RECT box{r.left + (r.Width() - size) / 2, r.top + (r.Height() - size) / 2, 0, 0};
      box.right = box.left + size, box.bottom = box.top + size;
      UINT flags = DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0) | (enabled ? 0 : DFCS_INACTIVE);
      // Testing the style as passed in is enough here, as EffectiveStyle neither changes csFlat
      // nor returns it for another style.
      if (style == csFlat) flags |= DFCS_FLAT;
      DrawFrameControl(canvas->Handle(), &box, DFC_BUTTON, flags);
      break;
    }
    // The bitmap styles draw from r's top left corner at the bitmap's own size; CheckSize plays no
    // part in the drawing.
    case csWinXP: DrawResourceGlyph(canvas, r.left, r.top, kWinXPChecks.Names[checked][enabled]); break;
    case csKsq: DrawResourceGlyph(canvas, r.left, r.top, kKsqChecks.Names[checked][enabled]); break;
    case csGlyph:
      DrawTransparentGlyph(canvas, r.left, r.top,
                           checked ? controlLook_->CheckedGlyph() : controlLook_->UnCheckedGlyph());
      break;
    case csTarvel: {
      canvas->Brush()->SetColor(enabled ? clBtnFace : clBtnShadow);
      canvas->Pen()->SetColor(clBtnFace);
      canvas->Rectangle(r);
      canvas->Pen()->SetColor(clBtnHighlight);
      // Light along the left and top edges and dark along the right and bottom ones make the box
      // look raised.
      canvas->Polyline({{r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}});
      canvas->Pen()->SetColor(clBtnShadow);
      canvas->Polyline({{r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}});
      if (!checked) break;
      canvas->Pen()->SetColor(enabled ? controlLook_->Color() : clGray);
      canvas->Pen()->SetWidth(1);
      // The tick is two strokes drawn twice, one pixel apart, to look thicker. With r from 0 to 15
      // and a size of 15, half is 7, top is -1 and bottom is 14: the short stroke runs down x = 2
      // from y = 7 to 13, and the long one rises from there to (13, 2).
      const int top = r.top - 1, bottom = r.bottom - 1, half = size / 2;
      Line(canvas, r.left + 2, top + 1 + half, r.left + 2, bottom - 1);
      Line(canvas, r.left + 3, top + half, r.left + 3, bottom - 2);
      Line(canvas, r.left + 2, bottom - 1, r.right - 2, top + 3);
      Line(canvas, r.left + 3, bottom - 1, r.right - 1, top + 3);
      break;
    }
    case csTheme: {
      const RECT box{r.left, r.top, r.left + size, r.top + size};
      DrawThemePart(Handle(), L"button", canvas->Handle(), kCheckPart, ThemeState(checked, enabled), box);
      break;
    }
  }
}

// ---- Radio groups -------------------------------------------------------------------------
void TKsqStringGrid::DrawRadioGlyph(TCanvas* canvas, const TRect& r, double scale, TGridControlStyle style, bool on,
                                    bool disabled) {
  // The style is used as given, so the caller has to put it through EffectiveStyle first, as
  // DrawRadioGroup does.
  const bool enabled = !disabled;
  switch (style) {
    case csClassic:
    case csFlat: {
      // Only the classic and flat glyphs follow the scale. A RadioSize of 13 at scale 1.5 is 19.5,
      // rounded to 20, and the flat style adds 2 for 22.
      const int size = static_cast<int>(std::lround(scale * controlLook_->RadioSize())) + (style == csFlat ? 2 : 0);
      RECT box{r.left, r.top, r.left + size, r.top + size};
      UINT flags = DFCS_BUTTONRADIO | (on ? DFCS_CHECKED : 0) | (enabled ? 0 : DFCS_INACTIVE);
      if (style == csFlat) flags |= DFCS_FLAT;
      DrawFrameControl(canvas->Handle(), &box, DFC_BUTTON, flags);
      break;
    }
    case csTarvel: {
      // A diamond around (x + 8, y + 8) that reaches 6 pixels each way, so it fits the 16 pixels
      // reserved for a glyph; the mark inside it reaches 2.
      const int x = r.left, y = r.top;
      canvas->Brush()->SetColor(clBtnFace);
      canvas->Pen()->SetColor(clBtnFace);
      canvas->Polygon({{x + 2, y + 8}, {x + 8, y + 2}, {x + 14, y + 8}, {x + 8, y + 14}});
      // The upper edges dark and the lower ones light look sunken, which means on; the reverse
      // looks raised, which means off.
      canvas->Pen()->SetColor(on ? clGray : clWhite);
      canvas->Polyline({{x + 2, y + 8}, {x + 8, y + 2}, {x + 14, y + 8}});
      canvas->Pen()->SetColor(on ? clWhite : clGray);
      canvas->Polyline({{x + 14, y + 8}, {x + 8, y + 14}, {x + 2, y + 8}});
      if (!on) break;
      canvas->Brush()->SetColor(controlLook_->Color());
      canvas->Pen()->SetColor(controlLook_->Color());
      canvas->Polygon({{x + 6, y + 8}, {x + 8, y + 6}, {x + 10, y + 8}, {x + 8, y + 10}});
      break;
    }
    case csTheme: {
      const RECT box{r.left, r.top, r.left + kBitmapGlyph, r.top + kBitmapGlyph};
      DrawThemePart(Handle(), L"button", canvas->Handle(), kRadioPart, ThemeState(on, enabled), box);
      break;
    }
    case csWinXP: DrawResourceGlyph(canvas, r.left, r.top, kWinXPRadios.Names[on][enabled]); break;
    case csKsq: DrawResourceGlyph(canvas, r.left, r.top, kKsqRadios.Names[on][enabled]); break;
    case csGlyph:
      DrawTransparentGlyph(canvas, r.left, r.top, on ? controlLook_->RadioOnGlyph() : controlLook_->RadioOffGlyph());
      break;
  }
}

// Items side by side (horizontal) or one per line, each glyph followed by its text.
void TKsqStringGrid::DrawRadioGroup(TCanvas* canvas, const TRect& r, double scale, TGridControlStyle style, int col,
                                    int row, bool cellSelected, TStrings* items, bool disabled, bool horizontal,
                                    int index, int count) {
  // Both settings act on the look alone, as for the check boxes.
  if (controlLook_->NoDisabledCheckRadioLook() || controlLook_->RadioAlwaysActive) disabled = false;
  if (count <= 0) return;
  // Resolved once here for the whole group, because the measures below and DrawRadioGlyph must
  // work with the same style.
  style = EffectiveStyle(style);
  const bool classic = style == csClassic || style == csFlat;
  const bool bitmap = IsBitmapStyle(style);
  const int radioSize = controlLook_->RadioSize();
  const std::string cellText = GetCellText(col, row);
  const int textHeight = canvas->TextHeight("gh");
  // With text 13 high, classic lines are 13 apart and the others 16, so that a glyph of 16 does
  // not run into the next line.
  const int lineHeight = classic ? textHeight : std::max(kBitmapGlyph, textHeight);
  const int glyphHeight = classic ? static_cast<int>(std::lround(scale * radioSize)) : kBitmapGlyph;
  HDC dc = canvas->Handle();
  SetBkMode(dc, TRANSPARENT);
  // Kept to be put back after the loop, since the selection may change the colour of a font that
  // the canvas goes on using.
  const TColor font = canvas->Font()->Color();
  if (cellSelected && ShowSelection && SelectionTextColor() != clNone) canvas->Font()->SetColor(SelectionTextColor());
  // The summed widths of the texts already drawn; only the horizontal layout uses it.
  int textsSoFar = 0;
  for (int i = 1; i <= count; ++i) {
    const bool hasText = items && i - 1 < items->Count();
    const std::string text = hasText ? items->Get(i - 1) : std::string();
    // index counts from 0 and i from 1. An index of -1 leaves the choice to the cell's text, and
    // then every item with that same text shows as on. Without hasText an empty cell would match
    // an item that has no text.
    const bool on = i == index + 1 || (index == -1 && hasText && text == cellText);
    int gx = 0, gy = 0, tx = 0, ty = 0;
    if (horizontal) {
      gy = r.top + (r.Height() - glyphHeight) / 2;
      if (classic) {
        // Each glyph starts where the text before it ends. At scale 1 with a RadioSize of 13 and a
        // first text 30 wide, the first glyph is at 2, its text at 15, and the second glyph at 2 +
        // 13 + 30 = 45.
        gx = r.left + 2 + (i - 1) * radioSize + textsSoFar;
        tx = gx + static_cast<int>(std::lround(scale * radioSize));
        ty = gy - 2;
      } else {
        // The same chain with glyphs of 16: the first is at 2 and its text at 18, and after a text
        // 30 wide the second glyph is at 30 + 32 - 14 = 48.
        gx = r.left + textsSoFar + 16 * i - 14;
        tx = gx + 16;
        ty = gy + (bitmap ? 1 : -2);
      }
    } else {
      gy = r.top + (i - 1) * lineHeight + 2;
      gx = r.left + 2;
      // A glyph without text is centred across the rectangle; the single button of a ctRadioButton
      // cell comes this way.
      if (!hasText) gx = r.left + (r.Width() - glyphHeight) / 2;
      // The classic text offset grows with the scale: a RadioSize of 13 at scale 1 puts the text
      // at 2 + 17 = 19.
      tx = classic ? r.left + 2 + static_cast<int>(std::lround(scale * (radioSize + 4))) : r.left + (bitmap ? 18 : 20);
      ty = gy + (bitmap ? 1 : 0);
    }
    // The glyph drawing takes only the left top corner from this rectangle and works out its own
    // size.
    DrawRadioGlyph(canvas, TRect(gx, gy, gx + glyphHeight, gy + glyphHeight), scale, style, on, disabled);
    if (!hasText) continue;
    // A clear brush keeps the text from painting a box behind itself; it is solid again before the
    // next glyph, which may need to fill.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(tx, ty, text);
    canvas->Brush()->SetStyle(bsSolid);
    textsSoFar += canvas->TextWidth(text);
  }
  canvas->Font()->SetColor(font);
}

// ---- Nodes --------------------------------------------------------------------------------
int TKsqStringGrid::NodeLevelOf(int row) {
  // A row's level is kept in the properties of its cell in column 0. A negative row, or a cell
  // without properties, counts as level 0.
  const TCellProperties* p = row >= 0 ? PropertiesOf(0, row) : nullptr;
  return p ? p->NodeLevel() : 0;
}

// The node's lines up and down, then its glyph in the node type's look.
void TKsqStringGrid::DrawNodeGraphic(TCellPaint& cell, const TCellGraphic& g, const TRect& r) {
  TCanvas* canvas = cell.Canvas;
  const TCellNode& node = *cellNode_;
  // indent is the step of one level, while nodeIndent below is the whole indent of this row.
  const int indent = node.NodeIndent(), row = cell.Row, mid = r.top + r.Height() / 2;
  const int nodeIndent = GetNodeIndent(row);
  const bool collapsed = g.CellBoolean;
  // The start of the node's own level step: with a row indent of 24 and a step of 12 it lies 12
  // pixels into the cell.
  int left = r.left + nodeIndent - indent;
  if (node.ShowTree() && row >= FixedRows()) {
    canvas->Pen()->SetColor(node.TreeColor());
    canvas->Pen()->SetWidth(1);
    // The same x as x0 in DrawTreeLines, so the lines of nodes and plain rows meet from row to
    // row. Change both together.
    const int x = left + indent / 2 + 2;
    const int below = row + 1 < RowCount() ? GetNodeIndent(row + 1) : 0;
    // The line goes down only if the next row is indented, and not from a collapsed node whose
    // next row is shallower, as nothing of its branch follows there.
    if (below > 0 && !(collapsed && below < nodeIndent)) Line(canvas, x, mid, x, r.bottom);
    // A short piece of 6 pixels joins the row above when that row is at least as deep.
    if (row > 0 && GetNodeIndent(row - 1) >= nodeIndent) Line(canvas, x, r.top, x, r.top + 6);
  }
  left = r.left + nodeIndent - indent / 2 - 4;
  // The colour the glyph's transparent pixels are filled with: the brush's, or the fixed or grid
  // colour if the brush has none; a visible selection overrides both.
  TColor behind = canvas->Brush()->Color();
  if (behind == clNone) behind = FixedCols() > 0 ? FixedColor() : Color();
  if (ShowSelection && cell.State.Contains(gdSelected)) behind = SelectionColor();
  const int height = r.Height();
  switch (node.NodeType()) {
    case cn3D: {
      // This type covers the cell from the node's indent to the right edge as one raised panel,
      // whether collapsed or not.
      canvas->Brush()->SetColor(node.Color);
      canvas->Rectangle(left, r.top, r.right, r.bottom);
      RECT frame{left, r.top, r.right, r.bottom};
      DrawEdge(canvas->Handle(), &frame, BDR_RAISEDINNER, BF_RECT);
      return;
    }
    case cnLeaf: {
      const int y = r.top + (height - 12) / 2;
      DrawBitmapResource(canvas, behind, TRect(left, y, left + 16, y + 16), collapsed ? "KSGLEAFCLOSE" : "KSGLEAFOPEN");
      return;
    }
    case cnXP: {
      const int x = left + 4, y = r.top + (height - 10) / 2;
      DrawBitmapResource(canvas, behind, TRect(x, y, x + 9, y + 9), collapsed ? "XPNODEC" : "XPNODEO");
      return;
    }
    case cnGlyph:
      // Both bitmaps must be there; if either is empty the node falls back to the raised or sunken
      // box below.
      if (!node.ExpandGlyph()->Empty() && !node.ContractGlyph()->Empty()) {
        TBitmap* glyph = collapsed ? node.ContractGlyph() : node.ExpandGlyph();
        const int y = r.top + (height - glyph->Height()) / 2;
        DrawTransparentBitmap(canvas, glyph, behind, TRect(left, y, left + glyph->Width(), y + glyph->Height()));
        return;
      }
      break;
    default: break;
  }
  // A box of 8 x 8: raised or sunken, or flat with a plus (collapsed) or a minus.
  const int x = left + 4, y = r.top + std::max(0, height - 8) / 2;
  canvas->Brush()->SetColor(node.Color);
  // Every type that has not returned by now, apart from cnFlat, gets the box with edges, raised
  // while collapsed.
  if (node.NodeType() != cnFlat) {
    RECT box{x, y, x + 8, y + 8};
    canvas->FillRect(TRect(box));
    DrawEdge(canvas->Handle(), &box, collapsed ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_SOFT);
    return;
  }
  canvas->Pen()->SetColor(node.NodeColor);
  canvas->Rectangle(x - 1, y - 1, x + 9, y + 9);
  // The minus is drawn in either state, and a collapsed node adds the upright stroke that crosses
  // it at (x + 3, y + 3) to make a plus.
  Line(canvas, x + 1, y + 3, x + 6, y + 3);
  if (collapsed) Line(canvas, x + 3, y + 1, x + 3, y + 6);
}

// The lines that join a plain row to its node and the levels above it.
void TKsqStringGrid::DrawTreeLines(TCellPaint& cell, const TRect& r) {
  const TCellNode& node = *cellNode_;
  // The tree belongs to real column 0, wherever that column is displayed, and fixed rows take no
  // part in it.
  if (cell.RealCol != 0 || !HasNodes() || !node.ShowTree() || cell.Row < FixedRows()) return;
  TCanvas* canvas = cell.Canvas;
  const int row = cell.Row, indent = node.NodeIndent(), mid = r.top + r.Height() / 2;
  const int level = NodeLevelOf(row);
  const int x0 = r.left + GetNodeIndent(row) + indent / 2 - indent + 2;
  canvas->Pen()->SetColor(node.TreeColor());
  canvas->Pen()->SetWidth(1);
  const bool nodeRow = IsNodeRow(row);
  // The branch from the line to the text, or right across the cell when ShowTreeFull is set. Node
  // rows leave it out.
  if (level > 0 && !nodeRow)
    Line(canvas, x0, mid, node.ShowTreeFull() ? r.right : r.left + GetNodeIndent(row) + 4, mid);
  const int last = LastNormalRow();
  const int nextLevel = row < last ? NodeLevelOf(row + 1) : 0;
  // 0 draws no line of the row's own, 1 ends it at the middle, 2 carries it on. At level 2, a next
  // row of level 2 or 3 gives 2, while one of level 1, one without properties, or no next row
  // gives 1.
  const int state = nodeRow ? 0 : (row < last && PropertiesOf(0, row + 1) && nextLevel >= level ? 2 : 1);
  if (state == 1) Line(canvas, x0, r.top, x0, mid);
  if (state == 2) Line(canvas, x0, r.top, x0, r.bottom + 4);
  if (!PropertiesOf(0, row) || level <= 0) return;
  // One line for each level above, a step further left each time. With a step of 12 and level 3
  // they lie 12, 24 and 36 pixels left of x0.
  for (int i = 1; i <= level; ++i) {
    const int x = x0 - indent * i;
    canvas->MoveTo(x, r.top);
    canvas->LineTo(x, mid);
    if (row >= last) {
      // The branch closes here: each line but the outermost turns right at the middle and meets
      // the next inner one, so that for i = 2 it ends 12 pixels left of x0 with a step of 12.
      if (i < level) canvas->LineTo(x0 - indent * (i - 1), mid);
    } else if (nextLevel != 0) {
      // Some level goes on in the next row, so the line runs through to it instead of turning.
      canvas->LineTo(x, r.bottom + 4);
    } else if (i < level) {
      canvas->LineTo(x0 - indent * (i - 1), mid);
    }
  }
  canvas->Pen()->SetStyle(psSolid);
}
