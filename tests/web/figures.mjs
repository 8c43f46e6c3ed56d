// The page's figures, measured in headless Chromium on this machine: the size of the file, the
// key-to-picture latency at the menu, the pace of the demonstration's drop and the frames shown
// meanwhile, and the processor time of the whole browser while the menu waits for a key, in view
// and behind another tab, and on a slow machine (slow_machine.mjs). Prints a table; exits non-zero when the drop's pace is off by more
// than 3 %. Run through scripts/web --figures, which also gives the build time.
import { readdirSync, readFileSync } from "node:fs";
import { gzipSync } from "node:zlib";

import { delaysOf, demonstrationCounts, designedMs } from "./session.mjs";
import { slowMachineFigures } from "./slow_machine.mjs";
import { openPage, pagePath, servePage, startBrowser, typeKeys, waitForHold } from "./support.mjs";

const kTicksPerSecond = 100; // the kernel's clock ticks, as /proc counts processor time

// Processor time so far of a process and all its descendants, in seconds.
function processTreeSeconds(rootPid) {
  const children = new Map();
  const ticks = new Map();
  for (const entry of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, "latin1");
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const parent = Number(fields[1]);
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
  }
  let total = 0;
  const queue = [rootPid];
  while (queue.length) {
    const pid = queue.pop();
    total += ticks.get(pid) || 0;
    queue.push(...(children.get(pid) || []));
  }
  return total / kTicksPerSecond;
}

async function idleShare(pid, seconds) {
  const start = processTreeSeconds(pid);
  const t0 = performance.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const used = processTreeSeconds(pid) - start;
  return (100 * used) / ((performance.now() - t0) / 1000);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const rows = [];
const row = (figure, value) => rows.push([figure, value]);

const file = readFileSync(pagePath());
row("file size (gzipped)", `${(file.length / 1024).toFixed(0)} KB (${(gzipSync(file, { level: 9 }).length / 1024).toFixed(0)} KB)`);
if (process.env.BOMBDROP_WEB_BUILD_MS)
  row("build time of the page (the core and the back end, -j4)", `${(process.env.BOMBDROP_WEB_BUILD_MS / 1000).toFixed(1)} s`);

const server = await servePage();
const chromium = await startBrowser();
let paceOk = true;
try {
  // What the browser takes by itself, with an empty page only.
  {
    const page = await openPage(chromium.browser, "about:blank");
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const pid = chromium.browser.process().pid;
    row("processor time of the whole browser with an empty page", `${(await idleShare(pid, 20)).toFixed(2)} % of a core`);
    await page.close();
  }

  // Idle: the menu waits for a key, in view and then behind another tab; measured on a page of
  // its own, the test's own traffic with the browser quiet.
  {
    const page = await openPage(chromium.browser, server.url());
    await typeKeys(page, ["space", "space"]);
    await new Promise((resolve) => setTimeout(resolve, 4000));
    const pid = chromium.browser.process().pid;
    row("processor time of the whole browser, the menu waiting for a key", `${(await idleShare(pid, 20)).toFixed(2)} % of a core`);
    const other = await chromium.browser.newPage();
    await other.goto("about:blank");
    await other.bringToFront();
    const hidden = await page.evaluate(() => document.visibilityState);
    await new Promise((resolve) => setTimeout(resolve, 2000));
    row(`the same, the page behind another tab (${hidden})`, `${(await idleShare(pid, 20)).toFixed(2)} % of a core`);
    await other.close();
    await page.close();
  }

  // Latency: from the key's arrival in the page to the frame that shows the moved marker.
  {
    const page = await openPage(chromium.browser, server.url());
    // The title reads its key between two poses, up to 2 s after it comes.
    await typeKeys(page, ["space", "space"]);
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const latencies = [];
    for (let i = 0; i < 30; ++i) {
      const frames = await page.evaluate(() => Module.bombdrop.stats.frames);
      await typeKeys(page, [i % 2 ? "up" : "down"]);
      await page.waitForFunction((n) => Module.bombdrop.stats.frames > n, { polling: 5 }, frames);
      latencies.push(
        await page.evaluate(() => {
          const s = Module.bombdrop.stats;
          return s.frameTimes[s.frameTimes.length - 1] - s.keyTimes[s.keyTimes.length - 1];
        })
      );
      await new Promise((resolve) => setTimeout(resolve, 150));
    }
    row("key-to-picture latency at the menu: key event to the frame drawn (median, largest of 30)", `${median(latencies).toFixed(1)} ms, ${Math.max(...latencies).toFixed(1)} ms`);

    await page.close();
  }

  // Pace and frames: the demonstration at 500 m, three times, each timed from the key that
  // starts it to the menu's next wait for a key.
  {
    const page = await openPage(chromium.browser, server.url("?hold"));
    let taken = await typeKeys(page, ["space", "space", "down", "down", "down"]);
    await waitForHold(page, taken);
    const delays = await delaysOf(page);
    const designedDropMs = designedMs(delays, demonstrationCounts(delays));
    const ratios = [];
    const rates = [];
    for (let i = 0; i < 3; ++i) {
      taken += await typeKeys(page, ["enter"]);
      const hold = await waitForHold(page, taken);
      ratios.push(hold.ms / designedDropMs);
      rates.push(
        await page.evaluate((ms) => {
          const s = Module.bombdrop.stats;
          const end = Module.bombdrop.waiting.at;
          return s.frameTimes.filter((t) => t > end - ms && t <= end).length / (ms / 1000);
        }, hold.ms)
      );
    }
    paceOk = ratios.every((r) => Math.abs(r - 1) <= 0.03);

    // Once more with the page behind another tab for 2 s halfway: the drop stands still
    // meanwhile and goes on at its pace, without catching up.
    taken += await typeKeys(page, ["enter"]);
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const other = await chromium.browser.newPage();
    await other.bringToFront();
    await new Promise((resolve) => setTimeout(resolve, 2000));
    await page.bringToFront();
    await other.close();
    const hidden = await waitForHold(page, taken);
    row("pace of the demonstration's drop (6.39 s designed), three runs", ratios.map((r) => `ratio ${r.toFixed(4)}`).join(", "));
    row("frames shown per second during the drop", rates.map((r) => r.toFixed(1)).join(", "));
    row("the drop with the page behind another tab for 2 s of it", `${(hidden.ms / 1000).toFixed(2)} s`);
    await page.close();
  }

  // A slow machine, and the same machine not slowed.
  for (const [figure, value] of await slowMachineFigures(chromium.browser, server)) row(figure, value);
} finally {
  await chromium.close();
  await server.close();
}

console.log("| Figure | Measured |\n|---|---|");
for (const [figure, value] of rows) console.log(`| ${figure} | ${value} |`);
if (!paceOk) {
  console.log("the drop's pace is off by more than 3 %");
  process.exitCode = 1;
}
