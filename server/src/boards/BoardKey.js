// The key that signs player tokens: ST_BOARD_KEY (64 or more hex digits) or the file that
// --board-key-file names, holding the same and readable by its owner only (mode 0600). Without
// one the boards stay off; the key is never built in, logged or sent.
import { readFileSync, statSync } from 'node:fs';

const HEX_KEY = /^(?:[0-9a-fA-F]{2}){32,}$/;

export class BoardKeyError extends Error {}

function fromText(text, source) {
  const hex = text.trim();
  if (!HEX_KEY.test(hex)) throw new BoardKeyError(`${source} must hold at least 64 hex digits (32 bytes)`);
  return Buffer.from(hex, 'hex');
}

/** The key as a Buffer, or null when none is set; throws BoardKeyError for one that cannot be used. */
export function readBoardKey({ keyFile, env = {} }) {
  if (env.ST_BOARD_KEY) return fromText(env.ST_BOARD_KEY, 'ST_BOARD_KEY');
  if (!keyFile) return null;
  let stat;
  try {
    stat = statSync(keyFile);
  } catch {
    throw new BoardKeyError(`the board key file ${keyFile} cannot be read`);
  }
  if ((stat.mode & 0o077) !== 0) {
    throw new BoardKeyError(`the board key file ${keyFile} may be read by others (mode ${(stat.mode & 0o777).toString(8)}); make it 0600`);
  }
  return fromText(readFileSync(keyFile, 'utf8'), `the board key file ${keyFile}`);
}
