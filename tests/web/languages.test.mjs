// The page in another language: ?lang=en shows the replay's English pictures pixel for pixel in
// Chromium and Firefox (WebKit: webkit.test.mjs), the page's own words are English and its live
// region says English words with lang="en"; a ?lang= that is none of the languages gives the
// default, Russian; the choice beside the picture offers every language and is remembered by the
// browser.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { kEnglishSteps, kEnglishTokens } from "./session.mjs";
import { assertReplayPicture, makeReferences, openPage, readCanvas, servePage, startBrowser, typeKeys, waitForHold } from "./support.mjs";

let server;
let english;
let russian;

before(async () => {
  english = makeReferences(kEnglishTokens, 0, "en");
  assert.equal(english.status, 0);
  russian = makeReferences("snap:intro space snap:title space snap:menu", 0, "ru");
  assert.equal(russian.status, 0);
  server = await servePage();
});

after(async () => {
  if (server) await server.close();
  if (english) english.remove();
  if (russian) russian.remove();
});

async function runSteps(page, steps, references, what) {
  let taken = 0;
  for (const [keys, name] of steps) {
    taken += await typeKeys(page, keys);
    await waitForHold(page, taken);
    assertReplayPicture(await readCanvas(page), references, name, `${what}, ${name}`);
  }
}

for (const kind of ["chromium", "firefox"]) {
  describe(`the page in English in ${kind}`, () => {
    let browser;
    before(async () => {
      browser = await startBrowser(kind);
    });
    after(async () => {
      if (browser) await browser.close();
    });

    test("?lang=en: the replay's English pictures, English words in an English live region", { timeout: 180000 }, async () => {
      const page = await openPage(browser.browser, server.url("?hold&lang=en"));
      await runSteps(page, kEnglishSteps, english, `${kind} in English`);
      assert.equal(await page.title(), "Task 5");
      const facts = await page.evaluate(() => ({
        html: document.documentElement.lang,
        news: document.getElementById("news").lang,
        restart: document.getElementById("restart").textContent,
        space: document.querySelector('#touch-keys button[data-key=" "]').textContent,
        choice: document.getElementById("language").value,
        heard: bombdropSpeech.heard.join("\n"),
      }));
      assert.equal(facts.html, "en");
      assert.equal(facts.news, "en");
      assert.equal(facts.restart, "Start again");
      assert.equal(facts.space, "Space");
      assert.equal(facts.choice, "en");
      assert.match(facts.heard, /Press Space\./);
      assert.match(facts.heard, /Congratulations! You hit the tank!/);
      assert.match(facts.heard, /the plane's speed, v sub p, is 180 kilometres per hour$/m);
      assert.doesNotMatch(facts.heard, /[А-Яа-яЁё]/, "no Russian word is said");
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    // What the voice of each language is handed on the first screens and the short statement:
    // units and drawn letters in that language's words, and in Ukrainian and Belarusian no Latin
    // letter but in the names printed in Latin capitals, no decoration a voice would name.
    if (kind === "chromium")
      test("the screen reader's words in Ukrainian, Belarusian and English", { timeout: 120000 }, async () => {
        const cases = [
          { lang: "uk", words: ["Натисніть будь-яку клавішу.", "Натисніть Пробіл.", "швидкість літака, ве ел, становить 180 кілометрів на годину", "висота, аш, становить", "Введіть відстань ес, у метрах.", "Щоб вийти з Короткої умови, натисніть Ескейп.", "Спробувати ще раз? Так, клавіша ігрек, на українській розкладці ен. Ні, клавіша латинська ен, на українській розкладці те."] },
          { lang: "be", words: ["Націсніце любую клавішу.", "Націсніце Прабел.", "хуткасць самалёта, вэ эс, роўная 180 кіламетраў у гадзіну", "вышыня, аш, роўная", "Увядзіце адлегласць эс, у метрах.", "Для выхаду з Кароткай умовы націсніце Эскейп.", "Паспрабаваць зноў? Так, клавіша ігрэк, на беларускай раскладцы эн. Не, клавіша лацінская эн, на беларускай раскладцы тэ."] },
          { lang: "en", words: ["Press any key.", "Press Space.", "the plane's speed, v sub p, is 180 kilometres per hour", "the height, H, is", "Enter the distance S, in metres.", "To leave Problem in brief, press Escape.", "Try again? Yes, the Y key. No, the N key."] },
        ];
        for (const c of cases) {
          const page = await openPage(browser.browser, server.url(`?hold&lang=${c.lang}`));
          await waitForHold(page, 0);
          // The first screen is said once the page has settled, before the first key.
          await page.waitForFunction(() => bombdropSpeech.heard.length > 0, { timeout: 10000 });
          let taken = 0;
          // To the retry question, which says which key answers which.
          for (const keys of [["space"], ["space"], ["down", "enter"], ["type:230", "enter"]]) {
            taken += await typeKeys(page, keys);
            await waitForHold(page, taken);
          }
          const heard = await page.evaluate(() => bombdropSpeech.heard.join("\n"));
          for (const words of c.words) assert.ok(heard.includes(words), `${c.lang}: ${JSON.stringify(words)} in ${JSON.stringify(heard)}`);
          if (c.lang !== "en") {
            const latin = heard.replace(/\b[A-Z]{2,}('S)?(?![A-Za-z])/g, "").match(/[A-Za-z]+/g) || [];
            assert.deepEqual(latin, [], `${c.lang}: no Latin letter in ${JSON.stringify(heard)}`);
          }
          assert.doesNotMatch(heard, /[«»“”*\/<>"()—:]/, `${c.lang}: no decoration`);
          assert.deepEqual(page.problems, []);
          await page.close();
        }
      });

    test("a ?lang= that is none of the languages: the default, Russian, and nothing refused", { timeout: 120000 }, async () => {
      for (const value of ["", "RU", "de", "en-GB", "x".repeat(300)]) {
        const page = await openPage(browser.browser, server.url(`?hold&lang=${encodeURIComponent(value)}`));
        await runSteps(page, [[[], "intro"], [["space"], "title"], [["space"], "menu"]], russian, `${kind}, ?lang=${value.slice(0, 10)}`);
        assert.equal(await page.title(), "Задание 5");
        assert.equal(await page.evaluate(() => document.documentElement.lang), "ru");
        assert.equal(await page.evaluate(() => document.getElementById("notice").hidden), true);
        assert.deepEqual(page.problems, []);
        await page.close();
      }
    });

    test("the choice beside the picture: by name, by arrows without a switch, then Enter: the program anew in that language in the same page, remembered", { timeout: 120000 }, async () => {
      const page = await openPage(browser.browser, server.url("?hold"));
      await waitForHold(page, 0);
      // Once the page has settled for a screen reader, which gives the program the focus then.
      await page.waitForFunction(() => bombdropSpeech.heard.length > 0, { timeout: 10000 });
      await typeKeys(page, ["space"]);
      await waitForHold(page, 1);
      await page.evaluate(() => {
        window.bombdropSamePage = true;
        window.bombdropChosen = [];
        document.addEventListener("bombdrop-language-chosen", (event) => window.bombdropChosen.push(event.detail.language));
      });
      const options = await page.evaluate(() => [...document.querySelectorAll("#language option")].map((o) => [o.value, o.lang, o.textContent]));
      // Every language of the page's words (one per language the program has), by its own name.
      const languages = await page.evaluate(() => Object.entries(JSON.parse(document.getElementById("page-words").textContent)).map(([code, words]) => [code, code, words.languageOwnName]));
      assert.deepEqual(options, languages);
      assert.deepEqual(options.slice(0, 4), [["ru", "ru", "Русский"], ["uk", "uk", "Українська"], ["be", "be", "Беларуская"], ["en", "en", "English"]]);
      // Shift+Tab leaves the picture for the page's controls, the program not told; the
      // chooser's arrows and Escape leave the program and its language as they are.
      const where = () => page.evaluate(() => ({ focus: document.activeElement.id, title: document.title, keys: Module.bombdrop.waiting.keysTaken, value: document.getElementById("language").value }));
      await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      await page.keyboard.up("Shift");
      await page.waitForFunction(() => document.activeElement.id === "language");
      assert.deepEqual(await where(), { focus: "language", title: "Задание 5", keys: 1, value: "ru" });
      for (const key of ["ArrowDown", "ArrowDown", "Escape", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown"]) await page.keyboard.press(key);
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.deepEqual(await where(), { focus: "language", title: "Задание 5", keys: 1, value: "en" });
      assert.deepEqual(await page.evaluate(() => window.bombdropChosen), []);
      // Chosen at the title: the program there leaves, and one in English starts at its intro,
      // without the page being opened again, and says so first.
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => document.title === "Task 5" && Module.bombdrop.waiting, { timeout: 60000, polling: 20 });
      await waitForHold(page, 0);
      assertReplayPicture(await readCanvas(page), english, "intro", `${kind}, English chosen at the title`);
      assert.equal(await page.evaluate(() => window.bombdropSamePage), true, "the page was not opened again");
      assert.deepEqual(await page.evaluate(() => window.bombdropChosen), ["en"]);
      assert.match(page.url(), /[?&]lang=en/);
      assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
      await page.waitForFunction(() => bombdropSpeech.heard.some((said) => said.startsWith("The program now speaks English.\n")), { timeout: 10000 });
      assert.equal(await page.evaluate(() => document.activeElement.id), "screen", "the keys are the program's again");
      // Tab from the choice leads back into the picture, the program not told of either key.
      await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      await page.keyboard.up("Shift");
      await page.waitForFunction(() => document.activeElement.id === "language");
      await page.keyboard.press("Tab");
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.deepEqual(await where(), { focus: "screen", title: "Task 5", keys: 0, value: "en" });
      // Remembered: the page's plain address opens in English.
      await page.goto(server.url("?hold"));
      await waitForHold(page, 0);
      assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
      await page.evaluate(() => localStorage.removeItem("bombdrop.language"));
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  });
}
