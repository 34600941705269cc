// Submissions in Redis while they are verified and for a week after: each one's fields in a hash,
// its packed recording in a key of its own until a verifier has settled it.
//   status: "queued" -> "verifying" -> "ranked" | "refused" | "unverified"
import { randomBytes } from 'node:crypto';

const KEEP_SECONDS = 7 * 86_400;
export const SETTLED = Object.freeze(['ranked', 'refused', 'unverified']);

export class SubmissionStore {
  constructor(redis, { prefix = 'st:submission' } = {}) {
    this.redis = redis;
    this.prefix = prefix;
  }

  #key(id) {
    return `${this.prefix}:${id}`;
  }

  #recordingKey(id) {
    return `${this.prefix}:${id}:recording`;
  }

  /** Keeps a new submission ({player, game, score, seed, version, platform}) and its recording; returns its id. */
  async add(fields, packed) {
    const id = randomBytes(12).toString('base64url');
    const hash = { ...fields, status: 'queued', reason: '', detail: '', submittedAt: new Date().toISOString() };
    await this.redis
      .multi()
      .hset(this.#key(id), hash)
      .expire(this.#key(id), KEEP_SECONDS)
      .set(this.#recordingKey(id), packed, 'EX', KEEP_SECONDS)
      .exec();
    return id;
  }

  /** The submission's fields, score as a number; null when there is none of that id. */
  async get(id) {
    if (typeof id !== 'string' || !/^[A-Za-z0-9_-]{1,32}$/.test(id)) return null;
    const hash = await this.redis.hgetall(this.#key(id));
    if (!hash.status) return null;
    return { id, ...hash, score: Number(hash.score), ...(hash.rank ? { rank: Number(hash.rank) } : {}) };
  }

  recording(id) {
    return this.redis.getBuffer(this.#recordingKey(id));
  }

  markVerifying(id) {
    return this.redis.hset(this.#key(id), { status: 'verifying', verifyingAt: new Date().toISOString() });
  }

  /** Records how a verifier settled it ({status, reason, detail, rank?}) and drops the recording. */
  async settle(id, outcome) {
    const fields = { reason: '', detail: '', ...outcome, settledAt: new Date().toISOString() };
    await this.redis.multi().hset(this.#key(id), fields).del(this.#recordingKey(id)).exec();
  }
}
