// The time a keystroke takes in the page's editor on the largest
// description: one whose code sequences fill the pool to the last byte that
// compiles (65,526 of 65,535: INIT1 of dot9.txt with 32,660 more bytes), as
// 2,041 continued lines of 16 items (175 KB), the same with 5,000 comment
// lines before it (300 KB), and the same items one a line (32,800 lines,
// 300 KB). Headless Chromium opens the page from disk, the description is
// opened through the page's file field, and characters are typed in the
// middle of it as key events, as a user types them.
//
// For each key it reports, over 60 keys (median and slowest):
//   handled: from the key's keydown to the end of the page's input handling
//            with the style and layout that it needs (what holds up the
//            next key);
//   framed:  from the keydown to the end of the next frame (this includes
//            the wait for the display's next frame, up to 16.7 ms);
// and the main thread's time in the pause after typing, in which the page
// hands the text to its compiler.
//
// Usage: node bench/page_keystroke.js PAGE_HTML [SCRATCH_FOLDER]
// e.g.   node bench/page_keystroke.js build/wasm/pincomp.html
//        git show HEAD~5:web/pincomp.html > /tmp/old.html && node bench/page_keystroke.js /tmp/old.html
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const {pathToFileURL} = require("url");
const Browser = require("../tests/web/browser.js");

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const KEYS = 60;

function largest(comments, perLine) {
  const example = fs.readFileSync(path.join(__dirname, "../examples/dot9.txt"), "latin1");
  const items = new Array(32660).fill("0x41");
  const lines = [];
  for (let at = 0; at < items.length; at += perLine) lines.push(items.slice(at, at + perLine).join(" "));
  const header = [];
  for (let line = 1; line <= comments; line++) {
    header.push(`* Line ${String(line).padStart(5, "0")}: a comment.`);
  }
  return header.map((line) => line + "\n").join("") +
         example.replace("INIT1=ESC '@", "INIT1=ESC '@ " + lines.join(" \\\n  "));
}

async function main() {
  const pagePath = path.resolve(process.argv[2] || "build/wasm/pincomp.html");
  const scratch = path.resolve(process.argv[3] || fs.mkdtempSync(path.join(os.tmpdir(), "keys-")));
  const browser = new Browser(process.env.PINCOMP_CHROMIUM || "chromium", path.join(scratch, "profile"));
  try {
    const page = await browser.newPage();
    await page.send("Page.enable");
    await page.send("Runtime.enable");
    await page.send("Page.setInterceptFileChooserDialog", {enabled: false}).catch(() => {});
    await page.send("Emulation.setDeviceMetricsOverride",
                    {width: 1200, height: 900, deviceScaleFactor: 1, mobile: false});
    browser.listeners.push((message) => {
      if (message.method === "Page.javascriptDialogOpening") {
        page.send("Page.handleJavaScriptDialog", {accept: true});
      }
    });
    const evaluate = async (expression) => {
      const answer = await page.send("Runtime.evaluate",
                                     {expression, returnByValue: true, awaitPromise: true});
      if (answer.exceptionDetails) throw new Error(JSON.stringify(answer.exceptionDetails));
      return answer.result.value;
    };
    await page.send("Page.navigate", {url: pathToFileURL(pagePath).href});
    for (let tries = 0; !(await evaluate(`document.body && document.body.dataset.ready === "true"`)); tries++) {
      if (tries > 400) throw new Error("the page did not get ready");
      await sleep(25);
    }
    for (const [comments, perLine] of [[0, 16], [5000, 16], [0, 1]]) {
      const text = largest(comments, perLine);
      const file = path.join(scratch, `largest-${comments}-${perLine}.txt`);
      fs.writeFileSync(file, text, "latin1");
      const {result} = await page.send("Runtime.evaluate", {expression: `document.getElementById("open-file")`});
      await evaluate(`document.getElementById("editor-report").textContent = ""`);
      await page.send("DOM.setFileInputFiles", {files: [file], objectId: result.objectId});
      for (let tries = 0; !(await evaluate(`document.getElementById("editor").value.length > 1000`)); tries++) {
        if (tries > 400) throw new Error("the description did not open");
        await sleep(25);
      }
      await sleep(1500);
      // The caret in the middle, in view; the timers of each key.
      await evaluate(`(() => {
        const editor = document.getElementById("editor");
        const middle = editor.value.indexOf("\\n", editor.value.length >> 1);
        editor.focus();
        editor.setSelectionRange(middle, middle);
        editor.blur(); editor.focus();
        window.keyTimes = [];
        if (window.keyTimed) return;
        window.keyTimed = true;
        editor.addEventListener("keydown", () => { window.keyStart = performance.now(); }, true);
        editor.addEventListener("input", () => {
          const start = window.keyStart;
          void document.getElementById("editor").scrollHeight;
          void document.body.getBoundingClientRect();
          const handled = performance.now() - start;
          requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => window.keyTimes.push({handled, framed: performance.now() - start});
            channel.port2.postMessage(0);
          });
        });
      })()`);
      for (let key = 0; key < KEYS; key++) {
        const character = "abcdefghij"[key % 10];
        await page.send("Input.dispatchKeyEvent", {type: "keyDown", key: character, text: character,
                                                   code: "Key" + character.toUpperCase()});
        await page.send("Input.dispatchKeyEvent", {type: "keyUp", key: character,
                                                   code: "Key" + character.toUpperCase()});
        await sleep(40);
      }
      await sleep(200);
      const times = await evaluate(`window.keyTimes`);
      // The pause: the main thread's longest task after one more key.
      await evaluate(`(() => {
        window.longest = 0;
        window.pauseObserver = new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) window.longest = Math.max(window.longest, entry.duration);
        });
        window.pauseObserver.observe({type: "longtask"});
      })()`);
      await page.send("Input.dispatchKeyEvent", {type: "keyDown", key: "x", text: "x", code: "KeyX"});
      await page.send("Input.dispatchKeyEvent", {type: "keyUp", key: "x", code: "KeyX"});
      await sleep(1500);
      const pause = await evaluate(`(() => { window.pauseObserver.disconnect(); return window.longest; })()`);
      const summary = (key) => {
        const sorted = times.map((time) => time[key]).sort((a, b) => a - b);
        return `median ${sorted[sorted.length >> 1].toFixed(1)} ms, slowest ${sorted[sorted.length - 1].toFixed(1)} ms`;
      };
      console.log(`${path.basename(pagePath)}: ${text.length} bytes, ${text.split("\n").length} lines, ` +
                  `${times.length} keys: handled ${summary("handled")}; framed ${summary("framed")}; ` +
                  `longest task in the pause after typing ${pause ? pause.toFixed(0) + " ms" : "under 50 ms"}`);
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
