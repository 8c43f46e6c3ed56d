// The page in a real headless Chromium, and in Firefox: a whole session typed into it, served
// from 127.0.0.1 and opened from the file itself, every picture held pixel for pixel against a
// headless run of the same keys; the keys the page keeps from the browser and the bytes the
// program reads for them; full screen; the on-screen keys of a touch device.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import {
  assertReplayPicture,
  differences,
  kWidth,
  makeReferences,
  openPage,
  pageFileUrl,
  readCanvas,
  startBrowser,
  typeKeys,
  waitForHold,
} from "./support.mjs";
import { delaysOf, demonstrationCounts, designedMs, kSession, servedSession } from "./session.mjs";

const session = servedSession();
let chromium;

before(async () => {
  chromium = await startBrowser();
});

after(async () => {
  if (chromium) await chromium.close();
});

async function expectPicture(page, name, what) {
  assertReplayPicture(await readCanvas(page), session.references, name, what);
}

// Types the session's steps into `page` (opened with ?hold) and holds every picture against
// the replay; gives what the program published at each hold, by step name.
async function runSession(page, steps, what) {
  const holds = {};
  let keysTaken = 0;
  for (const [keys, name] of steps) {
    keysTaken += await typeKeys(page, keys);
    if (name === null) {
      await page.waitForFunction(() => Module.bombdrop.endStatus !== null, { timeout: 60000 });
      break;
    }
    holds[name] = await waitForHold(page, keysTaken);
    await expectPicture(page, name, `${what}, ${name}`);
  }
  return holds;
}

describe("a whole session in the page", () => {
  test("served from 127.0.0.1: every picture as the replay's, the drop at its designed length, the end", { timeout: 240000 }, async () => {
    const page = await openPage(chromium.browser, session.server.url("?hold"));
    assert.equal(await page.title(), "Задание 5");
    const holds = await runSession(page, kSession, "over HTTP");

    const demonstration = holds["menu-after-demonstration"];
    const delays = await delaysOf(page);
    assert.equal(demonstration.counts, demonstrationCounts(delays), "the demonstration's delays in counts");
    const designed = designedMs(delays, demonstrationCounts(delays));
    console.log(`# demonstration drop: ${(demonstration.ms / 1000).toFixed(3)} s for ${(designed / 1000).toFixed(3)} s designed`);

    // The farewell stays on the page, which offers to start again.
    await expectPicture(page, "end", "over HTTP, the farewell");
    assert.equal(await page.evaluate(() => Module.bombdrop.endStatus), 0);
    assert.equal(await page.evaluate(() => document.getElementById("restart").hidden), false);
    assert.deepEqual(page.problems, []);

    // Starting again begins at the intro, in the same page.
    await page.click("#restart");
    await waitForHold(page, 0);
    await expectPicture(page, "intro", "started again, the intro");
    await page.close();
  });

  test("opened from the file itself: intro, title and menu as the replay's", { timeout: 120000 }, async () => {
    const page = await openPage(chromium.browser, pageFileUrl("?hold"));
    const steps = ["intro", "title", "menu"].map((name) => kSession.find((step) => step[1] === name));
    await runSession(page, steps, "from file://");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("a picture one pixel off the replay's does not pass", async () => {
    const page = await openPage(chromium.browser, session.server.url("?hold"));
    await waitForHold(page, 0);
    const { rgb } = await readCanvas(page);
    const wrong = Buffer.from(session.references.rgb("intro"));
    const at = (100 * kWidth + 200) * 3;
    wrong[at] ^= 0xff;
    const diff = differences(rgb, wrong);
    assert.equal(diff.count, 1);
    assert.match(diff.first[0], /^\(200, 100\)/);
    assert.notEqual(differences(rgb, session.references.rgb("title")).count, 0, "the intro is not the title");
    // The title's pictures held against each other: five different ones.
    const poses = ["title", "title-3", "title-between", "title-2", "title-4"];
    for (const a of poses)
      for (const b of poses)
        if (a < b) assert.notEqual(differences(session.references.rgb(a), session.references.rgb(b)).count, 0, `${a} is not ${b}`);
    await assert.rejects(expectPicture(page, "menu", "the intro held against the menu"), /pixels differ/);
    await page.close();
  });
});

describe("keys", () => {
  test("the program's keys stay with the page, Ctrl and Alt keys go to the browser", async () => {
    const page = await openPage(chromium.browser, session.server.url());
    await page.evaluate(() => {
      window.seenKeys = [];
      window.addEventListener("keydown", (e) => window.seenKeys.push([e.key, e.defaultPrevented]));
    });
    for (const key of ["Tab", "Space", "Backspace", "ArrowDown", "ArrowUp", "PageDown", "F1", "F5", "Enter", "Escape", "3"])
      await page.keyboard.press(key);
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyA");
    await page.keyboard.up("Control");
    await page.keyboard.down("Alt");
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.up("Alt");
    await page.keyboard.press("F12");
    const seen = Object.fromEntries(
      (await page.evaluate(() => window.seenKeys)).filter(([key]) => !["Control", "Alt"].includes(key))
    );
    for (const key of ["Tab", " ", "Backspace", "ArrowDown", "ArrowUp", "PageDown", "F1", "F5", "Enter", "Escape", "3"])
      assert.equal(seen[key], true, `${JSON.stringify(key)} is kept from the browser`);
    for (const key of ["a", "ArrowLeft", "F12"]) assert.equal(seen[key], false, `${key} is left to the browser`);
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    assert.equal(page.url(), session.server.url());
    await page.close();
  });
});

describe("the same session in Firefox", () => {
  let firefox;
  before(async () => {
    firefox = await startBrowser("firefox");
  });
  after(async () => {
    if (firefox) await firefox.close();
  });

  test("served from 127.0.0.1: every picture as the replay's", { timeout: 240000 }, async () => {
    const page = await openPage(firefox.browser, session.server.url("?hold"));
    assert.equal(await page.title(), "Задание 5");
    await runSession(page, kSession, "Firefox over HTTP");
    await expectPicture(page, "end", "Firefox over HTTP, the farewell");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("opened from the file itself: intro, title and menu as the replay's", { timeout: 120000 }, async () => {
    const page = await openPage(firefox.browser, pageFileUrl("?hold"));
    const steps = ["intro", "title", "menu"].map((name) => kSession.find((step) => step[1] === name));
    await runSession(page, steps, "Firefox from file://");
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});

describe("keys as the program reads them", () => {
  // Keys the menu reads and leaves alone, with the code page 866 bytes the program gets.
  const kKeys = [
    ["F1", [0, 59]], ["F10", [0, 68]], ["PageUp", [0, 73]], ["PageDown", [0, 81]],
    ["Home", [0, 71]], ["End", [0, 79]], ["Insert", [0, 82]], ["Delete", [0, 83]],
    ["ArrowLeft", [0, 75]], ["ArrowRight", [0, 77]], ["Escape", [27]], ["Backspace", [8]],
    ["7", [0x37]], ["Y", [0x59]], ["type:ё", [0xf1]], ["type:Н", [0x8d]], ["type:я", [0xef]],
  ];
  test("extended keys, control keys, digits and Cyrillic letters in code page 866", async () => {
    const page = await openPage(chromium.browser, session.server.url("?hold"));
    let taken = await typeKeys(page, ["space", "space"]);
    await waitForHold(page, taken);
    for (const [key, bytes] of kKeys) {
      if (key.startsWith("type:")) taken += await typeKeys(page, [key]);
      else {
        await page.keyboard.press(key);
        taken += 1;
      }
      const hold = await waitForHold(page, taken);
      assert.deepEqual(hold.lastKey, bytes, `the key ${key}`);
    }
    await expectPicture(page, "menu", "the menu after keys it does not use");
    await page.close();
  });
});

describe("full screen", () => {
  test("Alt+Enter and the button switch the picture to full screen and back", async () => {
    const page = await openPage(chromium.browser, session.server.url());
    const fullScreenElement = () => page.evaluate(() => document.fullscreenElement && document.fullscreenElement.id);
    const altEnter = async () => {
      await page.keyboard.down("Alt");
      await page.keyboard.press("Enter");
      await page.keyboard.up("Alt");
    };
    await altEnter();
    await page.waitForFunction(() => document.fullscreenElement !== null);
    assert.equal(await fullScreenElement(), "stage");
    await altEnter();
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.click("#full-screen");
    await page.waitForFunction(() => document.fullscreenElement !== null);
    assert.equal(await fullScreenElement(), "stage");
    await page.click("#full-screen");
    await page.waitForFunction(() => document.fullscreenElement === null);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});

describe("a touch device", () => {
  test("shows the on-screen keys beside the picture; a tap on Enter at the menu opens the full statement", { timeout: 120000 }, async () => {
    const touchReferences = makeReferences("snap:intro space snap:title space snap:menu enter snap:full");
    try {
      const page = await openPage(chromium.browser, session.server.url("?hold"), {
        viewport: { width: 1024, height: 768, hasTouch: true, isMobile: true, deviceScaleFactor: 2 },
        userAgent: "Mozilla/5.0 (Linux; Android 14; Tablet) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Safari/537.36",
      });
      await page.waitForSelector("#touch-keys:not([hidden])", { timeout: 10000 });
      const boxes = await page.evaluate(() => {
        const box = (e) => e.getBoundingClientRect().toJSON();
        return {
          picture: box(document.getElementById("picture")),
          keys: [...document.querySelectorAll("#touch-keys button")].map((b) => [b.dataset.key, box(b)]),
          viewport: [window.innerWidth, window.innerHeight],
        };
      });
      const names = boxes.keys.map(([key]) => key);
      assert.deepEqual(names.sort(), ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Backspace", "Enter", "Escape", " ", "ArrowUp", "ArrowDown", "Tab", "y", "n"].sort());
      const p = boxes.picture;
      assert.ok(p.width > 400 && p.height > 300, `the picture is ${p.width}x${p.height}`);
      for (const [key, k] of boxes.keys) {
        const overlaps = k.left < p.right && k.right > p.left && k.top < p.bottom && k.bottom > p.top;
        assert.ok(!overlaps, `the key ${JSON.stringify(key)} covers the picture`);
        assert.ok(k.right <= boxes.viewport[0] && k.bottom <= boxes.viewport[1], `the key ${JSON.stringify(key)} is on the page`);
      }

      const tap = async (key) => {
        const k = boxes.keys.find(([name]) => name === key)[1];
        await page.touchscreen.tap(k.x + k.width / 2, k.y + k.height / 2);
      };
      const steps = [[" ", "title", 1], [" ", "menu", 2], ["Enter", "full", 3]];
      await waitForHold(page, 0);
      for (const [key, name, taken] of steps) {
        await tap(key);
        await waitForHold(page, taken);
        const { rgb } = await readCanvas(page);
        const diff = differences(rgb, touchReferences.rgb(name));
        assert.equal(diff.count, 0, `after a tap on ${JSON.stringify(key)}: ${diff.count} pixels differ from the replay's ${name}`);
      }
      assert.deepEqual(page.problems, []);
      await page.close();
    } finally {
      touchReferences.remove();
    }
  });
});

describe("variants in the page", () => {
  test("?variant=N: the pictures as the replay's of that variant, the title names it; a bad value is refused beside the picture", { timeout: 120000 }, async () => {
    const tokens = "space space down enter snap:entry type:230 enter snap:verdict";
    for (const variant of [1, 2, 999]) {
      const refs = makeReferences(tokens, variant);
      try {
        const page = await openPage(chromium.browser, session.server.url(`?hold&variant=${variant}`));
        assert.equal(await page.title(), `Задание 5 — вариант ${variant}`);
        let keysTaken = 0;
        await waitForHold(page, 0);
        for (const [keys, name] of [[["space", "space", "down", "enter"], "entry"], [["type:230", "enter"], "verdict"]]) {
          keysTaken += await typeKeys(page, keys);
          await waitForHold(page, keysTaken);
          const { rgb } = await readCanvas(page);
          assert.equal(differences(rgb, refs.rgb(name)).count, 0, `variant ${variant}, ${name}`);
        }
        assert.deepEqual(page.problems, []);
        await page.close();
      } finally {
        refs.remove();
      }
    }
    for (const bad of ["1000", "-3", "7x", ""]) {
      // No picture comes: the page is opened without waiting for one.
      const page = await chromium.browser.newPage();
      await page.goto(session.server.url(`?variant=${encodeURIComponent(bad)}`), { waitUntil: "load" });
      await page.waitForFunction(() => !document.getElementById("notice").hidden, { timeout: 10000 });
      const notice = await page.evaluate(() => document.getElementById("notice").textContent);
      // In the page's language, Russian by default, as the program's messages follow the
      // language it is given.
      assert.match(notice, /^bombdrop: (вариант — целое число от 0 до 999|нет значения)/, `?variant=${bad}`);
      assert.equal(await page.evaluate(() => Module.bombdrop.stats.frames), 0, `?variant=${bad}: nothing runs`);
      await page.close();
    }
    // The refusal in each other language of the page.
    for (const [lang, said] of [
      ["uk", "bombdrop: варіант — ціле число від 0 до 999, а не \"1000\" (перелік параметрів: bombdrop --help)"],
      ["be", "bombdrop: варыянт — цэлы лік ад 0 да 999, а не \"1000\" (пералік параметраў: bombdrop --help)"],
      ["en", "bombdrop: the variant is a whole number from 0 to 999, not \"1000\" (bombdrop --help lists the options)"],
    ]) {
      const page = await chromium.browser.newPage();
      await page.goto(session.server.url(`?lang=${lang}&variant=1000`), { waitUntil: "load" });
      await page.waitForFunction(() => !document.getElementById("notice").hidden, { timeout: 10000 });
      assert.equal(await page.evaluate(() => document.getElementById("notice").textContent), said, lang);
      await page.close();
    }
  });
});
