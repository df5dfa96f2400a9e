// The page as a tool kept open, driven as a user drives it: results that
// follow the edit (the old download withdrawn at once, the new one after
// the pause, the error's mark moving with its line), text kept byte for
// byte in either encoding, the inspect view and the diff against the
// program's --inspect and --diff JSON, names refused as the program
// refuses them, files dropped anywhere (several at once), unsaved edits
// kept across a reload and guarded, syntax colours, dark mode and the
// marked line in view on a phone. Called by page_test.js with its page.
"use strict";

const fs = require("fs");
const path = require("path");
const Native = require("./native.js");
const {decodeText} = require("../../web/text.js");

const latin1 = (text) => Buffer.from(text, "latin1");
const offsetText = (offset) => "0x" + offset.toString(16).toUpperCase().padStart(4, "0");

async function checkFeatures(t) {
  const {page, evaluate, until, element, click, reportOf, openThrough, download, same, failures} = t;
  const native = new Native(t.binary, path.join(t.scratch, "native-features"));
  const fail = (text) => failures.push(text);
  const example = (name) => fs.readFileSync(path.join(__dirname, "../../examples", name));
  const editorValue = () => evaluate(`${element("editor")}.value`);
  const compiledTicket = () => evaluate(`document.body.dataset.compiled || ""`);
  // Waits for the compile after the pause that follows an edit.
  const afterPause = async (ticket) => {
    await until(`(document.body.dataset.compiled || "") !== ${JSON.stringify(ticket)}`,
                "a compile after the pause");
  };
  // Puts the caret at offset `at` of the editor and types `text`.
  const typeAt = async (at, text) => {
    await evaluate(`(() => { const e = ${element("editor")}; e.focus();
                             e.setSelectionRange(${at}, ${at}); })()`);
    await page.send("Input.insertText", {text});
  };
  const lineStart = (value, line) => {
    let at = 0;
    for (let count = 1; count < line; count++) at = value.indexOf("\n", at) + 1;
    return at;
  };
  const marked = () => evaluate(`(${element("gutter")}.querySelector(".marked") || {}).textContent || ""`);
  const compileAnswer = (name, bytes) => native.run(["-c", name], {[name]: bytes},
                                                    name.replace(/\.[^.]*$/, "") + ".dot");
  const staleState = (id) => evaluate(`(() => { const r = ${element(id)};
    return {link: !!r.querySelector("a.download"), stale: !!r.querySelector(".stale")}; })()`);

  // ---- Results that follow the edit ---------------------------------------
  t.counted();
  {
    const bytes = example("dot9.txt");
    await openThrough("open-file", "edit.txt", bytes, "editor-report");
    await click("compile");
    const ticket = await compiledTicket();
    const value = await editorValue();
    await typeAt(lineStart(value, 3), "* added\n");
    const right = await staleState("compile-report");
    if (right.link || !right.stale) fail(`after an edit the old download is offered: ${JSON.stringify(right)}`);
    if ((await evaluate(`document.body.dataset.worker`)) !== "true") fail("no worker compiles the edit");
    await afterPause(ticket);
    const lines = latin1(Buffer.from(bytes).toString("latin1").replace(/^((?:.*\n){2})/, "$1* added\n"));
    const answer = compileAnswer("edit.txt", lines);
    const got = await download("compile-report", "compiled after the pause");
    if (got.name !== "edit.dot" || !same(got.bytes, answer.bytes)) {
      fail(`after the pause: ${got.name}, ${got.bytes.length} bytes, native ${answer.bytes && answer.bytes.length}`);
    }
  }
  t.counted();
  {
    // Another name: the download is out of date at once, and named anew.
    const ticket = await compiledTicket();
    await evaluate(`(() => { const e = ${element("file-name")}; e.focus(); e.setSelectionRange(0, 0); })()`);
    await page.send("Input.insertText", {text: "my"});
    const right = await staleState("compile-report");
    await afterPause(ticket);
    const report = await reportOf("compile-report");
    if (right.link || report.link !== "myedit.dot") fail(`after a new name: ${JSON.stringify(right)}, ${report.link}`);
  }
  t.counted();
  {
    // An error's mark moves with its line, at once and after the compile.
    await openThrough("open-file", "mark.txt", latin1("TYPE=DOT\n\nFOO=1\n"), "editor-report");
    await click("compile");
    if ((await marked()) !== "3") fail(`line ${await marked()} marked, not 3`);
    const ticket = await compiledTicket();
    await typeAt(0, "* one\n* two\n");
    const moved = await marked();
    if (!(await staleState("compile-report")).stale) fail("the error's report is not marked out of date after an edit");
    await afterPause(ticket);
    const after = await marked();
    const line = await evaluate(`(${element("shade")}.querySelector(".marked-line") || {}).textContent`);
    const item = await evaluate(`(${element("shade")}.querySelector(".marked-item") || {}).textContent`);
    if (moved !== "5" || after !== "5" || line !== "FOO=1" || item !== "FOO") {
      fail(`the mark after two lines added above: ${moved} at once, ${after} after the compile, on ${line} (${item})`);
    }
    const report = await reportOf("compile-report");
    const native5 = compileAnswer("mark.txt", latin1("* one\n* two\nTYPE=DOT\n\nFOO=1\n"));
    if (JSON.stringify(report.lines) !== JSON.stringify(native5.messages)) {
      fail(`the compile after the pause: ${JSON.stringify(report.lines)}, native ${JSON.stringify(native5.messages)}`);
    }
    // A line removed above it by Backspace: the mark moves up at once.
    await evaluate(`(() => { const e = ${element("editor")}; e.focus(); e.setSelectionRange(6, 6); })()`);
    for (const type of ["keyDown", "keyUp"]) {
      await page.send("Input.dispatchKeyEvent", {type, key: "Backspace", code: "Backspace",
                                                 windowsVirtualKeyCode: 8});
    }
    const up = await marked();
    if (up !== "4" || (await editorValue()) !== "* one* two\nTYPE=DOT\n\nFOO=1\n") {
      fail(`after Backspace joined two lines above the mark: line ${up} marked`);
    }
  }

  // ---- Text kept byte for byte --------------------------------------------
  const dot9 = Buffer.from(example("dot9.txt")).toString("latin1");
  const withComment = (comment, end) =>
    latin1(dot9.replace(/^COMMENT=.*$/m, "COMMENT=" + comment).replace(/\n/g, end));
  // Each case: the file, the encoding the page must guess, what is typed at
  // the end of the COMMENT line (or refused), and the bytes saved.
  const ENCODING_CASES = [
    {name: "utf8.txt", bytes: withComment("f\xc3\xbcr", "\r\n"), guess: "utf-8", shows: "für",
     typed: " ß", saved: withComment("f\xc3\xbcr \xc3\x9f", "\r\n")},
    {name: "latin1.txt", bytes: withComment("f\xfcr", "\n"), guess: "latin1", shows: "für",
     typed: " é", saved: withComment("f\xfcr \xe9", "\n")},
    {name: "euro.txt", bytes: withComment("f\xfcr", "\n"), guess: "latin1", shows: "für",
     typed: "€", refused: "The character € (U+20AC) cannot be written in Latin-1; choose UTF-8 to write it"},
    {name: "crlf.txt", bytes: withComment("plain", "\r\n"), guess: "latin1", shows: "plain",
     typed: "!", saved: withComment("plain!", "\r\n")},
    {name: "lone-cr.txt", bytes: latin1(dot9.replace(/^COMMENT=.*$/m, "COMMENT=a\rb\x00c")),
     guess: "latin1", shows: "a\u240db\u2400c", typed: "d",
     saved: latin1(dot9.replace(/^COMMENT=.*$/m, "COMMENT=a\rb\x00cd"))},
  ];
  for (const c of ENCODING_CASES) {
    t.counted();
    await openThrough("open-file", c.name, c.bytes, "editor-report");
    const status = await evaluate(`${element("text-status")}.textContent`);
    const shownAs = await evaluate(`${element("encoding")}.value`);
    const value = await editorValue();
    const line = value.split("\n").findIndex((text) => text.startsWith("COMMENT="));
    if (shownAs !== c.guess || !status.includes("guessed from the file") ||
        value.split("\n")[line] !== "COMMENT=" + c.shows) {
      fail(`${c.name}: shown as ${shownAs} (${status}), ${JSON.stringify(value.split("\n")[line])}`);
      continue;
    }
    await click("save-text");
    const unedited = await download("save-report", "saved unedited");
    if (!same(unedited.bytes, c.bytes)) fail(`${c.name}: saved unedited as ${unedited.bytes.length} other bytes`);
    const end = lineStart(value, line + 2) - 1;
    await typeAt(end, c.typed);
    const now = await editorValue();
    if (c.refused) {
      const report = await evaluate(`${element("editor-report")}.textContent`);
      if (now !== value || report !== c.refused) fail(`${c.name}: ${JSON.stringify(c.typed)} taken, report ${report}`);
      continue;
    }
    await click("save-text");
    const saved = await download("save-report", "saved edited");
    if (!same(saved.bytes, c.saved)) {
      fail(`${c.name}: saved after an edit as ${JSON.stringify(Buffer.from(saved.bytes).toString("latin1").slice(0, 200))}`);
    }
  }
  t.counted();
  {
    // Pasted as a user pastes: the character is refused as typed ones are.
    await openThrough("open-file", "paste.txt", withComment("f\xfcr", "\n"), "editor-report");
    await t.browser.send("Browser.grantPermissions",
                         {permissions: ["clipboardReadWrite", "clipboardSanitizedWrite"]});
    await page.send("Page.bringToFront");
    await evaluate(`navigator.clipboard.writeText("x\u20acy")`);
    const value = await editorValue();
    await evaluate(`(() => { const e = ${element("editor")}; e.focus(); e.setSelectionRange(0, 0); })()`);
    await page.send("Input.dispatchKeyEvent", {type: "rawKeyDown", key: "v", code: "KeyV", modifiers: 2,
                                               windowsVirtualKeyCode: 86, commands: ["paste"]});
    await page.send("Input.dispatchKeyEvent", {type: "keyUp", key: "v", code: "KeyV", modifiers: 2,
                                               windowsVirtualKeyCode: 86});
    const report = await evaluate(`${element("editor-report")}.textContent`);
    if ((await editorValue()) !== value || !report.startsWith("The character € (U+20AC) cannot be written")) {
      fail(`a pasted € in Latin-1: ${report}`);
    }
  }
  t.counted();
  {
    // Another encoding chosen: the bytes stay, the text shows them so (a
    // byte that UTF-8 cannot show as U+FFFD, which the status line says); a
    // character that only UTF-8 holds is then taken, and the edited line is
    // written as it shows.
    const bytes = withComment("f\xfcr", "\n");
    await openThrough("open-file", "chosen.txt", bytes, "editor-report");
    await evaluate(`(() => { const s = ${element("encoding")}; s.value = "utf-8";
                             s.dispatchEvent(new Event("change")); })()`);
    const value = await editorValue();
    const status = await evaluate(`${element("text-status")}.textContent`);
    const line = value.split("\n").findIndex((text) => text.startsWith("COMMENT="));
    await typeAt(lineStart(value, line + 2) - 1, "€");
    await click("save-text");
    const saved = await download("save-report", "saved in UTF-8");
    if (!value.includes("COMMENT=f\ufffdr") || !status.startsWith("UTF-8 (chosen)") ||
        !status.includes("1 byte that UTF-8 cannot show") ||
        !same(saved.bytes, withComment("f\xef\xbf\xbdr\xe2\x82\xac", "\n"))) {
      fail(`UTF-8 chosen for a Latin-1 file: ${status}; saved ${saved.bytes.length} bytes`);
    }
  }
  // The item that an error names is marked where the editor shows it, in
  // either encoding (the library counts bytes).
  for (const [name, bytes] of [["item-utf8.txt", latin1('TYPE=DOT\nINIT1="f\xc3\xbcr" FOO\n')],
                               ["item-latin1.txt", latin1('TYPE=DOT\nINIT1="f\xfcr" FOO\n')]]) {
    t.counted();
    await openThrough("open-file", name, bytes, "editor-report");
    await click("compile");
    const item = await evaluate(`(${element("shade")}.querySelector(".marked-item") || {}).textContent`);
    if (item !== "FOO" || (await marked()) !== "2") fail(`${name}: the item marked is ${item}`);
  }
  // Messages quote what the editor shows, in either encoding.
  for (const [name, bytes] of [["quote-utf8.txt", latin1("TYPE=DOT\nF\xc3\x9cR=1\n")],
                               ["quote-latin1.txt", latin1("TYPE=DOT\nF\xdcR=1\n")]]) {
    t.counted();
    await openThrough("open-file", name, bytes, "editor-report");
    await click("compile");
    const report = await reportOf("compile-report");
    const encoding = await evaluate(`${element("encoding")}.value`);
    const answer = compileAnswer(name, bytes);
    const expected = answer.messages.map((line) => decodeText(latin1(line), encoding));
    if (JSON.stringify(report.lines) !== JSON.stringify(expected) || !report.lines[0].includes("FÜR")) {
      fail(`${name}: ${JSON.stringify(report.lines)}, native ${JSON.stringify(expected)}`);
    }
  }

  // ---- Names as the program takes them -------------------------------------
  await openThrough("open-file", "dot9.txt", example("dot9.txt"), "editor-report");
  for (const c of t.cases.names) {
    t.counted();
    await evaluate(`${element("file-name")}.value = ${JSON.stringify(c.name)}`);
    await click("compile");
    const report = await reportOf("compile-report");
    const text = await evaluate(`${element("compile-report")}.textContent`);
    const usage = c.status === 1 && c.messages.length === 0;
    const right = c.status === 0
      ? !report.bad && (report.link === path.basename(c.output) || (!c.written && report.link === null))
      : report.bad && report.link === null &&
        (usage ? text.includes("usage text (status 1)") : JSON.stringify(report.lines) === JSON.stringify(c.messages));
    if (!right) fail(`the name ${c.name}: ${text}; native status ${c.status} ${JSON.stringify(c.messages)}`);
  }
  t.counted();
  {
    // A cut parameter file: the editor holds what d wrote, under d's name.
    const cut = t.cases.inspect.find((c) => c.name === "short-header.dot");
    await openThrough("open-file", cut.name, cut.bytes, "editor-report");
    const name = await evaluate(`${element("file-name")}.value`);
    if (name !== "short-header.txt") fail(`after a cut .dot the name is ${name}`);
  }

  // ---- The inspect view against --inspect --json ---------------------------
  const damaged = t.cases.inspect.filter((c) => c.document.findings.length > 0);
  const sound = t.cases.inspect.filter((c) => c.document.findings.length === 0).slice(0, 6);
  for (const c of [...sound, ...damaged]) {
    t.counted();
    await openThrough("open-file", c.name, c.bytes, "editor-report");
    const shown = await evaluate(`(() => {
      const cells = (id) => [...document.querySelectorAll("#" + id + " tr")].map((row) =>
        [...row.cells].map((cell) => cell.textContent));
      return {summary: ${element("inspect-summary")}.textContent, fields: cells("fields"),
              entries: cells("entries"),
              findings: [...document.querySelectorAll("#findings li")].map((item) => {
                const button = item.querySelector("button");
                return {at: button ? Number(button.dataset.at) : null, text: item.textContent};
              })};
    })()`);
    const doc = c.document;
    const fields = doc.fields.map((field) => [offsetText(field.offset), String(field.width), field.bytes,
      field.name, field.present ? field.value : "(cut off)",
      (!field.read && field.name !== "(unused)" ? "(not read for this TYPE) " : "") + field.meaning]);
    const entries = doc.entries.map((entry) => [offsetText(entry.offset), String(entry.length),
      entry.fields.join(" "), entry.cut ? "(cut off)" : entry.in_pool ? entry.value : "(past the end of the pool)"]);
    const problems = [];
    if (JSON.stringify(shown.fields) !== JSON.stringify(fields)) problems.push("fields");
    if (JSON.stringify(shown.entries.slice(0, entries.length)) !== JSON.stringify(entries) ||
        shown.entries.length !== entries.length + doc.unreferenced.length + doc.overlaps.length) {
      problems.push("entries");
    }
    if (!shown.summary.includes(`status ${doc.status}`) || !shown.summary.includes(doc.layout)) {
      problems.push(`summary ${shown.summary}`);
    }
    const findings = doc.findings.length === 0 ? [{at: null, text: "none"}] : doc.findings.map((f) => ({
      at: f.offset, text: (f.offset === null ? "the file" : `byte ${offsetText(f.offset)} (${f.offset})`) +
        (f.field ? ", field " + f.field : "") + ": " +
        (f.status !== 0 ? `${f.message}, status ${f.status}` : "command d reads past it") +
        `rule: ${f.rule}expected: ${f.expected}; found: ${f.found}`}));
    if (JSON.stringify(shown.findings) !== JSON.stringify(findings)) problems.push("findings");
    // The byte that d refuses the file for is picked as the file opens.
    const refusal = doc.status !== 0 && doc.findings[0];
    if (refusal && refusal.offset !== null && refusal.offset < c.bytes.length) {
      const picked = await evaluate(`${element("picked")}.textContent`);
      if (!picked.startsWith(`Byte ${offsetText(refusal.offset)}`)) problems.push(`opened with ${picked.slice(0, 40)} picked`);
    }
    // A finding's byte picked: its field named, the field's bytes selected.
    const located = doc.findings.find((f) => f.offset !== null && f.offset < c.bytes.length);
    if (located) {
      await evaluate(`document.querySelector('#findings button[data-at="${located.offset}"]').click()`);
      const owner = doc.fields.find((f) => f.offset <= located.offset && located.offset < f.offset + f.width);
      const picked = await evaluate(`({text: ${element("picked")}.textContent,
        bytes: [...document.querySelectorAll("#hex span.picked")].map((span) => Number(span.dataset.at))})`);
      if (owner) {
        const expected = [];
        for (let at = owner.offset; at < Math.min(owner.offset + owner.width, c.bytes.length); at++) expected.push(at);
        if (!picked.text.startsWith(`Byte ${offsetText(located.offset)}`) || !picked.text.includes(owner.name) ||
            JSON.stringify(picked.bytes) !== JSON.stringify(expected)) {
          problems.push(`the byte of the finding picked: ${picked.text.slice(0, 80)}, ${picked.bytes.length} bytes`);
        }
      }
    }
    // A field picked: its bytes selected in the hex view.
    const middle = doc.fields.filter((f) => f.offset + f.width <= c.bytes.length)[Math.floor(doc.fields.length / 2)];
    if (middle) {
      const index = doc.fields.indexOf(middle);
      await evaluate(`document.querySelector('#fields tr[data-field="${index}"]').click()`);
      const bytes = await evaluate(`[...document.querySelectorAll("#hex span.picked")].map((span) => Number(span.dataset.at))`);
      const text = await evaluate(`${element("picked")}.textContent`);
      if (bytes.length !== middle.width || bytes[0] !== middle.offset || !text.includes(middle.name)) {
        problems.push(`the field ${middle.name} picked: bytes ${bytes[0]}+${bytes.length}`);
      }
    }
    // Bytes selected with the mouse: the first one's field is named.
    const selected = doc.fields.find((f) => f.width >= 2 && f.offset + f.width <= c.bytes.length &&
                                            f.name !== "(unused)");
    if (selected) {
      const text = await evaluate(`new Promise((resolve) => {
        const spans = document.querySelectorAll("#hex span[data-at]");
        const range = document.createRange();
        range.setStart(spans[${selected.offset}].firstChild, 0);
        range.setEnd(spans[${selected.offset + 1}].firstChild, 2);
        document.getSelection().removeAllRanges();
        document.getSelection().addRange(range);
        setTimeout(() => resolve(${element("picked")}.textContent), 50);
      })`);
      if (!text.startsWith(`Byte ${offsetText(selected.offset)}`) || !text.includes(selected.name)) {
        problems.push(`bytes of ${selected.name} selected: ${text.slice(0, 60)}`);
      }
    }
    if (problems.length > 0) fail(`inspect ${c.name}: ${problems.join("; ")}`);
  }

  // ---- The diff against --diff --json --------------------------------------
  const diffShown = () => evaluate(`(() => {
    const tables = {};
    for (const heading of document.querySelectorAll("#diff-view h3")) {
      const rows = [...heading.nextElementSibling.querySelectorAll("tbody tr")];
      tables[heading.textContent] = rows.map((row) => [...row.cells].map((cell) => cell.textContent));
    }
    return {report: ${element("diff-report")}.textContent, hidden: ${element("diff-view")}.hidden, tables};
  })()`);
  const diffExpected = (doc) => {
    const side = (s) => [s.offset === null ? "-" : offsetText(s.offset), s.present ? s.value : "(no entry)"];
    const rows = (list) => list.length === 0 ? [["none"]] : list.map((d) => [d.field, ...side(d.a), ...side(d.b)]);
    const tables = {"Differences": rows(doc.differences)};
    if (doc.moved.length > 0) tables["The same value, its entry placed otherwise in the pool"] = rows(doc.moved);
    if (doc.layout_only.length > 0) tables["Layout only (what the old layout cannot hold)"] = rows(doc.layout_only);
    return tables;
  };
  const checkDiff = async (label, c) => {
    t.counted();
    const shown = await diffShown();
    if (c.status === 2) {
      const lines = shown.report.split("\n").map((line) => line.replace(/^\*\*\* /, ""));
      if (!shown.hidden || JSON.stringify(lines) !== JSON.stringify(c.messages)) {
        fail(`${label}: ${shown.report}, native ${JSON.stringify(c.messages)}`);
      }
      return;
    }
    if (JSON.stringify(shown.tables) !== JSON.stringify(diffExpected(c.document)) ||
        !shown.report.includes(`(status ${c.status})`)) {
      fail(`${label}: ${shown.report}; ${JSON.stringify(shown.tables).slice(0, 300)}`);
    }
  };
  for (const c of t.cases.diff) {
    await openThrough("diff-a", c.a.name, c.a.bytes, "diff-names");
    await evaluate(`${element("diff-report")}.textContent = ""`);
    await openThrough("diff-b", c.b.name, c.b.bytes, "diff-report");
    await checkDiff(`--diff ${c.a.name} ${c.b.name}`, c);
  }

  // ---- Drops anywhere, several files at once -------------------------------
  const dropFolder = fs.mkdtempSync(path.join(t.files, "drop"));
  const drop = async (files, selector) => {
    const paths = files.map(({name, bytes}) => {
      fs.writeFileSync(path.join(dropFolder, name), bytes);
      return path.join(dropFolder, name);
    });
    const {x, y} = await evaluate(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
      e.scrollIntoView({block: "center"}); const r = e.getBoundingClientRect();
      return {x: r.left + r.width / 2, y: r.top + r.height / 2}; })()`);
    const data = {items: [], files: paths, dragOperationsMask: 1};
    for (const type of ["dragEnter", "dragOver", "drop"]) {
      await page.send("Input.dispatchDragEvent", {type, x, y, data});
    }
  };
  t.counted();
  {
    const pair = t.cases.diff[0];
    await evaluate(`${element("diff-report")}.textContent = ""`);
    await drop([pair.a, pair.b], "footer");
    await until(`!${element("choice")}.hidden`, "the choice for two dropped files");
    await click("choose-diff");
    await until(`${element("diff-report")}.textContent !== ""`, "the diff of two dropped files");
    await checkDiff("two files dropped and compared", pair);
    if (!(await evaluate(`location.href`)).endsWith(".html")) fail("a drop took the browser away from the page");
  }
  t.counted();
  {
    const files = [{name: "first.txt", bytes: latin1("TYPE=DOT\n")},
                   {name: "dot9.dot", bytes: t.cases.inspect.find((c) => c.name === "dot9.dot").bytes},
                   {name: "third.txt", bytes: latin1("TYPE=BITMAP\n")}];
    await drop(files, "#reference-title");
    await until(`!${element("choice")}.hidden`, "the choice for three dropped files");
    const diffOffered = await evaluate(`!${element("choose-diff")}.hidden`);
    await click("choose-each");
    await until(`${element("file-name")}.value === "first.txt"`, "the first dropped file");
    const queue = await evaluate(`${element("queue-text")}.textContent`);
    await click("queue-next");
    await until(`${element("file-name")}.value === "dot9.txt"`, "the second dropped file");
    await click("queue-next");
    await until(`${element("file-name")}.value === "third.txt"`, "the third dropped file");
    const value = await editorValue();
    const queueHidden = await evaluate(`${element("queue-bar")}.hidden`);
    if (diffOffered || queue !== "2 more: next dot9.dot" || value !== "TYPE=BITMAP\n" || !queueHidden) {
      fail(`three files dropped, one after another: diff offered ${diffOffered}, "${queue}", ${JSON.stringify(value)}`);
    }
    await drop([{name: "single.txt", bytes: latin1("TYPE=DOT_HORZ\n")}], "header");
    await until(`${element("file-name")}.value === "single.txt"`, "a single dropped file");
  }

  // ---- Unsaved edits: kept across a reload, guarded ------------------------
  t.counted();
  {
    await click("load-example");
    const ticket = await compiledTicket();
    await typeAt(0, "* kept\n");
    const typed = await editorValue();
    await afterPause(ticket);
    await page.send("Page.reload");
    await until(`document.body && document.body.dataset.ready === "true"`, "be ready again");
    const value = await editorValue();
    const status = await evaluate(`${element("text-status")}.textContent`);
    const report = await evaluate(`${element("editor-report")}.textContent`);
    if (value !== typed || !status.includes("edited, not saved") || !report.includes("kept from the last visit")) {
      fail(`after a reload: ${value === typed ? "the edits" : "other text"}, ${status}, ${report}`);
    }
    // Replacing them asks first: refused, they stay; accepted, they go.
    t.dialogs.length = 0;
    t.dialogAnswer = false;
    await click("load-example");
    const kept = await editorValue();
    t.dialogAnswer = true;
    await click("load-example");
    const replaced = await editorValue();
    if (t.dialogs.length !== 2 || !/has edits that are not saved/.test(t.dialogs[0]) || kept !== typed ||
        replaced === typed) {
      fail(`the guard: ${JSON.stringify(t.dialogs)}; kept ${kept === typed}, replaced ${replaced !== typed}`);
    }
    await sleep(500);
    await page.send("Page.reload");
    await until(`document.body && document.body.dataset.ready === "true"`, "be ready once more");
    if (!(await evaluate(`${element("editor-report")}.textContent`)).startsWith("The example")) {
      fail("edits given up came back after a reload");
    }
  }

  // ---- Colours from the language's words ------------------------------------
  t.counted();
  {
    await evaluate(`${element("example")}.value = "dot9.txt"`);
    await click("load-example");
    const value = await editorValue();
    const line = value.split("\n").findIndex((text) => text.startsWith("INIT1="));
    await evaluate(`(() => { const e = ${element("editor")}; e.scrollTop = ${line} * 20;
                             e.dispatchEvent(new Event("scroll")); })()`);
    const html = await evaluate(`${element("shade")}.innerHTML`);
    for (const want of [`<span class="s-declaration">INIT1</span>`, `<span class="s-control">ESC</span>`,
                        `<span class="s-comment">`]) {
      if (!html.includes(want)) fail(`no ${want} in the coloured lines`);
    }
  }

  // ---- Light and dark, desktop, phone and 200 % ---------------------------
  const shots = [["desktop", {width: 1100, height: 1300, deviceScaleFactor: 1, mobile: false}],
                 ["phone", {width: 390, height: 844, deviceScaleFactor: 2, mobile: true}],
                 ["200", {width: 600, height: 700, deviceScaleFactor: 2, mobile: false}]];
  const backgrounds = {};
  const faulty = latin1(dot9.replace(/^FORM_FEED=.*$/m, "FORM_FEED=ESC 'x FOO"));
  for (const scheme of ["light", "dark"]) {
    await page.send("Emulation.setEmulatedMedia", {features: [{name: "prefers-color-scheme", value: scheme}]});
    backgrounds[scheme] = await evaluate(`getComputedStyle(document.body).backgroundColor`);
    for (const [label, metrics] of shots) {
      await page.send("Emulation.setDeviceMetricsOverride", metrics);
      await openThrough("open-file", "dot9.txt", label === "phone" ? faulty : example("dot9.txt"), "editor-report");
      await click("compile");
      await evaluate(`window.scrollTo(0, 0)`);
      if (label === "phone") {
        // The marked line is in the editor and in the window.
        t.counted();
        await click("compile");
        const place = await evaluate(`(() => {
          const mark = ${element("gutter")}.querySelector(".marked");
          if (!mark) return null;
          const m = mark.getBoundingClientRect(); const e = ${element("editor")}.getBoundingClientRect();
          return {inEditor: m.top >= e.top && m.bottom <= e.bottom,
                  inWindow: m.top >= 0 && m.bottom <= window.innerHeight};
        })()`);
        if (!place || !place.inEditor || !place.inWindow) fail(`on a phone the marked line is not in view: ${JSON.stringify(place)}`);
        t.counted();
        const overflow = await evaluate(`document.documentElement.scrollWidth - document.documentElement.clientWidth`);
        if (overflow > 0) fail(`on a phone (${scheme}) the page is ${overflow} pixels too wide`);
      }
      const shot = await page.send("Page.captureScreenshot", {format: "png"});
      fs.writeFileSync(path.join(t.scratch, `page-${label}-${scheme}.png`), Buffer.from(shot.data, "base64"));
    }
  }
  await page.send("Emulation.setEmulatedMedia", {features: [{name: "prefers-color-scheme", value: "light"}]});
  t.counted();
  if (backgrounds.light === backgrounds.dark) fail(`dark mode shows the light background ${backgrounds.light}`);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

module.exports = {checkFeatures};
