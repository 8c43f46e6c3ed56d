// The teacher's page as the README shows it: a real bombdrop-class, twelve simulated pupils with
// a few drops each, the page in headless Chromium in Russian; and the same page as it prints.
// Writes the two PNGs named as the arguments, each of at most 256 colours.
import { classOf, rightDistance, startClassServer } from "./classroom.mjs";
import { writeFileSync } from "node:fs";

import { toIndexedPng } from "./indexed_png.mjs";
import { startBrowser } from "./support.mjs";
import { kTask } from "./task.mjs";

const [out, printOut] = process.argv.slice(2);
if (!out) {
  console.error("usage: node tests/web/teacher_screenshot.mjs TEACHER.png [PRINT.png]");
  process.exit(2);
}

// Each pupil's tries at the height he was given: a far miss, a near one, a hit; some stop early.
// The task's heights, from the lowest.
const kHeights = [...kTask.heights].sort((a, b) => a - b);
const server = await startClassServer({ language: "ru" });
const chromium = await startBrowser();
try {
  await server.teacher("POST", "/api/teacher/lessons", { title: "7 «Б», физика: задание 5" });
  const pupils = classOf(server, 12);
  for (const [i, pupil] of pupils.entries()) {
    await pupil.join();
    const height = kHeights[i % kHeights.length];
    const right = Math.round(rightDistance(height));
    const tries = [[right + 70 + 5 * (i % 4), false], [right - 60 + 3 * (i % 5), false], [right + (i % 7) - 3, true]];
    for (const [distance, hit] of tries.slice(0, i % 4)) await pupil.drop(height, distance, hit);
  }
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 1200, height: 900 });
  await page.goto(server.teacherUrl("?lang=ru"), { waitUntil: "load" });
  await page.waitForFunction(() => document.querySelectorAll("#pupils tbody tr").length === 12 && document.querySelectorAll("#plot .marks > *").length > 0 && document.getElementById("status").dataset.state === "online");
  // The whole lesson but the list of lessons below it.
  const bottom = await page.evaluate(() => document.getElementById("plot-part").getBoundingClientRect().bottom + window.scrollY);
  const save = async (path, clip) => writeFileSync(path, toIndexedPng(Buffer.from(await page.screenshot({ clip }))));
  await save(out, { x: 0, y: 0, width: 1200, height: Math.ceil(bottom) + 10 });
  if (printOut) {
    await page.emulateMediaType("print");
    // A4's width at 96 dots an inch, within the print margins.
    await page.setViewport({ width: 700, height: 990 });
    const printed = await page.evaluate(() => document.getElementById("plot-part").getBoundingClientRect().bottom + window.scrollY);
    await save(printOut, { x: 0, y: 0, width: 700, height: Math.ceil(printed) + 10 });
  }
} finally {
  await chromium.close();
  await server.stop();
}
