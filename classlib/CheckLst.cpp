/*
 * Draws and runs a check box at the left of each row of an owner-drawn list box. The check is kept
 * as the item's word in the list's items, and painting reads it back from there. Clicks and the
 * space bar pass through Dispatch to one toggle routine, which flips the word, repaints the row
 * and then reports the click.
 */
#include "CheckLst.h"

#include <windowsx.h>

CLASSLIB_IMPLEMENT(TCheckListBox)

namespace {
// The box and the margins around it at each item's left.
constexpr int kBoxSize = 13;
constexpr int kCheckArea = kBoxSize + 4;
}  // namespace

void TCheckListBox::Publish(TPublisher<TCheckListBox>& p) { p.Event("OnClickCheck", &TCheckListBox::OnClickCheck); }

bool TCheckListBox::Checked(int index) const { return items_->ItemWord(index) != 0; }

void TCheckListBox::SetChecked(int index, bool checked) {
  if (Checked(index) == checked) return;
  items_->SetItemWord(index, checked ? 1 : 0);
  InvalidateItem(index);
}

void TCheckListBox::CreateParams(TCreateParams& params) {
  TListBox::CreateParams(params);
  // The variable style is cleared so that it does not compete with the fixed one; LBS_HASSTRINGS
  // makes an owner-drawn list keep the text itself.
  params.Style = (params.Style & ~LBS_OWNERDRAWVARIABLE) | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
}

void TCheckListBox::DrawItem(int index, RECT rect, TOwnerDrawState state) {
  RECT area{rect.left, rect.top, rect.left + kCheckArea, rect.bottom};
  HDC dc = Canvas()->Handle();
  HBRUSH face = CreateSolidBrush(ColorToRGB(Color()));
  FillRect(dc, &area, face);
  DeleteObject(face);
  // Centres the box: a row from 0 to 20 gives (20 - 13) / 2 = 3.
  const int top = (rect.top + rect.bottom - kBoxSize) / 2;
  RECT box{rect.left + 2, top, rect.left + 2 + kBoxSize, top + kBoxSize};
  UINT look = DFCS_BUTTONCHECK | (Checked(index) ? DFCS_CHECKED : 0) | (Enabled() ? 0 : DFCS_INACTIVE);
  DrawFrameControl(dc, &box, DFC_BUTTON, look);
  rect.left += kCheckArea;
  TListBox::DrawItem(index, rect, state);
}

void TCheckListBox::ToggleClickCheck(int index) {
  // Also turns away the negative index the space bar passes when no item is selected.
  if (index < 0 || index >= Items()->Count() || !Enabled()) return;
  SetChecked(index, !Checked(index));
  ClickCheck();
}

// A press inside an item's box turns it, after the list has selected the item.
void TCheckListBox::MouseToggle(const TMessage& m) {
  const POINT at{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
  const int index = ItemAtPos(at, true);
  if (index < 0) return;
  RECT r{};
  SendMessageA(handle_, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  // Measured from the item's left edge: an offset of 16 turns the box, 17 (13 + 4) does not.
  if (at.x - r.left < kCheckArea) ToggleClickCheck(index);
}

void TCheckListBox::InvalidateItem(int index) {
  if (!handle_) return;
  RECT r{};
  if (SendMessageA(handle_, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) != LB_ERR)
    InvalidateRect(handle_, &r, FALSE);
}

void TCheckListBox::Dispatch(TMessage& m) {
  switch (m.Msg) {
    // A quick second click on a box is a second turn, not a double-click.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      TListBox::Dispatch(m);
      MouseToggle(m);
      return;
    case WM_CHAR:
      if (m.WParam == ' ') {
        ToggleClickCheck(ItemIndex());
        return;
      }
      TListBox::Dispatch(m);
      return;
    default: TListBox::Dispatch(m);
  }
}
