// What a run of the programmer could not do, told to whatever started it as the exit status:
// 0 when everything it was asked for was done and found no difference, else the sum of the
// kinds met, one bit each, so a script sees every kind at once. README.md lists the values.
#pragma once

#include <initializer_list>

enum class TRunFailure : unsigned {
  FileNotLoaded = 1,     // a HEX file to load was missing, a folder, refused or not named in
                         // quotes, a Write had no file, or an image did not hold its current
                         // file: the Verify and Write on the images were not performed
  OperationNotDone = 2,  // a Read, Verify, Write or Erase did not run to its end, or a step asked
                         // for never ran (the chip named is unknown, the window closed first)
  Differences = 4,       // a Verify, or a Write's own verification, found differences, or a
                         // Write kept the chip's DATA in place of a loaded DATA file
  NotSaved = 8,          // a HEX file, or the simulated socket's files, could not be saved
  NotRun = 16,           // the start neither ran nor handed its command line over
  DataBeyondChip = 32,   // a HEX file held data beyond the chip's memory, which was therefore
                         // neither programmed nor verified
};

class TRunFailures {
 public:
  constexpr TRunFailures() = default;
  constexpr TRunFailures(std::initializer_list<TRunFailure> Failures) {
    for (const TRunFailure failure : Failures) Add(failure);
  }
  constexpr void Add(TRunFailure Failure) { bits_ |= static_cast<unsigned>(Failure); }
  constexpr void Add(TRunFailures Failures) { bits_ |= Failures.bits_; }
  constexpr bool Has(TRunFailure Failure) const { return (bits_ & static_cast<unsigned>(Failure)) != 0; }
  constexpr bool Any() const { return bits_ != 0; }
  constexpr int ExitStatus() const { return static_cast<int>(bits_); }
  constexpr bool operator==(const TRunFailures&) const = default;

 private:
  unsigned bits_ = 0;
};
