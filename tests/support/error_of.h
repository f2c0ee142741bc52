// What an action raises, as "<exception class>: <message>", or "<no error>": one string to
// compare, for the tests of fixed error texts.
#pragma once

#include <functional>
#include <string>

#include "SysUtils.h"

namespace test_support {

inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.ClassName() + ": " + e.Message;
  }
  return "<no error>";
}

}  // namespace test_support
