// A verifier's settings: flags first, then ST_* environment variables, then defaults.
export class VerifierSettingsError extends Error {}

export const VERIFIER_USAGE = `usage: node src/verifier.js [options]
  --redis URL            the shared Redis (ST_REDIS_URL, default redis://127.0.0.1:6379)
  --workers N            replays at once (ST_VERIFIER_WORKERS, default 2)
  --build VERSION=PATH   a native build of that version, for desktop recordings; may be repeated
  --build browser:VERSION=SITE_DIR
                         a page build of that version (its folder of sticktower.js, .wasm and
                         .data), for browser recordings, replayed in Node; may be repeated
                         (ST_BUILDS: VERSION=PATH,browser:VERSION=SITE_DIR,...)
  --replay-seconds S     a replay still running after S seconds is killed (ST_REPLAY_SECONDS, default 120)
  --stall-seconds S      a job whose verifier has not been heard of for S seconds goes to another
                         (ST_STALL_SECONDS, default 30)`;

function number(name, text, min, max, integer) {
  const value = Number(text);
  if (String(text).trim() === '' || !Number.isFinite(value) || (integer && !Number.isInteger(value)) || value < min || value > max) {
    throw new VerifierSettingsError(`${name} must be ${integer ? 'an integer' : 'a number'} in ${min}..${max}, not "${text}"`);
  }
  return value;
}

export function readVerifierSettings(argv = [], env = {}) {
  const given = { builds: [] };
  for (let i = 0; i < argv.length; i++) {
    const [flag, inline] = argv[i].split(/=(.*)/s, 2);
    const value = () => {
      const text = inline ?? argv[++i];
      if (text === undefined) throw new VerifierSettingsError(`${flag} needs a value`);
      return text;
    };
    if (flag === '--redis') given.redis = value();
    else if (flag === '--workers') given.workers = value();
    else if (flag === '--replay-seconds') given.replaySeconds = value();
    else if (flag === '--stall-seconds') given.stallSeconds = value();
    else if (flag === '--build') given.builds.push(value());
    else throw new VerifierSettingsError(`unknown option "${argv[i]}"`);
  }
  const builds = given.builds.length ? given.builds : (env.ST_BUILDS ?? '').split(',').map((b) => b.trim()).filter(Boolean);
  return {
    redis: given.redis ?? env.ST_REDIS_URL ?? 'redis://127.0.0.1:6379',
    workers: number('workers', given.workers ?? env.ST_VERIFIER_WORKERS ?? 2, 1, 256, true),
    replaySeconds: number('replay-seconds', given.replaySeconds ?? env.ST_REPLAY_SECONDS ?? 120, 1, 3600, false),
    stallSeconds: number('stall-seconds', given.stallSeconds ?? env.ST_STALL_SECONDS ?? 30, 1, 3600, false),
    builds,
  };
}
