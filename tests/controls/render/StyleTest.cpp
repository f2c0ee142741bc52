// The look enumeration, the style interface and the Vista test.
#include <gtest/gtest.h>

#include "Classes.h"
#include "KsqStyleIF.h"

namespace {

// Literal numbers stand beside the enumerators, so that inserting or moving a look fails here: 13
// names, tsCustom at 8, tsWindowsVista at 10 and tsTerminal last at 12.
TEST(KsqStyle, OrdinalsAndNamesAreTheStoredOnes) {
  static_assert(sizeof(TKsqStyle) == 1);
  const TTypeInfo* info = TTypeOf<TKsqStyle>::Info();
  // This stops the test on failure, because the look-ups below index up to 12 and would run past a
  // shorter list.
  ASSERT_EQ(info->EnumNames.size(), 13u);
  EXPECT_EQ(info->EnumNames[tsOffice2003Blue], "tsOffice2003Blue");
  EXPECT_EQ(info->EnumNames[8], "tsCustom");
  EXPECT_EQ(info->EnumNames[tsOffice2007Silver], "tsOffice2007Silver");
  EXPECT_EQ(info->EnumNames[12], "tsTerminal");
  EXPECT_EQ(int(tsCustom), 8);
  EXPECT_EQ(int(tsWindowsVista), 10);
}

class TStyledThing : public TComponent, public IStyledComponent {
  CLASSLIB_CLASS(TStyledThing, TComponent)
  using TComponent::TComponent;
  static void Publish(TPublisher<TStyledThing>& p) { p.Implements<IStyledComponent>(); }
  void ApplyComponentStyle(TKsqStyle style) override { applied = style; }
  // Starts as a look the test does not apply, so the change to tsWindowsXP can be seen.
  TKsqStyle applied = tsCustom;
};
CLASSLIB_IMPLEMENT(TStyledThing)

TEST(KsqStyle, StyledComponentsAnswerTheInterfaceQuery) {
  TStyledThing thing(nullptr);
  TComponent plain(nullptr);
  IStyledComponent* styled = Supports<IStyledComponent>(&thing);
  ASSERT_NE(styled, nullptr);
  // Called through the interface pointer but checked on the object's own field, so the query must
  // have led to this very object.
  styled->ApplyComponentStyle(tsWindowsXP);
  EXPECT_EQ(thing.applied, tsWindowsXP);
  EXPECT_EQ(Supports<IStyledComponent>(&plain), nullptr);
  EXPECT_EQ(GUIDToString(IStyledComponent::IID), "{95F1FF09-B16E-4066-9034-5EA897634ED9}");
}

TEST(KsqStyle, VistaOrLaterIsTheExportOfGetLocaleInfoEx) {
  EXPECT_TRUE(SystemIsVistaOrLater());  // Wine's kernel32 has it
  EXPECT_TRUE(ModuleIsVistaOrLater(GetModuleHandleA("kernel32")));
  EXPECT_FALSE(ModuleIsVistaOrLater(GetModuleHandleA(nullptr)));  // this program exports nothing
  EXPECT_FALSE(ModuleIsVistaOrLater(GetModuleHandleA("user32")));
  EXPECT_FALSE(ModuleIsVistaOrLater(nullptr));
  // The probe module stands for an older system's kernel, and null gives the real one back.
  SetVistaProbeModule(GetModuleHandleA("user32"));
  EXPECT_FALSE(SystemIsVistaOrLater());
  // The probe module stays set until it is put back; otherwise later calls would go on answering
  // for user32.
  SetVistaProbeModule(nullptr);
  EXPECT_TRUE(SystemIsVistaOrLater());
}

}  // namespace
