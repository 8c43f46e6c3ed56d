// The SCORM 1.2 package in headless Chromium: its manifest parsed and held against the zip, the
// unzipped page in a frame under a harness page that holds a real SCORM 1.2 run-time (the
// scorm-again package's Scorm12API as window.API), a session of a miss, a retry, a hit, the
// farewell, «Начать заново» and one more hit typed into it and what the run-time saw checked
// against the session; run-times that refuse a second start, refuse every value, throw, read
// nothing of a pupil who comes back, give a new learner no status, or take 2 s for each commit,
// under which the pictures stay exact; launches without credit (a preview, a review), which record
// nothing; the pupil's language from the platform and his choice kept by it; the pupils' own
// variants; the plain page, which calls nothing.
//
// The zip is the one bombdrop-VERSION-scorm12.zip beside the page that scripts/web builds.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";

import { chooseLanguage, differences, makeReferences, openPage, pageFileUrl, pagePath, readCanvas, servePage, startBrowser, typeKeys, waitForHold } from "./support.mjs";

const packages = readdirSync(dirname(pagePath())).filter((name) => /^bombdrop-[0-9.]+-scorm12\.zip$/.test(name));
assert.equal(packages.length, 1, `one SCORM 1.2 package beside the page: ${packages}`);
const packagePath = join(dirname(pagePath()), packages[0]);
const scormAgain = join(process.env.BOMBDROP_WEB_NODE_MODULES, "scorm-again/dist/scorm12.js");

// A miss at 500 m (the right S 333), yes with a Cyrillic letter, a hit at 350 m six metres past
// the right S 279, no, then the exit from the menu, whose farewell ends the program.
const kSession = [
  [["space", "space", "down", "enter"], "entry"],
  [["type:230", "enter"], "miss"],
  [["type:н"], "again"],
  [["type:285", "enter"], "hit"],
  [["type:т"], "menu"],
  [["down", "down", "down", "enter"], null],
];
// After «Начать заново»: the program from its intro, one hit at 500 m, the farewell again.
const kSecondRun = [
  [["space", "space", "down", "enter"], "entry"],
  [["type:333", "enter"], "hit-again"],
  [["type:n"], "menu"],
  [["down", "down", "down", "enter"], null],
];
const tokensOf = (steps) => steps.map(([keys, name]) => [...keys, ...(name ? [`snap:${name}`] : [])].join(" ")).join(" ");
const sessionTokens = tokensOf(kSession);

// The harness: the platform's window with its run-time, a frame inside it (the platform's player)
// and the package's launch page in a frame inside that, as deep as some platforms put it.
// `kind` chooses the run-time: the real one, the real one holding an earlier session, one that
// refuses every value, one that throws.
// The reads some platforms give otherwise than the real run-time: a preview, a review, a new
// learner without a status.
const kReadsOf = {
  preview: { "cmi.core.lesson_mode": "browse", "cmi.core.credit": "no-credit" },
  "returning-review": { "cmi.core.lesson_mode": "review", "cmi.core.credit": "no-credit" },
  "blank-status": { "cmi.core.lesson_status": "" },
};
const harnessPage = (kind, launch, lang, preference) => `<!doctype html>
${lang ? `<html lang="${lang}">` : ""}
<meta charset="utf-8">
<link rel="icon" href="data:,">
<script src="/scorm12.js"></script>
<script>
  const kind = ${JSON.stringify(kind)};
  const runTime = new Scorm12API({ lmsCommitUrl: false, autocommit: false, logLevel: 5 });
  const studentId = new URLSearchParams(location.search).get("student");
  if (studentId) runTime.cmi.core.student_id = studentId;
  runTime.cmi.student_preference.language = ${JSON.stringify(preference || "")};
  const reads = ${JSON.stringify(kReadsOf[kind] || {})};
  // A pupil who comes back: passed, a score of 90 and two drops recorded in an earlier session.
  if (kind.startsWith("returning")) {
    runTime.loadFromJSON({
      core: { lesson_status: "passed", score: { raw: "90", min: "0", max: "100" } },
      interactions: [
        { id: "drop-1-h500", type: "numeric", student_response: "340", result: "correct" },
        { id: "drop-2-h350", type: "numeric", student_response: "281", result: "correct" },
      ],
    });
  }
  window.calls = [];
  window.commits = []; // each commit's start and end, ms since 1970
  window.runTime = runTime;
  let started = false;
  const names = ["LMSInitialize", "LMSFinish", "LMSGetValue", "LMSSetValue", "LMSCommit",
                 "LMSGetLastError", "LMSGetErrorString", "LMSGetDiagnostic"];
  let lastError = "0";
  window.API = {};
  for (const name of names) {
    window.API[name] = (...args) => {
      window.calls.push([name, ...args]);
      if (kind === "throwing" && name !== "LMSInitialize") throw new Error("the platform is down");
      // As SCORM 1.2 has it: one start of a session, none after its finish.
      if (kind === "strict" && name === "LMSInitialize" && started) throw new Error("already started");
      if (name === "LMSInitialize") started = true;
      if (kind === "returning-throwing" && name === "LMSGetValue") throw new Error("the platform cannot read");
      if (kind === "returning-empty" && name === "LMSGetValue") { lastError = "0"; return ""; }
      if (name === "LMSGetValue" && args[0] in reads) {
        runTime.LMSGetValue(...args); // its error code: none
        return reads[args[0]];
      }
      if (kind === "slow" && name === "LMSCommit") {
        const start = Date.now();
        while (Date.now() - start < 2000) {}
        const result = runTime.LMSCommit(...args);
        window.commits.push([start, Date.now()]);
        return result;
      }
      if (kind === "refusing") {
        if (name === "LMSGetLastError") return lastError;
        if (!name.startsWith("LMSGetErrorString") && name !== "LMSGetDiagnostic") lastError = "0";
        if (name === "LMSSetValue") { lastError = "405"; return "false"; }
        if (name === "LMSCommit" || name === "LMSFinish") { lastError = "101"; return "false"; }
      }
      return runTime[name](...args);
    };
  }
</script>
<iframe src="/player.html?launch=${encodeURIComponent(launch)}" style="width:1000px;height:700px;border:0"></iframe>`;

const playerPage = `<!doctype html>
<meta charset="utf-8">
<link rel="icon" href="data:,">
<iframe id="sco" style="width:980px;height:680px;border:0"></iframe>
<script>document.getElementById("sco").src = new URLSearchParams(location.search).get("launch");</script>`;

function unzipList(zip) {
  return execFileSync("unzip", ["-Z1", zip], { encoding: "utf8" }).split("\n").filter((line) => line !== "");
}

let folder;
let references;
let secondReferences;
let server;
let requests;
let chromium;
let plain; // the plain page on a server of its own: another origin than the harness

before(async () => {
  folder = mkdtempSync(join(tmpdir(), "bombdrop-scorm-"));
  execFileSync("unzip", ["-q", packagePath, "-d", folder]);
  references = makeReferences(sessionTokens);
  assert.equal(references.status, 0, "the headless run of the session ends after the farewell");
  secondReferences = makeReferences(tokensOf(kSecondRun));
  assert.equal(secondReferences.status, 0, "the headless run after the start again ends after the farewell");
  // The package under /sco/, the harness pages and the run-time: everything a learning platform
  // would serve, nothing else.
  requests = [];
  const files = new Set(unzipList(packagePath));
  server = createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    requests.push(url.pathname);
    const html = (body) => response.writeHead(200, { "content-type": "text/html; charset=utf-8" }).end(body);
    if (url.pathname === "/harness.html")
      return html(harnessPage(url.searchParams.get("kind"), url.searchParams.get("launch") || "/sco/bombdrop.html?hold",
                              url.searchParams.get("lang"), url.searchParams.get("preference")));
    if (url.pathname === "/left.html") return html("<!doctype html><p>another page");
    if (url.pathname === "/player.html") return html(playerPage);
    if (url.pathname === "/scorm12.js")
      return response.writeHead(200, { "content-type": "text/javascript" }).end(readFileSync(scormAgain));
    const name = url.pathname.slice("/sco/".length);
    if (url.pathname.startsWith("/sco/") && files.has(name)) return html(readFileSync(join(folder, name)));
    response.writeHead(404).end();
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  plain = await servePage();
  chromium = await startBrowser();
});

// The servers last: a browser keeps its connections to them open until it goes.
after(async () => {
  if (chromium) await chromium.close();
  if (plain) await plain.close();
  if (server) await new Promise((resolve) => server.close(resolve));
  if (references) references.remove();
  if (secondReferences) secondReferences.remove();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

const harnessUrl = (kind, launch = "", student = "", { lang = "", preference = "" } = {}) =>
  `http://127.0.0.1:${server.address().port}/harness.html?kind=${kind}` +
  (launch ? `&launch=${encodeURIComponent(launch)}` : "") +
  (student ? `&student=${encodeURIComponent(student)}` : "") +
  (lang ? `&lang=${encodeURIComponent(lang)}` : "") +
  (preference ? `&preference=${encodeURIComponent(preference)}` : "");

// The steps typed into the frame, each picture held against `refs`; the frames shown and the
// keys read at each step (ms since 1970) for the measurements.
async function typeSteps(page, frame, steps, refs, what) {
  let keysTaken = 0;
  const marks = [];
  await waitForHold(frame, 0);
  for (const [keys, name] of steps) {
    const before = await frame.evaluate(() => performance.timeOrigin + performance.now());
    keysTaken += await typeKeys(page, keys);
    if (name === null) {
      await frame.waitForFunction(() => Module.bombdrop.endStatus !== null, { timeout: 60000 });
      break;
    }
    const hold = await waitForHold(frame, keysTaken);
    const frames = await frame.evaluate(() => Module.bombdrop.stats.frameTimes.map((t) => performance.timeOrigin + t));
    const origin = await frame.evaluate(() => performance.timeOrigin);
    const lastKeyAt = origin + (await frame.evaluate(() => Module.bombdrop.stats.keyTimes.at(-1)));
    marks.push({ name, before, heldAt: origin + hold.at, lastKeyAt, frames });
    const { rgb } = await readCanvas(frame);
    const diff = differences(rgb, refs.rgb(name));
    assert.equal(diff.count, 0, `${what}, ${name}: ${diff.count} pixels differ from the replay's: ${diff.first.join("; ")}`);
  }
  const { rgb } = await readCanvas(frame);
  assert.equal(differences(rgb, refs.rgb("end")).count, 0, `${what}: the farewell`);
  return marks;
}

// The session typed into the launch page under the run-time `kind`, every picture held against
// the replay's; gives the calls the harness saw, the run-time's data model and the console's
// errors and the page's own warnings. Each harness has a browser context of its own, whose page
// is in view and has the focus, so that sessions run side by side.
async function runUnder(kind) {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  const messages = [];
  page.on("console", (message) => {
    if (message.type() === "error" || message.text().startsWith("bombdrop:")) messages.push(message.text());
  });
  page.on("pageerror", (error) => messages.push(String(error)));
  try {
    await page.goto(harnessUrl(kind), { waitUntil: "load" });
    const frame = page.frames().find((f) => f.url().includes("/sco/bombdrop.html"));
    assert.ok(frame, "the launch page is in its frame");
    await frame.waitForFunction(() => Module.bombdrop.stats.frames > 0);
    // The keys go to the frame that has the focus.
    await (await frame.$("#picture")).click();

    const marks = await typeSteps(page, frame, kSession, references, `under a run-time ${kind}`);
    // Nothing is finished at the farewell: the pupil may start again.
    assert.ok(!(await page.evaluate(() => window.calls.some(([name]) => name === "LMSFinish"))), `${kind}: no finish at the farewell`);
    await frame.click("#restart");
    assert.equal(await frame.evaluate(() => document.getElementById("restart").hidden), true);
    marks.push(...(await typeSteps(page, frame, kSecondRun, secondReferences, `under a run-time ${kind}, started again`)));
    // The pupil leaves the lesson: the frame goes to another page.
    const notice = await frame.evaluate(() => (document.getElementById("notice").hidden ? "" : document.getElementById("notice").textContent));
    await frame.evaluate(() => {
      setTimeout(() => (location.href = "/left.html"), 0);
    });
    await page.waitForFunction(() => window.calls.some(([name]) => name === "LMSFinish"), { timeout: 10000 });
    // Awaited here, before the context is closed.
    return await page.evaluate(() => ({
      calls: window.calls,
      commits: window.commits,
      cmi: JSON.parse(JSON.stringify(window.runTime.cmi)),
      lastError: window.runTime.LMSGetLastError(),
    })).then((result) => ({ ...result, messages, marks, notice }));
  } finally {
    await context.close();
  }
}

const kClockTime = /^(?:[01]\d|2[0-3]):[0-5]\d:[0-5]\d$/;
const kTimespan = /^(\d{2,4}):([0-5]\d):([0-5]\d)\.(\d\d)$/;
const seconds = (span) => {
  const [, h, m, s, hundredths] = kTimespan.exec(span).map(Number);
  return h * 3600 + m * 60 + s + hundredths / 100;
};

describe("the package", () => {
  test("the manifest: SCORM 1.2 namespaces and schema, one organization named in every language, the SCO's launch page, every file listed", async () => {
    const entries = unzipList(packagePath);
    assert.ok(entries.includes("imsmanifest.xml"), "the manifest is at the root of the zip");
    const xml = readFileSync(join(folder, "imsmanifest.xml"), "utf8");
    const page = await openPage(chromium.browser, "about:blank");
    const manifest = await page.evaluate((source) => {
      const cp = "http://www.imsproject.org/xsd/imscp_rootv1p1p2";
      const adlcp = "http://www.adlnet.org/xsd/adlcp_rootv1p2";
      const doc = new DOMParser().parseFromString(source, "application/xml");
      if (doc.getElementsByTagName("parsererror").length) return { error: doc.documentElement.textContent };
      const root = doc.documentElement;
      const children = (element, name) => [...element.children].filter((c) => c.namespaceURI === cp && c.localName === name);
      const child = (element, name) => children(element, name)[0];
      const text = (element) => (element ? element.textContent.trim() : null);
      const metadata = child(root, "metadata");
      const organizations = child(root, "organizations");
      const resources = children(child(root, "resources"), "resource");
      return {
        root: [root.namespaceURI, root.localName],
        schema: text(child(metadata, "schema")),
        schemaversion: text(child(metadata, "schemaversion")),
        defaultOrganization: organizations.getAttribute("default"),
        organizations: children(organizations, "organization").map((o) => ({
          identifier: o.getAttribute("identifier"),
          title: text(child(o, "title")),
          items: children(o, "item").map((i) => ({ ref: i.getAttribute("identifierref"), title: text(child(i, "title")), subitems: children(i, "item").length })),
        })),
        resources: resources.map((r) => ({
          identifier: r.getAttribute("identifier"),
          type: r.getAttribute("type"),
          scormtype: r.getAttributeNS(adlcp, "scormtype"),
          href: r.getAttribute("href"),
          files: children(r, "file").map((f) => f.getAttribute("href")),
        })),
      };
    }, xml);
    await page.close();
    assert.equal(manifest.error, undefined, `the manifest parses: ${manifest.error}`);
    assert.deepEqual(manifest.root, ["http://www.imsproject.org/xsd/imscp_rootv1p1p2", "manifest"]);
    assert.match(xml, /xmlns:adlcp="http:\/\/www\.adlnet\.org\/xsd\/adlcp_rootv1p2"/);
    assert.equal(manifest.schema, "ADL SCORM");
    assert.equal(manifest.schemaversion, "1.2");

    assert.equal(manifest.organizations.length, 1);
    const [organization] = manifest.organizations;
    assert.equal(manifest.defaultOrganization, organization.identifier);
    // One title for a class of any language: the window's title of every language, the
    // program's own first.
    const words = pageWords();
    const title = Object.values(words).map((w) => w.windowTitle).join(" · ");
    assert.ok(title.startsWith("Задание 5 · ") && Object.keys(words).length >= 4, title);
    assert.equal(organization.title, title);
    assert.equal(organization.items.length, 1);
    const [item] = organization.items;
    assert.equal(item.title, title);
    assert.equal(item.subitems, 0);

    assert.equal(manifest.resources.length, 1);
    const [sco] = manifest.resources;
    assert.equal(item.ref, sco.identifier, "the item launches the resource");
    assert.equal(sco.scormtype, "sco");
    assert.equal(sco.type, "webcontent");
    assert.equal(sco.href, "bombdrop.html");
    assert.ok(sco.files.includes(sco.href), "the launch page is one of the listed files");
    // Every listed file is in the zip, and every file of the zip but the manifest is listed.
    assert.deepEqual([...sco.files].sort(), entries.filter((e) => e !== "imsmanifest.xml").sort());
    // The package's page is the plain page, byte for byte.
    assert.ok(readFileSync(join(folder, "bombdrop.html")).equals(readFileSync(pagePath())));
  });
});

// The ids a platform gives its pupils, and their variants as FNV-1a gives them (here computed
// apart from the page's own code).
function expectedVariant(id) {
  let hash = 0x811c9dc5n;
  for (const byte of Buffer.from(id, "utf8")) hash = ((hash ^ BigInt(byte)) * 0x01000193n) & 0xffffffffn;
  return 1 + Number(hash % 999n);
}

const recordOf = (cmi) => Object.values(cmi.interactions).map((i) => [i.id, i.type, i.student_response, i.correct_responses["0"] ? i.correct_responses["0"].pattern : undefined, i.result]);

// Every drop of both runs, numbered on.
const kWholeRecord = [
  ["drop-1-h500", "numeric", "230", "333", "wrong"],
  ["drop-2-h350", "numeric", "285", "279", "correct"],
  ["drop-3-h500", "numeric", "333", "333", "correct"],
];

describe("in a learning platform", () => {
  // The sessions run side by side; each test takes its own.
  const sessions = {};
  before(() => {
    for (const kind of ["real", "strict", "returning", "returning-empty", "returning-throwing", "refusing", "throwing", "slow"]) {
      sessions[kind] = runUnder(kind);
      sessions[kind].catch(() => {}); // its test reports it
    }
  });

  test("a miss, a retry, a hit, the farewell, «Начать заново» and a hit: each drop recorded, the score, the pass, a commit per drop, one finish when the page is left; every picture exact", { timeout: 240000 }, async () => {
    const { calls, cmi, lastError, messages, notice, marks } = await sessions.real;
    assert.deepEqual(messages, []);
    assert.equal(notice, "", "no word of a refusal");

    const sets = calls.filter(([name]) => name === "LMSSetValue").map(([, element, value]) => [element, value]);
    const main = calls.filter(([name]) => !["LMSGetValue", "LMSSetValue", "LMSGetLastError", "LMSGetErrorString"].includes(name)).map(([name]) => name);
    assert.deepEqual(calls[0], ["LMSInitialize", ""], "the session starts");
    assert.deepEqual(main, ["LMSInitialize", "LMSCommit", "LMSCommit", "LMSCommit", "LMSFinish"], "a commit after each drop, one finish when the page is left");
    assert.deepEqual(calls.at(-1), ["LMSFinish", ""]);

    // The values set, in order, the times apart.
    const times = [];
    const shown = sets.map(([element, value]) => {
      if (/\.(time|latency)$/.test(element) || element === "cmi.core.session_time") {
        times.push([element, value]);
        return [element, "…"];
      }
      return [element, value];
    });
    const drop = (n, id, response, pattern, result) => [
      [`cmi.interactions.${n}.id`, id],
      [`cmi.interactions.${n}.type`, "numeric"],
      [`cmi.interactions.${n}.time`, "…"],
      [`cmi.interactions.${n}.student_response`, response],
      [`cmi.interactions.${n}.correct_responses.0.pattern`, pattern],
      [`cmi.interactions.${n}.result`, result],
      [`cmi.interactions.${n}.latency`, "…"],
    ];
    assert.deepEqual(shown, [
      ["cmi.core.lesson_status", "incomplete"],
      ["cmi.core.score.min", "0"],
      ["cmi.core.score.max", "100"],
      ...drop(0, "drop-1-h500", "230", "333", "wrong"),
      ["cmi.core.score.raw", "0"],
      ...drop(1, "drop-2-h350", "285", "279", "correct"),
      ["cmi.core.score.raw", "70"],
      ["cmi.core.lesson_status", "passed"],
      ...drop(2, "drop-3-h500", "333", "333", "correct"),
      ["cmi.core.score.raw", "100"],
      ["cmi.core.session_time", "…"],
    ]);
    const commits = calls.map(([name], at) => (name === "LMSCommit" ? at : -1)).filter((at) => at >= 0);
    const setAt = (element) => calls.findIndex(([name, e]) => name === "LMSSetValue" && e === element);
    assert.ok(setAt("cmi.core.score.raw") < commits[0] && commits[0] < setAt("cmi.interactions.1.id"), "the first drop is committed before the second");
    assert.ok(setAt("cmi.interactions.2.result") < commits[2], "the drop after the start again is committed");
    for (const [element, value] of times) {
      if (element.endsWith(".time")) assert.match(value, kClockTime, element);
      else assert.match(value, kTimespan, element);
    }
    // The entry lasts from its field's opening to the pupil's Enter: the digits and the Enter are
    // typed at once, ahead of the program, which takes one at each blink of its cursor (half a
    // second), so that it reads the Enter 1.5 s or more after it was pressed.
    const latencies = times.filter(([element]) => element.endsWith(".latency")).map(([, value]) => seconds(value));
    const entries = marks.map((mark, i) => [mark, marks[i - 1]]).filter(([mark]) => ["miss", "hit", "hit-again"].includes(mark.name));
    assert.equal(latencies.length, entries.length);
    entries.forEach(([drop, entry], i) => {
      const pressed = (drop.lastKeyAt - entry.heldAt) / 1000;
      assert.ok(Math.abs(latencies[i] - pressed) < 0.1, `${drop.name}: latency ${latencies[i]} s, the Enter pressed ${pressed.toFixed(2)} s after the field opened`);
    });
    const session = seconds(times.find(([element]) => element === "cmi.core.session_time")[1]);
    assert.ok(session > 3 * 6.4, `the session (${session} s) holds the three drops`);

    // The run-time took every value: its data model holds the session.
    assert.equal(lastError, "0");
    assert.equal(cmi.core.lesson_status, "passed");
    assert.equal(cmi.core.score.raw, "100");
    assert.equal(cmi.core.score.min, "0");
    assert.equal(cmi.core.score.max, "100");
    assert.deepEqual(recordOf(cmi), kWholeRecord);

    // The package fetched nothing but its launch page.
    assert.deepEqual(new Set(requests), new Set(["/harness.html", "/player.html", "/scorm12.js", "/sco/bombdrop.html", "/left.html"]));
  });

  test("a run-time that refuses a second start, as SCORM 1.2 has it: the same record, no call refused", { timeout: 240000 }, async () => {
    const { calls, cmi, messages, notice } = await sessions.strict;
    assert.deepEqual(messages, []);
    assert.equal(notice, "");
    assert.equal(calls.filter(([name]) => name === "LMSInitialize").length, 1);
    assert.equal(calls.filter(([name]) => name === "LMSFinish").length, 1);
    assert.equal(cmi.core.lesson_status, "passed");
    assert.deepEqual(recordOf(cmi), kWholeRecord);
  });

  test("a pupil who comes back keeps the pass and the better score; the drops are numbered on", { timeout: 240000 }, async () => {
    const { calls, cmi, messages } = await sessions.returning;
    assert.deepEqual(messages, []);
    const elements = calls.filter(([name]) => name === "LMSSetValue").map(([, element]) => element);
    assert.ok(!elements.includes("cmi.core.lesson_status"), "the pass stays");
    assert.deepEqual(calls.filter(([name, element]) => name === "LMSSetValue" && element === "cmi.core.score.raw").map(([, , value]) => value), ["100"], "only a score better than 90");
    assert.equal(cmi.core.lesson_status, "passed");
    assert.equal(cmi.core.score.raw, "100");
    assert.deepEqual(Object.values(cmi.interactions).map((i) => i.id), ["drop-1-h500", "drop-2-h350", "drop-3-h500", "drop-4-h350", "drop-5-h500"]);
  });

  test("a pupil who comes back to a platform whose reads give nothing or throw: the pass, the score and the stored drops stay", { timeout: 240000 }, async () => {
    for (const kind of ["returning-empty", "returning-throwing"]) {
      const { calls, cmi } = await sessions[kind];
      const sets = calls.filter(([name]) => name === "LMSSetValue").map(([, element, value]) => `${element} = ${value}`);
      assert.ok(!sets.some((set) => set.startsWith("cmi.interactions.")), `${kind}: no drop written over the stored ones: ${sets}`);
      assert.ok(!sets.includes("cmi.core.lesson_status = incomplete"), `${kind}: the unknown status is not lowered`);
      assert.ok(!sets.some((set) => set.startsWith("cmi.core.score.raw")), `${kind}: a score that may be lower is not written`);
      assert.equal(cmi.core.lesson_status, "passed", kind);
      assert.equal(cmi.core.score.raw, "90", kind);
      assert.deepEqual(Object.values(cmi.interactions).map((i) => [i.id, i.student_response]), [["drop-1-h500", "340"], ["drop-2-h350", "281"]], kind);
      assert.equal(calls.filter(([name]) => name === "LMSCommit").length, 3, `${kind}: still a commit per drop`);
    }
  });

  test("run-times that refuse every value or throw: the pictures stay exact, each error noted once, and the page says once that nothing is recorded", { timeout: 240000 }, async () => {
    for (const [kind, notes] of [
      ["refusing", [/refused cmi\.core\.lesson_status = incomplete: error 405/, /refused the commit: error 101/]],
      ["throwing", [/refused cmi\.core\.student_id: thrown: the platform is down/]],
    ]) {
      const { calls, messages, notice } = await sessions[kind];
      assert.equal(calls.filter(([name]) => name === "LMSCommit").length, 3, `${kind}: still a commit per drop`);
      assert.equal(messages.length, notes.length, `${kind}: ${messages.join(" | ")}`);
      notes.forEach((note, i) => assert.match(messages[i], note, kind));
      assert.equal(notice, "Результаты больше не записываются в журнал курса", kind);
    }
  });

  test("a run-time whose commit takes 2 s: no frame of a drop waits for it; it comes after the verdict's frame and before the question waits for its key", { timeout: 240000 }, async () => {
    const { commits, marks, cmi } = await sessions.slow;
    assert.deepEqual(recordOf(cmi), kWholeRecord);
    assert.equal(commits.length, 3);
    const drops = marks.filter((mark) => ["miss", "hit", "hit-again"].includes(mark.name));
    assert.equal(drops.length, 3);
    let longest = 0;
    for (const [i, drop] of drops.entries()) {
      const [start, end] = commits[i];
      // The frames of the last 6 s before the commit: the drop's animation (6.4 s designed; the
      // entry before it blinks in halves of 0.5 s) and its verdict. The harness's clock and the
      // frame's may differ by a few milliseconds.
      const frames = drop.frames.filter((t) => t >= Math.max(drop.before, start - 6000) && t <= start + 20);
      // Frames were drawn all through it (a busy machine draws fewer than its display's 60 a
      // second); what the pupil would feel is the longest gap, held to 250 ms below.
      assert.ok(frames.length > 20, `${drop.name}: ${frames.length} frames`);
      const gap = Math.max(...frames.slice(1).map((t, k) => t - frames[k]));
      longest = Math.max(longest, gap);
      assert.ok(gap <= 250, `${drop.name}: the longest gap between frames of the drop is ${gap.toFixed(0)} ms`);
      assert.ok(end <= drop.heldAt + 20, `${drop.name}: the commit ends before the question waits for its key`);
    }
    const waits = commits.map(([start, end]) => end - start);
    console.log(`# slow platform: longest gap between frames of a drop ${longest.toFixed(0)} ms; each commit ${waits.map((w) => w.toFixed(0)).join(", ")} ms, at the verdict's question`);
  });
});

// The launch page in the harness: the keys typed, then `there` (page, frame) while the page is
// there, then the page left. Gives the picture at the last hold, the page's language and notice,
// what `there` gave, and the harness's calls and data model after the finish.
async function launchIn({ kind = "real", lang = "", preference = "", tokens = [], there = null }) {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  const messages = [];
  page.on("pageerror", (error) => messages.push(String(error)));
  try {
    await page.goto(harnessUrl(kind, "", "", { lang, preference }), { waitUntil: "load" });
    const frame = page.frames().find((f) => f.url().includes("/sco/bombdrop.html"));
    await frame.waitForFunction(() => Module.bombdrop.stats.frames > 0);
    await (await frame.$("#picture")).click();
    await waitForHold(frame, 0);
    await waitForHold(frame, await typeKeys(page, tokens));
    const { rgb } = await readCanvas(frame);
    const shown = await frame.evaluate(() => ({
      language: Module.bombdrop.language,
      notice: document.getElementById("notice").hidden ? "" : document.getElementById("notice").textContent,
    }));
    const extra = there ? await there(page, frame) : undefined;
    await frame.evaluate(() => {
      setTimeout(() => (location.href = "/left.html"), 0);
    });
    await page.waitForFunction(() => window.calls.some(([name]) => name === "LMSFinish"), { timeout: 10000 });
    const harness = await page.evaluate(() => ({ calls: window.calls, cmi: JSON.parse(JSON.stringify(window.runTime.cmi)) }));
    return { rgb, ...shown, extra, ...harness, messages };
  } finally {
    await context.close();
  }
}

const pageWords = () => JSON.parse(/<script type="application\/json" id="page-words">(.*?)<\/script>/s.exec(readFileSync(pagePath(), "utf8"))[1]);
const setsOf = (calls) => calls.filter(([name]) => name === "LMSSetValue").map(([, element, value]) => [element, value]);

describe("launches without credit, a platform without a status", () => {
  // A hit at 500 m, the right S.
  const kHit = ["space", "space", "down", "enter", "type:333", "enter"];

  test("a preview and a review: no drop, score, status or time recorded, the line under the picture in the pupil's language; the pass and the score held stay", { timeout: 120000 }, async () => {
    const words = pageWords();
    for (const [kind, lang, language] of [
      ["preview", "", "ru"],
      ["returning-review", "en", "en"],
    ]) {
      const refs = makeReferences(`${kHit.join(" ")} snap:verdict`, 0, language);
      try {
        // In the preview the pupil then chooses Ukrainian: the line follows.
        const there = kind === "preview" ? async (page, frame) => {
          await chooseLanguage(frame, "uk");
          await frame.waitForFunction(() => Module.bombdrop.language === "uk" && Module.bombdrop.stats.frames > 0);
          return frame.evaluate(() => document.getElementById("notice").textContent);
        } : null;
        const { rgb, notice, extra, calls, cmi, messages } = await launchIn({ kind, lang, tokens: kHit, there });
        assert.deepEqual(messages, [], kind);
        assert.equal(differences(rgb, refs.rgb("verdict")).count, 0, `${kind}: the verdict as the replay's`);
        assert.equal(notice, words[language].lessonNoCredit, kind);
        assert.deepEqual(setsOf(calls), [], `${kind}: nothing set`);
        assert.deepEqual(calls.filter(([name]) => ["LMSInitialize", "LMSCommit", "LMSFinish"].includes(name)).map(([name]) => name), ["LMSInitialize", "LMSFinish"], kind);
        if (kind === "preview") {
          assert.equal(extra, words.uk.lessonNoCredit, "the line in the language chosen");
          assert.deepEqual([cmi.core.lesson_status, cmi.core.score.raw, Object.keys(cmi.interactions).length], ["not attempted", "", 0]);
        } else {
          assert.deepEqual([cmi.core.lesson_status, cmi.core.score.raw, Object.keys(cmi.interactions).length], ["passed", "90", 2], "the review leaves the attempt as it was");
        }
      } finally {
        refs.remove();
      }
    }
  });

  test("a platform that gives a new learner an empty status without an error: the hit's score and the pass are written", { timeout: 60000 }, async () => {
    const { calls, cmi } = await launchIn({ kind: "blank-status", tokens: kHit });
    const sets = setsOf(calls).filter(([element]) => element.startsWith("cmi.core."));
    assert.deepEqual(sets.filter(([element]) => element !== "cmi.core.session_time"), [
      ["cmi.core.score.min", "0"],
      ["cmi.core.score.max", "100"],
      ["cmi.core.score.raw", "100"],
      ["cmi.core.lesson_status", "passed"],
    ]);
    assert.equal(cmi.core.score.raw, "100");
    assert.equal(Object.values(cmi.interactions)[0].id, "drop-1-h500");
  });
});

describe("the pupil's language in a learning platform", () => {
  test("an empty preference takes the platform's page's language when it is the program's; the pupil's own preference comes first", { timeout: 120000 }, async () => {
    // [the lang of the platform's page, the stored preference, the language of the screens]
    const cases = [
      ["uk", "", "uk"],
      ["en-US", "", "en"],
      ["be", "", "be"],
      ["de", "", "ru"],
      ["", "", "ru"],
      ["uk", "be", "be"],
      ["uk", "fr", "uk"],
    ];
    const refs = {};
    try {
      for (const language of new Set(cases.map(([, , language]) => language))) refs[language] = makeReferences("snap:intro", 0, language);
      for (const [lang, preference, language] of cases) {
        const what = `page ${lang || "without a lang"}, preference ${preference || "empty"}`;
        const shown = await launchIn({ lang, preference });
        assert.deepEqual(shown.messages, [], what);
        assert.equal(shown.language, language, what);
        assert.equal(differences(shown.rgb, refs[language].rgb("intro")).count, 0, `${what}: the intro in ${language}`);
        assert.deepEqual(setsOf(shown.calls).filter(([element]) => element.startsWith("cmi.student_preference")), [], `${what}: nothing chosen, nothing stored`);
      }
    } finally {
      for (const r of Object.values(refs)) r.remove();
    }
  });

  test("a language chosen on the page is stored as the pupil's preference and committed; a choice that names none of the program's is not", { timeout: 60000 }, async () => {
    const chosen = (detail) => document.dispatchEvent(new CustomEvent("bombdrop-language-chosen", { detail }));
    const there = async (page, frame) => {
      for (const detail of [{ language: "xx" }, {}, null, { language: "<b>" }]) await frame.evaluate(chosen, detail);
      // Then the pupil's own choice on the page's chooser.
      const before = await page.evaluate(() => window.calls.length);
      await chooseLanguage(frame, "en");
      await page.waitForFunction((n) => window.calls.slice(n).some(([name]) => name === "LMSCommit"), {}, before);
      return page.evaluate((n) => window.calls.slice(n).filter(([name]) => ["LMSSetValue", "LMSCommit"].includes(name)), before);
    };
    const { extra, calls, cmi } = await launchIn({ lang: "uk", there });
    assert.deepEqual(extra, [["LMSSetValue", "cmi.student_preference.language", "en"], ["LMSCommit", ""]]);
    assert.deepEqual(setsOf(calls).filter(([element]) => element.startsWith("cmi.student_preference")), [["cmi.student_preference.language", "en"]]);
    assert.equal(cmi.student_preference.language, "en");
  });
});

describe("the pupils' own variants", () => {
  // The launch page in the harness for the pupil `student`: the title, the first picture and the
  // first drop's id.
  async function launchFor(student, tokens) {
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    try {
      await page.goto(harnessUrl("real", "", student), { waitUntil: "load" });
      const frame = page.frames().find((f) => f.url().includes("/sco/bombdrop.html"));
      await frame.waitForFunction(() => Module.bombdrop.stats.frames > 0);
      await (await frame.$("#picture")).click();
      await waitForHold(frame, 0);
      const keys = await typeKeys(page, tokens);
      await waitForHold(frame, keys);
      const { rgb } = await readCanvas(frame);
      const title = await frame.evaluate(() => document.title);
      const ids = await page.evaluate(() => window.calls.filter(([name, element]) => name === "LMSSetValue" && /\.id$/.test(element)).map(([, , value]) => value));
      return { title, rgb, ids };
    } finally {
      await context.close();
    }
  }

  test("two pupils get variants of their own, the same at every launch; the picture as the replay's of that variant; the drop's id names it", { timeout: 120000 }, async () => {
    const pupils = ["u1042", "ivanova.m@school-17.ru"];
    const variants = pupils.map(expectedVariant);
    assert.notEqual(variants[0], variants[1]);
    const tokens = ["space", "space", "down", "enter", "type:230", "enter"];
    for (const [i, student] of pupils.entries()) {
      const refs = makeReferences("space space down enter type:230 enter snap:verdict", variants[i]);
      try {
        const first = await launchFor(student, tokens);
        const again = await launchFor(student, tokens);
        assert.equal(first.title, `Задание 5 — вариант ${variants[i]}`, student);
        assert.equal(again.title, first.title, `${student}: the same variant at the next launch`);
        assert.equal(differences(first.rgb, refs.rgb("verdict")).count, 0, `${student}: the verdict as the replay's of variant ${variants[i]}`);
        assert.equal(first.ids.length, 1);
        assert.match(first.ids[0], new RegExp(`^drop-1-h[0-9]+-v${variants[i]}$`), student);
      } finally {
        refs.remove();
      }
    }
  });
});

describe("without a learning platform", () => {
  test("the plain page, alone or in a frame of another origin that holds a run-time, calls nothing", async () => {
    const page = await openPage(chromium.browser, plain.url());
    assert.equal(await page.evaluate(() => Module.bombdrop.scorm.found()), false);
    assert.deepEqual(page.problems, []);
    await page.close();

    // The page from another port than the harness and its player: windows it cannot read.
    const framed = await chromium.browser.newPage();
    const messages = [];
    framed.on("console", (message) => messages.push(message.text()));
    framed.on("pageerror", (error) => messages.push(String(error)));
    const foreign = plain.url();
    await framed.goto(harnessUrl("real", foreign), { waitUntil: "load" });
    const frame = framed.frames().find((f) => f.url() === foreign);
    assert.ok(frame, "the page is in the player's frame");
    await frame.waitForFunction(() => Module.bombdrop.stats.frames > 0);
    assert.equal(await frame.evaluate(() => Module.bombdrop.scorm.found()), false);
    assert.deepEqual(await framed.evaluate(() => window.calls), []);
    assert.deepEqual(messages, []);
    await framed.close();
  });

  test("the score of a drop: 100 at the right S, 5 less for each metre off, never below 0", async () => {
    const page = await openPage(chromium.browser, pageFileUrl());
    // [S, the right S as the program holds it, points]
    const cases = [
      [333, 333, 100],
      [334, 333, 95],
      [332, 333, 95],
      [279, 278.89, 100],
      [278, 278.89, 95],
      [337, 333, 80],
      [323, 333, 50],
      [314, 333, 5],
      [313, 333, 0],
      [230, 333, 0],
      [398, 333, 0],
    ];
    const points = await page.evaluate((list) => list.map(([s, right]) => Module.bombdrop.scorm.dropPoints(s, right)), cases);
    assert.deepEqual(points, cases.map(([, , expected]) => expected));
    await page.close();
  });
});
