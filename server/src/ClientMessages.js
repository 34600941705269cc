// The messages a client may send in a classic room, and the check of each before it is used:
// a known type, exactly the known fields, numbers finite and in range, stick indices inside the
// tower, poses for exactly every stick. A check returns null when the message is sound, or a
// refusal code.

export const POSE_LENGTH = 7; // x, y, z in the tower's frame, then the rotation as qx, qy, qz, qw
export const POSITION_LIMIT = 1000; // world units from the tower's base, on each axis
const QUATERNION_NORM_TOLERANCE = 0.01;
const MAX_UINT32 = 0xffffffff;

const isPlainObject = (value) =>
  value !== null && typeof value === 'object' && Object.getPrototypeOf(value) === Object.prototype;

function checkFields(message, required, optional = []) {
  if (!isPlainObject(message)) return 'malformed';
  const keys = Object.keys(message);
  for (const key of keys) if (!required.includes(key) && !optional.includes(key)) return 'unknown-field';
  for (const key of required) if (!keys.includes(key)) return 'missing-field';
  return null;
}

function checkStickIndex(value, sticks) {
  if (typeof value !== 'number' || !Number.isInteger(value)) return 'bad-field';
  return value >= 0 && value < sticks ? null : 'bad-stick';
}

function checkUint32(value) {
  return typeof value === 'number' && Number.isInteger(value) && value >= 0 && value <= MAX_UINT32
    ? null
    : 'bad-field';
}

/** Poses as a flat array, POSE_LENGTH numbers a stick, for `count` sticks. */
export function checkPoses(poses, count) {
  if (!Array.isArray(poses)) return 'bad-field';
  if (poses.length !== count * POSE_LENGTH) return 'bad-poses';
  for (let i = 0; i < poses.length; i += POSE_LENGTH) {
    let norm = 0;
    for (let k = 0; k < POSE_LENGTH; k++) {
      const v = poses[i + k];
      if (typeof v !== 'number' || !Number.isFinite(v)) return 'not-finite';
      if (k < 3 ? Math.abs(v) > POSITION_LIMIT : Math.abs(v) > 1) return 'out-of-range';
      if (k >= 3) norm += v * v;
    }
    if (Math.abs(Math.sqrt(norm) - 1) > QUATERNION_NORM_TOLERANCE) return 'out-of-range';
  }
  return null;
}

/**
 * The tower's hash that ends a turn: FNV-1a (32 bits) over the poses' numbers, each rounded to an
 * IEEE-754 single and taken as its four bytes, little end first; -0 counts as 0, since MessagePack
 * encoders write it as the integer 0. Both sides can compute it from what they hold, so a watcher
 * knows it eased onto exactly the poses the active side sent.
 */
export function hashPoses(poses) {
  const singles = new Float32Array(poses.length);
  for (let i = 0; i < poses.length; i++) singles[i] = poses[i] + 0; // -0 + 0 is +0
  const bytes = new Uint8Array(singles.buffer);
  let hash = 0x811c9dc5;
  for (const byte of bytes) {
    hash ^= byte;
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash;
}

const CHECKS = {
  take: (m, sticks) => checkFields(m, ['stick']) ?? checkStickIndex(m.stick, sticks),
  move: (m, sticks) =>
    checkFields(m, ['stick', 'pose'], ['seq']) ??
    checkStickIndex(m.stick, sticks) ??
    checkPoses(m.pose, 1) ??
    (m.seq === undefined ? null : checkUint32(m.seq)),
  turn: (m, sticks) => {
    const refusal = checkFields(m, ['poses', 'hash', 'fell'], ['stick']);
    if (refusal) return refusal;
    if (typeof m.fell !== 'boolean') return 'bad-field';
    if (!m.fell && m.stick === undefined) return 'missing-field';
    if (m.stick !== undefined) {
      const stickRefusal = checkStickIndex(m.stick, sticks);
      if (stickRefusal) return stickRefusal;
    }
    return checkUint32(m.hash) ?? checkPoses(m.poses, sticks) ?? (hashPoses(m.poses) === m.hash ? null : 'bad-hash');
  },
  // Nothing to carry: no payload at all, or an empty map.
  rematch: (m) => (m === undefined ? null : checkFields(m, [])),
};

export const CLIENT_MESSAGE_TYPES = Object.freeze(Object.keys(CHECKS));

export function checkClientMessage(type, message, sticks) {
  const check = Object.hasOwn(CHECKS, type) ? CHECKS[type] : undefined;
  return check ? check(message, sticks) : 'unknown-type';
}
