// The list view: columns and rows kept here, shown by a virtual list window that asks for
// each text as it paints.
#include <algorithm>

#include "ComCtrls.h"

CLASSLIB_IMPLEMENT(TListColumn)
CLASSLIB_IMPLEMENT(TListColumns)
CLASSLIB_IMPLEMENT(TListItem)
CLASSLIB_IMPLEMENT(TListViewItems)
CLASSLIB_IMPLEMENT(TListView)

// ---- Columns ------------------------------------------------------------------------------
void TListColumn::Publish(TPublisher<TListColumn>& p) {
  p.Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
  // The default repeats the initial value of width_; the two must change together.
  p.Property("Width", &TListColumn::Width, &TListColumn::SetWidth).Default(50);
}

void TListColumn::SetCaption(const std::string& v) {
  caption_ = v;
  Changed(false);
}

void TListColumn::SetWidth(int v) {
  width_ = v;
  Changed(false);
}

TListColumns::TListColumns(TListView* owner) : TCollection(TListColumn::StaticClass()), owner_(owner) {}

TPersistent* TListColumns::GetOwner() { return owner_; }

void TListColumns::Update(TCollectionItem*) {
  // Which column changed does not matter, as UpdateColumns() rebuilds them all. A collection made
  // without a list view has nothing to refresh.
  if (owner_) owner_->UpdateColumns();
}

// ---- Rows ---------------------------------------------------------------------------------
TListItem::TListItem(TListViewItems* owner) : owner_(owner), subItems_(std::make_unique<TStringList>()) {
  // The handler captures this, so a row must keep its address. It does, because the list holds
  // rows through unique_ptr and sorting moves only the pointers.
  subItems_->OnChange = [this](TObject*) { owner_->Changed(); };
}

TListItem::~TListItem() = default;

void TListItem::SetCaption(const std::string& v) {
  caption_ = v;
  // Sorting comes before Changed(), so the window repaints in the final order. Index() may differ
  // afterwards, but the row's pointer stays valid. Each caption set on a sorting list sorts all
  // rows again; between BeginUpdate() and EndUpdate() that work is done once.
  if (owner_->owner_ && owner_->owner_->SortsByText()) owner_->SortByCaption();
  owner_->Changed();
}

int TListItem::Index() const { return owner_->IndexOf(this); }

TListViewItems::TListViewItems(TListView* owner) : owner_(owner) {}

TListViewItems::~TListViewItems() = default;

TListItem* TListViewItems::Add() {
  // The new row goes last, even in a sorting list, because it has no caption yet; setting the
  // caption moves it into place.
  items_.push_back(std::make_unique<TListItem>(this));
  Changed();
  return items_.back().get();
}

void TListViewItems::Delete(int index) {
  // Called only for its range check, which throws before erase() could get a bad position.
  Item(index);
  // This destroys the row, so pointers to it that callers still hold become invalid.
  items_.erase(items_.begin() + index);
  Changed();
}

void TListViewItems::Clear() {
  items_.clear();
  Changed();
}

TListItem* TListViewItems::Item(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
  return items_[static_cast<size_t>(index)].get();
}

int TListViewItems::IndexOf(const TListItem* item) const {
  // A linear search by address, not by caption; a row that is not in this list gives -1.
  auto it = std::find_if(items_.begin(), items_.end(), [item](const auto& i) { return i.get() == item; });
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TListViewItems::BeginUpdate() { ++updateCount_; }

void TListViewItems::EndUpdate() {
  // A call without a matching BeginUpdate() is ignored. With two nested updates the first call
  // takes the count from 2 to 1 and returns, and the second reaches 0 and goes on.
  if (updateCount_ == 0 || --updateCount_ > 0) return;
  if (!changedWhileUpdating_) return;
  // The count is already 0 here, so the sort and Changed() below act at once instead of setting
  // this flag again.
  changedWhileUpdating_ = false;
  if (owner_ && owner_->SortsByText()) SortByCaption();
  Changed();
}

// While updating, the change and its sorting wait for the last EndUpdate.
void TListViewItems::Changed() {
  if (updateCount_ > 0) {
    changedWhileUpdating_ = true;
    return;
  }
  if (owner_) owner_->UpdateRows();
}

void TListViewItems::SortByCaption() {
  if (updateCount_ > 0) {
    changedWhileUpdating_ = true;
    return;
  }
  // The comparison ignores case and the sort is stable: "b", "A", "a" becomes "A", "a", "b", with
  // "A" still ahead of "a".
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return AnsiCompareText(a->Caption(), b->Caption()) < 0; });
}

// ---- TListView ----------------------------------------------------------------------------
void TListView::Publish(TPublisher<TListView>& p) {
  using T = TListView;
  p.Property("Columns", &T::Columns, &T::SetColumns);
  p.Property("GridLines", &T::GridLines, &T::SetGridLines).Default(false);
  p.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  p.Property("RowSelect", &T::RowSelect, &T::SetRowSelect).Default(false);
  p.Property("SortType", &T::SortType, &T::SetSortType).Default(stNone);
  p.Property("ViewStyle", &T::ViewStyle, &T::SetViewStyle).Default(vsIcon);
}

TListView::TListView(TComponent* owner)
    : TWinControl(owner),
      columns_(std::make_unique<TListColumns>(this)),
      items_(std::make_unique<TListViewItems>(this)) {
  SetBounds(0, 0, 250, 150);
  SetTabStop(true);
  SetColor(clWindow);
}

TListView::~TListView() = default;

void TListView::CreateParams(TCreateParams& params) {
  INITCOMMONCONTROLSEX init{sizeof(init), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&init);
  TWinControl::CreateParams(params);
  CreateSubClass(params, WC_LISTVIEWA);
  // Indexed by viewStyle_, so the order must match TViewStyle: vsReport is 3 and picks LVS_REPORT.
  static constexpr DWORD kViews[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  // LVS_OWNERDATA makes the window ask for its texts through CNNotify(), and it can only be given
  // at creation.
  params.Style |= kViews[viewStyle_] | LVS_OWNERDATA | LVS_SHAREIMAGELISTS | (readOnly_ ? 0 : LVS_EDITLABELS);
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListView::CreateWnd() {
  TWinControl::CreateWnd();
  // A new window knows none of the state kept here, so styles, columns and the row count are all
  // sent again each time it is made.
  UpdateExtendedStyle();
  UpdateColumns();
  UpdateRows();
}

void TListView::Loaded() {
  TWinControl::Loaded();
  // SetSortType() does not sort during loading, so the rows are put in order once here, when they
  // are all present.
  if (SortsByText()) AlphaSort();
}

void TListView::UpdateExtendedStyle() {
  if (!handle_) return;
  // The mask names both styles, so one that is switched off is cleared: with grid lines on and row
  // select off, only LVS_EX_GRIDLINES is in bits. Extended styles outside the mask stay unchanged.
  const DWORD mask = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT;
  const DWORD bits = (gridLines_ ? LVS_EX_GRIDLINES : 0) | (rowSelect_ ? LVS_EX_FULLROWSELECT : 0);
  SendMessageA(handle_, LVM_SETEXTENDEDLISTVIEWSTYLE, mask, bits);
}

// The window's columns made again from the collection.
void TListView::UpdateColumns() {
  if (!handle_) return;
  // Deleting column 0 shifts the others down, so the loop repeats until the message fails on an
  // empty header.
  while (SendMessageA(handle_, LVM_DELETECOLUMN, 0, 0)) {
  }
  for (int i = 0; i < columns_->Count(); ++i) {
    TListColumn* c = columns_->Items(i);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(c->Caption().c_str());
    column.cx = c->Width();
    // This number comes back as iSubItem when the window asks for a text, and TextAt() takes it as
    // the column.
    column.iSubItem = i;
    SendMessageA(handle_, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
}

// The window learns the row count and paints again; it asks for the texts it shows.
void TListView::UpdateRows() {
  if (!handle_) return;
  // LVSICF_NOSCROLL keeps the scroll position when the count changes.
  SendMessageA(handle_, LVM_SETITEMCOUNT, static_cast<WPARAM>(items_->Count()), LVSICF_NOSCROLL);
  // Needed even when the count is the same, since a changed caption or a new order alters only the
  // texts.
  InvalidateRect(handle_, nullptr, TRUE);
}

void TListView::SetViewStyle(TViewStyle v) {
  if (v == viewStyle_) return;
  viewStyle_ = v;
  RecreateWnd();
}

void TListView::SetGridLines(bool v) {
  gridLines_ = v;
  // Extended styles can change on a live window, so it is not made anew as it is for ViewStyle and
  // ReadOnly.
  UpdateExtendedStyle();
}

void TListView::SetRowSelect(bool v) {
  rowSelect_ = v;
  UpdateExtendedStyle();
}

void TListView::SetReadOnly(bool v) {
  if (v == readOnly_) return;
  readOnly_ = v;
  RecreateWnd();
}

void TListView::SetSortType(TSortType v) {
  if (v == sortType_) return;
  sortType_ = v;
  if (SortsByText() && !ComponentState().Contains(csLoading)) AlphaSort();
}

void TListView::AlphaSort() {
  items_->SortByCaption();
  items_->Changed();
}

TListItem* TListView::Selected() {
  if (!handle_) return nullptr;
  // Starting from -1 includes row 0 in the search.
  const auto row = static_cast<int>(SendMessageA(handle_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  // During an update the window still has the old row count, so it may name a row already deleted:
  // row 8 when only 5 remain gives null.
  return row >= 0 && row < items_->Count() ? items_->Item(row) : nullptr;
}

std::string TListView::TextAt(int row, int column) const {
  // The window can ask for a row that is already gone, for example while an update holds back the
  // new count; it gets an empty text.
  if (row < 0 || row >= items_->Count()) return {};
  const TListItem* item = items_->Item(row);
  if (column == 0) return item->Caption();
  TStrings* sub = item->SubItems();
  // Column 2 reads SubItems entry 1. A row with fewer texts than the list has columns shows empty
  // cells.
  return column - 1 < sub->Count() ? sub->Get(column - 1) : std::string();
}

void TListView::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_NOTIFY: CNNotify(m); return;
    default: TWinControl::Dispatch(m);
  }
}

void TListView::CNNotify(TMessage& m) {
  const auto* header = reinterpret_cast<const NMHDR*>(m.LParam);
  switch (header->code) {
    case LVN_GETDISPINFOA:
    // The window asks in ANSI or wide characters depending on its notification format, so both are
    // answered.
    case LVN_GETDISPINFOW: ShowText(header->code, m.LParam); break;
    default: break;
  }
  m.Result = 0;
}

// The text of the asked cell into the window's buffer, in the notification's character set.
void TListView::ShowText(UINT code, LPARAM item) {
  if (code == LVN_GETDISPINFOA) {
    LVITEMA& i = reinterpret_cast<NMLVDISPINFOA*>(item)->item;
    if (!(i.mask & LVIF_TEXT) || !i.pszText || i.cchTextMax <= 0) return;
    const std::string text = TextAt(i.iItem, i.iSubItem);
    // cchTextMax counts the terminating null, so a buffer of 260 takes at most 259 characters and
    // longer texts are cut.
    const size_t n = std::min(text.size(), static_cast<size_t>(i.cchTextMax - 1));
    std::copy_n(text.data(), n, i.pszText);
    i.pszText[n] = 0;
    return;
  }
  LVITEMW& i = reinterpret_cast<NMLVDISPINFOW*>(item)->item;
  if (!(i.mask & LVIF_TEXT) || !i.pszText || i.cchTextMax <= 0) return;
  const std::wstring text = AnsiToWide(TextAt(i.iItem, i.iSubItem));
  // The limit applies after conversion, because here cchTextMax counts wide characters and not
  // bytes.
  const size_t n = std::min(text.size(), static_cast<size_t>(i.cchTextMax - 1));
  std::copy_n(text.data(), n, i.pszText);
  i.pszText[n] = 0;
}
