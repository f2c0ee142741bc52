// Form placement on forms read from descriptions (null graphics driver): what a closed form
// leaves in its store and where a new instance shows, the version check, pixels per inch,
// short and hand-edited position texts, fixed-size forms, Position, the main-form minimise,
// the active control, errors while restoring, a store freed first, and PreventResize with
// min/max info through the window hook.
#include <gtest/gtest.h>

#include <fstream>

#include "forms_test_support.h"
#include "temp_names.h"

// Runs forms read from text descriptions against a settings store and checks what passes between
// the two. A test seeds the store, builds a form, shows it, which restores the stored placement,
// and then closes or drops it, which saves. Seeding and changes to the form's Position therefore
// come before Show. The store and its holder belong to the shared fixture, and the second half
// sends window messages to the shown form to see how the window hook answers.
CLASSLIB_IMPLEMENT(TPlacementForm)

namespace {
using forms_test::PlacementTest;

// RECT has no equality operator, so the four edges are compared one by one, with no tolerance. A
// failed check on the result shows only false, which is why PositionTexts prints the coordinates
// itself.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(PlacementTest, ClosedFormLeavesItsPlacementAndANewOneShowsThere) {
  std::filesystem::path file = std::filesystem::path(ModuleFileName(nullptr)).parent_path() / "placement.ini";
  // A file left by an earlier run would be restored by the first Show and hide a fault in saving,
  // so the test starts without one.
  std::filesystem::remove(file);
  auto* fileStore = new TZqAppIniFileStorage(holder.get());
  // The form's description finds this store as Holder.FileSettings, so the name has to be set
  // before PlacedForm reads the lines.
  fileStore->SetName("FileSettings");
  fileStore->SetLocation(flCustom);
  fileStore->SetFileName(file.string());
  const std::string lines = "    AppStorage = Holder.FileSettings\n";

  TPlacementForm* form = PlacedForm(lines);
  form->Show();
  EXPECT_EQ(form->Shows, 1) << "the form's own OnShow still runs";
  EXPECT_TRUE(form->Placement()->Restored());
  // SetBounds takes a width and height, but the stored text holds the right and bottom edges: 150
  // + 420 = 570 and 120 + 260 = 380, hence "150,120,570,380" below.
  form->SetBounds(150, 120, 420, 260);
  form->Close();
  EXPECT_TRUE(form->Placement()->Saved());
  // The position is saved under two keys, the plain NormPos and one that ends in the screen size,
  // such as NormPos(1024x768). Both must hold the same rectangle after a save on this screen.
  std::string suffix = Format("(%dx%d)", {Screen->Width(), Screen->Height()});
  TZqCustomAppIniStorage* s = fileStore;
  EXPECT_EQ(s->IniFile()->ReadString("Placed", "NormPos" + suffix, "-"), "150,120,570,380");
  EXPECT_EQ(s->IniFile()->ReadString("Placed", "NormPos", "-"), "150,120,570,380");
  EXPECT_EQ(s->IniFile()->ReadString("Placed", "ShowCmd", "-"), "1") << "saved before the close hides it";
  EXPECT_EQ(s->IniFile()->ReadString("Placed", "PixelsPerInch", "-"), IntToStr(Screen->PixelsPerInch()));
  Drop(form);
  fileStore->FlushStore();

  TPlacementForm* again = PlacedForm(lines);
  again->Show();
  EXPECT_TRUE(SameRect(NormalRect(again), RECT{150, 120, 570, 380}));
  EXPECT_EQ(again->Left(), 150);
  EXPECT_EQ(again->Width(), 420);
  EXPECT_EQ(again->Position(), poDesigned);
}

// Edit2 is active and fpActiveControl is set, yet the section is to hold the version alone:
// neither a position nor an ActiveControl key. The next test sets the placement options as well
// and does find that key.
TEST_F(PlacementTest, OnlyActiveControlSavesNothingOfThePlacement) {
  TPlacementForm* form = PlacedForm("    Options = [fpActiveControl]\n");
  form->Show();
  form->SetActiveControl(form->Edit("Edit2"));
  form->Close();
  EXPECT_EQ(Section("Placed"), "FormVersion=0\r\n");
}

TEST_F(PlacementTest, ActiveControlComesBack) {
  TPlacementForm* form = PlacedForm("    Options = [fpState, fpSize, fpLocation, fpActiveControl]\n");
  form->Show();
  form->SetActiveControl(form->Edit("Edit2"));
  form->Close();
  EXPECT_EQ(store->IniFile()->ReadString("Placed", "ActiveControl", "-"), "Edit2");
  // The control is stored by its name, so the new form has to look up its own Edit2; the check
  // compares with that form's control, not with the first form's.
  TPlacementForm* again = PlacedForm("    Options = [fpState, fpSize, fpLocation, fpActiveControl]\n");
  again->Show();
  EXPECT_EQ(again->ActiveControl(), again->Edit("Edit2"));
}

// The stored version 1 differs from the form's 2, so the stored rectangle is ignored and Left
// stays at the described 100 instead of 10. Restored() is still set, and the close replaces the
// stored version with 2.
TEST_F(PlacementTest, VersionMustMatchButTheFormIsMarkedRestored) {
  store->StoreInteger("Placed\\FormVersion", 1);
  store->StoreString("Placed\\NormPos", "10,10,500,400");
  TPlacementForm* form = PlacedForm("    Version = 2\n    VersionCheck = fpvcCheckEqual\n");
  form->Show();
  EXPECT_TRUE(form->Placement()->Restored());
  EXPECT_EQ(form->Left(), 100) << "nothing restored";
  form->Close();
  EXPECT_EQ(store->LoadInteger("Placed\\FormVersion", 0), 2);
}

// A rectangle measured at another pixel density would have the wrong size here, so it is skipped;
// with 96 pixels per inch the seeded value is 120. The show state does not depend on density and
// is still applied, so the form is maximised while its normal rectangle stays as described.
TEST_F(PlacementTest, OtherPixelsPerInchSkipTheRectangleNotTheState) {
  store->StoreString("Placed\\NormPos", "10,10,500,400");
  store->StoreInteger("Placed\\PixelsPerInch", Screen->PixelsPerInch() + 24);
  store->StoreInteger("Placed\\ShowCmd", SW_SHOWMAXIMIZED);
  TPlacementForm* form = PlacedForm();
  form->Show();
  EXPECT_TRUE(SameRect(NormalRect(form), RECT{100, 80, 400, 280}));
  EXPECT_EQ(form->WindowState(), wsMaximized);
}

TEST_F(PlacementTest, PositionTexts) {
  struct Case {
    const char* what;
    std::string normPos;
    std::string formLines;
    RECT expected;
  };
  // The described form covers 100,80 to 400,280, so it is 300 wide and 200 high. Those numbers
  // explain the expected values: "50,60" is completed with 300 and 200, a refused text leaves
  // 100,80,400,280, and the dialog moves to 10,20 but ends at 10 + 300 and 20 + 200.
  const Case cases[] = {
      // Missing words: the form's own values (its width and height stand in for the right and
      // bottom, so the rectangle shrinks by the position).
      {"two words", "50,60", "", {50, 60, 300, 200}},
      {"blanks and commas", "50 60, 450  360", "", {50, 60, 450, 360}},
      {"no number reads 0", "x,60,450,360", "", {0, 60, 450, 360}},
      // Beyond 32 bits (a hand-edited file): not applied.
      {"beyond 32 bits", "0,0,99999999999,50", "", {100, 80, 400, 280}},
      {"negative beyond 32 bits", "-4294967296,0,10,10", "", {100, 80, 400, 280}},
      {"empty rectangle", "300,300,300,400", "", {100, 80, 400, 280}},
      // A form that cannot be resized keeps its size.
      {"dialog", "10,20,900,700", "  BorderStyle = bsDialog\n", {10, 20, 310, 220}},
  };
  for (const Case& c : cases) {
    // Clearing the whole section matters because a dropped form also saves the key with the screen
    // size, and that key wins over the plain NormPos. Left in place, it would make the next case
    // read the previous form's rectangle instead of its own text.
    store->RemoveSubTree("Placed");  // what the last form saved when it went
    store->StoreString("Placed\\NormPos", c.normPos);
    TPlacementForm* form = PlacedForm({}, c.formLines);
    form->Show();
    RECT r = NormalRect(form);
    EXPECT_TRUE(SameRect(r, c.expected)) << c.what << ": " << r.left << "," << r.top << "," << r.right << ","
                                         << r.bottom;
    Drop(form);
  }
}

// Both keys are present with different rectangles; the one saved for this screen size must be used
// and the plain one ignored.
TEST_F(PlacementTest, ScreenSuffixedTextWins) {
  std::string suffix = Format("(%dx%d)", {Screen->Width(), Screen->Height()});
  store->StoreString("Placed\\NormPos", "10,10,200,200");
  store->StoreString("Placed\\NormPos" + suffix, "30,40,330,240");
  TPlacementForm* form = PlacedForm();
  form->Show();
  EXPECT_TRUE(SameRect(NormalRect(form), RECT{30, 40, 330, 240}));
}

TEST_F(PlacementTest, PositionFollowsTheRestoredParts) {
  struct Case {
    const char* options;
    TPosition before, after;
  };
  // Position must stop overriding what was restored but keep deciding the rest. With only the size
  // restored, poDefault becomes poDefaultPosOnly, and poScreenCenter can stay since it sets the
  // location. With only the location restored, centring would move the form away again, so
  // poScreenCenter becomes poDesigned.
  const Case cases[] = {
      {"[fpState, fpSize, fpLocation]", poDefault, poDesigned},
      {"[fpSize]", poDefault, poDefaultPosOnly},
      {"[fpSize]", poScreenCenter, poScreenCenter},
      {"[fpLocation]", poDefault, poDefaultSizeOnly},
      {"[fpLocation]", poScreenCenter, poDesigned},
  };
  store->StoreString("Placed\\NormPos", "20,30,320,230");
  for (const Case& c : cases) {
    TPlacementForm* form = PlacedForm(std::string("    Options = ") + c.options + "\n");
    // Set before Show, because the restore during Show is what turns this value into the expected
    // one.
    form->SetPosition(c.before);
    form->Show();
    EXPECT_EQ(form->Position(), c.after) << c.options << " " << c.before;
    Drop(form);
  }
}

// Applying the placement again (with the border's metrics as the maximised position, which
// Wine does not report back) leaves a hidden form hidden where it was.
TEST_F(PlacementTest, PlacementAppliedAgainKeepsAHiddenFormHidden) {
  TPlacementForm* form = PlacedForm();
  form->Show();
  form->Hide();
  form->Placement()->UpdatePlacement();
  // Asks the system about the window itself, since applying a placement could show the window
  // without the form's Visible property changing.
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  EXPECT_TRUE(SameRect(NormalRect(form), RECT{100, 80, 400, 280}));
}

TEST_F(PlacementTest, MinimisedWithoutMainFormMinimisesTheApplication) {
  // With a main form present this case would not be the one under test, so the test stops here if
  // an earlier one left a main form behind.
  ASSERT_EQ(Application->MainForm(), nullptr);
  store->StoreInteger("Placed\\ShowCmd", SW_SHOWMINIMIZED);
  TPlacementForm* form = PlacedForm();
  form->Show();
  EXPECT_EQ(form->WindowState(), wsNormal);
  MSG msg;
  // The request is posted to the application's window, so it waits in the queue and can be picked
  // out by its message number. PM_REMOVE takes it out, so that it is not dispatched later and does
  // not minimise the application during another test.
  ASSERT_TRUE(PeekMessageA(&msg, Application->Handle(), WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(SC_MINIMIZE));
}

// The placeholder is replaced by the form's name whatever its letter case, and a path is returned
// with a closing backslash, so "Other" reads back as "Other\". An empty path stays empty and gets
// no backslash.
TEST_F(PlacementTest, PathNamesTheForm) {
  TPlacementForm* form = PlacedForm("    AppStoragePath = '%form_name%\\Sub'\n");
  EXPECT_EQ(form->Placement()->AppStoragePath(), "PlacementForm\\Sub\\");
  form->Placement()->SetAppStoragePath("Other");
  EXPECT_EQ(form->Placement()->AppStoragePath(), "Other\\");
  form->Placement()->SetAppStoragePath("%FORM_NAME%");
  EXPECT_EQ(form->Placement()->AppStoragePath(), "PlacementForm\\");
  form->Placement()->SetAppStoragePath("");
  EXPECT_EQ(form->Placement()->AppStoragePath(), "");
}

// A version edited by hand into text: the message names the value, its key, its section and
// the file, so the one who edited it can find it.
TEST_F(PlacementTest, RestoreErrorsGoToTheApplicationNamingWhereTheValueStands) {
  const std::filesystem::path file = test_support::temp_path("placement_by_hand").string() + ".ini";
  test_support::remove_at_exit(file);
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // store opens the file. The words after the number belong to the value, which therefore does not
  // read as an integer.
  std::ofstream(file, std::ios::binary) << "[Placed]\r\nFormVersion = 3 ; set by hand\r\n";
  auto* fileStore = new TZqAppIniFileStorage(holder.get());
  fileStore->SetName("FileSettings");
  // Keeps the store from writing to the hand-edited file when it is destroyed.
  fileStore->FlushOnDestroy = false;
  fileStore->SetLocation(flCustom);
  fileStore->SetFileName(file.string());
  std::vector<std::string> errors;
  // The handler holds a reference to the local list of errors. It is removed right after Show,
  // before the first ASSERT, because a failed ASSERT leaves the test at once and would leave the
  // handler pointing at a list that is gone.
  Application->OnException = [&](TObject*, std::exception& e) { errors.push_back(e.what()); };
  TPlacementForm* form = PlacedForm("    AppStorage = Holder.FileSettings\n");
  form->Show();
  Application->OnException = nullptr;
  ASSERT_EQ(errors.size(), 1u);
  for (const std::string& part :
       {std::string("3 ; set by hand"), std::string("\"FormVersion\""), std::string("[Placed]"), file.string()})
    EXPECT_NE(errors[0].find(part), std::string::npos) << part << " in " << errors[0];
  EXPECT_EQ(form->Shows, 1) << "the form shows all the same";
  EXPECT_TRUE(form->Visible());
}

TEST_F(PlacementTest, StoreFreedFirstIsForgotten) {
  TPlacementForm* form = PlacedForm();
  form->Show();
  delete store;
  // The fixture's own pointer is cleared too, so nothing uses the freed store afterwards. The
  // placement drops its reference by itself: it becomes inactive, and the close has nowhere to
  // save to.
  store = nullptr;
  EXPECT_EQ(form->Placement()->AppStorage(), nullptr);
  EXPECT_FALSE(form->Placement()->IsActive());
  form->Close();
  EXPECT_FALSE(form->Placement()->Saved());
}

TEST_F(PlacementTest, HandlersAreTakenOverAndGivenBack) {
  TPlacementForm* form = PlacedForm({}, "  OnCloseQuery = FormCloseQuery\n");
  form->Show();
  form->AllowClose = false;
  form->Close();
  EXPECT_FALSE(form->Placement()->Saved()) << "a refused close saves nothing";
  EXPECT_TRUE(form->Visible());
  form->AllowClose = true;
  form->Close();
  EXPECT_TRUE(form->Placement()->Saved());
  // While it lives, the placement stands in for the form's OnShow and OnCloseQuery. Deleting it
  // must put the original handlers back, which is checked by name and by a second Show that raises
  // Shows from 1 to 2.
  delete form->Placement();
  EXPECT_EQ(MethodName(form, {form->OnShow.Data(), form->OnShow.Code(), true}), "FormShow");
  EXPECT_EQ(MethodName(form, {form->OnCloseQuery.Data(), form->OnCloseQuery.Code(), true}), "FormCloseQuery");
  form->Show();
  EXPECT_EQ(form->Shows, 2);
}

TEST_F(PlacementTest, DestroyedUnclosedSavesWhileGoing) {
  // The counter lives in the test and not in the form, because it is read after Drop has destroyed
  // the form.
  int destroys = 0;
  TPlacementForm* form = PlacedForm({}, "  OnDestroy = FormDestroy\n");
  form->Destroys = &destroys;
  form->Show();
  Drop(form);
  EXPECT_EQ(destroys, 1) << "the form's own OnDestroy runs after the save";
  // The default of -1 tells a missing key from the version 0 that a save writes.
  EXPECT_EQ(store->LoadInteger("Placed\\FormVersion", -1), 0);
  EXPECT_NE(store->LoadString("Placed\\NormPos", ""), "");
}

// ---- PreventResize and min/max info through the window hook ----
class PreventResize : public PlacementTest {
 protected:
  // The structure starts zeroed and goes straight to the window, so a field that no handler fills
  // comes back as 0. The tests read 0 as "not limited".
  MINMAXINFO MinMax(TCustomForm* form) {
    MINMAXINFO info{};
    SendMessageA(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
  }
  // Picks a point one pixel inside the left edge, halfway down, in screen coordinates: (101, 180)
  // for a window at 100,80 to 400,280. A sizing border answers HTLEFT there, and one held by
  // PreventResize answers HTNOWHERE.
  LRESULT HitLeftBorder(TCustomForm* form) {
    RECT r;
    GetWindowRect(form->Handle(), &r);
    return SendMessageA(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, (r.top + r.bottom) / 2));
  }
  UINT SystemMenuState(TCustomForm* form, UINT command) {
    HMENU menu = GetSystemMenu(form->Handle(), FALSE);
    // The window updates its system menu when the menu is about to open, so that message is sent
    // before the state is read. The TRUE in the high word marks it as the system menu.
    SendMessageA(form->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
    return GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED;
  }
};

TEST_F(PreventResize, FixesTheSizeAlsoAfterTheWindowWasRecreated) {
  TPlacementForm* form = PlacedForm("    PreventResize = True\n");
  form->Show();
  EXPECT_FALSE(form->BorderIcons().Contains(biMaximize));
  for (int round = 0; round < 2; ++round) {
    MINMAXINFO info = MinMax(form);
    EXPECT_EQ(info.ptMinTrackSize.x, 300) << round;
    EXPECT_EQ(info.ptMaxTrackSize.y, 200) << round;
    EXPECT_EQ(HitLeftBorder(form), HTNOWHERE) << round;
    EXPECT_TRUE(SystemMenuState(form, SC_SIZE)) << round;
    EXPECT_TRUE(SystemMenuState(form, SC_MAXIMIZE)) << round;
    // Recreating destroys the window and HandleNeeded makes a new one, so the second round proves
    // that the hook follows the form to its new handle. The new window is shown directly, without
    // the form's Show.
    form->RecreateWnd();
    form->HandleNeeded();
    ShowWindow(form->Handle(), SW_SHOWNORMAL);
  }
  form->Placement()->SetPreventResize(false);
  EXPECT_TRUE(form->BorderIcons().Contains(biMaximize)) << "the icon it had comes back";
  EXPECT_EQ(HitLeftBorder(form), HTLEFT);
  EXPECT_EQ(MinMax(form).ptMinTrackSize.x, 0);
  EXPECT_FALSE(HookRegistry()->FindInfos(form)->Hooked());
}

TEST_F(PreventResize, MinMaxInfoReplacesTheValuesItSets) {
  TPlacementForm* form = PlacedForm("    MinMaxInfo.MinTrackWidth = 250\n    MinMaxInfo.MaxTrackHeight = 500\n");
  form->Show();
  MINMAXINFO info = MinMax(form);
  EXPECT_EQ(info.ptMinTrackSize.x, 250);
  EXPECT_EQ(info.ptMaxTrackSize.y, 500);
  EXPECT_EQ(info.ptMinTrackSize.y, 0) << "values left at 0 are not set";
  EXPECT_EQ(HitLeftBorder(form), HTLEFT) << "without PreventResize the borders size";
  // These two calls clear the only two values the description set. The hook is needed just while a
  // value or PreventResize asks for it, so it must be gone after the second call.
  form->Placement()->MinMaxInfo()->SetValue(7, 0);
  form->Placement()->MinMaxInfo()->SetValue(4, 0);
  EXPECT_FALSE(HookRegistry()->FindInfos(form)->Hooked()) << "no min/max info: the hook goes";
}
}  // namespace
