// A client in a process of its own, to be killed: it quick-matches, and whenever its turn comes
// it takes a stick and drags it (at 20 moves a second, for at most 20 s), never ending the turn.
import { Player } from './Player.js';
import { towerPoses } from './tower.js';

const [url] = process.argv.slice(2);
const player = await Player.quickMatch(url);
const { seat } = await player.waitFor('hello');
process.stdout.write(JSON.stringify({ roomId: player.room.roomId, seat }) + '\n');
const pose = towerPoses(48).slice(70, 77);
let dragging = null;
setInterval(() => {
  const match = player.lastMatch();
  if (!dragging && match?.phase === 'playing' && match.turn === seat) {
    player.send('take', { stick: 10 });
    let seq = 0;
    dragging = setInterval(() => player.send('move', { stick: 10, pose, seq: seq++ }), 50);
  }
}, 20);
setTimeout(() => process.exit(3), 20_000);
