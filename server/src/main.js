// One server process: the engine with its WebSocket transport on one port, matchmaking and room
// listings shared with the other processes through Redis, and the classic room. On SIGTERM or
// SIGINT it drains (the engine stops matchmaking here; running games finish or are told the
// server is going down) and exits.
import http from 'node:http';
import { Server, matchMaker } from '@colyseus/core';
import { RedisDriver } from '@colyseus/redis-driver';
import { RedisPresence } from '@colyseus/redis-presence';
import { WebSocketTransport } from '@colyseus/ws-transport';
import { BoardKeyError } from './boards/BoardKey.js';
import { startBoards } from './boards/BoardService.js';
import { ClassicRoom, ROOM_NAME } from './ClassicRoom.js';
import { frontHttp } from './HttpFront.js';
import { engineLogger, log, setLogFields } from './log.js';
import { guardMatchmaking } from './MatchmakingGuard.js';
import { OriginPolicy } from './OriginPolicy.js';
import { counters } from './ServerCounters.js';
import { redisOptions } from './redisOptions.js';
import { readSettings, SettingsError, USAGE } from './settings.js';

// The largest frame the transport reads at all; bigger ones close the connection at once.
// Messages under it but over the room's own limit are refused one by one.
const TRANSPORT_MAX_PAYLOAD = 64 * 1024;

let settings;
try {
  settings = readSettings(process.argv.slice(2), process.env);
} catch (error) {
  if (!(error instanceof SettingsError)) throw error;
  process.stderr.write(`${error.message}\n${USAGE}\n`);
  process.exit(2);
}
setLogFields({ address: settings.publicAddress });

// A failed promise somewhere in the engine's Redis bookkeeping must not take the process down.
process.on('unhandledRejection', (reason) => log.error('unhandled rejection', { error: String(reason?.stack ?? reason) }));

let redis;
try {
  redis = redisOptions(settings.redis);
} catch (error) {
  process.stderr.write(`${error.message}\n${USAGE}\n`);
  process.exit(2);
}
const presence = new RedisPresence(redis);
const driver = new RedisDriver(redis);
// The engine keeps its connections on these fields; all three must be up to match players.
const redisLinks = [presence.pub, presence.sub, driver._client];
const redisReady = () => redisLinks.every((link) => link.status === 'ready');
let redisWasReady = false; // the first line says when Redis is first reached
for (const link of redisLinks) {
  link.on('error', () => {}); // reported once per change below, not per retry
  for (const event of ['ready', 'close']) {
    link.on(event, () => {
      const ready = redisReady();
      if (ready === redisWasReady) return;
      redisWasReady = ready;
      (ready ? log.info : log.warn)(ready ? 'redis reachable' : 'redis unreachable: matchmaking paused', { redis: settings.redis });
    });
  }
}

const origins = new OriginPolicy(settings.origins);
const httpServer = http.createServer((_req, res) => {
  res.writeHead(404, { 'Content-Type': 'application/json' });
  res.end(JSON.stringify({ code: 404, error: 'not found' }));
});
const transport = new WebSocketTransport({
  server: httpServer,
  maxPayload: TRANSPORT_MAX_PAYLOAD,
  verifyClient: ({ origin }) => origins.allows(origin),
});
const gameServer = new Server({
  transport,
  presence,
  driver,
  publicAddress: settings.publicAddress,
  greet: false,
  logger: engineLogger,
});

gameServer.define(ROOM_NAME, ClassicRoom, {
  config: {
    sticks: settings.sticks,
    turnSeconds: settings.turnSeconds,
    reconnectSeconds: settings.reconnectSeconds,
    drainSeconds: settings.drainSeconds,
  },
});
guardMatchmaking(matchMaker.controller, { origins, redisReady });

let boards = null;
try {
  boards = startBoards({ settings, env: process.env, origins, log });
} catch (error) {
  if (!(error instanceof BoardKeyError)) throw error;
  process.stderr.write(`${error.message}\n`);
  process.exit(2);
}
if (!boards) log.warn('boards off: no board key (ST_BOARD_KEY or --board-key-file)');

const startedAt = Date.now();
const memoryMb = () => {
  const { rss, heapUsed } = process.memoryUsage();
  return { rss: Math.round(rss / 104857.6) / 10, heapUsed: Math.round(heapUsed / 104857.6) / 10 };
};
frontHttp(httpServer, () => ({
  status: matchMaker.state === matchMaker.MatchMakerState.SHUTTING_DOWN ? 'draining' : 'ok',
  processId: matchMaker.processId,
  publicAddress: settings.publicAddress,
  rooms: matchMaker.stats.local.roomCount,
  clients: matchMaker.stats.local.ccu,
  redis: redisReady() ? 'ready' : 'unreachable',
  uptimeSeconds: Math.round((Date.now() - startedAt) / 1000),
  memoryMb: memoryMb(),
  boards: boards ? 'on' : 'off',
  ...counters,
}), boards ? [boards.routes] : []);

gameServer.onBeforeShutdown(() => {
  log.info('draining', { rooms: matchMaker.stats.local.roomCount, drainSeconds: settings.drainSeconds });
  return Promise.resolve();
});
gameServer.onShutdown(async () => {
  await boards?.close();
  log.info('stopped');
});

try {
  await gameServer.listen(settings.port, settings.host);
} catch (error) {
  log.error('cannot listen', { host: settings.host, port: settings.port, error: String(error?.message ?? error) });
  process.exit(1);
}
log.info('listening', {
  processId: matchMaker.processId,
  http: `http://${settings.host}:${settings.port}`,
  health: `http://${settings.host}:${settings.port}/health`,
  ws: `ws://${settings.publicAddress}`,
  turnSeconds: settings.turnSeconds,
  reconnectSeconds: settings.reconnectSeconds,
  origins: settings.origins,
});
