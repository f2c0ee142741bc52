/*
 * Registers the checker class and publishes its five switches, whose defaults match the field
 * initialisers in the header. The two text operations ignore the cell's position and return their
 * argument, as a base for descendants to override.
 */
#include "ksgcheck.h"

CLASSLIB_IMPLEMENT(TKsqStringGridCheck)

void TKsqStringGridCheck::Publish(TPublisher<TKsqStringGridCheck>& p) {
  p.Property("AutoCorrect", &TKsqStringGridCheck::AutoCorrect).Default(false);
  p.Property("AutoMarkError", &TKsqStringGridCheck::AutoMarkError).Default(false);
  p.Property("GotoCell", &TKsqStringGridCheck::GotoCell).Default(false);
  p.Property("UseCorrect", &TKsqStringGridCheck::UseCorrect).Default(false);
  p.Property("UseMarkError", &TKsqStringGridCheck::UseMarkError).Default(false);
}

std::string TKsqStringGridCheck::MarkError(int, int, const std::string& value) { return value; }
std::string TKsqStringGridCheck::Correct(int, int, const std::string& value) { return value; }
