// The page's own WebAssembly module run headless by Node, as a verifier replays a browser game:
//   node wasmReplay.js SITE_DIR --headless --replay FILE --report FILE
// SITE_DIR holds the page's sticktower.js, .wasm and .data, the very files a browser loads. The
// files that --replay, --record and --report name are real ones: a --replay file is copied into
// the module's in-memory files before its main runs, the others are copied out after; the exit
// code is the game's.
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import vm from 'node:vm';

const READ = new Set(['--replay']);
const WRITTEN = new Set(['--record', '--report']);
const INNER = '/run-files';

const [siteArg, ...given] = process.argv.slice(2);
if (!siteArg) {
  process.stderr.write('usage: node wasmReplay.js SITE_DIR [the game\'s options]\n');
  process.exit(2);
}
const site = path.resolve(siteArg);
const args = [];
const copyIn = [];
const copyOut = [];
for (let i = 0; i < given.length; i++) {
  const flag = given[i];
  if ((READ.has(flag) || WRITTEN.has(flag)) && i + 1 < given.length) {
    const real = given[++i];
    const inner = `${INNER}/${flag.slice(2)}`;
    args.push(flag, inner);
    (READ.has(flag) ? copyIn : copyOut).push([real, inner]);
  } else {
    args.push(flag);
  }
}

const script = path.join(site, 'sticktower.js');
const Module = {
  noInitialRun: true,
  // Node's fetch takes no file paths: the module is handed its bytes.
  wasmBinary: readFileSync(path.join(site, 'sticktower.wasm')),
  locateFile: (name) => path.join(site, name),
  print: (text) => process.stdout.write(`${text}\n`),
  printErr: (text) => process.stderr.write(`${text}\n`),
  onRuntimeInitialized() {
    const { FS } = Module;
    FS.mkdir(INNER);
    for (const [real, inner] of copyIn) {
      let bytes;
      try {
        bytes = readFileSync(real);
      } catch (error) {
        process.stderr.write(`sticktower: cannot read ${real}: ${error.message}\n`);
        process.exit(2);
      }
      FS.writeFile(inner, bytes);
    }
    const code = Module.callMain(args);
    for (const [real, inner] of copyOut) {
      if (FS.analyzePath(inner).exists) writeFileSync(real, FS.readFile(inner));
    }
    process.exit(typeof code === 'number' ? code : 1);
  },
};
// The page's script declares `var Module` and reaches Node through require and __dirname, which
// an ES module lacks: it runs as the body of a function that is handed them.
const body = readFileSync(script, 'utf8');
const run = vm.runInThisContext(`(function (Module, require, __filename, __dirname) {${body}\n})`, { filename: script });
run(Module, createRequire(script), script, site);
