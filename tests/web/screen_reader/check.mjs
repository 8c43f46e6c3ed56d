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
// - the farewell, what comes next and the button that starts again, after the last key;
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
  const joined = lines.filter(judged).join("\n").replace(/(\p{Ll})-\n\s*(?=\p{Ll})/gu, "$1");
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
  if (!wanted.flat().length && removed) wanted = [words(pageWords.erased)];
  const missing = wanted.map((half) => missingInOrder(half, joinedWords(said))).find((word) => word);
  if (missing)
    fault(`${step.token} → ${step.name}: «${missing}» not said in the screen's order; said: ${JSON.stringify(said.map((u) => u.text))}`);
  const last = said[said.length - 1];
  if (last && last.end === null) fault(`${step.token} → ${step.name}: the last words were cut short: ${JSON.stringify(last.text)}`);
});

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
  // Orca's own word for a button is Russian, the button's name the page's.
  if (!said.some((u) => u.text.includes(pageWords.restart) && /кнопк/i.test(u.text)))
    fault(`the end: the button that starts again not announced; said: ${JSON.stringify(said.map((u) => u.text))}`);
}

// The voice's letters and the decoration it names.
const names = new Set();
for (const file of ["intro", ...steps.filter((s) => s.name).map((s) => s.name)])
  for (const word of text(file).join(" ").match(/[A-Za-z']+/g) || []) if (/^[A-Z']{2,}$/.test(word)) for (const part of word.split("'")) names.add(part);
const kBrowserWords = new Set(["Mozilla", "Firefox", "Chromium", "Google", "Chrome"]);
// The decoration's names in Orca's Russian and in the English of speech-dispatcher's symbols.
const kDecoration = /кавычка|косая черта|звёздочка|двоеточие|длинное тире|короткое тире|левая круглая|правая круглая|апостроф|точка с запятой|дефис|меньше|больше (?!\d)|\b(quote|slash|star|colon|left paren|right paren|semicolon|less than|greater than)\b/;
for (const u of utterances.filter((u) => u.at >= focusAt)) {
  // The browser's window and Orca's own name for a web page («веб-документ») are Orca's words.
  const browser = [...kBrowserWords].some((word) => u.text.includes(word)) || /веб дефис документ/.test(u.text);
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
