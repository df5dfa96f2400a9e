// The WebAssembly build of the library, run under node, answers every case
// of the table as the native program does.
// Usage: node module_test.js NATIVE_PINCOMP MODULE_JS SCRATCH_FOLDER
"use strict";

const path = require("path");
const {buildCases, asAnswer, differenceOf, latin1} = require("./cases.js");
const pincompApi = require("../../web/api.js");
const {Description, guessEncoding} = require("../../web/text.js");

// The description held as bytes: random files of every kind of line (CR LF,
// LF, a lone CR, zero bytes, bytes above 127, valid UTF-8 or not, with and
// without a last line end) come back byte for byte in either encoding, and
// so does every line that an edit leaves alone.
function checkText(failures, counted) {
  let state = 7;
  const random = (limit) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return Math.floor((state / 2147483648) * limit);
  };
  const pieces = [[13, 10], [10], [13], [0], [0xfc], [0xc3, 0xbc], [0xe2, 0x82, 0xac], [65], [32],
                  [61], [0x80]];
  for (let file = 0; file < 300; file++) {
    const bytes = [];
    for (let count = random(60); count > 0; count--) bytes.push(...pieces[random(pieces.length)]);
    const original = Uint8Array.from(bytes);
    for (const encoding of ["latin1", "utf-8"]) {
      counted();
      const description = new Description(original, encoding);
      const label = `text ${Buffer.from(original).toString("hex")} in ${encoding}`;
      const same = (a, b) => Buffer.from(a).equals(Buffer.from(b));
      if (!same(description.bytesOf(description.text).bytes, original)) {
        failures.push(`${label}: not written back as it was`);
        continue;
      }
      // One line changed: every other line keeps its bytes and its end.
      const lines = description.text.split("\n");
      const edited = random(lines.length);
      lines[edited] += "Z";
      const got = description.bytesOf(lines.join("\n")).bytes;
      const expected = [];
      description.lines.forEach((line, at) => {
        expected.push(...line.bytes);
        if (at === edited) expected.push(90);
        expected.push(...Buffer.from(line.end, "latin1"));
      });
      const shown = description.shown[edited];
      // An edited line is written in the encoding: exact where it shows its bytes.
      const exact = encoding === "latin1" || !shown.includes("\ufffd");
      if (exact && !same(got, expected)) failures.push(`${label}: line ${edited + 1} edited gives other bytes`);
    }
  }
  // The guess, and a character that Latin-1 cannot hold.
  counted();
  const guesses = [[[0x66, 0xc3, 0xbc, 0x72], "utf-8"], [[0x66, 0xfc, 0x72], "latin1"], [[65, 10], "latin1"]];
  for (const [bytes, encoding] of guesses) {
    if (guessEncoding(Uint8Array.from(bytes)) !== encoding) failures.push(`guess for ${bytes}: not ${encoding}`);
  }
  const refused = new Description(Uint8Array.from([65, 10]), "latin1").bytesOf("A\n\u20ac");
  if (!refused.refused || refused.refused.line !== 2 ||
      refused.refused.message !== "The character \u20ac (U+20AC) cannot be written in Latin-1; choose UTF-8 to write it") {
    failures.push(`the euro sign in Latin-1: ${JSON.stringify(refused)}`);
  }
}

async function main() {
  const [binary, modulePath, scratch] = process.argv.slice(2);
  const cases = buildCases(binary, path.join(__dirname, "../.."), scratch);
  const api = pincompApi(await require(path.resolve(modulePath))());
  const failures = [];
  let count = 0;
  const check = (label, got, answer) => {
    count++;
    const difference = differenceOf(got, answer);
    if (difference) failures.push(`${label}: ${difference}`);
  };
  for (const c of cases.compile) {
    check(`c${c.old ? " -o" : ""} ${c.name}`, asAnswer(api.compile(c.bytes, c.names, c.old)),
          c.answer);
  }
  // The case map of ENV_NAME: each choice as the program in its locale,
  // and the two choices give two files.
  for (const c of cases.caseMaps) {
    check(`LC_ALL=${c.locale} c ${c.name}`, asAnswer(api.compile(c.bytes, c.names, false, c.locale)),
          c.answer);
  }
  const [ascii, utf8] = cases.caseMaps.map((c) => Buffer.from(c.answer.bytes || []));
  if (ascii.equals(utf8)) failures.push("ENV_NAME=café: the same file in C and in C.UTF-8");
  for (const c of cases.read) {
    check(`${c.decompile ? "d" : "r"}${c.old ? " -o" : ""} ${c.name}`,
          asAnswer(api.read(c.bytes, c.names, c.old, c.decompile)), c.answer);
  }
  for (const [kind, undump] of [["dump", false], ["undump", true]]) {
    for (const c of cases[kind]) {
      const parts = [];
      const result = api.stream(c.bytes, c.names, undump, (part) => parts.push(part));
      const label = `${undump ? "b" : "a"} ${c.name}`;
      check(label, asAnswer(result, Buffer.concat(parts)), c.answer);
      // Output of more than a block comes as it is written, not at the end.
      if (c.answer.bytes.length > 65536 && parts.length < 2) {
        failures.push(`${label}: ${c.answer.bytes.length} bytes in one part`);
      }
    }
  }
  for (const c of cases.roundTrip) {
    check(`T${c.old ? " -o" : ""} ${JSON.stringify(c.line)}`,
          asAnswer(api.roundTrip(latin1(c.line + "\n"), c.old)), c.answer);
  }
  // --inspect and --diff: the module's documents are the program's.
  for (const c of cases.inspect) {
    count++;
    const result = api.inspect(c.bytes, c.name);
    if (JSON.stringify(result.document) !== JSON.stringify(c.document) || result.status !== c.status) {
      failures.push(`--inspect ${c.name}: status ${result.status}, native ${c.status}; ` +
                    `the documents ${JSON.stringify(result.document) === JSON.stringify(c.document) ? "agree" : "differ"}`);
    }
  }
  for (const c of cases.diff) {
    count++;
    const result = api.compare(c.a.bytes, c.b.bytes, c.a.name, c.b.name);
    const status = result.document ? result.document.status : 2;
    const messages = result.document ? [] : [result.message];
    if (status !== c.status || JSON.stringify(result.document) !== JSON.stringify(c.document) ||
        JSON.stringify(messages) !== JSON.stringify(c.status === 2 ? c.messages : [])) {
      failures.push(`--diff ${c.a.name} ${c.b.name}: status ${status}, native ${c.status}`);
    }
  }
  // Names: refused where the program refuses them, else the file it writes.
  for (const c of cases.names) {
    count++;
    const names = pincompApi.compileNames(c.name);
    const refused = names.refused ? names.refused.status : 0;
    const same = names.refused
      ? c.status === 1 && (names.refused.usage ? c.messages.length === 0
                                               : c.messages[0] === names.refused.message)
      : c.status === 0 && (names.device !== null || c.written);
    if (!same) {
      failures.push(`-c ${c.name}: page ${refused || names.output}, native status ${c.status} ` +
                    `${JSON.stringify(c.messages)}, wrote ${c.written}`);
    }
  }
  checkText(failures, () => count++);

  if (api.version() === "") failures.push("no version");
  for (const failure of failures) console.error(failure);
  console.log(`${count - failures.length} of ${count} cases as the native program answers them`);
  process.exit(failures.length === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
