// The file seam's replacement, stage by stage: what stops it, what it reports, and that the
// old file stays whole with nothing left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "WholeFiles.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
namespace fs = std::filesystem;

class WholeFiles : public testing::Test {
 protected:
  void SetUp() override {
    folder = fs::absolute(std::string("classlib_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directory(folder);
  }
  void TearDown() override {
#ifdef _WIN32
    SetFileAttributesA(File("OLD").c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
    fs::remove_all(folder);
  }
  std::string File(const char* name) const { return (folder / name).string(); }
  static void Put(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
  static std::string Text(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
  }
  fs::path folder;
};

TEST_F(WholeFiles, EachStageThatStopsAReplacementLeavesTheOldFileWhole) {
  struct Case {
    const char* What;
    void (*Prepare)(const std::string& target);
    const char* Target;
    TFileWrite Stage;
  };
  const Case cases[] = {
      {"a plain old file", [](const std::string& t) { Put(t, "old"); }, "OLD", TFileWrite::Written},
      {"no old file", [](const std::string&) {}, "OLD", TFileWrite::Written},
      {"a folder in the file's place", [](const std::string& t) { fs::create_directory(t); }, "OLD",
       TFileWrite::NotReplaced},
      {"a folder that is not there", [](const std::string&) {}, "missing/OLD", TFileWrite::NotCreated},
#ifdef _WIN32
      {"a read-only old file",
       [](const std::string& t) {
         Put(t, "old");
         SetFileAttributesA(t.c_str(), FILE_ATTRIBUTE_READONLY);
       },
       "OLD", TFileWrite::NotReplaced},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TearDown();
    SetUp();
    const std::string target = File(c.Target);
    c.Prepare(target);
    const bool hadFile = fs::is_regular_file(target);
    std::string reason;
    EXPECT_EQ(TryReplaceWholeFile(target, "new", reason), c.Stage);
    if (c.Stage == TFileWrite::Written) {
      EXPECT_EQ(Text(target), "new");
      EXPECT_TRUE(reason.empty());
    } else {
      EXPECT_FALSE(reason.empty()) << "the system says why";
      if (hadFile) {
        EXPECT_EQ(Text(target), "old");
      }
      EXPECT_THROW(ReplaceWholeFile(target, "new"), EFCreateError);
    }
    const std::vector<std::string> expected =
        fs::exists(File("OLD")) ? std::vector<std::string>{"OLD"} : std::vector<std::string>{};
    EXPECT_EQ(Entries(), expected) << "no temporary file is left";
  }
}

}  // namespace
