// A client of the boards' HTTP routes, as the game will call them, for tests and benchmarks.
import { randomBytes } from 'node:crypto';

export class BoardClient {
  constructor(url, { token = '', id = '' } = {}) {
    this.url = url;
    this.token = token;
    this.id = id;
  }

  static newId() {
    return randomBytes(16).toString('base64url');
  }

  /** A new player with that name: the client's id is made here, the token comes from the server. */
  static async register(url, name) {
    const id = BoardClient.newId();
    const { status, body } = await new BoardClient(url).call('POST', '/players', { id, name });
    if (status !== 201) throw new Error(`registering "${name}": ${status} ${JSON.stringify(body)}`);
    return new BoardClient(url, { token: body.token, id });
  }

  async call(method, route, json, { headers = {}, body } = {}) {
    const res = await fetch(`${this.url}${route}`, {
      method,
      headers: {
        ...(this.token ? { Authorization: `Bearer ${this.token}` } : {}),
        ...(json !== undefined ? { 'Content-Type': 'application/json' } : {}),
        ...headers,
      },
      body: json !== undefined ? JSON.stringify(json) : body,
      signal: AbortSignal.timeout(10_000),
    });
    return { status: res.status, body: await res.json() };
  }

  submit({ game, score, seed, version, platform = 'desktop', packed }) {
    const query = new URLSearchParams({ game, score: String(score), seed: String(seed), version, platform });
    return this.call('POST', `/submissions?${query}`, undefined, { headers: { 'Content-Type': 'application/gzip' }, body: packed });
  }

  board(game, period = 'all') {
    return this.call('GET', `/boards/${game}/${period}`);
  }

  submission(id) {
    return this.call('GET', `/submissions/${id}`);
  }

  /** Polls a submission until it is settled, at most `timeoutMs`. */
  async settled(id, timeoutMs = 60_000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const { body } = await this.submission(id);
      if (['ranked', 'refused', 'unverified'].includes(body.status)) return body;
      if (Date.now() > deadline) throw new Error(`submission ${id} still ${body.status} after ${timeoutMs} ms`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
}
