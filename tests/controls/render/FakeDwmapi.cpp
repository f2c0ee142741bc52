// A stand-in for dwmapi.dll that reports composition on and keeps the margins it is given,
// and has no DwmDefWindowProc: the composition binding is run against it with
// WINEDLLOVERRIDES=dwmapi=n (Wine's own reports composition off).
#include <windows.h>

namespace {
int kept[4] = {-1, -1, -1, -1};
int queries = 0;
}  // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI DwmIsCompositionEnabled(BOOL* enabled) {
  ++queries;
  *enabled = TRUE;
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DwmExtendFrameIntoClientArea(HWND, const int* margins) {
  for (int i = 0; i < 4; ++i) kept[i] = margins[i];
  return S_OK;
}

// For the test: the margins last given.
extern "C" __declspec(dllexport) void WINAPI FakeDwmKeptMargins(int* margins) {
  for (int i = 0; i < 4; ++i) margins[i] = kept[i];
}

// For the test: how often composition was asked about.
extern "C" __declspec(dllexport) int WINAPI FakeDwmQueries() { return queries; }
