// Column widths kept as "Col0", "Col1" ... in an INI file or under a registry key.
#include <string>

#include "IniFiles.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "Registry.h"

namespace {
// What a column width may be; a stored value outside is not the grid's to take.
constexpr int kMaxColumnWidth = 32767;

std::string ValueName(int col) { return "Col" + std::to_string(col); }
}  // namespace

std::unique_ptr<TCustomIniFile> TKsqStringGrid::OpenColumnStore() const {
  if (columnSize_->Location == ksq_grid::clIniFile) return std::make_unique<TIniFile>(columnSize_->Key);
  return std::make_unique<TRegistryIniFile>(columnSize_->Key);
}

void TKsqStringGrid::SaveColumnWidths() {
  if (InDesigner() || columnSize_->Key.empty() || columnSize_->Section.empty()) return;
  const std::unique_ptr<TCustomIniFile> store = OpenColumnStore();
  for (int col = 0; col < ColCount(); ++col) store->WriteInteger(columnSize_->Section, ValueName(col), ColWidths(col));
  store->UpdateFile();  // every width in one write, or a failure reported
}

void TKsqStringGrid::LoadColumnWidths() {
  if (InDesigner() || columnSize_->Key.empty() || columnSize_->Section.empty()) return;
  const std::unique_ptr<TCustomIniFile> store = OpenColumnStore();
  for (int col = 0; col < ColCount(); ++col) {
    const int width = store->ReadInteger(columnSize_->Section, ValueName(col), ColWidths(col));
    if (width >= 0 && width <= kMaxColumnWidth && width != ColWidths(col)) SetColWidths(col, width);
  }
}
