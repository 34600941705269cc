// Plays scripted turns between two players, by seat, checking what the watcher is relayed.
import assert from 'node:assert/strict';

// Sticks taken turn after turn: none of the top or bottom row of the starting tower.
const STICK_ORDER = [4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34, 37, 40];

export async function seated(...players) {
  const bySeat = [];
  for (const player of players) bySeat[(await player.waitFor('hello')).seat] = player;
  return bySeat;
}

/**
 * Plays `turns` more turns of the current game, the last one reporting the fall, and returns the
 * final match state as both seats got it.
 */
export async function playGame(seats, { turns, game = 1 }) {
  const current = (m) => m.phase === 'playing' && m.game === game;
  let match = seats[0].all('match').findLast(current) ?? (await seats[0].waitFor('match', current));
  const firstTurn = match.turnNumber;
  for (let t = firstTurn; t < firstTurn + turns; t++) {
    const active = seats[match.turn];
    const watcher = seats[1 - match.turn];
    const since = watcher.mark();
    const fell = t === firstTurn + turns - 1;
    const sent = active.playTurn({ stick: STICK_ORDER[t % STICK_ORDER.length], fell });
    const relayed = await watcher.waitFor('turn', (r) => r.turn === t, { since });
    assert.deepEqual([relayed.poses, relayed.hash, relayed.fell], [sent.poses, sent.hash, fell]);
    assert.equal(watcher.all('move').slice(-3).length, 3);
    watcher.poses = [...relayed.poses];
    match = await watcher.waitFor('match', (m) => (fell ? m.phase === 'over' : m.turnNumber === t + 1), { since });
  }
  const other = await seats[1 - match.turn].waitFor('match', (m) => m.phase === 'over' && m.game === game);
  assert.deepEqual(other, match, 'both seats hold the same result');
  return match;
}
