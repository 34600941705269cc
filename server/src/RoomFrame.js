// Reads one WebSocket frame of the engine's room protocol. A room message is the byte 13, its
// type as a MessagePack string, then its payload as one MessagePack value (or nothing).
// Anything else the engine handles itself (join acknowledgement, leave) or is refused.
import { Protocol } from '@colyseus/core';
import { unpack } from '@colyseus/msgpackr';

export const EngineFrame = Object.freeze({ JOIN_ACK: Protocol.JOIN_ROOM, LEAVE: Protocol.LEAVE_ROOM });

export class FrameError extends Error {
  constructor(code) {
    super(code);
    this.code = code;
  }
}

function readTypeName(bytes) {
  // Only the short string forms: fixstr (0xa1..0xbf) and str 8 (0xd9, one length byte).
  const prefix = bytes[1];
  let start;
  let length;
  if (prefix > 0xa0 && prefix <= 0xbf) {
    start = 2;
    length = prefix & 0x1f;
  } else if (prefix === 0xd9 && bytes.length > 2) {
    start = 3;
    length = bytes[2];
  } else {
    throw new FrameError('malformed');
  }
  if (start + length > bytes.length) throw new FrameError('malformed');
  return { type: bytes.toString('latin1', start, start + length), end: start + length };
}

/** {kind: 'engine'} for frames the engine handles, or {kind: 'message', type, message}; throws FrameError. */
export function readRoomFrame(bytes) {
  if (!Buffer.isBuffer(bytes) || bytes.length === 0) throw new FrameError('malformed');
  const code = bytes[0];
  if (code === EngineFrame.JOIN_ACK || code === EngineFrame.LEAVE) {
    if (bytes.length !== 1) throw new FrameError('malformed');
    return { kind: 'engine' };
  }
  if (code !== Protocol.ROOM_DATA) throw new FrameError('unknown-frame');
  const { type, end } = readTypeName(bytes);
  let message;
  if (end < bytes.length) {
    try {
      message = unpack(bytes.subarray(end));
    } catch {
      throw new FrameError('malformed');
    }
  }
  return { kind: 'message', type, message };
}
