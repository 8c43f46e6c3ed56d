// The Windows class server with a browser pupil: bombdrop-class.exe started under wine, in a
// wine prefix of the test's own, on a free port of 127.0.0.1 with a database of its own and the
// built page; a Chromium pupil on Linux opens the page it serves, under its
// Content-Security-Policy, joins and drops; the teacher's interface then holds exactly that
// drop, and Ctrl+C ends the server with status 0.
//
// Environment: BOMBDROP_WINDOWS_CLASS_SERVER the Windows build's bombdrop-class.exe (.ci/run
// sets it to the one scripts/windows built); without it the test is skipped. Besides those of
// support.mjs.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, test } from "node:test";

import {
  dropKeys, freePort, joinAs, kToEntry, openClassPage, startClassServer, stopClassServer, storedDrops, typeAndHold,
  waitForStatus, wordsOf,
} from "./class_pupil.mjs";
import { pagePath, startBrowser } from "./support.mjs";

const exe = process.env.BOMBDROP_WINDOWS_CLASS_SERVER;
const skip = exe ? false : "BOMBDROP_WINDOWS_CLASS_SERVER is not set to a bombdrop-class.exe (scripts/windows builds one; .ci/run sets it)";

// The sources a policy's directive allows, by name.
function directive(policy, name) {
  const found = policy.split(";").map((part) => part.trim().split(/\s+/)).find(([first]) => first === name);
  return found ? found.slice(1) : [];
}

// The CSP sources of the page's inline scripts: each text's SHA-256, as browsers compute it.
function inlineScriptHashes(html) {
  return [...html.matchAll(/<script(?![^>]*\bsrc=)[^>]*>([\s\S]*?)<\/script>/gi)]
    .map(([, text]) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`);
}

describe("the Windows class server under wine, with a Chromium pupil", { skip }, () => {
  let folder;
  let wineEnv;
  let port;
  let server;
  let base;
  let browser;
  const problems = [];

  before(async () => {
    assert.ok(existsSync(exe), `BOMBDROP_WINDOWS_CLASS_SERVER names no file: ${exe}`);
    folder = mkdtempSync(join(tmpdir(), "bombdrop-class-wine-"));
    // A prefix of the test's own, kept away from any display; wine neither offers to install
    // its .NET and browser engine nor speaks of its own doings.
    wineEnv = { ...process.env, WINEPREFIX: join(folder, "prefix"), WINEDEBUG: "-all", WINEDLLOVERRIDES: "mscoree,mshtml=" };
    delete wineEnv.DISPLAY;
    delete wineEnv.WINEARCH;
    // The wine server is started first and kept, and the prefix made, with nothing of ours for
    // their helper processes to hold on to; both bounded, wine's first start being slow.
    mkdirSync(wineEnv.WINEPREFIX);
    execFileSync("wineserver", ["-p"], { env: wineEnv, stdio: "ignore", timeout: 30000 });
    execFileSync("wineboot", ["-i"], { env: wineEnv, stdio: "ignore", timeout: 180000 });
    const windowsPath = (path) => execFileSync("winepath", ["-w", path], { env: wineEnv, encoding: "utf8", timeout: 60000 }).trim();
    port = await freePort();
    server = await startClassServer(["wine", resolve(exe)], {
      port, database: windowsPath(join(folder, "class.sqlite")), page: windowsPath(pagePath()), env: wineEnv, timeout: 120000,
    });
    base = `http://127.0.0.1:${port}/`;
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await stopClassServer(server, "SIGKILL");
    // (Its status is that of the server it ended: not ours to judge.)
    if (wineEnv) spawnSync("wineserver", ["-k"], { env: wineEnv, stdio: "ignore", timeout: 30000 });
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  test("the page under its policy joins and drops, the teacher sees that drop, Ctrl+C ends the server with 0", async () => {
    // The page as built, under a policy that allows exactly its inline scripts and nothing
    // from elsewhere; Chromium reports what the policy refuses as a console error.
    browser = await startBrowser();
    const pupil = await openClassPage(browser.browser, base, problems);
    const policy = pupil.bombdropResponse.headers()["content-security-policy"] || "";
    assert.deepEqual(directive(policy, "default-src"), ["'none'"], `the policy: ${policy}`);
    const scripts = directive(policy, "script-src");
    const hashes = inlineScriptHashes(readFileSync(pagePath(), "utf8"));
    assert.ok(hashes.length > 0, "the page has inline scripts");
    for (const hash of hashes) assert.ok(scripts.includes(hash), `script-src allows the inline script ${hash}: ${policy}`);
    assert.ok(!scripts.includes("'unsafe-inline'"), `no script runs for being inline alone: ${policy}`);

    const words = await wordsOf(pupil);
    await joinAs(pupil, "Иванова Анна");
    let taken = await typeAndHold(pupil, 0, kToEntry);
    taken = await typeAndHold(pupil, taken, dropKeys(230));
    await waitForStatus(pupil, words.classSent);

    assert.deepEqual(await storedDrops(base, server.key), [["Иванова Анна", 1, 230]]);
    assert.deepEqual(problems, []);

    const status = await stopClassServer(server, "SIGINT");
    server = null;
    assert.equal(status, 0, "Ctrl+C ends bombdrop-class.exe with status 0");
  });
});
