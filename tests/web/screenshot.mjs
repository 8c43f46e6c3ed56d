// The page as the README shows it: headless Chromium at 1024x640 after a hit, the question to
// try again on the screen. Writes the PNG named as the first argument.
import { openPage, servePage, startBrowser, typeKeys, waitForHold } from "./support.mjs";

const out = process.argv[2];
if (!out) {
  console.error("usage: node tests/web/screenshot.mjs FILE.png");
  process.exit(2);
}
const server = await servePage();
const chromium = await startBrowser();
try {
  const page = await openPage(chromium.browser, server.url("?hold"), {
    viewport: { width: 1024, height: 640 },
    userAgent: await chromium.browser.userAgent(),
  });
  const taken = await typeKeys(page, ["space", "space", "down", "enter", "type:333", "enter"]);
  await waitForHold(page, taken);
  await page.screenshot({ path: out });
} finally {
  await chromium.close();
  await server.close();
}
