/*
 * Gathers what each command line's steps met and adds it up into the failures of the whole run. A
 * step goes from not asked to pending to ended, and what it met is only ever added to. The sums
 * are computed afresh from the present states, so they can be taken at any moment.
 */
#include "RunRecord.h"

#include <utility>

// Asked again (an Alt key during the line's run), a step keeps what it met before.
void TLineRecord::Ask(TRunStep Step) { At(Step).State = TState::Pending; }

// A report on a step the line never asked for is dropped, so callers need not check first.
void TLineRecord::Meet(TRunStep Step, TRunFailures Met) {
  if (At(Step).State != TState::NotAsked) At(Step).Met.Add(Met);
}

void TLineRecord::End(TRunStep Step, TRunFailures Met) {
  Meet(Step, Met);
  if (At(Step).State != TState::NotAsked) At(Step).State = TState::Ended;
}

bool TLineRecord::Pending(TRunStep Step) const { return At(Step).State == TState::Pending; }

void TLineRecord::Told(TRunFailures NotDone) { told_.Add(NotDone); }

void TLineRecord::FilesRemembered() { remembered_ = true; }

void TLineRecord::Use(TRunStep FileStep) { At(FileStep).Used = true; }

bool TLineRecord::FilesAsked() const {
  return At(TRunStep::FlashFile).State != TState::NotAsked || At(TRunStep::EepromFile).State != TState::NotAsked;
}

// With both memories selected, one giving file makes this false; with Data alone, a giving flash
// file does not count.
bool TLineRecord::FilesGiveChipNothing(bool Code, bool Data) const {
  if (!(Code || Data) || !FilesAsked() || Pending(TRunStep::FlashFile) || Pending(TRunStep::EepromFile)) return false;
  return !(Code && At(TRunStep::FlashFile).GivesChip) && !(Data && At(TRunStep::EepromFile).GivesChip);
}

TRunFailures TLineRecord::Failures() const {
  TRunFailures failures = told_;
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const TStep& step = steps_[i];
    // A remembered file no step used was no work the line asked for, loaded or not.
    if (remembered_ && IsFile(static_cast<TRunStep>(i)) && !step.Used) continue;
    // A Verify still pending that has met Differences yields 2 + 4 = 6.
    if (step.State == TState::Pending) failures.Add(TRunFailure::OperationNotDone);
    failures.Add(step.Met);
  }
  return failures;
}

void TRunRecord::Begin(TLineRecord Line) { lines_.push_back(std::move(Line)); }

// The reference lasts only until the next Begin, which may move the lines.
TLineRecord& TRunRecord::Current() {
  if (lines_.empty()) lines_.emplace_back();
  return lines_.back();
}

// Each waiting line must leave by LineRead or LineGivenBack with the same Work, or the count stays
// wrong.
void TRunRecord::LineWaits(bool Work) { waitingWork_ += Work ? 1 : 0; }

void TRunRecord::LineRead(bool Work) { waitingWork_ -= Work ? 1 : 0; }

void TRunRecord::LineGivenBack(bool Work) { waitingWork_ -= Work ? 1 : 0; }

TRunFailures TRunRecord::Failures() const {
  TRunFailures failures = byHand_;
  for (const TLineRecord& line : lines_) failures.Add(line.Failures());
  if (waitingWork_ > 0) failures.Add(TRunFailure::OperationNotDone);
  return failures;
}
