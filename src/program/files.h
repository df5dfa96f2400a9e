#ifndef PINCOMP_PROGRAM_FILES_H_
#define PINCOMP_PROGRAM_FILES_H_

#include <sys/stat.h>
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

/// The output of a command, as `InputFile` finds the input. A regular file
/// (or a name that is none yet) is replaced whole: the output is written
/// into a new file of the same directory, which `Commit` renames over the
/// name (over the target of a symbolic link) and `Discard` removes, so that
/// a failure or a kill leaves the previous file as it was. Devices, pipes,
/// terminals and standard output are written directly, and so is a file in
/// a directory that takes no new file.
class OutputFile : public Writer {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  /// Closes the output; a new file that was not committed is removed.
  ~OutputFile() override;

  /// Opens the output of `line`; false when it cannot be opened (a
  /// directory, a missing directory, a file that this run may not write).
  bool Open(const CommandLine& line);
  /// Writes to standard output.
  void UseStandardOutput();

  bool Write(const void* bytes, size_t size) override;
  bool Interactive() const override { return interactive_; }

  /// Closes the output, a new file with the permission bits (and, where
  /// they can be set, the owner and group) of the file it replaces; false
  /// when the close failed.
  bool Close();
  /// Puts a closed new file in the place of its name; false when that
  /// failed, and the new file is then removed.
  bool Commit();
  /// Gives up a closed output after an error: a new file is removed, so the
  /// previous file stays. An output written directly stays too, but for a
  /// parameter file that this run opened as a regular file and whose write
  /// failed (`writeFailed`), which is removed (emptied where its directory
  /// lets nobody remove it), so that no truncated one stays behind.
  void Discard(bool writeFailed);

 private:
  // Opens `path` for writing directly, created or emptied, as a file whose
  // directory takes no new one.
  bool OpenDirect(const std::string& path, const std::string& target);
  // Creates the new file that replaces `target` (whose state `old` gives,
  // or null when there is no file of the name); false when the directory
  // takes none.
  bool OpenNew(const std::string& target, const struct stat* old);

  int fd_ = -1;
  bool owned_ = false;
  bool interactive_ = false;
  bool parameterFile_ = false;
  // The new file and the name it replaces, and what it gets at its close.
  std::string newPath_;
  std::string target_;
  mode_t mode_ = 0;
  bool keepsOwner_ = false;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  // The regular file that this run opened directly, by its name and
  // identity, so that no other file is ever removed.
  bool removable_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

/// True when the output name of `line` denotes an existing file that is
/// the very file the command reads (the named input, or standard input),
/// under any name.
bool OutputIsInput(const CommandLine& line);

}  // namespace pincomp

#endif  // PINCOMP_PROGRAM_FILES_H_
