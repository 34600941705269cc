// The boards' HTTP routes, beside the engine's matchmaking on the same port:
//   POST /players                      {"id", "name"} -> 201 {"id", "name", "token"}
//   GET  /players/me                   -> {"id", "name"}
//   GET  /boards/GAME/PERIOD           -> {"game", "period", "board", "entries": [{rank, name, score}], "me"}
//   POST /submissions?game=&score=&seed=&version=&platform=   (body: the gzip recording) -> 202
//   GET  /submissions/ID               -> the submission, with its status and reason
// A player's calls carry "Authorization: Bearer TOKEN". Errors are {"code", "error", "detail"}.
import { GAMES, MAX_SCORE } from './Boards.js';
import { PERIODS, periodName } from './BoardPeriods.js';
import { PLAYER_ID } from './PlayerTokens.js';
import { checkRecording, MAX_RECORDING_BYTES, RecordingRefused } from './RecordingCheck.js';
import { queueVerification } from './VerifyQueue.js';

export const PLATFORMS = Object.freeze(['desktop', 'browser']);
const SMALL_BODY_BYTES = 4096;
const VERSION = /^[0-9A-Za-z.+-]{1,32}$/;
const SEED = /^(0|[1-9][0-9]{0,19})$/;

class Refusal extends Error {
  constructor(status, code, detail = '') {
    super(detail);
    this.status = status;
    this.code = code;
  }
}

// Closing with an upload's bytes still unread resets the connection, and the client may lose the
// answer with it: after refusing one unread, read (and drop) a little more for a moment, then close.
const LINGER_BYTES = 8 * 1024 * 1024;
const LINGER_MS = 2000;

function lingerThenClose(req) {
  let more = 0;
  req.removeAllListeners('data');
  req.on('data', (chunk) => {
    more += chunk.length;
    if (more > LINGER_BYTES) req.destroy();
  });
  req.resume();
  setTimeout(() => req.destroy(), LINGER_MS).unref();
}

function reply(res, status, body, headers = {}) {
  res.writeHead(status, { 'Content-Type': 'application/json', 'Cache-Control': 'no-store', ...headers });
  res.end(JSON.stringify(body));
}

/** The body, up to `limit` bytes; a larger one is refused as soon as it is seen, and not read on. */
function readBody(req, limit) {
  if (Number(req.headers['content-length'] ?? 0) > limit) {
    return Promise.reject(new Refusal(413, 'too-large', `the body is over ${limit} bytes`));
  }
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size > limit) {
        req.removeAllListeners('data');
        req.pause();
        reject(new Refusal(413, 'too-large', `the body is over ${limit} bytes`));
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

async function readJson(req) {
  try {
    return JSON.parse((await readBody(req, SMALL_BODY_BYTES)).toString('utf8'));
  } catch (error) {
    if (error instanceof Refusal) throw error;
    throw new Refusal(400, 'bad-request', 'the body is not JSON');
  }
}

export class BoardRoutes {
  /** `parts`: {tokens, names, players, boards, submissions, rate, queue, origins, log}. */
  constructor(parts) {
    Object.assign(this, parts);
    this.timeoutMs = parts.timeoutMs ?? 8000;
  }

  /** Handles the request when its path is one of the boards'; false otherwise. */
  handle(req, res) {
    const url = new URL(req.url ?? '/', 'http://server');
    const route = this.#route(req.method, url.pathname);
    if (!route) return false;
    const origin = req.headers.origin;
    const cors = origin && this.origins.allows(origin) ? { 'Access-Control-Allow-Origin': origin, Vary: 'Origin' } : {};
    if (origin !== undefined && !this.origins.allows(origin)) {
      reply(res, 403, { code: 'origin-refused', error: 'this page\'s origin may not use the server' });
      return true;
    }
    if (req.method === 'OPTIONS') {
      res.writeHead(204, { ...cors, 'Access-Control-Allow-Methods': 'GET, POST', 'Access-Control-Allow-Headers': 'Authorization, Content-Type', 'Access-Control-Max-Age': '600' });
      res.end();
      return true;
    }
    let timer;
    const timeout = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Refusal(503, 'unavailable', 'the boards could not answer in time; the shared store (Redis) may be out of reach')), this.timeoutMs);
    });
    Promise.race([route(req, url), timeout])
      .then(([status, body]) => reply(res, status, body, cors))
      .catch((error) => {
        if (!(error instanceof Refusal)) {
          this.log.error('board route failed', { path: url.pathname, error: String(error?.stack ?? error) });
          error = new Refusal(500, 'internal', 'the server could not answer');
        }
        if (!req.complete) {
          // Refused before its body was read (too large, a bad token, over the rate).
          res.on('finish', () => lingerThenClose(req));
          cors.Connection = 'close';
        }
        reply(res, error.status, { code: error.code, error: error.message || error.code, ...(error.extra ?? {}) }, cors);
      })
      .finally(() => clearTimeout(timer));
    return true;
  }

  #route(method, path) {
    const parts = path.split('/').filter(Boolean);
    const is = (m, ...shape) => (method === m || method === 'OPTIONS') && parts.length === shape.length && shape.every((s, i) => s === '*' || s === parts[i]);
    if (is('POST', 'players')) return (req) => this.#register(req);
    if (is('GET', 'players', 'me')) return (req) => this.#me(req);
    if (is('GET', 'boards', '*', '*')) return (req) => this.#board(req, parts[1], parts[2]);
    if (is('POST', 'submissions')) return (req, url) => this.#submit(req, url);
    if (is('GET', 'submissions', '*')) return (req) => this.#submission(req, parts[1]);
    return null;
  }

  #player(req, { required = true } = {}) {
    const header = req.headers.authorization ?? '';
    if (!header && !required) return null;
    const id = this.tokens.verify(header.startsWith('Bearer ') ? header.slice(7) : '');
    if (!id) throw new Refusal(401, 'bad-token', 'the player token is missing or was not made by this server');
    return id;
  }

  async #register(req) {
    const body = await readJson(req);
    if (typeof body?.id !== 'string' || !PLAYER_ID.test(body.id)) {
      throw new Refusal(400, 'bad-id', 'the id must be 16 to 64 characters of A-Z, a-z, 0-9, "_" and "-"');
    }
    const problem = this.names.problem(body.name);
    if (problem === 'bad-name') {
      throw new Refusal(422, problem, 'a name is 3 to 16 letters, digits, spaces, "_", "-" or ".", beginning and ending with a letter or digit');
    }
    if (problem) throw new Refusal(422, problem, 'that name may not be used');
    const result = await this.players.register(body.id, body.name);
    if (result === 'id-taken') throw new Refusal(409, result, 'that id is a player\'s already; make a new one');
    if (result === 'name-taken') throw new Refusal(409, result, 'that name is taken');
    this.log.info('player registered', { player: body.id });
    return [201, { id: body.id, name: body.name, token: this.tokens.sign(body.id) }];
  }

  async #me(req) {
    const id = this.#player(req);
    return [200, { id, name: (await this.players.nameOf(id)) ?? '' }];
  }

  async #board(req, game, period) {
    if (!GAMES.includes(game)) throw new Refusal(404, 'unknown-game', `the games are ${GAMES.join(', ')}`);
    if (!PERIODS.includes(period)) throw new Refusal(404, 'unknown-period', `the periods are ${PERIODS.join(', ')}`);
    const player = this.#player(req, { required: false });
    const now = new Date();
    const top = await this.boards.top(game, period, now);
    const names = await this.players.namesOf(top.map((e) => e.player));
    const entries = top.map((e, i) => ({ rank: e.rank, name: names[i], score: e.score, ...(e.player === player ? { me: true } : {}) }));
    const me = player ? await this.boards.rankOf(game, period, player, now) : null;
    return [200, { game, period, board: periodName(period, now), entries, me }];
  }

  async #submit(req, url) {
    const player = this.#player(req);
    const q = Object.fromEntries(url.searchParams);
    if (!GAMES.includes(q.game)) throw new Refusal(400, 'bad-request', `game must be one of ${GAMES.join(', ')}`);
    const score = Number(q.score);
    if (!/^\d+$/.test(q.score ?? '') || score > MAX_SCORE) throw new Refusal(400, 'bad-request', `score must be an integer in 0..${MAX_SCORE}`);
    if (!SEED.test(q.seed ?? '')) throw new Refusal(400, 'bad-request', 'seed must be the recording\'s seed, in decimal');
    if (!VERSION.test(q.version ?? '')) throw new Refusal(400, 'bad-request', 'version must be the build\'s version');
    if (!PLATFORMS.includes(q.platform)) throw new Refusal(400, 'bad-request', `platform must be one of ${PLATFORMS.join(', ')}`);
    if (!(await this.players.nameOf(player))) throw new Refusal(403, 'no-player', 'register the player first');
    if (!(await this.rate.take(player))) {
      throw new Refusal(429, 'too-many', `at most ${this.rate.perHour} submissions an hour; try again later`);
    }
    const packed = await readBody(req, MAX_RECORDING_BYTES);
    const fields = { player, game: q.game, score, seed: q.seed, version: q.version, platform: q.platform };
    try {
      checkRecording(packed, { game: q.game, seed: q.seed });
    } catch (error) {
      if (!(error instanceof RecordingRefused)) throw error;
      const refusal = new Refusal(error.reason === 'too-large' ? 413 : 422, error.reason, error.message);
      refusal.extra = { status: 'refused', reason: error.reason, detail: error.message };
      this.log.info('submission refused', { player, game: q.game, reason: error.reason });
      throw refusal;
    }
    const id = await this.submissions.add(fields, packed);
    await queueVerification(this.queue, id);
    this.log.info('submission queued', { submission: id, player, game: q.game, score, version: q.version, platform: q.platform });
    return [202, { id, status: 'queued', game: q.game, score }];
  }

  async #submission(req, id) {
    const player = this.#player(req);
    const found = await this.submissions.get(id);
    if (!found || found.player !== player) throw new Refusal(404, 'not-found', 'no submission of yours has that id');
    const { player: _, ...shown } = found;
    return [200, shown];
  }
}
