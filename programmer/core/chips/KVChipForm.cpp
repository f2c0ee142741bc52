// The chip-form frame's life cycle: making, docking, showing and closing the form, the
// Escape hook, the buffer operations and the lock and fuse encodings. Programming mode is
// in KVProgMode.cpp, the walks over the memories in KVWalks.cpp.
#include "KVChipForm.h"

#include "ExtCtrls.h"
#include "KsqGlowButton.h"
#include "KsqGroupBox.h"
#include "KsqOfficeCheckBox.h"
#include "KsqPanel.h"
#include "PrivateMessages.h"
#include "Spin.h"
#include "Streaming.h"
#include "ZqFormPlacement.h"

#include <algorithm>
#include <memory>

TChipFormHost* ChipFormHost = nullptr;

CLASSLIB_IMPLEMENT(TKVChipForm)

namespace {

// The classes of the chip forms' stored descriptions beyond the standard ones.
const bool registered =
    (RegisterClasses({TKsqPanel::StaticClass(), TKsqGroupBox::StaticClass(), TKsqOfficeCheckBox::StaticClass(),
                      TKsqGlowButton::StaticClass(), TZqFormStorage::StaticClass()}),
     true);

// The names the chip forms' stored descriptions give the main window's components.
struct THostComponent {
  const char* Name;
  TComponent* (TChipFormHost::*Get)();
};
constexpr THostComponent HostComponents[] = {
    {"Form_MAIN.KsqPanelStyler1", &TChipFormHost::PanelStyler},
    {"Form_MAIN.ZqAppIniFileStorage", &TChipFormHost::IniStore},
};

TChipFormHost& RequiredHost() {
  if (!ChipFormHost) throw EInvalidOperation("a chip form is made without its host");
  return *ChipFormHost;
}

// While the form reads its description, the main window's components resolve through the
// host; other roots' names go to the resolver in place before.
TKVChipForm* CreateHosted(const TKVChipUnit& Unit, TChipFormHost& Host) {
  const auto previous = TReader::FindGlobalComponent;
  TScopeGuard restore([&] { TReader::FindGlobalComponent = previous; });
  TReader::FindGlobalComponent = [&Host, previous](const std::string& Name) -> TComponent* {
    for (const THostComponent& c : HostComponents)
      if (SameText(Name, c.Name)) return (Host.*c.Get)();
    return previous ? previous(Name) : nullptr;
  };
  return Unit.Create(Application);
}

// The controls a fuse field can be.
bool IsFuseControl(TComponent* Control) {
  return dynamic_cast<TComboBox*>(Control) || dynamic_cast<TSpinEdit*>(Control) ||
         dynamic_cast<TKsqOfficeCheckBox*>(Control);
}

constexpr std::uint32_t LowBits(unsigned Count) { return Count >= 32 ? 0xFFFFFFFFu : (1u << Count) - 1; }

std::uint32_t FieldMask(const TKVFuseField& Field) { return LowBits(Field.Width) << Field.Bit; }

}  // namespace

TChipConstants MemberConstants(const TKVFamily& Family, std::string_view ChipName) {
  const auto member = std::find_if(Family.Members.begin(), Family.Members.end(),
                                   [&](const TKVMember& m) { return ChipName == m.ChipName; });
  if (member == Family.Members.end()) throw EInvalidOperation("no family row for " + std::string(ChipName));
  TChipConstants constants;
  constants.CodeSize = member->CodeSize;
  constants.DataSize = member->DataSize;
  constants.ChipName = member->ChipName;
  return constants;
}

void ShowChipForm(const TKVChipUnit& Unit) {
  TChipFormHost& host = RequiredHost();
  if (Unit.Form && Unit.Form->Busy()) return;
  // The unit's earlier form goes (reopening stacks none); its Shown mark stays with the unit.
  delete Unit.Form;
  TKVChipForm* form = CreateHosted(Unit, host);
  CurrentChipForm = form;
  form->Show();
  host.SetStatusPanelText(0, " Device: " + host.ChipComboText());
  host.ShowProgress();
}

TKVChipForm::TKVChipForm(TComponent* Owner, const TKVChipUnit& Unit) : TKVForm(Owner), unit_(Unit) {
  unit_.Form = this;
}

TKVChipForm::~TKVChipForm() {
  if (unit_.Form == this) unit_.Form = nullptr;
  if (CurrentChipForm == this) CurrentChipForm = nullptr;
}

void TKVChipForm::Publish(TPublisher<TKVChipForm>& p) {
  p.Field("KsqPanel1", &TKVChipForm::KsqPanel1);
  p.Field("Label_ProgMemSize", &TKVChipForm::Label_ProgMemSize);
  p.Field("Label_EEPROMSize", &TKVChipForm::Label_EEPROMSize);
  p.Field("Label_DevStatus", &TKVChipForm::Label_DevStatus);
  p.Field("Label_DevType", &TKVChipForm::Label_DevType);
  p.Field("GroupBox_LOCK", &TKVChipForm::GroupBox_LOCK);
  p.Field("ComboBox_LB", &TKVChipForm::ComboBox_LB);
  p.Field("Label_LockHint", &TKVChipForm::Label_LockHint);
  p.Field("GroupBox_FUSE", &TKVChipForm::GroupBox_FUSE);
  p.Field("ApplicationEvents", &TKVChipForm::ApplicationEvents);
  p.Field("ZqFormStorage", &TKVChipForm::ZqFormStorage);
  p.Method("FormCreate", &TKVChipForm::FormCreate);
  p.Method("FormShow", &TKVChipForm::FormShow);
  p.Method("FormClose", &TKVChipForm::FormClose);
  p.Method("ApplicationEventsMessage", &TKVChipForm::ApplicationEventsMessage);
  p.Method("ComboBox_LBClick", &TKVChipForm::ComboBox_LBClick);
  p.Method("ComboBox_LBEnter", &TKVChipForm::ComboBox_LBEnter);
}

TChipFormHost& TKVChipForm::Host() const { return RequiredHost(); }

// ---- Life cycle ------------------------------------------------------------------------------

// A family's defaults for the fuse controls apply to every form object, also to one the
// reopen step makes, whose first show does not run.
void TKVChipForm::FormCreate(TObject*) {
  SetParent(Host().DockSite());
  SetBounds(8, 8, Width(), Height());
  FindFuseControls();
  if (Family().CreateFuses) FuseBitsToUI(*Family().CreateFuses);
  if (Family().LockHintAtCreate) RefreshLockHint();
}

void TKVChipForm::FindFuseControls() {
  fuseControls_.clear();
  for (const TKVFuseField& field : Family().FuseFields) {
    TComponent* control = FindComponent(field.Control);
    if (!IsFuseControl(control)) throw EComponentError(std::string("the form has no fuse control ") + field.Control);
    fuseControls_.push_back(static_cast<TControl*>(control));
  }
  spiFuseBox_ = nullptr;
  if (const TKVSpiFuseBox* box = Family().SpiFuseBox) {
    spiFuseBox_ = dynamic_cast<TKsqOfficeCheckBox*>(FindComponent(box->Control));
    if (!spiFuseBox_) throw EComponentError(std::string("the form has no check box ") + box->Control);
  }
}

// The sizes are shown at every show, also by a form made again while the images stay.
void TKVChipForm::FormShow(TObject*) {
  Label_ProgMemSize->SetCaption(IntToStr(Constants().CodeSize >> 10) + " K");
  Label_EEPROMSize->SetCaption(IntToStr(Constants().DataSize) + " Bytes");
  if (Constants().Shown) return;
  FillImagesErased();
  if (spiFuseBox_) FollowSpiFuseSetting();
  RefreshLockHint();
  Constants().Shown = true;
}

void TKVChipForm::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_SETTINGS_CHANGED) {
    SettingsChanged();
    return;
  }
  TKVForm::Dispatch(Message);
}

// The settings dialog closed with Ok: the SPI fuse's box follows its setting again.
void TKVChipForm::SettingsChanged() {
  if (!spiFuseBox_) return;
  FollowSpiFuseSetting();
  if (Family().SpiFuseBox->CheckWhileLocked && !spiFuseBox_->Enabled()) spiFuseBox_->SetChecked(true);
}

void TKVChipForm::FollowSpiFuseSetting() {
  const bool allowed =
      Family().SpiFuseBox->Setting == TKVSpiSetting::DialogBox ? Host().SpiFuseProgEnabled() : SpiFuseEnabled;
  spiFuseBox_->SetEnabled(allowed);
}

void TKVChipForm::FormClose(TObject*, TCloseAction& Action) {
  if (Busy()) {
    // The operation returns at its next abort test; the form goes after it.
    AbortRequested = true;
    closeWhenDone_ = true;
    Action = caNone;
    return;
  }
  Action = caFree;
  Constants().Shown = false;
}

// Escape aborts, in or out of an operation; the key still goes on as usual.
void TKVChipForm::ApplicationEventsMessage(MSG& Msg, bool&) {
  if (Msg.message == WM_KEYDOWN && Msg.wParam == VK_ESCAPE) AbortRequested = true;
}

void TKVChipForm::ComboBox_LBClick(TObject*) { RefreshLockHint(); }

void TKVChipForm::ComboBox_LBEnter(TObject*) { RefreshLockHint(); }

void TKVChipForm::RefreshLockHint() {
  const auto modes = Family().LockModes;
  const int item = ComboBox_LB->ItemIndex();
  Label_LockHint->SetCaption(item >= 0 && item < static_cast<int>(modes.size()) ? modes[item].Hint : "");
  lockHintOfNoMode_ = false;
}

// The chip's lock bits were written, erased or read naming a mode: a hint that they name none
// no longer holds.
void TKVChipForm::ForgetLockBitsOfNoMode() {
  if (lockHintOfNoMode_) RefreshLockHint();
}

// ---- Buffers ---------------------------------------------------------------------------------

std::span<std::uint8_t> TKVChipForm::CodeImage() const { return {CodeBuffer.data(), Constants().CodeSize}; }

std::span<std::uint8_t> TKVChipForm::DataImage() const { return {DataBuffer.data(), Constants().DataSize}; }

void TKVChipForm::ClearCodeBuffer() { std::ranges::fill(CodeImage(), 0xFF); }

void TKVChipForm::ClearDataBuffer() { std::ranges::fill(DataImage(), 0xFF); }

void TKVChipForm::RandomizeCodeBuffer() {
  Randomize();
  for (std::uint8_t& byte : CodeImage()) byte = static_cast<std::uint8_t>(Random(256));
}

void TKVChipForm::RandomizeDataBuffer() {
  Randomize();
  for (std::uint8_t& byte : DataImage()) byte = static_cast<std::uint8_t>(Random(256));
}

int TKVChipForm::GetDataSize() { return Constants().DataSize; }

std::uint8_t* TKVChipForm::GetDataBuffer() { return DataBuffer.data(); }

int TKVChipForm::GetCodeSize() { return Constants().CodeSize; }

std::uint8_t* TKVChipForm::GetCodeBuffer() { return CodeBuffer.data(); }

HWND TKVChipForm::GetFormHandle() { return unit_.Form ? unit_.Form->Handle() : nullptr; }

// ---- Lock and fuse encodings -----------------------------------------------------------------

namespace {

// The lock-combo item whose bits the value's low lock bits are, or -1 (also for no value).
int LockModeOf(const TKVFamily& Family, std::optional<std::uint32_t> Value) {
  if (!Value) return -1;
  const std::uint32_t bits = *Value & LowBits(Family.Lock.Bits);
  const auto modes = Family.LockModes;
  const auto mode = std::find_if(modes.begin(), modes.end(), [&](const TKVLockMode& m) { return m.Bits == bits; });
  return mode == modes.end() ? -1 : static_cast<int>(mode - modes.begin());
}

// A combo box gives its item index (no item: all ones), a spin edit its value, a check
// box 1 when unchecked.
std::uint32_t FieldValue(TControl* Control) {
  if (auto* combo = dynamic_cast<TComboBox*>(Control)) return static_cast<std::uint32_t>(combo->ItemIndex());
  if (auto* box = dynamic_cast<TKsqOfficeCheckBox*>(Control)) return box->Checked() ? 0 : 1;
  return static_cast<std::uint32_t>(static_cast<TSpinEdit*>(Control)->Value());
}

// A check box is set also while it is disabled.
void SetFieldValue(TControl* Control, std::uint32_t Value) {
  if (auto* combo = dynamic_cast<TComboBox*>(Control)) combo->SetItemIndex(static_cast<int>(Value));
  else if (auto* box = dynamic_cast<TKsqOfficeCheckBox*>(Control)) box->SetChecked(Value == 0);
  else static_cast<TSpinEdit*>(Control)->SetValue(static_cast<int>(Value));
}

}  // namespace

// No selection writes all lock bits 1, or mode index 0: "Mode 1".
std::uint32_t TKVChipForm::LockBitsFromUI() {
  const std::uint32_t mask = LowBits(Family().Lock.Bits);
  const auto modes = Family().LockModes;
  const int item = ComboBox_LB->ItemIndex();
  const bool selected = item >= 0 && item < static_cast<int>(modes.size());
  if (Family().LockValue == TKVLockValue::ModeIndex) return selected ? static_cast<std::uint32_t>(item) : 0;
  return ~mask | ((selected ? modes[item].Bits : mask) & mask);
}

// A value that names no mode leaves the combo as it is, and the hint says so: the mode shown
// would otherwise pass for the chip's.
void TKVChipForm::LockBitsToUI(std::optional<std::uint32_t> Value) {
  const int mode = LockModeOf(Family(), Value);
  if (mode < 0) {
    Label_LockHint->SetCaption(LockBitsOfNoModeText);
    lockHintOfNoMode_ = true;
    return;
  }
  ComboBox_LB->SetItemIndex(mode);
  RefreshLockHint();
}

bool TKVChipForm::LockBitsMatch(std::optional<std::uint32_t> Value) {
  const int mode = LockModeOf(Family(), Value);
  return mode >= 0 && mode == ComboBox_LB->ItemIndex();
}

// Verify's lock step: a difference counts, and lock bits that name a mode, even another than
// the one shown, end a hint that they name none.
void TKVChipForm::VerifyLockBits(std::optional<std::uint32_t> Value) {
  if (!LockBitsMatch(Value)) ++LockErrors;
  if (LockModeOf(Family(), Value) >= 0) ForgetLockBitsOfNoMode();
}

std::uint32_t TKVChipForm::FuseBitsFromUI() {
  std::uint32_t word = 0xFFFFFFFFu;
  const auto fields = Family().FuseFields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::uint32_t mask = FieldMask(fields[i]);
    word = (word & ~mask) | ((FieldValue(fuseControls_[i]) << fields[i].Bit) & mask);
  }
  return word;
}

void TKVChipForm::FuseBitsToUI(std::uint32_t Word) {
  const auto fields = Family().FuseFields;
  for (std::size_t i = 0; i < fields.size(); ++i)
    SetFieldValue(fuseControls_[i], (Word >> fields[i].Bit) & LowBits(fields[i].Width));
}

bool TKVChipForm::FuseBitsMatch(std::uint32_t Word) {
  std::uint32_t mask = 0;
  for (const TKVFuseField& field : Family().FuseFields) mask |= FieldMask(field);
  return (FuseBitsFromUI() & mask) == (Word & mask);
}
