// The vocabulary through which one choice of look reaches every styled component of a
// window: the look enumeration, the interface styled components and stylers implement, and
// the Vista test components use to pick fonts and drawing variants.
#pragma once

#include <windows.h>

#include <cstdint>

#include "TypInfo.h"

// The order is binding: stylers pass the ordinal into enumerations of their own, and
// tsCustom sits between tsWhidbey and tsOffice2007Silver.
enum TKsqStyle : uint8_t {
  tsOffice2003Blue,
  tsOffice2003Silver,
  tsOffice2003Olive,
  tsOffice2003Classic,
  tsOffice2007Luna,
  tsOffice2007Obsidian,
  tsWindowsXP,
  tsWhidbey,
  tsCustom,
  tsOffice2007Silver,
  tsWindowsVista,
  tsWindows7,
  tsTerminal
};
CLASSLIB_ENUM(TKsqStyle, "tsOffice2003Blue", "tsOffice2003Silver", "tsOffice2003Olive", "tsOffice2003Classic",
              "tsOffice2007Luna", "tsOffice2007Obsidian", "tsWindowsXP", "tsWhidbey", "tsCustom", "tsOffice2007Silver",
              "tsWindowsVista", "tsWindows7", "tsTerminal")

// Implemented by components that load a colour preset per look. The caller never passes
// tsCustom; an implementer that gets it, or a look it has no preset for, changes nothing.
// Not reference counted: the component's owner keeps it alive.
class IStyledComponent {
 public:
  static constexpr TGUID IID{0x95F1FF09, 0xB16E, 0x4066, {0x90, 0x34, 0x5E, 0xA8, 0x97, 0x63, 0x4E, 0xD9}};
  virtual ~IStyledComponent() = default;
  virtual void ApplyComponentStyle(TKsqStyle style) = 0;
};

// Decided by an export rather than a version number: true when "kernel32" can be had and
// exports GetLocaleInfoEx. Asks the system at every call.
bool SystemIsVistaOrLater();
// The same test on a given module (null: false).
bool ModuleIsVistaOrLater(HMODULE kernel);
// The module SystemIsVistaOrLater asks; tests name another to have the older system's
// answer (null: "kernel32" again).
void SetVistaProbeModule(HMODULE module);
