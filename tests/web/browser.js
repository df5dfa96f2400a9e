// Headless Chromium driven over its remote debugging pipe: the browser
// reads commands as JSON from its descriptor 3 and answers on its
// descriptor 4, each message ending in a zero byte. No driver library is
// needed, and nothing is downloaded.
"use strict";

const childProcess = require("child_process");
const fs = require("fs");

class Browser {
  // Starts `binary` with a new empty profile in `profile`.
  constructor(binary, profile) {
    fs.rmSync(profile, {recursive: true, force: true});
    fs.mkdirSync(profile, {recursive: true});
    const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", `--user-data-dir=${profile}`, "--remote-debugging-pipe",
                  "about:blank"];
    // Chromium's sandbox refuses to start as root.
    if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
    this.child = childProcess.spawn(binary, args, {stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"]});
    this.log = "";
    this.child.stderr.on("data", (data) => { this.log = (this.log + data).slice(-4000); });
    this.pending = new Map();
    this.listeners = [];
    this.nextId = 1;
    let buffered = Buffer.alloc(0);
    this.child.stdio[4].on("data", (data) => {
      buffered = Buffer.concat([buffered, data]);
      for (let end; (end = buffered.indexOf(0)) >= 0;) {
        this.dispatch(JSON.parse(buffered.subarray(0, end).toString("utf8")));
        buffered = buffered.subarray(end + 1);
      }
    });
    this.exited = new Promise((resolve) => this.child.on("exit", resolve));
    this.exited.then(() => {
      for (const {reject} of this.pending.values()) reject(new Error("Chromium ended\n" + this.log));
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) {
        waiting.reject(new Error(`${waiting.method}: ${JSON.stringify(message.error)}`));
      } else {
        waiting.resolve(message.result);
      }
    } else {
      for (const listener of [...this.listeners]) listener(message);
    }
  }

  // Sends `method` (to the page of `sessionId`, or to the browser).
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method});
      this.child.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  // The first event `method` for which `match(params)` holds.
  waitFor(method, match = () => true) {
    return new Promise((resolve) => {
      const listener = (message) => {
        if (message.method === method && match(message.params)) {
          this.listeners.splice(this.listeners.indexOf(listener), 1);
          resolve(message.params);
        }
      };
      this.listeners.push(listener);
    });
  }

  // A new page: an object whose `send` talks to it.
  async newPage() {
    const {targetId} = await this.send("Target.createTarget", {url: "about:blank"});
    const {sessionId} = await this.send("Target.attachToTarget", {targetId, flatten: true});
    return {sessionId, send: (method, params) => this.send(method, params, sessionId)};
  }

  // Ends the browser: asked to close, killed if it has not ended within
  // five seconds.
  async close() {
    try {
      await Promise.race([this.send("Browser.close"), this.exited,
                          new Promise((resolve) => setTimeout(resolve, 5000))]);
    } catch (error) {
      // The browser may end before it answers.
    }
    if (this.child.exitCode === null && this.child.signalCode === null) this.child.kill("SIGKILL");
    await this.exited;
  }
}

module.exports = Browser;
