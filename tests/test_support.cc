#include "test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "driver/line_reader.h"
#include "driver/streams.h"
#include "driver/text_writer.h"

namespace pincomp::testing {
namespace {

// The file behind OutFile, kept open so that TakeOutput can read it back.
std::FILE* output_copy = nullptr;

}  // namespace

ProgramExit ExpectExit(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramExit& exit) {
    return exit;
  }
  ADD_FAILURE() << "the run did not end";
  return {0, ""};
}

void SetInput(const std::string& text, StreamMode mode) {
  if (InFile.IsOpen()) InFile.Close();
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  InFile = Stream(file, mode);
  LineNo = 0;
}

void SetOutput(StreamMode mode) {
  if (OutFile.IsOpen()) TakeOutput();
  std::FILE* file = std::tmpfile();
  output_copy = fdopen(dup(fileno(file)), "rb");
  OutFile = Stream(file, mode);
  OutColumn = 0;
  BlankPending = false;
  WrapEnabled = false;
}

std::string TakeOutput() {
  std::string bytes;
  if (!OutFile.IsOpen()) return bytes;
  OutFile.Close();
  std::rewind(output_copy);
  for (int c; (c = std::getc(output_copy)) != EOF;) bytes += static_cast<char>(c);
  std::fclose(output_copy);
  output_copy = nullptr;
  return bytes;
}

}  // namespace pincomp::testing
