// The session every browser runs: every screen of the program, typed key by key, and the
// pictures it shows, by the names of the replay's snapshots.
import assert from "node:assert/strict";
import { after, before } from "node:test";

import { makeReferences, servePage } from "./support.mjs";

// A session that visits every screen: each step's keys, and the picture the program shows when
// it next waits for a key (null: the farewell, which ends the program).
export const kSession = [
  [[], "intro"],
  [["space"], "title"],
  // Other keys are dropped at the title, whose bomber and tank turn on meanwhile: one key after
  // each pose shows the next but one, and four show all four and the gap between the rounds.
  [["type:x"], "title-3"],
  [["type:x"], "title-between"],
  [["type:x"], "title-2"],
  [["type:x"], "title-4"],
  [["space"], "menu"],
  [["down"], "menu-down"],
  [["tab"], "menu-tab"],
  [["up", "up"], "menu-up"],
  [["down", "enter"], "short-statement"],
  [["type:100", "enter"], "refused"],
  [["space"], "after-refusal"],
  [["type:333", "enter"], "hit"],
  [["type:н"], "short-statement-again"],
  [["type:230", "enter"], "miss"],
  [["type:т"], "menu-after-drops"],
  [["enter"], "short-statement-third"],
  [["type:12", "bksp"], "field-cleared"],
  [["esc"], "menu-after-esc"],
  [["up", "enter"], "full-statement"],
  [["space"], "menu-after-full-statement"],
  [["down", "down", "enter"], "solution"],
  [["space"], "menu-after-solution"],
  [["down", "enter"], "menu-after-demonstration"],
  [["down", "enter"], null],
];
// The demonstration's delays in counts, from the page's `delays` (the program's own): the 540th
// of its steps ends the run before its delay, then the tank's blast and nine flashes of rings.
export const demonstrationCounts = (delays) => 539 * delays.step + delays.tankBlast + 9 * delays.ring;
// The designed length of a delay of `counts` counts, in ms.
export const designedMs = (delays, counts) => (counts * delays.microsecondsPerCount) / 1000;
// The page's `delays`, once the program has started.
export const delaysOf = (page) => page.evaluate(() => Module.bombdrop.delays);

export const sessionTokens = kSession
  .map(([keys, name]) => [...keys, ...(name ? [`snap:${name}`] : [])].join(" "))
  .join(" ");

// The English steps: intro, title, menu, the short statement, a refusal, a hit and its question.
export const kEnglishSteps = [
  [[], "intro"],
  [["space"], "title"],
  [["space"], "menu"],
  [["down", "enter"], "short-statement"],
  [["type:100", "enter"], "refused"],
  [["space"], "after-refusal"],
  [["type:333", "enter"], "hit"],
  [["type:y"], "short-statement-again"],
];
export const kEnglishTokens = kEnglishSteps.map(([keys, name]) => [...keys, `snap:${name}`].join(" ")).join(" ");

// The page served on 127.0.0.1 and the headless run's pictures of the whole session, for a file of
// tests that types the session into a browser: made before the file's tests, taken down after
// them. Its `server` and `references` are there once the tests run.
export function servedSession() {
  const session = { server: null, references: null };
  before(async () => {
    session.references = makeReferences(sessionTokens);
    assert.equal(session.references.status, 0, "the headless run of the session ends after the farewell");
    session.server = await servePage();
  });
  after(async () => {
    if (session.server) await session.server.close();
    if (session.references) session.references.remove();
  });
  return session;
}
