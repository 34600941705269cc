// Players in Redis: each id once, with the display name it took, and each name (folded) owned by
// one id. Registering is one step, so a name is chosen once and an id cannot be taken over.
import { foldName } from './PlayerNames.js';

const REGISTER = `
if redis.call('HEXISTS', KEYS[1], ARGV[1]) == 1 then return 'id-taken' end
if redis.call('SETNX', KEYS[2], ARGV[1]) == 0 then return 'name-taken' end
redis.call('HSET', KEYS[1], ARGV[1], ARGV[2])
return 'ok'`;

export class PlayerRegistry {
  constructor(redis, { prefix = 'st:player' } = {}) {
    this.redis = redis;
    this.names = `${prefix}:names`;
    this.owners = `${prefix}:name-owner`;
  }

  /** "ok", "id-taken" (the id is someone's already) or "name-taken". */
  register(id, name) {
    return this.redis.eval(REGISTER, 2, this.names, `${this.owners}:${foldName(name)}`, id, name);
  }

  nameOf(id) {
    return this.redis.hget(this.names, id);
  }

  /** Names of many ids, in order ("" for an id without one). */
  async namesOf(ids) {
    if (ids.length === 0) return [];
    return (await this.redis.hmget(this.names, ...ids)).map((n) => n ?? '');
  }
}
