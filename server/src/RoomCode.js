// Private rooms are found by a code of six capital letters that a player reads out to a friend.
// Letters that pass for digits or for each other (I, L, O, Q, U) are left out.
import { randomInt } from 'node:crypto';

export const CODE_LETTERS = 'ABCDEFGHJKMNPRSTVWXYZ';
export const CODE_LENGTH = 6;

export function drawRoomCode(draw = randomInt) {
  let code = '';
  for (let i = 0; i < CODE_LENGTH; i++) code += CODE_LETTERS[draw(CODE_LETTERS.length)];
  return code;
}

/** The code as typed (any case, spaces around) in its canonical form, or null if it cannot be one. */
export function normaliseRoomCode(text) {
  if (typeof text !== 'string') return null;
  const code = text.trim().toUpperCase();
  if (code.length !== CODE_LENGTH) return null;
  for (const letter of code) if (!CODE_LETTERS.includes(letter)) return null;
  return code;
}
