import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { checkClientMessage, hashPoses } from '../src/ClientMessages.js';
import { towerPoses } from '../testkit/tower.js';

const STICKS = 48;
const poses = towerPoses(STICKS);
const withPose = (i, value) => poses.map((v, k) => (k === i ? value : v));
const turn = (fields) => ({ stick: 3, poses, hash: hashPoses(poses), fell: false, ...fields });
const pose = [0.2, 3.1, -0.4, 0, 0.38268343, 0, 0.92387953];

describe('client messages', () => {
  const cases = [
    ['a take', 'take', { stick: 0 }, null],
    ['the last stick', 'take', { stick: 47 }, null],
    ['stick -1', 'take', { stick: -1 }, 'bad-stick'],
    ['stick 10^9', 'take', { stick: 1e9 }, 'bad-stick'],
    ['stick N', 'take', { stick: STICKS }, 'bad-stick'],
    ['a fractional stick', 'take', { stick: 2.5 }, 'bad-field'],
    ['a stick as text', 'take', { stick: '2' }, 'bad-field'],
    ['a stick as a 64-bit integer', 'take', { stick: 2n }, 'bad-field'],
    ['no payload', 'take', undefined, 'malformed'],
    ['an array payload', 'take', [1], 'malformed'],
    ['an extra field', 'take', { stick: 1, admin: true }, 'unknown-field'],
    ['a move', 'move', { stick: 4, pose, seq: 12 }, null],
    ['a move without seq', 'move', { stick: 4, pose }, null],
    ['a NaN position', 'move', { stick: 4, pose: [NaN, ...pose.slice(1)] }, 'not-finite'],
    ['an infinite position', 'move', { stick: 4, pose: [0, Infinity, ...pose.slice(2)] }, 'not-finite'],
    ['a position far away', 'move', { stick: 4, pose: [1001, ...pose.slice(1)] }, 'out-of-range'],
    ['a rotation that is no rotation', 'move', { stick: 4, pose: [0, 0, 0, 0, 0, 0, 0.5] }, 'out-of-range'],
    ['a short pose', 'move', { stick: 4, pose: pose.slice(1) }, 'bad-poses'],
    ['a negative seq', 'move', { stick: 4, pose, seq: -1 }, 'bad-field'],
    ['an end of turn', 'turn', turn({}), null],
    ['a fall without a stick', 'turn', { poses, hash: hashPoses(poses), fell: true }, null],
    ['an end without the stick put on top', 'turn', { poses, hash: hashPoses(poses), fell: false }, 'missing-field'],
    ['poses for one stick too few', 'turn', turn({ poses: poses.slice(7), hash: hashPoses(poses.slice(7)) }), 'bad-poses'],
    ['poses for one stick too many', 'turn', turn({ poses: [...poses, ...pose], hash: 0 }), 'bad-poses'],
    ['a NaN in the poses', 'turn', turn({ poses: withPose(100, NaN) }), 'not-finite'],
    ['a text in the poses', 'turn', turn({ poses: withPose(8, 'x') }), 'not-finite'],
    ['a hash of other poses', 'turn', turn({ hash: hashPoses(withPose(0, 0.5)) }), 'bad-hash'],
    ['a hash over 32 bits', 'turn', turn({ hash: 2 ** 32 }), 'bad-field'],
    ['fell as a number', 'turn', turn({ fell: 1 }), 'bad-field'],
    ['a rematch', 'rematch', undefined, null],
    ['a rematch with a field', 'rematch', { now: true }, 'unknown-field'],
    ['an unknown type', 'chat', { text: 'hi' }, 'unknown-type'],
    ['a type named like an object member', '__proto__', {}, 'unknown-type'],
    ['a type named like an object member', 'toString', {}, 'unknown-type'],
  ];
  for (const [what, type, message, expected] of cases) {
    test(`${type}: ${what} -> ${expected ?? 'taken'}`, () => {
      assert.equal(checkClientMessage(type, message, STICKS), expected);
    });
  }

  test('the hash follows every number and takes -0 as 0', () => {
    const base = hashPoses(poses);
    assert.equal(hashPoses(withPose(5, -0)), hashPoses(withPose(5, 0)));
    assert.notEqual(hashPoses(withPose(5, poses[5] + 1e-3)), base);
    // FNV-1a of no bytes is its offset basis.
    assert.equal(hashPoses([]), 0x811c9dc5);
  });
});
