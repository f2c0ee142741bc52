// The toolbar library, one header a concern; this one only gathers them for the library's
// users. The library's own files include the headers they use.
//   KsqToolBarLists.h          TDbgList, the checked list every list of the library is
//   KsqToolBarAppearance.h     the appearance objects the styler, buttons and groups own, and
//                              the setter kinds of every values row
//   KsqToolBarPagerSettings.h  the pager's caption, tab, scroller and tab-group settings
//   KsqToolBarStyler.h         TCustomKsqToolBarStyler: every colour, font and option of the
//                              family, and the broadcast of its changes to linked controls
//   KsqToolBarButton.h         the control base, buttons, separators, the action link
//   KsqToolBarStorage.h        TPersistence: where a layout is stored
//   KsqToolBarControl.h        the toolbar, TKsqCustomToolBar
//   KsqToolBarRows.h           the rows of a dock panel
//   KsqToolBarDockPanel.h      TKsqDockPanel
//   KsqToolBarFloating.h       TFloatingWindow
//   KsqToolBarCompact.h        TCompactWindow, the pop-up of a compact page group
// The painting routines every painter of the library shares are KsqToolBarPaint.h; the
// office styler with its eleven looks is KsqToolBarStylers.h; the pager, the quick-access
// toolbar, the pop-ups, the container and the custom-caption form have headers of their own.
#pragma once

#include "KsqToolBarAppearance.h"
#include "KsqToolBarButton.h"
#include "KsqToolBarCompact.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarDockPanel.h"
#include "KsqToolBarFloating.h"
#include "KsqToolBarLists.h"
#include "KsqToolBarPagerSettings.h"
#include "KsqToolBarRows.h"
#include "KsqToolBarStorage.h"
#include "KsqToolBarStyler.h"
