// Placeholders in texts such as store file names: names between a left and a right
// delimiter ("%" each by default) are replaced by values of the running program (its name,
// company and versions from its version resource, its path), the date and time, the owning
// form's name and caption and the screen size; OnProcessCommand handles further names.
#pragma once

#include <optional>
#include <string>

#include "ZqComponent.h"

// Command is upper-cased and trimmed; the handler may change the result and whether the
// name counts as recognised.
CLASSLIB_EVENT(TProcessCommandEvent,
               void(TObject* Sender, const std::string& Command, std::string& CommandResult, bool& Changed));

class TZqTranslateString : public TZqComponent {
  CLASSLIB_CLASS(TZqTranslateString, TZqComponent)
  explicit TZqTranslateString(TComponent* owner);
  static void Publish(TPublisher<TZqTranslateString>& p);

  // Scans left to right: a recognised name and both its delimiters are replaced by the
  // value; an unknown name comes out bare and its right delimiter opens the next placeholder;
  // a left delimiter without a right one stays with the rest of the text.
  std::string ExpandPlaceholders(const std::string& text);
  // True when the command (any case, blanks around it) names a placeholder.
  bool ResolvePlaceholder(const std::string& command, std::string& value);

  std::string LeftDelimiter = "%";
  std::string RightDelimiter = "%";
  std::string DateFormat = "dd_mm_yyyy";
  std::string TimeFormat = "hh_nn_ss";
  std::string DateTimeFormat = "dd_mm_yyyy hh_nn_ss";
  TProcessCommandEvent OnProcessCommand;

 private:
  struct CachedVersionValue {
    std::optional<std::string> Value;
  };
  std::string VersionValue(CachedVersionValue& cache, int key, const char* placeholder, const char* fallback);
  std::string FormValue(bool caption) const;

  CachedVersionValue productName_, companyName_, fileVersion_, productVersion_;
};
