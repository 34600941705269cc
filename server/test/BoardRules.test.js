// The boards' rules that need no server: periods, tokens, the board key, the checks on a
// recording before it is queued, and the verifier's settings.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { gzipSync } from 'node:zlib';
import { BoardKeyError, readBoardKey } from '../src/boards/BoardKey.js';
import { isoWeek, periodName } from '../src/boards/BoardPeriods.js';
import { BuildCatalog } from '../src/boards/BuildCatalog.js';
import { PlayerTokens } from '../src/boards/PlayerTokens.js';
import { checkRecording, MAX_UNPACKED_BYTES } from '../src/boards/RecordingCheck.js';
import { readVerifierSettings, VerifierSettingsError } from '../src/boards/VerifierSettings.js';

describe('periods', () => {
  test('weeks are ISO weeks by UTC, across the turn of the year', () => {
    const cases = {
      '2027-01-01T12:00:00Z': '2026-W53',
      '2027-01-03T23:59:59Z': '2026-W53',
      '2027-01-04T00:00:00Z': '2027-W01',
      '2024-12-30T00:00:00Z': '2025-W01',
      '2021-01-03T00:00:00Z': '2020-W53',
    };
    for (const [at, week] of Object.entries(cases)) assert.equal(isoWeek(new Date(at)), week, at);
  });

  test('a day board is the UTC date, whatever the local time', () => {
    assert.equal(periodName('day', new Date('2027-01-02T23:30:00-05:00')), '2027-01-03');
    assert.equal(periodName('all', new Date()), 'all');
    assert.throws(() => periodName('month', new Date()), /unknown period/);
  });
});

describe('player tokens', () => {
  const tokens = new PlayerTokens(randomBytes(32));
  const id = 'AbCdEfGhIjKlMnOpQrStUv';

  test('a token made here names its player; anything else names nobody', () => {
    const token = tokens.sign(id);
    assert.equal(tokens.verify(token), id);
    const flipped = token.slice(0, -1) + (token.at(-1) === 'A' ? 'B' : 'A');
    for (const bad of [flipped, new PlayerTokens(randomBytes(32)).sign(id), `x${token}`, id, '', null, 42, `${token}.`, 'a'.repeat(500)]) {
      assert.equal(tokens.verify(bad), null, String(bad).slice(0, 40));
    }
  });

  test('keys shorter than 32 bytes are not taken', () => {
    assert.throws(() => new PlayerTokens(randomBytes(16)), /32 bytes/);
  });
});

describe('the board key', () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'st-key-'));
  const file = path.join(dir, 'board.key');
  const hex = randomBytes(32).toString('hex');

  test('from a file of its owner\'s only, or the environment; none means no boards', () => {
    writeFileSync(file, `${hex}\n`, { mode: 0o600 });
    assert.equal(readBoardKey({ keyFile: file }).toString('hex'), hex);
    assert.equal(readBoardKey({ keyFile: file, env: { ST_BOARD_KEY: 'ab'.repeat(32) } }).toString('hex'), 'ab'.repeat(32));
    assert.equal(readBoardKey({ keyFile: '', env: {} }), null);
  });

  test('a key others may read, a short key or a missing file stops the start', () => {
    chmodSync(file, 0o644);
    assert.throws(() => readBoardKey({ keyFile: file }), /may be read by others \(mode 644\)/);
    chmodSync(file, 0o600);
    writeFileSync(file, 'abcd');
    assert.throws(() => readBoardKey({ keyFile: file }), BoardKeyError);
    assert.throws(() => readBoardKey({ env: { ST_BOARD_KEY: 'not hex at all, but long enough to pass for a key of 32' } }), BoardKeyError);
    assert.throws(() => readBoardKey({ keyFile: path.join(dir, 'none') }), /cannot be read/);
    rmSync(dir, { recursive: true, force: true });
  });
});

describe('a recording before it is queued', () => {
  const header = (start = 'stack', seed = 7) => `sticktower-input 1\nseed ${seed}\nstart ${start}\nads a\nad-load-fail 0\nad-show-fail 0\nad-latency 1\n`;
  const frames = (n, dt = '0.016666668') => `frame ${dt} 540 960\n`.repeat(n);
  const log = (body, frameCount, sticks = '') => gzipSync(`${body}end ${frameCount} ${sticks ? sticks.split('\n').filter(Boolean).length : 0}\n${sticks}`);

  test('a whole log passes, with its game time counted', () => {
    const checked = checkRecording(log(header() + frames(120), 120, 'stick 0 1 2 1 0 0 0\n'), { game: 'stack', seed: '7' });
    assert.deepEqual([checked.frames, Math.round(checked.gameSeconds * 1000)], [120, 2000]);
  });

  test('each fault is refused with its reason', () => {
    const cases = [
      ['not gzip', Buffer.from('sticktower-input 1\n'), 'damaged'],
      ['gzip cut short', log(header() + frames(10), 10).subarray(0, 30), 'damaged'],
      ['another file', gzipSync('P6\n540 960\n255\n'), 'damaged'],
      ['another version', gzipSync(header().replace('input 1', 'input 2') + frames(1) + 'end 1 0\n'), 'damaged'],
      ['no end', gzipSync(header() + frames(10)), 'damaged'],
      ['an end that counts otherwise', log(header() + frames(10), 11), 'damaged'],
      ['sticks missing', gzipSync(header() + frames(2) + 'end 2 3\nstick 0 0 0 1 0 0 0\n'), 'damaged'],
      ['a bad time step', log(header() + frames(2, '-1'), 2), 'damaged'],
      ['a settings line missing', gzipSync(header().replace('ads a\n', '') + frames(1) + 'end 1 0\n'), 'damaged'],
      ['another seed', log(header('stack', 8) + frames(2), 2), 'damaged'],
      ['another game', log(header('infinite') + frames(2), 2), 'wrong-game'],
      ['over 30 minutes', log(header() + frames(1801, '1'), 1801), 'too-long'],
      ['a bomb', gzipSync(Buffer.alloc(MAX_UNPACKED_BYTES + 1, 0x20)), 'too-large'],
      ['over 2 MiB packed', randomBytes(2 * 1024 * 1024 + 1), 'too-large'],
    ];
    for (const [what, packed, reason] of cases) {
      assert.throws(() => checkRecording(packed, { game: 'stack', seed: '7' }), (e) => e.reason === reason, what);
    }
  });
});

describe('the verifier\'s settings and builds', () => {
  test('flags over the environment, builds as VERSION=PATH, numbers in range', () => {
    const s = readVerifierSettings(['--workers', '4', '--build', `1.0.0=${process.execPath}`, '--build=0.9=/x'], { ST_BUILDS: 'a=/b', ST_REPLAY_SECONDS: '30' });
    assert.deepEqual([s.workers, s.replaySeconds, s.stallSeconds, s.builds], [4, 30, 30, [`1.0.0=${process.execPath}`, '0.9=/x']]);
    assert.deepEqual(readVerifierSettings([], { ST_BUILDS: 'a=/b, c=/d' }).builds, ['a=/b', 'c=/d']);
    for (const argv of [['--workers', '0'], ['--workers', '1.5'], ['--replay-seconds', 'x'], ['--build'], ['--bogus', '1']]) {
      assert.throws(() => readVerifierSettings(argv, {}), VerifierSettingsError, argv.join(' '));
    }
  });

  test('a build must run; browser and other builds are unverified', () => {
    const catalog = new BuildCatalog([`1.0.0=${process.execPath}`]);
    assert.deepEqual(catalog.find('1.0.0', 'desktop'), { binary: process.execPath });
    assert.match(catalog.find('1.0.1', 'desktop').unverified, /no desktop build 1\.0\.1/);
    assert.match(catalog.find('1.0.0', 'browser').unverified, /no browser build 1\.0\.0/);
    assert.throws(() => new BuildCatalog(['1.0.0=/nowhere/sticktower']), /cannot be run/);
    assert.throws(() => new BuildCatalog(['/usr/bin/true']), /VERSION=PATH/);
  });

  test('a page build is a folder with the page\'s module, found for browser recordings only', () => {
    const site = mkdtempSync(path.join(tmpdir(), 'st-site-'));
    try {
      for (const file of ['sticktower.js', 'sticktower.wasm']) writeFileSync(path.join(site, file), '');
      assert.throws(() => new BuildCatalog([`browser:1.0.0=${site}`]), /page build 1\.0\.0 .* has no sticktower\.data/);
      writeFileSync(path.join(site, 'sticktower.data'), '');
      const catalog = new BuildCatalog([`browser:1.0.0=${site}`, `1.0.0=${process.execPath}`]);
      assert.deepEqual(catalog.find('1.0.0', 'browser'), { site });
      assert.deepEqual(catalog.find('1.0.0', 'desktop'), { binary: process.execPath });
      assert.match(catalog.find('0.9.0', 'browser').unverified, /no browser build 0\.9\.0/);
      assert.deepEqual(catalog.versions, ['1.0.0', 'browser:1.0.0']);
      assert.throws(() => new BuildCatalog(['browser:1.0.0']), /browser:VERSION=SITE_DIR/);
    } finally {
      rmSync(site, { recursive: true, force: true });
    }
  });
});
