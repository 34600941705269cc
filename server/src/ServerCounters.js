// What this process has seen, for its health page: refused messages by reason, clients dropped
// for them, games started and ended.

export const counters = {
  refused: {},
  dropped: 0,
  gamesStarted: 0,
  gamesEnded: 0,
};

export function countRefusal(code) {
  counters.refused[code] = (counters.refused[code] ?? 0) + 1;
}
