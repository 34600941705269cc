// One JSON object a line on stdout: {"time", "level", "msg", ...fields}. Also the engine's logger.
import { format } from 'node:util';

let base = {};

export function setLogFields(fields) {
  base = { ...fields };
}

function write(level, msg, fields) {
  const line = { time: new Date().toISOString(), level, ...base, msg, ...fields };
  process.stdout.write(JSON.stringify(line) + '\n');
}

export const log = {
  info: (msg, fields = {}) => write('info', msg, fields),
  warn: (msg, fields = {}) => write('warn', msg, fields),
  error: (msg, fields = {}) => write('error', msg, fields),
};

// The engine calls its logger like console: any arguments, formatted into one message.
export const engineLogger = {
  debug: () => {},
  trace: () => {},
  info: (...args) => write('info', format(...args), { from: 'engine' }),
  warn: (...args) => write('warn', format(...args), { from: 'engine' }),
  error: (...args) => write('error', format(...args), { from: 'engine' }),
};
