// The platform's check list box: a list box whose items each carry a check box. The states
// live with the items (so they survive the window being made again); a user's click on an
// item's box, or the space bar on the selected item, turns its check and fires OnClickCheck.
#pragma once

#include "StdCtrls.h"

class TCheckListBox : public TListBox {
  CLASSLIB_CLASS(TCheckListBox, TListBox)
  explicit TCheckListBox(TComponent* owner) : TListBox(owner) {}
  static void Publish(TPublisher<TCheckListBox>& p);

  // EListError "List index out of bounds (%d)" outside the items. Setting fires nothing.
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);
  TNotifyEvent OnClickCheck;
  void Dispatch(TMessage& message) override;

 protected:
  // Always drawn by the control: the box, then the item's text (or OnDrawItem) beside it.
  void CreateParams(TCreateParams& params) override;
  void DrawItem(int index, RECT rect, TOwnerDrawState state) override;
  virtual void ClickCheck() { OnClickCheck(this); }

 private:
  void ToggleClickCheck(int index);
  void MouseToggle(const TMessage& message);
  void InvalidateItem(int index);
};
