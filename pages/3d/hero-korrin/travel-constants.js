// Korrin's travel numbers: gravity, the jump clip's timing and reach, flights, landings, the
// wall run's geometry and the clocks of his window life. Distances in PX are heights (120 pt);
// "units" are model units, turned into points by the page's measured S.

export const PX = 120;
export const G = 7.0 * PX; // 840 pt/s^2
export const LIFE_YAW = Math.PI / 2 - 0.42;

export const JUMP = Object.freeze({ takeoff: 0.75, touchdown: 1.3, crouchTo: 0.73, maxUp: 7, zipX: 5, zipY: 3 });
export const FLY = Object.freeze({ tau: 0.12, clearUp: 0.35, clearZip: 0.3, hopDown: 230, outDown: [1.0, 1.3], hand: 0.6, vsMax: 400 });
export const PUSH = Object.freeze({ h: 0.6, hop: 200, out: 0.45 });
export const CORNER = Object.freeze({ start: 0.67, fade: 0.16, push: 0.1, clear: 0.25, pel: 0.5 });
export const WALL = 0.4501;
export const LIP = 0.6701;
export const TOPF = 0.7501;
export const DOWN0 = 0.2589;
export const HIPWALL = 0.4606;
export const GATE_UP = 2.1;
export const GATE_DOWN = 1.801;
export const CORNER_R = 26;
export const XOUT = 2;
export const DOWN_AFTER = Object.freeze([25, 45]);
export const DOWN_FIRST = 30;
export const POWER_GAP = Object.freeze([40, 90]);
export const POWER_FIRST = 25;
export const AUTO_CLIMB = false;

// Spacing of landings and walks on a top.
export const EDGE_IN = 0.45; // landing range inside a segment's ends (PX)
export const ZIP_FROM_IN = 0.35; // take-off point inside his own segment (PX)
export const RECORDS = Object.freeze({ max: 200, walks: 400 });

// A window's corner radius and how far its round reaches past the built-in one.
export const cornerR = (w) => (w && Number.isFinite(w.r) && w.r >= 0 ? w.r : CORNER_R);
export const cornerX = (w) => Math.max(0, cornerR(w) - CORNER_R);
