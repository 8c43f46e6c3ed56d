// Judges a session the screen-reader test ran (run): what the voice was handed, against the
// screens' text the replay runner wrote for the same keys.
//
//   node tests/web/screen_reader/check.mjs OUT
//
// OUT holds speech.log (each utterance as the voice got it, with its start and, when it ran to its
// end, its end), keys.log (the session's steps and keys with their times) and NAME.txt, the
// screen's text after each named step. The judgement:
// - the intro's words, then what the pupil should do, before the first key;
// - each step's new words (the whole screen after a new screen, else what changed on it) among
//   what is said before the next key, in the order of the screen's lines, the last of it to its
//   end;
// - each digit typed said alone and once, within a second of its key;
// - the farewell, what comes next and the button that starts again, after the last key;
// - no Latin letter handed to the voice but in the names the screens print in Latin, no
//   decoration named, the program's area never said to be empty.
// Exit status 1 with the faults listed; the figures of the session on standard output.
import { readFileSync } from "node:fs";
import { join } from "node:path";

const out = process.argv[2];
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
// letters in a Cyrillic word as the Cyrillic letters they look like.
const kLookAlike = { a: "а", c: "с", e: "е", o: "о", p: "р", x: "х", y: "у" };
function words(text) {
  return (text.toLowerCase().replace(/ё/g, "е").match(/[a-zа-я]+|[0-9]+/g) || []).map((word) =>
    /[а-я]/.test(word) ? word.replace(/[a-z]/g, (c) => kLookAlike[c] || c) : word
  );
}
// The words of the screen a voice must say: Cyrillic words and numbers (the names printed in
// Latin are not judged), a word divided at a line's end whole.
// Lines of Latin letters alone are drawn formulas (the picture's, not the text's) or names;
// units are said in full words.
const kUnits = { км: "километр", ч: "час", м: "метр" };
function wordsOf(lines) {
  const joined = lines.filter((line) => line.trim() && !(/[A-Za-z]/.test(line) && !/[А-Яа-яЁё]/.test(line))).join("\n").replace(/([а-яё])-\n\s*(?=[а-яё])/gi, "$1");
  return words(joined).filter((word) => /[а-я0-9]/.test(word)).map((word) => kUnits[word] || word);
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
  const missing = missingInOrder(screenWords(text("intro")).flat().concat(words("нажмите любую клавишу")), joinedWords(said));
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
  if (!wanted.flat().length && removed) wanted = [["стерто"]];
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
  const missing = missingInOrder(words("спасибо за посещение чтобы начать заново нажмите энтер"), joinedWords(said));
  if (missing) fault(`the end: «${missing}» not said; said: ${JSON.stringify(said.map((u) => u.text))}`);
  if (!said.some((u) => /начать заново/i.test(u.text) && /кнопк/i.test(u.text)))
    fault(`the end: the button that starts again not announced; said: ${JSON.stringify(said.map((u) => u.text))}`);
}

// The voice's letters and the decoration it names.
const names = new Set();
for (const file of ["intro", ...steps.filter((s) => s.name).map((s) => s.name)])
  for (const word of text(file).join(" ").match(/[A-Za-z']+/g) || []) if (/^[A-Z']{2,}$/.test(word)) for (const part of word.split("'")) names.add(part);
const kBrowserWords = new Set(["Mozilla", "Firefox", "Chromium", "Google", "Chrome"]);
const kDecoration = /кавычка|косая черта|звёздочка|двоеточие|длинное тире|короткое тире|левая круглая|правая круглая|апостроф|точка с запятой|дефис|меньше|больше (?!\d)/;
for (const u of utterances.filter((u) => u.at >= focusAt)) {
  // The browser's window and Orca's own name for a web page («веб-документ») are Orca's words.
  const browser = [...kBrowserWords].some((word) => u.text.includes(word)) || /веб дефис документ/.test(u.text);
  const latin = (u.text.match(/[A-Za-z]+/g) || []).filter((word) => !names.has(word) && !kBrowserWords.has(word));
  if (latin.length) fault(`Latin letters handed to the voice: ${latin.join(", ")} in ${JSON.stringify(u.text)}`);
  const decoration = kDecoration.exec(u.text);
  if (decoration && !browser) fault(`decoration named: «${decoration[0]}» in ${JSON.stringify(u.text)}`);
  if (/(^|[^а-яё])пуст(ое|о)([^а-яё]|$)/i.test(u.text)) fault(`the program's area said to be empty: ${JSON.stringify(u.text)}`);
}

const introAt = utterances.find((u) => /любую клавишу/.test(u.text));
console.log(
  `${utterances.length} utterances in ${(doneAt - focusAt).toFixed(0)} s; the intro ${introAt ? (introAt.at - focusAt).toFixed(1) + " s" : "never"} after the window's focus; ` +
    `the digits ${lateness.map((s) => s.toFixed(2)).join(", ")} s after their keys`
);
for (const f of faults) console.error(`FAULT: ${f}`);
process.exit(faults.length ? 1 : 0);
