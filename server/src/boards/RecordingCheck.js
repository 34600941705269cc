// What the server checks in a submitted recording before a verifier replays it: gzip of the
// game's input log ("sticktower-input 1", its settings, one line a frame, the end), at most
// 2 MiB as sent and 32 MiB unpacked, at most 30 minutes of game time, started in the board's
// game with the seed the client names. The game itself reads the rest when it replays it.
import { gunzipSync } from 'node:zlib';

export const MAX_RECORDING_BYTES = 2 * 1024 * 1024;
export const MAX_UNPACKED_BYTES = 32 * 1024 * 1024;
export const MAX_GAME_SECONDS = 30 * 60;

const MAGIC = 'sticktower-input 1';
const SETTINGS = ['seed', 'start', 'ads', 'ad-load-fail', 'ad-show-fail', 'ad-latency'];

/** A refusal, with one of the reasons clients are told: "too-large", "damaged", "too-long", "wrong-game". */
export class RecordingRefused extends Error {
  constructor(reason, detail) {
    super(detail);
    this.reason = reason;
  }
}

/** Unpacks and checks a submitted recording; returns {text, seed, start, frames, gameSeconds}. */
export function checkRecording(packed, { game, seed }) {
  if (packed.length > MAX_RECORDING_BYTES) {
    throw new RecordingRefused('too-large', `the recording is over ${MAX_RECORDING_BYTES} bytes`);
  }
  let text;
  try {
    text = gunzipSync(packed, { maxOutputLength: MAX_UNPACKED_BYTES }).toString('latin1');
  } catch (error) {
    if (error.code === 'ERR_BUFFER_TOO_LARGE') {
      throw new RecordingRefused('too-large', `the recording unpacks to over ${MAX_UNPACKED_BYTES} bytes`);
    }
    throw new RecordingRefused('damaged', 'the recording is not gzip or is cut short');
  }
  const lines = text.split('\n');
  if (lines.at(-1) === '') lines.pop();
  if (lines[0] !== MAGIC) throw new RecordingRefused('damaged', 'the recording is not a Stick Tower input log of version 1');
  const settings = {};
  for (let i = 0; i < SETTINGS.length; i++) {
    const [key, value, extra] = (lines[1 + i] ?? '').split(' ');
    if (key !== SETTINGS[i] || value === undefined || extra !== undefined) {
      throw new RecordingRefused('damaged', `line ${i + 2} of the recording should give "${SETTINGS[i]}"`);
    }
    settings[key] = value;
  }
  let frames = 0;
  let gameSeconds = 0;
  let at = 1 + SETTINGS.length;
  for (; at < lines.length && lines[at].startsWith('frame '); at++) {
    const dt = Number(lines[at].split(' ', 2)[1]);
    if (!(dt > 0 && dt <= 1)) throw new RecordingRefused('damaged', `line ${at + 1} of the recording has a bad time step`);
    frames++;
    gameSeconds += dt;
  }
  const end = /^end (\d+) (\d+)$/.exec(lines[at] ?? '');
  if (!end) throw new RecordingRefused('damaged', 'the recording is cut short: it has no end');
  if (Number(end[1]) !== frames || lines.length !== at + 1 + Number(end[2])) {
    throw new RecordingRefused('damaged', 'the recording\'s end does not match what it holds');
  }
  if (gameSeconds > MAX_GAME_SECONDS) {
    throw new RecordingRefused('too-long', `the recording holds ${Math.round(gameSeconds)} s of game time, over ${MAX_GAME_SECONDS} s`);
  }
  if (settings.start !== game) {
    throw new RecordingRefused('wrong-game', `the recording starts in "${settings.start}", not in "${game}"`);
  }
  if (settings.seed !== seed) throw new RecordingRefused('damaged', 'the recording\'s seed is not the one submitted');
  return { text, seed: settings.seed, start: settings.start, frames, gameSeconds };
}
