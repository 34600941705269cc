import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readSettings } from '../src/settings.js';

test('settings come from flags before the environment before the defaults', () => {
  const s = readSettings(['--port', '3001', '--turn-seconds=2.5'], { ST_SERVER_PORT: '9', ST_RECONNECT_SECONDS: '4', ST_ORIGINS: 'http://a.test, *' });
  assert.deepEqual(
    [s.port, s.turnSeconds, s.reconnectSeconds, s.host, s.publicAddress, s.origins, s.sticks],
    [3001, 2.5, 4, '127.0.0.1', '127.0.0.1:3001', ['http://a.test', '*'], 48],
  );
});

test('a setting out of its range or not a number stops the start, naming it', () => {
  for (const [argv, pattern] of [
    [['--port', '0'], /port must be an integer in 1\.\.65535/],
    [['--port', '80.5'], /port/],
    [['--turn-seconds', 'soon'], /turnSeconds/],
    [['--turn-seconds', ''], /turnSeconds/],
    [['--sticks', '1000'], /sticks/],
    [['--port'], /--port needs a value/],
    [['--colour', 'red'], /unknown option/],
  ]) {
    assert.throws(() => readSettings(argv, {}), pattern, argv.join(' '));
  }
});
