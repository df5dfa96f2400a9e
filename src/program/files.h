#ifndef PINCOMP_PROGRAM_FILES_H_
#define PINCOMP_PROGRAM_FILES_H_

#include <sys/types.h>

#include <string>

#include "pincomp/pincomp.h"
#include "program/command_line.h"

namespace pincomp {

/// The input of a command: the file that its input name leads to, or
/// standard input; the devices NUL and CON are this system's null device
/// and terminal.
class InputFile : public Reader {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() override;

  /// Opens the input of `line`; false when it cannot be opened.
  bool Open(const CommandLine& line);
  /// Reads standard input.
  void UseStandardInput() { fd_ = 0; }

  long Read(void* buffer, size_t size) override;

 private:
  int fd_ = -1;
  bool owned_ = false;
};

/// The output of a command, as `InputFile` finds the input.
class OutputFile : public Writer {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() override;

  /// Opens (creates or empties) the output of `line`; false when it cannot
  /// be opened.
  bool Open(const CommandLine& line);
  /// Writes to standard output.
  void UseStandardOutput();

  bool Write(const void* bytes, size_t size) override;
  bool Interactive() const override { return interactive_; }

  /// Closes the output; false when it failed.
  bool Close();
  /// Removes the output after a failed write, where it is a parameter file
  /// that this run opened as a regular file, so that no truncated one
  /// stays behind; devices, pipes, standard output and the outputs of the
  /// other commands stay as they are.
  void RemovePartial();

 private:
  int fd_ = -1;
  bool owned_ = false;
  bool interactive_ = false;
  // The regular parameter file that this run opened, by its name and
  // identity, so that no other file is ever removed.
  bool removable_ = false;
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

/// True when the output name of `line` denotes an existing file that is
/// the very file the command reads (the named input, or standard input),
/// under any name.
bool OutputIsInput(const CommandLine& line);

}  // namespace pincomp

#endif  // PINCOMP_PROGRAM_FILES_H_
