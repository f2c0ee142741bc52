// Files that Python's configparser reads afterwards (check_storage_files.py): every value
// kind written with the main window's options, a component publishing every property kind
// stored as structured values, and the chip form's "MCU Settings.INI" beside the program,
// from a store made by a stored description.
#include <gtest/gtest.h>

#include <cmath>

#include "Streaming.h"
#include "storage_probe.h"
#include "storage_test_support.h"

namespace {
using storage_test::Bytes;

TEST(StorageFiles, EveryValueKind) {
  std::filesystem::path file = storage_test::ProgramFolder() + "\\values.ini";
  std::filesystem::remove(file);
  const uint8_t bytes[] = {0x00, 0x10, 0x9A, 0xFF};
  const std::wstring wide = L"Gr\u00FC\u00DFe \u03A9 \u0436";
  const TDateTime when = EncodeDate(2026, 12, 12) + EncodeTime(13, 14, 15, 0);
  {
    auto store = std::make_unique<TZqAppIniFileStorage>(nullptr);
    store->SetFileName("values.ini");
    ASSERT_TRUE(SameText(store->FullFileName(), file.string()));
    store->StoreInteger("Values\\Integer", -12345);
    store->StoreBoolean("Values\\True", true);
    store->StoreBoolean("Values\\False", false);
    store->StoreString("Values\\String", "Caf\xE9 = 1;2");
    store->StoreWideString("Values\\Wide", wide);
    store->WriteBinary("Values\\Binary", bytes, sizeof bytes);
    store->StoreDateTime("Values\\DateTime", when);
    store->StoreFloat("Floats\\MinusTenth", -0.1L);
    store->StoreFloat("Floats\\Tiny", 1e-310L);
    store->StoreFloat("Floats\\Subnormal", std::ldexp(1.0L, -16400));
    // The date as the locale writes it, for the checker to compare.
    store->StoreString("Expected\\DateTime", DateTimeToStr(when));
  }
  auto store = std::make_unique<TZqAppIniFileStorage>(nullptr);
  store->SetFileName("values.ini");
  EXPECT_EQ(store->LoadInteger("Values\\Integer", 0), -12345);
  EXPECT_TRUE(store->LoadBoolean("Values\\True", false));
  EXPECT_FALSE(store->LoadBoolean("Values\\False", true));
  EXPECT_EQ(store->LoadString("Values\\String", ""), "Caf\xE9 = 1;2");
  EXPECT_EQ(store->LoadWideString("Values\\Wide", L""), wide);
  uint8_t read[8] = {};
  EXPECT_EQ(store->ReadBinary("Values\\Binary", read, 8), 4);
  EXPECT_EQ(std::memcmp(read, bytes, 4), 0);
  EXPECT_EQ(store->LoadDateTime("Values\\DateTime", 0), when);
  EXPECT_EQ(store->LoadFloat("Floats\\MinusTenth", 0), -0.1L);
  EXPECT_EQ(store->LoadFloat("Floats\\Tiny", 0), 1e-310L);
  EXPECT_EQ(store->LoadFloat("Floats\\Subnormal", 0), std::ldexp(1.0L, -16400));
  store->FlushOnDestroy = false;
}

// The probe with the default options under Probe, and under Plain with enumerations and
// colours as numbers, sets as texts and defaults left out; both read back from the file.
TEST(StorageFiles, StructuredValues) {
  std::filesystem::path file = storage_test::ProgramFolder() + "\\structured.ini";
  std::filesystem::remove(file);
  TProbe written(nullptr);
  written.SetName("Probe");
  written.Fill();
  {
    auto store = std::make_unique<TZqAppIniFileStorage>(nullptr);
    store->SetFileName("structured.ini");
    store->StoreObject("Probe", &written);
    store->StoreString("Expected\\When", DateTimeToStr(written.When));
    TZqCustomAppStorageOptions* o = store->StorageOptions();
    o->EnumerationAsString = o->TypedIntegerAsString = false;
    o->SetAsString = true;
    o->StoreDefaultValues = false;
    written.Count = 0;
    store->StoreObject("Plain", &written);
  }
  auto store = std::make_unique<TZqAppIniFileStorage>(nullptr);
  store->SetFileName("structured.ini");
  store->FlushOnDestroy = false;
  TProbe plain(nullptr);
  plain.SetName("Probe");  // a name is not stored (defaults left out)
  store->LoadObject("Plain", &plain);
  EXPECT_EQ(ProbeValues(&plain), ProbeValues(&written)) << "numbers read back under names";
  written.Count = 7;
  TProbe probe(nullptr);
  store->LoadObject("Probe", &probe);
  EXPECT_EQ(ProbeValues(&probe), ProbeValues(&written));
}

// The main window's store as its stored form makes it, owned by a holder component.
class TStoreHolder : public TComponent {
  CLASSLIB_CLASS(TStoreHolder, TComponent)
  explicit TStoreHolder(TComponent* owner) : TComponent(owner) {}
  TZqAppIniFileStorage* Store() const {
    return static_cast<TZqAppIniFileStorage*>(FindComponent("ZqAppIniFileStorage"));
  }
};
CLASSLIB_IMPLEMENT(TStoreHolder)

const char* kMainDescription = R"(object Holder: TStoreHolder
  object ZqAppIniFileStorage: TZqAppIniFileStorage
    StorageOptions.BooleanStringTrueValues = 'TRUE, YES, Y'
    StorageOptions.BooleanStringFalseValues = 'FALSE, NO, N'
    FileName = 'MCU Settings.INI'
  end
end
)";

std::unique_ptr<TStoreHolder> MainWindowStore() {
  RegisterClasses({TZqAppIniFileStorage::StaticClass()});
  auto holder = std::make_unique<TStoreHolder>(nullptr);
  ReadComponentFromText(kMainDescription, holder.get());
  return holder;
}

TEST(StorageFiles, ChipFormVersionInMcuSettings) {
  std::filesystem::path file = storage_test::ProgramFolder() + "\\MCU Settings.INI";
  std::filesystem::remove(file);
  {
    auto holder = MainWindowStore();
    TZqAppIniFileStorage* store = holder->Store();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(SameText(store->FullFileName(), file.string()));
    EXPECT_EQ(storage_test::IniText(store), "") << "no file: empty";
    EXPECT_EQ(store->LoadInteger("Form_KV210\\FormVersion", -1), -1);
    store->StoreInteger("Form_KV210\\FormVersion", 0);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  EXPECT_EQ(Bytes(file), "[Form_KV210]\r\nFormVersion=0\r\n\r\n");

  // Loaded at the end of loading, not at the first use.
  auto holder = MainWindowStore();
  EXPECT_EQ(storage_test::IniText(holder->Store()), "[Form_KV210]\r\nFormVersion=0\r\n\r\n");
  EXPECT_EQ(holder->Store()->LoadInteger("Form_KV210\\FormVersion", -1), 0);
}
}  // namespace
