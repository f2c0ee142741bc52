// The grid unit's start and end, apart from the grid's other declarations: a program's
// start-up starts the grid without reading the whole component.
#pragma once

// Before the first grid: OLE for the thread, the grid class registered for stored forms,
// the clipboard format "TKsqStringGrid Cells" and the message "GridEditDone" registered, and
// whether the common controls can give date pickers. Shutdown undoes OLE.
void StartKsqGridUnit();
void EndKsqGridUnit();
