// The boards in a server process: the routes with what they need, on a Redis connection of their
// own, or nothing when no board key is set (the boards then stay off; online play goes on).
import { Redis } from 'ioredis';
import { redisOptions } from '../redisOptions.js';
import { readBoardKey } from './BoardKey.js';
import { BoardRoutes } from './BoardRoutes.js';
import { Boards } from './Boards.js';
import { PlayerNames } from './PlayerNames.js';
import { PlayerRegistry } from './PlayerRegistry.js';
import { PlayerTokens } from './PlayerTokens.js';
import { SubmissionRate } from './SubmissionRate.js';
import { SubmissionStore } from './SubmissionStore.js';
import { verifyQueue } from './VerifyQueue.js';

/** Throws BoardKeyError for a key that is set but unusable; null when there is none. */
export function startBoards({ settings, env, origins, log }) {
  const key = readBoardKey({ keyFile: settings.boardKeyFile, env });
  if (!key) return null;
  const redis = new Redis(redisOptions(settings.redis));
  redis.on('error', () => {}); // the process already says when Redis is lost and found
  const queue = verifyQueue(redis);
  queue.on('error', () => {});
  const routes = new BoardRoutes({
    tokens: new PlayerTokens(key),
    names: new PlayerNames(),
    players: new PlayerRegistry(redis),
    boards: new Boards(redis),
    submissions: new SubmissionStore(redis),
    rate: new SubmissionRate(redis, { perHour: settings.submissionsPerHour }),
    queue,
    origins,
    log,
  });
  return {
    routes,
    async close() {
      await queue.close().catch(() => {});
      redis.disconnect();
    },
  };
}
