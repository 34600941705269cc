import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { MessageGuard } from '../src/MessageGuard.js';

const limits = { maxBytes: 4096, perSecond: 60, strikeLimit: 20, strikeWindowMs: 10_000 };

describe('MessageGuard', () => {
  test('a second holds 60 messages, a burst past them is dropped, and the allowance comes back', () => {
    const guard = new MessageGuard(limits);
    const verdicts = Array.from({ length: 100 }, () => guard.admit(10, 1000));
    assert.equal(verdicts.filter((v) => v === null).length, 60);
    assert.ok(verdicts.slice(60).every((v) => v === 'rate'));
    const later = Array.from({ length: 40 }, () => guard.admit(10, 1500));
    assert.equal(later.filter((v) => v === null).length, 30, 'half a second later, half the allowance');
  });

  test('30 messages a second, steadily, always pass', () => {
    const guard = new MessageGuard(limits);
    for (let i = 0; i < 300; i++) assert.equal(guard.admit(10, i * 33.4), null);
  });

  test('a message over 4 KiB is dropped; exactly 4 KiB passes', () => {
    const guard = new MessageGuard(limits);
    assert.equal(guard.admit(4096, 0), null);
    assert.equal(guard.admit(4097, 0), 'too-large');
  });

  test('20 refusals within 10 s earn disconnection; spread out they do not', () => {
    const spread = new MessageGuard(limits);
    for (let i = 0; i < 100; i++) assert.equal(spread.strike(i * 600), false);
    const burst = new MessageGuard(limits);
    const verdicts = Array.from({ length: 20 }, (_, i) => burst.strike(i * 10));
    assert.deepEqual([verdicts.indexOf(true), burst.refused], [19, 20]);
  });
});
