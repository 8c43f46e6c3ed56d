// The SCORM 1.2 package in headless Chromium: its manifest parsed and held against the zip, the
// unzipped page in a frame under a harness page that holds a real SCORM 1.2 run-time (the
// scorm-again package's Scorm12API as window.API), a session of a miss, a retry and a hit typed
// into it and what the run-time saw checked against the session; run-times that refuse every
// value or throw, under which the pictures stay exact; the plain page, which calls nothing.
//
// The zip is the one bombdrop-VERSION-scorm12.zip beside the page that scripts/web builds.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";

import { differences, makeReferences, openPage, pageFileUrl, pagePath, readCanvas, servePage, startBrowser, typeKeys, waitForHold } from "./support.mjs";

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
const sessionTokens = kSession.map(([keys, name]) => [...keys, ...(name ? [`snap:${name}`] : [])].join(" ")).join(" ");

// The harness: the platform's window with its run-time, a frame inside it (the platform's player)
// and the package's launch page in a frame inside that, as deep as some platforms put it.
// `kind` chooses the run-time: the real one, the real one holding an earlier session, one that
// refuses every value, one that throws.
const harnessPage = (kind, launch) => `<!doctype html>
<meta charset="utf-8">
<link rel="icon" href="data:,">
<script src="/scorm12.js"></script>
<script>
  const kind = ${JSON.stringify(kind)};
  const runTime = new Scorm12API({ lmsCommitUrl: false, autocommit: false, logLevel: 5 });
  // A pupil who comes back: passed, a score of 90 and two drops recorded in an earlier session.
  if (kind === "returning") {
    runTime.loadFromJSON({
      core: { lesson_status: "passed", score: { raw: "90", min: "0", max: "100" } },
      interactions: [
        { id: "drop-1-h500", type: "numeric", student_response: "340", result: "correct" },
        { id: "drop-2-h350", type: "numeric", student_response: "281", result: "correct" },
      ],
    });
  }
  window.calls = [];
  window.runTime = runTime;
  const names = ["LMSInitialize", "LMSFinish", "LMSGetValue", "LMSSetValue", "LMSCommit",
                 "LMSGetLastError", "LMSGetErrorString", "LMSGetDiagnostic"];
  let lastError = "0";
  window.API = {};
  for (const name of names) {
    window.API[name] = (...args) => {
      window.calls.push([name, ...args]);
      if (kind === "throwing" && name !== "LMSInitialize") throw new Error("the platform is down");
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
let server;
let requests;
let chromium;
let plain; // the plain page on a server of its own: another origin than the harness

before(async () => {
  folder = mkdtempSync(join(tmpdir(), "bombdrop-scorm-"));
  execFileSync("unzip", ["-q", packagePath, "-d", folder]);
  references = makeReferences(sessionTokens);
  assert.equal(references.status, 0, "the headless run of the session ends after the farewell");
  // The package under /sco/, the harness pages and the run-time: everything a learning platform
  // would serve, nothing else.
  requests = [];
  const files = new Set(unzipList(packagePath));
  server = createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    requests.push(url.pathname);
    const html = (body) => response.writeHead(200, { "content-type": "text/html; charset=utf-8" }).end(body);
    if (url.pathname === "/harness.html")
      return html(harnessPage(url.searchParams.get("kind"), url.searchParams.get("launch") || "/sco/bombdrop.html?hold"));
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
  if (folder) rmSync(folder, { recursive: true, force: true });
});

const harnessUrl = (kind, launch = "") =>
  `http://127.0.0.1:${server.address().port}/harness.html?kind=${kind}` + (launch ? `&launch=${encodeURIComponent(launch)}` : "");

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

    let keysTaken = 0;
    await waitForHold(frame, 0);
    for (const [keys, name] of kSession) {
      keysTaken += await typeKeys(page, keys);
      if (name === null) {
        await frame.waitForFunction(() => Module.bombdrop.endStatus !== null, { timeout: 60000 });
        break;
      }
      await waitForHold(frame, keysTaken);
      const { rgb } = await readCanvas(frame);
      const diff = differences(rgb, references.rgb(name));
      assert.equal(diff.count, 0, `under a run-time ${kind}, ${name}: ${diff.count} pixels differ from the replay's: ${diff.first.join("; ")}`);
    }
    const { rgb } = await readCanvas(frame);
    assert.equal(differences(rgb, references.rgb("end")).count, 0, `under a run-time ${kind}: the farewell`);

    // The finish comes after the farewell's frame.
    await page.waitForFunction(() => window.calls.some(([name]) => name === "LMSFinish"), { timeout: 10000 });
    return page.evaluate(() => ({
      calls: window.calls,
      cmi: JSON.parse(JSON.stringify(window.runTime.cmi)),
      lastError: window.runTime.LMSGetLastError(),
    })).then((result) => ({ ...result, messages }));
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
  test("the manifest: SCORM 1.2 namespaces and schema, one organization «Задание 5», the SCO's launch page, every file listed", async () => {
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
    assert.equal(organization.title, "Задание 5");
    assert.equal(organization.items.length, 1);
    const [item] = organization.items;
    assert.equal(item.title, "Задание 5");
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

describe("in a learning platform", () => {
  // The sessions run side by side; each test takes its own.
  const sessions = {};
  before(() => {
    for (const kind of ["real", "returning", "refusing", "throwing"]) {
      sessions[kind] = runUnder(kind);
      sessions[kind].catch(() => {}); // its test reports it
    }
  });

  test("a miss, a retry and a hit: each drop recorded, the score, the pass, a commit per drop, one finish; every picture exact", { timeout: 120000 }, async () => {
    const { calls, cmi, lastError, messages } = await sessions.real;
    assert.deepEqual(messages, []);

    const sets = calls.filter(([name]) => name === "LMSSetValue").map(([, element, value]) => [element, value]);
    const main = calls.filter(([name]) => !["LMSGetValue", "LMSSetValue", "LMSGetLastError", "LMSGetErrorString"].includes(name)).map(([name]) => name);
    assert.deepEqual(calls[0], ["LMSInitialize", ""], "the session starts");
    assert.deepEqual(main, ["LMSInitialize", "LMSCommit", "LMSCommit", "LMSFinish"], "a commit after each drop, one finish at the end");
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
    assert.deepEqual(shown, [
      ["cmi.core.lesson_status", "incomplete"],
      ["cmi.core.score.min", "0"],
      ["cmi.core.score.max", "100"],
      ["cmi.interactions.0.id", "drop-1-h500"],
      ["cmi.interactions.0.type", "numeric"],
      ["cmi.interactions.0.time", "…"],
      ["cmi.interactions.0.student_response", "230"],
      ["cmi.interactions.0.correct_responses.0.pattern", "333"],
      ["cmi.interactions.0.result", "wrong"],
      ["cmi.interactions.0.latency", "…"],
      ["cmi.core.score.raw", "0"],
      ["cmi.interactions.1.id", "drop-2-h350"],
      ["cmi.interactions.1.type", "numeric"],
      ["cmi.interactions.1.time", "…"],
      ["cmi.interactions.1.student_response", "285"],
      ["cmi.interactions.1.correct_responses.0.pattern", "279"],
      ["cmi.interactions.1.result", "correct"],
      ["cmi.interactions.1.latency", "…"],
      ["cmi.core.score.raw", "70"],
      ["cmi.core.lesson_status", "passed"],
      ["cmi.core.session_time", "…"],
    ]);
    const commits = calls.map(([name], at) => (name === "LMSCommit" ? at : -1)).filter((at) => at >= 0);
    const setAt = (element) => calls.findIndex(([name, e]) => name === "LMSSetValue" && e === element);
    assert.ok(setAt("cmi.core.score.raw") < commits[0] && commits[0] < setAt("cmi.interactions.1.id"), "the first drop is committed before the second");
    for (const [element, value] of times) {
      if (element.endsWith(".time")) assert.match(value, kClockTime, element);
      else assert.match(value, kTimespan, element);
    }
    // The entry lasts from the page to Enter: at least the second of the first blink before the
    // digits are taken.
    const latencies = times.filter(([element]) => element.endsWith(".latency")).map(([, value]) => seconds(value));
    for (const latency of latencies) assert.ok(latency >= 1 && latency < 60, `latency ${latency} s: ${JSON.stringify(times)}`);
    const session = seconds(times.find(([element]) => element === "cmi.core.session_time")[1]);
    assert.ok(session > 2 * 6.4, `the session (${session} s) holds both drops`);

    // The run-time took every value: its data model holds the session.
    assert.equal(lastError, "0");
    assert.equal(cmi.core.lesson_status, "passed");
    assert.equal(cmi.core.score.raw, "70");
    assert.equal(cmi.core.score.min, "0");
    assert.equal(cmi.core.score.max, "100");
    const recorded = Object.values(cmi.interactions).map((i) => [i.id, i.type, i.student_response, i.correct_responses["0"].pattern, i.result]);
    assert.deepEqual(recorded, [
      ["drop-1-h500", "numeric", "230", "333", "wrong"],
      ["drop-2-h350", "numeric", "285", "279", "correct"],
    ]);

    // The package fetched nothing but its launch page.
    assert.deepEqual(new Set(requests), new Set(["/harness.html", "/player.html", "/scorm12.js", "/sco/bombdrop.html"]));
  });

  test("a pupil who comes back keeps the pass and the better score; the drops are numbered on", { timeout: 120000 }, async () => {
    const { calls, cmi, messages } = await sessions.returning;
    assert.deepEqual(messages, []);
    const elements = calls.filter(([name]) => name === "LMSSetValue").map(([, element]) => element);
    assert.ok(!elements.includes("cmi.core.lesson_status"), "the pass stays");
    assert.ok(!elements.includes("cmi.core.score.raw"), "70 is no better than 90");
    assert.equal(cmi.core.lesson_status, "passed");
    assert.equal(cmi.core.score.raw, "90");
    assert.deepEqual(Object.values(cmi.interactions).map((i) => i.id), ["drop-1-h500", "drop-2-h350", "drop-3-h500", "drop-4-h350"]);
  });

  test("run-times that refuse every value or throw: the pictures stay exact, each error noted once", { timeout: 120000 }, async () => {
    for (const [kind, notes] of [
      ["refusing", [/refused cmi\.core\.lesson_status = incomplete: error 405/, /refused the commit: error 101/]],
      ["throwing", [/refused cmi\.core\.lesson_status: thrown: the platform is down/]],
    ]) {
      const { calls, messages } = await sessions[kind];
      assert.equal(calls.filter(([name]) => name === "LMSCommit").length, 2, `${kind}: still a commit per drop`);
      assert.equal(messages.length, notes.length, `${kind}: ${messages.join(" | ")}`);
      notes.forEach((note, i) => assert.match(messages[i], note, kind));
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
