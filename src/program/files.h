#ifndef PINCOMP_PROGRAM_FILES_H_
#define PINCOMP_PROGRAM_FILES_H_

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

#include "pincomp/pincomp.h"
#include "program/command_line.h"
#include "program/signal_removal.h"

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
/// into a new file of the same directory, without a name where the file
/// system allows it, which `Commit` puts in the place of the name, with the
/// owner, group, permission bits, access control list and extended
/// attributes of the file it replaces; `Discard` and a signal that ends the
/// run remove it, so that a failure or a kill leaves the previous file as it
/// was. A symbolic link is followed only where the system's protection of
/// links in shared directories would follow it, whatever the system's own
/// setting. Devices, pipes, terminals, standard output and the other open
/// descriptors of the process (/dev/stdout, /dev/fd/N) are written directly,
/// and so is a regular file whose directory this user may not write.
class OutputFile : public Writer {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  /// Closes the output; a new file that was not committed is removed.
  ~OutputFile() override;

  /// Opens the output of `line`; false when it is refused (a directory, a
  /// missing directory, a file that this run may not write, a link that the
  /// rule above does not follow, a new file that cannot be made).
  bool Open(const CommandLine& line);
  /// Writes to standard output.
  void UseStandardOutput();

  bool Write(const void* bytes, size_t size) override;
  bool Interactive() const override { return interactive_; }
  /// True when a write did not reach the output whole.
  bool WriteFailed() const { return writeFailed_; }

  /// Ends the writing: a new file gets what the file that it replaces has;
  /// an output written directly is closed. False when that close failed.
  bool Close();
  /// How putting a new file in its name's place went.
  enum class Commitment {
    DONE,
    NAME_CHANGED,  // the name no longer leads where it led when opened
    FAILED,        // the system refused the link, close or rename
  };
  /// Puts a closed new file in the place of its name; unless that is done,
  /// the new file is removed and the name keeps what it had.
  Commitment Commit();
  /// Gives up a closed output after an error: a new file is removed, so the
  /// previous file stays. An output written directly stays too, but for a
  /// parameter file that this run opened as a regular file and whose write
  /// failed (`writeFailed`), which is removed (emptied where its directory
  /// lets nobody remove it), so that no truncated one stays behind.
  void Discard(bool writeFailed);

 private:
  // How the output is written: to a descriptor that the run was given, to
  // a file opened directly, to a new file without a name, or to a new file
  // under a name of its own.
  enum class Way { STANDARD, DIRECT, UNNAMED, NAMED };

  // Opens the regular file, device or pipe that the walk found, or the new
  // file that replaces it.
  bool OpenFound();
  bool OpenDirect();
  bool OpenNamed();
  // Gives the new file the owner, group, bits and attributes of the old one.
  void CarryOver();
  // True when `base_` still leads to the file found at the start.
  bool NameUnchanged() const;
  // Puts the new file, now linked as `pending_.name`, in the place of the
  // old one at `base_`.
  Commitment Replace();
  Commitment CommitUnnamed();
  Commitment LinkAndReplace();
  Commitment CommitNamed();
  // Closes the output's descriptor where the run opened it.
  bool CloseDescriptor();

  Way way_ = Way::STANDARD;
  int fd_ = -1;
  bool interactive_ = false;
  bool parameterFile_ = false;
  bool writeFailed_ = false;
  // Where the name leads: a directory (its descriptor, AT_FDCWD for the
  // working one), its path as walked, and the name in it; and the file
  // found there when the output was opened, if any.
  int directory_ = AT_FDCWD;
  std::string directoryPath_;
  std::string base_;
  bool found_ = false;
  struct stat old_ {};
  // The name under which the new file waits for its place; a signal
  // removes it while `removal_` exists.
  PendingRemoval pending_;
  std::optional<RemovalOnSignal> removal_;
};

/// True when the output name of `line` denotes an existing file that is
/// the very file the command reads (the named input, or standard input),
/// under any name.
bool OutputIsInput(const CommandLine& line);

}  // namespace pincomp

#endif  // PINCOMP_PROGRAM_FILES_H_
