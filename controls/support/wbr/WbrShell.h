// Shell folders.
#pragma once

#include <string>

// The path of a shell folder (a CSIDL_ number); empty when the shell has none.
std::string SpecialFolderPath(int folder);
