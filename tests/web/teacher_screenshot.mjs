// The teacher's page as the README shows it: a real bombdrop-class, twelve simulated pupils with
// a few drops each, the page in headless Chromium in Russian; and the same page as it prints.
// Writes the two PNGs named as the arguments.
import { classOf, startClassServer } from "./classroom.mjs";
import { startBrowser } from "./support.mjs";

const [out, printOut] = process.argv.slice(2);
if (!out) {
  console.error("usage: node tests/web/teacher_screenshot.mjs TEACHER.png [PRINT.png]");
  process.exit(2);
}

// Each pupil's S at the heights he was given: a hit, a near miss, a far one.
const kHeights = [300, 350, 400, 450, 500];
const server = await startClassServer({ language: "ru" });
const chromium = await startBrowser();
try {
  const pupils = classOf(server, 12);
  for (const [i, pupil] of pupils.entries()) {
    await pupil.join();
    const height = kHeights[i % kHeights.length];
    const right = Math.round((50 - 50 / 3) * Math.sqrt((2 * height) / 10));
    const tries = [[right + 14 + (i % 3) * 4, false], [right - 9 + (i % 4), false], [right + (i % 3) - 1, true]];
    for (const [distance, hit] of tries.slice(0, 1 + (i % 3))) await pupil.drop(height, distance, hit);
  }
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 1200, height: 1400 });
  await page.goto(server.teacherUrl("?lang=ru"), { waitUntil: "load" });
  await page.waitForFunction(() => document.querySelectorAll("#pupils tbody tr").length === 12 && document.getElementById("status").dataset.state === "online");
  await page.screenshot({ path: out });
  if (printOut) {
    await page.emulateMediaType("print");
    await page.setViewport({ width: 794, height: 1123 });
    await page.screenshot({ path: printOut });
  }
} finally {
  await chromium.close();
  await server.stop();
}
