import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { EndReason, Match, Phase } from '../src/Match.js';

// Draws from a list, so a test knows the seed and who begins.
const drawing = (...values) => () => values.shift();

function started({ first = 0, sticks = 48 } = {}) {
  const match = new Match({ sticks, draw: drawing(1234, first) });
  match.start();
  return match;
}

describe('Match', () => {
  test('a game starts with the drawn seed and side, nobody having acted', () => {
    const match = started({ first: 1 });
    assert.deepEqual(
      { phase: match.phase, seed: match.seed, first: match.first, turn: match.turn, turnNumber: match.turnNumber, started: match.started },
      { phase: Phase.PLAYING, seed: 1234, first: 1, turn: 1, turnNumber: 1, started: false },
    );
  });

  test('only the side to play acts, only while a game runs, only on sticks of the tower', () => {
    const match = new Match({ sticks: 48, draw: drawing(1, 0) });
    assert.equal(match.take(0, 3), 'not-playing');
    match.start();
    assert.equal(match.take(1, 3), 'not-your-turn');
    assert.equal(match.take(0, -1), 'bad-stick');
    assert.equal(match.take(0, 48), 'bad-stick');
    assert.equal(match.move(0, 3), 'not-taken');
    assert.equal(match.endTurn(0, { stick: 3, fell: false }), 'not-taken');
    assert.equal(match.started, false);
    assert.equal(match.take(0, 3), null);
    assert.equal(match.move(0, 3), null);
    assert.equal(match.move(0, 4), 'not-taken');
    assert.equal(match.started, true);
  });

  test('a turn that puts a stick on top scores it and hands the turn over', () => {
    const match = started();
    match.take(0, 5);
    match.take(0, 7); // let go of 5, took 7: either may be the one put on top
    assert.equal(match.endTurn(0, { stick: 5, fell: false, poses: [], hash: 9 }), null);
    assert.deepEqual([match.turn, match.turnNumber, match.started, match.score], [1, 2, false, [1, 0]]);
    assert.deepEqual(match.lastTurn, { seat: 0, turn: 1, stick: 5, fell: false, poses: [], hash: 9 });
    assert.equal(match.take(1, 5), null, 'the stick on top keeps its index');
    assert.equal(match.endTurn(0, { stick: 5, fell: false }), 'not-your-turn');
  });

  // The game's rule: the side that acted in its turn made the tower fall; a fall before the
  // side to play touched anything came from the other side's last stick.
  for (const { acted, first, winner } of [
    { acted: true, first: 0, winner: 1 },
    { acted: true, first: 1, winner: 0 },
    { acted: false, first: 0, winner: 0 },
    { acted: false, first: 1, winner: 1 },
  ]) {
    test(`a fall in a turn ${acted ? 'started' : 'not started'} by seat ${first}: seat ${winner} wins`, () => {
      const match = started({ first });
      if (acted) match.take(first, 10);
      assert.equal(match.endTurn(first, { fell: true, poses: [], hash: 0 }), null);
      assert.deepEqual([match.phase, match.winner, match.reason], [Phase.OVER, winner, EndReason.FELL]);
      assert.deepEqual(match.wins, winner === 0 ? [1, 0] : [0, 1]);
      assert.equal(match.take(first, 10), 'not-playing');
    });
  }

  test('the clock running out loses the game for the side to play, whether it acted or not', () => {
    const match = started({ first: 1 });
    match.take(1, 4);
    match.endTurn(1, { stick: 4, fell: false });
    match.expire();
    assert.deepEqual([match.winner, match.reason], [1, EndReason.CLOCK]);
    match.expire();
    assert.deepEqual(match.wins, [0, 1], 'a second expiry after the end changes nothing');
  });

  test('a side leaving a running game loses it; leaving after the end changes no result', () => {
    const match = started();
    match.forfeit(0);
    assert.deepEqual([match.winner, match.reason, match.wins], [1, EndReason.LEFT, [0, 1]]);
    match.forfeit(1);
    assert.deepEqual([match.winner, match.wins], [1, [0, 1]]);
  });

  test('a rematch needs both sides, starts afresh and keeps the wins', () => {
    const match = new Match({ sticks: 48, draw: drawing(1, 0, 77, 1) });
    match.start();
    assert.equal(match.askRematch(0), 'not-over');
    match.take(0, 3);
    match.endTurn(0, { stick: 3, fell: false });
    match.take(1, 8);
    match.endTurn(1, { fell: true });
    assert.equal(match.askRematch(1), null);
    assert.equal(match.phase, Phase.OVER);
    assert.deepEqual(match.rematch, [false, true]);
    assert.equal(match.askRematch(0), null);
    assert.deepEqual(
      [match.phase, match.game, match.seed, match.turn, match.score, match.wins, match.rematch, match.lastTurn],
      [Phase.PLAYING, 2, 77, 1, [0, 0], [1, 0], [false, false], null],
    );
  });

  test('a game the server stopped has no winner and no rematch', () => {
    const match = started();
    match.abort();
    assert.deepEqual([match.phase, match.winner, match.reason, match.wins], [Phase.OVER, -1, EndReason.SHUTDOWN, [0, 0]]);
    assert.equal(match.askRematch(0), 'draining');
  });
});
