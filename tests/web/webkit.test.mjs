// The page in WebKit, the engine of Safari on iPads and iPhones: WebKitGTK's MiniBrowser under
// WebKitWebDriver. The whole session typed into it over HTTP and the first screens from the file
// itself, every picture pixel for pixel as the replay's; then the page as a touch screen shows
// it: the keys shown through the page's touch path (WebKitWebDriver sends no touch events: a
// pointer event of type touch), their boxes at a phone's and a tablet's sizes, taps on the
// picture and on the keys.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { kEnglishSteps, kEnglishTokens, kSession, servedSession } from "./session.mjs";
import { assertReplayPicture, makeReferences, pageFileUrl } from "./support.mjs";
import { boxesInPage, layoutProblems, watchKeyLight } from "./touch_layout.mjs";
import {
  openWebKitPage,
  readWebKitCanvas,
  startWebKit,
  typeWebKitKeys,
  waitForWebKitHold,
  waitInPage,
  webKitVersion,
} from "./webkit.mjs";

const session = servedSession();
let webkit;

before(async () => {
  webkit = await startWebKit();
  console.log(`WebKitGTK ${webKitVersion()}: ${await webkit.driver.executeScript(() => navigator.userAgent)}`);
});

after(async () => {
  if (webkit) await webkit.close();
});

async function expectPicture(name, what, refs = session.references) {
  assertReplayPicture(await readWebKitCanvas(webkit.driver), refs, name, what);
}

// Errors the page meets from the moment this is called.
async function watchErrors() {
  await webkit.driver.executeScript(() => {
    window.bombdropErrors = [];
    window.addEventListener("error", (event) => window.bombdropErrors.push(String(event.message)));
    window.addEventListener("unhandledrejection", (event) => window.bombdropErrors.push(String(event.reason)));
  });
}
const errors = () => webkit.driver.executeScript(() => window.bombdropErrors);

async function runSession(steps, what) {
  let keysTaken = 0;
  for (const [keys, name] of steps) {
    keysTaken += await typeWebKitKeys(webkit.driver, keys);
    if (name === null) {
      await waitInPage(webkit.driver, () => Module.bombdrop.endStatus !== null);
      break;
    }
    await waitForWebKitHold(webkit.driver, keysTaken);
    await expectPicture(name, `${what}, ${name}`);
  }
}

describe("the same session in WebKit", () => {
  test("served from 127.0.0.1: every picture as the replay's, the end", { timeout: 240000 }, async () => {
    await openWebKitPage(webkit.driver, session.server.url("?hold"));
    await watchErrors();
    assert.equal(await webkit.driver.getTitle(), "Задание 5");
    await runSession(kSession, "WebKit over HTTP");
    await expectPicture("end", "WebKit over HTTP, the farewell");
    assert.equal(await webkit.driver.executeScript(() => Module.bombdrop.endStatus), 0);
    assert.equal(await webkit.driver.executeScript(() => document.getElementById("restart").hidden), false);
    assert.deepEqual(await errors(), []);
  });

  test("opened from the file itself: intro, title and menu as the replay's", { timeout: 120000 }, async () => {
    await openWebKitPage(webkit.driver, pageFileUrl("?hold"));
    const steps = ["intro", "title", "menu"].map((name) => kSession.find((step) => step[1] === name));
    await runSession(steps, "WebKit from file://");
  });
});

describe("the page in English in WebKit", () => {
  test("?lang=en: the replay's English pictures, English words with lang=\"en\"", { timeout: 180000 }, async () => {
    const englishReferences = makeReferences(kEnglishTokens, 0, "en");
    try {
      await openWebKitPage(webkit.driver, session.server.url("?hold&lang=en"));
      await watchErrors();
      let keysTaken = 0;
      for (const [keys, name] of kEnglishSteps) {
        keysTaken += await typeWebKitKeys(webkit.driver, keys);
        await waitForWebKitHold(webkit.driver, keysTaken);
        await expectPicture(name, `WebKit in English, ${name}`, englishReferences);
      }
      assert.equal(await webkit.driver.getTitle(), "Task 5");
      const facts = await webkit.driver.executeScript(() => ({
        html: document.documentElement.lang,
        news: document.getElementById("news").lang,
        heard: bombdropSpeech.heard.join("\n"),
      }));
      assert.equal(facts.html, "en");
      assert.equal(facts.news, "en");
      assert.match(facts.heard, /Congratulations! You hit the tank!/);
      assert.doesNotMatch(facts.heard, /[А-Яа-яЁё]/);
      assert.deepEqual(await errors(), []);
    } finally {
      englishReferences.remove();
    }
  });
});

describe("WebKit as a touch screen", () => {
  test("the keys fit a phone turned and a tablet; taps on the picture and the keys", { timeout: 120000 }, async () => {
    const touchReferences = makeReferences("snap:intro space snap:title space snap:menu enter snap:full");
    try {
      const driver = webkit.driver;
      await openWebKitPage(driver, session.server.url("?hold"));
      await watchErrors();
      // The first touch shows the keys.
      await driver.executeScript(() =>
        window.dispatchEvent(new PointerEvent("pointerdown", { pointerType: "touch", bubbles: true, isPrimary: true }))
      );
      await waitInPage(driver, () => !document.getElementById("touch-keys").hidden);
      for (const [width, height] of [[740, 380], [1024, 800]]) {
        await driver.manage().window().setRect({ width, height });
        await new Promise((resolve) => setTimeout(resolve, 300));
        const boxes = await driver.executeScript(boxesInPage);
        assert.deepEqual(layoutProblems(boxes), [], `the window at ${width}x${height}, ${boxes.viewport.join("x")} inside`);
      }
      await waitForWebKitHold(driver, 0);
      await expectPicture("intro", "WebKit, resized at the intro", touchReferences);
      // A finger on the picture: a Space.
      const tapPicture = () =>
        driver.executeScript(() => {
          const screen = document.getElementById("screen");
          const r = screen.getBoundingClientRect();
          const at = { clientX: r.x + r.width / 2, clientY: r.y + r.height / 2, pointerType: "touch", bubbles: true, isPrimary: true };
          screen.dispatchEvent(new PointerEvent("pointerdown", at));
          screen.dispatchEvent(new PointerEvent("pointerup", at));
        });
      await tapPicture();
      await waitForWebKitHold(driver, 1);
      await expectPicture("title", "WebKit, a tap on the intro", touchReferences);
      await tapPicture();
      await waitForWebKitHold(driver, 2);
      await expectPicture("menu", "WebKit, a tap on the title", touchReferences);
      // A tap on Enter through the driver's own pointer: it lights, and opens the full statement.
      await driver.executeScript(watchKeyLight, "Enter");
      const { By } = webkit.selenium;
      await driver.findElement(By.css('#touch-keys button[data-key="Enter"]')).click();
      await waitForWebKitHold(driver, 3);
      assert.equal(await driver.executeScript(() => window.litAt), 2, "Enter lit before the program read it");
      await expectPicture("full", "WebKit, a tap on Enter at the menu", touchReferences);
      assert.deepEqual(await errors(), []);
    } finally {
      touchReferences.remove();
    }
  });
});
