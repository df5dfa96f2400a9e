// The table of cases on which the WebAssembly build must answer as the
// native program does, each with the program's answer: every shipped
// example and seed description compiled (c, c -o), every parameter file
// that gives decompiled (d, d -o) and converted (r -o, r), damaged files
// among them, a few files dumped (a), byte lists read back (b), and single
// code sequences (T, T -o). `names` are the names the page gives the input
// and the output for the same command.
"use strict";

const fs = require("fs");
const path = require("path");
const Native = require("./native.js");
const {dotNameOf} = require("../../web/api.js");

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

function buildCases(binary, root, scratch) {
  const native = new Native(binary, scratch);
  const cases = {compile: [], read: [], dump: [], undump: [], roundTrip: []};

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
