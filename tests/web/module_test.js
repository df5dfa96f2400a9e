// The WebAssembly build of the library, run under node, answers every case
// of the table as the native program does.
// Usage: node module_test.js NATIVE_PINCOMP MODULE_JS SCRATCH_FOLDER
"use strict";

const path = require("path");
const {buildCases, asAnswer, differenceOf, latin1} = require("./cases.js");
const pincompApi = require("../../web/api.js");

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
  if (api.version() === "") failures.push("no version");
  for (const failure of failures) console.error(failure);
  console.log(`${count - failures.length} of ${count} cases as the native program answers them`);
  process.exit(failures.length === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
