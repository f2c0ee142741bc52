// Shared pieces of the form placement and form storage tests: forms read from descriptions,
// a holder of value stores that descriptions name as "Holder.<store>", and the INI texts.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "StdCtrls.h"
#include "Streaming.h"
#include "VclTestSupport.h"
#include "WbrFileUtils.h"
#include "ZqAppIniStorage.h"
#include "ZqFormPlacement.h"

// The forms of the tests: handlers a description can bind, and counts of their calls.
class TPlacementForm : public TForm {
  CLASSLIB_CLASS(TPlacementForm, TForm)
  explicit TPlacementForm(TComponent* owner) : TForm(owner) {}
  static void Publish(TPublisher<TPlacementForm>& p) {
    p.Method("FormShow", &TPlacementForm::FormShow);
    p.Method("FormCloseQuery", &TPlacementForm::FormCloseQuery);
    p.Method("FormDestroy", &TPlacementForm::FormDestroy);
  }
  void FormShow(TObject*) { ++Shows; }
  void FormCloseQuery(TObject*, bool& canClose) { canClose = AllowClose; }
  void FormDestroy(TObject*) { ++*Destroys; }
  TZqFormPlacement* Placement() const { return dynamic_cast<TZqFormPlacement*>(FindComponent("Placement")); }
  TEdit* Edit(const char* name) const { return dynamic_cast<TEdit*>(FindComponent(name)); }
  int Shows = 0;
  bool AllowClose = true;
  int* Destroys = &ownDestroys_;

 private:
  int ownDestroys_ = 0;
};

namespace forms_test {

// Component references of descriptions to other roots: the screen's forms and the holders.
class PlacementTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    RegisterClasses({TEdit::StaticClass(), TZqFormPlacement::StaticClass(), TZqFormStorage::StaticClass(),
                     TZqAppIniFileStorage::StaticClass()});
    holder = std::make_unique<TComponent>(nullptr);
    holder->SetName("Holder");
    store = NewStore("Settings");
    TReader::FindGlobalComponent = [this](const std::string& name) -> TComponent* {
      size_t dot = name.find('.');
      std::string rootName = name.substr(0, dot), rest = dot == std::string::npos ? "" : name.substr(dot + 1);
      std::vector<TComponent*> roots{holder.get()};
      for (int i = 0; i < Screen->FormCount(); ++i) roots.push_back(Screen->Forms(i));
      for (TComponent* root : roots)
        if (root && SameText(root->Name(), rootName)) return rest.empty() ? root : root->FindComponent(rest);
      return nullptr;
    };
  }
  void TearDown() override {
    forms.clear();
    TReader::FindGlobalComponent = nullptr;
    holder.reset();
    VclTest::TearDown();
  }

  // A store only in memory, owned by the holder.
  TZqAppIniFileStorage* NewStore(const std::string& name) {
    auto* s = new TZqAppIniFileStorage(holder.get());
    s->SetName(name);
    s->FlushOnDestroy = false;
    s->ReloadStore();
    return s;
  }

  // A form read from the description: form lines, then the components' text.
  TPlacementForm* NewForm(const std::string& formLines, const std::string& components) {
    auto form = std::make_unique<TPlacementForm>(nullptr);
    form->ReadDescription("object PlacementForm: TPlacementForm\n" + formLines + components + "end\n");
    forms.push_back(std::move(form));
    return forms.back().get();
  }

  // The usual form: 300 x 200 at (100, 80), two edits, a placement (or a form storage, by
  // the class given) under "Placed".
  TPlacementForm* PlacedForm(const std::string& placementLines = {}, const std::string& formLines = {},
                             const std::string& placementClass = "TZqFormPlacement") {
    return NewForm(
        "  Left = 100\n  Top = 80\n  Width = 300\n  Height = 200\n  Position = poDesigned\n"
        "  OnShow = FormShow\n" +
            formLines,
        "  object Edit1: TEdit\n    Left = 8\n    Top = 8\n  end\n"
        "  object Edit2: TEdit\n    Left = 8\n    Top = 40\n  end\n"
        "  object Placement: " +
            placementClass +
            "\n    AppStorage = Holder.Settings\n"
            "    AppStoragePath = 'Placed'\n" +
            placementLines + "  end\n");
  }

  void Drop(TCustomForm* form) {
    std::erase_if(forms, [form](const auto& f) { return f.get() == form; });
  }

  std::string Section(const std::string& name) {
    TStringList values;
    store->IniFile()->ReadSectionValues(name, &values);
    return values.Text();
  }

  static RECT NormalRect(TCustomForm* form) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(form->Handle(), &wp);
    return wp.rcNormalPosition;
  }

  std::unique_ptr<TComponent> holder;
  TZqAppIniFileStorage* store = nullptr;
  std::vector<std::unique_ptr<TPlacementForm>> forms;
};

}  // namespace forms_test
