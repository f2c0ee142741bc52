/*
 * Replaces delimited names in a text with values of the running program. ExpandPlaceholders cuts
 * the text into literal parts and names and passes each name to ResolvePlaceholder, which computes
 * the built-in value and then lets OnProcessCommand alter both value and outcome. Version values
 * go through VersionValue, which keeps them for the life of the object, while dates, paths, form
 * values and sizes are computed afresh on each call.
 */
#include "ZqTranslateString.h"

#include "Forms.h"
#include "WbrFileUtils.h"
#include "WbrFileVersionInfo.h"

CLASSLIB_IMPLEMENT(TZqTranslateString)

namespace {
std::string ProgramPath() { return ModuleFileName(nullptr); }
// Only the last extension goes: "Tool.v2.exe" gives "Tool.v2".
std::string ProgramBaseName() { return ChangeFileExt(ExtractFileName(ProgramPath()), ""); }
// With two 1920 by 1080 monitors side by side, SCREENSIZE gives "1920x1080" for the primary one
// and DESKTOPSIZE "3840x1080" for both.
std::string SizeText(int width, int height) { return Format("%dx%d", {width, height}); }
}  // namespace

TZqTranslateString::TZqTranslateString(TComponent* owner) : TZqComponent(owner) {}

void TZqTranslateString::Publish(TPublisher<TZqTranslateString>& p) {
  p.Property("DateFormat", &TZqTranslateString::DateFormat);
  p.Property("DateTimeFormat", &TZqTranslateString::DateTimeFormat);
  p.Property("LeftDelimiter", &TZqTranslateString::LeftDelimiter);
  p.Property("RightDelimiter", &TZqTranslateString::RightDelimiter);
  p.Property("TimeFormat", &TZqTranslateString::TimeFormat);
  p.Event("OnProcessCommand", &TZqTranslateString::OnProcessCommand);
}

// Delimiters of any length are taken whole; an empty one cannot delimit anything.
std::string TZqTranslateString::ExpandPlaceholders(const std::string& text) {
  if (LeftDelimiter.empty() || RightDelimiter.empty()) return text;
  std::string result;
  // A view into text, shortened from the front as parts are consumed.
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t left = rest.find(LeftDelimiter);
    if (left == std::string_view::npos) {
      result += rest;
      break;
    }
    result += rest.substr(0, left);
    // Each pass drops at least the left delimiter, which is not empty here, so the loop ends.
    rest.remove_prefix(left + LeftDelimiter.size());
    size_t right = rest.find(RightDelimiter);
    if (right == std::string_view::npos) {
      result += LeftDelimiter;
      result += rest;
      break;
    }
    std::string name(rest.substr(0, right)), value;
    // A value set by the handler counts only if it also reports the name as recognised. The value
    // goes straight to result and is not scanned for further placeholders.
    if (ResolvePlaceholder(name, value)) {
      result += value;
      rest.remove_prefix(right + RightDelimiter.size());
    } else {
      result += name;
      // The right delimiter stays in rest. With the defaults, "%FOO%FILENAME%" gives "FOO"
      // followed by the program's base name, and "%%" gives a single "%".
      rest.remove_prefix(right);
    }
  }
  return result;
}

bool TZqTranslateString::ResolvePlaceholder(const std::string& command, std::string& value) {
  std::string name = UpperCase(Trim(command));
  value.clear();
  bool known = true;
  if (name == "APPL_NAME") {
    value = VersionValue(productName_, vkProductName, "APPL_NAME", "MyZQXKApplication");
    // Covers version information that was read but holds an empty product name; the fallback text
    // is for a failed read.
    if (value.empty()) value = ProgramBaseName();
  } else if (name == "COMPANY_NAME") value = VersionValue(companyName_, vkCompanyName, "COMPANY_NAME", "MyCompany");
  else if (name == "FILEVERSION") value = VersionValue(fileVersion_, vkFileVersion, "FILEVERSION", "0.0.0.0");
  else if (name == "PRODUCTVERSION")
    value = VersionValue(productVersion_, vkProductVersion, "PRODUCTVERSION", "0.0.0.0");
  else if (name == "DATE") value = FormatDateTime(DateFormat, Now());
  else if (name == "TIME") value = FormatDateTime(TimeFormat, Now());
  else if (name == "DATETIME") value = FormatDateTime(DateTimeFormat, Now());
  else if (name == "EXENAME") value = ProgramPath();
  else if (name == "FILENAME") value = ProgramBaseName();
  else if (name == "FULLDIREXE") value = ExcludeTrailingPathDelimiter(ExtractFilePath(ProgramPath()));
  else if (name == "FORMNAME") value = FormValue(false);
  else if (name == "FORMCAPTION") value = FormValue(true);
  else if (name == "SCREENSIZE") value = SizeText(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  else if (name == "DESKTOPSIZE")
    value = SizeText(GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
  else known = false;
  // Runs for built-in names too, so a handler can replace their values or reject them by clearing
  // known.
  if (OnProcessCommand) OnProcessCommand(this, name, value, known);
  return known;
}

// Read once per translator; a program without version information gets the fallback, and
// the user is told once which value stands in.
std::string TZqTranslateString::VersionValue(CachedVersionValue& cache, int key, const char* placeholder,
                                             const char* fallback) {
  // An empty string that was read also counts as cached; just an unset optional leads to a read.
  if (cache.Value) return *cache.Value;
  try {
    cache.Value = TWbrFileVersionInfo(ProgramPath()).VersionKeyValue(key);
  } catch (const EWbrFileVersionInfoError&) {
    // Set before the message box, so a call arriving while the box is open finds the value and
    // shows no second one.
    cache.Value = fallback;
    ShowMessageBox(nullptr,
                   Format("The Default Root Value \"%0:s\" has been replaced with \"%1:s\".\r\n"
                          "Please change the value in the FileVersionInfo Project Properties.",
                          {placeholder, fallback}),
                   "Information", MB_OK | MB_ICONINFORMATION);
  }
  return *cache.Value;
}

// The nearest form among the owners; the search ends with the last owner.
std::string TZqTranslateString::FormValue(bool caption) const {
  for (TComponent* c = Owner(); c; c = c->Owner())
    if (auto* form = dynamic_cast<TCustomForm*>(c)) return caption ? form->Caption() : form->Name();
  // FORMNAME and FORMCAPTION still count as recognised then, so their placeholders expand to
  // nothing.
  return {};
}
