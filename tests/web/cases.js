// The table of cases on which the WebAssembly build must answer as the
// native program does, each with the program's answer: every shipped
// example and seed description compiled (c, c -o), a description whose
// ENV_NAME holds a letter beyond ASCII compiled in the C locale and in a
// UTF-8 one (`caseMaps`, each with its `locale`), every parameter file
// that gives decompiled (d, d -o) and converted (r -o, r), damaged files
// among them, a few files dumped (a), byte lists read back (b), and single
// code sequences (T, T -o). `names` are the names the page gives the input
// and the output for the same command.
"use strict";

const fs = require("fs");
const path = require("path");
const Native = require("./native.js");
const {dotNameOf, compileNames} = require("../../web/api.js");

const latin1 = (text) => new Uint8Array(Buffer.from(text, "latin1"));

function filesIn(folder) {
  return fs.readdirSync(folder).sort().map((name) => ({
    name, bytes: new Uint8Array(fs.readFileSync(path.join(folder, name)))}));
}

// Descriptions with errors that the seeds do not show: a message with its
// line, notes before the message, an error on a continued line.
const FAULTY_DESCRIPTIONS = [
  {name: "number_required.txt", text: "TYPE=DOT\nRESOLUTION=120\n"},
  {name: "unknown_command.txt", text: "TYPE=DOT\n\nFOO=1\n"},
  {name: "missing.txt", text: "TYPE=DOT\n"},
  {name: "continued.txt", text: "TYPE=DOT\nINIT1=ESC \\\n  '@ (\n"},
];

// Single code sequences for T beyond the seeds' lines: an error and the
// old format's refusals.
const SEQUENCES = ["ESC '@", "BYTE (", "LONG_HL (VALUE)", "DEC3 (POS_X*2/3) REP 300 'a", "", "FOO"];

// Names for command c with one file argument: refused as the usage (the
// output would be the input, a lone -), an output that cannot be opened,
// a device, a long name, and plain ones.
const NAMES = [".txt", "foo.dot", "foo.", "nul.txt", "Prn", "a.b.c", "plain", "dot9.txt",
               "x".repeat(130) + ".txt", "com5.txt"];

// Numbers below `limit` from a fixed seed, the same on every run.
function seeded(seed) {
  let state = seed;
  return (limit) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return Math.floor((state / 2147483648) * limit);
  };
}

function buildCases(binary, root, scratch) {
  const native = new Native(binary, scratch);
  const cases = {compile: [], caseMaps: [], read: [], dump: [], undump: [], roundTrip: [],
                 inspect: [], diff: [], names: []};

  const descriptions = [
    ...filesIn(path.join(root, "examples")),
    ...filesIn(path.join(root, "fuzz/corpus/description")),
    ...FAULTY_DESCRIPTIONS.map(({name, text}) => ({name, bytes: latin1(text)})),
  ];
  const parameterFiles = filesIn(path.join(root, "fuzz/corpus/dot_file"));
  for (const {name, bytes} of descriptions) {
    for (const old of [false, true]) {
      const output = dotNameOf(name);
      const answer = native.run(old ? ["-c", "-o", name] : ["-c", name], {[name]: bytes}, output);
      cases.compile.push({name, old, bytes, names: {input: name, output}, answer});
      if (answer.bytes) {
        parameterFiles.push({name: output.replace(/\.dot$/, old ? "-v1.dot" : ".dot"),
                             bytes: answer.bytes});
      }
    }
  }
  // ENV_NAME=café (in UTF-8): CAFé with ASCII letters only, CAFÉ in UTF-8.
  const dot9Text = descriptions.find((file) => file.name === "dot9.txt").bytes;
  const cafe = new Uint8Array(Buffer.from(Buffer.from(dot9Text).toString("latin1")
                                          .replace(/^ENV_NAME=.*$/m, "ENV_NAME=caf\xc3\xa9"),
                                          "latin1"));
  for (const locale of ["C", "C.UTF-8"]) {
    const name = "cafe.txt";
    const output = dotNameOf(name);
    cases.caseMaps.push({name, locale, bytes: cafe, names: {input: name, output},
                         answer: native.run(["-c", name], {[name]: cafe}, output, undefined,
                                            locale)});
  }

  // Damage: a file cut short in its header and in its pool, a bad header.
  const dot9 = parameterFiles.find((file) => file.name === "dot9.dot").bytes;
  parameterFiles.push({name: "short-header.dot", bytes: dot9.slice(0, 20)});
  parameterFiles.push({name: "short-pool.dot", bytes: dot9.slice(0, dot9.length - 40)});
  parameterFiles.push({name: "not-a-file.dot", bytes: latin1("TYPE=DOT\r\n")});
  const old9 = parameterFiles.find((file) => file.name.endsWith("-v1.dot")).bytes;
  const garbled = old9.slice();
  for (let at = 100; at < garbled.length; at += 7) garbled[at] ^= 0x5a;
  parameterFiles.push({name: "garbled-v1.dot", bytes: garbled});

  for (const {name, bytes} of parameterFiles) {
    const base = name.replace(/\.dot$/, "");
    for (const old of [false, true]) {
      const text = base + ".txt";
      const flag = old ? ["-o"] : [];
      cases.read.push({name, old, decompile: true, bytes, names: {input: name, output: text},
                       answer: native.run(["-d", ...flag, name, text], {[name]: bytes}, text)});
      const converted = base + (old ? "-v1" : "-v3") + ".dot";
      cases.read.push({name, old, decompile: false, bytes, names: {input: name, output: converted},
                       answer: native.run(["-r", ...flag, name, converted], {[name]: bytes},
                                          converted)});
    }
  }

  // --inspect and --diff: every parameter file above, and files damaged at
  // random (bytes changed, cut, grown), each with the program's JSON.
  const random = seeded(34);
  const mutants = [];
  for (const base of ["dot9.dot", "dot24.dot", "page.dot", "dot24-v1.dot"]) {
    const original = parameterFiles.find((file) => file.name === base).bytes;
    for (let copy = 0; copy < 4; copy++) {
      let bytes = original.slice();
      const kind = copy % 3;
      if (kind === 0) {
        for (let flips = 1 + random(3); flips > 0; flips--) bytes[random(bytes.length)] = random(256);
      } else if (kind === 1) {
        bytes = bytes.slice(0, random(bytes.length));
      } else {
        const grown = new Uint8Array(bytes.length + 1 + random(40)).map(() => random(256));
        grown.set(bytes);
        bytes = grown;
      }
      mutants.push({name: `${base.replace(/\.dot$/, "")}-damaged${copy}.dot`, bytes});
    }
  }
  for (const {name, bytes} of [...parameterFiles, ...mutants]) {
    const answer = native.run(["--inspect", name, "--json"], {[name]: bytes}, "-");
    cases.inspect.push({name, bytes, status: answer.status, messages: answer.messages,
                        document: JSON.parse(Buffer.from(answer.stdout).toString("utf8"))});
  }
  const byName = (name) => [...parameterFiles, ...mutants].find((file) => file.name === name);
  const pairs = [["dot9.dot", "dot24.dot"], ["dot9.dot", "bitmap-v1.dot"], ["dot24.dot", "dot24.dot"],
                 ["page.dot", "bitmap.dot"], ["dot9.dot", "dot9-damaged0.dot"],
                 ["dot24.dot", "dot24-damaged2.dot"], ["dot9.dot", "short-pool.dot"],
                 ["dot24-v1.dot", "dot24.dot"]];
  for (const [nameA, nameB] of pairs) {
    const a = byName(nameA);
    const b = {name: nameA === nameB ? "copy-" + nameB : nameB, bytes: byName(nameB).bytes};
    const answer = native.run(["--diff", a.name, b.name, "--json"],
                              {[a.name]: a.bytes, [b.name]: b.bytes}, "-");
    cases.diff.push({a, b, status: answer.status, messages: answer.messages,
                     document: answer.status === 2 ? null
                               : JSON.parse(Buffer.from(answer.stdout).toString("utf8"))});
  }

  // The names of command c, as the program takes or refuses them.
  const example = descriptions[0].bytes;
  for (const name of NAMES) {
    const answer = native.run(["-c", name], {[name]: example}, null);
    const names = compileNames(name);
    const output = names.refused ? null : names.output;
    cases.names.push({name, status: answer.status, messages: answer.messages,
                      written: output !== null && !names.device &&
                               fs.existsSync(path.join(native.scratch, output)),
                      output});
  }

  const all = new Uint8Array(256).map((_, at) => at);
  // A file of many blocks, whose byte list streams through in parts.
  const large = new Uint8Array(300000);
  for (let at = 0, seed = 1; at < large.length; at++) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    large[at] = seed >> 16;
  }
  const dumped = [{name: "empty.bin", bytes: new Uint8Array(0)}, {name: "all.bin", bytes: all},
                  {name: "large.bin", bytes: large}, parameterFiles[0], descriptions[0]];
  const lists = filesIn(path.join(root, "fuzz/corpus/byte_list"));
  for (const {name, bytes} of dumped) {
    const output = name + ".lst";
    const answer = native.run(["-a", name, output], {[name]: bytes}, output);
    cases.dump.push({name, bytes, names: {input: name, output}, answer});
    lists.push({name: output, bytes: answer.bytes});
  }
  for (const {name, bytes} of lists) {
    const output = name.replace(/(.)\.[^.]*$/, "$1") + ".bin";
    cases.undump.push({name, bytes, names: {input: name, output},
                       answer: native.run(["-b", name, output], {[name]: bytes}, output)});
  }

  const lines = [...SEQUENCES];
  for (const {bytes} of filesIn(path.join(root, "fuzz/corpus/test_command"))) {
    lines.push(...Buffer.from(bytes).toString("latin1").split("\n").filter((line) => line !== ""));
  }
  for (const line of lines) {
    for (const old of [false, true]) {
      cases.roundTrip.push({line, old, answer: native.run(old ? ["-T", "-o"] : ["-T"], {}, "-",
                                                          latin1(line + "\n"))});
    }
  }
  return cases;
}

// What a call of the WebAssembly build gave, as the native answer holds it;
// `bytes` is its output (what a stream wrote, or the result's own bytes).
function asAnswer(result, bytes = result.bytes) {
  return {
    status: result.status,
    messages: result.status === 0 ? [] : [...result.notes, result.message],
    bytes: result.written ? bytes : null,
  };
}

// The first difference between `got` and the native `answer`, or "".
function differenceOf(got, answer) {
  if (got.status !== answer.status) return `status ${got.status}, native ${answer.status}`;
  if (JSON.stringify(got.messages) !== JSON.stringify(answer.messages)) {
    return `messages ${JSON.stringify(got.messages)}, native ${JSON.stringify(answer.messages)}`;
  }
  const a = got.bytes && Buffer.from(got.bytes);
  const b = answer.bytes && Buffer.from(answer.bytes);
  if ((a === null) !== (b === null) || (a && !a.equals(b))) {
    return `output ${a ? a.length + " bytes" : "none"}, native ${b ? b.length + " bytes" : "none"}`;
  }
  return "";
}

module.exports = {buildCases, asAnswer, differenceOf, latin1};
