// The classic room: two seats playing the classic tower. The engine does matchmaking, seat
// reservations and reconnection; this room keeps the match, checks every message before it is
// used, relays the active side's moves to the watcher and runs the turn clock. Its state goes out
// in plain messages (no schema state), so a client needs only MessagePack.
import { ClientState, ErrorCode, Protocol, Room, ServerError, matchMaker } from '@colyseus/core';
import { checkClientMessage } from './ClientMessages.js';
import { log } from './log.js';
import { EndReason, Match, Phase } from './Match.js';
import { MessageGuard } from './MessageGuard.js';
import { drawRoomCode } from './RoomCode.js';
import { FrameError, readRoomFrame } from './RoomFrame.js';
import { countRefusal, counters } from './ServerCounters.js';
import { TurnClock } from './TurnClock.js';

export const ROOM_NAME = 'classic';

// Close codes this room uses besides the engine's own.
export const CloseCode = Object.freeze({
  REFUSED_TOO_OFTEN: 4002, // the engine's "closed with error": too many refused messages
  SHUTDOWN: Protocol.WS_SERVER_DISCONNECT, // 4201: the server went down
});

export const SeatState = Object.freeze({ PRESENT: 'present', AWAY: 'away', GONE: 'gone', EMPTY: 'empty' });

const CODE_ATTEMPTS = 20;

export class ClassicRoom extends Room {
  maxClients = 2;

  async onCreate(options) {
    this.config = options.config;
    this.match = new Match({ sticks: this.config.sticks });
    this.seats = [null, null]; // {sessionId, state, awayUntil}
    this.guards = new Map(); // sessionId -> MessageGuard
    this.dropped = new Set(); // sessionIds disconnected for refused messages
    this.turnClock = new TurnClock(this.clock, () => this.onClockExpired());
    this.waitingTicker = null;
    this.draining = false;
    this.code = '';
    if (options.private !== undefined && typeof options.private !== 'boolean') {
      throw new ServerError(ErrorCode.MATCHMAKE_INVALID_CRITERIA, '"private" must be true or false');
    }
    if (options.private) {
      this.code = await this.claimCode();
      this.roomId = this.code;
      await this.setPrivate(true);
    }
    log.info('room created', { roomId: this.roomId, private: Boolean(options.private) });
  }

  async claimCode() {
    for (let attempt = 0; attempt < CODE_ATTEMPTS; attempt++) {
      const code = drawRoomCode();
      if (!matchMaker.getLocalRoomById(code) && !(await matchMaker.getRoomById(code))) return code;
    }
    throw new ServerError(ErrorCode.MATCHMAKE_UNHANDLED, 'no free room code; try again');
  }

  onJoin(client) {
    const seat = this.seats.findIndex((s) => s === null);
    if (seat < 0) throw new ServerError(ErrorCode.MATCHMAKE_INVALID_ROOM_ID, 'the room is full');
    this.seats[seat] = { sessionId: client.sessionId, state: SeatState.PRESENT, awayUntil: 0 };
    client.userData = { seat };
    this.guards.set(client.sessionId, new MessageGuard());
    this.sendHello(client, seat);
    log.info('player joined', { roomId: this.roomId, seat });
    if (this.match.phase === Phase.WAITING && this.seats.every((s) => s?.state === SeatState.PRESENT)) {
      // Nobody else may take a seat once the match has begun, even after a player leaves.
      this.lock().catch((e) => log.warn('room lock not stored', { roomId: this.roomId, error: String(e) }));
      this.startGame();
    }
    this.broadcastMatch();
  }

  async onLeave(client, consented) {
    const seat = this.seatOf(client.sessionId);
    if (seat < 0) return;
    // Before the first game nobody is held a seat: whoever dropped while waiting matches again.
    if (consented || this.dropped.has(client.sessionId) || this.draining || this.match.phase === Phase.WAITING) {
      this.seatGone(seat, consented ? 'left' : 'dropped');
      return;
    }
    const entry = this.seats[seat];
    entry.state = SeatState.AWAY;
    entry.awayUntil = Date.now() + this.config.reconnectSeconds * 1000;
    log.info('player away', { roomId: this.roomId, seat });
    this.updateClock();
    this.broadcastMatch();
    this.tellWaiting();
    try {
      const back = await this.allowReconnection(client, this.config.reconnectSeconds);
      entry.state = SeatState.PRESENT;
      log.info('player back', { roomId: this.roomId, seat });
      this.sendHello(back, seat);
      this.updateClock();
      this.broadcastMatch();
    } catch {
      if (entry.state === SeatState.AWAY) this.seatGone(seat, 'did not come back');
    }
  }

  onBeforeShutdown() {
    // The process was asked to stop: no new games here; a running game may finish in time.
    this.draining = true;
    this.broadcast('shutdown', { seconds: this.config.drainSeconds });
    if (this.match.phase !== Phase.PLAYING) {
      this.disconnect(CloseCode.SHUTDOWN);
      return;
    }
    this.clock.setTimeout(() => {
      this.match.abort();
      this.endGame();
    }, this.config.drainSeconds * 1000);
  }

  onDispose() {
    this.turnClock.stop();
    this.stopWaitingTicker();
    log.info('room closed', { roomId: this.roomId, games: this.match.game });
  }

  onUncaughtException(error, methodName) {
    log.error('room error', { roomId: this.roomId, in: methodName, error: String(error?.stack ?? error) });
  }

  // Every frame from a joined client passes here before the engine or the match sees it.
  _onMessage(client, bytes) {
    if (client.state === ClientState.LEAVING || this.dropped.has(client.sessionId)) return;
    try {
      const guard = this.guards.get(client.sessionId);
      if (!guard) return;
      const limited = guard.admit(bytes?.length ?? 0, Date.now());
      if (limited) {
        this.refuse(client, limited);
        return;
      }
      const frame = readRoomFrame(bytes);
      if (frame.kind === 'engine') {
        super._onMessage(client, bytes);
        return;
      }
      const refusal =
        checkClientMessage(frame.type, frame.message, this.config.sticks) ??
        this.handle(client, frame.type, frame.message);
      if (refusal) this.refuse(client, refusal, frame.type);
    } catch (error) {
      if (!(error instanceof FrameError)) {
        log.error('message failed', { roomId: this.roomId, error: String(error?.stack ?? error) });
      }
      this.refuse(client, error instanceof FrameError ? error.code : 'internal');
    }
  }

  handle(client, type, message) {
    const seat = client.userData?.seat;
    if (seat === undefined) return 'not-seated';
    switch (type) {
      case 'take': {
        const wasStarted = this.match.started;
        const refusal = this.match.take(seat, message.stick);
        if (refusal) return refusal;
        this.sendToOther(seat, 'take', { seat, stick: message.stick });
        if (!wasStarted) this.broadcastMatch();
        return null;
      }
      case 'move': {
        const refusal = this.match.move(seat, message.stick);
        if (refusal) return refusal;
        this.sendToOther(seat, 'move', { seat, stick: message.stick, pose: message.pose, seq: message.seq ?? 0 });
        return null;
      }
      case 'turn': {
        const turn = this.match.turnNumber;
        const refusal = this.match.endTurn(seat, message);
        if (refusal) return refusal;
        const stick = message.fell ? -1 : message.stick;
        this.sendToOther(seat, 'turn', { seat, turn, stick, poses: message.poses, hash: message.hash, fell: message.fell });
        if (this.match.phase === Phase.OVER) {
          this.endGame();
        } else {
          this.turnClock.reset(this.config.turnSeconds * 1000);
          this.updateClock();
          this.broadcastMatch();
        }
        return null;
      }
      case 'rematch': {
        if (this.draining) return 'draining';
        if (this.seats[1 - seat]?.state !== SeatState.PRESENT) return 'no-opponent';
        const refusal = this.match.askRematch(seat);
        if (refusal) return refusal;
        if (this.match.phase === Phase.PLAYING) this.gameStarted();
        this.broadcastMatch();
        return null;
      }
      default:
        return 'unknown-type';
    }
  }

  refuse(client, code, type = '') {
    countRefusal(code);
    const guard = this.guards.get(client.sessionId);
    const drop = guard ? guard.strike(Date.now()) : false;
    // Messages over the rate get no answer: answering a flood would only double it.
    if (code !== 'rate') client.send('refused', { code, type });
    if (drop && !this.dropped.has(client.sessionId)) {
      this.dropped.add(client.sessionId);
      counters.dropped += 1;
      log.warn('client dropped for refused messages', {
        roomId: this.roomId,
        seat: client.userData?.seat,
        refused: guard.refused,
        last: code,
      });
      client.leave(CloseCode.REFUSED_TOO_OFTEN, 'too many refused messages');
    }
  }

  startGame() {
    this.match.start();
    this.gameStarted();
  }

  gameStarted() {
    counters.gamesStarted += 1;
    this.turnClock.reset(this.config.turnSeconds * 1000);
    this.updateClock();
    log.info('game started', { roomId: this.roomId, game: this.match.game, seed: this.match.seed, first: this.match.first });
  }

  endGame() {
    counters.gamesEnded += 1;
    this.turnClock.stop();
    const { game, winner, reason, turnNumber, score } = this.match;
    log.info('game over', { roomId: this.roomId, game, winner, reason, turns: turnNumber, score });
    this.broadcastMatch();
    if (this.draining) this.disconnect(CloseCode.SHUTDOWN);
  }

  onClockExpired() {
    if (this.match.phase !== Phase.PLAYING) return;
    this.match.expire();
    this.endGame();
  }

  seatGone(seat, why) {
    const entry = this.seats[seat];
    log.info('player gone', { roomId: this.roomId, seat, why });
    if (this.match.phase === Phase.WAITING) {
      this.seats[seat] = null; // before the first game the seat is free for someone else
    } else {
      entry.state = SeatState.GONE;
    }
    const wasPlaying = this.match.phase === Phase.PLAYING;
    this.match.forfeit(seat);
    if (wasPlaying && this.match.reason === EndReason.LEFT) {
      this.endGame();
    } else {
      this.updateClock();
      this.broadcastMatch();
    }
  }

  // The clock runs while the side to play is connected.
  updateClock() {
    const toPlay = this.seats[this.match.turn];
    if (this.match.phase === Phase.PLAYING && toPlay?.state === SeatState.PRESENT) {
      this.turnClock.run();
    } else {
      this.turnClock.pause();
    }
    if (this.seats.some((s) => s?.state === SeatState.AWAY)) this.startWaitingTicker();
    else this.stopWaitingTicker();
  }

  startWaitingTicker() {
    if (!this.waitingTicker) this.waitingTicker = this.clock.setInterval(() => this.tellWaiting(), 1000);
  }

  stopWaitingTicker() {
    this.waitingTicker?.clear();
    this.waitingTicker = null;
  }

  // "waiting for the opponent", with the seconds the one who dropped has left to come back.
  tellWaiting() {
    const now = Date.now();
    this.seats.forEach((entry, seat) => {
      if (entry?.state !== SeatState.AWAY) return;
      // Rounded, not ceiled: the notices come once a second, give or take the clock's tick.
      const seconds = Math.max(0, Math.round((entry.awayUntil - now) / 1000));
      this.sendToOther(seat, 'waiting', { seat, seconds });
    });
  }

  sendHello(client, seat) {
    const last = this.match.lastTurn;
    client.send('hello', {
      seat,
      roomId: this.roomId,
      code: this.code,
      sticks: this.config.sticks,
      turnSeconds: this.config.turnSeconds,
      reconnectSeconds: this.config.reconnectSeconds,
      tower: last
        ? { turn: last.turn, seat: last.seat, stick: last.stick, fell: last.fell, poses: last.poses, hash: last.hash }
        : null,
    });
  }

  broadcastMatch() {
    this.broadcast('match', {
      ...this.match.snapshot(),
      clockMs: this.match.phase === Phase.PLAYING ? this.turnClock.leftMs : 0,
      clockRunning: this.turnClock.running,
      seats: this.seats.map((s) => s?.state ?? SeatState.EMPTY),
      draining: this.draining,
    });
  }

  sendToOther(seat, type, message) {
    const entry = this.seats[1 - seat];
    if (entry?.state !== SeatState.PRESENT) return;
    this.clients.getById(entry.sessionId)?.send(type, message);
  }

  seatOf(sessionId) {
    return this.seats.findIndex((s) => s?.sessionId === sessionId);
  }
}
