/*
 * Turns counts, times, outcomes and file names into the texts of the main window's caption and
 * boxes. The functions work from their arguments and the constant version, show nothing themselves
 * and keep no state, so the caller decides whether a text is due. The Verify and Write texts share
 * one table of labels and one line builder, which keeps their wording alike.
 */
#include "MainTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

struct TCounterLine {
  const char* Label;
  std::int32_t TVerifyCounts::*Count;
};
// The row order is the line order in both boxes; a counter without a row here appears in neither.
constexpr TCounterLine CounterLines[] = {
    {"- CODE: ", &TVerifyCounts::Code},
    {"- DATA: ", &TVerifyCounts::Data},
    {"- LOCK bits: ", &TVerifyCounts::Lock},
    {"- FUSE bits: ", &TVerifyCounts::Fuse},
};

std::string CounterLine(const TCounterLine& Line, const TVerifyCounts& Counts) {
  std::string line = Line.Label;
  line.append(std::to_string(Counts.*Line.Count)).append(" Error(s)");
  return line;
}

}  // namespace

std::string MainCaptionText() {
  std::string caption = "Korvalis - Quillon Programmer   [ v";
  return caption.append(AppVersion).append(" ]");
}

std::string ElapsedTimeText(double Seconds) {
  // Rounded to whole milliseconds before the split, so a carry reaches the minutes: 59.9996 s
  // becomes 60000 ms and reads "01:00.000". A negative time counts as zero.
  const long long ms = std::llround(std::max(Seconds, 0.0) * 1000.0);
  char text[48];
  std::snprintf(text, sizeof text, "%.2lld:%.2lld.%.3lld", ms / 60000, ms / 1000 % 60, ms % 1000);
  return text;
}

std::string VerifyDifferencesText(const TVerifyCounts& Counts) {
  std::string text = "\tDifferences found !\t\r\n";
  for (const TCounterLine& line : CounterLines) text.append("\r\n").append(CounterLine(line, Counts));
  return text;
}

std::string WriteDifferencesText(const TVerifyCounts& Counts) {
  std::string text = "Differences found !\r\n\r\n";
  for (const TCounterLine& line : CounterLines)
    if (Counts.*line.Count) text.append(CounterLine(line, Counts)).append("\r\n");
  return text;
}

std::string OperationEndText(const char* Operation, TOperationOutcome Outcome) {
  switch (Outcome) {
    // Done leaves the switch for the return below it.
    case TOperationOutcome::Done: break;
    case TOperationOutcome::NotStarted: return std::string(Operation) + " not performed.";
    case TOperationOutcome::Aborted: return std::string(Operation) + " aborted.";
    case TOperationOutcome::Failed: return std::string(Operation) + " failed.";
  }
  return std::string(Operation) + " done.";
}

std::string FileNotLoadedText(const char* Operation, const std::vector<std::string>& Files) {
  std::string text = std::string(Operation) + " not performed: the current HEX " +
                     (Files.size() > 1 ? "files were" : "file was") + " not loaded.";
  for (const std::string& file : Files) text.append("\r\n").append(file);
  return text;
}

std::string NothingToUseText(const std::string& Operations) {
  return Operations + " not performed: the HEX files hold no data for this chip.";
}

std::string DataKeptText(const std::string& File) {
  return "\"Preserve DATA (EEPROM)\" kept the chip's DATA:\r\n" + File +
         "\r\nwas not programmed, and the DATA image now holds the chip's DATA.";
}

std::string PadNumber(int Number, int Width) {
  std::string text = std::to_string(Number);
  // The test also keeps the unsigned subtraction from wrapping. Longer numbers stay whole: with
  // Width 2, 7 gives "07" and 123 stays "123".
  if (static_cast<int>(text.size()) < Width) text.insert(0, static_cast<std::size_t>(Width) - text.size(), '0');
  return text;
}

std::string HardwareVersionText(const std::string& FirmwareName, std::span<const std::uint8_t> Revision) {
  std::string text = " HW:  " + FirmwareName + "   v";
  // The dot precedes every byte but the first: 2 and 5 give "02.05", and an empty revision leaves
  // the text ending in "v".
  for (std::size_t i = 0; i < Revision.size(); ++i) text.append(i ? "." : "").append(PadNumber(Revision[i], 2));
  return text;
}
