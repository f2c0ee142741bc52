// The programmer list and the driver link over the device simulator: listing and
// merging on real WM_DEVICECHANGE messages, opening with the packet-size rule,
// the reply waits, the error box and removal under a running operation.
#include "link_rig.h"

#include "ProgState.h"
#include "ProgrammerChecks.h"
#include "SpiTransfer.h"
#include "Win32DriverPort.h"

#include <gtest/gtest.h>

#include <dbt.h>

#include <algorithm>
#include <optional>
#include <thread>

namespace {

// Keeps the list's order, so comparing the result checks the sorting as well as the contents.
std::vector<std::string> Paths(const TForm_USB& Link) {
  std::vector<std::string> paths;
  for (const TDevice& d : Link.DeviceList) paths.push_back(d.Path);
  return paths;
}

// Matches the whole path, so opens of the pipes, which add a suffix to it, do not count. Failed
// opens do.
int OpensOf(const TRigDriver& Driver, const std::string& Path) {
  const auto opened = Driver.PathsOf(TCall::Open);
  return static_cast<int>(std::count(opened.begin(), opened.end(), Path));
}

TEST(DeviceList, NoProgrammerLeavesAnEmptyHiddenListAndNothingToOpen) {
  TLinkRig rig;
  // Shown first, so that the refresh has something to hide.
  rig.Link->Show();
  rig.Broadcast(DBT_DEVICEARRIVAL);
  EXPECT_TRUE(rig.Link->ListBox_Devices->Count() == 0);
  EXPECT_EQ(rig.Link->ListBox_Devices->ItemIndex(), -1);
  EXPECT_EQ(rig.Link->Label_DrvVer->Caption(), "WDM Internal Version: 0.00.00000");
  EXPECT_FALSE(rig.Link->Visible());
  // One false comes from the refresh in the rig's constructor, the other from the broadcast.
  EXPECT_EQ(rig.PanelStates, (std::vector<bool>{false, false}));
  EXPECT_TRUE(rig.Boxes.Shown.empty());
  // Opening tells the user that no programmer is there, as a programmer that does not open.
  EXPECT_FALSE(rig.Link->OpenDevice());
  EXPECT_EQ(rig.Boxes.Texts(), std::vector<std::string>{std::string(CannotCommunicateText)});
  EXPECT_EQ(rig.Boxes.Shown[0].Caption, "Error");
}

TEST(DeviceList, FirstProgrammerIsDescribedAndSelected) {
  TLinkRig rig;
  SimProgrammer& programmer = rig.Plug({PathA, L"Quillon USB Programmer"});
  // Set after plugging but before the broadcast, because the refresh that follows opens the device
  // and reads these values.
  programmer.SecondPart = L"Rev B";
  programmer.DriverVersion = 0x0A0B000C;
  rig.Broadcast(DBT_DEVICEARRIVAL);
  ASSERT_EQ(rig.Link->DeviceList.size(), 1u);
  const TDevice& entry = rig.Link->DeviceList[0];
  EXPECT_EQ(entry.Description, "Quillon USB Programmer   - Rev B");
  EXPECT_TRUE(entry.Selected);
  double stamp = 0;
  // The expected stamp repeats the rig's defaults for a plugged device: 17 May 2024, 10:00.
  ASSERT_TRUE(TryEncodeDateTime(2024, 5, 17, 10, 0, 0, 0, stamp));
  EXPECT_DOUBLE_EQ(entry.TimeStamp, stamp);
  EXPECT_EQ(entry.DriverVersion, 0x0A0B000Cu);
  EXPECT_EQ(ListedTexts(*rig.Link), (std::vector<std::string>{"Quillon USB Programmer   - Rev B"}));
  EXPECT_EQ(rig.Link->ListBox_Devices->ItemIndex(), 0);
  EXPECT_EQ(rig.Link->Label_DrvVer->Caption(), "WDM Internal Version: 10.11.00012");
  // The rig started without devices, hence the false before the true.
  EXPECT_EQ(rig.PanelStates, (std::vector<bool>{false, true}));
  EXPECT_EQ(rig.Driver.OpenCount(), 0);  // the describing open is closed again
  EXPECT_NE(rig.Link->NotifyHandle, nullptr);
  EXPECT_TRUE(rig.Link->UnregisterNotification());
  EXPECT_EQ(rig.Link->NotifyHandle, nullptr);
}

// The top byte is the major number, the next byte the minor in two digits, and the low word the
// build in five. 0x0005FFFF splits into 0, 5 and 65535 and reads 0.05.65535.
TEST(DeviceList, DriverVersionTextPadsMinorAndBuild) {
  EXPECT_EQ(DriverVersionText(0x01020003), "WDM Internal Version: 1.02.00003");
  EXPECT_EQ(DriverVersionText(0x0A0B000C), "WDM Internal Version: 10.11.00012");
  EXPECT_EQ(DriverVersionText(0x0005FFFF), "WDM Internal Version: 0.05.65535");
  EXPECT_EQ(DriverVersionText(0xFFFFFFFF), "WDM Internal Version: 255.255.65535");
}

TEST(DeviceList, TimeStampsCountDaysFromTheEndOf1899) {
  struct TStampCase {
    int Year, Month, Day, Hour, Minute, Second, Millisecond;
    // Empty marks a date that must be refused.
    std::optional<double> Days;
  };
  // Day 0 is 30 December 1899 and the fraction is the time of day. 1 January 1900 is day 2, and 59
  // days later 1 March is day 61; 6:00 adds a quarter, giving 61.25. 1900 had no 29 February,
  // while 2024 had one. The other refused rows each step just outside a range, such as hour 24 or
  // millisecond 1000.
  const TStampCase cases[] = {
      {1899, 12, 30, 0, 0, 0, 0, 0.0},           {2000, 1, 1, 12, 0, 0, 0, 36526.5},
      {2024, 2, 29, 0, 0, 0, 0, 45351.0},        {1900, 3, 1, 6, 0, 0, 0, 61.25},
      {2023, 2, 29, 0, 0, 0, 0, std::nullopt},   {1900, 2, 29, 0, 0, 0, 0, std::nullopt},
      {2024, 13, 1, 0, 0, 0, 0, std::nullopt},   {2024, 5, 17, 24, 0, 0, 0, std::nullopt},
      {2024, 5, 17, 10, 60, 0, 0, std::nullopt}, {2024, 5, 17, 10, 0, 0, 1000, std::nullopt},
      {0, 1, 1, 0, 0, 0, 0, std::nullopt},
  };
  for (const TStampCase& c : cases) {
    double days = -1;
    const bool valid = TryEncodeDateTime(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second, c.Millisecond, days);
    EXPECT_EQ(valid, c.Days.has_value()) << c.Year << "-" << c.Month << "-" << c.Day;
    if (c.Days) {
      EXPECT_DOUBLE_EQ(days, *c.Days) << c.Year << "-" << c.Month << "-" << c.Day;
    }
  }
}

// A new arrival goes to the top, but the selection stays with the entry that had it, so the
// selected row moves from 0 to 1.
TEST(DeviceList, SecondArrivalListsNewestFirstAndKeepsTheFirstSelectedUnqueried) {
  TLinkRig rig({{PathA, L"First", 2024, 0}});
  rig.Plug({PathB, L"Second", 2024, 5});
  rig.Broadcast(DBT_DEVICEARRIVAL);

  EXPECT_EQ(Paths(*rig.Link), (std::vector<std::string>{PathB, PathA}));
  EXPECT_EQ(ListedTexts(*rig.Link), (std::vector<std::string>{"Second", "First"}));
  EXPECT_EQ(rig.Link->ListBox_Devices->ItemIndex(), 1);
  EXPECT_TRUE(rig.Link->DeviceList[1].Selected);
  EXPECT_FALSE(rig.Link->DeviceList[0].Selected);
  // The second refresh finds A already described and does not open it again. Pipe opens are not in
  // this count.
  EXPECT_EQ(OpensOf(rig.Driver, PathA), 1);  // described once, at the first refresh

  // The next refresh orders by the devices' own stamps: B (10:05) stays ahead of A (10:00).
  rig.Broadcast(DBT_DEVICEARRIVAL);
  EXPECT_EQ(Paths(*rig.Link), (std::vector<std::string>{PathB, PathA}));
  EXPECT_EQ(rig.PanelStates.back(), true);
}

// A new entry is sorted with the clock's date, day 46000, which beats A's stamp near day 45429.
// Describing B then gives it its own 2023 stamp, and the next refresh sorts it behind A.
TEST(DeviceList, OlderStampedArrivalMovesBehindOnTheNextRefresh) {
  TLinkRig rig({{PathA, L"First", 2024, 30}});
  rig.Plug({PathB, L"Second", 2023, 0});
  rig.Broadcast(DBT_DEVICEARRIVAL);
  EXPECT_EQ(Paths(*rig.Link), (std::vector<std::string>{PathB, PathA}));  // "now" was newest
  rig.Broadcast(DBT_DEVICEARRIVAL);
  EXPECT_EQ(Paths(*rig.Link), (std::vector<std::string>{PathA, PathB}));
  EXPECT_EQ(rig.Link->ListBox_Devices->ItemIndex(), 0);  // the selection follows its entry
}

TEST(DeviceList, TwoNeighboursVanishingAtOnceAreBothDropped) {
  TLinkRig rig({{PathA, L"A", 2024, 3}, {PathB, L"B", 2024, 2}, {PathC, L"C", 2024, 1}});
  // By this second refresh the entries carry their devices' stamps, so minutes 3, 2 and 1 give the
  // order A, B, C.
  rig.Broadcast(DBT_DEVICEARRIVAL);
  ASSERT_EQ(Paths(*rig.Link), (std::vector<std::string>{PathA, PathB, PathC}));
  // Both go before a single refresh. A loop that stepped on after erasing A would skip B, which
  // has moved into A's place.
  rig.Driver.Unplug(PathA);
  rig.Driver.Unplug(PathB);
  rig.Broadcast(DBT_DEVICEREMOVECOMPLETE);
  EXPECT_EQ(Paths(*rig.Link), (std::vector<std::string>{PathC}));
  // The flag in the list and the row in the list box are separate state, and both must point at
  // the entry that is left.
  EXPECT_TRUE(rig.Link->DeviceList[0].Selected);
  EXPECT_EQ(rig.Link->ListBox_Devices->ItemIndex(), 0);
}

TEST(DeviceList, OnlyInterfaceArrivalAndRemovalRefresh) {
  TLinkRig rig({{PathA}});
  const int listings = rig.Driver.Listings;
  // Three messages that must not refresh: an arrival of another device type, an event other than
  // arrival or removal, and a removal whose header pointer is null.
  DEV_BROADCAST_HDR volume{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_VOLUME, 0};
  SendMessageA(rig.Link->NotifyWindow, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
  SendMessageA(rig.Link->NotifyWindow, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
  SendMessageA(rig.Link->NotifyWindow, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0);
  // A refresh is posted rather than run at once, so the count would prove nothing before the queue
  // has been pumped.
  rig.Pump();
  EXPECT_EQ(rig.Driver.Listings, listings);
  rig.Broadcast(DBT_DEVICEREMOVECOMPLETE);
  EXPECT_EQ(rig.Driver.Listings, listings + 1);
}

TEST(DeviceList, FailedListingShowsItsBoxAndKeepsTheList) {
  TLinkRig rig({{PathA}});
  rig.Driver.ClassDevsError = ERROR_INVALID_PARAMETER;
  // The device is really gone, so an entry that survives shows that a failed listing is not taken
  // for an empty one.
  rig.Driver.Unplug(PathA);
  rig.Broadcast(DBT_DEVICEREMOVECOMPLETE);
  EXPECT_EQ(Paths(*rig.Link), (std::vector<std::string>{PathA}));
  ASSERT_EQ(rig.Boxes.Shown.size(), 1u);
  EXPECT_EQ(rig.Boxes.Shown[0].Text, "SetupDiGetClassDevs\r\n" + SystemText(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(rig.Boxes.Shown[0].Caption, "Error");
  EXPECT_EQ(rig.Boxes.Shown[0].Flags, UINT(MB_OK | MB_ICONERROR));
}

TEST(DeviceList, UnreadableDeviceStaysUndescribedAndIsAskedAgain) {
  TLinkRig rig;
  SimProgrammer& programmer = rig.Plug({PathA});
  programmer.TimeStamp = {2024, 2, 30, 10, 0, 0, 0, 0};  // no such day: the entry keeps its own stamp
  // The error applies to opening the device itself, which is how a refresh reads the description.
  programmer.OpenError[static_cast<int>(SimHandleKind::Control)] = ERROR_ACCESS_DENIED;
  rig.Broadcast(DBT_DEVICEARRIVAL);
  EXPECT_EQ(rig.Link->DeviceList.at(0).Description, "");
  EXPECT_EQ(ListedTexts(*rig.Link), (std::vector<std::string>{""}));
  // Clears the errors of all handle kinds. The entry still has no description, so the next refresh
  // opens the device again.
  programmer.OpenError = {};
  rig.Broadcast(DBT_DEVICEARRIVAL);
  EXPECT_EQ(rig.Link->DeviceList.at(0).Description, "Quillon USB Programmer");
  // Even after a good read the impossible date, 30 February, is not taken over, and the stamp from
  // the fake clock stays.
  EXPECT_DOUBLE_EQ(rig.Link->DeviceList.at(0).TimeStamp, rig.Clock.Date);
  EXPECT_TRUE(rig.Boxes.Shown.empty());
}

TEST(DeviceList, ClickAndDoubleClickSelectTheClickedEntry) {
  TLinkRig rig({{PathA, L"A", 2024, 2}, {PathB, L"B", 2024, 1}});
  // A version planted in this entry alone shows that the label follows the clicked entry. A
  // refresh would not be needed for it.
  rig.Link->DeviceList[1].DriverVersion = 0x0005FFFF;
  rig.Link->ListBox_Devices->SetItemIndex(1);
  rig.Link->ListBox_DevicesClick(nullptr);
  EXPECT_EQ(rig.Link->SelectedDeviceIndex(), 1);
  EXPECT_FALSE(rig.Link->DeviceList[0].Selected);
  EXPECT_EQ(rig.Link->Label_DrvVer->Caption(), "WDM Internal Version: 0.05.65535");
  EXPECT_EQ(rig.Link->ModalResult(), mrNone);
  // With no row chosen, a double click clears the selection, leaves the version label as it was
  // and does not close the dialog.
  rig.Link->ListBox_Devices->SetItemIndex(-1);
  rig.Link->ListBox_DevicesDblClick(nullptr);
  EXPECT_EQ(rig.Link->SelectedDeviceIndex(), -1);
  EXPECT_EQ(rig.Link->Label_DrvVer->Caption(), "WDM Internal Version: 0.05.65535");
  EXPECT_EQ(rig.Link->ModalResult(), mrNone);
  rig.Link->ListBox_Devices->SetItemIndex(0);
  rig.Link->ListBox_DevicesDblClick(nullptr);
  EXPECT_EQ(rig.Link->ModalResult(), mrOk);
}

// A device description and the packet size that an open must derive from it.
struct TPacketSizeCase {
  const wchar_t* Description;
  std::uint32_t PacketSize;
};

class OpenPacketSize : public testing::TestWithParam<TPacketSizeCase> {};

TEST_P(OpenPacketSize, FollowsTheFirst21CharactersAtEveryOpen) {
  TLinkRig rig({{PathA, GetParam().Description}});
  ASSERT_TRUE(rig.Link->OpenDevice());
  EXPECT_EQ(rig.Link->PacketSize, GetParam().PacketSize);
  // The frame of a transfer goes out in one packet of that size, and the firmware takes it.
  const std::uint8_t frame[] = {0xAA, 0x55, 0xAC, 0x53};
  ASSERT_TRUE(SpiTransfer(frame, 4, 1, 1, 4, 0));
  ASSERT_EQ(rig.Driver.Written().size(), 1u);
  EXPECT_EQ(rig.Driver.Written()[0].size(), GetParam().PacketSize);
  // The first 32 is set by the open. The transfer then raises the size to the packet size and puts
  // it back to 32, twice.
  EXPECT_EQ(rig.Driver.ControlValues(FnTransferSize),
            (std::vector<std::uint32_t>{32, GetParam().PacketSize, 32, GetParam().PacketSize, 32}));
}

INSTANTIATE_TEST_SUITE_P(
    AroundTheSmallPacketFirmware, OpenPacketSize,
    testing::Values(TPacketSizeCase{L"VORTEQ Firmware v1.20", 256}, TPacketSizeCase{L"VORTEQ Firmware v1.20b", 256},
                    TPacketSizeCase{L"VORTEQ Firmware v1.21", 256}, TPacketSizeCase{L"VORTEQ Firmware v2", 256},
                    TPacketSizeCase{L"VORTEQ Firmware v1.2", 512}, TPacketSizeCase{L"VORTEQ Firmware v1.19", 512},
                    TPacketSizeCase{L"VORTEQ", 512}, TPacketSizeCase{L"", 512},
                    TPacketSizeCase{L"Quillon USB Programmer", 512}));

TEST(OpenDevice, OpensDeviceAndPipesThenSetsTheDriverTimesAndIdleSize) {
  TLinkRig rig({{PathA}});
  // The first refresh has already opened the device to describe it, and those calls must not mix
  // with the ones checked here.
  rig.Driver.ClearLogs();
  const double before = rig.Clock.Now;
  ASSERT_TRUE(rig.Link->OpenDevice());
  EXPECT_EQ(rig.Link->DevicePath, PathA);
  EXPECT_EQ(rig.Driver.PathsOf(TCall::Open), (std::vector<std::string>{PathA, PathA + "\\PIPE04", PathA + "\\PIPE05"}));
  EXPECT_EQ(rig.Driver.ControlValues(FnTimeTenths), std::vector<std::uint32_t>{0});
  EXPECT_EQ(rig.Driver.ControlValues(FnTimeMs), std::vector<std::uint32_t>{0});
  EXPECT_EQ(rig.Driver.ControlValues(FnTransferSize), std::vector<std::uint32_t>{32});
  // The fake clock moves on when the program waits, so the settling time is checked without really
  // passing.
  EXPECT_GE(rig.Clock.Now - before, DeviceSettleSeconds);
  EXPECT_EQ(rig.Driver.OpenCount(), 3);
  EXPECT_EQ(rig.Driver.WideOpens, 0);

  // A nested level keeps the open link (the driver grants no second open).
  ASSERT_TRUE(rig.Link->OpenDevice());
  EXPECT_EQ(rig.Driver.OpenCount(), 3);
  EXPECT_EQ(rig.Driver.PathsOf(TCall::Open).size(), 3u);

  rig.Driver.ClearLogs();
  // Opens are not counted: this one close ends the link although OpenDevice was called twice.
  rig.Link->CloseDevice();
  // Handles are closed in the reverse order of opening, the device last.
  EXPECT_EQ(rig.Driver.PathsOf(TCall::Close),
            (std::vector<std::string>{PathA + "\\PIPE05", PathA + "\\PIPE04", PathA}));
  EXPECT_FALSE(rig.Link->IsOpen());
  EXPECT_EQ(rig.Link->DevicePath, "");
  EXPECT_EQ(rig.Driver.OpenCount(), 0);
  EXPECT_TRUE(rig.Boxes.Shown.empty());
}

TEST(OpenDevice, ThirtyTwoBitProcessOnSixtyFourBitWindowsOpensWide) {
  TLinkRig rig({{PathA}});
  // Set after the rig's first refresh, so the describing open was a narrow one and the count of 3
  // below is the device and its two pipes.
  rig.Driver.Wow64 = TRUE;
  ASSERT_TRUE(rig.Link->OpenDevice());
  EXPECT_EQ(rig.Driver.WideOpens, 3);
  EXPECT_EQ(rig.Driver.OpenCount(), 3);
}

TEST(OpenDevice, MissingIsWow64ProcessMeansNoWow) {
  TLinkRig rig({{PathA}});
  rig.Driver.Wow64Available = false;
  // The simulator would answer yes, so the false below can come only from the function being
  // absent.
  rig.Driver.Wow64 = TRUE;
  EXPECT_FALSE(rig.Link->IsWow64());
  rig.Driver.Wow64Available = true;
  EXPECT_TRUE(rig.Link->IsWow64());
}

// The exception leaves the dialog's creation, so the parts are built by hand instead of through a
// rig.
TEST(OpenDevice, FailingIsWow64ProcessRaisesAtCreation) {
  TRigDriver driver;
  TFakeClock clock;
  TCapturedBoxes boxes;
  driver.Wow64Error = ERROR_INVALID_HANDLE;
  try {
    MakeDialog(driver, clock);
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "IsWow64: bad process handle");
  }
  // The global pointer must not be left pointing at a dialog whose creation failed.
  EXPECT_EQ(Form_USB, nullptr);
}

// Which open is made to fail, and the digit that the box adds to its text for it.
struct TOpenFailure {
  SimHandleKind Kind;
  char Digit;
};

class OpenFailure : public testing::TestWithParam<TOpenFailure> {};

// The later the failure, the more there is to undo: for digit 3 the device and the write pipe are
// already open when the read pipe fails.
TEST_P(OpenFailure, NamesTheFailedOpenAndClosesWhatWasOpened) {
  TLinkRig rig({{PathA}});
  rig.Driver.Programmer(PathA).OpenError[static_cast<int>(GetParam().Kind)] = ERROR_FILE_NOT_FOUND;
  EXPECT_FALSE(rig.Link->OpenDevice());
  ASSERT_EQ(rig.Boxes.Shown.size(), 1u);
  EXPECT_EQ(rig.Boxes.Shown[0].Text,
            "Can not communicate with hardware !\r\n\r\nPlease ensure that device is attached to USB bus\r\n"
            "and that the drivers are correctly installed." +
                std::string(1, GetParam().Digit) + "\r\n" + SystemText(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(rig.Boxes.Shown[0].Caption, "Error");
  EXPECT_EQ(rig.Driver.OpenCount(), 0);
  EXPECT_FALSE(rig.Link->IsOpen());
  EXPECT_EQ(rig.Link->WritePipe, nullptr);
  EXPECT_EQ(rig.Link->ReadPipe, nullptr);
  EXPECT_EQ(rig.Link->DevicePath, "");
}

INSTANTIATE_TEST_SUITE_P(EachHandle, OpenFailure,
                         testing::Values(TOpenFailure{SimHandleKind::Control, '1'},
                                         TOpenFailure{SimHandleKind::WritePipe, '2'},
                                         TOpenFailure{SimHandleKind::ReadPipe, '3'}));

class OpenControlFailure : public testing::TestWithParam<std::uint32_t> {};

// The parameter is the driver function that fails. All three handles are open by the time the
// settings are sent, so each case must close them all, and one box is shown, not a second about
// communication.
TEST_P(OpenControlFailure, ClosesEverythingAfterTheDriverBox) {
  TLinkRig rig({{PathA}});
  rig.Driver.Programmer(PathA).FunctionError[GetParam()] = ERROR_GEN_FAILURE;
  EXPECT_FALSE(rig.Link->OpenDevice());
  EXPECT_EQ(rig.Boxes.Texts(),
            std::vector<std::string>{"Error in call to Device driver\r\n" + SystemText(ERROR_GEN_FAILURE)});
  EXPECT_EQ(rig.Driver.OpenCount(), 0);
  EXPECT_FALSE(rig.Link->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(EachSetting, OpenControlFailure, testing::Values(FnTimeTenths, FnTimeMs, FnTransferSize));

TEST(DriverError, LastErrorZeroShowsTheTextAlone) {
  TLinkRig rig;
  // The box takes its system text from the thread's last error, so it is set directly before each
  // call.
  SetLastError(0);
  rig.Link->ShowDriverError("Something");
  SetLastError(ERROR_ACCESS_DENIED);
  rig.Link->ShowDriverError("Something");
  EXPECT_EQ(rig.Boxes.Texts(),
            (std::vector<std::string>{"Something", "Something\r\n" + SystemText(ERROR_ACCESS_DENIED)}));
  // Guards the comparison above, which would mean little if the system had no text for this code.
  EXPECT_FALSE(SystemText(ERROR_ACCESS_DENIED).empty());
}

TEST(DriverSettings, ValuesAreRoundedToTenthsAndMilliseconds) {
  TLinkRig rig({{PathA}});
  ASSERT_TRUE(rig.Link->OpenDevice());
  // Drops the values that the open itself has sent, so that each list below holds one entry.
  rig.Driver.ClearLogs();
  // 1.26 s is 12.6 tenths and 0.0126 s is 12.6 ms. Both must reach the driver as 13, where cutting
  // off would give 12.
  EXPECT_TRUE(rig.Link->SetDriverTimeTenths(1.26));
  EXPECT_TRUE(rig.Link->SetDriverTimeMs(0.0126));
  EXPECT_TRUE(rig.Link->SetTransferSize(512));
  EXPECT_EQ(rig.Driver.ControlValues(FnTimeTenths), std::vector<std::uint32_t>{13});
  EXPECT_EQ(rig.Driver.ControlValues(FnTimeMs), std::vector<std::uint32_t>{13});
  EXPECT_EQ(rig.Driver.ControlValues(FnTransferSize), std::vector<std::uint32_t>{512});
}

TEST(WaitSeconds, ZeroStillDispatchesWhatIsQueued) {
  TLinkRig rig;
  rig.Link->Show();
  // A posted message waits until something pumps the queue, so the dialog is hidden only if the
  // zero wait still does that.
  PostMessageA(rig.Link->Handle(), WM_REFRESH_VIEW, 0, 0);
  rig.Link->WaitSeconds(0);
  EXPECT_FALSE(rig.Link->Visible());  // the empty list's refresh hid the dialog
}

// A reply of 5 expected bytes that the driver hands over as 3 + 3: six one-byte
// answers queued with a reply length of 5.
class SplitReply : public testing::TestWithParam<DWORD> {};

// Platform 1 asks for 32 bytes and accepts the reply once 3 + 3 = 6 covers the expected 5.
// Platform 2 asks for 5, and chunks of 3 never add up to exactly that, so its wait runs into the
// time-out.
TEST_P(SplitReply, NtWaitsForExactlyTheLengthWhile9xTakesWhatCovers) {
  TLinkRig rig({{PathA}}, GetParam());
  ASSERT_TRUE(rig.Link->OpenDevice());
  rig.Driver.Programmer(PathA).ReplyChunk = 3;
  if (GetParam() == 2) QuickTimeOuts(*rig.Link);  // that variant waits for the whole reply at once
  ProgQueueAdd({OpClockDivider, 1, OpClockDivider, 2, OpSettle, 3, OpClockDivider, 4, OpSettle, 5, OpTargetMode, 2}, 5,
               0);
  // Sends and reads in separate steps instead of through ProgQueueRun, so that the result and the
  // received count can be checked directly.
  ASSERT_TRUE(rig.Link->SendQueuedPacket(ProgChannel.SendCode));
  std::uint32_t received = 0;
  const bool read = rig.Link->ReadPacketReply(ProgChannel.ReplyCode, received);
  EXPECT_EQ(rig.Driver.Asked(TCall::Control, FnProgReply).front(), GetParam() == 2 ? 5u : 32u);
  if (GetParam() == 2) {
    EXPECT_FALSE(read);
    EXPECT_TRUE(rig.Link->ReplyTimedOut);
    EXPECT_EQ(rig.Boxes.Texts(), std::vector<std::string>{"Device's response is timeout !"});
    // The time-out also drops the queued commands.
    EXPECT_EQ(ProgChannel.Count, 0);
  } else {
    EXPECT_TRUE(read);
    EXPECT_EQ(received, 5u);
    // The channel keeps the size of the last chunk, while the caller's count above reports the
    // expected length.
    EXPECT_EQ(ProgChannel.Received, 3u);
    EXPECT_TRUE(rig.Boxes.Shown.empty());
    EXPECT_EQ(ProgChannel.Reply[5], 0x00);  // the sixth answer came along
    EXPECT_EQ(ProgChannel.Reply[6], 0xFF);
    EmptyQueue(ProgChannel);
  }
}

INSTANTIATE_TEST_SUITE_P(BothPlatforms, SplitReply, testing::Values(DWORD{1}, DWORD{2}));

TEST(ReplyWait, NinetyFiveAsksInChunksOf32AndNtForTheWholeReply) {
  for (const DWORD platform : {DWORD{1}, DWORD{2}}) {
    TLinkRig rig({{PathA}}, platform);
    ASSERT_TRUE(rig.Link->OpenDevice());
    rig.Driver.Programmer(PathA).ReplyLateReads = 3;  // the firmware takes a while
    // Removes the calls made by the refresh and the open, so that the list below starts at the
    // first reply call.
    rig.Driver.ClearLogs();
    ProgQueueAdd({OpFirmware, FirmwareNameQuery}, 28, 0);
    ASSERT_TRUE(ProgQueueRun());
    // Three calls come back without the reply and the fourth brings it, so there are four equal
    // entries, of 32 or of 28 bytes by platform.
    EXPECT_EQ(rig.Driver.Asked(TCall::Control, FnProgReply), std::vector<std::uint32_t>(4, platform == 1 ? 32u : 28u));
    EXPECT_EQ(FirmwareNameText(), "Quillon prog - 8051");
  }
}

TEST(ReplyWait, UnknownPlatformReadsNothing) {
  // Platform 3 is neither of the two values that the reply wait knows.
  TLinkRig rig({{PathA}}, 3);
  ASSERT_TRUE(rig.Link->OpenDevice());
  ProgQueueAdd({OpTargetMode, 3}, 1, 0);
  ASSERT_TRUE(rig.Link->SendQueuedPacket(ProgChannel.SendCode));
  // Cleared after the send, so that a single driver call made by the read would show.
  rig.Driver.ClearLogs();
  std::uint32_t received = 7;
  EXPECT_FALSE(rig.Link->ReadPacketReply(ProgChannel.ReplyCode, received));
  EXPECT_TRUE(rig.Driver.Calls.empty());
  EXPECT_TRUE(rig.Boxes.Shown.empty());
  // The run does not walk a packet whose reply never came, and drops the queue.
  ProgQueueAdd({OpTargetMode, 3}, 1, 0);
  // A marker value: if the run evaluated a reply that never came, it would be overwritten.
  CommandStatus = 0x5A;
  EXPECT_FALSE(ProgQueueRun());
  EXPECT_EQ(CommandStatus, 0x5A);
  EXPECT_EQ(ProgChannel.Count, 0);
}

TEST(ReplyWait, FailingReplyCallShowsTheDriverBox) {
  TLinkRig rig({{PathA}});
  ASSERT_TRUE(rig.Link->OpenDevice());
  // Fails the reply call alone, so the packet is still sent and the error comes from the wait.
  rig.Driver.Programmer(PathA).FunctionError[FnProgReply] = ERROR_GEN_FAILURE;
  ProgQueueAdd({OpTargetMode, 3}, 1, 0);
  EXPECT_FALSE(ProgQueueRun());
  EXPECT_EQ(rig.Boxes.Texts(),
            std::vector<std::string>{"Error in call to Device driver\r\n" + SystemText(ERROR_GEN_FAILURE)});
}

// The real clock: a reply that never comes ends after 2 s, a short bulk answer
// after 1 s, and an open waits 0.2 s.
TEST(RealClock, TimeOutsAndSettling) {
  // The rig brings a fake clock and a slowed time-out, so this test builds its parts itself and
  // has to clear the shared channels first.
  ResetChannels();
  TRigDriver driver;
  TSystemClock clock;
  TCapturedBoxes boxes;
  SimProgrammer& programmer = driver.Plug(PathA, L"Quillon USB Programmer");
  const auto link = MakeDialog(driver, clock);
  // Runs the posted first refresh, without which the list would be empty and there would be
  // nothing to open.
  link->PumpMessages();
  double start = clock.Seconds();
  ASSERT_TRUE(link->OpenDevice());
  EXPECT_GE(clock.Seconds() - start, 0.2);

  // An execute packet without a setup: refused, and with no answer bytes at all.
  ReplyData.fill(0x5A);
  ProgQueueAdd({OpFrameExecute, 4, 0, 0}, 1, 4);
  start = clock.Seconds();
  EXPECT_FALSE(ProgQueueRun());
  EXPECT_GE(clock.Seconds() - start, 1.0);
  EXPECT_EQ(ReplyData[0], 0x5A);
  // A missing bulk answer ends without a box, unlike the missing reply below.
  EXPECT_TRUE(boxes.Shown.empty());

  // Counted from the packets taken so far, so the firmware hangs at the very next one whatever was
  // sent before.
  programmer.Firmware.HangAtPacket = programmer.Firmware.PacketsTaken + 1;
  ProgQueueAdd({OpTargetMode, 3}, 1, 0);
  start = clock.Seconds();
  EXPECT_FALSE(ProgQueueRun());
  const double waited = clock.Seconds() - start;
  EXPECT_GE(waited, 2.0);
  EXPECT_LT(waited, 60.0);  // only that it ends: a loaded machine delays the timer's ticks
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Device's response is timeout !"});
}

// The shipped program's port on a machine without the programmer's driver.
TEST(Win32Port, NoDriverListsNothingAndControlCallsFailWithTheSystemsText) {
  // The rig is tied to the simulator, so the real port needs its own setup.
  ResetChannels();
  TWin32DriverPort port;
  TSystemClock clock;
  TCapturedBoxes boxes;
  const auto link = MakeDialog(port, clock);
  link->PumpMessages();
  EXPECT_TRUE(link->DeviceList.empty());
  EXPECT_EQ(link->Label_DrvVer->Caption(), "WDM Internal Version: 0.00.00000");
  EXPECT_FALSE(link->IsWow64());  // a 64-bit process
  // The list is empty, so this fails with the communication box, the first of the two expected
  // below.
  EXPECT_FALSE(link->OpenDevice());
  // No link is open, so the control call has no valid handle and the system's error for that ends
  // up in the box.
  EXPECT_FALSE(link->SetTransferSize(32));
  EXPECT_EQ(boxes.Texts(),
            (std::vector<std::string>{std::string(CannotCommunicateText),
                                      "Error in call to Device driver\r\n" + SystemText(ERROR_INVALID_HANDLE)}));
}

TEST(Removal, RefreshWithoutTheOpenProgrammerClosesAllThreeHandles) {
  TLinkRig rig({{PathA, L"A", 2024, 2}, {PathB, L"B", 2024, 1}});
  ASSERT_TRUE(rig.Link->OpenDevice());
  // Makes sure that the programmer unplugged below is the one the link holds open.
  ASSERT_EQ(rig.Link->DevicePath, PathA);
  rig.Link->Show();
  rig.Driver.Unplug(PathA);
  rig.Broadcast(DBT_DEVICEREMOVECOMPLETE);
  // The refresh itself must close the handles, as nothing here calls CloseDevice before this
  // check.
  EXPECT_EQ(rig.Driver.OpenCount(), 0);
  EXPECT_FALSE(rig.Link->IsOpen());
  EXPECT_EQ(rig.Link->WritePipe, nullptr);
  EXPECT_EQ(rig.Link->ReadPipe, nullptr);
  EXPECT_TRUE(rig.Link->Visible());  // B is still listed
  rig.Driver.Unplug(PathB);
  rig.Broadcast(DBT_DEVICEREMOVECOMPLETE);
  EXPECT_FALSE(rig.Link->Visible());
  // The panel is switched off once the last programmer is gone, not when the first one goes.
  EXPECT_EQ(rig.PanelStates.back(), false);
  rig.Driver.ClearLogs();
  rig.Link->CloseDevice();  // the chip form's last leave finds nothing left to close
  EXPECT_TRUE(rig.Driver.PathsOf(TCall::Close).empty());
  EXPECT_TRUE(rig.Boxes.Shown.empty());
}

// The system's removal broadcast arrives from outside while the transfer waits
// for its execute reply; it is handled when the wait pumps messages.
TEST(Removal, UnpluggingDuringATransferEndsItCleanly) {
  TLinkRig rig({{PathA}});
  ASSERT_TRUE(rig.Link->OpenDevice());
  std::thread broadcaster;
  // Static, so that the thread can use it without a capture and it stays valid for as long as the
  // message is under way.
  static DEV_BROADCAST_DEVICEINTERFACE_A header{sizeof header, DBT_DEVTYP_DEVICEINTERFACE, 0, {}, {0}};
  rig.Driver.OnReplyCall = [&] {
    // The hook runs after each reply call, but the unplugging and the broadcast must happen once.
    if (broadcaster.joinable()) return;
    rig.Driver.Unplug(PathA);
    const HWND window = rig.Link->NotifyWindow;
    // A message sent from another thread is handled only when this thread looks at its messages.
    // The loop below holds the driver call until the message is pending, so that the wait's next
    // pump is sure to find it.
    broadcaster = std::thread([window] {
      SendMessageA(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&header));
    });
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) Sleep(1);
  };
  const std::uint8_t frame[] = {0xAA, 0x55, 0xAC, 0x53};
  TransferStatus = 0;
  EXPECT_FALSE(SpiTransfer(frame, 4, 1, 1, 4, 0));
  // Must come before the join: the broadcaster is blocked in SendMessage until this thread handles
  // the message, so joining first could wait forever.
  rig.Pump();
  broadcaster.join();
  // The transfer must leave this shared flag set, besides returning false and showing its own box.
  EXPECT_TRUE(AbortRequested);
  EXPECT_EQ(rig.Boxes.Texts(), std::vector<std::string>{"USB Transfer error !"});
  EXPECT_EQ(rig.Driver.OpenCount(), 0);
  EXPECT_FALSE(rig.Link->IsOpen());
  EXPECT_EQ(rig.Driver.Written().size(), 1u);  // no try after the link went
  EXPECT_TRUE(rig.Link->ListBox_Devices->Count() == 0);
}

}  // namespace
