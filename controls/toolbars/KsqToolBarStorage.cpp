// Stored layouts: where a dock panel, a toolbar or the pager keeps its arrangement (an INI
// file or the registry), and the keys each of them writes and reads. A stored layout is
// outside input: counts are bounded by the entries present, rows and sizes are checked, a
// floating place is brought onto a screen. A layout is written in one go (UpdateFile), so it is
// saved whole or not at all, and a store that cannot be written says so, but never lets an
// error out of a destructor.
#include <algorithm>

#include "IniFiles.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarDockPanel.h"
#include "KsqToolBarFloating.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarLists.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarStorage.h"
#include "Registry.h"
#include "SysUtils.h"

CLASSLIB_IMPLEMENT(TPersistence)

namespace {

// A bar's own keys in its section: a control of such a name would overwrite them.
constexpr const char* kOwnKeys[] = {"Name", "State", "FloatingRows", "Left", "Top", "Width", "Height", "Visible"};

bool IsOwnKey(const std::string& name) {
  return std::any_of(std::begin(kOwnKeys), std::end(kOwnKeys), [&](const char* key) { return SameText(name, key); });
}

bool Designing(const TComponent* c) { return c->ComponentState().Contains(csDesigning); }

// The point itself when a monitor shows it, else the nearest point of the nearest work area.
POINT OntoAScreen(POINT p) {
  if (MonitorFromPoint(p, MONITOR_DEFAULTTONULL)) return p;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &info))
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &info.rcWork, 0);
  const RECT& area = info.rcWork;
  return {std::clamp<LONG>(p.x, area.left, std::max(area.left, area.right - 1)),
          std::clamp<LONG>(p.y, area.top, std::max(area.top, area.bottom - 1))};
}

// A stored size below 1 keeps the current one.
int StoredSize(TCustomIniFile& store, const std::string& section, const std::string& key, int current) {
  const int v = store.ReadInteger(section, key, current);
  return v < 1 ? current : v;
}

}  // namespace

// ---- TPersistence -----------------------------------------------------------------------------
void TPersistence::Publish(TPublisher<TPersistence>& p) {
  using T = TPersistence;
  p.Property("Location", &T::Location, &T::SetLocation);
  p.Property("Key", &T::Key, &T::SetKey);
  p.Property("Section", &T::Section, &T::SetSection);
  p.Property("Enabled", &T::Enabled, &T::SetEnabled);
  p.Event("OnChange", &T::OnChange);
}

void TPersistence::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TPersistence*>(source);
  if (!other) return;
  location_ = other->location_;
  key_ = other->key_;
  section_ = other->section_;
  enabled_ = other->enabled_;
}

std::unique_ptr<TCustomIniFile> TPersistence::OpenStore() const {
  if (!enabled_ || key_.empty() || section_.empty() || (owner_ && Designing(owner_))) return nullptr;
  if (location_ == plIniFile) return std::make_unique<TIniFile>(key_);
  return std::make_unique<TRegistryIniFile>(key_);
}

// ---- The toolbar's section ------------------------------------------------------------------
const TDbgList* TKsqCustomToolBar::StoredControls() const {
  return compact_ && compactClone_ ? compactClone_->controlList_.get() : controlList_.get();
}

void TKsqCustomToolBar::SaveToolBarLayout() {
  const std::string n = Name();
  std::unique_ptr<TCustomIniFile> store = persistence_->OpenStore();
  if (!store || n.empty()) return;
  const std::string section = persistence_->Section();
  if (state_ == 1) {
    TControl* frame = floatingWindow_ ? static_cast<TControl*>(floatingWindow_) : this;
    store->WriteString(section, n + ".Name", n);
    store->WriteInteger(section, n + ".State", 1);
    store->WriteInteger(section, n + ".FloatingRows", floatingRows_);
    store->WriteInteger(section, n + ".Left", frame->Left());
    store->WriteInteger(section, n + ".Top", frame->Top());
    store->WriteInteger(section, n + ".Width", Width());
    store->WriteInteger(section, n + ".Height", Height());
    store->WriteInteger(section, n + ".Visible", Visible() ? 1 : 0);
  } else if (SameText(store->ReadString(section, n + ".Name", ""), n) &&
             store->ReadInteger(section, n + ".State", 0) == 1) {
    store->WriteInteger(section, n + ".State", state_);  // docked or free now: not floating again
  }
  const TDbgList* controls = StoredControls();
  for (int i = 0; i < controls->Count(); ++i) {
    TControl* c = ControlAt(controls, i);
    if (!c->Name().empty() && !IsOwnKey(c->Name()))
      store->WriteInteger(section, n + "." + c->Name(), c->Visible() ? 1 : 0);
  }
  store->UpdateFile();
}

void TKsqCustomToolBar::LoadToolBarLayout() {
  const std::string n = Name();
  std::unique_ptr<TCustomIniFile> store = persistence_->OpenStore();
  if (!store || n.empty()) return;
  const std::string section = persistence_->Section();
  const std::string s = store->ReadString(section, n + ".Name", "");
  const int st = store->ReadInteger(section, n + ".State", 0);
  if (!s.empty() && SameText(s, n) && (st & 0xFF) == 1) {
    const int rows = store->ReadInteger(section, n + ".FloatingRows", floatingRows_);
    const POINT at =
        OntoAScreen({store->ReadInteger(section, n + ".Left", Left()), store->ReadInteger(section, n + ".Top", Top())});
    MakeFloating(at.x, at.y, true);
    if (rows > floatingRows_) SetFloatingRows(rows);
    const int v = store->ReadInteger(section, n + ".Visible", Visible() ? 1 : 0);
    if (bool(v & 0xFF) != Visible()) SetVisible(v & 0xFF);
  }
  bool changed = false;
  const TDbgList* controls = StoredControls();
  for (int i = 0; i < controls->Count(); ++i) {
    TControl* c = ControlAt(controls, i);
    if (c->Name().empty() || IsOwnKey(c->Name())) continue;
    const int v = store->ReadInteger(section, n + "." + c->Name(), c->Visible() ? 1 : 0);
    if ((v != 0) == c->Visible()) continue;
    c->SetVisible(v != 0);
    changed = true;
  }
  if (changed) ArrangeControls(true);
  persistenceLoaded_ = true;
}

void TKsqCustomToolBar::SaveLayoutWhileGoing() {
  if (layoutSaved_ || !persistence_->Enabled() || Designing(this)) return;
  layoutSaved_ = true;
  SaveWhileGoing(this, [this] { SaveToolBarLayout(); });
}

// ---- The dock panel's section ---------------------------------------------------------------
// The bars of the rows, in order, then the hidden ones. A hidden bar is in no row; its ".Row"
// is the row it was last in.
void TKsqDockPanel::SaveLayout() {
  std::unique_ptr<TCustomIniFile> store = persistence_->OpenStore();
  if (!store) return;
  std::vector<TKsqCustomToolBar*> bars;
  for (int r = 0; r < RowCount(); ++r)
    for (int i = 0; i < rows_->Items(r)->ToolBarCount(); ++i) bars.push_back(rows_->Items(r)->ToolBar(i));
  for (int i = 0; i < hiddenToolBars_->Count(); ++i)
    bars.push_back(static_cast<TKsqCustomToolBar*>(hiddenToolBars_->GetItem(i)));
  const std::string section = persistence_->Section();
  store->WriteInteger(section, "ToolBarCount", int(bars.size()));
  store->WriteInteger(section, "RowCount", RowCount());
  int i = 0;
  for (TKsqCustomToolBar* bar : bars) {
    const std::string n = bar->Name();
    store->WriteString(section, "Name" + std::to_string(++i), n);
    store->WriteInteger(section, n + ".Row", bar->RowIndex());
    store->WriteInteger(section, n + ".Left", bar->Left());
    store->WriteInteger(section, n + ".Top", bar->Top());
    store->WriteInteger(section, n + ".Width", bar->Width());
    store->WriteInteger(section, n + ".Height", bar->Height());
    store->WriteInteger(section, n + ".Visible", bar->Visible() ? 1 : 0);
  }
  store->UpdateFile();
}

// Below the nearest form, every other dock panel, not looking inside panels.
std::vector<TKsqDockPanel*> TKsqDockPanel::OtherDockPanels() {
  std::vector<TKsqDockPanel*> panels;
  TWinControl* form = Parent();
  while (form && !dynamic_cast<TCustomForm*>(form)) form = form->Parent();
  std::function<void(TWinControl*)> walk = [&](TWinControl* parent) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* w = dynamic_cast<TWinControl*>(parent->Controls(i));
      if (!w || w == this) continue;
      if (auto* panel = dynamic_cast<TKsqDockPanel*>(w)) panels.push_back(panel);
      else walk(w);
    }
  };
  if (form) walk(form);
  return panels;
}

// The bar of that name: one of this panel's rows (an empty name takes the next unnamed bar),
// else one docked in another panel, moved here and out of the row docking gave it. An unnamed
// bar of another panel is not taken: nothing says which one was meant.
TKsqCustomToolBar* TKsqDockPanel::TakeStoredToolBar(const std::string& name, std::vector<TKsqCustomToolBar*>& named) {
  auto it = std::find_if(named.begin(), named.end(), [&](TKsqCustomToolBar* b) { return SameText(b->Name(), name); });
  if (it != named.end()) {
    TKsqCustomToolBar* bar = *it;
    named.erase(it);
    return bar;
  }
  if (name.empty()) return nullptr;
  for (TKsqDockPanel* other : OtherDockPanels())
    for (int i = 0; i < other->ToolBarCount(); ++i) {
      TKsqCustomToolBar* bar = other->ToolBarItems(i);
      if (!SameText(bar->Name(), name)) continue;
      bar->SetParent(this);
      if (bar->Parent() != this) return nullptr;
      const int row = rows_->RowOf(bar);
      if (row >= 0) rows_->Items(row)->RemoveToolBar(bar, true);
      return bar;
    }
  return nullptr;
}

void TKsqDockPanel::PlaceStoredToolBar(TCustomIniFile& store, const std::string& section, TKsqCustomToolBar* bar) {
  const std::string n = bar->Name();
  const int r = store.ReadInteger(section, n + ".Row", bar->RowIndex());
  const int l = store.ReadInteger(section, n + ".Left", bar->Left());
  const int t = store.ReadInteger(section, n + ".Top", bar->Top());
  const int w = StoredSize(store, section, n + ".Width", bar->Width());
  const int h = StoredSize(store, section, n + ".Height", bar->Height());
  const int v = store.ReadInteger(section, n + ".Visible", bar->Visible() ? 1 : 0);
  if (r >= 0 && r < RowCount()) {                         // a row outside the rows, below 0 too, leaves it in none
    if (v & 0xFF) rows_->Items(r)->ToolBars()->Add(bar);  // a hidden bar is in no row: it keeps the index
    bar->SetRowIndex(r);
  }
  const bool suspended = bar->SuspendDockNotify();
  bar->SetSuspendDockNotify(true);
  if (bar->Width() != w) bar->SetWidth(w);
  if (bar->Left() != l) bar->SetLeft(l);
  if (bar->Top() != t) bar->SetTop(t);
  if (bar->Height() != h) bar->SetHeight(h);
  bar->SetSuspendDockNotify(suspended);
  if (bool(v & 0xFF) != bar->Visible()) bar->SetVisible(v & 0xFF);
}

void TKsqDockPanel::LoadLayout() {
  std::unique_ptr<TCustomIniFile> store = persistence_->OpenStore();
  if (!store) return;
  std::vector<TKsqCustomToolBar*> named;  // every bar of the rows, unnamed ones too
  for (int r = 0; r < RowCount(); ++r)
    for (int i = 0; i < rows_->Items(r)->ToolBarCount(); ++i) {
      TKsqCustomToolBar* bar = rows_->Items(r)->ToolBar(i);
      if (!bar->PersistenceLoaded()) bar->LoadToolBarLayout();
      named.push_back(bar);
    }
  const std::string section = persistence_->Section();
  const int count = store->ReadInteger(section, "ToolBarCount", 0);
  if (count <= 0) return;
  int entries = 0;
  while (entries < count && store->ValueExists(section, "Name" + std::to_string(entries + 1))) ++entries;
  const int rows = std::clamp(store->ReadInteger(section, "RowCount", RowCount()), 0, entries + RowCount());
  rows_->Clear();
  for (int i = 0; i < ToolBarCount(); ++i) ToolBarItems(i)->SetRowIndex(-1);  // in no row until placed
  for (int r = 0; r < rows; ++r) rows_->AddRow();
  for (int i = 1; i <= entries; ++i)
    if (TKsqCustomToolBar* bar = TakeStoredToolBar(store->ReadString(section, "Name" + std::to_string(i), ""), named))
      PlaceStoredToolBar(*store, section, bar);
  if (!RunTimeLocked())
    for (int r = RowCount() - 1; r >= 0; --r) rows_->DeleteRowIfEmpty(rows_->Items(r));
  for (TKsqCustomToolBar* bar : named) rows_->AddRow()->AddToolBar(bar);
  rows_->LayoutRows();
  for (int i = 0; i < ToolBarCount(); ++i) {
    TKsqCustomToolBar* bar = ToolBarItems(i);
    if (!bar->Visible()) continue;
    bar->ArrangeControls(true);
    bar->UpdateOverflow();
  }
}

void TKsqDockPanel::SaveLayoutWhileGoing() {
  if (layoutSaved_ || !persistence_->Enabled() || Designing(this)) return;
  layoutSaved_ = true;
  SaveWhileGoing(this, [this] { SaveLayout(); });
}

void TKsqDockPanel::PersistenceChanged(TObject*) {
  for (int r = 0; r < RowCount(); ++r)
    for (int i = 0; i < rows_->Items(r)->ToolBarCount(); ++i) {
      TPersistence* p = rows_->Items(r)->ToolBar(i)->Persistence();
      p->SetEnabled(persistence_->Enabled());
      p->SetKey(persistence_->Key());
      p->SetLocation(persistence_->Location());
    }
}

// ---- The pager's section --------------------------------------------------------------------
void TKsqToolBarPager::SavePagerLayout() {
  std::unique_ptr<TCustomIniFile> store = persistence_->OpenStore();
  if (!store) return;
  store->WriteInteger(persistence_->Section(), "Minimized", expanded_ ? 0 : 1);
  store->WriteInteger(persistence_->Section(), "ShowQATBelow", ShowQATBelow() ? 1 : 0);
  store->UpdateFile();
}

void TKsqToolBarPager::SavePagerLayoutWhileGoing() {
  if (layoutSaved_ || !persistence_->Enabled() || Designing()) return;
  layoutSaved_ = true;
  SaveWhileGoing(this, [this] { SavePagerLayout(); });
}

void TKsqToolBarPager::LoadPagerLayout() {
  std::unique_ptr<TCustomIniFile> store = persistence_->OpenStore();
  if (!store) return;
  const std::string section = persistence_->Section();
  if (store->ReadInteger(section, "Minimized", expanded_ ? 0 : 1) > 0) Collapse();
  if (store->ReadInteger(section, "ShowQATBelow", ShowQATBelow() ? 1 : 0) > 0) SetShowQATBelow(true);
}
