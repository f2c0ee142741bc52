// The start-up and shut-down of the rendering library, called by every program and test
// main before the first window and after the last (a lone static initialiser can be
// dropped by the linker, so nothing here starts by itself).
#pragma once

// GDI+ started (version 1, no background thread), the theme library bound, and the
// Windows version the grid entry's form controls ask for decided.
void StartRenderLibrary();
// In reverse: the theme library released, GDI+ shut down; the composition library freed.
void StopRenderLibrary();
