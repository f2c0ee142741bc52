// The whole grid library in one include, for its users (programs, tests, benchmarks). The
// library's own units include the headers of the concerns they use, so that a change to one
// concern recompiles only the units that depend on it:
//   KsqStringGrid.h       the grid component itself (the units KsqGrid*.cpp)
//   KsqGridEvents.h       its event types and the enumerations its members take
//   KsqGridCellGraphic.h  the per-cell graphic record
//   KsqGridSettings.h     the settings objects and the control look
//   KsqGridBackground.h   background, bands and the progress look
//   KsqGridSearchFooter.h the search footer and its panel
//   KsqGridFooter.h       the floating footer and its panel
//   KsqGridFilter.h       filter conditions, the drop-down's look and list
//   KsqGridGroup.h        the look of grouping
//   KsqGridHints.h        balloon settings and the markup hint window
//   KsqGridHidden.h       the record of a hidden row
//   KsqGridDragDrop.h     OLE drag and drop: settings, drop target, drag source
//   KsqGridInplaceEdit.h  the default inplace editor
//   KsqGridUnit.h         the unit's start-up and shutdown
#pragma once

#include "KsqGridBackground.h"
#include "KsqGridCellGraphic.h"
#include "KsqGridDragDrop.h"
#include "KsqGridEvents.h"
#include "KsqGridFilter.h"
#include "KsqGridFooter.h"
#include "KsqGridGroup.h"
#include "KsqGridHidden.h"
#include "KsqGridHints.h"
#include "KsqGridInplaceEdit.h"
#include "KsqGridSearchFooter.h"
#include "KsqGridSettings.h"
#include "KsqGridUnit.h"
#include "KsqStringGrid.h"
