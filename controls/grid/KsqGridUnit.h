// The grid unit's start and end, apart from the grid's other declarations: a program whose
// windows also use the office components (whose headers share names with the grid's) starts
// the grid from a file that cannot include KsqGrid.h.
#pragma once

// Before the first grid: OLE for the thread, the grid class registered for stored forms,
// the clipboard format "TKsqStringGrid Cells" and the message "GridEditDone" registered, and
// whether the common controls can give date pickers. Shutdown undoes OLE.
void StartKsqGridUnit();
void EndKsqGridUnit();
