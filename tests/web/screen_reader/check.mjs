// Judges a session the screen-reader test ran (run): what the voice was handed, against the
// screens' text the replay runner wrote for the same keys.
//
//   node tests/web/screen_reader/check.mjs OUT
//
// OUT holds speech.log (each utterance as the voice got it, with its start and, when it ran to its
// end, its end), keys.log (the session's steps and keys with their times), NAME.txt, the
// screen's text after each named step, `language` and page-words.json, the page's words in that
// language (what it asks after the first and the last screen, how it reads short forms). The
// judgement:
// - the intro's words, then what the pupil should do, before the first key;
// - each step's new words (the whole screen after a new screen, else what changed on it) among
//   what is said before the next key, in the order of the screen's lines, the last of it to its
//   end;
// - each digit typed said alone and once, within a second of its key;
// - no step whose screen went unheard;
// - each line of a new screen heard as a sentence or an utterance of its own, not run into the
//   next;
// - a number cleared said alone after the words for what went («Стёрто, 100.»);
// - at each drop, the bomb's release said before the verdict;
// - the choice of the language, reached from the picture by Shift+Tab, saying every language by
//   its own name as the arrows go through them, and switching to none;
// - "World War II" said in words;
// - the farewell, what comes next (once) and the button that starts again, after the last key;
// - in Russian, Ukrainian and Belarusian no Latin letter handed to the voice but in the names the
//   screens print in Latin; in every language no decoration named, the program's area never
//   said to be empty.
// Exit status 1 with the faults listed; the figures of the session on standard output.
import { readFileSync } from "node:fs";
import { join } from "node:path";

const out = process.argv[2];
const language = readFileSync(join(out, "language"), "utf8").trim();
const pageWords = JSON.parse(readFileSync(join(out, "page-words.json"), "utf8"));
const cyrillic = language !== "en";
const faults = [];
const fault = (text) => faults.push(text);

const utterances = [];
const byId = new Map();
for (const line of readFileSync(join(out, "speech.log"), "utf8").split("\n")) {
  const said = /^say (\S+) (\S+) (\S+)\t(.*)$/.exec(line);
  const ended = /^end (\S+) (\S+)$/.exec(line);
  if (said) {
    const u = { at: Number(said[1]), id: said[2], language: said[3], text: said[4], end: null };
    utterances.push(u);
    byId.set(u.id, u);
  } else if (ended && byId.has(ended[2])) {
    byId.get(ended[2]).end = Number(ended[1]);
  }
}

const steps = [];
const keys = [];
let focusAt = null;
let doneAt = Infinity;
for (const line of readFileSync(join(out, "keys.log"), "utf8").split("\n")) {
  const [kind, at, ...rest] = line.split(" ");
  if (kind === "focus") focusAt = Number(at);
  else if (kind === "done") doneAt = Number(at);
  else if (kind === "step") steps.push({ at: Number(at), token: rest[0], name: rest[1] === "-" ? null : rest[1] });
  else if (kind === "key") keys.push({ at: Number(at), key: rest.join(" ") });
  else if (kind === "silent" && !rest[0].startsWith("page:")) fault(`${rest[0]}: nothing said after the key`);
}
if (focusAt === null || !steps.length) {
  console.error("check: the session did not run (no focus or no steps in keys.log)");
  process.exit(1);
}

// Words as a voice's text and the screen's text are compared: small letters, ё as е, Latin
// letters in a Cyrillic word as the Cyrillic letters they look like (the Ukrainian and Belarusian
// і is written with the Latin i).
const kLookAlike = { a: "а", c: "с", e: "е", o: "о", p: "р", x: "х", y: "у", i: "і" };
function words(text) {
  return (text.toLowerCase().replace(/ё/g, "е").match(/[a-z\u0400-\u04ff]+|[0-9]+/g) || []).map((word) =>
    /[\u0400-\u04ff]/.test(word) || (cyrillic && word === "i") ? word.replace(/[a-z]/g, (c) => kLookAlike[c] || c) : word
  );
}
// The page's readings of short forms (units, abbreviations, keys), as words to find in what is
// heard: the printed form's words, and the words each of its spoken forms begins with («км ч»:
// «километр в час», heard as «километров в час»).
const kReadings = (pageWords.readings || []).map(([printed, said]) => {
  const forms = said.split("|").map((form) => words(form.replace("{N}", "")));
  const common = forms[0].map((word, i) => {
    let prefix = word;
    for (const form of forms) while (!(form[i] || "").startsWith(prefix)) prefix = prefix.slice(0, -1);
    return prefix;
  });
  return { printed: words(printed.replace("{N}", "")), said: common.filter((word) => word) };
});
function readAsSaid(list) {
  const read = [];
  for (let at = 0; at < list.length; ) {
    const reading = kReadings.find((r) => r.printed.length && r.printed.every((word, i) => list[at + i] === word));
    if (reading) {
      read.push(...reading.said);
      at += reading.printed.length;
    } else read.push(list[at++]);
  }
  return read;
}
// The words of the screen a voice must say, a word divided at a line's end whole. Lines of
// Latin letters alone in a Cyrillic language, and lines without a word of two letters in
// English, are drawn formulas (said by their drawings' words) or names printed in Latin.
function wordsOf(lines) {
  const judged = (line) =>
    line.trim() && (cyrillic ? !(/[A-Za-z]/.test(line) && !/[\u0400-\u04ff]/.test(line)) : /[A-Za-z]{2}/.test(line));
  // The copyright sign, (C), is a sign a voice leaves out at its usual punctuation level.
  const joined = lines.filter(judged).join("\n").replace(/(\p{Ll})-\n\s*(?=\p{Ll})/gu, "$1").replace(/\(C\)/g, " ");
  const list = words(joined).filter((word) => !cyrillic || /[\u0400-\u04ff0-9]/.test(word));
  return readAsSaid(list);
}
// The screen's words in its reading order: a screen may be divided down the middle (the short
// statement's data on the left, the entry on the right), and each half is read top to bottom.
// So the words of the pieces of text (ended by two blanks) that begin in the left half, and
// those that begin in the right half, each in the order of the rows.
const kMiddle = 40;
function screenWords(lines) {
  const halves = [[], []];
  for (const line of lines) {
    const pieces = [[], []];
    for (const piece of line.matchAll(/\S+(?: \S+)*/g)) pieces[piece.index < kMiddle ? 0 : 1].push(piece[0]);
    halves[0].push(pieces[0].join(" "));
    halves[1].push(pieces[1].join(" "));
  }
  return halves.map(wordsOf);
}
// Every word of `wanted` in `heard` in order: a heard word may be longer, as «км» is said
// «километров» and «т.е.» «то есть». Gives the first wanted word not found, or null.
function missingInOrder(wanted, heard) {
  let at = 0;
  for (const word of wanted) {
    while (at < heard.length && !heard[at].startsWith(word)) ++at;
    if (at >= heard.length) return word;
    ++at;
  }
  return null;
}

const text = (name) => readFileSync(join(out, `${name}.txt`), "utf8").split("\n");
// What came on the screen from `before` to `after`, cell by cell, each row from the first new
// cell to the last; and whether anything went from it.
function changed(before, after) {
  const added = [];
  let removed = false;
  for (let row = 0; row < 25; ++row) {
    const old = (before[row] || "").padEnd(80);
    const now = (after[row] || "").padEnd(80);
    let first = -1, last = -1;
    for (let c = 0; c < 80; ++c) {
      if (old[c] === now[c]) continue;
      if (now[c] === " ") removed = true;
      else {
        if (first < 0) first = c;
        last = c;
      }
    }
    added.push(first >= 0 ? " ".repeat(first) + now.slice(first, last + 1) : "");
  }
  return { added, removed };
}

const saidBetween = (from, to) => utterances.filter((u) => u.at >= from && u.at < to);
// The words heard, each marked where a voice pauses before it: a new utterance, or a sentence's
// or a clause's end.
function heardWords(list) {
  const marked = [];
  for (const u of list) {
    let pause = true;
    for (const [, word, stop] of u.text.matchAll(/([\p{L}]+|[0-9]+)|([.!?;:…])/gu)) {
      if (stop) pause = true;
      else {
        marked.push({ word: words(word)[0] || word.toLowerCase(), pause });
        pause = false;
      }
    }
  }
  return marked;
}
// How often the words of `wanted` are heard one after another.
function timesSaid(wanted, heard) {
  let times = 0;
  for (let at = 0; at + wanted.length <= heard.length; ++at) if (wanted.every((word, i) => heard[at + i] === word)) ++times;
  return times;
}
const lastWord = (text) => (words(text).pop() || "");
const firstWord = (text) => (words(text)[0] || "");
// The lines of a screen, as a reader goes through them, that end where the next begins anew: a
// line ending in a word or a number, followed by one that begins with a capital or a number, or
// a heading in capitals followed by anything. Each such pair is heard with a pause between them.
// (A screen divided down the middle pairs the halves' lines, which are never heard one after the
// other: nothing is found there.)
function runTogether(lines, heard) {
  const found = [];
  // A heading's stars are its decoration.
  const rows = lines.map((line) => line.replace(/\*+/g, " ").replace(/\s+/g, " ").trim()).filter((row) => row);
  for (let i = 0; i + 1 < rows.length; ++i) {
    const [line, next] = [rows[i], rows[i + 1]];
    const heading = line === line.toUpperCase() && /\p{Lu}\p{Lu}/u.test(line);
    if (!/[\p{L}\d]$/u.test(line) || (/^\p{Ll}/u.test(next) && !heading)) continue;
    const [end, start] = [lastWord(line), firstWord(next)];
    if (!end || !start) continue;
    for (let at = 0; at + 1 < heard.length; ++at)
      if (heard[at].word === end && heard[at + 1].word === start && !heard[at + 1].pause) found.push(`«${line}» into «${next}»`);
  }
  return found;
}
const joinedWords = (list) => list.flatMap((u) => words(u.text));
const stepEnd = (i) => (i + 1 < steps.length ? steps[i + 1].at : doneAt);

// The intro, before the first key.
{
  const said = saidBetween(focusAt - 30, steps[0].at);
  const missing = missingInOrder(screenWords(text("intro")).flat().concat(words(pageWords.firstAsks)), joinedWords(said));
  if (missing) fault(`the intro: «${missing}» not said before the first key; said: ${JSON.stringify(said.map((u) => u.text))}`);
}

// Each named step's new words, in order, before the next key.
let previous = text("intro");
steps.forEach((step, i) => {
  if (!step.name) return;
  const now = text(step.name);
  const said = saidBetween(step.at, stepEnd(i));
  const { added, removed } = changed(previous, now);
  previous = now;
  const digitsTyped = step.token.startsWith("type:") && /^\d+$/.test(step.token.slice(5));
  if (digitsTyped) return; // judged digit by digit below
  let wanted = screenWords(added);
  const clearing = !wanted.flat().length && removed;
  if (clearing) wanted = [words(pageWords.erased)];
  const missing = wanted.map((half) => missingInOrder(half, joinedWords(said))).find((word) => word);
  if (missing)
    fault(`${step.token} → ${step.name}: «${missing}» not said in the screen's order; said: ${JSON.stringify(said.map((u) => u.text))}`);
  const last = said[said.length - 1];
  if (last && last.end === null) fault(`${step.token} → ${step.name}: the last words were cut short: ${JSON.stringify(last.text)}`);
  for (const pair of runTogether(added, heardWords(said))) fault(`${step.token} → ${step.name}: no pause between the lines ${pair}`);
  if (clearing) {
    // What went from the screen is the number typed, not the refusal that went with it.
    const cleared = said.map((u) => words(u.text)).find((list) => words(pageWords.erased).every((word, i) => list[i] === word));
    const number = cleared && cleared.slice(words(pageWords.erased).length);
    if (!number || number.length !== 1 || !/^\d+$/.test(number[0]))
      fault(`${step.token} → ${step.name}: the cleared number not said alone after «${pageWords.erased.trim()}»; said: ${JSON.stringify(said.map((u) => u.text))}`);
  }
  if (/^(miss|hit)$/.test(step.name)) {
    const order = missingInOrder(words(pageWords.bombReleased).concat(wanted[0].slice(0, 2)), joinedWords(said));
    if (order) fault(`${step.token} → ${step.name}: the bomb's release not said before the verdict («${order}»); said: ${JSON.stringify(said.map((u) => u.text))}`);
  }
  if (now.join(" ").includes("World War II") && !/World War Two/.test(said.map((u) => u.text).join(" ")))
    fault(`${step.token} → ${step.name}: "World War II" not said in words; said: ${JSON.stringify(said.map((u) => u.text))}`);
});

// The choice of the language: from the picture by Shift+Tab, every language said by its own
// name, and the program left in its language, at its screen.
{
  const page = steps.map((step, i) => ({ step, i })).filter(({ step }) => step.token.startsWith("page:"));
  if (page.length) {
    const said = saidBetween(page[0].step.at, stepEnd(page[page.length - 1].i));
    const text = said.map((u) => u.text).join(" ");
    for (const name of pageWords.ownNames) if (!text.includes(name)) fault(`the choice of the language: «${name}» not said; said: ${JSON.stringify(said.map((u) => u.text))}`);
    if (!text.includes(pageWords.language)) fault(`the choice of the language not reached by Shift+Tab; said: ${JSON.stringify(said.map((u) => u.text))}`);
  }
  const everyNow = utterances.filter((u) => pageWords.switchedWords.some((words) => u.text.includes(words)));
  if (everyNow.length) fault(`the language switched without a choice: ${JSON.stringify(everyNow.map((u) => u.text))}`);
}

// Each digit alone, once, soon after its key.
const kWithin = 1.0;
const lateness = [];
keys.forEach((key, i) => {
  if (!/^\d$/.test(key.key)) return;
  const next = i + 1 < keys.length ? keys[i + 1].at : doneAt;
  const said = saidBetween(key.at, next);
  const alone = said.filter((u) => u.text.trim() === key.key);
  const with_ = said.filter((u) => u.text.includes(key.key) && u.text.trim() !== key.key);
  if (alone.length !== 1) fault(`the digit ${key.key}: said alone ${alone.length} times after its key; said: ${JSON.stringify(said.map((u) => u.text))}`);
  else {
    const late = alone[0].at - key.at;
    lateness.push(late);
    if (late > kWithin) fault(`the digit ${key.key}: said ${late.toFixed(2)} s after its key`);
  }
  if (with_.length) fault(`the digit ${key.key}: said again within ${JSON.stringify(with_.map((u) => u.text))}`);
});

// The end.
{
  const last = steps[steps.length - 1];
  const said = saidBetween(last.at, Infinity);
  const missing = missingInOrder(words(pageWords.lastAsks), joinedWords(said));
  if (missing) fault(`the end: «${missing}» not said; said: ${JSON.stringify(said.map((u) => u.text))}`);
  // Said once: in one utterance, not again by another (the button's description, a second
  // announcement). Orca reading the farewell's live region sometimes splices the end of an
  // older reading of that region into the utterance, the farewell's last lines again after it;
  // that is Orca's text of the region, not the page's (the page's own log holds the farewell
  // once), and is not counted.
  const hints = said.filter((u) => timesSaid(words(pageWords.lastAsks), words(u.text)) > 0).length;
  if (hints > 1) fault(`the end: what comes next said ${hints} times; said: ${JSON.stringify(said.map((u) => u.text))}`);
  // Orca's own word for a button is the system's language's, the button's name the page's.
  // (English Orca says the role as an utterance of its own.)
  if (!said.some((u, i) => u.text.includes(pageWords.restart) && /кнопк|button/i.test(u.text + " " + ((said[i + 1] || {}).text || ""))))
    fault(`the end: the button that starts again not announced; said: ${JSON.stringify(said.map((u) => u.text))}`);
  // What comes next is a sentence of its own, after the farewell's last line.
  const asks = words(pageWords.lastAsks);
  const heard = heardWords(said);
  for (let at = 1; at + asks.length <= heard.length; ++at)
    if (asks.every((word, i) => heard[at + i].word === word) && !heard[at].pause)
      fault(`the end: «${heard[at - 1].word}» runs into «${pageWords.lastAsks}»`);
}

// The voice's letters and the decoration it names.
const names = new Set();
for (const file of ["intro", ...steps.filter((s) => s.name).map((s) => s.name)])
  for (const word of text(file).join(" ").match(/[A-Za-z']+/g) || []) if (/^[A-Z']{2,}$/.test(word)) for (const part of word.split("'")) names.add(part);
const kBrowserWords = new Set(["Mozilla", "Firefox", "Chromium", "Google", "Chrome"]);
// The page's own controls' names and keys, as the page gives them, the languages' names among them.
for (const label of [pageWords.fullScreen, pageWords.fullScreenHint, pageWords.language, pageWords.restart, ...pageWords.ownNames, "Alt+Enter"])
  for (const word of label.match(/[A-Za-z]+/g) || []) names.add(word);
// The decoration's names in Orca's Russian and in the English of speech-dispatcher's symbols.
const kDecoration = /кавычка|косая черта|звёздочка|двоеточие|длинное тире|короткое тире|левая круглая|правая круглая|апостроф|точка с запятой|дефис|меньше|больше (?!\d)|\b(quote|slash|star|colon|left paren|right paren|semicolon|less than|greater than)\b/;
for (const u of utterances.filter((u) => u.at >= focusAt)) {
  // The browser's window and Orca's own name for a web page («веб-документ») are Orca's words.
  const browser = [...kBrowserWords].some((word) => u.text.includes(word)) || /веб дефис документ/.test(u.text);
  // Orca's own words its translation leaves in English (Belarusian: its modes and a list's
  // "opens menu"), and the name of a browser's own new tab where the browser has no translation
  // of its own.
  if (/^(Focus|Browse) mode\.?$/.test(u.text.trim()) || /^opens menu\.?$/.test(u.text.trim()) || /\bNew Tab\b/.test(u.text)) continue;
  const latin = cyrillic ? (u.text.match(/[A-Za-z]+/g) || []).filter((word) => !names.has(word) && !kBrowserWords.has(word)) : [];
  if (latin.length) fault(`Latin letters handed to the voice: ${latin.join(", ")} in ${JSON.stringify(u.text)}`);
  const decoration = kDecoration.exec(u.text);
  if (decoration && !browser) fault(`decoration named: «${decoration[0]}» in ${JSON.stringify(u.text)}`);
  if (/(^|[^а-яё])пуст(ое|о)([^а-яё]|$)/i.test(u.text)) fault(`the program's area said to be empty: ${JSON.stringify(u.text)}`);
}

const introAt = utterances.find((u) => words(u.text).join(" ").includes(words(pageWords.firstAsks).join(" ")));
console.log(
  `${language}: ${utterances.length} utterances in ${(doneAt - focusAt).toFixed(0)} s; the intro ${introAt ? (introAt.at - focusAt).toFixed(1) + " s" : "never"} after the window's focus; ` +
    `the digits ${lateness.map((s) => s.toFixed(2)).join(", ")} s after their keys`
);
for (const f of faults) console.error(`FAULT: ${f}`);
process.exit(faults.length ? 1 : 0);
