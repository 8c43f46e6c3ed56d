// The screen's words for those who follow the program by ear: a screen reader reads out what the
// program has printed, in reading order, once. A new screen is read whole, then only what
// changes on it (the menu's markers, the digits typed, a refusal, the verdict and the question).
// The words come from the program's own text grid, which it hands over whenever it waits for a
// key (src/platform/browser/browser.cpp), with which screen it is and the readings of what the
// screens draw instead of printing, the symbols and formulas, each in the cells it stands in
// (src/platform/screen_reading.h). Nothing of this is seen: the canvas shows the picture.
(function () {
  "use strict";
  const kRows = 25;
  const kColumns = 80;

  const picture = document.getElementById("picture");
  const screen = document.getElementById("screen");
  const screenWords = document.getElementById("screen-words");
  const news = document.getElementById("news");
  // The page's words in the language of the page, from the program's text tables (the web build
  // puts them into the page, and the buttons' names into its HTML).
  const allWords = JSON.parse(document.getElementById("page-words").textContent);
  let pageWords = allWords.ru;
  let language = "ru";
  function takeLanguage() {
    language = document.documentElement.lang;
    pageWords = allWords[language] || allWords.ru;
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

  // A line of words as it is best read: the stars of the headings left out, a key named in angle
  // brackets as a key, the markers around the chosen menu item as words.
  function spoken(text) {
    let words = text
      .replace(/\*+/g, " ")
      .replace(/<([^<>\s]+)>/g, pageWords.saidKeyOpen + "$1" + pageWords.saidKeyClose);
    // The grid writes the Ukrainian and Belarusian і as the Latin i, which code page 866 draws
    // alike: read among Cyrillic letters, it is the Cyrillic one, for the voice of the language.
    if (language === "uk" || language === "be")
      words = words
        .replace(/(?<=[\u0400-\u04ff'])i|i(?=[\u0400-\u04ff])/g, "і")
        .replace(/(?<=[\u0400-\u04ff'])I|I(?=[\u0400-\u04ff])/g, "І");
    words = words.replace(/\s+/g, " ").trim();
    const chosen = kChosen.exec(words);
    if (chosen) words = chosen[1] + pageWords.chosen;
    return words;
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
    return joined;
  }

  // The cells that changed from `before` to `after`: on each row from the first changed cell to
  // the last, and a number typed into a field whole. `added` marks what came on the screen
  // (null when nothing did), `removed` what went from it, so that a cleared field is heard too.
  function changes(before, after) {
    const digit = (c) => c >= "0" && c <= "9";
    const mark = (kept, gone) => {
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
          while (first > 0 && digit(now[first]) && digit(now[first - 1])) --first;
          while (last + 1 < kColumns && digit(now[last]) && digit(now[last + 1])) ++last;
          cells.fill(true, first, last + 1);
        }
        marks.push(cells);
      }
      return any ? marks : null;
    };
    return { added: mark(after, before), removed: mark(before, after) };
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

  function announce(lines) {
    if (!lines.length) return;
    heard.push(lines.join("\n"));
    if (heard.length > 4000) heard.splice(0, 2000);
    // Only the newest announcement stays in the live region: each is new content there, so the
    // same words said twice (a second refusal) are read twice.
    const said = document.createElement("div");
    paragraphs(said, lines);
    news.replaceChildren(said);
  }

  // The program's words where it waits for a key: 25 lines, the character of each cell at its
  // column, the count of the screen's clears, and the screen: its identity, its name and the
  // readings of its drawings.
  function hear(text, clears, screen) {
    if (document.documentElement.lang !== language) takeLanguage();
    const lines = text.split("\n").slice(0, kRows);
    while (lines.length < kRows) lines.push("");
    const screenName = (screen && screen.name) || name(lines);
    const drawn = screen && { cells: screen.cells, split: screen.split };
    const whole = pieces(lines, drawn);
    picture.setAttribute(
      "aria-label",
      screenName ? pageWords.screenNamed + screenName : pageWords.screenUnnamed
    );
    paragraphs(screenWords, whole);
    if (clears !== heardClears || !heardLines) {
      announce(whole);
    } else {
      const { added, removed } = changes(heardLines, lines);
      if (added) announce(pieces(lines, drawn, added));
      else if (removed) announce([pageWords.erased + pieces(heardLines, heardDrawn, removed).join(" ")]);
    }
    heardClears = clears;
    heardLines = lines;
    heardDrawn = drawn;
    speech.screen = (screen && screen.id) || "";
  }

  window.Module.bombdrop.screenWords = hear;
  // For the page's tests: every announcement, and the identity of the screen last heard.
  const speech = { heard, screen: "" };
  window.bombdropSpeech = speech;

  // A screen reader hands the keys to the program only in an application's area: the page starts
  // with the program there, so that Space, Enter and the arrows reach it.
  screen.focus({ preventScroll: true });
})();
