// What the toolbar tests share: a control that records what its styler tells it.
#pragma once

#include <functional>
#include <vector>

#include "KsqToolBar.h"

// Links itself at creation; unlinks when freed and when the styler releases it.
class TRecordingReceiver : public TComponent, public IToolBarStylerReceiver {
 public:
  TRecordingReceiver(TComponent* owner, TCustomKsqToolBarStyler* styler) : TComponent(owner), styler_(styler) {
    styler->LinkControl(this);
  }
  ~TRecordingReceiver() override {
    if (styler_) styler_->UnlinkControl(this);
  }
  void StylerChanged(int kind) override {
    Kinds.push_back(kind);
    if (OnChanged) OnChanged(kind);
  }
  void StylerReleased(TCustomKsqToolBarStyler* styler) override {
    ++Releases;
    if (OnReleased) OnReleased(styler);
    styler->UnlinkControl(this);
    styler_ = nullptr;
  }
  TCustomKsqToolBarStyler* Styler() const { return styler_; }
  std::vector<int> Kinds;
  int Releases = 0;
  std::function<void(int)> OnChanged;
  std::function<void(TCustomKsqToolBarStyler*)> OnReleased;

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == styler_) styler_ = nullptr;
  }

 private:
  TCustomKsqToolBarStyler* styler_;
};
