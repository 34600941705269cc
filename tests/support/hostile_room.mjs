// A server that hands out a seat and then misbehaves in its room, for the client's tests:
//   node hostile_room.mjs PORT
// Matchmaking answers any POST with a seat in room "R" on itself. The room sends, in order: bytes
// of no protocol, a room message that is no MessagePack, a hello before the join, the join, and
// once the client acknowledges it: a hello for a tower of 10^9 sticks, a good hello (3 sticks), a
// take of stick 99, a turn whose hash is wrong, a message of a type nobody knows, a good take of
// stick 1, then one frame of 300 KiB.
import { createRequire } from 'node:module';
import http from 'node:http';
import { fileURLToPath } from 'node:url';

const require = createRequire(fileURLToPath(new URL('../../server/package.json', import.meta.url)));
const { WebSocketServer } = require('ws');
const { Packr } = require('msgpackr');

const port = Number(process.argv[2]);
const packr = new Packr({ useRecords: false });
const message = (type, payload) => Buffer.concat([Buffer.from([0x0d]), packr.pack(type), packr.pack(payload)]);
const hello = (sticks) => message('hello', { seat: 0, roomId: 'R', code: '', sticks, turnSeconds: 60, reconnectSeconds: 30, tower: null });
const poses = Array.from({ length: 3 }, () => [0, 0.375, 0, 0, 0, 0, 1]).flat();

const server = http.createServer((req, res) => {
  req.resume();
  req.on('end', () => {
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify({ room: { publicAddress: `127.0.0.1:${port}`, processId: 'p', roomId: 'R', name: 'classic' }, sessionId: 's' }));
  });
});
const sockets = new WebSocketServer({ server });
sockets.on('connection', (socket) => {
  socket.send(Buffer.from([0xff, 0x00, 0x13]));
  socket.send(Buffer.from([0x0d, 0xa4, 0x74, 0x61, 0x6b, 0x65, 0xc1]));
  socket.send(hello(3));
  socket.send(Buffer.from([0x0a, 0x02, 0x74, 0x6b, 0x04, 0x6e, 0x6f, 0x6e, 0x65]));
  socket.once('message', () => {
    socket.send(hello(1e9));
    socket.send(hello(3));
    socket.send(message('take', { seat: 1, stick: 99 }));
    socket.send(message('turn', { seat: 1, turn: 1, stick: 1, poses, hash: 12345, fell: false }));
    socket.send(message('surprise', { seat: 1 }));
    socket.send(message('take', { seat: 1, stick: 1 }));
    socket.send(Buffer.alloc(300 * 1024, 0x0d));
  });
});
server.listen(port, '127.0.0.1');
