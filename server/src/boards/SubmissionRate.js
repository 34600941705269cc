// At most N submissions a player in any hour: the times of a player's last submissions in a
// sorted set, those older than the hour dropped as each new one is counted.
import { randomBytes } from 'node:crypto';

export class SubmissionRate {
  constructor(redis, { perHour = 10, prefix = 'st:submission-times' } = {}) {
    this.redis = redis;
    this.perHour = perHour;
    this.prefix = prefix;
  }

  /** Counts one more submission of the player; false when it is over the limit (and not counted). */
  async take(playerId, now = Date.now()) {
    const key = `${this.prefix}:${playerId}`;
    const [, [, count]] = await this.redis.multi().zremrangebyscore(key, '-inf', now - 3_600_000).zcard(key).exec();
    if (count >= this.perHour) return false;
    await this.redis.multi().zadd(key, now, `${now}:${randomBytes(4).toString('hex')}`).expire(key, 3600).exec();
    return true;
  }
}
