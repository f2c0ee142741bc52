/*
 * Sets each far edge first, because the near edge is derived from it.
 */
#include "KsqCenterRect.h"

void CenterRect(RECT& r, int width, int height) {
  r.right = (r.left + r.right + width) / 2;
  r.left = r.right - width;
  r.bottom = (r.top + r.bottom + height) / 2;
  r.top = r.bottom - height;
}
