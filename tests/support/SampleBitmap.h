// What the samples' "--bmp FILE" runs share: the client area of a form painted into a
// bitmap together with the pop-up windows shown over it.
#pragma once

#include <string>
#include <vector>

#include "Forms.h"

// The form's client area and the shown pop-ups over it, in a 24-bit bitmap file.
inline void SaveClientArea(TCustomForm* form, const std::vector<TWinControl*>& popups, const std::string& file) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(form->ClientWidth(), form->ClientHeight());
  HDC dc = bitmap.Canvas()->Handle();
  form->PaintTo(dc, 0, 0);
  const POINT origin = form->ClientOrigin();
  for (TWinControl* popup : popups)
    if (popup->HandleAllocated() && IsWindowVisible(popup->Handle()))
      popup->PaintTo(dc, popup->Left() - origin.x, popup->Top() - origin.y);
  bitmap.SaveToFile(file);
}
