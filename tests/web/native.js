// The command line's answers, by running the native program in a scratch
// folder, for the tests that hold the WebAssembly build against it. Each
// answer is {status, messages, bytes}: the exit status, what the program
// printed after "*** " on standard error (notes and message), and the
// bytes of its output file (null when it wrote none).
"use strict";

const childProcess = require("child_process");
const fs = require("fs");
const path = require("path");

class Native {
  constructor(binary, scratch) {
    this.binary = path.resolve(binary);
    this.scratch = scratch;
    fs.rmSync(scratch, {recursive: true, force: true});
    fs.mkdirSync(scratch, {recursive: true});
  }

  // Runs `args` in the scratch folder after writing `files` ({name: bytes})
  // there; `output` names the file whose bytes the answer holds, `stdin`
  // is the standard input and `locale` the program's locale (LC_ALL).
  run(args, files, output, stdin, locale = "C") {
    for (const entry of fs.readdirSync(this.scratch)) fs.rmSync(path.join(this.scratch, entry));
    for (const [name, bytes] of Object.entries(files)) {
      fs.writeFileSync(path.join(this.scratch, name), bytes);
    }
    // --inspect and --diff must be the whole command line: no -q before them.
    const quiet = args[0] && args[0].startsWith("--") ? [] : ["-q"];
    const result = childProcess.spawnSync(this.binary, [...quiet, ...args], {
      cwd: this.scratch,
      input: stdin || Buffer.alloc(0),
      env: {PATH: process.env.PATH, LC_ALL: locale},
      timeout: 20000,
    });
    const messages = result.stderr.toString("latin1").split("\n")
                         .filter((line) => line.startsWith("*** "))
                         .map((line) => line.slice(4));
    const file = output && path.join(this.scratch, output);
    return {
      status: result.status,
      messages,
      stdout: new Uint8Array(result.stdout),
      bytes: output === "-" ? new Uint8Array(result.stdout)
             : file && fs.existsSync(file) ? new Uint8Array(fs.readFileSync(file)) : null,
    };
  }
}

module.exports = Native;
