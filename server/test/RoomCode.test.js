import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CODE_LETTERS, drawRoomCode, normaliseRoomCode } from '../src/RoomCode.js';

test('codes are six letters with no look-alikes, and a typed code is read back in any case', () => {
  for (const letter of 'ILOQU0123456789') assert.ok(!CODE_LETTERS.includes(letter), letter);
  const seen = new Set();
  for (let i = 0; i < 200; i++) {
    const code = drawRoomCode();
    assert.match(code, new RegExp(`^[${CODE_LETTERS}]{6}$`));
    seen.add(code);
  }
  assert.ok(seen.size > 190, 'codes are drawn, not repeated');
  assert.equal(normaliseRoomCode(' kmtxzb '), 'KMTXZB');
  for (const bad of ['KMTXZ', 'KMTXZBB', 'KMT0ZB', 'KMTIZB', 42, undefined]) assert.equal(normaliseRoomCode(bad), null);
});
