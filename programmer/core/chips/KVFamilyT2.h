// Family T2's form class, between the frame and its members' form classes: the frame plus
// the fuse group's "Clear" button, which sets the fuse controls to the chip's defaults
// without touching the chip.
#pragma once

#include "KVChipForm.h"

class TKsqGlowButton;

class TKVFamilyT2Form : public TKVChipForm {
  CLASSLIB_CLASS(TKVFamilyT2Form, TKVChipForm)
  TKVFamilyT2Form(TComponent* Owner, const TKVChipUnit& Unit) : TKVChipForm(Owner, Unit) {}
  static void Publish(TPublisher<TKVFamilyT2Form>& p);

  void SpeedButton_FUSEclrClick(TObject* Sender);

  TKsqGlowButton* SpeedButton_FUSEclr = nullptr;
};
