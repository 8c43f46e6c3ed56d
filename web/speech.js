// The screen's words for those who follow the program by ear: a screen reader reads out what the
// program has printed, in reading order, once. A new screen is read whole, as one text, then
// only what changes on it, one short line each (the menu's markers, each digit typed, a refusal,
// the verdict and the question), in words the voice of the page's language reads as they are
// meant: the units, letters and keys spelled out, no decoration a voice would name.
// The words come from the program's own text grid, which it hands over whenever it waits for a
// key (src/platform/browser/browser.cpp), with which screen it is and the readings of what the
// screens draw instead of printing, the symbols and formulas, each in the cells it stands in
// (src/platform/screen_reading.h). Nothing of this is seen: the canvas shows the picture.
(function () {
  "use strict";
  const kRows = 25;
  const kColumns = 80;

  const page = window.Module.bombdrop;
  const { picture, screen, screenWords, news, restart } = page.parts;
  // The page's words in the language of the page.
  let pageWords = page.wordsOf("ru");
  let language = "ru";
  let readings = [];
  function takeLanguage() {
    language = document.documentElement.lang;
    pageWords = page.wordsOf(language);
    readings = compiledReadings(pageWords.readings || [], page.languages.includes(language) ? language : "ru");
  }

  // How the language's voice reads the short forms the screens print (the program's text
  // tables, src/texts/): each printed form, a whole word or more, as a pattern, in the table's
  // order. "{N} " before a form stands for a number, and the words after it take the form the
  // language uses after that number (один метр, два метра, пять метров).
  function compiledReadings(table, code) {
    const plural = new Intl.PluralRules(code);
    const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\/]/g, "\\$&");
    return table.map(([printed, said]) => {
      const counted = printed.startsWith("{N} ");
      const form = escaped(counted ? printed.slice(4) : printed);
      const pattern = new RegExp(
        (counted ? "(?<![\\p{L}\\d])(\\d+) ?" : "(?<!\\p{L})") + form + "(?!\\p{L})",
        "giu"
      );
      const forms = said.split("|");
      const words = (number) => {
        const kind = plural.select(Number(number));
        const at = kind === "one" ? 0 : kind === "few" && forms.length > 2 ? 1 : forms.length - 1;
        return forms[at].replace("{N}", number);
      };
      // A form printed in another case than the table's is said in the screen's case: in
      // capitals in a heading, with a capital at a sentence's start.
      const upper = (c) => c !== c.toLowerCase();
      const inCase = (match, text) => {
        if (counted || match === printed) return text;
        if (match === match.toUpperCase() && /\p{L}.*\p{L}/u.test(match)) return text.toUpperCase();
        if (upper(match[0]) && !upper(printed[0])) return text[0].toUpperCase() + text.slice(1);
        return text;
      };
      return [pattern, (match, number) => inCase(match, counted ? words(number) : said)];
    });
  }

  // What every language's voice would name as punctuation, and the keys in angle brackets left
  // by the readings: said as the words they stand for, or left out.
  const kPlainReadings = [
    [/<([^<>\s]+)>/g, "$1"],
    [/\(C\)/g, "©"],
    [/:(?=\d)/g, " "],
    [/(?<!\p{L})'([^']+)'/gu, " $1 "],
    [/["«»“”()]/g, " "],
    [/ ?: ?$/g, "."],
    [/ ?: /g, ", "],
    [/ +([!?.,])/g, "$1"],
  ];

  // Latin letters that look like Cyrillic ones, as a Cyrillic word written with them means them
  // (the solution's «раcстояние» has a Latin c). The program gives the words of a Cyrillic
  // language's screen with the letter і its own already, though the grid writes a Latin i.
  const kLookAlike = { a: "а", c: "с", e: "е", o: "о", p: "р", x: "х", y: "у", A: "А", B: "В", C: "С", E: "Е", H: "Н", K: "К", M: "М", O: "О", P: "Р", T: "Т", X: "Х" };
  function cyrillicWords(text) {
    return text.replace(/[A-Za-z\u0400-\u04ff]+/g, (word) => {
      if (!/[\u0400-\u04ff]/.test(word)) return word;
      return word.replace(/[A-Za-z]/g, (c) => kLookAlike[c] || c);
    });
  }

  // The program's menu markers, code page 866's triangles, around the chosen item.
  const kChosen = /^►\s*(.*?)\s*◄$/;

  let heardClears = -1;
  let heardLines = null;
  let heardDrawn = null;
  // Every announcement made, for the page's tests.
  const heard = [];

  function padded(line) {
    return line.length >= kColumns ? line.slice(0, kColumns) : line.padEnd(kColumns);
  }

  // The name of a screen the program leaves unnamed: its heading between the stars, or else its
  // first line of words.
  function name(lines) {
    const heading = lines[2] || "";
    let words = heading.includes("*") ? heading.replace(/\*+/g, " ") : "";
    if (!words.trim()) words = lines.find((line) => line.trim()) || "";
    words = words.replace(/\s+/g, " ").trim();
    if (!words) return "";
    // A heading in capitals is read as a word, not spelled out.
    if (words === words.toUpperCase() && /[А-ЯЁЄЇЎIA-Z]{2}/.test(words))
      words = words[0] + words.slice(1).toLowerCase();
    return words;
  }

  // A line of words as it is best read: the stars of the headings left out, the Cyrillic words
  // in Cyrillic letters, the markers around the chosen menu item as words, then the readings.
  function spoken(text) {
    let words = cyrillicWords(text.replace(/\*+/g, " "));
    const chosen = kChosen.exec(words.replace(/\s+/g, " ").trim());
    if (chosen) words = chosen[1] + pageWords.chosen;
    for (const [pattern, reading] of readings) words = words.replace(pattern, reading);
    for (const [pattern, reading] of kPlainReadings) words = words.replace(pattern, reading);
    return words.replace(/\s+/g, " ").replace(/^[ .,]+/, "").trim();
  }

  // The pieces of words on the screen, each with the place it is read at: `drawn` holds the
  // readings of the drawn symbols (`cells`: rows and columns from 1 as the program counts them,
  // `after`: read once the rows up to it are read) and the drawn line that parts the words
  // (`split`). `only`, when given, keeps the cells it marks and blanks the rest.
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
      if (previous >= 0 && /[a-zа-яёєіїў]-$/i.test(joined[previous]) && /^[a-zа-яёєіїў]/.test(line))
        joined[previous] = joined[previous].slice(0, -1) + line;
      else joined.push(line);
    }
    // A line of words or a number that ends where the next begins anew, and a heading, end with
    // a full stop, so that a voice pauses there as the eye does; a line that goes on in the next
    // is left as it is.
    const heading = (line) => line === line.toUpperCase() && /\p{Lu}\p{Lu}/u.test(line);
    return joined.map((line, i) => {
      const next = joined[i + 1];
      const ends = /[\p{L}\d]$/u.test(line) && (next === undefined || !/^\p{Ll}/u.test(next) || heading(line));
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
  // Back in the picture from the page's controls: where the program is, said, since a screen
  // reader coming from the page into the program's area may say nothing of it.
  screen.addEventListener("focus", (event) => {
    if (settled && !ended() && event.relatedTarget && !screen.contains(event.relatedTarget))
      announce([screen.getAttribute("aria-label") + "."]);
  });

  // The digits of S said at their keys: the program shows a digit only after its cursor's blink,
  // up to a second later, and a second digit typed sooner would come with the first. Each digit
  // is said once: what the program then shows of them is not said again.
  let echoed = "";
  // The field the program reads digits into, as the program last told it (null: none).
  let heardTyping = null;
  // The digits in the field where the program waits for them, or null where it does not.
  function fieldOf(lines, typing) {
    if (!lines || !typing) return null;
    return padded(lines[typing.row - 1]).slice(typing.from - 1, typing.to).replace(/[^0-9]/g, "");
  }
  const kAfterKeyMs = 250;
  window.addEventListener(
    "keydown",
    (event) => {
      if (!/^[0-9]$/.test(event.key) || event.repeat || event.ctrlKey || event.altKey || event.metaKey) return;
      const typed = ended() ? null : fieldOf(heardLines, heardTyping);
      if (typed === null) return;
      if (!echoed.startsWith(typed)) echoed = typed;
      if (echoed.length >= heardTyping.to - heardTyping.from + 1) return;
      echoed += event.key;
      // A screen reader drops what a page says in the moment a key is pressed: the digit is
      // said a little after it.
      setTimeout(() => announce([event.key]), kAfterKeyMs);
    },
    true
  );

  // The program's words where it waits for a key: 25 lines, the character of each cell at its
  // column, the count of the screen's clears, and the screen: its identity, its name, the
  // readings of its drawings and the field it reads digits into.
  function hear(text, clears, screenReading) {
    if (document.documentElement.lang !== language || !readings.length) takeLanguage();
    const lines = text.split("\n").slice(0, kRows);
    while (lines.length < kRows) lines.push("");
    const screenName = (screenReading && screenReading.name) || name(lines);
    const drawn = screenReading && { cells: screenReading.cells, split: screenReading.split };
    const typing = (screenReading && screenReading.typing) || null;
    const whole = pieces(lines, drawn);
    const said = screenName ? spoken(screenName).replace(/\.$/, "") : "";
    picture.setAttribute("aria-label", said ? pageWords.screenNamed + said : pageWords.screenUnnamed);
    screen.setAttribute("aria-label", said ? pageWords.areaNamed + said : pageWords.windowTitle);
    paragraphs(screenWords, whole);
    if (clears !== heardClears) echoed = "";
    // The program anew in the language the pupil chose: said first, in that language.
    const chosen = () => {
      if (page.languageChosen !== language) return [];
      page.languageChosen = null;
      return [pageWords.languageNow];
    };
    if (heardClears < 0) {
      // The first screen: the intro, which any key ends.
      firstScreen = chosen().concat(whole, pageWords.firstAsks);
      announce(firstScreen);
    } else if (clears !== heardClears || !heardLines) {
      announce(chosen().concat(whole));
    } else {
      const { added, removed } = changes(heardLines, lines);
      const typed = fieldOf(lines, typing);
      if (added && typed && echoed.startsWith(typed)) {
        // The digits shown were said at their keys.
        added[typing.row - 1].fill(false, typing.from - 1, typing.to);
      } else {
        echoed = typed || "";
      }
      const any = added && added.some((row) => row.includes(true));
      if (any) announce(pieces(lines, drawn, added));
      else if (removed) announce([pageWords.erased + erased(pieces(heardLines, heardDrawn, removed))]);
    }
    heardClears = clears;
    heardLines = lines;
    heardDrawn = drawn;
    heardTyping = typing;
    speech.screen = (screenReading && screenReading.id) || "";
  }

  // What went from the screen, as the pupil took it away: the number cleared from the field, not
  // the refusal that went with it; else all of it.
  function erased(gone) {
    const numbers = gone.map((line) => line.replace(/\.$/, "")).filter((line) => /^\d+$/.test(line));
    return (numbers.length ? numbers : gone).join(" ").replace(/[.!?]$/, "") + ".";
  }

  // The program has ended on its farewell: what comes next is said after it, once (not again by
  // the button that starts again, which then takes the focus by its name).
  function programEnded() {
    const last = heardLines ? pieces(heardLines, heardDrawn) : [];
    announce(last.concat(pageWords.lastAsks), true);
    // The program's area is a document of its own to a screen reader, which follows the focus
    // out of it into the page without a word: another of the page's buttons takes the focus
    // first, so that the button that starts again then takes it within the page and is
    // announced.
    const fullScreen = document.getElementById("full-screen");
    if (!fullScreen.hidden) fullScreen.focus({ preventScroll: true });
    else screen.blur();
  }

  page.screenWords = hear;
  page.spokenEnd = programEnded;
  // A program starting anew in the page: its first screen is read whole.
  page.spokenStart = () => (heardLines = null);
  // The bomb has left the plane: the drop's picture says so to the eye.
  page.bombReleased = () => announce([pageWords.bombReleased]);
  // For the page's tests: every announcement, and the identity of the screen last heard.
  const speech = { heard, screen: "" };
  window.bombdropSpeech = speech;

  // A screen reader hands the keys to the program only in an application's area: the page starts
  // with the program there, so that Space, Enter and the arrows reach it.
  screen.focus({ preventScroll: true });
})();
