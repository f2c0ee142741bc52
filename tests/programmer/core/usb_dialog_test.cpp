// The programmer selection dialog as a window: made from its stored description,
// filled by real device broadcasts over the simulator, driven by mouse messages
// on its list box and button, shown modal and modeless.
#include "link_rig.h"

#include <gtest/gtest.h>

#include <dbt.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// A listing that raises instead of answering, as a broken driver port might.
class TThrowingDriver final : public SimDriver {
 public:
  bool Throw = false;
  HDEVINFO SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator, HWND Parent, DWORD Flags) override {
    if (Throw) throw std::runtime_error("listing broke");
    return SimDriver::SetupDiGetClassDevsA(ClassGuid, Enumerator, Parent, Flags);
  }
};

LPARAM PointOf(const RECT& Rect) { return MAKELPARAM((Rect.left + Rect.right) / 2, (Rect.top + Rect.bottom) / 2); }

// A user's click (or double-click) on list item Index.
void ClickItem(TListBox& List, int Index, bool Double) {
  RECT rect{};
  SendMessageA(List.Handle(), LB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&rect));
  const LPARAM at = PointOf(rect);
  PostMessageA(List.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(List.Handle(), WM_LBUTTONUP, 0, at);
  if (Double) {
    PostMessageA(List.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(List.Handle(), WM_LBUTTONUP, 0, at);
  }
}

// A user's click in the middle of a control.
void ClickControl(TWinControl& Control) {
  const LPARAM at = MAKELPARAM(Control.Width() / 2, Control.Height() / 2);
  PostMessageA(Control.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(Control.Handle(), WM_LBUTTONUP, 0, at);
}

TEST(UsbDialog, MadeFromItsDescription) {
  ResetChannels();
  TRigDriver driver;
  TFakeClock clock;
  TCapturedBoxes boxes;
  const auto dialog = MakeDialog(driver, clock);
  EXPECT_EQ(Form_USB, dialog.get());
  EXPECT_EQ(dialog->Caption(), "Select USB Programmer Device");
  EXPECT_EQ(dialog->BorderStyle(), bsSingle);
  EXPECT_TRUE(dialog->BorderIcons().Empty());
  EXPECT_EQ(dialog->Position(), poScreenCenter);
  EXPECT_EQ(dialog->ClientWidth(), 261);
  EXPECT_EQ(dialog->ClientHeight(), 191);
  const LONG_PTR style = GetWindowLongPtrA(dialog->Handle(), GWL_STYLE);
  EXPECT_EQ(style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  RECT client{};
  GetClientRect(dialog->Handle(), &client);
  EXPECT_EQ(client.right, 261);
  EXPECT_EQ(client.bottom, 191);

  ASSERT_NE(dialog->KsqPanel1, nullptr);
  EXPECT_EQ(dialog->KsqPanel1->Styler(), dialog->KsqPanelStyler1) << "the panel takes the look of its styler";
  EXPECT_EQ(dialog->KsqFormStyler1->Style(), tsWhidbey);
  ASSERT_NE(dialog->Label_DrvVer, nullptr);
  EXPECT_EQ(dialog->Label_DrvVer->Caption(), "WDM Internal Version: 0.00.00000");
  EXPECT_EQ(dialog->Label_DrvVer->Alignment(), taCenter);
  ASSERT_NE(dialog->ListBox_Devices, nullptr);
  ASSERT_NE(dialog->BitBtn_Ok, nullptr);
  EXPECT_EQ(dialog->BitBtn_Ok->Caption(), "Ok");
  EXPECT_EQ(dialog->BitBtn_Ok->ModalResult(), mrOk);
  ASSERT_NE(dialog->Timer_TimeOut, nullptr);
  EXPECT_FALSE(dialog->Timer_TimeOut->Enabled());
  EXPECT_EQ(dialog->Timer_TimeOut->Interval(), 250u);
  // Everything visible lies inside the client area.
  for (TControl* control :
       {static_cast<TControl*>(dialog->Label_DrvVer), static_cast<TControl*>(dialog->ListBox_Devices),
        static_cast<TControl*>(dialog->BitBtn_Ok)}) {
    EXPECT_EQ(control->Parent(), dialog->KsqPanel1);
    EXPECT_GE(control->Left(), 0);
    EXPECT_LE(control->Left() + control->Width(), 261);
    EXPECT_LE(control->Top() + control->Height(), 191);
  }
  // Created hidden, with its notification registered and the empty list refreshed.
  EXPECT_FALSE(dialog->Visible());
  EXPECT_NE(dialog->NotifyHandle, nullptr);
  EXPECT_TRUE(IsWindow(dialog->NotifyWindow));
}

TEST(UsbDialog, ShowsCentredOnTheScreen) {
  TLinkRig rig({{PathA}});
  rig.Link->Show();
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  EXPECT_LE(std::abs(rig.Link->Left() + rig.Link->Width() / 2 - (area.left + area.right) / 2), 1);
  EXPECT_LE(std::abs(rig.Link->Top() + rig.Link->Height() / 2 - (area.top + area.bottom) / 2), 1);
}

// Plugging and unplugging one after another, each followed by the system's broadcast:
// the list box shows the entries newest first and keeps the chosen one chosen.
TEST(UsbDialog, ListFollowsPluggingAndUnplugging) {
  struct TStep {
    bool PlugIn;
    TDeviceSpec Device;
    std::vector<std::string> Listed;
    int Item;
    std::string Label;
  };
  const TStep steps[] = {
      {true, {PathA, L"Alpha", 2024, 10}, {"Alpha"}, 0, "WDM Internal Version: 1.02.00003"},
      {true, {PathB, L"Bravo", 2024, 20}, {"Bravo", "Alpha"}, 1, "WDM Internal Version: 1.02.00003"},
      {true, {PathC, L"Charlie", 2024, 15}, {"Charlie", "Bravo", "Alpha"}, 2, "WDM Internal Version: 1.02.00003"},
      {false, {PathB}, {"Charlie", "Alpha"}, 1, "WDM Internal Version: 1.02.00003"},
      {false, {PathA}, {"Charlie"}, 0, "WDM Internal Version: 1.02.00003"},
      {false, {PathC}, {}, -1, "WDM Internal Version: 0.00.00000"},
  };
  TLinkRig rig;
  rig.Link->Show();
  const int repaints = rig.FileBarRepaints;
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Device.Path + (step.PlugIn ? " in" : " out"));
    if (step.PlugIn) rig.Plug(step.Device);
    else rig.Driver.Unplug(step.Device.Path);
    rig.Broadcast(step.PlugIn ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE);
    EXPECT_EQ(ListedTexts(*rig.Link), step.Listed);
    EXPECT_EQ(rig.Link->ListBox_Devices->ItemIndex(), step.Item);
    EXPECT_EQ(rig.Link->SelectedDeviceIndex(), step.Item);
    EXPECT_EQ(rig.Link->Label_DrvVer->Caption(), step.Label);
    EXPECT_EQ(rig.Link->Visible(), !step.Listed.empty());
    EXPECT_EQ(rig.PanelStates.back(), !step.Listed.empty());
  }
  EXPECT_EQ(rig.FileBarRepaints, repaints + 1);  // closed once, when the last one went
}

TEST(UsbDialog, ClickingAnItemSelectsItsProgrammer) {
  TLinkRig rig({{PathA, L"Alpha", 2024, 2}, {PathB, L"Bravo", 2024, 1}});
  rig.Link->DeviceList[1].DriverVersion = 0x0005FFFF;
  rig.Link->Show();
  ClickItem(*rig.Link->ListBox_Devices, 1, false);
  rig.Pump();
  EXPECT_EQ(rig.Link->ListBox_Devices->ItemIndex(), 1);
  EXPECT_EQ(rig.Link->SelectedDeviceIndex(), 1);
  EXPECT_FALSE(rig.Link->DeviceList[0].Selected);
  EXPECT_EQ(rig.Link->Label_DrvVer->Caption(), "WDM Internal Version: 0.05.65535");
  EXPECT_TRUE(rig.Link->Visible());  // a single click only chooses
  // The chosen programmer is the one opened.
  ASSERT_TRUE(rig.Link->OpenDevice());
  EXPECT_EQ(rig.Link->DevicePath, PathB);
  rig.Link->CloseDevice();
  // A refresh keeps the choice.
  rig.Broadcast(DBT_DEVICEARRIVAL);
  EXPECT_EQ(rig.Link->ListBox_Devices->ItemIndex(), 1);
}

// A double-click picks the item and ends the dialog: a modal run returns Ok, and
// shown modeless the dialog closes as well instead of staying up with a result
// nobody reads.
TEST(UsbDialog, DoubleClickPicksAndCloses) {
  for (const bool modal : {true, false}) {
    SCOPED_TRACE(modal ? "modal" : "modeless");
    TLinkRig rig({{PathA, L"Alpha", 2024, 2}, {PathB, L"Bravo", 2024, 1}});
    if (modal) {
      rig.Link->OnShow = [&](TObject*) { ClickItem(*rig.Link->ListBox_Devices, 1, true); };
      EXPECT_EQ(rig.Link->ShowModal(), mrOk);
    } else {
      rig.Link->Show();
      ClickItem(*rig.Link->ListBox_Devices, 1, true);
      rig.Pump();
      EXPECT_EQ(rig.Link->ModalResult(), mrOk);
    }
    EXPECT_FALSE(rig.Link->Visible());
    EXPECT_EQ(rig.Link->SelectedDeviceIndex(), 1);
    EXPECT_EQ(rig.FileBarRepaints, 1);
  }
}

// Ok ends a modal run with Ok (closing the dialog from its handler would have
// turned the result into Cancel) and closes the dialog shown modeless.
TEST(UsbDialog, OkEndsTheRunWithOk) {
  TLinkRig rig({{PathA}});
  rig.Link->OnShow = [&](TObject*) { ClickControl(*rig.Link->BitBtn_Ok); };
  EXPECT_EQ(rig.Link->ShowModal(), mrOk);
  EXPECT_FALSE(rig.Link->Visible());
  EXPECT_EQ(rig.FileBarRepaints, 1);

  rig.Link->OnShow = nullptr;
  rig.Link->Show();
  ClickControl(*rig.Link->BitBtn_Ok);
  rig.Pump();
  EXPECT_FALSE(rig.Link->Visible());
  EXPECT_EQ(rig.FileBarRepaints, 2);
}

// The last programmer unplugged while the dialog is up closes it: a modal run ends
// with Cancel, the open device handle is closed under the operation.
TEST(UsbDialog, LastProgrammerGoneClosesTheDialog) {
  TLinkRig rig({{PathA}});
  ASSERT_TRUE(rig.Link->OpenDevice());
  rig.Link->OnShow = [&](TObject*) {
    rig.Driver.Unplug(PathA);
    rig.Broadcast(DBT_DEVICEREMOVECOMPLETE);
  };
  EXPECT_EQ(rig.Link->ShowModal(), mrCancel);
  EXPECT_FALSE(rig.Link->Visible());
  EXPECT_FALSE(rig.Link->IsOpen());
  EXPECT_EQ(rig.Link->DevicePath, "");
  EXPECT_EQ(rig.Driver.OpenCount(), 0);
  EXPECT_EQ(rig.Link->ListBox_Devices->Count(), 0);
  EXPECT_EQ(rig.PanelStates.back(), false);
}

TEST(UsbDialog, DriverBoxesAreOwnedByTheDialog) {
  TLinkRig rig({{PathA}});
  rig.Link->Show();
  rig.Driver.ClassDevsError = ERROR_INVALID_PARAMETER;
  rig.Driver.Unplug(PathA);
  rig.Broadcast(DBT_DEVICEREMOVECOMPLETE);
  ASSERT_EQ(rig.Boxes.Shown.size(), 1u);
  EXPECT_EQ(rig.Boxes.Shown[0].Owner, rig.Link->Handle());
  EXPECT_EQ(rig.Boxes.Shown[0].Text, "SetupDiGetClassDevs\r\n" + SystemText(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(rig.Boxes.Shown[0].Caption, "Error");
  EXPECT_EQ(rig.Boxes.Shown[0].Flags, UINT(MB_OK | MB_ICONERROR));
  EXPECT_TRUE(rig.Link->Visible());  // no refresh came: the list still holds A
  EXPECT_EQ(ListedTexts(*rig.Link), std::vector<std::string>{"Quillon USB Programmer"});
}

// An exception while a broadcast is handled goes to the application's handler, and
// the notification window goes on working.
TEST(UsbDialog, ExceptionsOfTheBroadcastReachTheApplication) {
  ResetChannels();
  InitApplication();
  TThrowingDriver driver;
  TFakeClock clock;
  TCapturedBoxes boxes;
  const auto dialog = MakeDialog(driver, clock);
  Application->ProcessMessages();
  DEV_BROADCAST_DEVICEINTERFACE_A header{sizeof header, DBT_DEVTYP_DEVICEINTERFACE, 0, {}, {0}};
  driver.Throw = true;
  SendMessageA(dialog->NotifyWindow, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"listing broke."});
  driver.Throw = false;
  driver.Plug(PathA, L"Alpha");
  SendMessageA(dialog->NotifyWindow, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&header));
  Application->ProcessMessages();
  EXPECT_EQ(ListedTexts(*dialog), std::vector<std::string>{"Alpha"});
}

// The reply wait runs on the time-out timer: it counts ticks from 0 at every read,
// gives up at the eighth, and is stopped again however the read ends.
TEST(UsbDialog, ReplyWaitRunsOnTheTimeOutTimer) {
  TLinkRig rig({{PathA}});
  for (int tick = 1; tick <= ReplyTimeoutTicks; ++tick) {
    EXPECT_FALSE(rig.Link->ReplyTimedOut) << tick;
    rig.Link->Timer_TimeOutTimer(rig.Link->Timer_TimeOut);
  }
  EXPECT_TRUE(rig.Link->ReplyTimedOut);

  ASSERT_TRUE(rig.Link->OpenDevice());
  SimProgrammer& programmer = rig.Driver.Programmer(PathA);
  struct TReadCase {
    const char* Name;
    bool Hang;
    bool Read;
  };
  for (const TReadCase& c : {TReadCase{"answered", false, true}, TReadCase{"hung", true, false}}) {
    SCOPED_TRACE(c.Name);
    if (c.Hang) {
      programmer.Firmware.HangAtPacket = programmer.Firmware.PacketsTaken + 1;
      QuickTimeOuts(*rig.Link);
    }
    ProgQueueAdd({OpTargetMode, 3}, 1, 0);
    ASSERT_TRUE(rig.Link->SendQueuedPacket(ProgChannel.SendCode));
    std::uint32_t received = 0;
    EXPECT_EQ(rig.Link->ReadPacketReply(ProgChannel.ReplyCode, received), c.Read);
    EXPECT_EQ(rig.Link->ReplyTimedOut, c.Hang);
    EXPECT_EQ(rig.Link->Timer_TimeOut->Tag >= ReplyTimeoutTicks, c.Hang);
    EXPECT_FALSE(rig.Link->Timer_TimeOut->Enabled());
    EmptyQueue(ProgChannel);
  }
  EXPECT_EQ(rig.Boxes.Texts(), std::vector<std::string>{"Device's response is timeout !"});
}

TEST(UsbDialog, DestroyingEndsTheNotifications) {
  TLinkRig rig({{PathA}});
  const HWND notifyWindow = rig.Link->NotifyWindow;
  ASSERT_TRUE(rig.Link->OpenDevice());
  rig.Link.reset();
  EXPECT_FALSE(IsWindow(notifyWindow));
  EXPECT_EQ(Form_USB, nullptr);
  EXPECT_EQ(rig.Driver.OpenCount(), 0);
}

}  // namespace
