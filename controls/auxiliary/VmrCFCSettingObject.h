// Two small settings objects: a single colour, and a control's transparency and XP-look
// flags.
#pragma once

#include "Graphics.h"
#include "VmrObject.h"

class TVmrColorObject : public TVmrObject {
  CLASSLIB_CLASS(TVmrColorObject, TVmrObject)
  TVmrColorObject() = default;
  static void Publish(TPublisher<TVmrColorObject>& p);

  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }

  // The colour's constant name, or "$" and eight hexadecimal digits.
  std::string SummaryText() override { return ColorToString(color_); }
  void Assign(TPersistent* source) override;

 private:
  TColor color_ = clBtnFace;
};

class TVmrCtlSettings : public TVmrObject {
  CLASSLIB_CLASS(TVmrCtlSettings, TVmrObject)
  TVmrCtlSettings() = default;
  static void Publish(TPublisher<TVmrCtlSettings>& p);

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { Store(transparent_, v); }
  bool CtlXP() const { return ctlXP_; }
  void SetCtlXP(bool v) { Store(ctlXP_, v); }

  // "Transp.: False, CtlXP: True".
  std::string SummaryText() override;
  void Assign(TPersistent* source) override;

 private:
  bool transparent_ = false;
  bool ctlXP_ = true;
};
