// The classic tower as the game builds it: rows of three sticks, the rows crossed, as flat poses
// (x, y, z, qx, qy, qz, qw a stick) in the tower's frame.
// (No -0: MessagePack carries it as 0, and a test compares what was sent with what came.)
export function towerPoses(sticks = 48) {
  const poses = [];
  for (let i = 0; i < sticks; i++) {
    const row = Math.floor(i / 3);
    const slot = (i % 3) - 1;
    const yaw = ((row % 2 === 0 ? 45 : -45) * Math.PI) / 180;
    const along = row % 2 === 0 ? [slot, slot] : [-slot, slot];
    poses.push(along[0] * 0.7 + 0, (row + 0.5) * 0.75, along[1] * 0.7 + 0, 0, Math.sin(yaw / 2), 0, Math.cos(yaw / 2));
  }
  return poses;
}
