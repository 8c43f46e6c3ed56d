// The page as a pupil's client of the real class server: bombdrop-class started here on a free
// port of 127.0.0.1 with a database of its own and the built page; a Chromium and a Firefox
// pupil join, drop, reload and drop again; the server stopped in the middle of the lesson, a drop
// made meanwhile waits in the page's queue, the server started again on the same port and
// database, and the drop arrives once. The database, read through the teacher's API, holds
// exactly the drops typed; the pictures of the page after joining are the replay's. A pupil
// picks his name from the lesson's class list; the teacher's pause holds his keys and says so,
// going on releases them, the end of the lesson is said.
//
// Environment (scripts/web sets it): BOMBDROP_CLASS_SERVER the host build's bombdrop-class,
// besides those of support.mjs.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { assertReplayPicture, makeReferences, pagePath, readCanvas, startBrowser, typeKeys, waitForHold } from "./support.mjs";

const serverProgram = process.env.BOMBDROP_CLASS_SERVER;
if (!serverProgram) throw new Error("BOMBDROP_CLASS_SERVER is not set: run the browser tests through scripts/web --test");

// A port no one listens on now: the server is started on it, and again on the same one.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// bombdrop-class on 127.0.0.1:`port` with `database`; resolves once it prints the teacher's
// address, with the key in it.
function startServer(port, database) {
  const child = spawn(serverProgram, ["--listen", "127.0.0.1", "--port", String(port), "--database", database,
    "--page", pagePath(), "--language", "en"], { stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`bombdrop-class did not start: ${output}`)), 20000);
    const read = (chunk) => {
      output += chunk;
      const key = /#key=([0-9a-f]+)/.exec(output);
      if (key && /listening on/.test(output)) {
        clearTimeout(timer);
        resolve({ child, key: key[1], output: () => output });
      }
    };
    child.stdout.on("data", read);
    child.stderr.on("data", read);
    child.once("exit", (status) => {
      clearTimeout(timer);
      reject(new Error(`bombdrop-class ended (${status}): ${output}`));
    });
  });
}

function stopServer(server) {
  return new Promise((resolve) => {
    if (server.child.exitCode !== null) return resolve(server.child.exitCode);
    server.child.once("exit", (status) => resolve(status));
    server.child.kill("SIGTERM");
  });
}

// The drops of the current lesson as the teacher's API gives them, in the order of pupil and
// number: [name, number, distance].
async function storedDrops(base, key) {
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
const wordsOf = (page) => page.evaluate(() => Module.bombdrop.wordsOf("ru"));

// A teacher's request to the server, with the key.
async function asTeacher(base, key, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: { Authorization: `Bearer ${key}`, "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  assert.equal(response.status < 300, true, `${method} ${path}: ${response.status}`);
  return response.json();
}

async function waitForStatus(page, text, timeout = 30000) {
  await page.waitForFunction((t) => document.getElementById("class-status").textContent === t, { timeout, polling: 50 }, text);
}

// The page at the server's address, opened with ?hold so that every picture waits where a
// replay takes it. Errors in the console fail the test, but for those of requests to a server
// that is down (the browser reports each one).
async function openClassPage(browser, base, problems) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => problems.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error" && !/Failed to load resource|NetworkError|ERR_CONNECTION_REFUSED/.test(message.text())) {
      problems.push(message.text());
    }
  });
  page.bombdropKind = browser.bombdropKind;
  await page.goto(base + "?hold", { waitUntil: "load" });
  return page;
}

async function joinAs(page, name) {
  await page.waitForSelector("#join-name", { timeout: 20000 });
  await page.focus("#join-name");
  await page.keyboard.type(name);
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => Module.bombdrop.stats.frames > 0, { timeout: 20000 });
}

// The keys from the intro to the entry of S, and one drop: S typed, Enter, the verdict, then
// «н» for another drop, which opens the entry again.
const kToEntry = ["space", "space", "down", "enter"];
const dropKeys = (distance) => [`type:${distance}`, "enter"];

// Types `keys` and waits for the program to hold at its next picture; gives the keys taken.
async function typeAndHold(page, taken, keys) {
  const count = taken + (await typeKeys(page, keys));
  await waitForHold(page, count);
  return count;
}

describe("the page as a pupil of the class server", () => {
  let folder;
  let port;
  let database;
  let server;
  let base;
  const browsers = [];
  const problems = [];

  before(async () => {
    folder = mkdtempSync(join(tmpdir(), "bombdrop-class-web-"));
    database = join(folder, "class.sqlite");
    port = await freePort();
    server = await startServer(port, database);
    base = `http://127.0.0.1:${port}/`;
  });

  after(async () => {
    for (const browser of browsers) await browser.close();
    if (server) await stopServer(server);
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  test("join, drops, a reload and the server away and back: every drop stored once", async () => {
    const chromium = await startBrowser();
    browsers.push(chromium);
    const firefox = await startBrowser("firefox");
    browsers.push(firefox);

    // The join step: its words, and a name refused in words before anything is sent.
    const pupil = await openClassPage(chromium.browser, base, problems);
    await pupil.waitForSelector("#join-name", { timeout: 20000 });
    const words = await wordsOf(pupil);
    const step = await pupil.evaluate(() => ({
      heading: document.getElementById("join-heading").textContent,
      label: document.querySelector('label[for="join-name"]').textContent,
      button: document.getElementById("join-button").textContent,
      focused: document.activeElement.id,
      pictureHidden: document.getElementById("screen").hidden,
      running: Module.bombdrop.launched,
    }));
    assert.deepEqual(step, {
      heading: words.classHeading, label: words.className, button: words.classJoin,
      focused: "join-name", pictureHidden: true, running: false,
    });
    for (const bad of ["   ", "Я".repeat(61)]) {
      await pupil.$eval("#join-name", (input, value) => { input.value = value; }, bad);
      await pupil.keyboard.press("Enter");
      await pupil.waitForFunction((t) => document.getElementById("join-message").textContent === t, {}, words.classBadName);
    }
    await pupil.$eval("#join-name", (input) => { input.value = ""; });
    await joinAs(pupil, "Иванова Анна");
    const variant = await pupil.evaluate(() => Module.bombdrop.variant);
    assert.ok(variant >= 1 && variant <= 999, `the server's variant: ${variant}`);

    // The first drop's pictures are the replay's of the same keys in the pupil's variant.
    const references = makeReferences(`${[...kToEntry, "snap:entry", ...dropKeys(230), "snap:verdict"].join(" ")}`, variant);
    try {
      let taken = await typeAndHold(pupil, 0, kToEntry);
      assertReplayPicture(await readCanvas(pupil), references, "entry", "the class page, the entry");
      taken = await typeAndHold(pupil, taken, dropKeys(230));
      assertReplayPicture(await readCanvas(pupil), references, "verdict", "the class page, the verdict");
      await waitForStatus(pupil, words.classSent);
      taken = await typeAndHold(pupil, taken, ["type:н"]);
      taken = await typeAndHold(pupil, taken, dropKeys(240));
      await waitForStatus(pupil, words.classSent);
    } finally {
      references.remove();
    }

    // A reload goes on as the same pupil, without the form, numbering on.
    await pupil.reload({ waitUntil: "load" });
    await pupil.waitForFunction(() => Module.bombdrop.stats.frames > 0, { timeout: 20000 });
    assert.equal(await pupil.evaluate(() => document.getElementById("join")), null, "no join step after a reload");
    assert.equal(await pupil.evaluate(() => Module.bombdrop.variant), variant, "the same variant after a reload");
    let taken = await typeAndHold(pupil, 0, kToEntry);
    taken = await typeAndHold(pupil, taken, dropKeys(250));
    await waitForStatus(pupil, words.classSent);

    // Firefox, another pupil.
    const other = await openClassPage(firefox.browser, base, problems);
    await joinAs(other, "Petrenko Olena");
    const otherVariant = await other.evaluate(() => Module.bombdrop.variant);
    assert.notEqual(otherVariant, variant, "neighbours get variants of their own");
    let otherTaken = await typeAndHold(other, 0, kToEntry);
    otherTaken = await typeAndHold(other, otherTaken, dropKeys(300));
    await waitForStatus(other, words.classSent);

    // The server stops in the middle of the lesson: a drop made meanwhile waits, and says so.
    await stopServer(server);
    server = null;
    taken = await typeAndHold(pupil, taken, ["type:н"]);
    taken = await typeAndHold(pupil, taken, dropKeys(260));
    await waitForStatus(pupil, words.classPending.replace("{N}", "1"));
    taken = await typeAndHold(pupil, taken, ["type:н"]);
    taken = await typeAndHold(pupil, taken, dropKeys(270));
    await waitForStatus(pupil, words.classPending.replace("{N}", "2"));

    // Back on the same port and database: the queue goes out, once.
    server = await startServer(port, database);
    await waitForStatus(pupil, words.classSent, 60000);
    assert.deepEqual(await pupil.evaluate(() => Module.bombdrop.classClient.queued()), []);

    assert.deepEqual(await storedDrops(base, server.key), [
      ["Petrenko Olena", 1, 300],
      ["Иванова Анна", 1, 230],
      ["Иванова Анна", 2, 240],
      ["Иванова Анна", 3, 250],
      ["Иванова Анна", 4, 260],
      ["Иванова Анна", 5, 270],
    ]);
    assert.deepEqual(problems, []);
  });
  test("a name picked from the class list; the teacher's pause holds the keys and says so, going on releases them", async () => {
    const chromium = await startBrowser();
    browsers.push(chromium);
    // A lesson with a class list: the pupil picks his name from it.
    const { lesson } = await asTeacher(base, server.key, "POST", "api/teacher/lessons",
      { title: "Пауза", class_list: ["Иванова Анна", "Сидоров Пётр"] });
    const pupil = await openClassPage(chromium.browser, base, problems);
    const words = await wordsOf(pupil);
    await pupil.waitForSelector("select#join-name", { timeout: 20000 });
    assert.deepEqual(await pupil.$$eval("#join-name option", (options) => options.map((o) => o.textContent)),
      ["Иванова Анна", "Сидоров Пётр"]);
    await pupil.select("#join-name", "Сидоров Пётр");
    await pupil.click("#join-button");
    await pupil.waitForFunction(() => Module.bombdrop.stats.frames > 0, { timeout: 20000 });
    let taken = await typeAndHold(pupil, 0, ["space"]);

    await asTeacher(base, server.key, "PATCH", `api/teacher/lessons/${lesson.id}`, { paused: true });
    await waitForStatus(pupil, words.classPaused, 10000);
    // A key pressed meanwhile waits: the program stays at its poll, the key not taken.
    await typeKeys(pupil, ["space"]);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.equal(await pupil.evaluate(() => Module.bombdrop.waiting.keysTaken), taken, "no key taken while paused");

    await asTeacher(base, server.key, "PATCH", `api/teacher/lessons/${lesson.id}`, { paused: false });
    await waitForStatus(pupil, "", 10000);
    await waitForHold(pupil, taken + 1);
    taken += 1;

    await asTeacher(base, server.key, "PATCH", `api/teacher/lessons/${lesson.id}`, { ended: true });
    await waitForStatus(pupil, words.classEnded, 10000);
    taken = await typeAndHold(pupil, taken, ["down"]);
    const stored = await asTeacher(base, server.key, "GET", `api/teacher/lessons/${lesson.id}`);
    assert.deepEqual(stored.pupils.map((p) => p.name), ["Сидоров Пётр"]);
    assert.deepEqual(problems, []);
  });
});
