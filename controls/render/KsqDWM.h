// The desktop-composition library (dwmapi.dll), loaded on first need and bound by name, so
// the program runs where it is missing. Every call has a "missing" answer: E_NOTIMPL, or
// false for DwmDefWindowProc (its result untouched then).
#pragma once

#include <windows.h>

// Loads "DWMAPI.DLL" while not loaded; tried again at every call while loading fails.
void LoadDwmLibrary();
// Frees the library at program end and forgets the entries found in it.
void FreeDwmLibrary();
bool DwmLibraryLoaded();

bool CallDwmDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// margins: the platform's MARGINS record (four ints).
HRESULT CallDwmExtendFrameIntoClientArea(HWND window, const void* margins);
HRESULT CallDwmIsCompositionEnabled(BOOL* enabled);
// False before version 6 (without loading the library), when the query fails or reports off.
bool DwmCompositionActive();
