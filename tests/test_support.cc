/*
 * Catches the Failure that a step throws and builds its printed text, notes before message; a step
 * that returns is recorded as a test failure.
 */
#include "test_support.h"

#include <gtest/gtest.h>

namespace pincomp::testing {

ProgramExit ExpectExit(const std::function<void()>& body) {
  try {
    body();
  } catch (const Failure& failure) {
    ProgramExit exit{failure.status, "", failure.line};
    for (const std::string& note : failure.notes) exit.text += "*** " + note + "\n";
    exit.text += "*** " + failure.message + "\n";
    return exit;
  }
  ADD_FAILURE() << "the step did not end with an error";
  return {};
}

}  // namespace pincomp::testing
