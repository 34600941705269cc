// The process's settings: command-line flags first, then ST_* environment variables, then defaults.
// Each number is checked against its range so a typo stops the start instead of running oddly.

const NUMBERS = {
  port: { env: 'ST_SERVER_PORT', def: 2567, min: 1, max: 65535, integer: true },
  turnSeconds: { env: 'ST_TURN_SECONDS', def: 60, min: 0.2, max: 3600 },
  reconnectSeconds: { env: 'ST_RECONNECT_SECONDS', def: 30, min: 0.2, max: 3600 },
  drainSeconds: { env: 'ST_DRAIN_SECONDS', def: 120, min: 0, max: 3600 },
  sticks: { env: 'ST_STICKS', def: 48, min: 3, max: 96, integer: true },
  submissionsPerHour: { env: 'ST_SUBMISSIONS_PER_HOUR', def: 10, min: 1, max: 100000, integer: true },
};

const STRINGS = {
  host: { env: 'ST_SERVER_HOST', def: '127.0.0.1' },
  publicAddress: { env: 'ST_SERVER_PUBLIC_ADDRESS', def: '' },
  redis: { env: 'ST_REDIS_URL', def: 'redis://127.0.0.1:6379' },
  origins: { env: 'ST_ORIGINS', def: 'http://127.0.0.1:8080,http://localhost:8080' },
  boardKeyFile: { env: 'ST_BOARD_KEY_FILE', def: '' },
};

const FLAGS = {
  '--host': 'host',
  '--port': 'port',
  '--public-address': 'publicAddress',
  '--redis': 'redis',
  '--origins': 'origins',
  '--turn-seconds': 'turnSeconds',
  '--reconnect-seconds': 'reconnectSeconds',
  '--drain-seconds': 'drainSeconds',
  '--sticks': 'sticks',
  '--board-key-file': 'boardKeyFile',
  '--submissions-per-hour': 'submissionsPerHour',
};

export class SettingsError extends Error {}

export const USAGE = `usage: node src/main.js [options]
  --host ADDRESS            address to bind (ST_SERVER_HOST, default 127.0.0.1)
  --port N                  port for HTTP and WebSocket (ST_SERVER_PORT, default 2567)
  --public-address HOST:PORT  where clients reach this process (ST_SERVER_PUBLIC_ADDRESS, default host:port)
  --redis URL               the shared Redis (ST_REDIS_URL, default redis://127.0.0.1:6379)
  --origins LIST            browser origins allowed, comma-separated, or * (ST_ORIGINS)
  --turn-seconds S          the turn clock (ST_TURN_SECONDS, default 60)
  --reconnect-seconds S     how long a dropped player may come back (ST_RECONNECT_SECONDS, default 30)
  --drain-seconds S         how long running games may go on after SIGTERM (ST_DRAIN_SECONDS, default 120)
  --sticks N                sticks in the tower (ST_STICKS, default 48)
  --board-key-file FILE     the key that signs player tokens, mode 0600 (ST_BOARD_KEY_FILE, or the key
                            itself in ST_BOARD_KEY); without one the boards are off
  --submissions-per-hour N  a player's submissions to the boards an hour (ST_SUBMISSIONS_PER_HOUR, default 10)`;

function parseNumber(name, text) {
  const rule = NUMBERS[name];
  const value = Number(text);
  const ok = text.trim() !== '' && Number.isFinite(value) && (!rule.integer || Number.isInteger(value));
  if (!ok || value < rule.min || value > rule.max) {
    throw new SettingsError(`${name} must be ${rule.integer ? 'an integer' : 'a number'} in ${rule.min}..${rule.max}, not "${text}"`);
  }
  return value;
}

/** Reads the settings from argv (without node and the script) and an environment. */
export function readSettings(argv = [], env = {}) {
  const given = {};
  for (let i = 0; i < argv.length; i++) {
    const [flag, inline] = argv[i].split(/=(.*)/s, 2);
    const name = FLAGS[flag];
    if (!name) throw new SettingsError(`unknown option "${argv[i]}"`);
    const text = inline ?? argv[++i];
    if (text === undefined) throw new SettingsError(`${flag} needs a value`);
    given[name] = text;
  }
  const settings = {};
  for (const [name, rule] of Object.entries(NUMBERS)) {
    const text = given[name] ?? env[rule.env];
    settings[name] = text === undefined ? rule.def : parseNumber(name, String(text));
  }
  for (const [name, rule] of Object.entries(STRINGS)) {
    settings[name] = given[name] ?? env[rule.env] ?? rule.def;
  }
  if (!settings.publicAddress) settings.publicAddress = `${settings.host}:${settings.port}`;
  settings.origins = settings.origins
    .split(',')
    .map((o) => o.trim())
    .filter(Boolean);
  return settings;
}
