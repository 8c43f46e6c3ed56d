// The page as a screen reader finds it in Chromium's accessibility tree: at each step of a
// session the words of the screen the program printed, the readings of its drawn symbols and
// formulas, the live region's announcements (each once), the canvas named after the screen, the
// page's buttons and on-screen keys by their Russian names; nothing of it seen.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { openPage, servePage, startBrowser, typeKeys, waitForHold } from "./support.mjs";

let chromium;
let server;

before(async () => {
  server = await servePage();
  chromium = await startBrowser();
});

after(async () => {
  if (chromium) await chromium.close();
  if (server) await server.close();
});

// The tree as Chromium gives it to a screen reader: every node's name, the canvas's name, and the
// words inside the polite live region.
async function accessibilityTree(page) {
  const session = await page.createCDPSession();
  const { nodes } = await session.send("Accessibility.getFullAXTree");
  await session.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const nameOf = (node) => (node.name && node.name.value) || "";
  const words = (node) => {
    if (!node) return [];
    const own = node.role && node.role.value === "StaticText" ? [nameOf(node)] : [];
    return own.concat(...(node.childIds || []).map((id) => words(byId.get(id))));
  };
  const live = nodes.find((node) =>
    (node.properties || []).some((p) => p.name === "live" && p.value.value === "polite") &&
    !(node.properties || []).some((p) => p.name === "container-live")
  );
  const image = nodes.find((node) => node.role && node.role.value === "image");
  return {
    names: nodes.map(nameOf).filter((name) => name).join("\n"),
    live: live ? words(live).join("\n") : null,
    image: image ? nameOf(image) : null,
    buttons: nodes.filter((node) => node.role && node.role.value === "button" && !node.ignored).map(nameOf),
  };
}

// The session's steps: the keys, then what the tree holds once the program waits for the next
// key: `screen`, the canvas's name; `words`, in the tree; `news`, in the live region.
const kSteps = [
  { keys: [], screen: "Экран KELDRAN'S WORKS + LYCEUM'S DIGITAL STUDIOS", words: ["ПРЕДСТАВЛЯЮТ."] },
  { keys: ["space"], screen: "Экран Зачетная работа по физике и информатике", words: ["Задание 5", "ученика 8 Г класса", "Нажмите Пробел."] },
  {
    keys: ["space"],
    screen: "Экран Меню",
    words: ["Полное условие, выбрано.", "Краткое условие и исполнение.", "Математическое решение.", "Демонстрация.", "Выход.", "Вниз, клавиша со стрелкой вниз или Таб."],
    news: ["МЕНЮ.", "Полное условие, выбрано.", "Выход."],
  },
  { keys: ["down"], screen: "Экран Меню", news: ["Краткое условие и исполнение, выбрано."], notNews: ["Полное условие"] },
  {
    keys: ["enter"],
    screen: "Экран Краткое условие",
    // The data left of the drawn line before the entry right of it; units and letters in
    // Russian words.
    news: [
      "скорость самолёта, вэ эс, равна 180 километров в час.\nскорость танка, вэ тэ, равна 60 километров в час.\nвысота, аш, равна 500 метров.\nВведите расстояние эс, в метрах.\nОно должно быть больше 220 метров,",
      "Для выхода из Краткого условия нажмите Эскейп.",
    ],
  },
  // Each digit on its own, said at its key, once: not again when the program shows it (`said`,
  // all that was announced since the step before).
  { keys: ["type:10"], screen: "Экран Краткое условие", settle: 400, said: ["1", "0"] },
  { keys: ["type:0"], settle: 400, said: ["0"] },
  { keys: ["enter"], news: ["Вы ввели неподходящее число!\nВведите другое!"] },
  // The number cleared, not the refusal that went with it.
  { keys: ["space"], said: ["Стёрто, 100."] },
  {
    keys: ["type:333", "enter"],
    screen: "Экран Мои поздравления! Вы поразили танк!",
    news: ["Мои поздравления! Вы поразили танк!\nХотите попробовать еще раз? Да, клавиша игрек или русская эн. Нет, клавиша латинская эн или русская тэ."],
    verdict: "Мои поздравления! Вы поразили танк!",
  },
  { keys: ["type:т"], screen: "Экран Меню", news: ["Краткое условие и исполнение, выбрано."] },
  {
    keys: ["down", "enter"],
    screen: "Экран Математическое решение",
    words: [
      "эс равно эс эс минус эс тэ.",
      "тэ равно корню квадратному из двух аш, делённых на же.",
      "Если снаряд попадет в танк, то конечные",
      "начальное расстояние от самолета до танка",
      "Нажмите Пробел.",
    ],
    // The answer in its frame after the four formulas.
    news: ["делённых на же.\nОтвет в рамке. эс равно разности вэ эс и вэ тэ"],
  },
  { keys: ["space", "up", "up", "enter"], screen: "Экран Полное условие", news: ["равномерно движется танк со скоростью 60 километров в час."] },
  { keys: ["space", "up", "enter"], end: true, news: ["СПАСИБО ЗА ПОСЕЩЕНИЕ!", "Чтобы начать заново, нажмите Энтер."] },
];

describe("the page for a screen reader", () => {
  test("each screen's words, its changes announced once, the canvas named", { timeout: 120000 }, async () => {
    const page = await openPage(chromium.browser, server.url("?hold"));
    let taken = 0;
    let verdicts = 0;
    let heardBefore = 0;
    for (const step of kSteps) {
      taken += await typeKeys(page, step.keys);
      const what = `after ${JSON.stringify(step.keys)}`;
      if (step.end) await page.waitForFunction(() => Module.bombdrop.endStatus !== null, { timeout: 60000 });
      else await waitForHold(page, taken);
      if (step.settle) await new Promise((resolve) => setTimeout(resolve, step.settle));
      const heardNow = await page.evaluate(() => bombdropSpeech.heard.slice());
      if (step.said) assert.deepEqual(heardNow.slice(heardBefore), step.said, `${what}: all that was announced`);
      heardBefore = heardNow.length;
      const tree = await accessibilityTree(page);
      if (step.screen) assert.equal(tree.image, step.screen, `${what}: the canvas's name`);
      for (const words of step.words || []) assert.ok(tree.names.includes(words), `${what}: the tree holds ${JSON.stringify(words)}`);
      for (const words of step.news || [])
        assert.ok(tree.live && tree.live.includes(words), `${what}: the live region says ${JSON.stringify(words)}, not ${JSON.stringify(tree.live)}`);
      for (const words of step.notNews || [])
        assert.ok(!tree.live.includes(words), `${what}: the live region does not say ${JSON.stringify(words)} again`);
      if (step.verdict) {
        // The program polls on at the question: the verdict is said once all the same.
        await page.waitForFunction(() => Module.bombdrop.waiting.at < performance.now() - 300);
        verdicts = (await page.evaluate(() => bombdropSpeech.heard)).filter((said) => said.includes(step.verdict)).length;
        assert.equal(verdicts, 1, `${what}: the verdict is announced once`);
      }
    }
    const heard = await page.evaluate(() => bombdropSpeech.heard);
    assert.equal(heard.filter((said) => said.includes("Вы поразили танк")).length, 1, "the verdict, once in the whole session");
    // The digits of the refused 100 and of 333, each said alone and once.
    const digits = heard.filter((said) => /^\d+$/.test(said));
    assert.deepEqual(digits, ["1", "0", "0", "3", "3", "3"], "each digit said once, alone");
    // No Latin letter is left to a voice but in the names printed in Latin, and no decoration a
    // voice names.
    for (const said of heard) {
      const names = said.replace(/\b[A-Z]{2,}('S)?(?![A-Za-z])/g, "");
      const latin = names.match(/[A-Za-z]+/g) || [];
      assert.deepEqual(latin, [], `no Latin letter in ${JSON.stringify(said)}`);
      assert.doesNotMatch(said, /[«»*\/<>"()—:]/, `no decoration in ${JSON.stringify(said)}`);
    }
    // What comes next is said once, by the live region, not again by the button.
    assert.equal(heard.filter((said) => said.includes("Чтобы начать заново")).length, 1, "the restart hint, once");
    assert.equal(await page.evaluate(() => document.getElementById("restart").getAttribute("aria-describedby")), null);
    const tree = await accessibilityTree(page);
    assert.ok(tree.buttons.includes("Начать заново"), `the buttons at the end: ${tree.buttons.join(", ")}`);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("the page's buttons and keys by Russian names, off the program's keys; nothing seen", async () => {
    const page = await openPage(chromium.browser, server.url("?hold"), {
      viewport: { width: 1024, height: 768, hasTouch: true, isMobile: true },
      userAgent: "Mozilla/5.0 (Linux; Android 14; Tablet) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Safari/537.36",
    });
    await page.waitForSelector("#touch-keys:not([hidden])", { timeout: 10000 });
    await waitForHold(page, 0);
    const { buttons } = await accessibilityTree(page);
    for (const name of ["Пробел", "Стереть", "Ввод", "Выход (Esc)", "Табуляция", "Вверх", "Вниз", "y (да)", "n (нет)", "Во весь экран", "1", "0"])
      assert.ok(buttons.includes(name), `a button named ${JSON.stringify(name)} among ${buttons.join(", ")}`);
    const page_ = await page.evaluate(() => {
      const speech = document.getElementById("speech").getBoundingClientRect();
      return {
        // Never reached by Tab, and never taking the focus from the program's Tab.
        tabbable: [...document.querySelectorAll("#touch-keys button")].filter((b) => b.tabIndex >= 0).length,
        focus: document.activeElement.id,
        role: document.getElementById("screen").getAttribute("role"),
        // Not to be translated: a browser's offer to translate would be read before the intro.
        translate: document.documentElement.translate,
        outline: getComputedStyle(document.getElementById("screen")).outlineStyle,
        speech: [speech.width, speech.height],
      };
    });
    assert.equal(page_.tabbable, 0, "no on-screen key takes the focus");
    assert.equal(page_.focus, "screen", "the program's area holds the focus");
    assert.equal(page_.role, "application", "a screen reader hands the keys to the program there");
    assert.equal(page_.translate, false, "the page is not to be translated");
    assert.equal(page_.outline, "none", "no focus ring over the picture");
    assert.deepEqual(page_.speech, [1, 1], "the words take no room on the page");
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
