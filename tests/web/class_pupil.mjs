// What the tests of the page as a pupil of a real class server share: a class server started on
// a free port of 127.0.0.1 (the Linux bombdrop-class, or bombdrop-class.exe under wine) and
// stopped, the page opened at its address, joined and typed into, and the drops the teacher's
// interface holds.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createServer } from "node:net";

import { typeKeys, waitForHold } from "./support.mjs";

// A port no one listens on now.
export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// A class server: `command` (the program, or ["wine", "bombdrop-class.exe"]) on 127.0.0.1:`port`
// with `database` and the page `page`. Resolves once it has printed the teacher's address, with
// the key in it, and answers /api/lesson, within `timeout` ms (wine's first start is slow).
export function startClassServer(command, { port, database, page, env = process.env, timeout = 20000 }) {
  const [program, ...leading] = [command].flat();
  const child = spawn(program, [...leading, "--listen", "127.0.0.1", "--port", String(port), "--database", database,
    "--page", page, "--language", "en"], { stdio: ["ignore", "pipe", "pipe"], env });
  let output = "";
  const fail = (why) => new Error(`${[command].flat().join(" ")} ${why}: ${output}`);
  return new Promise((resolve, reject) => {
    const deadline = Date.now() + timeout;
    const timer = setTimeout(() => reject(fail(`did not start within ${timeout} ms`)), timeout);
    let asking = false;
    const read = async (chunk) => {
      output += chunk;
      const key = /#key=([0-9a-f]+)/.exec(output);
      if (!key || !/listening on/.test(output) || asking) return;
      asking = true;
      while (Date.now() < deadline && child.exitCode === null) {
        const answered = await fetch(`http://127.0.0.1:${port}/api/lesson`).then((r) => r.ok, () => false);
        if (answered) {
          clearTimeout(timer);
          return resolve({ child, key: key[1], output: () => output });
        }
        await new Promise((done) => setTimeout(done, 250));
      }
    };
    child.stdout.on("data", read);
    child.stderr.on("data", read);
    child.once("exit", (status, signal) => {
      clearTimeout(timer);
      reject(fail(`ended (${status ?? signal})`));
    });
  });
}

// Stops the server with `signal`; resolves with its exit status, or with "none" when it was
// still running after `timeout` ms (it is killed then).
export function stopClassServer(server, signal = "SIGTERM", timeout = 30000) {
  return new Promise((resolve) => {
    if (server.child.exitCode !== null) return resolve(server.child.exitCode);
    const timer = setTimeout(() => {
      server.child.removeAllListeners("exit");
      server.child.kill("SIGKILL");
      resolve("none");
    }, timeout);
    server.child.once("exit", (status, how) => {
      clearTimeout(timer);
      resolve(status ?? how);
    });
    server.child.kill(signal);
  });
}

// The drops of the current lesson as the teacher's API gives them, in the order of pupil and
// number: [name, number, distance].
export async function storedDrops(base, key) {
  const get = async (path) => {
    const response = await fetch(base + path, { headers: { Authorization: `Bearer ${key}` } });
    assert.equal(response.status, 200, `${path}: ${response.status}`);
    return response.json();
  };
  const { current } = await get("api/teacher/lessons");
  const lesson = await get(`api/teacher/lessons/${current}`);
  const names = new Map(lesson.pupils.map((pupil) => [pupil.id, pupil.name]));
  return lesson.drops
    .map((drop) => [names.get(drop.pupil), drop.number, drop.distance])
    .sort((a, b) => (a[0] === b[0] ? a[1] - b[1] : a[0] < b[0] ? -1 : 1));
}

// The words the page says in Russian, its default language.
export const wordsOf = (page) => page.evaluate(() => Module.bombdrop.wordsOf("ru"));

export async function waitForStatus(page, text, timeout = 30000) {
  await page.waitForFunction((t) => document.getElementById("class-status").textContent === t, { timeout, polling: 50 }, text);
}

// The page at the server's address, opened with ?hold so that every picture waits where a
// replay takes it; the answer it came in is page.bombdropResponse. Errors in the console fail
// the test (a script the Content-Security-Policy refuses is one), but for those of requests to a
// server that is down (the browser reports each one).
export async function openClassPage(browser, base, problems) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => problems.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error" && !/Failed to load resource|NetworkError|ERR_CONNECTION_REFUSED/.test(message.text())) {
      problems.push(message.text());
    }
  });
  page.bombdropKind = browser.bombdropKind;
  page.bombdropResponse = await page.goto(base + "?hold", { waitUntil: "load" });
  return page;
}

export async function joinAs(page, name) {
  await page.waitForSelector("#join-name", { timeout: 20000 });
  await page.focus("#join-name");
  await page.keyboard.type(name);
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => Module.bombdrop.stats.frames > 0, { timeout: 20000 });
}

// The keys from the intro to the entry of S, and one drop: S typed, Enter, the verdict, then
// «н» for another drop, which opens the entry again.
export const kToEntry = ["space", "space", "down", "enter"];
export const dropKeys = (distance) => [`type:${distance}`, "enter"];

// Types `keys` and waits for the program to hold at its next picture; gives the keys taken.
export async function typeAndHold(page, taken, keys) {
  const count = taken + (await typeKeys(page, keys));
  await waitForHold(page, count);
  return count;
}
