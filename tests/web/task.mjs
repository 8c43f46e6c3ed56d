// The task's numbers for the browser tests, read from the one place the program takes them from
// (src/app/task_facts.h), so that a task set differently needs no edit here.
import { readFileSync } from "node:fs";

const source = readFileSync(new URL("../../src/app/task_facts.h", import.meta.url), "utf8");

function field(name) {
  const found = source.match(new RegExp(`\\.${name} = (\\{[^}]*\\}|\\d+),`));
  if (!found) throw new Error(`src/app/task_facts.h: no .${name} in kTask`);
  return JSON.parse(found[1].replace("{", "[").replace("}", "]"));
}

export const kTask = {
  planeSpeedKmh: field("plane_speed_kmh"),
  tankSpeedKmh: field("tank_speed_kmh"),
  g: field("g"),
  heights: field("heights_m"),
  leastDistances: field("least_distances_m"),
  mostDistance: field("most_distance_m"),
};

// The right S at a height, as the program works it out: (vс − vт)·√(2H/g), the speeds in m/s.
export const rightDistance = (height) =>
  ((kTask.planeSpeedKmh - kTask.tankSpeedKmh) / 3.6) * Math.sqrt((2 * height) / kTask.g);

// The right S as the program states it: whole metres, the nearest.
export const rightAnswer = (height) => Math.round(rightDistance(height));
