// The screen's words for those who follow the program by ear: a screen reader reads out what the
// program has printed, in reading order, once. A new screen is read whole, then only what
// changes on it (the menu's markers, the digits typed, a refusal, the verdict and the question).
// The words come from the program's own text grid, which it hands over whenever it waits for a
// key (src/platform/browser/browser.cpp); only what the screens draw instead of printing, the symbols and
// formulas, has a reading of its own here. Nothing of this is seen: the canvas shows the picture.
(function () {
  "use strict";
  const kRows = 25;
  const kColumns = 80;

  const picture = document.getElementById("picture");
  const screen = document.getElementById("screen");
  const screenWords = document.getElementById("screen-words");
  const news = document.getElementById("news");
  const restart = document.getElementById("restart");

  // What the screens draw where their text leaves blank cells, read in the place of those cells,
  // by the screen's name (its heading, as name() finds it). Rows and columns count from 1, as the
  // program's own text positions do; `after` reads the cells once the rows up to it are read.
  const kDrawn = {
    "Меню": {
      cells: [
        { row: 21, from: 27, to: 30, say: "клавиша со стрелкой вверх" },
        { row: 22, from: 27, to: 30, say: "клавиша со стрелкой вниз" },
      ],
    },
    "Краткое условие": {
      cells: [
        { row: 8, from: 18, to: 23, say: "скорость самолёта, вэ эс, равна" },
        { row: 10, from: 18, to: 23, say: "скорость танка, вэ тэ, равна" },
        { row: 12, from: 18, to: 23, say: "высота, аш, равна" },
      ],
      // The drawn line down the middle: the data on its left is read before the entry on its
      // right.
      split: { top: 5, bottom: 13, column: 41 },
      // The field of S, whose digits are heard as they are typed: the program shows a digit only
      // once its cursor's blink is over. A refusal on its row stops the typing.
      field: { row: 8, from: 67, to: 69, refusal: 18 },
    },
    "Математич. решение": {
      cells: [
        { row: 14, from: 15, to: 24, say: "эс равно эс эс минус эс тэ." },
        { row: 16, from: 15, to: 21, say: "эс эс равно вэ эс, умноженной на тэ." },
        { row: 18, from: 15, to: 21, say: "эс тэ равно вэ тэ, умноженной на тэ." },
        {
          row: 20,
          last: 21,
          from: 15,
          to: 24,
          say: "тэ равно корню квадратному из двух аш, делённых на же.",
        },
        {
          row: 18,
          last: 19,
          from: 40,
          to: 57,
          after: 21,
          say:
            "Ответ в рамке. эс равно разности вэ эс и вэ тэ, умноженной на корень квадратный " +
            "из двух аш, делённых на же.",
        },
      ],
    },
  };

  // What the program prints, in words a voice of the screen's language reads as they are meant:
  // each pattern of a line, in this order, read as its words. A voice names Latin letters in
  // English and names the decoration (quotes, slashes, colons, dashes) as punctuation, so the
  // printed units, letters and keys are spelled out here; the picture keeps its own characters.
  // Y and N are spoken as the Russian names of the Latin letters, «игрек» and «эн», beside the
  // Russian letters of the same keys: a pupil finds both on one key of a Russian keyboard.
  const kReadings = [
    [/ ?\(y\/n\)/g, " Да, клавиша игрек или русская эн. Нет, клавиша латинская эн или русская тэ."],
    [/S\(м\)/g, "эс, в метрах"],
    [/:(?=\d)/g, " "],
    [/(\d+) ?км\/ч/g, (_, n) => `${n} ${counted(n, "километр", "километра", "километров")} в час`],
    [/(\d+) ?м(?![а-яё])/gi, (_, n) => `${n} ${counted(n, "метр", "метра", "метров")}`],
    [/(?<![а-яё])т\.е\./gi, "то есть"],
    [/математич\./gi, (word) => (word[0] === "М" && word[1] === "А" ? "МАТЕМАТИЧЕСКОЕ" : "Математическое")],
    [/\(C\)/g, "©"],
    [/<Пробел>/g, "Пробел"],
    [/<Enter>/g, "Энтер"],
    [/<Esc>/g, "Эскейп"],
    [/<Tab>/g, "Таб"],
    [/<([^<>\s]+)>/g, "$1"],
    [/(?<![A-Za-zА-Яа-яЁё])'([^']+)'/g, " $1 "],
    [/["«»()]/g, " "],
    [/ ?: ?$/g, "."],
    [/ ?: /g, ", "],
    [/ +([!?.,])/g, "$1"],
  ];

  // A noun after a number as Russian says it: один метр, два метра, пять метров.
  function counted(number, one, few, many) {
    const n = Number(number) % 100;
    if (n >= 11 && n <= 14) return many;
    if (n % 10 === 1) return one;
    if (n % 10 >= 2 && n % 10 <= 4) return few;
    return many;
  }

  // Latin letters that look like Cyrillic ones, as a Cyrillic word written with them means them.
  const kLookAlike = { a: "а", c: "с", e: "е", o: "о", p: "р", x: "х", y: "у", A: "А", B: "В", C: "С", E: "Е", H: "Н", K: "К", M: "М", O: "О", P: "Р", T: "Т", X: "Х" };
  function cyrillicWords(text) {
    return text.replace(/[A-Za-zА-Яа-яЁё]+/g, (word) =>
      /[А-Яа-яЁё]/.test(word) ? word.replace(/[A-Za-z]/g, (c) => kLookAlike[c] || c) : word
    );
  }

  // The program's menu markers, code page 866's triangles, around the chosen item.
  const kChosen = /^►\s*(.*?)\s*◄$/;

  let heardClears = -1;
  let heardLines = null;
  // Every announcement made, for the page's tests.
  const heard = [];

  function padded(line) {
    return line.length >= kColumns ? line.slice(0, kColumns) : line.padEnd(kColumns);
  }

  // The screen's name: its heading between the stars, or else its first line of words.
  function name(lines) {
    const heading = lines[2] || "";
    let words = heading.includes("*") ? heading.replace(/\*+/g, " ") : "";
    if (!words.trim()) words = lines.find((line) => line.trim()) || "";
    words = words.replace(/\s+/g, " ").trim();
    if (!words) return "";
    // A heading in capitals is read as a word, not spelled out.
    if (words === words.toUpperCase() && /[А-ЯЁ]{2}/.test(words))
      words = words[0] + words.slice(1).toLowerCase();
    return words;
  }

  // A line of words as it is best read: the stars of the headings left out, the readings above,
  // the markers around the chosen menu item as words.
  function spoken(text) {
    let words = cyrillicWords(text.replace(/\*+/g, " "));
    const chosen = kChosen.exec(words.replace(/\s+/g, " ").trim());
    if (chosen) words = `${chosen[1]}, выбрано`;
    for (const [pattern, reading] of kReadings) words = words.replace(pattern, reading);
    return words.replace(/\s+/g, " ").replace(/^[ .,]+/, "").trim();
  }

  // The pieces of words on the screen, each with the place it is read at. `only`, when given,
  // keeps the cells it marks and blanks the rest.
  function pieces(lines, drawn, only) {
    const grid = lines.map((line) => padded(line).split(""));
    const found = [];
    const split = drawn && drawn.split;
    const key = (row, column) =>
      split && row >= split.top && row <= split.bottom && column >= split.column
        ? [split.bottom, 1, row, column]
        : [row, 0, row, column];
    for (const cell of (drawn && drawn.cells) || []) {
      let touched = !only;
      for (let row = cell.row; row <= (cell.last || cell.row); ++row) {
        for (let column = cell.from; column <= cell.to; ++column) {
          if (only && only[row - 1][column - 1]) touched = true;
          grid[row - 1][column - 1] = " ";
        }
      }
      if (!touched) continue;
      const at = cell.after ? [cell.after, 2, cell.row, cell.from] : key(cell.row, cell.from);
      found.push({ at, text: cell.say });
    }
    for (let row = 1; row <= kRows; ++row) {
      const cells = grid[row - 1];
      let column = 0;
      while (column < kColumns) {
        if (cells[column] === " " || (only && !only[row - 1][column])) {
          ++column;
          continue;
        }
        // A piece ends at two blanks, or where the drawn line divides the screen.
        const divided = split && row >= split.top && row <= split.bottom;
        const gap = (at) => cells[at] === " " && (at + 1 >= kColumns || cells[at + 1] === " ");
        let end = column;
        while (end < kColumns && !gap(end)) {
          if (only && !only[row - 1][end]) break;
          if (divided && end > column && end + 1 === split.column) break;
          ++end;
        }
        found.push({ at: key(row, column + 1), text: cells.slice(column, end).join("") });
        column = end;
      }
    }
    found.sort((a, b) => {
      for (let i = 0; i < 4; ++i) if (a.at[i] !== b.at[i]) return a.at[i] - b.at[i];
      return 0;
    });
    // The pieces read on one line go together; a word divided at a line's end is read whole.
    const read = [];
    let last = null;
    for (const piece of found) {
      const line = `${piece.at[0]}/${piece.at[1]}/${piece.at[2]}`;
      if (line === last) read[read.length - 1] += " " + piece.text;
      else read.push(piece.text);
      last = line;
    }
    const joined = [];
    for (const line of read.map(spoken).filter((line) => line)) {
      const previous = joined.length - 1;
      if (previous >= 0 && /[а-яё]-$/i.test(joined[previous]) && /^[а-яё]/.test(line))
        joined[previous] = joined[previous].slice(0, -1) + line;
      else joined.push(line);
    }
    // A line of words that ends where the next begins anew ends with a full stop, so that a
    // voice pauses there as the eye does; a line that goes on in the next is left as it is.
    return joined.map((line, i) => {
      const next = joined[i + 1];
      const ends = /[A-Za-zА-Яа-яЁё]$/.test(line) && (next === undefined || !/^[a-zа-яё]/.test(next));
      return ends ? line + "." : line;
    });
  }

  // The cells that changed from `before` to `after`: on each row from the first changed cell to
  // the last. `added` marks what came on the screen (null when nothing did): a digit typed is
  // heard alone, once. `removed` marks what went from it, a number cleared from a field whole,
  // so that a cleared field is heard too.
  function changes(before, after) {
    const digit = (c) => c >= "0" && c <= "9";
    const mark = (kept, gone, whole) => {
      const marks = [];
      let any = false;
      for (let row = 0; row < kRows; ++row) {
        const old = padded(gone[row] || "");
        const now = padded(kept[row] || "");
        const cells = new Array(kColumns).fill(false);
        let first = -1, last = -1;
        for (let column = 0; column < kColumns; ++column) {
          if (old[column] === now[column] || now[column] === " ") continue;
          if (first < 0) first = column;
          last = column;
        }
        if (first >= 0) {
          any = true;
          while (whole && first > 0 && digit(now[first]) && digit(now[first - 1])) --first;
          while (whole && last + 1 < kColumns && digit(now[last]) && digit(now[last + 1])) ++last;
          cells.fill(true, first, last + 1);
        }
        marks.push(cells);
      }
      return any ? marks : null;
    };
    return { added: mark(after, before, false), removed: mark(before, after, true) };
  }

  function paragraphs(element, lines) {
    element.replaceChildren(
      ...lines.map((line) => {
        const p = document.createElement("p");
        p.textContent = line;
        return p;
      })
    );
  }

  // The page has loaded and a screen reader has taken it in: an announcement made before that
  // is dropped (Firefox's reader drops what comes while the page loads), so the first waits.
  const kSettleMs = 700;
  // The live region is emptied this long after an announcement, once the screen reader has taken
  // it: the page keeps one copy of the screen's words for reading again, not two.
  const kKeptMs = 1500;
  let settled = false;
  let held = null;
  let emptying = 0;
  // No key has been pressed since the first screen was announced: what the pupil hears first,
  // said again when the page comes into a screen reader's view.
  let firstScreen = null;

  // `instead` puts the words in the place of an announcement made in the same moment, which
  // then is never heard alone.
  let writing = null;
  function announce(lines, instead) {
    if (!lines.length) return;
    if (!settled) {
      held = lines;
      return;
    }
    const text = lines.join("\n");
    if (instead && writing) {
      writing.text = text;
      heard[heard.length - 1] = text;
      return;
    }
    heard.push(text);
    if (heard.length > 4000) heard.splice(0, 2000);
    writing = { text };
    const write = writing;
    queueMicrotask(() => {
      if (writing === write) writing = null;
      // Only the newest announcement stays in the live region, one text in reading order (a
      // browser may hand several new elements to the screen reader in any order). Each is new
      // content there, so the same words said twice (a second refusal) are read twice.
      // The same words in the place of the same words are no change to Chromium: they come with
      // a no-break space after them, which a screen reader does not say.
      const said = document.createElement("div");
      said.textContent = news.textContent === write.text ? write.text + "\u00a0" : write.text;
      news.replaceChildren(said);
      clearTimeout(emptying);
      emptying = setTimeout(() => news.replaceChildren(), kKeptMs);
    });
  }

  function settle() {
    settled = true;
    // The program's area takes the focus again now that the reader sees the page: the reader
    // then leaves the keys to the program.
    if (!ended()) screen.focus({ preventScroll: true });
    if (held) {
      const lines = held;
      held = null;
      announce(lines);
    }
  }
  function ended() {
    return !restart.hidden;
  }
  if (document.readyState === "complete") setTimeout(settle, kSettleMs);
  else window.addEventListener("load", () => setTimeout(settle, kSettleMs), { once: true });
  // The page's window or program's area gains the focus before the first key: the first screen
  // again, for a screen reader that was not listening when it was first said.
  let lastFirst = 0;
  const sayFirstAgain = () => {
    if (!settled || !firstScreen || performance.now() - lastFirst < 2 * kSettleMs) return;
    lastFirst = performance.now();
    announce(firstScreen);
  };
  // A screen reader that saw the window go and come back may read the page again instead of
  // leaving the keys to the program: the program's area takes the focus anew.
  window.addEventListener("focus", () =>
    setTimeout(() => {
      if (settled && !ended() && document.activeElement === screen) {
        screen.blur();
        screen.focus({ preventScroll: true });
      }
      sayFirstAgain();
    }, kSettleMs)
  );
  window.addEventListener("keydown", () => (firstScreen = null), true);

  // The digits of S said at their keys: the program shows a digit only after its cursor's blink,
  // up to a second later, and a second digit typed sooner would come with the first. Each digit
  // is said once: what the program then shows of them is not said again.
  let echoed = "";
  // The digits in the field where the program waits for them, or null where it does not.
  function fieldOf(lines) {
    const drawn = lines && kDrawn[name(lines)];
    const field = drawn && drawn.field;
    if (!field || padded(lines[field.refusal - 1]).trim()) return null;
    return padded(lines[field.row - 1]).slice(field.from - 1, field.to).replace(/[^0-9]/g, "");
  }
  const kFieldDigits = 3;
  const kAfterKeyMs = 250;
  window.addEventListener(
    "keydown",
    (event) => {
      if (!/^[0-9]$/.test(event.key) || event.repeat || event.ctrlKey || event.altKey || event.metaKey) return;
      const typed = ended() ? null : fieldOf(heardLines);
      if (typed === null) return;
      if (!echoed.startsWith(typed)) echoed = typed;
      if (echoed.length >= kFieldDigits) return;
      echoed += event.key;
      // A screen reader drops what a page says in the moment a key is pressed: the digit is
      // said a little after it.
      setTimeout(() => announce([event.key]), kAfterKeyMs);
    },
    true
  );

  // What the first screen asks of the pupil, said after its words.
  const kFirstAsks = "Нажмите любую клавишу.";
  // What the last screen leaves to the pupil, said after its words and named on the button.
  const kLastAsks = "Чтобы начать заново, нажмите Энтер.";

  // The program's words where it waits for a key: 25 lines, the character of each cell at its
  // column, and the count of the screen's clears.
  function hear(text, clears) {
    const lines = text.split("\n").slice(0, kRows);
    while (lines.length < kRows) lines.push("");
    const screenName = name(lines);
    const drawn = kDrawn[screenName];
    const whole = pieces(lines, drawn);
    const said = screenName ? spoken(screenName) : "";
    picture.setAttribute("aria-label", said ? `Экран ${said}` : "Экран без надписей");
    screen.setAttribute("aria-label", said ? `Задание 5, экран ${said}` : "Задание 5");
    paragraphs(screenWords, whole);
    if (clears !== heardClears) echoed = "";
    if (heardClears < 0) {
      // The first screen: the intro, which any key ends.
      firstScreen = whole.concat(kFirstAsks);
      announce(firstScreen);
    } else if (clears !== heardClears || !heardLines) {
      announce(whole);
    } else {
      const { added, removed } = changes(heardLines, lines);
      const typed = fieldOf(lines);
      if (added && typed !== null && typed && echoed.startsWith(typed)) {
        // The digits shown were said at their keys.
        const field = drawn.field;
        added[field.row - 1].fill(false, field.from - 1, field.to);
      } else {
        echoed = typed || "";
      }
      const any = added && added.some((row) => row.includes(true));
      if (any) announce(pieces(lines, drawn, added));
      else if (removed) announce(["Стёрто, " + pieces(heardLines, kDrawn[name(heardLines)], removed).join(" ")]);
    }
    heardClears = clears;
    heardLines = lines;
  }

  // The program has ended on its farewell: what comes next is said after it, and the button that
  // starts again is named with it when it takes the focus.
  function programEnded() {
    const last = heardLines ? pieces(heardLines, kDrawn[name(heardLines)]) : [];
    announce(last.concat(kLastAsks), true);
    document.getElementById("next-words").textContent = kLastAsks;
    // The program's area is a document of its own to a screen reader, which follows the focus
    // out of it into the page without a word: another of the page's buttons takes the focus
    // first, so that the button that starts again then takes it within the page and is
    // announced.
    const fullScreen = document.getElementById("full-screen");
    if (!fullScreen.hidden) fullScreen.focus({ preventScroll: true });
    else screen.blur();
  }

  window.Module.bombdrop.screenWords = hear;
  window.Module.bombdrop.spokenEnd = programEnded;
  window.bombdropSpeech = { heard };

  // The page's own buttons by their Russian names, the on-screen keys by the keys they stand for.
  const kKeyNames = {
    " ": "Пробел",
    Backspace: "Стереть",
    Enter: "Ввод",
    Escape: "Выход (Esc)",
    Tab: "Табуляция",
    ArrowUp: "Вверх",
    ArrowDown: "Вниз",
    y: "y (да)",
    n: "n (нет)",
  };
  for (const button of document.querySelectorAll("button[data-key]")) {
    const label = kKeyNames[button.dataset.key];
    if (label) button.setAttribute("aria-label", label);
  }

  // A screen reader hands the keys to the program only in an application's area: the page starts
  // with the program there, so that Space, Enter and the arrows reach it.
  screen.focus({ preventScroll: true });
})();
