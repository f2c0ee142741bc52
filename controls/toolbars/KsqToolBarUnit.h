// The toolbar unit's start, apart from the suite's other declarations: a program's start-up
// starts the toolbars without reading the whole suite.
#pragma once

// Before the first toolbar: registers the message "TBCompactWinHide", once per run. The unit
// has nothing to undo at shutdown.
void StartKsqToolBarUnit();
