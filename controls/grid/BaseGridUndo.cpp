// The undo list a form links to a grid: changes and sequence markers, trimmed by MaxLevel.
#include "BaseGrid.h"

CLASSLIB_IMPLEMENT(TUndoRedoItem)
CLASSLIB_IMPLEMENT(TUndoRedoCollection)
CLASSLIB_IMPLEMENT(TKsqGridUndoRedo)

void TUndoRedoItem::Publish(TPublisher<TUndoRedoItem>& p) {
  p.Property("Value", &TUndoRedoItem::Value);
  p.Property("OrigValue", &TUndoRedoItem::OrigValue);
  p.Property("Col", &TUndoRedoItem::Col);
  p.Property("Row", &TUndoRedoItem::Row);
  p.Property("SequenceStart", &TUndoRedoItem::SequenceStart);
  p.Property("SequenceStop", &TUndoRedoItem::SequenceStop);
}

TKsqGridUndoRedo::TKsqGridUndoRedo(TComponent* owner)
    : TComponent(owner), items_(std::make_unique<TUndoRedoCollection>()) {}

TKsqGridUndoRedo::~TKsqGridUndoRedo() = default;

void TKsqGridUndoRedo::Publish(TPublisher<TKsqGridUndoRedo>& p) {
  p.Property("MaxLevel", &TKsqGridUndoRedo::MaxLevel).Default(0);
  p.Event("OnUndo", &TKsqGridUndoRedo::OnUndo);
  p.Event("OnRedo", &TKsqGridUndoRedo::OnRedo);
}

// A grid left for another may still point here, so both keep hearing of each other.
void TKsqGridUndoRedo::SetGrid(TBaseGrid* grid) {
  grid_ = grid;
  if (grid) grid->FreeNotification(this);
}

void TKsqGridUndoRedo::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == grid_) grid_ = nullptr;
}

TUndoRedoItem* TKsqGridUndoRedo::Append(int col, int row) {
  auto* item = static_cast<TUndoRedoItem*>(items_->Add());
  item->Col = col;
  item->Row = row;
  return item;
}

// One entry goes per registration, so a lowered MaxLevel shrinks the list step by step.
void TKsqGridUndoRedo::RegisterChange(int col, int row, const std::string& newValue, const std::string& origValue) {
  if (MaxLevel > 0 && items_->Count() >= MaxLevel) items_->Delete(0);
  TUndoRedoItem* item = Append(col, row);
  item->Value = newValue;
  item->OrigValue = origValue;
  level_ = items_->Count();
}

void TKsqGridUndoRedo::BeginChangeGroup() {
  Append(-1, -1)->SequenceStart = true;
  level_ = items_->Count();
}

void TKsqGridUndoRedo::EndChangeGroup() {
  Append(-1, -1)->SequenceStop = true;
  level_ = items_->Count();
}
