import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { encode } from '@msgpack/msgpack';
import { readRoomFrame } from '../src/RoomFrame.js';

const frame = (...parts) => Buffer.concat(parts.map((p) => Buffer.from(p)));
const fixstr = (text) => [0xa0 | text.length, ...Buffer.from(text)];

describe('room frames', () => {
  test('a room message: byte 13, the type as a MessagePack string, the payload', () => {
    const read = readRoomFrame(frame([13], fixstr('take'), encode({ stick: 4 })));
    assert.deepEqual(read, { kind: 'message', type: 'take', message: { stick: 4 } });
    const str8 = readRoomFrame(frame([13, 0xd9, 7], Buffer.from('rematch')));
    assert.deepEqual(str8, { kind: 'message', type: 'rematch', message: undefined });
  });

  test("the join acknowledgement and the leave are the engine's", () => {
    assert.equal(readRoomFrame(Buffer.from([10])).kind, 'engine');
    assert.equal(readRoomFrame(Buffer.from([12])).kind, 'engine');
  });

  const refused = [
    ['an empty frame', [], 'malformed'],
    ['text', Buffer.from('hello there'), 'unknown-frame'],
    ['bytes messages', [17, ...fixstr('take'), 1, 2], 'unknown-frame'],
    ['a type given as a number', [13, 0x05, 0xc0], 'malformed'],
    ['a type longer than the frame', [13, 0xa9, 0x74, 0x61], 'malformed'],
    ['a payload cut short', [13, ...fixstr('turn'), 0x93, 0x01], 'malformed'],
    ['two payloads', [13, ...fixstr('turn'), 0x01, 0x02], 'malformed'],
    ['a join acknowledgement with bytes after it', [10, 0, 0], 'malformed'],
  ];
  for (const [what, bytes, code] of refused) {
    test(`${what} is refused as ${code}`, () => {
      assert.throws(() => readRoomFrame(Buffer.from(bytes)), (e) => e.code === code);
    });
  }

  test('random bytes never escape as anything but a refusal', () => {
    let seed = 7;
    const next = () => (seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) >>> 24;
    for (let i = 0; i < 2000; i++) {
      const bytes = Buffer.from(Array.from({ length: 1 + (next() % 40) }, next));
      if (i % 2) bytes[0] = 13;
      try {
        readRoomFrame(bytes);
      } catch (e) {
        assert.ok(['malformed', 'unknown-frame'].includes(e.code), `bytes ${bytes.toString('hex')} threw ${e}`);
      }
    }
  });
});
