// The page, opened from disk in headless Chromium, answers every case of
// the table as the native program does, through its own controls: files
// are opened through its file fields, commands run by its buttons, lines
// typed into its fields, and what it offers is downloaded and compared
// byte for byte. Also checks that it works from the keyboard, fits the
// window at 200 % zoom, and takes a screenshot with an example open.
// Usage: node page_test.js NATIVE_PINCOMP PAGE_HTML SCRATCH_FOLDER
"use strict";

const fs = require("fs");
const path = require("path");
const {pathToFileURL} = require("url");
const Browser = require("./browser.js");
const {buildCases, latin1} = require("./cases.js");
const {checkFeatures} = require("./page_features.js");
const {decodeText} = require("../../web/text.js");

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  const [binary, pagePath] = process.argv.slice(2);
  const scratch = path.resolve(process.argv[4]);
  const cases = buildCases(binary, path.join(__dirname, "../.."), path.join(scratch, "native"));
  const files = path.join(scratch, "files");
  const downloads = path.join(scratch, "downloads");
  for (const folder of [files, downloads]) {
    fs.rmSync(folder, {recursive: true, force: true});
    fs.mkdirSync(folder, {recursive: true});
  }

  const browser = new Browser(process.env.PINCOMP_CHROMIUM || "chromium",
                              path.join(scratch, "profile"));
  const failures = [];
  let count = 0;
  try {
    const page = await browser.newPage();
    await page.send("Page.enable");
    await page.send("Runtime.enable");
    // Everything the page loads: itself, and the blobs of its downloads.
    await page.send("Network.enable");
    const requests = [];
    browser.listeners.push((message) => {
      if (message.method === "Network.requestWillBeSent") requests.push(message.params.request.url);
    });
    await page.send("Emulation.setDeviceMetricsOverride",
                    {width: 1200, height: 900, deviceScaleFactor: 1, mobile: false});
    await browser.send("Browser.setDownloadBehavior",
                       {behavior: "allowAndName", downloadPath: downloads, eventsEnabled: true});
    const pageErrors = [];
    browser.listeners.push((message) => {
      if (message.method === "Runtime.exceptionThrown") {
        pageErrors.push(JSON.stringify(message.params.exceptionDetails).slice(0, 600));
      }
    });
    // The page's questions (confirm) are answered as `dialogAnswer` says.
    const dialogs = [];
    const context = {dialogs, dialogAnswer: true};
    browser.listeners.push((message) => {
      if (message.method === "Page.javascriptDialogOpening") {
        dialogs.push(message.params.message);
        page.send("Page.handleJavaScriptDialog", {accept: context.dialogAnswer});
      }
    });
    const begun = [];
    const finished = new Map();
    browser.listeners.push((message) => {
      if (message.method === "Browser.downloadWillBegin") begun.push(message.params);
      if (message.method === "Browser.downloadProgress" && message.params.state !== "inProgress") {
        finished.set(message.params.guid, message.params.state);
      }
    });

    const evaluate = async (expression) => {
      const answer = await page.send("Runtime.evaluate",
                                     {expression, returnByValue: true, awaitPromise: true});
      if (answer.exceptionDetails) {
        throw new Error(`${expression}: ${JSON.stringify(answer.exceptionDetails)}`);
      }
      return answer.result.value;
    };
    const until = async (expression, what) => {
      for (const start = Date.now(); Date.now() - start < 15000; await sleep(5)) {
        if (await evaluate(expression)) return;
      }
      throw new Error(`the page did not come to ${what}\n${pageErrors.join("\n")}`);
    };
    const element = (id) => `document.getElementById(${JSON.stringify(id)})`;
    const click = (id) => evaluate(`${element(id)}.click()`);
    // The report's lines after "*** " and the name of the download it offers.
    const reportOf = (id) => evaluate(`(() => {
      const report = ${element(id)};
      const link = report.querySelector("a.download");
      return {lines: report.textContent.split("\\n").filter((line) => line.startsWith("*** "))
                         .map((line) => line.slice(4).replace(/Download .*$/, "")),
              bad: report.classList.contains("bad"), link: link ? link.download : null};
    })()`);
    // Opens `bytes` as the file `name` through the file field `id` and waits
    // for the report `report`.
    const openThrough = async (id, name, bytes, report) => {
      const folder = fs.mkdtempSync(path.join(files, "f"));
      fs.writeFileSync(path.join(folder, name), bytes);
      await evaluate(`${element(report)}.textContent = ""`);
      const {result} = await page.send("Runtime.evaluate", {expression: element(id)});
      await page.send("DOM.setFileInputFiles",
                      {files: [path.join(folder, name)], objectId: result.objectId});
      await until(`${element(report)}.textContent !== ""`, `a report on ${name}`);
    };
    // Enter pressed on the focused element, as a user does.
    const pressEnter = async () => {
      for (const type of ["keyDown", "keyUp"]) {
        await page.send("Input.dispatchKeyEvent",
                        {type, key: "Enter", code: "Enter", windowsVirtualKeyCode: 13,
                         text: type === "keyDown" ? "\r" : undefined});
      }
    };
    // What the report `id` offers for download: {name, bytes}. The first
    // time for each `kind` it is downloaded for real, by Enter on its link;
    // after that (a browser lets a page start only so many downloads) the
    // bytes are those of the link's address, read in the page.
    const downloadedKinds = new Set();
    const download = async (id, kind) => {
      const link = `${element(id)}.querySelector("a.download")`;
      if (downloadedKinds.has(kind)) {
        const {name, base64} = await evaluate(`(async () => {
          const bytes = new Uint8Array(await (await fetch(${link}.href)).arrayBuffer());
          let text = "";
          for (const byte of bytes) text += String.fromCharCode(byte);
          return {name: ${link}.download, base64: btoa(text)};
        })()`);
        return {name, bytes: Buffer.from(base64, "base64")};
      }
      downloadedKinds.add(kind);
      const before = begun.length;
      await evaluate(`${link}.focus()`);
      await pressEnter();
      for (const start = Date.now(); begun.length === before || !finished.has(begun[before].guid);
           await sleep(5)) {
        if (Date.now() - start > 15000) throw new Error(`the download of ${kind} did not end`);
      }
      const {guid, suggestedFilename} = begun[before];
      if (finished.get(guid) !== "completed") throw new Error(`download ${finished.get(guid)}`);
      const bytes = fs.readFileSync(path.join(downloads, guid));
      fs.rmSync(path.join(downloads, guid));
      return {name: suggestedFilename, bytes};
    };
    const same = (a, b) => a !== null && b !== null && Buffer.from(a).equals(Buffer.from(b));
    // The encoding in which the page shows the description.
    const shownIn = () => evaluate(`${element("encoding")}.value`);
    // The program's messages as the page shows them: its bytes in `encoding`.
    const shownMessages = (messages, encoding) =>
      messages.map((line) => decodeText(Buffer.from(line, "latin1"), encoding));
    // Compares what report `id` showed and offered (after `download`) with
    // the native answer, under the name `name`; messages in `encoding`.
    const check = async (label, id, answer, name, offersOutput = answer.status === 0,
                         encoding = "latin1") => {
      count++;
      const report = await reportOf(id);
      const problems = [];
      if (report.bad !== (answer.status !== 0)) problems.push(`bad ${report.bad}`);
      const messages = report.bad ? report.lines : [];
      const expected = shownMessages(answer.messages, encoding);
      if (JSON.stringify(messages) !== JSON.stringify(expected)) {
        problems.push(`messages ${JSON.stringify(messages)}, native ${JSON.stringify(expected)}`);
      }
      if (offersOutput !== (report.link !== null)) problems.push(`download offered: ${report.link}`);
      if (offersOutput && report.link !== null) {
        const got = await download(id, label.replace(/ [^ ]*$/, "") + (answer.status ? " error" : ""));
        if (got.name !== name) problems.push(`named ${got.name}, native ${name}`);
        if (!same(got.bytes, answer.bytes)) {
          problems.push(`${got.bytes.length} bytes, native ${answer.bytes ? answer.bytes.length : "none"}`);
        }
      }
      if (problems.length > 0) failures.push(`${label}: ${problems.join("; ")}`);
    };

    const started = Date.now();
    await page.send("Page.navigate", {url: pathToFileURL(path.resolve(pagePath)).href});
    await until(`document.body && document.body.dataset.ready === "true"`, "be ready");
    const openTime = Date.now() - started;
    const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
    count++;
    // The worker is a blob of the page's own script, made in memory.
    const fetched = requests.filter((url) => url !== pageUrl && !url.startsWith("data:") &&
                                             !url.startsWith("blob:"));
    if (fetched.length > 0 || !requests.includes(pageUrl)) {
      failures.push(`the page loaded ${fetched.join(", ")} (requests: ${requests.length})`);
    }

    // Command c, current and old format, on every description, opened
    // through the file field; an error marks its line.
    for (const c of cases.compile) {
      const label = `c${c.old ? " -o" : ""} ${c.name}`;
      if (!c.old) await openThrough("open-file", c.name, c.bytes, "editor-report");
      await click(c.old ? "compile-old" : "compile");
      await check(label, "compile-report", c.answer, c.names.output, undefined, await shownIn());
      const line = /in line (\d+)$/.exec(c.answer.messages[c.answer.messages.length - 1] || "");
      const marked = await evaluate(`(${element("gutter")}.querySelector(".marked") || {}).textContent || ""`);
      if (marked !== (line ? line[1] : "")) failures.push(`${label}: line ${marked} marked`);
    }

    // The choice of ENV_NAME's case map changes the file offered, as the
    // program's locale does; the choice is left at ASCII letters only.
    const [ascii, utf8] = cases.caseMaps;
    await openThrough("open-file", ascii.name, ascii.bytes, "editor-report");
    for (const c of [utf8, ascii]) {
      await evaluate(`${element("case-map")}.value = ${JSON.stringify(c.locale)}`);
      await click("compile");
      await check(`ENV_NAME upper-cased as LC_ALL=${c.locale} ${c.name}`, "compile-report",
                  c.answer, c.names.output, undefined, await shownIn());
    }

    // Commands d, r, d -o and r -o on every parameter file, opened through
    // the file field (which decompiles it); the description is saved to
    // compare it.
    for (const c of cases.read) {
      const label = `${c.decompile ? "d" : "r"}${c.old ? " -o" : ""} ${c.name}`;
      if (c.decompile && !c.old) await openThrough("open-file", c.name, c.bytes, "editor-report");
      if (!c.decompile) {
        await click(c.old ? "convert-old" : "convert");
        await check(label, "convert-report", c.answer, c.names.output);
        continue;
      }
      if (c.old) await click("decompile-old");
      count++;
      const report = await reportOf("editor-report");
      const encoding = await shownIn();
      const expected = shownMessages(c.answer.messages, encoding);
      if (JSON.stringify(report.bad ? report.lines : []) !== JSON.stringify(expected)) {
        failures.push(`${label}: messages ${JSON.stringify(report.lines)}, native ${JSON.stringify(expected)}`);
      }
      const shown = await evaluate(`${element("editor")}.value`);
      const text = c.answer.bytes ? decodeText(c.answer.bytes, encoding) : "";
      // A refusal of -o leaves the editor as it was.
      if ((c.answer.bytes || !c.old) && shown !== text) {
        failures.push(`${label}: the editor shows other text`);
      }
      if (c.answer.bytes) {
        await click("save-text");
        const got = await download("save-report", `${label.replace(/ [^ ]*$/, "")} ${c.answer.status}`);
        if (got.name !== c.names.output || !same(got.bytes, c.answer.bytes)) {
          failures.push(`${label}: saved ${got.name}, ${got.bytes.length} bytes`);
        }
      }
    }

    // Commands a and b: the byte list or bytes offered, what was written
    // before an error too.
    for (const [kind, field] of [["dump", "dump-file"], ["undump", "undump-file"]]) {
      for (const c of cases[kind]) {
        await openThrough(field, c.name, c.bytes, "list-report");
        await check(`${kind === "dump" ? "a" : "b"} ${c.name}`, "list-report", c.answer,
                    c.names.output, true);
      }
    }

    // Command T: each line typed into the field, its printed lines shown.
    for (const c of cases.roundTrip) {
      count++;
      await evaluate(`${element("sequence-old")}.checked = ${c.old};
                      ${element("sequence")}.value = ""; ${element("sequence")}.focus()`);
      if (c.line === "") {
        await evaluate(`${element("sequence")}.dispatchEvent(new Event("input"))`);
      } else {
        await page.send("Input.insertText", {text: c.line});
      }
      const shown = await evaluate(`${element("printed")}.textContent`);
      const expected = Buffer.from(c.answer.bytes).toString("latin1").replace(/\r\n/g, "\n") +
                       c.answer.messages.map((line) => "*** " + line).join("\n");
      if (shown !== expected) {
        failures.push(`T${c.old ? " -o" : ""} ${JSON.stringify(c.line)}: ${JSON.stringify(shown)}, native ${JSON.stringify(expected)}`);
      }
    }

    // From the keyboard: a description typed into the editor and compiled
    // by Enter on the focused button; the error's line is selected.
    count++;
    const typed = cases.compile.find((c) => c.name === "number_required.txt" && !c.old);
    await evaluate(`${element("editor")}.value = ""; ${element("editor")}.focus()`);
    await page.send("Input.insertText", {text: Buffer.from(typed.bytes).toString("latin1")});
    await evaluate(`${element("compile")}.focus()`);
    await pressEnter();
    const keyed = await reportOf("compile-report");
    const selected = await evaluate(`(() => { const e = ${element("editor")};
      return e.value.slice(e.selectionStart, e.selectionEnd); })()`);
    if (JSON.stringify(keyed.lines) !== JSON.stringify(typed.answer.messages) ||
        selected !== "RESOLUTION=120") {
      failures.push(`typed and compiled by Enter: ${JSON.stringify(keyed.lines)}, selected ${JSON.stringify(selected)}`);
    }

    // The largest example compiled, for the time it takes.
    const examples = cases.compile.filter((c) => !c.old && /^[a-z0-9]+\.txt$/.test(c.name) &&
                                                 fs.existsSync(path.join(__dirname, "../../examples", c.name)));
    const largest = examples.reduce((a, b) => (b.bytes.length > a.bytes.length ? b : a));
    await evaluate(`${element("example")}.value = ${JSON.stringify(largest.name)}`);
    await click("load-example");
    const compileTime = await evaluate(`(() => { const start = performance.now();
      ${element("compile")}.click(); return performance.now() - start; })()`);
    await check(`the example ${largest.name} from the list`, "compile-report", largest.answer,
                largest.names.output);

    // The page as a tool kept open: edits, encodings, inspect, diff, names,
    // drops, reloads, colours and the screenshots in both schemes.
    Object.assign(context, {page, browser, evaluate, until, element, click, reportOf, openThrough,
                            download, same, failures, cases, binary, scratch, files,
                            counted: () => count++});
    await checkFeatures(context);

    // At 200 % zoom (a window half as wide in CSS pixels) nothing is wider
    // than the window.
    count++;
    await page.send("Emulation.setDeviceMetricsOverride",
                    {width: 600, height: 450, deviceScaleFactor: 2, mobile: false});
    const overflow = await evaluate(`document.documentElement.scrollWidth - document.documentElement.clientWidth`);
    if (overflow > 0) failures.push(`at 200 % zoom the page is ${overflow} pixels too wide`);
    const zoomed = await page.send("Page.captureScreenshot", {format: "png"});
    fs.writeFileSync(path.join(scratch, "page-200.png"), Buffer.from(zoomed.data, "base64"));

    // The screenshot: the 9-pin example open and compiled.
    await page.send("Emulation.setDeviceMetricsOverride",
                    {width: 1100, height: 1160, deviceScaleFactor: 1, mobile: false});
    await evaluate(`${element("example")}.value = "dot9.txt"`);
    await click("load-example");
    await click("compile");
    await evaluate(`${element("editor")}.scrollTop = 0; ${element("list-report")}.textContent = "";
                    ${element("sequence")}.value = "ESC '@ BYTE (ONE_LF*2)";
                    ${element("sequence-old")}.checked = false;
                    ${element("sequence")}.dispatchEvent(new Event("input")); ${element("compile")}.blur()`);
    const shot = await page.send("Page.captureScreenshot", {format: "png"});
    fs.writeFileSync(path.join(scratch, "page.png"), Buffer.from(shot.data, "base64"));

    const size = fs.statSync(pagePath).size;
    console.log(`page ${size} bytes, ready in ${openTime} ms; ${largest.name} compiled in ` +
                `${compileTime.toFixed(1)} ms; screenshot ${path.join(scratch, "page.png")}`);
  } finally {
    await browser.close();
  }
  for (const failure of failures) console.error(failure);
  console.log(`${count - failures.length} of ${count} cases in the page as the native program answers them`);
  process.exit(failures.length === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
