// The glow button's appearance: its published colours per state and the look presets.
#include "KsqGlowButton.h"

// Keeps one look per button state and publishes each look's fields as separate properties. Two
// templates generate the properties from a state and a member pointer, so one getter and one
// setter template serve the whole table. Whole looks, copied or built from a preset, go through
// SetState, which writes only the differing fields and raises OnChange after each one; the button
// that holds the appearance listens there to repaint itself.
CLASSLIB_IMPLEMENT(TGlowButtonAppearance)

namespace {

using StateLook = TKsqGlowStateLook;
using A = TGlowButtonAppearance;

template <TGlowLookState S, auto Field>
void PublishField(TPublisher<A>& p, const std::string& name, bool declaresDefault) {
  using V = std::remove_cvref_t<decltype(kGlowDefaultLook.States[0].*Field)>;
  // Each pair of state and field instantiates accessors of its own, so the publisher gets distinct
  // functions without handwritten ones.
  TPropBuilder builder = p.Property(name, &A::template Get<S, Field>, &A::template Set<S, Field, V>);
  if (declaresDefault) builder.Default(kGlowDefaultLook[S].*Field);
}

// The seven properties of one state. Only the normal fills, the frames and the gradient
// kinds declare their defaults; the other fills are always stored.
template <TGlowLookState S>
void PublishState(TPublisher<A>& p, const std::string& state, bool fillDefaults) {
  // The state goes before the final To: "Hot" gives ColorHot, ColorHotTo, ColorMirrorHot and
  // ColorMirrorHotTo.
  PublishField<S, &StateLook::Color>(p, "Color" + state, fillDefaults);
  PublishField<S, &StateLook::ColorTo>(p, "Color" + state + "To", fillDefaults);
  PublishField<S, &StateLook::ColorMirror>(p, "ColorMirror" + state, fillDefaults);
  PublishField<S, &StateLook::ColorMirrorTo>(p, "ColorMirror" + state + "To", fillDefaults);
  PublishField<S, &StateLook::BorderColor>(p, "BorderColor" + state, true);
  PublishField<S, &StateLook::Gradient>(p, "Gradient" + state, true);
  PublishField<S, &StateLook::GradientMirror>(p, "GradientMirror" + state, true);
}

}  // namespace

TGlowButtonAppearance::TGlowButtonAppearance() = default;

void TGlowButtonAppearance::Publish(TPublisher<A>& p) {
  PublishState<TGlowLookState::Normal>(p, "", true);
  PublishState<TGlowLookState::Hot>(p, "Hot", false);
  PublishState<TGlowLookState::Down>(p, "Down", false);
  PublishState<TGlowLookState::Checked>(p, "Checked", false);
  PublishState<TGlowLookState::Disabled>(p, "Disabled", false);
  p.Property("SystemFont", &A::SystemFont, &A::SetSystemFont).Default(true);
}

void TGlowButtonAppearance::SetSystemFont(bool v) {
  if (v == systemFont_) return;
  systemFont_ = v;
  OnChange(this);
}

// Field by field, so that each difference raises the notice as a setter does.
void TGlowButtonAppearance::SetState(TGlowLookState state, const TKsqGlowStateLook& look) {
  TKsqGlowStateLook& mine = look_.States[int(state)];
  // OnChange runs between fields, so a listener can see a half-copied look; a look with three
  // differing fields raises three notices, an equal one none.
  auto take = [this](auto& field, auto value) {
    if (field == value) return;
    field = value;
    OnChange(this);
  };
  take(mine.Color, look.Color);
  take(mine.ColorTo, look.ColorTo);
  take(mine.ColorMirror, look.ColorMirror);
  take(mine.ColorMirrorTo, look.ColorMirrorTo);
  take(mine.BorderColor, look.BorderColor);
  take(mine.Gradient, look.Gradient);
  take(mine.GradientMirror, look.GradientMirror);
}

void TGlowButtonAppearance::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TGlowButtonAppearance*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // Assigning an appearance to itself finds no difference and stays silent.
  for (int s = 0; s < kGlowLookStates; ++s) SetState(TGlowLookState(s), other->look_.States[s]);
  SetSystemFont(other->systemFont_);
}

void TGlowButtonAppearance::LoadStatePreset(TGlowLookState state, const TKsqGlowStatePreset& preset) {
  // Starts from the present look, so the border colour survives when the preset leaves its border
  // untouched.
  TKsqGlowStateLook look = look_[state];
  look.Color = preset.Color;
  look.ColorTo = preset.ColorTo;
  look.ColorMirror = preset.ColorMirror;
  look.ColorMirrorTo = preset.ColorMirrorTo;
  if (preset.BorderColor.Touched) look.BorderColor = preset.BorderColor.Color;
  look.Gradient = look.GradientMirror = ggVertical;
  SetState(state, look);
}

void TGlowButtonAppearance::LoadPreset(const TKsqGlowPreset* preset) {
  // A null preset leaves the appearance as it is. Otherwise the Disabled state and SystemFont keep
  // their values, as no step here writes them.
  if (!preset) return;
  SetState(TGlowLookState::Normal, {preset->Color, preset->ColorTo, preset->ColorMirror, preset->ColorMirrorTo,
                                    preset->BorderColor, ggVertical, ggVertical});
  LoadStatePreset(TGlowLookState::Hot, preset->States->Hot);
  LoadStatePreset(TGlowLookState::Down, preset->States->Down);
  LoadStatePreset(TGlowLookState::Checked, preset->States->Checked);
  // Comes after the Checked state is loaded, so this border wins over one that state's preset may
  // have set.
  if (preset->CheckedBorder.Touched) SetBorderColorChecked(preset->CheckedBorder.Color);
}
