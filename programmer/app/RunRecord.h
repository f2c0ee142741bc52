// What a run of the programmer was asked and how each of it ended. Each command line (the
// program's own, read before any window shows; one handed over, read when its turn comes; an
// Alt key's request) becomes a line of steps, all pending, and each step is marked as it ends:
// done, or with what it met (it failed, or it was not performed). Lines handed over wait here
// until they are read, and what work done by hand met is kept beside them. The exit status is
// computed from this record alone, at the very end, so however the run ends (its quit, a close
// at any moment, the session's end) a step not marked by then counts as never run.
#pragma once

#include "RunFailures.h"

#include <array>
#include <cstddef>
#include <vector>

// The steps that are work of a line, in the order a run performs them. The chip step, which
// every line has, only chooses what the window shows and is no work of its own.
enum class TRunStep : unsigned char { Options, Clock, FlashFile, EepromFile, Verify, Write, Read, Erase };
inline constexpr std::size_t RunStepCount = 8;

class TLineRecord {
 public:
  void Ask(TRunStep Step);
  // What a step asked for meets while it is performed (it failed, or it is not performed).
  void Meet(TRunStep Step, TRunFailures Met);
  // A step asked for has ended: done when it met nothing, else with what it met.
  void End(TRunStep Step, TRunFailures Met = {});
  bool Pending(TRunStep Step) const;
  // What reading the line found it cannot do (told in the parser's box).
  void Told(TRunFailures NotDone);
  // The line's files are the histories' newest, which it does not name: what their loads met
  // counts only where a Verify or Write of the line used their images.
  void FilesRemembered();
  void Use(TRunStep FileStep);
  // The line names a file or the history gave it one.
  bool FilesAsked() const;
  // A file step's file, one the line uses, holds data the chip takes.
  void FileGivesChip(TRunStep FileStep) { At(FileStep).GivesChip = true; }
  // The line's files are all loaded or refused, the operation works on an image the chip has
  // (Code, Data: its selection, each where the chip has the memory), and none of a memory it
  // works on holds data the chip takes: a Write of them would only erase the chip, a Verify
  // compare a blank image. One of the lock and fuse bits alone works on no file.
  bool FilesGiveChipNothing(bool Code, bool Data) const;
  // What its steps met, a step still pending counting as never run (beside what it met so
  // far, when the run ends while it is performed).
  TRunFailures Failures() const;

  bool operator==(const TLineRecord&) const = default;

 private:
  enum class TState : unsigned char { NotAsked, Pending, Ended };
  struct TStep {
    TState State = TState::NotAsked;
    TRunFailures Met{};
    bool Used = false;
    bool GivesChip = false;
    bool operator==(const TStep&) const = default;
  };
  static bool IsFile(TRunStep Step) { return Step == TRunStep::FlashFile || Step == TRunStep::EepromFile; }
  TStep& At(TRunStep Step) { return steps_[static_cast<std::size_t>(Step)]; }
  const TStep& At(TRunStep Step) const { return steps_[static_cast<std::size_t>(Step)]; }

  std::array<TStep, RunStepCount> steps_{};
  TRunFailures told_{};
  bool remembered_ = false;
};

class TRunRecord {
 public:
  // A line read: its steps are performed from now on.
  void Begin(TLineRecord Line);
  // The line read last, whose steps are being performed (an empty one before any).
  TLineRecord& Current();
  // A line handed over waits to be read; it is work when it holds a switch.
  void LineWaits(bool Work);
  void LineRead(bool Work);
  // A line handed over goes back to its start, which runs it: no work of this run.
  void LineGivenBack(bool Work);
  // What work done by hand met.
  void ByHand(TRunFailure Failure) { byHand_.Add(Failure); }
  TRunFailures Failures() const;

 private:
  std::vector<TLineRecord> lines_;
  int waitingWork_ = 0;
  TRunFailures byHand_{};
};
