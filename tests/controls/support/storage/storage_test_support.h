// Shared pieces of the value-store tests: INI stores over files in a per-process folder,
// the file's bytes, and the program's folder.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "WbrFileUtils.h"
#include "ZqAppIniStorage.h"
#include "temp_names.h"

namespace storage_test {

inline std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto f = test_support::temp_path("zq_storage");
    std::filesystem::create_directories(f);
    test_support::remove_at_exit(f);
    return f;
  }();
  return folder;
}

inline std::string ProgramFolder() { return std::filesystem::path(ModuleFileName(nullptr)).parent_path().string(); }

inline std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A store of the file at an absolute path (flCustom), loaded as after a stored form.
inline std::unique_ptr<TZqAppIniFileStorage> FileStore(const std::filesystem::path& file) {
  auto store = std::make_unique<TZqAppIniFileStorage>(nullptr);
  store->SetLocation(flCustom);
  store->SetFileName(file.string());
  return store;
}

// A store without a file: only memory.
inline std::unique_ptr<TZqAppIniFileStorage> MemoryStore(const std::string& defaultSection = {}) {
  auto store = std::make_unique<TZqAppIniFileStorage>(nullptr);
  store->DefaultSection = defaultSection;
  store->ReloadStore();
  return store;
}

inline std::string IniText(TZqCustomAppIniStorage* store) { return store->ReadAllText(); }

}  // namespace storage_test
