// The rules the on-screen keys keep on every screen, for the tests of every browser: all keys
// and the full-screen button wholly inside the safe area, off the picture and off the line about
// turning a phone, at least 48 px square and 8 px from one another.

export const kKeys = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Backspace", "Enter", "Escape", " ", "ArrowUp", "ArrowDown", "Tab", "y", "n"];

// Run in the page: the boxes of the picture, the keys, the full-screen button and the line
// about turning, and the size of the viewport.
export function boxesInPage() {
  const box = (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  };
  const hint = document.getElementById("turn-hint");
  return {
    picture: box(document.getElementById("picture")),
    keys: [...document.querySelectorAll("#touch-keys button"), document.getElementById("full-screen")].map((b) => [b.dataset.key || b.id, box(b)]),
    hint: hint.hidden ? null : box(hint),
    viewport: [window.innerWidth, window.innerHeight],
  };
}

const overlap = (a, b) => a.left < b.right && a.right > b.left && a.top < b.bottom && a.bottom > b.top;
// How far apart two boxes are: the larger of the gaps across and down (negative: they overlap).
const apart = (a, b) => Math.max(b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom);

// What breaks the rules in `boxes` (as boxesInPage gives them) within the safe area's insets:
// a list of sentences, empty when all is well. `smallest` is the least side a key may have.
export function layoutProblems(boxes, insets = null, smallest = 48) {
  const [width, height] = boxes.viewport;
  const safe = insets || { top: 0, right: 0, bottom: 0, left: 0 };
  const area = { left: safe.left, top: safe.top, right: width - safe.right, bottom: height - safe.bottom };
  const problems = [];
  const names = boxes.keys.map(([key]) => key);
  if (JSON.stringify(names) !== JSON.stringify([...kKeys, "full-screen"])) problems.push(`the keys are ${JSON.stringify(names)}`);
  const p = boxes.picture;
  if (!(p.width >= 160 && Math.abs(p.width / p.height - 4 / 3) < 0.02)) problems.push(`the picture is ${p.width}x${p.height}`);
  if (p.left < area.left - 0.5 || p.right > area.right + 0.5 || p.top < area.top - 0.5 || p.bottom > area.bottom + 0.5)
    problems.push("the picture leaves the safe area");
  for (const [key, k] of boxes.keys) {
    const name = JSON.stringify(key);
    if (k.width < smallest - 0.01 || k.height < smallest - 0.01) problems.push(`the key ${name} is ${k.width}x${k.height}`);
    if (k.left < area.left || k.top < area.top || k.right > area.right || k.bottom > area.bottom)
      problems.push(`the key ${name} at ${k.left},${k.top}-${k.right},${k.bottom} is outside the safe area ${JSON.stringify(area)}`);
    if (overlap(k, p)) problems.push(`the key ${name} covers the picture`);
    if (boxes.hint && overlap(k, boxes.hint)) problems.push(`the key ${name} covers the line about turning`);
  }
  for (let i = 0; i < boxes.keys.length; ++i)
    for (let j = i + 1; j < boxes.keys.length; ++j)
      if (apart(boxes.keys[i][1], boxes.keys[j][1]) < 8 - 0.01)
        problems.push(`the keys ${JSON.stringify(boxes.keys[i][0])} and ${JSON.stringify(boxes.keys[j][0])} are closer than 8 px`);
  // A phone upright suggests turning it, under the picture; turned, or a tablet, it does not.
  const upright = area.bottom - area.top > area.right - area.left && area.right - area.left < 600;
  if (upright && !boxes.hint) problems.push("a phone upright does not suggest turning it");
  if (upright && boxes.hint && (boxes.hint.top < p.bottom - 0.5 || boxes.hint.bottom > area.bottom))
    problems.push("the line about turning is not under the picture, on screen");
  if (!upright && boxes.hint) problems.push("the line about turning shows on a screen turned or large");
  return problems;
}

// Run in the page: notes in window.litAt how many keys the program had read when the on-screen
// key `key` first lit.
export function watchKeyLight(key) {
  const button = document.querySelector(`#touch-keys button[data-key="${key}"]`);
  window.litAt = null;
  new MutationObserver(() => {
    if (button.classList.contains("pressed") && window.litAt === null) window.litAt = Module.bombdrop.waiting.keysTaken;
  }).observe(button, { attributes: true });
}
