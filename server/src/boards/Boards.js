// The boards in Redis: one sorted set for each game and period, a player's best score in it.
// Equal scores rank by who reached them first: the set's score is the game's score times 2^32
// plus the seconds left to 2106 at the moment it was made, so an earlier one ranks above.
import { PERIOD_KEEP_SECONDS, PERIODS, periodName } from './BoardPeriods.js';

export const GAMES = Object.freeze(['stack', 'infinite', 'solo']);
export const TOP = 100;
export const MAX_SCORE = 1_000_000;

const SPAN = 2 ** 32;
const encode = (score, at) => score * SPAN + (SPAN - 1 - Math.floor(at.getTime() / 1000));
const decode = (value) => Math.floor(Number(value) / SPAN);

export class Boards {
  constructor(redis, { prefix = 'st:board' } = {}) {
    this.redis = redis;
    this.prefix = prefix;
  }

  key(game, period, date) {
    return `${this.prefix}:${game}:${periodName(period, date)}`;
  }

  /**
   * Claims a played game (the digest of its recording) for one submission; false when another
   * has it already, so one good game passed round cannot rank a crowd of players.
   */
  async claimGame(digest, submissionId) {
    const key = `${this.prefix}-game:${digest}`;
    if ((await this.redis.set(key, submissionId, 'NX')) === 'OK') return true;
    return (await this.redis.get(key)) === submissionId; // the same submission, tried again
  }

  /** Puts a verified score on the game's three boards, where it beats the player's best. */
  async enter(game, playerId, score, at = new Date()) {
    const multi = this.redis.multi();
    for (const period of PERIODS) {
      const key = this.key(game, period, at);
      multi.zadd(key, 'GT', encode(score, at), playerId);
      if (PERIOD_KEEP_SECONDS[period]) multi.expire(key, PERIOD_KEEP_SECONDS[period]);
    }
    await multi.exec();
  }

  /** The first `TOP` of a board: [{rank, player, score}], rank from 1. */
  async top(game, period, at = new Date()) {
    const flat = await this.redis.zrevrange(this.key(game, period, at), 0, TOP - 1, 'WITHSCORES');
    const entries = [];
    for (let i = 0; i < flat.length; i += 2) entries.push({ rank: i / 2 + 1, player: flat[i], score: decode(flat[i + 1]) });
    return entries;
  }

  /** The player's place on a board, or null when it has no score there. */
  async rankOf(game, period, playerId, at = new Date()) {
    const key = this.key(game, period, at);
    const [[, rank], [, value]] = await this.redis.multi().zrevrank(key, playerId).zscore(key, playerId).exec();
    return rank === null ? null : { rank: rank + 1, score: decode(value) };
  }
}
