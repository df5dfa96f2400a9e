#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "driver/command_line.h"
#include "driver/line_reader.h"
#include "driver/streams.h"
#include "driver/text_writer.h"
#include "program/command_table.h"

namespace pincomp::testing {
namespace {

// The bytes behind InFile, which must live while it reads them.
std::string input_bytes;

// Where the in-memory output behind OutFile collects its bytes.
char* output_bytes = nullptr;
size_t output_size = 0;

}  // namespace

ProgramExit ExpectExit(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramExit& exit) {
    return exit;
  }
  ADD_FAILURE() << "the run did not end";
  return {STATUS_SUCCESS, ""};
}

void SelectCommand(char letter) {
  if (!pincomp::SelectCommand(letter, CommandTable)) ADD_FAILURE() << "no command " << letter;
}

void SetInput(const std::string& text, StreamMode mode) {
  InFile = Stream();
  input_bytes = text;
  InFile = Stream(fmemopen(input_bytes.data(), input_bytes.size(), "rb"), mode);
  LineNo = 0;
}

void SetOutput(StreamMode mode) {
  TakeOutput();
  OutFile = Stream(open_memstream(&output_bytes, &output_size), mode);
  ResetWriter();
}

std::string TakeOutput() {
  if (OutFile.IsOpen()) OutFile.Close();
  if (output_bytes == nullptr) return {};
  std::string bytes(output_bytes, output_size);
  std::free(output_bytes);
  output_bytes = nullptr;
  output_size = 0;
  return bytes;
}

}  // namespace pincomp::testing
