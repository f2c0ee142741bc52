// The menu stylers: their parts' defaults and indexed colours, which setters refresh the
// menu and how, the assignment rules, the office presets, theme following, the stored form
// and the glyphs from the resources.
#include "KsqAppStyler.h"
#include "KsqMenuUtil.h"
#include "KsqMenus.h"
#include "KsqThemeWatch.h"
#include "OfficeTestSupport.h"
#include "Streaming.h"

namespace {

using namespace ksq_menus;

// A popup menu that counts the rebuilds of its native items.
class TCountingPopup : public TKsqPopupMenu {
 public:
  using TKsqPopupMenu::TKsqPopupMenu;
  // Counts before it passes the call on, so the menu still does its real work. Calls made while
  // the base class is being constructed do not come here.
  void UpdateItems() override {
    ++Rebuilds;
    TKsqPopupMenu::UpdateItems();
  }
  int Rebuilds = 0;
};

// Components that a test hangs on the form are destroyed with it. Stylers built on the stack have
// no owner and end with the test.
class MenuStylersTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    owner = std::make_unique<TForm>(nullptr);
  }
  void TearDown() override {
    // The stylers on the form go first. The theme library's name and the two variables belong to
    // the whole process, so they are put back after each test, even one that left them alone; a
    // null value removes a variable.
    owner.reset();
    SetThemeLibraryName("uxtheme.dll");
    SetEnvironmentVariableA("FAKE_THEME_ACTIVE", nullptr);
    SetEnvironmentVariableA("FAKE_THEME_SCHEME", nullptr);
    VclTest::TearDown();
  }
  std::unique_ptr<TForm> owner;
};

TEST_F(MenuStylersTest, PartsStartWithTheirDefaults) {
  TKsqMenuStyler styler(nullptr);
  EXPECT_EQ(styler.IconBar()->Color(), TColor(0xFFF9F9));
  EXPECT_EQ(styler.IconBar()->ColorTo(), TColor(0xBBA0A1));
  EXPECT_EQ(styler.IconBar()->GradientDirection(), gdHorizontal);
  EXPECT_EQ(styler.IconBar()->Size(), 24);
  EXPECT_EQ(styler.SelectedItem()->Color(), TColor(0xC2EEFF));
  EXPECT_EQ(styler.SelectedItem()->GetCheckColor(0), TColor(0x3E80FE));
  EXPECT_EQ(styler.RootItem()->GetHoverColor(1), TColor(0x9DD8FF));
  EXPECT_EQ(styler.RootItem()->SelectedBorderColor(), TColor(0x947C7C));
  EXPECT_EQ(styler.Separator()->Margin(), 2);
  EXPECT_EQ(styler.Separator()->GradientType(), gtBoth);
  EXPECT_EQ(styler.Background()->Color(), TColor(0xFFFAFD));
  EXPECT_EQ(styler.Background()->Position(), bpCenter);
  EXPECT_EQ(styler.SideBar()->Size(), 24);
  EXPECT_EQ(styler.SideBar()->BorderColor(), TColor(0xA19D9D));
  EXPECT_EQ(styler.SideBar()->Font()->Name(), "Tahoma");
  EXPECT_EQ(styler.SideBar()->Font()->Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(styler.MenuBorderColor(), TColor(0x7C7C94));
  EXPECT_EQ(styler.AntiAlias(), aaNone);
  // The notes font follows the system's menu font, so the expected size is worked out from it and
  // not fixed.
  EXPECT_EQ(styler.NotesFont()->Size(), Screen->MenuFont()->Size() - 2);
  EXPECT_EQ(styler.NotesFont()->Color(), TColor(0x808080));
  EXPECT_EQ(styler.ButtonAppearance()->HoverColor(), TColor(0xD2BDB6));
  EXPECT_EQ(styler.ButtonAppearance()->CaptionFont()->Name(), SystemIsVistaOrLater() ? "Segoe UI" : "Tahoma");
  // The bar cannot be narrower than a 16-pixel icon: 10 becomes 16.
  styler.IconBar()->SetSize(10);
  EXPECT_EQ(styler.IconBar()->Size(), 16);
}

TEST_F(MenuStylersTest, IndexedColoursRefuseOtherIndexes) {
  TKsqMenuStyler styler(nullptr);
  // Caught by hand because the text of the message matters as well as the type. Without FAIL the
  // test would pass if nothing were thrown.
  try {
    styler.RootItem()->GetHoverColor(4);
    FAIL() << "no exception";
  } catch (const EInvalidPropertyIndex& e) {
    EXPECT_STREQ(e.what(), "Invalid property index 4.");
  }
  // Root item colours run from 0 to 3, while check, radio and separator colours have only 0 and 1.
  // Getters and setters refuse the rest alike, negative indexes included.
  EXPECT_THROW(styler.RootItem()->SetSelectedColor(-1, clRed), EInvalidPropertyIndex);
  EXPECT_THROW(styler.IconBar()->GetCheckColor(2), EInvalidPropertyIndex);
  EXPECT_THROW(styler.SelectedItem()->SetRadioColor(2, clRed), EInvalidPropertyIndex);
  EXPECT_THROW(styler.Separator()->SetColor(2, clRed), EInvalidPropertyIndex);
  // The highest valid index still works, so the limit sits between 3 and 4.
  styler.RootItem()->SetHoverColor(3, clRed);
  EXPECT_EQ(styler.RootItem()->GetHoverColor(3), clRed);
}

TEST_F(MenuStylersTest, SettersRefreshTheMenuAsTheirPropertyAsks) {
  auto* menu = new TCountingPopup(owner.get());
  TCustomKsqMenuStyler* s = menu->ActiveStyler();
  // A styler reaches its menu through this link; without it no setter could refresh anything.
  ASSERT_EQ(s->Menu(), menu);
  // Has to outlive the cases, whose functions hold a reference to it.
  TFont font;
  struct Case {
    const char* Name;
    std::function<void()> Set;
    // True if the setter has to rebuild the native items. Those marked false may do with less, and
    // a rebuild from them counts as an error.
    bool Rebuilds;
  };
  const Case cases[] = {
      {"IconBar.Size", [&] { s->IconBar()->SetSize(30); }, true},
      {"IconBar.CheckColor", [&] { s->IconBar()->SetCheckColor(0, clRed); }, false},
      {"IconBar.Color", [&] { s->IconBar()->SetColor(0, clRed); }, false},
      {"RootItem.HoverColor", [&] { s->RootItem()->SetHoverColor(0, clRed); }, true},
      {"RootItem.Font", [&] { s->RootItem()->SetFont(&font); }, true},
      {"SelectedItem.UseSystemFont", [&] { s->SelectedItem()->SetUseSystemFont(false); }, true},
      {"SelectedItem.CheckColor", [&] { s->SelectedItem()->SetCheckColor(1, clRed); }, false},
      {"SideBar.Font", [&] { s->SideBar()->SetFont(&font); }, true},
      {"SideBar.Image", [&] { s->SideBar()->SetImage(s->SideBar()->Image()); }, true},
      {"SideBar.Size", [&] { s->SideBar()->SetSize(40); }, false},
      {"SideBar (popup menu): Visible", [&] { s->SideBar()->SetVisible(true); }, false},
      {"Font", [&] { s->SetFont(&font); }, true},
      {"AntiAlias", [&] { s->SetAntiAlias(aaClearType); }, true},
      {"UseSystemFont", [&] { s->SetUseSystemFont(false); }, true},
      {"Background", [&] { s->SetBackground(s->Background()); }, false},
      {"SideBar", [&] { s->SetSideBar(s->SideBar()); }, true},
      {"Background.Image", [&] { s->Background()->SetImage(nullptr); }, false},
      {"Glyphs.Check", [&] { s->Glyphs()->SetCheck(s->Glyphs()->Check()); }, false},
      {"MenuBorderColor", [&] { s->SetMenuBorderColor(clRed); }, false},
  };
  // The cases work on one styler and leave their changes behind, so each starts from what the
  // earlier ones set. Only the count begins again.
  for (const Case& c : cases) {
    menu->Rebuilds = 0;
    c.Set();
    // Whether a rebuild happened is what counts, not how many, as one setter may cause several.
    EXPECT_EQ(menu->Rebuilds > 0, c.Rebuilds) << c.Name;
  }
  // A styler no menu has taken refreshes nothing.
  TKsqMenuStyler alone(nullptr);
  // The setter must cope with having no menu to refresh.
  alone.IconBar()->SetSize(40);
  EXPECT_EQ(alone.Menu(), nullptr);
}

TEST_F(MenuStylersTest, AssignmentCopiesWhatEachPartNames) {
  TKsqMenuStyler source(nullptr), target(nullptr);
  // Each value differs from the part's default, so the target shows plainly whether it was copied
  // or kept.
  source.IconBar()->SetColor(0, clRed);
  source.IconBar()->SetCheckColor(0, clLime);
  source.IconBar()->SetSize(32);
  source.RootItem()->SetColor(0, clRed);
  source.RootItem()->SetHoverBorderColor(clBlue);
  source.Separator()->SetMargin(7);
  source.Separator()->SetColor(0, clRed);
  source.SideBar()->SetSplitterColor(clRed);
  source.SideBar()->SetSplitterWidth(3);
  source.SideBar()->SetCaption("Side");
  source.SetUseSystemFont(false);
  // What is copied differs by part. The icon bar and the root item keep their gradients and take
  // the rest tested here, while the separator takes its colour too; the side bar takes the
  // splitter's width but not its colours.
  target.Assign(&source);
  EXPECT_EQ(target.IconBar()->Color(), TColor(0xFFF9F9)) << "an icon bar keeps its own colours";
  EXPECT_EQ(target.IconBar()->GetCheckColor(0), clLime);
  EXPECT_EQ(target.IconBar()->Size(), 32);
  EXPECT_EQ(target.RootItem()->Color(), TColor(0xE5D7D7)) << "a root item keeps the bar's gradient";
  EXPECT_EQ(target.RootItem()->HoverBorderColor(), clBlue);
  EXPECT_EQ(target.Separator()->Margin(), 7);
  EXPECT_EQ(target.Separator()->Color(), clRed);
  EXPECT_EQ(target.SideBar()->SplitterColor(), TColor(0x808080)) << "the splitter's colours stay";
  EXPECT_EQ(target.SideBar()->SplitterWidth(), 3);
  EXPECT_EQ(target.SideBar()->Caption(), "Side");
  EXPECT_FALSE(target.UseSystemFont());
  // Only a TKsqMenuStyler is a source, not even the office styler.
  TKsqMenuOfficeStyler office(nullptr);
  // The office styler is refused as a source and also as a target, even when it is assigned to
  // itself.
  EXPECT_THROW(target.Assign(&office), EConvertError);
  EXPECT_THROW(office.Assign(&office), EConvertError);
  // Button colours are copied silently; other sources are ignored.
  TButtonAppearance a, b;
  int changes = 0;
  // Set before the assignment, so that any notice given by Assign would be counted.
  b.OnChange = [&](TObject*) { ++changes; };
  a.SetDownColor(clRed);
  b.Assign(&a);
  EXPECT_EQ(b.DownColor(), clRed);
  EXPECT_EQ(changes, 0);
  // An icon bar is no button appearance. It is passed over without an exception, unlike a wrong
  // source for a whole styler.
  b.Assign(target.IconBar());
  // The colour is red already from the first assignment, so setting it again must not call
  // OnChange.
  b.SetDownColor(clRed);
  EXPECT_EQ(changes, 0) << "an unchanged colour tells nothing";
  b.SetHoverColor(clRed);
  EXPECT_EQ(changes, 1);
}

TEST_F(MenuStylersTest, OfficePresetsSetTheirValuesAndLeaveTheDashes) {
  // A preset writes only the values it names and the others stay as they were. The results below
  // therefore depend on the order in which the styles are set.
  TKsqMenuOfficeStyler styler(nullptr);
  EXPECT_EQ(styler.Style(), osOffice2003Blue);
  EXPECT_EQ(styler.MenuBorderColor(), TColor(0x962D00));
  EXPECT_EQ(styler.RootItem()->Color(), TColor(0xF5BE9E));
  EXPECT_EQ(styler.ButtonAppearance()->DownColor(), TColor(0x4E91FE));
  styler.SetStyle(osOffice2007Luna);
  EXPECT_EQ(styler.RootItem()->GradientDirection(), gdVertical);
  EXPECT_EQ(styler.SelectedItem()->ColorMirror(), TColor(0x69D6FF));
  EXPECT_EQ(styler.IconBar()->SeparatorColor(), TColor(0xC5C5C5));
  // Whidbey sets neither the bar's direction nor the button colours.
  styler.SetStyle(osWhidbey);
  // Still vertical from the Luna preset set just before, as are the button colours checked next.
  EXPECT_EQ(styler.RootItem()->GradientDirection(), gdVertical);
  EXPECT_EQ(styler.ButtonAppearance()->DownColor(), TColor(0xCCCAC9));
  EXPECT_EQ(styler.RootItem()->SelectedTextColor(), TColor(0x000000));
  // A dash is a value the preset leaves open, so the colour from before Whidbey remains.
  EXPECT_EQ(styler.RootItem()->GetSelectedColor(2), TColor(0x0E72F1)) << "a dash";
  EXPECT_EQ(styler.Background()->Color(), TColor(0xF9FCFC));
  styler.SetStyle(osOfficeXP);
  // Office XP uses system colour names and not fixed values, so the menu follows the colours set
  // in Windows.
  EXPECT_EQ(styler.Background()->Color(), clWindow);
  EXPECT_EQ(styler.RootItem()->Color(), clBtnFace);
  EXPECT_EQ(styler.IconBar()->GetRadioColor(0), TColor(0x6FC0FF));
  styler.SetStyle(osVista);
  // No end colour means a plain background without a gradient.
  EXPECT_EQ(styler.Background()->ColorTo(), clNone);
  EXPECT_EQ(styler.Separator()->ColorTo(), TColor(0xFFFFFF));
  // osCustom changes no colour.
  styler.SetStyle(osCustom);
  EXPECT_EQ(styler.Style(), osCustom);
  EXPECT_EQ(styler.Background()->Color(), TColor(0xEEEEEE));
}

TEST_F(MenuStylersTest, FormStylersHandTheirLooksToTheOfficeStyler) {
  // It has the same owner as the form styler made further down, and nothing else links the two.
  auto* styler = new TKsqMenuOfficeStyler(owner.get());
  struct Case {
    TKsqStyle Look;
    TOfficeStyle Want;
  };
  // Looks without an office style of their own fall back: the classic and Windows XP looks to
  // Office XP, and Vista, Windows 7 and the terminal look to Office 2007 Silver.
  const Case cases[] = {
      {tsOffice2003Silver, osOffice2003Silver},
      {tsOffice2003Classic, osOfficeXP},
      {tsWindowsXP, osOfficeXP},
      {tsOffice2007Obsidian, osOffice2007Obsidian},
      {tsWhidbey, osWhidbey},
      {tsOffice2007Silver, osOffice2007Silver},
      {tsWindowsVista, osOffice2007Silver},
      {tsWindows7, osOffice2007Silver},
      {tsTerminal, osOffice2007Silver},
      {tsOffice2003Olive, osOffice2003Olive},
  };
  for (const Case& c : cases) {
    styler->ApplyComponentStyle(c.Look);
    EXPECT_EQ(styler->Style(), c.Want) << int(c.Look);
  }
  // Through the form styler, as the settings dialog's theme choice reaches it.
  auto* formStyler = new TKsqFormStyler(owner.get());
  // Setting the form styler's look is enough to change the menu styler on the same form; the test
  // makes no call to the menu styler itself.
  formStyler->SetStyle(tsOffice2007Luna);
  EXPECT_EQ(styler->Style(), osOffice2007Luna);
}

TEST_F(MenuStylersTest, AutoThemeAdaptFollowsTheColourScheme) {
  SetThemeLibraryName("fake_theme_full.dll");
  SetEnvironmentVariableA("FAKE_THEME_ACTIVE", "1");
  SetEnvironmentVariableA("FAKE_THEME_SCHEME", "HomeStead");
  // The stored style is Luna on purpose: if Olive is found after loading, the theme has overruled
  // what was stored.
  const char* description = R"(object Owner: TForm
  object Styler: TKsqMenuOfficeStyler
    Style = osOffice2007Luna
    AutoThemeAdapt = True
    MenuBorderColor = 255
  end
end
)";
  ReadComponentFromText(description, owner.get());
  auto* styler = dynamic_cast<TKsqMenuOfficeStyler*>(owner->FindComponent("Styler"));
  ASSERT_NE(styler, nullptr);
  EXPECT_EQ(styler->Style(), osOffice2003Olive) << "at load";
  // A style that no scheme here leads to, so the next check can only pass if the message made the
  // styler adapt again.
  styler->SetStyle(osVista);
  // SendMessage returns after the message has been handled, so the style can be checked at once.
  SendMessageA(styler->Notifier()->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(styler->Style(), osOffice2003Olive) << "on the theme-changed message";
  // A new scheme is noticed when the message arrives. Royale, for which there is no closer style,
  // gives Office XP.
  SetEnvironmentVariableA("FAKE_THEME_SCHEME", "Royale");
  SendMessageA(styler->Notifier()->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(styler->Style(), osOfficeXP);
  // Wine's own theme is none of Windows XP's schemes; no library at all is the same.
  styler->SetStyle(osVista);
  SetThemeLibraryName("uxtheme.dll");
  SendMessageA(styler->Notifier()->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(styler->Style(), osOfficeXP);
  styler->SetStyle(osVista);
  // A library that cannot be loaded must lead to the same fallback and not to an error.
  SetThemeLibraryName("no_such_theme_library.dll");
  SendMessageA(styler->Notifier()->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(styler->Style(), osOfficeXP);
  // With adapting off the same message leaves the chosen style alone.
  styler->SetAutoThemeAdapt(false);
  styler->SetStyle(osVista);
  SendMessageA(styler->Notifier()->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(styler->Style(), osVista);
}

TEST_F(MenuStylersTest, StoredMenusKeepTheirLinksAndIgnoreAStoredVersion) {
  // The short-cut 16463 is 0x4000 + 0x4F, Ctrl and the letter O. MainMenu names a styler and Popup
  // does not, so both ways of getting one are covered.
  const char* description = R"(object Owner: TForm
  object MenuStyler: TKsqMenuOfficeStyler
    Style = osWhidbey
    Background.Color = 255
    SideBar.Caption = 'Side'
    SideBar.Visible = True
  end
  object MainMenu: TKsqMainMenu
    MenuStyler = MenuStyler
    Version = '2.5.2.10'
    object File: TMenuItem
      Caption = '&File'
      object Open: TMenuItem
        Caption = '&Open'
        ShortCut = 16463
      end
    end
  end
  object Popup: TKsqPopupMenu
    ShowNotes = False
    Version = '2.5.2.10'
  end
end
)";
  ReadComponentFromText(description, owner.get());
  auto* menu = dynamic_cast<TKsqMainMenu*>(owner->FindComponent("MainMenu"));
  auto* popup = dynamic_cast<TKsqPopupMenu*>(owner->FindComponent("Popup"));
  auto* styler = dynamic_cast<TKsqMenuOfficeStyler*>(owner->FindComponent("MenuStyler"));
  // Stops here if a component is missing, as the checks below use all three pointers.
  ASSERT_TRUE(menu && popup && styler);
  EXPECT_EQ(menu->Version(), "2.4.0.10");
  EXPECT_EQ(popup->Version(), "2.4.0.10");
  EXPECT_EQ(menu->MenuStyler(), styler);
  // Until its link is loaded the menu works with an internal styler that it owns. The linked one
  // has to take over completely, with the internal one gone and the link back to the menu set.
  EXPECT_EQ(menu->ActiveStyler(), styler);
  EXPECT_EQ(menu->FindComponent("InternalMenuStyler"), nullptr) << "freed once the link is loaded";
  EXPECT_EQ(styler->Menu(), menu);
  EXPECT_EQ(styler->Background()->Color(), clRed);
  EXPECT_TRUE(styler->SideBar()->Visible());
  // The text does not mention OwnerDraw, so this is the default.
  EXPECT_TRUE(menu->OwnerDraw());
  EXPECT_FALSE(popup->ShowNotes());
  // No styler is named for the popup, so it has to keep its internal one.
  EXPECT_NE(popup->ActiveStyler(), nullptr);
  // The engine's handlers are on the stored items.
  TMenuItem* open = menu->Items()->Items(0)->Items(0);
  EXPECT_TRUE(static_cast<bool>(open->OnAdvancedDrawItem));
  EXPECT_TRUE(static_cast<bool>(open->OnMeasureItem));
  // Written back: the link, and the version as the menu has it.
  const std::string written = WriteComponentToText(owner.get());
  EXPECT_NE(written.find("MenuStyler = MenuStyler"), std::string::npos);
  EXPECT_EQ(written.find("2.5.2.10"), std::string::npos);
  EXPECT_EQ(written.find("OwnerDraw"), std::string::npos) << "on by default";
}

TEST_F(MenuStylersTest, TheGlyphsComeFromTheResources) {
  TKsqMenuStyler styler(nullptr);
  struct Case {
    const char* Name;
    // Belongs to the styler, which has to live as long as the cases.
    TBitmap* Glyph;
    int Width, Height;
  };
  const Case cases[] = {{"SubMenu", styler.Glyphs()->SubMenu(), 4, 7},
                        {"Check", styler.Glyphs()->Check(), 16, 16},
                        {"Radio", styler.Glyphs()->Radio(), 16, 16}};
  // Each glyph is also left as a file in the working directory, for example menu_glyph_Check.bmp.
  for (const Case& c : cases) {
    EXPECT_EQ(c.Glyph->Width(), c.Width) << c.Name;
    EXPECT_EQ(c.Glyph->Height(), c.Height) << c.Name;
    EXPECT_TRUE(c.Glyph->Transparent()) << c.Name;
    // White is the colour left out when a glyph is drawn, so the box under a tick shows through.
    EXPECT_EQ(c.Glyph->TransparentColor(), TColor(0xFFFFFF)) << c.Name;
    // For the Pillow check beside this program.
    c.Glyph->SaveToFile(std::string("menu_glyph_") + c.Name + ".bmp");
  }
}

}  // namespace
