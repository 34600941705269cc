// The connection options of the engine's Redis clients, from a redis:// URL. While Redis is out
// of reach, commands wait for it rather than fail after a number of retries: the engine's room
// listings then catch up when it is back instead of keeping rooms that are gone. Matchmaking does
// not wait: it is refused at once while Redis is down (MatchmakingGuard).
export function redisOptions(url) {
  const parsed = new URL(url);
  if (parsed.protocol !== 'redis:') throw new Error(`not a redis:// URL: ${url}`);
  const db = parsed.pathname.length > 1 ? Number(parsed.pathname.slice(1)) : 0;
  return {
    host: parsed.hostname || '127.0.0.1',
    port: Number(parsed.port || 6379),
    ...(parsed.username ? { username: decodeURIComponent(parsed.username) } : {}),
    ...(parsed.password ? { password: decodeURIComponent(parsed.password) } : {}),
    db: Number.isInteger(db) ? db : 0,
    maxRetriesPerRequest: null,
  };
}
