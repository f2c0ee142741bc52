/*
 * Turns the system's theme-changed message into an event and works out which of three known colour
 * schemes is in use. The two halves share no state: the window only reports that something
 * changed, and a handler that needs the scheme has to query it again. Each query loads the theme
 * library anew and keeps nothing between calls.
 */
#include "KsqThemeWatch.h"

#include <windows.h>

#include <cwchar>

CLASSLIB_IMPLEMENT(TNotifierWindow)

namespace {
constexpr UINT kThemeChanged = 0x031A;
constexpr int kNameLength = 255;
std::string themeLibrary = "uxtheme.dll";

bool XPOrLaterSystem() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&v);
#pragma GCC diagnostic pop
  // Version 5.0 fails, 5.1 passes on its minor number, and 6.0 passes on its major number alone.
  return v.dwMajorVersion > 5 || (v.dwMajorVersion == 5 && v.dwMinorVersion >= 1);
}

// The library is freed on every way out.
class TLoadedLibrary {
 public:
  explicit TLoadedLibrary(const std::string& name) : module_(LoadLibraryA(name.c_str())) {}
  ~TLoadedLibrary() {
    if (module_) FreeLibrary(module_);
  }
  TLoadedLibrary(const TLoadedLibrary&) = delete;
  TLoadedLibrary& operator=(const TLoadedLibrary&) = delete;
  template <class F>
  F Entry(const char* name) const {
    // Null stands for a missing library as well as a missing entry, so callers test one pointer
    // for both.
    return module_ ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
  }

 private:
  HMODULE module_;
};

struct TSchemeName {
  const wchar_t* Name;
  int Scheme;
};
constexpr TSchemeName kSchemes[] = {{L"NormalColor", 1}, {L"HomeStead", 2}, {L"Metallic", 3}};
}  // namespace

TNotifierWindow::TNotifierWindow(TComponent* owner) : TWinControl(owner) { SetVisible(false); }

void TNotifierWindow::Publish(TPublisher<TNotifierWindow>& p) {
  p.Event("OnThemeChange", &TNotifierWindow::OnThemeChange);
}

void TNotifierWindow::WndProc(TMessage& m) {
  if (m.Msg == kThemeChanged) OnThemeChange(this);
  TWinControl::WndProc(m);
}

TWinControl* NearestWindowedOwner(TComponent* component) {
  // The search starts at the owner, so a component that is itself a windowed control is not its
  // own answer.
  for (TComponent* c = component ? component->Owner() : nullptr; c; c = c->Owner())
    if (auto* w = dynamic_cast<TWinControl*>(c)) return w;
  return nullptr;
}

int DetectXPColorScheme() {
  if (!XPOrLaterSystem()) return 0;
  // Must stay in scope while the two function pointers are in use, as they point into this module.
  TLoadedLibrary library(themeLibrary);
  auto isThemeActive = library.Entry<BOOL(WINAPI*)()>("IsThemeActive");
  if (!isThemeActive || !isThemeActive()) return 0;
  auto currentThemeName = library.Entry<HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int)>("GetCurrentThemeName");
  if (!currentThemeName) return 0;
  // The buffers start empty, so a call that fails without writing leaves a colour name that
  // matches no scheme, and the result is 0.
  wchar_t file[kNameLength] = L"", color[kNameLength] = L"", size[kNameLength] = L"";
  currentThemeName(file, kNameLength, color, kNameLength, size, kNameLength);
  for (const TSchemeName& s : kSchemes)
    if (std::wcscmp(color, s.Name) == 0) return s.Scheme;
  return 0;
}

void SetThemeLibraryName(const std::string& name) { themeLibrary = name; }
