// A client of the test's own that speaks the protocol byte by byte, as a C++ client would: the
// matchmaking call over HTTP, then the room over a WebSocket with a plain MessagePack library.
// It can also send what no real client would.
import { decode, encode } from '@msgpack/msgpack';
import WebSocket from 'ws';

const JOIN_ROOM = 10;
const ERROR = 11;
const ROOM_DATA = 13;

export async function matchmake(httpUrl, method, roomNameOrId, options = {}, headers = {}) {
  const res = await fetch(`${httpUrl}/matchmake/${method}/${roomNameOrId}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Accept: 'application/json', ...headers },
    body: JSON.stringify(options),
    signal: AbortSignal.timeout(10_000),
  });
  return { status: res.status, body: await res.json().catch(() => null) };
}

export function roomFrame(type, message) {
  const name = Buffer.from(type);
  const head = Buffer.from([ROOM_DATA, 0xa0 | name.length, ...name]);
  return message === undefined ? head : Buffer.concat([head, encode(message)]);
}

export class RawClient {
  /** Connects with a seat reservation (the answer of a matchmaking call). */
  static connect(reservation, { headers = {}, reconnectionToken } = {}) {
    const { room, sessionId } = reservation;
    const query = new URLSearchParams({ sessionId });
    if (reconnectionToken) query.set('reconnectionToken', reconnectionToken);
    const url = `ws://${room.publicAddress}/${room.processId}/${room.roomId}?${query}`;
    return new RawClient(new WebSocket(url, { headers, maxPayload: 1 << 20 }), room.roomId);
  }

  constructor(ws, roomId) {
    this.ws = ws;
    this.roomId = roomId;
    this.inbox = [];
    this.errors = [];
    this.waiters = new Set();
    this.closed = new Promise((resolve) => ws.on('close', (code, reason) => resolve({ code, reason: String(reason) })));
    this.opened = new Promise((resolve, reject) => {
      ws.once('open', resolve);
      ws.once('error', reject);
    });
    this.opened.catch(() => {});
    this.joined = new Promise((resolve, reject) => {
      ws.on('message', (data) => {
        const bytes = Buffer.from(data);
        if (bytes[0] === JOIN_ROOM) {
          // [10][token length][token][serializer length][serializer id]
          const tokenLength = bytes[1];
          this.reconnectionToken = bytes.toString('utf8', 2, 2 + tokenLength);
          ws.send(Buffer.from([JOIN_ROOM]));
          resolve(this);
        } else if (bytes[0] === ERROR) {
          this.errors.push(bytes);
        } else if (bytes[0] === ROOM_DATA) {
          const length = bytes[1] & 0x1f;
          const type = bytes.toString('utf8', 2, 2 + length);
          const rest = bytes.subarray(2 + length);
          this.inbox.push({ type, message: rest.length ? decode(rest) : undefined });
          for (const waiter of this.waiters) waiter();
        }
      });
      this.closed.then((c) => reject(new Error(`closed before joining: ${c.code} ${c.reason}`)));
    });
    this.joined.catch(() => {});
  }

  send(type, message) {
    this.ws.send(roomFrame(type, message));
  }

  sendRaw(bytes) {
    this.ws.send(bytes);
  }

  all(type) {
    return this.inbox.filter((m) => m.type === type).map((m) => m.message);
  }

  waitFor(type, test = () => true, timeoutMs = 5000) {
    const find = () => this.inbox.find((m) => m.type === type && test(m.message))?.message;
    return new Promise((resolve, reject) => {
      const check = () => {
        const found = find();
        if (found === undefined) return false;
        clearTimeout(timer);
        this.waiters.delete(check);
        resolve(found);
        return true;
      };
      const timer = setTimeout(() => {
        this.waiters.delete(check);
        reject(new Error(`no "${type}" within ${timeoutMs} ms (got ${this.inbox.map((m) => m.type).join(', ')})`));
      }, timeoutMs);
      if (!check()) this.waiters.add(check);
    });
  }

  close() {
    this.ws.close();
    return this.closed;
  }
}
