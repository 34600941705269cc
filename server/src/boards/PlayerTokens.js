// A player is an id made at random on the device; the server signs it with HMAC-SHA256 under the
// board key, and the token "ID.SIGNATURE" is all a client shows. Only the server can make a token
// for an id, so nobody can submit as someone else, and a lost token cannot be made again.
import { createHmac, timingSafeEqual } from 'node:crypto';

/** What a device's id may be: 16 to 64 characters of base64url (16 random bytes make 22). */
export const PLAYER_ID = /^[A-Za-z0-9_-]{16,64}$/;

export class PlayerTokens {
  #key;

  constructor(key) {
    if (!Buffer.isBuffer(key) || key.length < 32) throw new Error('the board key must be at least 32 bytes');
    this.#key = key;
  }

  #signature(id) {
    return createHmac('sha256', this.#key).update(`player:${id}`).digest('base64url');
  }

  sign(id) {
    return `${id}.${this.#signature(id)}`;
  }

  /** The player id the token was made for, or null for a token the server did not sign. */
  verify(token) {
    if (typeof token !== 'string' || token.length > 200) return null;
    const dot = token.lastIndexOf('.');
    const id = token.slice(0, dot);
    if (dot < 0 || !PLAYER_ID.test(id)) return null;
    const given = Buffer.from(token.slice(dot + 1));
    const wanted = Buffer.from(this.#signature(id));
    return given.length === wanted.length && timingSafeEqual(given, wanted) ? id : null;
  }
}
